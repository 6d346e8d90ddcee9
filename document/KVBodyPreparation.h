// Why the last preparation of a part's body for recognition (KVDocument::InitBody) refused or
// failed, kept for the programs that drive recognition through the API, which get no messages.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <string>

/// The reason in words for the user; empty after a preparation that succeeded.
KORVAXFUNC_API std::string& KVBodyPreparationProblem();
