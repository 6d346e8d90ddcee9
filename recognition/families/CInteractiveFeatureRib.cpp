// CInteractiveFeature: the rib and rib-network recognisers. The selected faces are marked on
// the working body and found again on a marked copy, on which the document's rib manager
// recognises and suppresses the rib; that copy becomes the body without the feature.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrRibFeature.h"
#include "modeler/AFRList.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "platform/modeler/MOD_ENT.h"
#include "recognition/families/CRibsManager.h"

namespace {

/// The faces of the request (carried over to its match during a repetition); 0 without a
/// document or faces.
int SelectedFaces(const CInteractiveFeature& feature, MODENT_LIST& faces) {
    if (g_pKVApp == nullptr || g_pKVApp->GetCurrentActiveDocument() == nullptr) return 0;
    MODENT_LIST edges;
    if (feature.GetSelectedEntities(faces, edges) == 0) return 0;
    return faces.num_ents();
}

/// A copy of the body on which the faces are found again (through markers that never stay on
/// the body itself), with those faces.
MOD_BODY MarkedEngineCopy(const MOD_BODY& body, const MODENT_LIST& faces, AFRList<IFace*>& marked) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        DefineDelFacesAttribType(face.entity());
        SetDelFacesMark(face);
    }
    MOD_BODY copy = body.copy();
    ClearDelFacesMarks(body);
    if (copy.isNULL()) return copy;
    MODENT_LIST all;
    copy.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        if (!HasDelFacesMark(face)) continue;
        marked.add(static_cast<IFace*>(face.data()));
        ClearDelFacesMark(face);
    }
    return copy;
}

/// What a rib or rib-network request starts from: the document's rib manager and a marked copy
/// of the working body with the selected faces found on it.
struct RibRequest {
    CRibsManager* manager = nullptr;
    MOD_BODY engineBody;
    AFRList<IFace*> marked;
};

/// onWorkingBody finds the selected faces on the working body: through the programming
/// interface they are found on the document's body, of which the working body is a copy.
template <class OnWorkingBody>
bool OpenRibRequest(const CInteractiveFeature& feature, const MOD_BODY& working, OnWorkingBody&& onWorkingBody,
                    RibRequest& request) {
    MODENT_LIST selected;
    if (SelectedFaces(feature, selected) == 0 || working.isNULL()) return false;
    const MODENT_LIST faces = onWorkingBody(selected);
    if (faces.num_ents() != selected.num_ents()) return false;
    request.manager = g_pKVApp->GetCurrentActiveDocument()->GetRibsManager();
    if (request.manager == nullptr) return false;
    request.engineBody = MarkedEngineCopy(working, faces, request.marked);
    return request.engineBody.notNULL() && request.marked.num_entry() != 0;
}

}  // namespace

int CInteractiveFeature::RecognizeRib() {
    RibRequest request;
    if (!OpenRibRequest(*this, m_WorkingBody, [this](const MODENT_LIST& f) { return FacesOfWorkingBody(f); },
                        request))
        return 0;
    IBody* host = request.engineBody.data();
    MODENT_LIST highlight;
    MOD_BODY solid;
    CIfrRibFeature* rib = request.manager->RecognizeAsRibInteractive(host, request.marked, highlight, solid);
    if (rib == nullptr) {
        request.engineBody.delete_body();
        return 0;
    }
    m_FeatureSolid = solid;
    SetType(KVFeatureRib);
    AddFeatureFaces(highlight);
    m_bBoss = 1;
    m_FeatureList.AddTail(rib);
    m_BodyWithoutFeature = request.engineBody;
    return 1;
}

int CInteractiveFeature::RecognizeRibNetwork() {
    RibRequest request;
    if (!OpenRibRequest(*this, m_WorkingBody, [this](const MODENT_LIST& f) { return FacesOfWorkingBody(f); },
                        request))
        return 0;
    IBody* host = request.engineBody.data();
    MODENT_LIST highlight;
    MOD_BODY solid;
    CIfrRibNetworkFeature* network =
        request.manager->RecognizeAsRibNWInteractive(host, request.marked, highlight, solid);
    if (network == nullptr) {
        request.engineBody.delete_body();
        return 0;
    }
    m_FeatureSolid = solid;
    SetType(KVFeatureRib);
    AddFeatureFaces(highlight);
    m_bBoss = 1;
    m_FeatureList.AddTail(network);
    m_BodyWithoutFeature = request.engineBody;
    return 1;
}
