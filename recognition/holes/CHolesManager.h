// CHolesManager: hole recognition's manager. What the application needs of it at start-up:
// the compound-hole template set registered with the recognition engine; what the document
// holds of it: its place among the per-document managers and the count of holes recognised.
#pragma once

#include "core/KorvaxFuncExport.h"

class AFR_Lin_List;
class KVDocument;

class KORVAXFUNC_API CHolesManager {
public:
    /// A new, empty template list into list, filled by registering the compound-hole
    /// template set with the engine; the engine's afr_delete_comphole_templates frees it. 1.
    static int LoadUserDefinedCompoundHoleTemplates(AFR_Lin_List*& list);

    // ---- the document's hole manager ----

    explicit CHolesManager(KVDocument* document);
    virtual ~CHolesManager();
    CHolesManager(const CHolesManager&) = delete;
    CHolesManager& operator=(const CHolesManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }
    /// The number of holes recognised; 1.
    int GetHolesCount(int& count) const;

private:
    KVDocument* m_pDocument = nullptr;
    int m_nHolesCount = 0;
};
