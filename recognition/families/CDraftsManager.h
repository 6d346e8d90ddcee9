// CDraftsManager: the document's manager of draft recognition: its place among the per-document
// managers and the count of drafts it recognised.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CDraftsManager {
public:
    explicit CDraftsManager(KVDocument* document);
    virtual ~CDraftsManager();
    CDraftsManager(const CDraftsManager&) = delete;
    CDraftsManager& operator=(const CDraftsManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// The number of drafts recognised; 1.
    int GetDraftsCount(int& count) const;

private:
    KVDocument* m_pDocument = nullptr;
    int m_nDraftsCount = 0;
};
