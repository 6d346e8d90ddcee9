// The expansion of an interactive selection to whole chamfer or fillet chains: the engine
// recognises the chamfers or fillets of the selected faces with propagation along their chains,
// on the selected faces' own body, and the chains that hold a selected face give all their faces.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "geometry/FRConstants.h"
#include "modeler/AFRList.h"
#include "platform/engine/CflEngine.h"
#include "platform/modeler/MOD_FACE.h"

namespace {

/// Propagation along the chains through the selected faces.
constexpr int kChainPropagation = 4;

/// The engine's records of one expansion, freed on every road out.
struct EngineLists {
    EngineLists() = default;
    EngineLists(const EngineLists&) = delete;
    EngineLists& operator=(const EngineLists&) = delete;
    ~EngineLists() {
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
    }
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
};

AFRList<IFace*> DistinctFaces(const MODENT_LIST& faces) {
    AFRList<IFace*> list;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.notNULL()) list.add(static_cast<IFace*>(face.data()));
    }
    return list;
}

MOD_FACE FaceOf(const CflFeature* feature) {
    return feature != nullptr ? feature->GetFeatureData()->GetFace() : MOD_FACE();
}

/// For each input face, the faces of the (last) chain holding a feature of that face.
void ExpandPerFace(const MODENT_LIST& faces, const AFRList<CflChain*>& chains, MODENT_LIST& target) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        const CflChain* holding = nullptr;
        for (int c = 0; c < chains.num_entry(); ++c) {
            if (chains[c] == nullptr) continue;
            const AFRList<CflFeature*> features = chains[c]->GetFeatures();
            for (int f = 0; f < features.num_entry(); ++f)
                if (FaceOf(features[f]) == face) holding = chains[c];
        }
        if (holding == nullptr) continue;
        const AFRList<CflFeature*> features = holding->GetFeatures();
        for (int f = 0; f < features.num_entry(); ++f) target.add(FaceOf(features[f]));
    }
}

void AddAllChainFaces(const AFRList<CflChain*>& chains, MODENT_LIST& target) {
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflFeature*> features = chains[c]->GetFeatures();
        for (int f = 0; f < features.num_entry(); ++f) target.add(FaceOf(features[f]));
    }
}

bool PointSelection() {
    return CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetPointSelectionOption() != 0;
}

/// The engine's fillets of the faces, found with propagation along their chains and chained
/// into engine's lists; the number of fillets found.
int ChainFilletsOf(const MODENT_LIST& faces, EngineLists& engine) {
    const CflFilletControls controls;
    const CflInteractiveControls interactive(kChainPropagation);
    CflRecognizeFilletsLocal(DistinctFaces(faces), engine.features, &controls, &interactive);
    const int features = engine.features.num_entry();
    if (features > 0) CflChainChamfils(engine.features, engine.chains, nullptr);
    return features;
}

}  // namespace

int ExpandFilletSelection(const MODENT_LIST& faces, MODENT_LIST& result) {
    EngineLists engine;
    const int features = ChainFilletsOf(faces, engine);
    if (features == 0) {
        result = faces;
        return 1;
    }
    const int chains = engine.chains.num_entry();
    if (chains == features) {
        result = faces;
        return 1;
    }
    if (chains > 1 && !PointSelection()) ExpandPerFace(faces, engine.chains, result);
    else AddAllChainFaces(engine.chains, result);
    return 1;
}

int CollectFilletChainFaces(const MODENT_LIST& faces, MODENT_LIST& touched, MODENT_LIST& all) {
    EngineLists engine;
    const int features = ChainFilletsOf(faces, engine);
    if (features == 0) {
        touched = faces;
        return 1;
    }
    const int chains = engine.chains.num_entry();
    if (chains == features) {
        touched = faces;
        all = faces;
        return 1;
    }
    if (chains == 1 || PointSelection()) AddAllChainFaces(engine.chains, all);
    if (chains > 1) ExpandPerFace(faces, engine.chains, touched);
    // The selection touches every chain: the chains say all there is.
    if (touched.num_ents() == all.num_ents()) touched.clear();
    return 1;
}

int ExpandChamferSelection(const MODENT_LIST& faces, MODENT_LIST& result) {
    CflChamferControls controls;
    controls.SetMinEdgeAngle(6.0 * PI / 180.0);
    controls.SetMaxEdgeAngle(89.9999 * PI / 180.0);
    controls.SetMaxWidth(2e7);
    controls.SetMaxAngle(PI / 2.0 + 0.25);
    controls.SetMaxCurvature(0.1);
    controls.SetWidthRatio(0.1);
    const CflInteractiveControls interactive(kChainPropagation);
    EngineLists engine;
    CflRecognizeChamfersLocal(DistinctFaces(faces), engine.features, &controls, &interactive);
    const int features = engine.features.num_entry();
    if (features == 0) {
        result = faces;
        return 1;
    }
    CflChainChamfils(engine.features, engine.chains, nullptr);
    const int chains = engine.chains.num_entry();
    if (chains == features) {
        result = faces;
        return 1;
    }
    if (chains == 1) {
        for (int f = 0; f < features; ++f) result.push(FaceOf(engine.features[f]));
    } else {
        ExpandPerFace(faces, engine.chains, result);
    }
    return 1;
}
