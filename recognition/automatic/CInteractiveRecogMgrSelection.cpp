// CInteractiveRecogMgr: the base feature of the working body recognised for the kind the
// user chose in the shared selection set, with the end-face check of a sweep, and the
// re-recognition of a feature's solid as another kind for the parallel feature tree.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrFeature.h"
#include "features/KVFeature.h"
#include "platform/classlib/CObList.h"
#include "recognition/families/CRibsManager.h"
#include "recognition/interactive/CFeatureRecognizer.h"

namespace {

// Turns the user's shared selection into a base-feature run on the document, and tries a feature's
// solid again as an extrude or a rib. RecognizeBaseFeatureFromSelection reads the kind, faces,
// edges and marked faces, writes the sweep end-face verdicts to the document, then leaves the
// recognition itself to the document. RerecognizeFeatureAsKind sends the extrude kinds to
// RerecognizeAsExtrude and ribs to the ribs manager, and the new feature comes back through out.
constexpr int kBossExtrude = 0;
constexpr int kBossRevolve = 5;
constexpr int kBaseFlange = 13;
constexpr int kSweep = 17;
constexpr int kCutSweep = 18;
constexpr int kLoft = 20;

/// The neighbour test of one end face: 1 unless a neighbour's adjacency verdict is the one
/// that refuses the face (0 for a sweep's end face, 1 for a cut sweep's).
int EndFaceAdjacency(const MOD_FACE& face, int refusingVerdict) {
    // One refusing neighbour is enough: with refusingVerdict 0, verdicts of 1, 1 and 0 give 0. A
    // face without neighbours passes with 1.
    MODENT_LIST neighbours;
    face.get_adjacent_faces(neighbours, nullptr, nullptr);
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        int adjacent = 0;
        face.IsAdjacent(MOD_FACE(neighbours[i]), adjacent);
        if (adjacent == refusingVerdict) return 0;
    }
    return 1;
}

} // namespace

int CInteractiveRecogMgr::RecognizeBaseFeatureFromSelection() {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) document = m_pDocument;
    if (selection == nullptr || document == nullptr) return 0;
    const int type = selection->GetFeatureType();
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST marked;
    selection->GetFaces(faces);
    selection->GetEdges(edges);
    selection->GetMarkedFaces(marked);

    if (type == kSweep || type == kCutSweep) {
        // Both verdicts are reset to 1 first, so that an earlier request's refusal does not linger
        // when the selection is not exactly one face and one marked face.
        document->m_bSweepFirstEndFaceAdjacency = 1;
        document->m_bSweepSecondEndFaceAdjacency = 1;
        if (faces.num_ents() == 1 && marked.num_ents() == 1) {
            const int refusing = type == kSweep ? 0 : 1;
            document->m_bSweepFirstEndFaceAdjacency = EndFaceAdjacency(MOD_FACE(faces[0]), refusing);
            document->m_bSweepSecondEndFaceAdjacency = EndFaceAdjacency(MOD_FACE(marked[0]), refusing);
            // Only a sweep is stopped by a refused end face. For a cut sweep the verdicts are just
            // stored, since the kind test below ends that request with 0 anyway.
            if (type == kSweep) {
                if (document->m_bSweepFirstEndFaceAdjacency == 0 || document->m_bSweepSecondEndFaceAdjacency == 0) {
                    document->m_bSweepEndFacesChecked = 0;
                    return 0;
                }
                document->m_bSweepEndFacesChecked = 1;
            }
        }
    }
    if (type != kBossExtrude && type != kBossRevolve && type != kBaseFlange && type != kSweep && type != kLoft)
        return 0;

    // The flag tells the document's run that faces or edges were picked. It must drop back to 0
    // before the result is tested, or a failed run would leave it raised for the next one.
    if (faces.num_ents() > 0 || edges.num_ents() > 0) m_bSelectionRecognition = 1;
    const int result = document->RecognizeBaseFeatureInModeller();
    m_bSelectionRecognition = 0;
    if (result != 1) return 0;
    if (!document->m_BaseFeatureList.IsEmpty()) {
        if (auto* base = dynamic_cast<CIfrFeature*>(document->m_BaseFeatureList.GetTail())) base->SetBaseFlag(1);
    }
    return 1;
}

int RerecognizeFeatureAsKind(KVFeature* feature, MODENT_LIST& faces, MOD_BODY& body, int kind, CObject*& out) {
    // This return and the one for an unsupported kind leave out as the caller passed it, so out is
    // meaningful only after an extrude or rib request.
    if (feature == nullptr) return 0;
    MOD_BODY solid;
    feature->GetFeatureSolid(solid);
    if (solid.notNULL()) solid.RemoveRedundantTopology();
    if (kind == KVFeatureBossExtrude || kind == KVFeatureCutExtrude) return RerecognizeAsExtrude(solid, kind, out);
    if (kind != KVFeatureRib) return 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CRibsManager* ribs = document != nullptr ? document->GetRibsManager() : nullptr;
    out = nullptr;
    // For a rib the answer is 1 even when out stays null; the caller has to test out to learn
    // whether a rib was found.
    if (ribs == nullptr) return 1;
    if (ribs->IsNormalToSketchClicked() == 1) {
        out = ribs->RerecognizeAsRibNetwork(body, faces);
    } else {
        out = ribs->RerecognizeAsRib(body, faces);
        if (out == nullptr) out = ribs->RerecognizeAsRibNetwork(body, faces);
    }
    return 1;
}

int RerecognizeAsExtrude(MOD_BODY& solid, int kind, CObject*& out) {
    out = nullptr;
    if ((kind != KVFeatureBossExtrude && kind != KVFeatureCutExtrude) || solid.isNULL()) return 0;
    CFeatureRecognizer recognizer;
    recognizer.SetBody(solid);
    recognizer.SetBossFlag(kind == KVFeatureBossExtrude ? 1 : 0);
    CObList results;
    const int codes[] = {kind};
    // Only the first result is kept, and the others are deleted here because the list holds plain
    // pointers.
    if (recognizer.Recognize(results, 1, codes) != 1 || results.IsEmpty()) return 0;
    CObject* recognised = results.RemoveHead();
    while (!results.IsEmpty()) delete results.RemoveHead();
    // Class and requested kind must agree. If a boss was asked for and a cut came back, the first
    // cast fails, the second fails on the kind, and the result is deleted.
    if (auto* boss = dynamic_cast<CIfrBossExtrudeFeature*>(recognised); boss != nullptr && kind == KVFeatureBossExtrude) {
        boss->SetFeatureBody(solid);
    } else if (auto* cut = dynamic_cast<CIfrCutExtrudeFeature*>(recognised); cut != nullptr && kind == KVFeatureCutExtrude) {
        cut->SetFeatureBody(solid);
    } else {
        // The recogniser found another kind than the one asked for.
        delete recognised;
        return 0;
    }
    // From here the caller owns the feature.
    out = recognised;
    return 1;
}
