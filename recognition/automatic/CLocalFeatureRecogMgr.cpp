// CLocalFeatureRecogMgr: the local face list, the nothing-found flag and the removal of the
// pass separator that a local pass which found nothing leaves at the end of the common list.
#include "recognition/automatic/CLocalFeatureRecogMgr.h"

#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "modeler/DebugDumpSolid.h"

CLocalFeatureRecogMgr::CLocalFeatureRecogMgr() = default;

CLocalFeatureRecogMgr::CLocalFeatureRecogMgr(KVDocument* document) : m_pDocument(document) {}

CLocalFeatureRecogMgr::~CLocalFeatureRecogMgr() { m_LocalFaces.clear(); }

int CLocalFeatureRecogMgr::RemoveTrailingPassSeparator() {
    if (m_pDocument == nullptr) return 1;
    CObList& list = m_pDocument->GetFeatureList();
    if (list.IsEmpty()) return 1;
    auto* last = static_cast<KVFeature*>(list.GetTail());
    if (last != nullptr && last->m_iStageTag == KVStagePassSeparator) {
        list.RemoveTail();
        delete last;
    }
    return 1;
}

int IsPlaneTypeFace(const MOD_FACE& face) { return face.notNULL() && face.surf_type() == MIL_PLANE ? 1 : 0; }

int KVDocument::IsSheetMetalStageEnabled() {
    if (m_bRecognizeAutomaticFeatures == 0 || m_bRecognizeSheetMetal == 0) return 0;
    if (m_bDumpBodyBeforeEachStage == 1) DebugDumpSolid(m_WorkingBody, 1);
    return 1;
}
