// CHolesManager: the automatic hole stage (the body to work on, the engine's hole features of
// the whole body or of the selected faces, their chains, the compound holes matched against
// the template set, their conversion into hole feature entries), the engine controls of each
// mode, and the creation pass of the hole feature entries.
#include "recognition/holes/CHolesManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "modeler/PartLinks.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/FRHoleRecognition.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/automatic/detail/DocumentAccess.h"

namespace {

// Runs the automatic hole search on a working body. RecognizeAutomatic drives it: it picks the
// body, asks the engine for hole features (of the whole body, or through RecognizeLocal when faces
// are selected), chains them, matches the chains through RecognizeCompoundHoleFeature and passes
// the resulting handle to CreateAutomaticHoleFeatures. The chains, layers, features and handle
// live until FreeEngineObjects ends the run, so no pointer to them may be used after it. The
// methods that set controls only copy flags into the engine's control objects.
constexpr double kAutomaticAngleOfWrap = 89.0;
/// The stage tag of a hole feature entry.
constexpr int kStageHoleEntry = 8;

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

bool DoingEditFeature() { return OperationControls()->IsDoingEditFeature() == 1; }

/// Frees every engine object one stage run made, in the order the engine asks for.
void FreeEngineObjects(AFRList<FRHoleChain*>& chains, AFRList<FRHoleLayer*>& layers, AFRList<FRHoleFeature*>& features,
                       void*& handle) {
    FRHoleDeleteChains(chains);
    FRHoleDeleteLayers(layers);
    FRHoleDeleteFeatures(features);
    afr_delete_compholes(handle);
}

}  // namespace

// Resets just the copy flag, the count and the angle; the recognizer flags and the propagation
// setting keep their last values.
int CHolesManager::ReInitHolesManager() {
    m_bCopyBody = 1;
    m_nHolesCount = 0;
    m_dAngleOfWrap = 0.0;
    return 1;
}

int CHolesManager::SetCopyBodyFlag(int flag) {
    m_bCopyBody = flag;
    return 1;
}

int CHolesManager::GetBodyToProcess(const MOD_BODY& body, MOD_BODY& out) {
    if (body.isNULL()) return 0;
    // The edit-feature case comes first and overrides the copy flag, because the later face
    // lookups in that mode go through local part links, which this copy keeps.
    if (DoingEditFeature())
        out = CopyBodyWithLocalPartLinks(body);
    else if (m_bCopyBody == 1)
        out = body.copy();
    else
        out = body;
    return out.notNULL() ? 1 : 0;
}

int CHolesManager::SetSuppressedBody(const MOD_BODY& body, MOD_BODY& out) {
    out = body;
    return 1;
}

void CHolesManager::SetHoleRecognizerControls(const unsigned char& partialWithInteractions,
                                              const unsigned char& spherical, const unsigned char& combineDisconnected,
                                              FRHoleRecognizerControls& controls) {
    controls.SetRecognizePartialHolesWithInteractionsFlag(partialWithInteractions);
    controls.SetRecognizeSphericalHolesFlag(spherical);
    controls.SetCombineDisconnectedHolesFlag(combineDisconnected);
}

void CHolesManager::SetHoleInteractiveControls(const ZpkLocalPropagation& propagation,
                                               const unsigned char& includeNeighbourhood,
                                               FRHoleInteractiveControls& controls) {
    controls.SetLocalPropagation(propagation);
    controls.SetIncludeNeighbourhoodFlag(includeNeighbourhood);
}

void CHolesManager::SetHoleChainControls(const unsigned char& partialHole, const double& angleOfWrap,
                                         FRHoleChainerControls& controls) {
    controls.SetPartialHoleFlag(partialHole);
    controls.SetAngleOfWrap(angleOfWrap);
}

int CHolesManager::RecognizeAutomatic(const MOD_BODY& body, MOD_BODY& suppressed) {
    // Forced on at each run, whatever SetCopyBodyFlag stored, because the conversion fills holes
    // in the working body and the caller's body must stay as it was.
    m_bCopyBody = 1;
    MOD_BODY working;
    // Without a body to work on there is nothing the engine could be asked about.
    if (GetBodyToProcess(body, working) == 0) return 0;

    CLocalFeatureRecogMgr* local = m_pDocument != nullptr ? automaticdetail::LocalRecogMgr(*m_pDocument) : nullptr;
    MODENT_LIST selected;
    // Read before RecognizeLocal runs, since that call may clear the manager's list while the
    // layer filter below still needs the faces.
    if (local != nullptr) selected = local->GetLocalFaceList();
    AFRList<FRHoleFeature*> features;
    if (selected.num_ents() > 0) {
        RecognizeLocal(working, features);
    } else {
        m_bPartialWithInteractions = 0;
        FRHoleRecognizerControls controls;
        SetHoleRecognizerControls(m_bPartialWithInteractions, m_bSphericalHoles, m_bCombineDisconnected, controls);
        FRHoleRecognizeFeatures(static_cast<IBody*>(working.data()), features, controls);
    }
    // Leaving here skips the clean-up at the end, which works because no chain, layer or handle
    // has been made yet and the feature list is empty.
    if (features.num_entry() == 0) return 0;

    m_bPartialHole = 1;
    m_dAngleOfWrap = kAutomaticAngleOfWrap;
    FRHoleChainerControls chainer;
    SetHoleChainControls(m_bPartialHole, m_dAngleOfWrap, chainer);
    AFRList<FRHoleLayer*> layers;
    FRHoleChainFeatures(features, layers, chainer);

    // Every chain is freed at the end; only those of the layers the run may take are matched.
    const bool editWithoutLocal = DoingEditFeature() && OperationControls()->IsLocalEditRecognition() == 0;
    // Two lists are kept because a layer that is passed over still has chains to free: allChains
    // goes to the clean-up, chains to the template matching.
    AFRList<FRHoleChain*> allChains;
    AFRList<FRHoleChain*> chains;
    for (int l = 0; l < layers.num_entry(); ++l) {
        FRHoleLayer* layer = layers[l];
        if (layer == nullptr) continue;
        const AFRList<FRHoleChain*>& layerChains = layer->GetChains();
        bool take = true;
        // In this mode a layer must earn its place by containing a selected face. With no face
        // selected the loop below never runs, so no layer is taken and the template matching gets
        // an empty list.
        if (editWithoutLocal) {
            take = false;
            AFRList<IFace*> layerFaces;
            layer->GetFeatureFaces(layerFaces, 0);
            for (int s = 0; !take && s < selected.num_ents(); ++s) {
                // The selected faces belong to another body than the working copy, so each is
                // first traced to its counterpart there; only then can it be compared by pointer
                // with the layer's faces. A face without a counterpart is skipped.
                const MOD_FACE onCopy = FindBodyFaceLocallyLinkedTo(working, MOD_FACE(selected[s]));
                if (onCopy.isNULL()) continue;
                for (int f = 0; f < layerFaces.num_entry(); ++f)
                    if (static_cast<void*>(layerFaces[f]) == onCopy.data()) take = true;
            }
        }
        for (int c = 0; c < layerChains.num_entry(); ++c) {
            FRHoleChain* chain = layerChains[c];
            allChains.add(chain);
            if (take) chains.add(chain);
        }
    }

    void* handle = nullptr;
    RecognizeCompoundHoleFeature(chains, handle);
    // Must come before the clean-up, as the conversion reads the handle and the chains behind it.
    // Its result is the result of the whole run.
    const int made = CreateAutomaticHoleFeatures(working, handle, suppressed);
    // Intersecting holes were combined by the conversion, before its entries were registered.
    FreeEngineObjects(allChains, layers, features, handle);
    return made;
}

int CHolesManager::RecognizeLocal(const MOD_BODY& body, AFRList<FRHoleFeature*>& features) {
    CLocalFeatureRecogMgr* local = m_pDocument != nullptr ? automaticdetail::LocalRecogMgr(*m_pDocument) : nullptr;
    if (local == nullptr) return 0;
    // Cleared at the start so that a result from an earlier run doesn't linger; it is set again
    // below only when the engine finds no feature.
    local->SetNothingFoundFlag(0);
    const bool edit = DoingEditFeature();
    AFRList<IFace*> faces;
    MODENT_LIST& listed = local->GetLocalFaceList();
    for (int i = 0; i < listed.num_ents(); ++i) {
        const MOD_FACE face(listed[i]);
        // The lookup has to match how the body was copied: local links for an edit-feature copy,
        // ordinary links otherwise.
        const MOD_FACE onBody = edit ? FindBodyFaceLocallyLinkedTo(body, face) : FindBodyFaceLinkedTo(body, face);
        // A face with no counterpart is pushed as null rather than dropped, so the list has one
        // entry for each listed face.
        faces.push(onBody.isNULL() ? nullptr : static_cast<IFace*>(onBody.data()));
    }
    // Cleared only after the loop, because listed is a reference to the manager's own list and the
    // loop still reads from it.
    if (KVDocument::m_bRecognizeBasicFeatures == 0 && m_pDocument->m_bRepeatHoleRecognition == 1) listed.clear();

    m_bPartialWithInteractions = 0;
    FRHoleRecognizerControls controls;
    SetHoleRecognizerControls(m_bPartialWithInteractions, m_bSphericalHoles, m_bCombineDisconnected, controls);
    m_LocalPropagation = ZPK_PROPAGATE_TO_CHAINS;
    m_bIncludeNeighbourhood = 1;
    FRHoleInteractiveControls interactive;
    SetHoleInteractiveControls(m_LocalPropagation, m_bIncludeNeighbourhood, interactive);
    // Overrides the controls just set, so the search doesn't take in the neighbourhood. Only the
    // control object changes: m_bIncludeNeighbourhood stays 1.
    if (edit && OperationControls()->IsLocalEditRecognition() == 0) {
        interactive.SetIncludeNeighbourhoodFlag(0);
        interactive.SetLocalPropagation(ZPK_PROPAGATE_TO_CHAINS);
    }
    FRHoleRecognizeLocalFeatures(faces, features, controls, interactive);
    if (features.num_entry() > 0) return 1;
    // Reached only when the search came back empty; the pass separator is removed before the
    // manager is told that nothing was found.
    local->RemoveTrailingPassSeparator();
    local->SetNothingFoundFlag(1);
    return 0;
}

int CHolesManager::RecognizeCompoundHoleFeature(const AFRList<FRHoleChain*>& chains, void*& handle) {
    const double direction[3] = {0.0, 0.0, 0.0};
    AFR_Lin_List* templates = g_pKVApp != nullptr ? g_pKVApp->GetCompoundHoleTemplateList() : nullptr;
    // The call does two things: it fills handle, which the naming, conversion and clean-up calls
    // need, and returns the number of compound holes, which replaces the previous count.
    m_nHolesCount = afr_extract_compholes(chains, direction, handle, templates);
    return 1;
}

// A manager without a document has no entries to create and reports success, so it doesn't stop a
// creation pass.
int CHolesManager::CreateInModeller() {
    return m_pDocument == nullptr ? 1 : automaticdetail::CreateStageEntries(*m_pDocument, kStageHoleEntry);
}
