// CAutoBendsManager: the automatic recognition of hems and edge flanges through the engine's
// sheet-metal recogniser (the flanges wanted by the document's switches, their faces on the
// body before recognition, their suppression from the working body, one object per flange in
// reverse engine order) and the creation pass of those objects.
#include "recognition/sheetmetal/CAutoBendsManager.h"

#include "core/KVAPP.h"
#include "core/KVStartupGlobals.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVCancelDialog.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "modeler/PartLinks.h"
#include "platform/engine/SMFRRecogManager.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/detail/DocumentAccess.h"

#include <memory>

namespace {

// Handed to the engine in RunEngine before any recognition starts, since it is a setting of the
// run and not an argument of it.
constexpr double kHemTolerance = 2e-4;

// The pass moves the shared cancel dialog from 5 through 15 and 25 to 100; each kept flange adds 5
// in between.
void SetProgress(int position) { KVCancelDialog::GetInstance().SetProgressPos(position); }

/// The source face (through its part link) of each face, the face itself when it has none.
MOD_FACE SourceOf(const MOD_FACE& face) {
    // Faces of two bodies can't be compared directly, so both sides are traced to a common source
    // face. Falling back to the face itself lets a face without a link still match.
    const MOD_FACE source = GetPartLinkFace(face);
    return source.notNULL() ? source : face;
}

}  // namespace

// The result of the inner pass is dropped: the caller gets 5 whether flanges were found, none were
// wanted or no fixed face was selected.
int CAutoBendsManager::RecognizeFlanges(KVDocument* document, CObList& features, MOD_BODY& body) {
    (void)RecognizeAndBuildFlanges(document, features);
    // Read after the pass, so the body given out already lacks the suppressed flanges. With a null
    // document the caller's body stays as it was.
    if (document != nullptr) body = document->m_WorkingBody;
    return 5;
}

// Decides which engine features go on to suppression and object building. Needing only the
// document class's static switches, it is static itself.
bool CAutoBendsManager::IsFlangeWanted(SMFRFeature* feature) {
    if (feature == nullptr || feature->GetFeatureType() != SMFR_FLANGE_FEATURE) return false;
    auto* flange = dynamic_cast<SMFRFlange*>(feature);
    if (flange == nullptr) return false;
    if (flange->GetFlangeType() == SMFR_EDGE_FLANGE) return KVDocument::m_bRecognizeAutoEdgeBends == 1;
    // The range test relies on the closed and roll hem values lying between the open and teardrop
    // ones in the engine's enumeration.
    if (flange->GetFlangeType() >= SMFR_OPEN_HEM && flange->GetFlangeType() <= SMFR_TEARDROP_HEM)
        return KVDocument::m_bRecognizeAutoHemBends == 1;
    // Any other flange passes the switches but gives no object.
    return true;
}

// Keeps the thickness the engine worked out on the document's sheet-metal record and sets the flag
// beside it.
void CAutoBendsManager::StoreThickness(double thickness) {
    if (m_pDocument == nullptr) return;
    m_pDocument->m_SheetMetal.m_dValue = thickness;
    m_pDocument->m_SheetMetal.m_bFlag = 1;
}

// Clue faces and flags are set first, then the thickness is computed, because RecognizeFeatures
// takes it as its argument; the found list is filled last.
void CAutoBendsManager::RunEngine(SMFRRecogManager& engine, IFace* clueFace, const AFRList<IFace*>& clueFaces,
                                  AFRList<SMFRFeature*>& found) {
    engine.SetToleranceForHemFlange(kHemTolerance);
    if (KVDocument::m_bRecognizeAutoHemBends != 0)
        for (int kind : {SMFR_CLUE_OPEN_HEM, SMFR_CLUE_CLOSED_HEM, SMFR_CLUE_ROLL_HEM, SMFR_CLUE_TEARDROP_HEM})
            engine.SetClueFaces(kind, 1, clueFaces);
    if (KVDocument::m_bRecognizeAutoEdgeBends != 0) engine.SetClueFaces(SMFR_CLUE_EDGE_FLANGE, 1, clueFaces);
    // The base clue is given whatever the switches say, while the hem and edge clues depend on
    // them.
    engine.SetClueFaces(SMFR_CLUE_BASE, 1, clueFaces);
    engine.SetFullRecognitionFlag(1);
    engine.SetFlagToRejectFlangeHavingCutouts(1);
    // The builders later read the flange length, the extended outline and the material type from
    // this recreation info.
    engine.SetGenerateRecreationInfoFlag(1);
    AFRList<IFace*> behind;
    double thickness = 0.0;
    engine.ComputeThickness(clueFace, behind, thickness);
    engine.RecognizeFeatures(thickness);
    engine.GetRecognizedFeatures(found);
    StoreThickness(thickness);
}

// Finds the faces of the flange on the document's tree body by comparing source faces. It adds
// nothing when the engine gives no entities or there is no tree body.
void CAutoBendsManager::CollectFlangeFaces(SMFRFeature* feature, MODENT_LIST& faces) {
    AFRList<SMFREntity*> entities;
    feature->GetTopEntities(entities);
    feature->GetBottomEntities(entities);
    AFRList<SMFREntity*> other;
    feature->GetOtherEntities(other);
    for (int i = 0; i < other.num_entry(); ++i) entities.add(other[i]);
    if (entities.num_entry() == 0 || m_pDocument == nullptr) return;
    MOD_BODY before;
    automaticdetail::TreeBody(*m_pDocument, before);
    if (before.isNULL()) return;
    MODENT_LIST beforeFaces;
    before.all_faces(beforeFaces);
    for (int i = 0; i < entities.num_entry(); ++i) {
        if (entities[i] == nullptr) continue;
        const MOD_FACE source = SourceOf(MOD_FACE(static_cast<IFace*>(entities[i]->GetFace())));
        if (source.isNULL()) continue;
        for (int k = 0; k < beforeFaces.num_ents(); ++k) {
            const MOD_FACE candidate(beforeFaces[k]);
            // The loop goes on after a match, because several faces can share one source: if one
            // source face is present as two faces, both are added.
            if (SourceOf(candidate) == source) faces.add(candidate);
        }
    }
}

// Turns the selected base faces into clue faces on the working body, runs the engine, filters its
// flanges, notes their faces, suppresses them and builds the objects. It returns 0 when it stops
// before the engine is made, 1 after a full run, even one that found nothing.
int CAutoBendsManager::RecognizeAndBuildFlanges(KVDocument* document, CObList& features) {
    if (document == nullptr) return 0;
    // The handle, not a geometric copy: the suppression changes the working body itself.
    MOD_BODY working = document->m_WorkingBody;
    if (working.isNULL()) return 0;

    AFRList<IFace*> clueFaces;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    MODENT_LIST baseFaces;
    if (selection != nullptr) selection->GetBaseFaces(baseFaces);
    for (int i = 0; i < baseFaces.num_ents(); ++i) {
        // The selected face may belong to another body than the working one, so it is carried over
        // through its part link; a face with no counterpart there is skipped.
        const MOD_FACE mapped = FindBodyFaceLinkedTo(working, GetPartLinkFace(MOD_FACE(baseFaces[i])));
        if (mapped.notNULL()) clueFaces.add(static_cast<IFace*>(mapped.data()));
    }
    if (clueFaces.num_entry() == 0) return 0;
    // The first clue face has a special role: the engine is built on it, the thickness is measured
    // from it, and the builders take their face point and hem normal from it.
    IFace* clueFace = clueFaces[0];

    auto engine = std::make_unique<SMFRRecogManager>(static_cast<IBody*>(working.data()), clueFace);
    SetProgress(5);
    AFRList<SMFRFeature*> found;
    RunEngine(*engine, clueFace, clueFaces, found);
    SetProgress(15);

    AFRList<SMFRFeature*> kept;
    for (int i = 0; i < found.num_entry(); ++i)
        if (IsFlangeWanted(found[i])) kept.add(found[i]);
    // One list per kept flange under the same index, so faces[i] belongs to kept[i] in the
    // building loop.
    std::vector<MODENT_LIST> faces(static_cast<std::size_t>(kept.num_entry()));
    // Must come before SuppressFeatures, which changes the working body that the engine's faces
    // are on.
    for (int i = 0; i < kept.num_entry(); ++i) CollectFlangeFaces(kept[i], faces[static_cast<std::size_t>(i)]);

    // The whole kept list comes off in one call, including flanges for which the loop below ends
    // up with no object.
    if (kept.num_entry() > 0) engine->SuppressFeatures(static_cast<IBody*>(working.data()), kept);
    SetProgress(25);

    int progress = 25;
    // Runs from the last flange to the first, so for three flanges the list receives the objects
    // of 2, 1 and 0.
    for (int i = kept.num_entry() - 1; i >= 0; --i) {
        progress += 5;
        SetProgress(progress);
        auto* flange = dynamic_cast<SMFRFlange*>(kept[i]);
        if (flange == nullptr) continue;
        KVFeature* object = nullptr;
        switch (flange->GetFlangeType()) {
            case SMFR_EDGE_FLANGE: object = BuildEdgeFlange(flange, clueFaces); break;
            case SMFR_OPEN_HEM: object = BuildOpenHem(flange, clueFaces); break;
            case SMFR_CLOSED_HEM: object = BuildClosedHem(flange, clueFaces); break;
            case SMFR_ROLL_HEM: object = BuildRollHem(flange, clueFaces, working); break;
            case SMFR_TEARDROP_HEM: object = BuildTeardropHem(flange, clueFaces); break;
            default: break;
        }
        if (object == nullptr) continue;
        MODENT_LIST own = faces[static_cast<std::size_t>(i)];
        object->AddFeatureFaces(own);
        features.AddTail(object);
    }
    // Comes after the loop, because the builders still read the engine's flanges and their
    // recreation info there.
    engine->Terminate(static_cast<IBody*>(working.data()));
    engine.reset();
    SetProgress(100);
    return 1;
}

int CAutoBendsManager::CreateInModeller() {
    // Gives the same 1 as a pass with nothing to create.
    if (m_pDocument == nullptr) return 1;
    // The sheet-metal stage tag holds the sketched bends too; this pass creates the flanges.
    return automaticdetail::CreateStageEntries(*m_pDocument, KVStageSheetMetal, [](KVFeature& feature) {
        return feature.GetType() == KVFeatureEdgeFlange || feature.GetType() == KVFeatureHemFlange;
    });
}
