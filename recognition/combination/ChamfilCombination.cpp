// The combination rules of recognised fillets and chamfers.
#include "recognition/combination/ChamfilCombination.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/PartLinks.h"
#include "platform/engine/CflEngine.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/interactive/CInteractiveFeature.h"

namespace {

// Decides whether picked fillets or chamfers can be merged, by comparing their sizes and by
// letting the engine chain their faces on a temporary copy of the body. The two validators read
// the recognised objects out of the interactive features and ask HasUnchainableFaceGroup about the
// faces. That gathers the faces, fetches the body of the tree and hands both to
// FindUnchainableFaceGroup, which splits the faces into touching groups. CountChainsOfFaces then
// counts the chains of each group of more than one face, and a count other than one refuses the
// combination.
CInteractiveFeature* Interactive(CObject* entry) { return dynamic_cast<CInteractiveFeature*>(entry); }

/// The recognised objects of an interactive feature of the given kind, in order.
template <typename T>
std::vector<T*> ObjectsOf(CInteractiveFeature* feature) {
    std::vector<T*> found;
    CObList& list = feature->GetFeatureList();
    // GetNext moves the position on before the cast is judged, so null entries and entries of
    // another kind are passed over without stalling the loop.
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        if (auto* object = dynamic_cast<T*>(list.GetNext(at))) found.push_back(object);
    return found;
}

/// The engine's records of one call, freed with it.
struct EngineLists {
    EngineLists() = default;
    // A copy would hold the same record pointers and its destructor would free them a second time.
    EngineLists(const EngineLists&) = delete;
    EngineLists& operator=(const EngineLists&) = delete;
    ~EngineLists() {
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
    }
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
};

/// The face of the copy that stands for face: through its part link where it has one, else the
/// copy's face through a point of it.
MOD_FACE FaceOfCopy(const MOD_FACE& face, const MOD_BODY& copy, const MODENT_LIST& copyFaces) {
    const MOD_FACE source = GetPartLinkFace(face);
    if (source.notNULL()) {
        const MOD_FACE linked = FindBodyFaceLinkedTo(copy, source);
        if (linked.notNULL()) return linked;
    }
    // Reached when the face has no part link or the linked face is not found on the copy, so the
    // match has to be made by position.
    const FRPosition point = face.getPointOnFace();
    for (int i = 0; i < copyFaces.num_ents(); ++i) {
        const MOD_FACE candidate(copyFaces[i]);
        // Both tests are needed: a point on a shared edge can lie on two faces, and two separate
        // faces can share the same surface geometry.
        if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) return candidate;
    }
    return {};
}

} // namespace

// The reference only has to show a fillet with chains as its first object. The radius and chain
// pick that the others are held to come from the first fillet found in the list.
int ValidateFilletCombination(CObList& features, KVFeature* reference) {
    if (HasUnchainableFaceGroup(features) == 1) return 0;
    auto* seed = dynamic_cast<CInteractiveFeature*>(reference);
    if (seed == nullptr) return 0;
    CObject* first = nullptr;
    CObList& seedList = seed->GetFeatureList();
    // Stops at the first entry that is not null, so leading null entries do not decide the
    // outcome.
    for (POSITION at = seedList.GetHeadPosition(); at != nullptr && first == nullptr;) first = seedList.GetNext(at);
    const auto* seedFillet = dynamic_cast<IfrCflFilletFeature*>(first);
    if (seedFillet == nullptr) return 0;
    AFR_Lin_List seedChains;
    seedFillet->GetChains(seedChains);
    if (seedChains.num_entry() == 0) return 0;

    bool haveReference = false;
    double radius = 0.0;
    unsigned char pick = 0;
    for (POSITION at = features.GetHeadPosition(); at != nullptr;) {
        CInteractiveFeature* feature = Interactive(features.GetNext(at));
        if (feature == nullptr) continue;
        for (const IfrCflFilletFeature* fillet : ObjectsOf<IfrCflFilletFeature>(feature)) {
            if (!haveReference) {
                haveReference = true;
                radius = fillet->GetRadius();
                pick = fillet->GetChainPick();
            }
            // A fillet can carry several radii, and one that strays from the reference refuses the
            // whole list. A difference of exactly FR_RESABS still passes.
            const std::vector<double>& radii = fillet->GetRadii();
            for (const double v : radii)
                if (radius > v + FR_RESABS || v - FR_RESABS > radius) return 0;
            // With no radius list the single radius stands in, so such a fillet is still compared.
            // The last radius is held to FR_KERN_RESABS as well as to the test above.
            const double last = radii.empty() ? fillet->GetRadius() : radii.back();
            if (radius > last + FR_KERN_RESABS || last - FR_KERN_RESABS > radius) return 0;
            if (fillet->GetChainPick() != pick) return 0;
        }
    }
    return 1;
}

int ValidateChamferCombination(CObList& features, KVFeature* reference) {
    auto* seed = dynamic_cast<CInteractiveFeature*>(reference);
    if (seed == nullptr) return 0;
    double distance1 = 0.0;
    double distance2 = 0.7853981633;
    int type = 0;
    // Each pass overwrites the values, so the last chamfer wins: with first distances 2 and then 3
    // in the reference, the list is compared with 3.
    for (const CIfrCflChamferFeature* chamfer : ObjectsOf<CIfrCflChamferFeature>(seed)) {
        distance1 = chamfer->GetDistance1();
        distance2 = chamfer->GetDistance2();
        type = chamfer->GetChamferType();
    }
    // The bounds are exclusive here, so a difference of exactly FR_RESABS is refused, unlike in
    // the fillet test.
    const auto strictlyNear = [](double value, double target) {
        return value > target - FR_RESABS && value < target + FR_RESABS;
    };
    for (POSITION at = features.GetHeadPosition(); at != nullptr;) {
        CInteractiveFeature* feature = Interactive(features.GetNext(at));
        if (feature == nullptr) return 1;
        for (const CIfrCflChamferFeature* chamfer : ObjectsOf<CIfrCflChamferFeature>(feature)) {
            if (chamfer->GetChamferType() != type || !strictlyNear(chamfer->GetDistance2(), distance2) ||
                !strictlyNear(chamfer->GetDistance1(), distance1))
                return 0;
        }
    }
    // The face check copies the body and runs the engine for each touching group, so it comes
    // after the plain comparisons of type and distances.
    return HasUnchainableFaceGroup(features) == 1 ? 0 : 1;
}

int HasUnchainableFaceGroup(CObList& features) {
    MODENT_LIST all;
    for (POSITION at = features.GetHeadPosition(); at != nullptr;) {
        CInteractiveFeature* feature = Interactive(features.GetNext(at));
        if (feature != nullptr) feature->GetFeatureFaces(all);
    }
    AFRList<IFace*> faces;
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        if (face.notNULL()) faces.add(static_cast<IFace*>(face.data()));
    }
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CPFTreeMgr* tree = nullptr;
    // Without a document, tree manager or tree there is no body to test on, and the answer is that
    // no unchainable group was found.
    if (document == nullptr || document->GetParallelFeatureTreeMgr(tree) == 0 || tree == nullptr) return 0;
    MOD_BODY body;
    tree->GetBody(body);
    return FindUnchainableFaceGroup(faces, body) == 1 ? 1 : 0;
}

// Takes the first remaining face as the start of a group and moves its listed neighbours in with
// it until the list is empty. Only direct neighbours of that face join: for faces A, B, C in a
// row, listed in that order, the group is A and B, and C is then left as a group of one.
int FindUnchainableFaceGroup(AFRList<IFace*> faces, MOD_BODY body) {
    while (faces.num_entry() > 0) {
        IFace* first = faces.mloc(0);
        AFRList<IFace*> group;
        group.add(first);
        faces.remove(0);
        MODENT_LIST adjacent;
        MOD_FACE(static_cast<IUnknown*>(first)).get_adjacent_faces(adjacent, nullptr, nullptr);
        for (int i = 0; i < faces.num_entry();) {
            IFace* candidate = faces.mloc(i);
            bool touches = false;
            for (int j = 0; j < adjacent.num_ents() && !touches; ++j)
                touches = MOD_FACE(adjacent[j]) == MOD_FACE(static_cast<IUnknown*>(candidate));
            if (touches) {
                group.add(candidate);
                // The index stays where it is after a removal, because the next face has moved
                // into this place.
                faces.remove(i);
            } else {
                ++i;
            }
        }
        // A face that touches no other remaining face is not tested. For larger groups both 0
        // chains and 2 chains count as failure.
        if (group.num_entry() > 1 && CountChainsOfFaces(group, body) != 1) return 1;
    }
    return 0;
}

// A null body or a failed copy gives 0, which FindUnchainableFaceGroup treats like any other count
// that is not one.
int CountChainsOfFaces(AFRList<IFace*> group, MOD_BODY body) {
    if (body.isNULL()) return 0;
    // The suppression below is given a body to work on, so it gets this copy and not the body of
    // the tree.
    MOD_BODY copy = body.copy();
    if (copy.isNULL()) return 0;
    MODENT_LIST copyFaces;
    copy.all_faces(copyFaces);
    AFRList<IFace*> engineFaces;
    for (int i = 0; i < group.num_entry(); ++i) {
        // The engine has to see faces of the copy, so each face is translated first. One without a
        // counterpart is left out of the list.
        const MOD_FACE mapped = FaceOfCopy(MOD_FACE(static_cast<IUnknown*>(group.mloc(i))), copy, copyFaces);
        if (mapped.notNULL()) engineFaces.add(static_cast<IFace*>(mapped.data()));
    }
    EngineLists engine;
    CflRecognizeFilletsLocal(engineFaces, engine.features, nullptr, nullptr);
    // Chamfers are looked for only when the faces gave no fillets, so one group is never
    // recognised as both.
    if (engine.features.num_entry() == 0) CflRecognizeChamfersLocal(engineFaces, engine.features, nullptr, nullptr);
    CflChainChamfils(engine.features, engine.chains, nullptr);
    CflSuppressChamfils(static_cast<IBody*>(copy.data()), engine.chains, nullptr);
    CflMergeChainsForRecreation(engine.chains, nullptr);
    // The count is taken after the merge, since chains that the merge joins must count as one, and
    // before the copy is deleted.
    const int chains = engine.chains.num_entry();
    copy.delete_body();
    return chains;
}
