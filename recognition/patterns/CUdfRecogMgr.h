// CUdfRecogMgr: the document's manager of user-defined feature recognition. What the document
// holds of it so far: its place among the per-document managers.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CUdfRecogMgr {
public:
    explicit CUdfRecogMgr(KVDocument* document);
    virtual ~CUdfRecogMgr();
    CUdfRecogMgr(const CUdfRecogMgr&) = delete;
    CUdfRecogMgr& operator=(const CUdfRecogMgr&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
};
