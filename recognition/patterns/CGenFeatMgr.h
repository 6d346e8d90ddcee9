// CGenFeatMgr: the document's manager of generic feature recognition. What the document holds of
// it so far: its place among the per-document managers.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CGenFeatMgr {
public:
    explicit CGenFeatMgr(KVDocument* document);
    virtual ~CGenFeatMgr();
    CGenFeatMgr(const CGenFeatMgr&) = delete;
    CGenFeatMgr& operator=(const CGenFeatMgr&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
};
