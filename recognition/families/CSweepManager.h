// CSweepManager: the document's manager of sweep recognition. What the document holds of it so
// far: its place among the per-document managers.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CSweepManager {
public:
    explicit CSweepManager(KVDocument* document);
    virtual ~CSweepManager();
    CSweepManager(const CSweepManager&) = delete;
    CSweepManager& operator=(const CSweepManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
};
