// CHolesManager: the checks of a matched compound hole's chain against its template name (far
// sinks, chain types, partial drilled templates), the end condition a chain gives, and the
// questions about end faces, partial features and shell faces the checks ask.
#include "recognition/holes/CHolesManager.h"

#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/FRHoleChain.h"
#include "platform/engine/FRHoleFeature.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_SURFACE.h"

#include <cstring>
#include <memory>

namespace {

// Decides whether a matched compound hole may be used, from its template name and the shape of its
// chain. The name is looked up in fixed lists, which select the rules that apply; the chain's
// type, end faces and features then give the answer. The methods share no state and change neither
// chain nor features. Return values differ in sense: CheckFarSunkHole and CheckEndCondn give 1 for
// a pass, while CheckForMulEndFaces and CheckHoleFeatures give 1 when they find the condition they
// look for.
const wchar_t* const kPartialDrilled[] = {
    L"Simple Partial Drilled Hole",      L"Taper Partial Drilled Hole",          L"CounterSunk Partial Drilled Hole",
    L"CounterBore Partial Drilled Hole", L"CounterDrilled Partial Drilled Hole", L"HW_Under_Sink_CbpdrilledHole",
    L"HW_Near_Sink_CbpdrilledHole",      L"HW_Near_Under_Sink_CbpdrilledHole",   L"HW_PipeTappdrilledHole",
    L"HW_NearSink_PipeTappdrilledHole",
};
const wchar_t* const kDrilled[] = {
    L"Simple Drilled Hole",         L"Taper Drilled Hole",
    L"CounterSunk Drilled Hole",    L"CounterBore Drilled Hole",
    L"CounterDrilled Drilled Hole", L"HW_Under_Sink_CbdrilledHole",
    L"HW_Near_Sink_CbdrilledHole",  L"HW_Near_Under_Sink_CbdrilledHole",
    L"HW_PipeTapdrilledHole",       L"HW_NearSink_PipeTapdrilledHole",
};
const wchar_t* const kFarSink[] = {
    L"HW_Far_Sink_Hole",
    L"HW_NF_Sink_Hole",
    L"HW_Far_Sink_CboreHole",
    L"HW_Near_Far_Sink_CboreHole",
    L"HW_Under_Far_Sink_CboreHole",
    L"HW_Near_Under_Far_Sink_CboreHole",
    L"HW_CboreHead_FarSink_CSinkHole",
    L"HW_FarSink_PipeTapHole",
    L"HW_NearSink_FarSink_PipeTapHole",
};

// The array is taken by reference so that its length N is deduced and a list can grow without a
// separate count. A name must match an entry in full; a shared prefix is not enough.
template <std::size_t N>
bool InList(const wchar_t* const (&names)[N], const CString& name) {
    for (const wchar_t* candidate : names)
        if (name == CString(candidate)) return true;
    return false;
}

}  // namespace

CString CHolesManager::GetCompHoleName(void*& handle, int& number) {
    char buffer[50] = {};
    // Hole numbers start at 1 and the engine's index at 0, so number 1 asks for index 0. The
    // zeroed buffer gives an empty name if the call writes nothing.
    afr_get_comphole_name(handle, number - 1, buffer, 50);
    return CString(buffer);
}

int CHolesManager::CheckFarSunkHole(FRHoleChain* chain, const CString& name) {
    // Tested before the null check, so a template outside the far-sink list passes even without a
    // chain; a listed one needs a chain.
    if (!InList(kFarSink, name)) return 1;
    if (chain == nullptr) return 0;
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
        FRHoleFeature* feature = features[i];
        if (feature == nullptr) continue;
        if (IsPartialHole(feature) == 1 || DoSplitShellFacesExist(feature) == 1) return 0;
    }
    // The sense is turned round here: several end faces, on the chain or on the support side of a
    // feature, mean the far sink is refused.
    return CheckForMulEndFaces(chain, 1) == 1 ? 0 : 1;
}

int CHolesManager::CheckEndCondn(FRHoleChain* chain, CString name) {
    if (chain == nullptr) return 0;
    const FRChainType type = chain->GetChainType();
    if (type == FR_CHAIN_UNKNOWN || type == FR_CHAIN_GROOVE || type == FR_CHAIN_BOSS || type == FR_CHAIN_CLOSED)
        return 0;
    // Partial drilled templates are stricter than the rest: a chain type that got past the test
    // above is still refused for them unless it is through or blind.
    if (IsPartialDrilledHole(name) == 1) return type == FR_CHAIN_THROUGH || type == FR_CHAIN_BLIND ? 1 : 0;
    return 1;
}

int CHolesManager::GetHoleChainEndType(FRHoleChain* chain, CString) {
    return chain != nullptr && chain->GetChainType() == FR_CHAIN_THROUGH ? 2 : 0;
}

int CHolesManager::CheckForMulEndFaces(FRHoleChain* chain, int withSupportFaces) {
    if (chain == nullptr) return 0;
    AFRList<IFace*> first;
    AFRList<IFace*> second;
    chain->GetChainEndFaces1(first);
    chain->GetChainEndFaces2(second);
    // One end with two faces is enough, whatever the other end has. The support faces are looked
    // at only when both ends have at most one face and the caller asked for it.
    if (first.num_entry() > 1 || second.num_entry() > 1) return 1;
    return withSupportFaces == 1 ? CheckForMulEndFaces2(chain) : 0;
}

int CHolesManager::CheckForMulEndFaces2(FRHoleChain* chain) {
    if (chain == nullptr) return 0;
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
        FRHoleFeature* feature = features[i];
        if (feature == nullptr) continue;
        // Counts are taken per feature and per side, not added up: one support face on each side
        // of a feature still gives 0.
        if (feature->GetSupportEndFaces1().num_entry() > 1 || feature->GetSupportEndFaces2().num_entry() > 1) return 1;
    }
    return 0;
}

int CHolesManager::CheckHoleFeatures(FRHoleChain* chain) {
    if (chain == nullptr) return 0;
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
        FRHoleFeature* feature = features[i];
        if (feature == nullptr) continue;
        // Differs from the far-sink test in also counting inner loops on shell faces, and the
        // first feature that meets a condition settles the answer.
        if (IsPartialHole(feature) == 1 || DoSplitShellFacesExist(feature) == 1 ||
            DoInnerLoopShellFacesExist(feature) == 1)
            return 1;
    }
    return 0;
}

int CHolesManager::IsPartialHole(FRHoleFeature* feature) { return feature != nullptr ? feature->IsPartial() : 0; }

int CHolesManager::DoSplitShellFacesExist(FRHoleFeature* feature) {
    return feature != nullptr && feature->GetShellFaces().num_entry() > 1 ? 1 : 0;
}

int CHolesManager::DoInnerLoopShellFacesExist(FRHoleFeature* feature) {
    if (feature == nullptr) return 0;
    const AFRList<IFace*>& shell = feature->GetShellFaces();
    for (int i = 0; i < shell.num_entry(); ++i) {
        const MOD_FACE face(shell[i]);
        // An internal loop means the shell face has an opening inside its outer boundary, as where
        // another hole breaks through the wall.
        if (face.notNULL() && face.num_internal_loops() > 0) return 1;
    }
    return 0;
}

int CHolesManager::IsPartialDrilledHole(CString name) { return InList(kPartialDrilled, name) ? 1 : 0; }

int CHolesManager::IsDrilledHole(CString name) { return InList(kDrilled, name) ? 1 : 0; }

int CHolesManager::IsPlanarFace(MOD_FACE face) {
    if (face.isNULL()) return 0;
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) return 0;
    // The surface's own type answers the plain case cheaply. Other surface types go to the
    // classifier, so a flat face stored in another form can still count as planar.
    if (surface.type() == MIL_PLANE) return 1;
    CSimGeomSurface* classified = nullptr;
    const int code = RecognizeFaceGeometry(face, 1, classified);
    // The classifier's object is owned here and only the code is needed, so it is freed before
    // returning; deleting a pointer that stayed null does nothing.
    delete classified;
    return code == 1 ? 1 : 0;
}
