// CLoftManager: the document's manager of loft recognition. What the document holds of it so far:
// its place among the per-document managers.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CLoftManager {
public:
    explicit CLoftManager(KVDocument* document);
    virtual ~CLoftManager();
    CLoftManager(const CLoftManager&) = delete;
    CLoftManager& operator=(const CLoftManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
};
