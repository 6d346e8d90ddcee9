// CMultiBodyMgr: the document's view of the solid bodies of its part.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CMultiBodyMgr {
public:
    explicit CMultiBodyMgr(KVDocument* document);
    virtual ~CMultiBodyMgr();
    CMultiBodyMgr(const CMultiBodyMgr&) = delete;
    CMultiBodyMgr& operator=(const CMultiBodyMgr&) = delete;

    /// The number of solid bodies of the document's part; 0 when it has no part or the host
    /// does not answer.
    int GetNumSolidBodies();

private:
    KVDocument* m_pDocument;
};
