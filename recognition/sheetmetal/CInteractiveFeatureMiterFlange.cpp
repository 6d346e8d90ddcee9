// CInteractiveFeature: the miter flange of the selected faces on a sheet whose fixed face is the
// marked face (the interactive miter-flange type), recognised and taken off by the engine's
// interactive sheet-metal recogniser.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "platform/engine/SMFRRecogManager.h"
#include "recognition/sheetmetal/CMiterFlangeFeature.h"

#include <memory>

namespace {

/// The status of a selection that does not fit a miter flange.
constexpr int kSelectionDoesNotFit = 4;

}  // namespace

int CInteractiveFeature::RecognizeMiterFlange(int& value) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (document == nullptr || selection == nullptr) return 0;
    MODENT_LIST selectedFaces;
    MODENT_LIST selectedEdges;
    MODENT_LIST markedFaces;
    const int faceCount = selection->GetFaces(selectedFaces);
    const int edgeCount = selection->GetEdges(selectedEdges);
    const int markedCount = selection->GetMarkedFaces(markedFaces);
    if (faceCount == 0 || edgeCount != 0 || markedCount != 1) {
        value = kSelectionDoesNotFit;
        return 0;
    }
    m_OriginalBody = m_WorkingBody.copy();
    m_BodyWithoutFeature = m_WorkingBody.copy();
    // The engine works on the working body: the selection may come from another copy of it.
    const MODENT_LIST faces = FacesOfWorkingBody(selectedFaces);
    const MODENT_LIST fixedFaces = FacesOfWorkingBody(markedFaces);
    if (faces.num_ents() == 0 || fixedFaces.num_ents() != 1) return 0;
    auto* fixed = static_cast<IFace*>(MOD_FACE(fixedFaces[0]).data());

    SMFRIFRRecogManager recogniser(static_cast<IBody*>(m_WorkingBody.data()), fixed);
    recogniser.AllowFeaturesWithInteraction(0);
    AFRList<IFace*> behind;
    double thickness = 0.0;
    (void)recogniser.ComputeThickness(fixed, behind, thickness);
    (void)recogniser.SetSheetMetalThickness(thickness);
    document->m_SheetMetal.m_dValue = thickness;

    AFRList<IFace*> engineFaces;
    for (int i = 0; i < faces.num_ents(); ++i) engineFaces.add(static_cast<IFace*>(MOD_FACE(faces[i]).data()));
    SMFRFeature* found = nullptr;
    FROutcome outcome = recogniser.RecognizeMiterFlange(fixed, engineFaces, found, faceCount > 1 ? 1 : 0);
    const std::unique_ptr<SMFRFeature> feature(found);
    if (!outcome.IsOk() || !feature) return 0;
    IBody* without = nullptr;
    outcome = recogniser.SuppressFeature(feature.get(), without);
    if (!outcome.IsOk() || without == nullptr) {
        if (without != nullptr) without->Release();
        return 0;
    }
    const MOD_BODY suppressed(without);
    without->Release();

    CMiterFlangeFeature* flange = nullptr;
    if (CreateMiterFlangeFromEngine(feature.get(), flange) == 0 || flange == nullptr) {
        delete flange;
        return 0;
    }
    flange->SetFacePoint(markedFaces);
    MODENT_LIST treeFaces;
    CollectMiterFaces(feature.get(), treeFaces);

    m_FeatureList.AddTail(flange);
    SetType(KVFeatureMiterFlange);
    m_BodyWithoutFeature = suppressed;
    m_FeatureFaces = treeFaces;
    return 1;
}
