// CPatternMgr: the mirror fits of both roads (the plane from the engine's pairing of two
// reference features, the candidates sorted by side, the engine's pairs turned into one mirror
// feature per feature type) and the sketch-driven fit, which needs no engine.
#include "recognition/patterns/CPatternMgr.h"

#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "features/CSketch.h"
#include "geometry/FRConstants.h"
#include "geometry/FRTransf.h"
#include "geometry/FRVector.h"
#include "platform/engine/FRPatternRecognition.h"
#include "platform/modeler/MILDefs.h"
#include "recognition/patterns/CMirrorPatternFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"
#include "recognition/patterns/CSketchPatternFeature.h"

#include <cmath>
#include <memory>

namespace {

// The trait must not be null; callers that may hold a null one go through SamePosition, which
// checks first.
FRPosition PositionOf(const FRPatternInstanceTrait* trait) {
    const double* p = trait->GetPosition();
    return FRPosition(p[0], p[1], p[2]);
}

// Turns rounding noise around zero, and negative zero, into plain 0.0, so that a plane along a
// coordinate axis gets exact components. Larger values pass unchanged.
double Snapped(double value) { return std::fabs(value) < FR_RESABS ? 0.0 : value; }

// A missing trait or feature counts as generic, so types can be compared without a null check at
// each place.
int TypeOf(const CPatternInstanceTrait* trait) {
    KVFeature* feature = trait != nullptr ? trait->GetFeature() : nullptr;
    return feature != nullptr ? feature->GetType() : KVFeatureGeneric;
}

/// The mirror plane of a pairing, with the side of the reference position.
struct MirrorPlane {
    FRPosition root;
    FRUnitVector normal;
    FRPosition points[3];
    FRUnitVector referenceSide;

    // Compares the direction from the plane to the point with that of the reference; both are
    // perpendicular to the plane, so the cosine is about 1 or -1. With the plane x = 0 and the
    // reference at (5, 0, 0), the point (-3, 2, 0) projects to (0, 2, 0), its direction is (-1, 0,
    // 0) and the cosine -1: the other side. The point (4, 1, 0) gives 1.
    bool OnOtherSide(const FRPosition& d) const {
        const FRPosition projected = d.project_on_plane(root, normal);
        const FRUnitVector w = (d - projected).normalize();
        const double cosine = referenceSide % w;
        return cosine > -1.0 - FR_KERN_RESABS && cosine < -1.0 + FR_KERN_RESABS;
    }
};

// Copies what is needed out of the engine's object, so the plane stays usable after that object is
// gone. The reference must lie off the plane, since its direction from the plane defines the near
// side.
MirrorPlane PlaneOf(const FRMirrorPattern& mirror, const FRPosition& reference) {
    const double* n = mirror.GetNormalVect();
    const double* r = mirror.GetRefPos();
    MirrorPlane plane;
    plane.normal = FRUnitVector(Snapped(n[0]), Snapped(n[1]), Snapped(n[2]));
    plane.root = FRPosition(Snapped(r[0]), Snapped(r[1]), Snapped(r[2]));
    // The mirror feature is built from three points rather than root and normal; they come from
    // the snapped values so that both forms describe one plane.
    ComputeSketchPlanePoints(plane.root, plane.normal, plane.points[0], plane.points[1], plane.points[2]);
    const FRPosition b = reference.project_on_plane(plane.root, plane.normal);
    plane.referenceSide = (reference - b).normalize();
    return plane;
}

// The engine's mirror of the two sides; null (nothing to read a plane from) unless the outcome
// is ok, since a failed outcome leaves the plane of an object it hands back undefined.
std::unique_ptr<FRMirrorPattern> Mirror(const PatternTraitList& sideA, const PatternTraitList& sideB) {
    FRMirrorPatternData data;
    data.SetFeaturelist(sideA);
    data.SetOtherFeaturelist(sideB);
    FRMirrorPattern* raw = nullptr;
    const FROutcome outcome = RecogniseMirrorPattern(data, raw);
    // Takes ownership before the outcome is looked at, so an object handed back with a failure is
    // freed too.
    std::unique_ptr<FRMirrorPattern> mirror(raw);
    if (!outcome.ok()) mirror.reset();
    return mirror;
}

// Deletes the pair objects alone; the traits they point to belong to the trait lists and are still
// used afterwards.
void DeletePairs(MirrorFeatureList& pairs) {
    for (int i = 0; i < pairs.num_entry(); ++i) delete pairs[i];
    pairs.clear();
}

// Compares places, not pointers, because separate traits may be built for one feature. Features of
// different types at one place also match, so callers for whom that matters compare the type as
// well.
bool SamePosition(const FRPatternInstanceTrait* a, const FRPatternInstanceTrait* b) {
    return a != nullptr && b != nullptr && PositionOf(a) == PositionOf(b);
}

}  // namespace

int CPatternMgr::existsInMirrorList(const CPatternInstanceTrait* trait, const PatternTraitList& list) {
    if (trait == nullptr) return 0;
    for (int i = 0; i < list.num_entry(); ++i)
        if (SamePosition(trait, list[i])) return 1;
    return 0;
}

// Pairs twice. The seed and the first candidate give a provisional plane, which sorts the traits
// of m_mirrorTraitList by side; pairing the two full sides then gives the final plane and the
// pairs. Seeds go into the pattern, their partners into found.
CMirrorPatternFeature* CPatternMgr::RecognitionForMirrorPattern(PatternTraitList& candidateTraits,
                                                                CPatternInstanceTrait*& seedTrait,
                                                                PatternTraitList& found) {
    if (candidateTraits.num_entry() == 0 || seedTrait == nullptr) return nullptr;
    FRPatternInstanceTrait* image = candidateTraits[0];
    PatternTraitList sideA, sideB;
    sideA.push(seedTrait);
    sideB.push(image);
    std::unique_ptr<FRMirrorPattern> first = Mirror(sideA, sideB);
    if (!first) return nullptr;
    {
        // Only the plane is wanted from this first pairing, so its pairs are freed at once.
        MirrorFeatureList pairs = first->GetMirrorFeatureList();
        DeletePairs(pairs);
    }
    if (seedTrait->GetFeature() == nullptr) return nullptr;
    const int mirrorType = TypeOf(seedTrait);
    const MirrorPlane plane = PlaneOf(*first, PositionOf(seedTrait));
    for (int i = 0; i < m_mirrorTraitList.num_entry(); ++i) {
        auto* h = static_cast<CPatternInstanceTrait*>(m_mirrorTraitList[i]);
        if (h == nullptr || TypeOf(h) != mirrorType) continue;
        // The seed and its image already stand on their sides; pushing them again would enter them
        // twice.
        if (SamePosition(h, seedTrait) || SamePosition(h, image)) continue;
        (plane.OnOtherSide(PositionOf(h)) ? sideB : sideA).push(h);
    }
    // The list serves one call, so the caller fills it anew before the next mirror.
    m_mirrorTraitList.clear();
    std::unique_ptr<FRMirrorPattern> second = Mirror(sideA, sideB);
    if (!second) return nullptr;
    // The engine pairs the candidates about the plane that pairs most of them, which need not be
    // the reference pair's: the pattern mirrors about the plane its pairs were found for.
    const MirrorPlane paired = PlaneOf(*second, PositionOf(seedTrait));
    MirrorFeatureList pairs = second->GetMirrorFeatureList();
    CObList seeds;
    // The engine may have put the trait at either end of a pair. The end that matches becomes a
    // seed and the opposite one goes to found: for a pair of A given and B mirrored, asking for B
    // makes B the seed and A the instance. A trait in no pair adds nothing.
    auto pairUp = [&](const FRPatternInstanceTrait* trait) {
        for (int p = 0; p < pairs.num_entry(); ++p) {
            FRMirrorFeature* pair = pairs[p];
            auto* given = static_cast<CPatternInstanceTrait*>(pair->GetUserGivenFeature());
            auto* mirrored = static_cast<CPatternInstanceTrait*>(pair->GetMirrorFeature());
            if (SamePosition(trait, given)) {
                seeds.AddTail(given->GetFeature());
                found.push(mirrored);
                return;
            }
            if (SamePosition(trait, mirrored)) {
                seeds.AddTail(mirrored->GetFeature());
                found.push(given);
                return;
            }
        }
    };
    // Starts at 1 because candidate 0 is the seed's image, which is expected to come in as the
    // seed's partner below. A candidate already in found is the partner of an earlier one: if C
    // and D form a pair, C becomes a seed, D goes to found, and D's own turn is skipped.
    for (int c = 1; c < candidateTraits.num_entry(); ++c) {
        auto* candidate = static_cast<CPatternInstanceTrait*>(candidateTraits[c]);
        if (candidate == nullptr || existsInMirrorList(candidate, found) == 1) continue;
        pairUp(candidate);
    }
    pairUp(seedTrait);
    auto* pattern = new CMirrorPatternFeature(seeds, paired.points[0], paired.points[1], paired.points[2]);
    DeletePairs(pairs);
    return pattern;
}

// Needs the two reference traits at the front of m_mirrorTraitList. As in the interactive fit, a
// first pairing sorts the features by side and a second one finds the pairs, but here features of
// several types are paired at once and then split into one pattern per type.
int CPatternMgr::AutoRecognitionForMirrorPattern(PatternTraitList& groupTraits, const CObList& group,
                                                 CObList& resultNodes) {
    if (m_mirrorTraitList.num_entry() < 2) {
        m_mirrorTraitList.clear();
        return 0;
    }
    auto* r0 = static_cast<CPatternInstanceTrait*>(m_mirrorTraitList[0]);
    auto* r1 = static_cast<CPatternInstanceTrait*>(m_mirrorTraitList[1]);
    PatternTraitList sideA, sideB;
    sideA.push(r0);
    sideB.push(r1);
    std::unique_ptr<FRMirrorPattern> first = Mirror(sideA, sideB);
    // Cleared before the outcome is tested, so no return below leaves old references for the next
    // call; r0 and r1 still point at the traits, which the list does not own.
    m_mirrorTraitList.clear();
    if (!first) return 0;
    {
        MirrorFeatureList pairs = first->GetMirrorFeatureList();
        DeletePairs(pairs);
    }
    if (r0 == nullptr || r0->GetFeature() == nullptr) return 0;
    const int referenceType = TypeOf(r0);
    const MirrorPlane plane = PlaneOf(*first, PositionOf(r0));
    sideA.clear();
    sideB.clear();
    for (int i = 0; i < groupTraits.num_entry(); ++i) {
        auto* t = static_cast<CPatternInstanceTrait*>(groupTraits[i]);
        if (t == nullptr) continue;
        // The group holds its own traits for the reference features. They are left out here
        // because r0 and r1 are pushed below; a feature of another type at the same place stays
        // in.
        if ((SamePosition(t, r0) || SamePosition(t, r1)) && TypeOf(t) == referenceType) continue;
        (plane.OnOtherSide(PositionOf(t)) ? sideB : sideA).push(t);
    }
    // The reference pair itself is mirrored too: its own instances are in the group.
    sideA.push(r0);
    sideB.push(r1);
    std::unique_ptr<FRMirrorPattern> second = Mirror(sideA, sideB);
    if (!second) return 0;
    // The pairs are mirror images about the second fit's plane, which need not be the reference
    // pair's.
    const MirrorPlane paired = PlaneOf(*second, PositionOf(r0));
    MirrorFeatureList pairs = second->GetMirrorFeatureList();
    CPFTreeMgr* tree = nullptr;
    if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
    CObList processed;
    // The outer loop looks for a type not yet done and the inner one gathers the pairs of that
    // type. With types T, U, T, the last pair collects both T pairs, the middle one makes the U
    // pattern, and the first is skipped.
    for (int p = pairs.num_entry() - 1; p >= 0; --p) {
        const int type = TypeOf(static_cast<CPatternInstanceTrait*>(pairs[p]->GetUserGivenFeature()));
        if (featureTypeProcessed(processed, type) == 1) continue;
        CObList seeds;
        PatternTraitList partners;
        for (int q = pairs.num_entry() - 1; q >= 0; --q) {
            auto* given = static_cast<CPatternInstanceTrait*>(pairs[q]->GetUserGivenFeature());
            if (TypeOf(given) != type || given->GetFeature() == nullptr) continue;
            seeds.AddTail(given->GetFeature());
            processed.AddTail(given->GetFeature());
            partners.push(pairs[q]->GetMirrorFeature());
        }
        auto* pattern = new CMirrorPatternFeature(seeds, paired.points[0], paired.points[1], paired.points[2]);
        CObList instanceNodes;
        CObject* none = nullptr;
        AssignDependentFeatures(partners, none, group, instanceNodes);
        // None of the partners belongs to a node of the group, so no tree node will hold the
        // feature and it is deleted here. Its type is already marked as processed and is not tried
        // again.
        if (instanceNodes.IsEmpty()) {
            delete pattern;
            continue;
        }
        resultNodes.AddTail(new CPatternTreeFeat(tree, pattern, instanceNodes));
    }
    // Waits until the loops are done, as they read the pairs again for each type.
    DeletePairs(pairs);
    return static_cast<int>(resultNodes.GetCount());
}

// Collects the traits that are pure translations of the seed, keeps those in the plane that holds
// the most of them, and records their positions as instance points.
CSketchPatternFeature* CPatternMgr::RecognitionForSketchPattern(PatternTraitList& traits,
                                                                CPatternInstanceTrait*& seedTrait,
                                                                PatternTraitList& found) {
    if (seedTrait == nullptr) return nullptr;
    const FRPosition s = PositionOf(seedTrait);
    const FRFeatureParameter* seedParameter = seedTrait->GetFeatureParameter();
    if (seedParameter == nullptr) return nullptr;
    PatternTraitList matches;
    for (int i = 0; i < traits.num_entry(); ++i) {
        FRPatternInstanceTrait* c = traits[i];
        if (c == nullptr || c->GetFeatureParameter() == nullptr) continue;
        // The shift that carries the candidate onto the seed, placed in the last column of a 4 by
        // 4 row-by-row matrix without rotation. For a seed at (10, 0, 0) and a candidate at (4, 0,
        // 0) it is (6, 0, 0). A copy that is also turned is therefore compared unturned.
        const FRVector t = s - PositionOf(c);
        const double record[16] = {1, 0, 0, t.x(), 0, 1, 0, t.y(), 0, 0, 1, t.z(), 0, 0, 0, 1};
        if (seedParameter->IsSameUnderTransform(c->GetFeatureParameter(), record) == 1) matches.push(c);
    }
    int n = matches.num_entry();
    // The seed is not counted: two matches mean three places in all.
    if (n < 2) return nullptr;
    auto at = [&](int i) { return PositionOf(matches[i]); };
    int best = 2;
    int most = 0;
    // Each run of three neighbouring matches proposes a plane, and the other matches lying in it
    // are counted. The highest count wins, and on a tie the earliest run. With just two matches
    // the loop does not run, best stays at 2, and the plane filter below is skipped.
    for (int i = 2; i < n; ++i) {
        const FRUnitVector normal = normalise((at(i - 2) - at(i - 1)) * (at(i - 1) - at(i)));
        int count = 0;
        for (int k = 0; k < n; ++k)
            if (k != i && perpendicular(at(i) - at(k), normal) == 1) ++count;
        if (count > most) {
            most = count;
            best = i;
        }
    }
    if (best < n) {
        const FRVector u = at(best - 2) - at(best - 1);
        const FRVector w = at(best - 1) - at(best);
        const FRUnitVector normal = normalise(u * w);
        // Three matches in line define no plane, so nothing is filtered out in that case.
        if (parallel(u, w) == 0) {
            const FRPosition reference = at(best);
            // Runs from the back because remove shifts the later entries down. The reference
            // position was copied beforehand, and best moves only after k has passed below it, so
            // the test above stays right.
            for (int k = n - 1; k >= 0; --k) {
                if (k == best) continue;
                if (perpendicular(reference - at(k), normal) != 1) matches.remove(k);
            }
        }
    }
    // The filter may have removed matches, so the minimum of two is tested again before anything
    // is allocated.
    n = matches.num_entry();
    if (n < 2) return nullptr;
    CObList seeds;
    seeds.AddTail(seedTrait->GetFeature());
    // The seed's position goes in here, apart from the instance points, which cover the matches
    // alone; found receives the same matches in the same order.
    auto* pattern = new CSketchPatternFeature(seeds, s);
    for (int i = 0; i < n; ++i) {
        pattern->AddInstancePoint(PositionOf(matches[i]));
        found.push(matches[i]);
    }
    return pattern;
}
