// CInteractiveFeatureManager: the document's manager of interactive recognition, to which
// interactive feature objects belong.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVDocument;

class KORVAXFUNC_API CInteractiveFeatureManager {
public:
    explicit CInteractiveFeatureManager(KVDocument* document);
    ~CInteractiveFeatureManager();
    CInteractiveFeatureManager(const CInteractiveFeatureManager&) = delete;
    CInteractiveFeatureManager& operator=(const CInteractiveFeatureManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
};
