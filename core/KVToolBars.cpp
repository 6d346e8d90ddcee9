// The toolbar's show and hide requests.
#include "core/KVToolBars.h"

KVToolBars::KVToolBars() = default;

KVToolBars::~KVToolBars() = default;

void KVToolBars::Show() {}

void KVToolBars::Hide() {}
