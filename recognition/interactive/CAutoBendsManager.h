// CAutoBendsManager: the per-document object through which the automatic pipeline handles the
// hems and edge flanges of a sheet-metal part. The automatic recognition manager owns the one
// of its document for the document's whole life.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CAutoBendsManager {
public:
    /// Serves the document, which it does not own.
    explicit CAutoBendsManager(KVDocument* document) : m_pDocument(document) {}
    ~CAutoBendsManager() = default;
    CAutoBendsManager(const CAutoBendsManager&) = delete;
    CAutoBendsManager& operator=(const CAutoBendsManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
};
