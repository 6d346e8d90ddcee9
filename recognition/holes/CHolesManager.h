// CHolesManager: hole recognition's manager. What the application needs of it at start-up:
// the compound-hole template set registered with the recognition engine.
#pragma once

#include "core/KorvaxFuncExport.h"

class AFR_Lin_List;

class KORVAXFUNC_API CHolesManager {
public:
    /// A new, empty template list into list, filled by registering the compound-hole
    /// template set with the engine; the engine's afr_delete_comphole_templates frees it. 1.
    static int LoadUserDefinedCompoundHoleTemplates(AFR_Lin_List*& list);
};
