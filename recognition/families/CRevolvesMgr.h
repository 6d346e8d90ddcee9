// CRevolvesMgr: the document's manager of revolve recognition: its place among the per-document
// managers and the count of revolves it recognised.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CRevolvesMgr {
public:
    explicit CRevolvesMgr(KVDocument* document);
    virtual ~CRevolvesMgr();
    CRevolvesMgr(const CRevolvesMgr&) = delete;
    CRevolvesMgr& operator=(const CRevolvesMgr&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// The number of revolves recognised; 1.
    int GetRevovlesCount(int& count) const;
    /// A new run: copy-body flag 1, count 0; 1.
    int ReInitRevolveManager();

private:
    KVDocument* m_pDocument = nullptr;
    int m_bCopyBody = 1;
    int m_nRevolvesCount = 0;
};
