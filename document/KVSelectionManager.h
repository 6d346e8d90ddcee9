// KVSelectionManager: the document's manager of the entities picked for interactive
// recognition. What the document holds of it so far: its place among the per-document managers.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API KVSelectionManager {
public:
    explicit KVSelectionManager(KVDocument* document);
    virtual ~KVSelectionManager();
    KVSelectionManager(const KVSelectionManager&) = delete;
    KVSelectionManager& operator=(const KVSelectionManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
};
