// CLocalFeatureRecogMgr: the document's holder of the faces that local recognition is
// restricted to, and of whether the last local stage found nothing.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "environment/KVObject.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

class KVDocument;

class KORVAXFUNC_API CLocalFeatureRecogMgr : public KVObject {
public:
    /// No document; nothing-found flag 0.
    CLocalFeatureRecogMgr();
    explicit CLocalFeatureRecogMgr(KVDocument* document);
    ~CLocalFeatureRecogMgr() override;
    CLocalFeatureRecogMgr(const CLocalFeatureRecogMgr&) = delete;
    CLocalFeatureRecogMgr& operator=(const CLocalFeatureRecogMgr&) = delete;

    /// Deletes the last entry of the document's common feature list when it is a pass
    /// separator (one only); any other last entry stays. 1.
    int RemoveTrailingPassSeparator();

    /// The faces local recognition works on; empty for a whole-body recognition.
    MODENT_LIST& GetLocalFaceList() { return m_LocalFaces; }
    int GetNothingFoundFlag() const { return m_bNothingFound; }
    void SetNothingFoundFlag(int flag) { m_bNothingFound = flag; }
    KVDocument* GetDocument() const { return m_pDocument; }

private:
    KVDocument* m_pDocument = nullptr;
    MODENT_LIST m_LocalFaces;
    int m_bNothingFound = 0;
};

/// 1 when the face's modeler surface type code is 0 (a plane), else 0.
KORVAXFUNC_API int IsPlaneTypeFace(const MOD_FACE& face);
