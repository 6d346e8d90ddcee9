// CInteractiveRecogMgr: the chamfer and fillet entries that the automatic chamfer and fillet
// stage files in the document's common feature list.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "document/KVDocument.h"
#include "features/CflFilletFeatureVR.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/interactive/CInteractiveFeature.h"

using namespace automaticdetail;

namespace {

// The three adders turn what the chamfer and fillet stage found into a feature description and
// pass it to FileEntry, which wraps it in an interactive feature and puts that at the tail of the
// document's common list. Each adder first settles the target document and refuses empty input, so
// nothing is allocated for a call that returns 0. The undo tail is cleared after the entry is in
// the list.
void FileEntry(KVDocument& document, CInteractiveFeatureManager* manager, CIfrFeature* description, int type,
               MODENT_LIST& faces) {
    auto* feature = new CInteractiveFeature(manager);
    feature->GetFeatureList().AddTail(description);
    feature->SetType(type);
    feature->AddFeatureFaces(faces);
    KVFeature::SetStageTag(feature, KVStageChamferFillet);
    feature->m_bInteractivePass = 0;
    CommonFeatureList(document).AddTail(feature);
    ClearUndoTail(document);
}

}  // namespace

int CInteractiveRecogMgr::AddChamferFeature(AFR_Lin_List& points, double distance, double angle,
                                            FRPosition& position, int chamferType, KVDocument* document,
                                            IEdge* edge, MODENT_LIST& faces) {
    // A document given by the caller wins over the manager's own, so the entry can be filed
    // elsewhere. With neither there is no list to file in and the call returns 0.
    KVDocument* target = document != nullptr ? document : m_pDocument;
    if (points.num_entry() == 0 || target == nullptr) return 0;
    auto* chamfer = new CIfrCflChamferFeature(points, distance, angle, chamferType, position, edge, 0);
    FileEntry(*target, m_pFeatureManager, chamfer, KVFeatureChamfer, faces);
    return 1;
}

int CInteractiveRecogMgr::AddFilletFeature(AFR_Lin_List& points, double radius, unsigned char pick,
                                           KVDocument* document, MODENT_LIST& faces, AFR_Lin_List* leafLists) {
    // The fillet description receives this resolved document too, so the choice has to be made
    // before the constructor runs, not just before filing.
    KVDocument* target = document != nullptr ? document : m_pDocument;
    if (points.num_entry() == 0 || target == nullptr) return 0;
    auto* fillet = new IfrCflFilletFeature(points, faces, radius, pick, target, leafLists);
    FileEntry(*target, m_pFeatureManager, fillet, KVFeatureFillet, faces);
    return 1;
}

int CInteractiveRecogMgr::AddVariableRadiusFilletFeature(AFR_Lin_List& records, MODENT_LIST faces,
                                                         KVDocument* document, int mixedRadius) {
    KVDocument* target = document != nullptr ? document : m_pDocument;
    // An empty record list gives 0 and leaves the document's list untouched, as with the constant
    // radius entry.
    if (records.num_entry() == 0 || target == nullptr) return 0;
    auto* fillet = new CflFilletFeatureVR(records, 0, 0);
    // The flag is set on the description before FileEntry wraps it, so the entry never stands in
    // the document's list without it.
    fillet->SetMixedRadiusFlag(mixedRadius);
    FileEntry(*target, m_pFeatureManager, fillet, KVFeatureVariableFillet, faces);
    return 1;
}
