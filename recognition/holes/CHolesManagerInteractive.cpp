// CHolesManager: one hole from faces a user chose, in the host body that holds them, and the
// re-recognition of an edited feature's faces as a hole. Neither touches a list of the
// document; every engine object is freed on every path, and each failure is reported once.
#include "recognition/holes/CHolesManager.h"

#include "document/KVDocument.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/FRHoleLayer.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/engine/FROutcome.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/compound_holes/CCompHolesMgr.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cstring>
#include <memory>

namespace {

// Turns chosen faces into one hole object and fills that hole in the host body.
// RecognizeInteractive takes the faces through features, layers, chains and a compound hole, and
// goes on only while they describe exactly one hole. It reads the hole's faces, solid and end type
// before SuppressInteractive changes the body. RerecognizeAsHole runs the same path on a copy of a
// body, using face marks to find the chosen faces again in the copy.
constexpr int kHoleTypeCode = 7;
constexpr double kInteractiveUpperLimitDiameter = 490.0;
constexpr double kInteractiveAngleOfWrap = 89.99;
constexpr char kHoleDiameterName[] = "HD";
constexpr int kParameterNameLength = 10;

/// Whether the delete-faces marker's attribute type still has to be defined in this process.
bool g_bDefineDelFacesType = true;

/// The engine objects of one interactive run, freed in the engine's order when it ends.
struct EngineObjects {
    // The lists fill up one stage after another, so on an early return the later ones are still
    // empty and the handle null.
    AFRList<FRHoleFeature*> features;
    AFRList<FRHoleLayer*> layers;
    AFRList<FRHoleChain*> chains;
    void* handle = nullptr;
    ~EngineObjects() {
        // The layers do not own their chains: every layer's go with the chains.
        for (int l = 0; l < layers.num_entry(); ++l)
            if (layers[l] != nullptr) chains.add(layers[l]->GetChains());
        // The chains had to be collected while the layers still exist, since they are reached
        // through them.
        FRHoleDeleteChains(chains);
        FRHoleDeleteLayers(layers);
        FRHoleDeleteFeatures(features);
        if (handle != nullptr) afr_delete_compholes(handle);
    }
};

}  // namespace

// On success body has the hole filled, and featureFaces and featureSolid describe it. Null means
// no hole; if only the suppression failed, the two outputs are already filled. radius is optional
// and is written only once the suppression has succeeded.
CIfrWizardHole* CHolesManager::RecognizeInteractive(IBody*& body, AFRList<IFace*>& faces, MODENT_LIST& featureFaces,
                                                    MOD_BODY& featureSolid, double* radius) {
    m_bPartialWithInteractions = 1;
    // The reporter serves the reports of this run only.
    const std::unique_ptr<CInteractiveFeature> reporter(
        new CInteractiveFeature(m_pDocument != nullptr ? m_pDocument->GetInteractiveFeatureManager() : nullptr));
    FRHoleRecognizerControls controls;
    SetHoleRecognizerControls(m_bPartialWithInteractions, m_bSphericalHoles, m_bCombineDisconnected, controls);
    // Set after the helper has filled the controls, so that this limit is the one that holds. The
    // same goes for the two flags set further down.
    controls.SetUpperLimitDiameter(kInteractiveUpperLimitDiameter);
    m_LocalPropagation = static_cast<ZpkLocalPropagation>(0);
    m_bIncludeNeighbourhood = 0;
    FRHoleInteractiveControls interactive;
    SetHoleInteractiveControls(m_LocalPropagation, m_bIncludeNeighbourhood, interactive);
    controls.SetGenerateFaceDiagMessMapFlag(1);
    controls.SetRecognizeSphericalHolesFlag(0);

    EngineObjects engine;
    // The engine works on its own list, so the caller's list of faces is not the one handed over.
    AFRList<IFace*> selected = faces;
    FROutcome outcome = FRHoleRecognizeLocalFeatures(selected, engine.features, controls, interactive);
    // Reports the outcome under the given key and returns null for the caller to pass on. A null
    // key leaves the error the engine itself put into the outcome.
    const auto fail = [&](const char* key) -> CIfrWizardHole* {
        if (key != nullptr) outcome.SetErrorData(key);
        reporter->ReportRecognitionError(kHoleTypeCode, outcome);
        return nullptr;
    };
    if (engine.features.num_entry() == 0) return fail(nullptr);

    m_bPartialHole = 1;
    m_dAngleOfWrap = kInteractiveAngleOfWrap;
    FRHoleChainerControls chainer;
    SetHoleChainControls(m_bPartialHole, m_dAngleOfWrap, chainer);
    FRHoleChainFeatures(engine.features, engine.layers, chainer);
    // No layer and several layers are told apart in the report, because the second means the faces
    // describe more than one hole. The chains are checked in the same way.
    if (engine.layers.num_entry() == 0) return fail("KV_CHAINING_ERROR");
    if (engine.layers.num_entry() > 1) return fail("KV_MORE_THAN_ONE_ERROR");
    if (engine.layers[0] != nullptr) engine.chains = engine.layers[0]->GetChains();
    if (engine.chains.num_entry() == 0) return fail("KV_CHAINING_ERROR");
    if (engine.chains.num_entry() > 1) return fail("KV_MORE_THAN_ONE_ERROR");

    RecognizeCompoundHoleFeature(engine.chains, engine.handle);
    // The count is read after the compound recognition: a single chain must also give a single
    // matched hole.
    if (engine.handle == nullptr || m_nHolesCount != 1) return fail("KV_TEMPLATE_ERROR");
    FRHoleChain* chain = engine.chains[0];
    // Compound holes are numbered from 1 here, while CompoundHoleRadius below takes the same hole
    // as index 0.
    int number = 1;
    const CString name = GetCompHoleName(engine.handle, number);
    if (CheckFarSunkHole(chain, name) == 0 || CheckEndCondn(chain, name) == 0) return fail("KV_TEMPLATE_ERROR");

    FRPosition position(0.0, 0.0, 0.0);
    FRUnitVector axis(0.0, 0.0, 0.0);
    if (GetCorrectHolePosition(chain, engine.handle, number, position, axis) == 0)
        return fail(m_bSupportFaceFailure == 1 ? "KV_SUPPRESSION_ERROR" : "KV_HOLE_POSITION_ERROR");

    GetFeatureFaces(chain, featureFaces);
    MOD_BODY solid;
    GetChainFeatureSolid(chain, solid);
    // The caller's solid is left as it was when the chain gives none.
    if (solid.notNULL()) featureSolid = solid;
    const int endCondition = GetHoleChainEndType(chain, name);
    if (SuppressInteractive(body, engine.layers, chain, position, axis) == 0) return fail("KV_SUPPRESSION_ERROR");

    CIfrWizardHole* hole = m_pCompHolesMgr != nullptr
                               ? m_pCompHolesMgr->CreateHoleFeatureFromCompoundHole(&engine.handle, &number, position,
                                                                                    axis, endCondition)
                               : nullptr;
    // Read while the engine handle is still alive; it is freed when this method returns.
    if (radius != nullptr) *radius = CompoundHoleRadius(engine.handle, 0);
    return hole;
}

// Looks for the diameter among the hole's named parameters and returns half of it, so a value of
// 12 gives 6. The index counts from 0 but the parameters count from 1. A null handle, an index out
// of range or a hole without that parameter gives 0.
double CHolesManager::CompoundHoleRadius(void* handle, int index) {
    auto* list = static_cast<AFR_Lin_List*>(handle);
    if (list == nullptr || index < 0 || index >= list->num_entry()) return 0.0;
    const int parameters = afr_get_comphole_param_count(list, index);
    for (int k = 1; k <= parameters; ++k) {
        char parameter[kParameterNameLength] = {};
        double value = 0.0;
        if (afr_get_comphole_parameter(list, index, k, parameter, kParameterNameLength, value) == 1 &&
            std::strcmp(parameter, kHoleDiameterName) == 0)
            return value / 2;
    }
    return 0.0;
}

// Fills the hole and returns 1 only if the result holds up. The body may already be changed when 0
// comes back.
int CHolesManager::SuppressInteractive(IBody*& body, AFRList<FRHoleLayer*>& layers, FRHoleChain* chain,
                                       const FRPosition& position, const FRUnitVector& direction) {
    if (body == nullptr || chain == nullptr) return 0;
    if (!FRHoleSuppressFeatures(body, layers, FRHoleSuppressorControls()).ok()) return 0;
    // The call can succeed as a whole without this chain having been suppressed, so its own flag
    // is checked too.
    if (chain->GetSuppressedFlag() == 0) return 0;
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    FRHoleFeature* first = features.num_entry() > 0 ? features[0] : nullptr;
    // A partial hole or one with several end faces needs more proof: the position must lie on a
    // face of the chain and also pass the check against the filled body along the hole's
    // direction.
    if ((first != nullptr && first->IsPartial() == 1) || CheckForMulEndFaces(chain, 0) == 1) {
        if (CheckPointOnFace(chain, position) != 1) return 0;
        return CheckPointOnFace(body, direction, position);
    }
    return 1;
}

// Works on a copy because recognition fills the hole in the body it is given. The body passed in
// loses only its redundant topology, and null comes back if it fails its check or no faces are
// given.
CIfrFeature* CHolesManager::RerecognizeAsHole(MOD_BODY body, MODENT_LIST faces) {
    if (body.isNULL() || body.check() != 1 || faces.num_ents() == 0) return nullptr;
    // Done before the marking, so that the marks go on the faces as they stand in the body that is
    // copied.
    body.removeRedundantTopology();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        if (g_bDefineDelFacesType) {
            DefineDelFacesAttribType(face.entity());
            g_bDefineDelFacesType = false;
        }
        SetDelFacesMark(face);
    }
    // The copy carries the marks with it, which is the only link between the chosen faces and
    // their counterparts in the copy. It therefore has to be made after the marking and before the
    // marks are cleared.
    MOD_BODY copy = body.copy();
    // Cleared before the copy is tested, so the original keeps no marks even when copying fails.
    ClearDelFacesMarks(body);
    if (copy.isNULL()) return nullptr;
    MODENT_LIST all;
    copy.all_faces(all);
    AFRList<IFace*> marked;
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        if (!HasDelFacesMark(face)) continue;
        marked.add(static_cast<IFace*>(face.data()));
        ClearDelFacesMark(face);
    }
    MODENT_LIST featureFaces;
    MOD_BODY solid;
    double radius = 0.0;
    IBody* host = copy.data();
    CIfrWizardHole* hole = RecognizeInteractive(host, marked, featureFaces, solid, &radius);
    if (hole == nullptr) return nullptr;
    // Stays null when the chain gave no solid.
    hole->m_ToolBody = solid;
    return hole;
}
