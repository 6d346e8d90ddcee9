// The start-up globals, and the registration of the debug switches that no code reads but the
// debug dialog lists.
#include "core/KVStartupGlobals.h"

#include "core/KVAPIHelper.h"
#include "core/KVDebugVariables.h"

#include <ctime>

int g_bContinueOnError = 0;

const wchar_t* const g_szZRVChamFilAttribName = L"ZRVKVChamFilAttrib";

int g_nStartTick = static_cast<int>(std::clock());

KVAPIHelper g_KVAPIHelper;

namespace {
int* g_pRecordOperations = RegisterDebugVariable(L"RECORD_KV_OPERATIONS");
int* g_pHighlightInterference = RegisterDebugVariable(L"HILIGHT_ASSEMBLY_INTERFERENCE");
} // namespace
