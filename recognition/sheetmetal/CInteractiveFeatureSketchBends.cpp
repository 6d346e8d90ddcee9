// CInteractiveFeature: the sketched bends of a sheet-metal part from its picked fixed face (the
// interactive sketched-bend type).
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "document/KVVisibilityBracket.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc2.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/sheetmetal/CIfrSketchBendFeat.h"
#include "recognition/sheetmetal/CSketchedBendsManager.h"
#include "recognition/sheetmetal/SketchBendData.h"

#include <memory>

namespace {

// The one status from the manager after which RecognizeSketchBends goes on to build the feature.
constexpr int kSheetMetalConverted = 5;

// Deletes the records as well as emptying the list, so it suits only lists that own what they
// point to.
void DeleteRecords(CObList& records) {
    while (!records.IsEmpty()) delete static_cast<CSketchBendData*>(records.RemoveHead());
}

}  // namespace

int CInteractiveFeature::RecognizeSketchBends(int& value) {
    CObList further;
    const int result = RecognizeSketchBends(further, value);
    // Without a list to hand them to, the bends beyond the first are not kept.
    DeleteRecords(further);
    return result;
}

// Recognises the bends from the picked fixed face, adds the first to the feature list and puts the
// others in records, whose caller then owns them. value receives the manager's status, but stays
// untouched if the request ends before the manager runs.
int CInteractiveFeature::RecognizeSketchBends(CObList& records, int& value) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST selected;
    MODENT_LIST edges;
    if (GetSelectedEntities(selected, edges) == 0) return 0;
    const MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() == 0) return 0;

    // Copied before any mark is set, so the original body does not receive the marks made below.
    m_OriginalBody = m_WorkingBody.copy();
    DefineDelFacesAttribType(MOD_FACE(faces[0]).entity());
    for (int i = 0; i < faces.num_ents(); ++i) SetDelFacesMark(MOD_FACE(faces[i]));
    // The copy carries the mark along, which is how the picked face is found again in it. The
    // working body is then cleared of its marks.
    m_BodyWithoutFeature = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);
    MODENT_LIST marked;
    MODENT_LIST all;
    m_BodyWithoutFeature.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i)
        if (HasDelFacesMark(MOD_FACE(all[i]))) marked.add(all[i]);
    // Exactly one marked face has to turn up in the copy; picking two faces ends here, with the
    // marks removed.
    if (marked.num_ents() != 1) {
        ClearDelFacesMarks(m_BodyWithoutFeature);
        return 0;
    }
    const MOD_FACE fixed(marked[0]);
    ClearDelFacesMark(fixed);
    // The fixed face of a sheet is a plane.
    if (fixed.surf_type() != MIL_PLANE) return 0;
    FRPosition point = fixed.get_point_on_face();

    IModelDoc* model = document->GetModelDoc();
    // From here on each return has to switch the updates back on; the earlier ones leave before
    // they are switched off.
    SwitchGraphicsUpdates(model, 0);
    if (IModelDoc2* model2 = document->GetModelDoc2()) model2->ClearSelection(hostapi::kClearWholeSelection);
    auto manager = std::make_unique<CSketchedBendsManager>(document);
    CObList found;
    MOD_BODY result;
    int lineCount = 0;
    value = manager->RecognizeSketchedBends(document, found, result, lineCount, point, 0);
    if (value != kSheetMetalConverted || found.IsEmpty()) {
        DeleteRecords(found);
        document->ClearSheetMetalFeatures();
        SwitchGraphicsUpdates(model, 1);
        return 0;
    }

    CObList ordered;
    if (found.GetCount() == 1) {
        ordered.AddTail(found.RemoveHead());
    } else {
        manager->SortBendRecords(found, ordered);
        // ordered now holds the records, so found lets go of its pointers without deleting them.
        found.RemoveAll();
    }
    // The smallest order is this request's bend; the others go to the caller, smallest first.
    auto* last = static_cast<CSketchBendData*>(ordered.RemoveTail());
    auto* bend = new CIfrSketchBendFeat(static_cast<const SketchBendData&>(*last), lineCount);
    bend->m_bInteractivePass = 1;
    delete last;
    while (!ordered.IsEmpty()) records.AddHead(ordered.RemoveHead());
    manager->ClearSheetMetalFeatures();

    m_BodyWithoutFeature = result;
    // Redundant topology is removed only from a body that exists and passes its check.
    if (m_BodyWithoutFeature.notNULL() && m_BodyWithoutFeature.check() == 1)
        m_BodyWithoutFeature.removeRedundantTopology();
    SetType(KVFeatureSketchedBend);
    m_FeatureList.AddTail(bend);
    SwitchGraphicsUpdates(model, 1);
    return 1;
}
