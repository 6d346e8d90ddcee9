// The application's hole-standards database access.
#include "recognition/compound_holes/CHoleWizardDb.h"

CHoleWizardDb::CHoleWizardDb() = default;

CHoleWizardDb::~CHoleWizardDb() = default;
