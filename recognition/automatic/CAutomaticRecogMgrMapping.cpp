// CAutomaticRecogMgr: the older basic path's creation walk over one recognition pass of the
// common feature list, the mapping of one atomic feature to the creator that rebuilds it, and
// the creators of marked features (thickens) and of break chains ending in an apex cone
// (revolved cones).
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "document/KVUnmadeFeatures.h"
#include "document/KVPassMaps.h"
#include "features/KVFeature.h"
#include "features/ThickenCreation.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/AFS.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/automatic/detail/DocumentAccess.h"

#include <cmath>
#include <initializer_list>

using namespace automaticdetail;

// Walks the document's feature list backwards for one recognition pass and rebuilds each volume
// feature in the host. The walk resumes from a position stored in the document and moves past a
// volume feature only once it is made or already applied. Each feature either creates itself or is
// looked up by id in the pass's engine set and sent to a creator chosen from its marks, break
// chain, volume type and shape. The set is published here for the span of the walk, and status
// maps shared by the pass keep an id from being built twice.
FEAT_SET* CAutomaticRecogMgr::m_pCurrentEngineFeatureSet = nullptr;

namespace {

constexpr double kHalfPi = 1.5707963267949;
constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;

// The status a current pass map holds for key, or 0.
template <class Map, class Key>
int StatusOf(const Map* map, Key key) {
    // A null map and a missing key both give 0, so callers cannot tell them apart from a stored 0.
    int value = 0;
    return map != nullptr && map->Lookup(key, value) ? value : 0;
}

bool Handled(int id) { return StatusOf(KVCurrentPassMaps::m_pIdMap, id) == 1; }

// Without a current id map nothing is recorded, and a repeated id would be mapped again.
void MarkHandled(int id) {
    if (KVCurrentPassMaps::m_pIdMap != nullptr) KVCurrentPassMaps::m_pIdMap->SetAt(id, 1);
}

// Not mappable, or mappable and dropped for a child that cannot be made.
bool IsMarked(AFS* afs) {
    return StatusOf(KVCurrentPassMaps::m_pAfsStatusMap, afs) == 1 ||
           StatusOf(KVCurrentPassMaps::m_pAfsStatusMap2, afs) == 3;
}

bool OneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// Sets the process-wide feature set for the span of a walk, and clears it on every way out.
class CurrentEngineSet {
public:
    // Walks must not be nested: the end of an inner one sets the pointer to null rather than back
    // to the outer set.
    explicit CurrentEngineSet(FEAT_SET* set) { CAutomaticRecogMgr::m_pCurrentEngineFeatureSet = set; }
    ~CurrentEngineSet() { CAutomaticRecogMgr::m_pCurrentEngineFeatureSet = nullptr; }
    CurrentEngineSet(const CurrentEngineSet&) = delete;
    CurrentEngineSet& operator=(const CurrentEngineSet&) = delete;
};

}  // namespace

// ---- the creation walk ------------------------------------------------------------------------

int CAutomaticRecogMgr::CreateBasicFeaturesInModeller() {
    try {
        if (m_pDocument == nullptr || m_nPassNumber < 1) return 1;
        // Pass numbers start at 1, so pass 1 reads entry 0. A pass with no entry counts as nothing
        // to do and returns 1, not as an error.
        if (m_FeatureSets.num_entry() < m_nPassNumber) return 1;
        auto* set = static_cast<FEAT_SET*>(m_FeatureSets[m_nPassNumber - 1]);
        CurrentEngineSet current(set);
        m_pCurrentFeatureSet = set;
        if (set == nullptr) return 1;
        return WalkBasicPass();
    } catch (...) {
        m_pCurrentEngineFeatureSet = nullptr;
        if (m_pDocument != nullptr) m_pDocument->m_nErrorCode = kErrorException;
        return 0;
    }
}

int CAutomaticRecogMgr::WalkBasicPass() {
    KVDocument& document = *m_pDocument;
    CObList& list = CommonFeatureList(document);
    // This is a reference to the document's own position, so each assignment is kept for the next
    // call.
    POSITION& saved = SavedListPosition(document);
    while (saved != nullptr) {
        // GetPrev moves the position it is given. Working on a copy leaves the saved one on the
        // current feature, so a failure below does not step past it.
        POSITION previous = saved;
        auto* feature = dynamic_cast<KVFeature*>(list.GetPrev(previous));
        if (feature == nullptr) {
            saved = previous;
            continue;
        }
        // The position is not moved, so the interactive feature is still the current one for
        // whoever continues.
        if (feature->m_bInteractivePass == 1) return 1;
        // The separator is stepped over before returning, so the next call starts with the pass
        // that lies before it in the list.
        if (feature->m_iStageTag == KVStagePassSeparator) {
            saved = previous;
            return 1;
        }
        if (feature->m_iStageTag == KVStagePatterns) {
            // A pattern's failure does not end the pass: its instances stand on their own.
            document.SetCurrentFeature(feature);
            const long before = KVHostFeatureCount(document);
            KVNoteIfUnmade(document, *feature, feature->CreateInModeller(), before);
            saved = previous;
            continue;
        }
        // A feature of another stage ends this walk with success and stays at the saved position.
        if (feature->m_iStageTag != KVStageVolume) return 1;
        if (feature->m_bVolumeApplied == 1) {
            saved = previous;
            continue;
        }
        document.SetCurrentFeature(feature);
        // Taken before creation so that the check afterwards can compare the host's count with it.
        const long before = KVHostFeatureCount(document);
        const int made = CreateFeatureInModeller(feature);
        KVNoteIfUnmade(document, *feature, made, before);
        if (made == 0) return 0;
        saved = previous;
    }
    return 1;
}

// A feature without an engine counterpart, or a call outside a walk, returns 1: there is nothing
// to build, and the walk should go on.
int CAutomaticRecogMgr::CreateFeatureInModeller(KVFeature* feature) {
    if (feature == nullptr) return 1;
    AFS* afs = nullptr;
    feature->GetAtomicFeature(afs);
    ATOMIC_FORM_FEATURE* engineFeature = afs != nullptr ? afs->get_feature() : nullptr;
    if (engineFeature == nullptr || m_pCurrentEngineFeatureSet == nullptr) return 1;
    int selfCreate = 0;
    feature->GetSelfCreate(selfCreate);
    if (selfCreate == 1) return feature->CreateInModeller();
    return MapAtomicFeature(m_pCurrentEngineFeatureSet, engineFeature->get_feature_id());
}

// Chooses the creator in a fixed order: marked features first, then break chains, then volume
// type, sub-type and shape. The result starts at 1, so a combination that no branch lists, such as
// volume 1, sub-type 2 and type 5, builds nothing and does not stop the walk.
int CAutomaticRecogMgr::MapAtomicFeature(void* featureSet, int id) {
    auto* set = static_cast<FEAT_SET*>(featureSet);
    if (set == nullptr) return 1;
    int result = 1;
    AFS* afs = set->afs_from_id(id);
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    const int chain = feature != nullptr ? feature->get_brkchain_id() : 0;
    // Several list entries may lead to the same id; the second one returns here without building
    // again or raising the count.
    if (Handled(id)) return 1;

    FEA_TYPE type = FEA_UNKNOWN;
    int subType = 0;
    VOLUME_TYPE volume = static_cast<VOLUME_TYPE>(2);
    if (afs != nullptr && afr_get_atomic_feattype(set, id, type, subType, volume) != 0) {
        const int t = static_cast<int>(type);
        const int v = static_cast<int>(volume);
        const bool apexCone = feature != nullptr && feature->get_apex_cone() == 1;
        // Pockets (code 4) are rebuilt as the slots and steps are: leaving them out would
        // lose their volume while the pass reports success.
        if (IsMarked(afs)) {
            // A marked feature whose volume type is neither 0 nor 1 keeps the result 1 and builds
            // nothing.
            if (v == 0) result = MapMarkedDepression(set, id);
            else if (v == 1) result = MapMarkedProtrusion(set, id);
        } else if (chain != 0) {
            // Any volume type but a depression is rebuilt as a protrusion.
            if (v != 0) result = apexCone ? MapApexConeProtrusion(set, id) : MapChainProtrusion(set, id);
            else if (apexCone) result = MapApexConeDepression(set, id);
            else if (AFSIsBlind(afs) != 0) result = MapChainBlindDepression(set, id);
            else result = MapChainDepression(set, id);
        } else if (v == 0 && subType == 2 && OneOf(t, {1, 2, 3, 4, 5, 6, 7})) {
            result = MapThroughDepression(set, id);
        } else if (v == 1 && subType == 2 && OneOf(t, {1, 2, 3, 4, 6, 7})) {
            result = MapThroughProtrusion(set, id);
        } else if (v == 1 && subType == 0 && OneOf(t, {1, 2, 3, 4, 5, 6, 7, 8})) {
            result = MapBlindProtrusion(set, id);
        } else if (v == 0 && subType == 0 && OneOf(t, {1, 2, 3, 4, 5, 6, 7, 8})) {
            result = MapBlindDepression(set, id);
        } else if (v == 0 && subType == 1 && OneOf(t, {1, 2, 3, 4, 6, 7})) {
            result = MapDoubleBlindDepression(set, id);
        } else if (v == 1 && subType == 1 && OneOf(t, {1, 2, 3, 4, 6, 7})) {
            result = MapDoubleBlindProtrusion(set, id);
        }
    }
    // Recorded whatever the creator returned, so a second call for the same id returns 1 without
    // another attempt.
    MarkHandled(id);
    ++m_nMappedCount;
    // Turns a creator's 0 into 1, so the walk does not stop at this feature.
    if (g_bContinueOnError == 1) result = 1;
    return result;
}

// ---- marked features ----------------------------------------------------------------------------

int CAutomaticRecogMgr::MapMarkedDepression(void* featureSet, int id) {
    auto* set = static_cast<FEAT_SET*>(featureSet);
    if (set == nullptr) return 0;
    AFS* afs = set->afs_from_id(id);
    if (afs == nullptr) return 0;
    return thickendetail::CreateThicken(m_pDocument, afs, false);
}

int CAutomaticRecogMgr::MapMarkedProtrusion(void* featureSet, int id) {
    auto* set = static_cast<FEAT_SET*>(featureSet);
    if (set == nullptr) return 0;
    AFS* afs = set->afs_from_id(id);
    if (afs == nullptr) return 0;
    return thickendetail::CreateThicken(m_pDocument, afs, true);
}

// ---- break chains ending in an apex cone --------------------------------------------------------

int CAutomaticRecogMgr::MapApexCone(void* featureSet, int id, bool boss) {
    // Rebuilds the cone as a full revolve of a right triangle. The planar end face gives the base
    // centre and a rim point, and the apex is computed from the radius and the edge angle. Boss
    // and cut differ only in the final call.
    auto* set = static_cast<FEAT_SET*>(featureSet);
    if (set == nullptr || m_pDocument == nullptr) return 0;
    AFS* afs = set->afs_from_id(id);
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    const MOD_FACE first = feature->fir_end_feaface() != nullptr ? feature->fir_end_feaface()->face() : MOD_FACE();
    const MOD_FACE second = feature->sec_end_feaface() != nullptr ? feature->sec_end_feaface()->face() : MOD_FACE();
    const bool onFirst = IsPlanarFace(first);
    const MOD_FACE profile = onFirst ? first : second;
    // Only circular features, identity 2, have the radius that the triangle needs.
    if (profile.isNULL() || afs->identity() != 2) return 0;
    auto* circular = dynamic_cast<CIRCULAR_SHP_AFS*>(afs);
    if (circular == nullptr) return 0;
    // The centre must belong to the same end as the profile face, or the base line would leave the
    // plane of that face.
    const FRPosition base = onFirst ? afs->get_centroid1() : afs->get_centroid2();
    const double radius = circular->get_radius();
    // The face normal is reversed, so the apex is placed on the side opposite to where the normal
    // points.
    const FRUnitVector towardsApex = normalise(FRVector(profile.planar_normal()) * -1.0);

    double edgeAngle = 0.0;
    // An angle that cannot be read becomes 0, a deviation of 90 degrees. Under the default maximum
    // of 89.9 that is rejected below, so no cone is guessed.
    if (GetUniformEdgeAngle(profile, edgeAngle) == 0) edgeAngle = 0.0;
    if (edgeAngle < 0.0 || edgeAngle > kPi) return 0;
    const double deviation = edgeAngle < kHalfPi ? kHalfPi - edgeAngle : edgeAngle - kHalfPi;
    const KVAppLimits* limits = g_pKVApp != nullptr ? g_pKVApp->GetAppLimits() : nullptr;
    const double minimum = limits != nullptr ? limits->GetExtrudeFeatureMinimumDraftAngle() : 0.1 * kPi / 180.0;
    const double maximum = limits != nullptr ? limits->GetExtrudeFeatureMaximumDraftAngle() : 89.9 * kPi / 180.0;
    // Unlike an extrusion, which simply goes undrafted, a cone outside the limits is refused. Near
    // 0 degrees the height grows without bound, and near 90 it shrinks to nothing.
    if (deviation < minimum || deviation > maximum) return 0;

    // An edge angle of 120 degrees deviates by 30, and the tangent of the remaining 60 is about
    // 1.732, so a radius of 10 gives a height of about 17.32. An angle of 60 gives the same
    // height.
    const double height = radius * std::tan(kHalfPi - deviation);
    const FRPosition apex = base + FRVector(towardsApex) * height;
    const MOD_COEDGE start = profile.loop().start();
    if (start.isNULL()) return 0;
    // The start of the loop's first edge serves as the rim point; with the base centre and apex it
    // fixes the sketch plane, and any point of the circle would give the same cone.
    const FRPosition rim = start.start_pos();
    if (OpenSketchPlaneThroughPoints(base, rim, apex) == 0) return 0;
    // The three lines close the triangle, and the centre line from base to apex gives the revolve
    // its axis. All of them need the sketch opened just above.
    if (CreateSketchLine(base, rim) == 0 || CreateSketchLine(rim, apex) == 0 || CreateSketchLine(apex, base) == 0 ||
        CreateSketchCentreLine(base, apex) == 0)
        return 0;
    return boss ? CreateBossRevolveFromSketch(kTwoPi, 1, 0.0, 0) : CreateCutRevolveFromSketch(kTwoPi, 1, 0.0, 0);
}

int CAutomaticRecogMgr::MapApexConeDepression(void* featureSet, int id) { return MapApexCone(featureSet, id, false); }

int CAutomaticRecogMgr::MapApexConeProtrusion(void* featureSet, int id) { return MapApexCone(featureSet, id, true); }
