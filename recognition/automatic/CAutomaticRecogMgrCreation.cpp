// CAutomaticRecogMgr: host creation of extrudes. The boss and cut extrusions of the open
// profile sketch (draft from the face angle, the three host routes, naming and the
// feature-count check), and the creators that rebuild one atomic feature of the engine as an
// extrude: profile face, draft and end condition, up-to geometry, profile sketch, extrusion.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "document/KVDocument.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "modeler/HostToggles.h"
#include "platform/engine/AFS.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/IZanthec.h"

#include <cmath>

namespace {

// Rebuilds recognised extrudes as host features. A creator supplies a rule, and one shared routine
// resolves the feature from its set and id, picks a profile face, works out draft and end
// condition, makes any up-to geometry, draws the sketch and hands over to the boss or cut
// extrusion. That order matters, because the extrusion works on the sketch left open and on the
// current selection. The direction flag set while sketching is read by the extrusion and cleared
// when the creator returns. Results are 1 for success and 0 for failure.
constexpr double kPi = 3.1415926535898;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kThreeHalfPi = 4.7123889803847;
constexpr double kAngleTolerance = 1e-6;
constexpr int kErrorFeatureCount = 1004;
constexpr unsigned kAppToggle11 = 11;
constexpr LONG kCutSketchCheck = 11;
constexpr LONG kUnusableProfile = 1;
constexpr LONG kDeleteSelectionOption = 2;
constexpr int kUpToSurface = 4;

// The defaults describe a straight extrusion, so a caller can pass these values to the host
// unchanged when no draft applies.
struct HostDraft {
    SHORT on = 0;
    SHORT outward = 0;
    double angle = 0.0;
};

// The host draft of a face angle; false (no host call may follow) for a drafted angle outside
// 0 to pi.
bool DraftOfFaceAngle(int draftFlag, double faceAngle, HostDraft& draft) {
    // Resetting first means that both the early exits and the out-of-limits exit leave a straight
    // extrusion rather than values from an earlier use.
    draft = HostDraft{};
    if (draftFlag == 0) return true;
    if (faceAngle < 0.0 || faceAngle > kPi) return false;
    SHORT outward = 0;
    double d = 0.0;
    // A right angle between face and wall is the straight case, and the draft is the deviation
    // from it. A face angle of 1.4 gives about 0.171 radians with outward 1, while 1.7 gives about
    // 0.129 with outward 0.
    if (faceAngle < kHalfPi) {
        outward = 1;
        d = kHalfPi - faceAngle;
    } else {
        d = faceAngle - kHalfPi;
    }
    // These limits, 0.1 and 89.9 degrees in radians, hold only when the application object or its
    // limits are absent.
    double minimum = 0.1 * kPi / 180.0;
    double maximum = 89.9 * kPi / 180.0;
    if (g_pKVApp != nullptr && g_pKVApp->GetAppLimits() != nullptr) {
        minimum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMinimumDraftAngle();
        maximum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMaximumDraftAngle();
    }
    // A deviation outside the limits is not an error: the extrusion goes ahead undrafted. An angle
    // of exactly 90 degrees ends here under the default limits, since its deviation of 0 is below
    // 0.1 degrees.
    if (d < minimum || d > maximum) return true;
    draft.on = 1;
    draft.outward = outward;
    draft.angle = std::fabs(d);
    return true;
}

// Gives an empty pointer when there is no application, no host or no active document, so callers
// must test the result before use.
CComPtr<IModelDoc> ActiveHostDocument() {
    CComPtr<IModelDoc> active;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetActiveDocument(&active);
    return active;
}

CComPtr<IFeatureManager> ActiveFeatureManager() {
    CComPtr<IFeatureManager> manager;
    CComPtr<IModelDoc> active = ActiveHostDocument();
    if (active) active->GetFeatureManager(&manager);
    return manager;
}

// Clears the direction flag on every way out of a creator.
class PlaneRouteReset {
public:
    // Holds a reference, so the flag must outlive the guard. The destructor runs after the return
    // expression has been evaluated, which lets an extrusion called in that expression still read
    // the flag.
    explicit PlaneRouteReset(int& flag) : m_flag(flag) {}
    ~PlaneRouteReset() { m_flag = 0; }
    PlaneRouteReset(const PlaneRouteReset&) = delete;
    PlaneRouteReset& operator=(const PlaneRouteReset&) = delete;

private:
    int& m_flag;
};

// A missing engine node becomes a null face, so the caller can hold both ends without testing the
// nodes first.
MOD_FACE FaceOf(const FEA_FACE* node) { return node != nullptr ? node->face() : MOD_FACE(); }

}  // namespace

// How one creator chooses its profile, end condition and sketch forms.
struct CAutomaticRecogMgr::ExtrudeCreatorRule {
    enum class Profile { EndFaceDraft, EndConditionTested, EndConditionUntested, FirstEndFace, SecondEndFace };
    enum class Forms { FacePickThenPlane, FacePickOnly, PlaneOnly };
    enum class CircleCentre { FirstCentroid, ProfileFaceCentroid };

    Profile profile;
    int endCondition;  // used unless the profile rule analyses the end condition
    Forms otherForms;
    // Reaches only the face-pick form of the non-circular sketch; the plane form and both circle
    // forms ignore it.
    int reverseArcs;
    CircleCentre circleCentre;
    bool simpleHoleOption;
    Forms circleForms;
    // Lets a sketch drawn by the plane form set the direction flag, which turns the extrusion's
    // direction argument to 1.
    bool planeFlag;
    bool boss;
};

// ---- extrusions of the open profile sketch ----------------------------------------------------

int CAutomaticRecogMgr::FinishFeatureCountCheck(int countBefore) {
    if (KVDocument::m_bPerformFeatCountCheck != 1) return 1;
    if (CountHostFeatures() == countBefore + 1) return 1;
    if (KVDocument::m_bAllowFailedFeatureCreation == 1) {
        m_pDocument->m_nErrorCode = 0;
        return 1;
    }
    m_pDocument->m_nErrorCode = kErrorFeatureCount;
    return 0;
}

// Returns 1 only when the open sketch was judged unusable and has actually been deleted. A 0
// covers a usable profile, no active sketch and any step that did not succeed, so the caller
// cannot tell these apart.
int CAutomaticRecogMgr::DeleteUnusableCutProfile() {
    IModelDoc* document = m_pDocument->GetModelDoc();
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    LONG closed = 0;
    LONG open = 0;
    LONG status = 0;
    // Only the status decides; the two counts are filled because the call needs somewhere to put
    // them.
    sketch->CheckForFeature(kCutSketchCheck, &closed, &open, &status);
    if (status != kUnusableProfile) return 0;
    // The sketch is left before it is selected, and the deletion acts on that selection, so these
    // steps cannot change places.
    CComPtr<IModelDoc> active = ActiveHostDocument();
    if (!active || active->InsertSketch() != S_OK) return 0;
    CComQIPtr<IEntity> entity(sketch.p);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (!entity || entity->Select(VARIANT_TRUE, 0, &selected) != S_OK || selected == VARIANT_FALSE) return 0;
    VARIANT_BOOL deleted = VARIANT_FALSE;
    if (active->DeleteSelection(kDeleteSelectionOption, &deleted) != S_OK) return 0;
    return deleted != VARIANT_FALSE ? 1 : 0;
}

int CAutomaticRecogMgr::CreateCutExtrude(int endCondition, double depth, int draftFlag, double faceAngle,
                                         int* secondEndCondition, int featureRoute) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    // Must precede the cut, because it may remove the very sketch the cut would use. Nothing below
    // runs once the profile has been deleted.
    if (DeleteUnusableCutProfile() == 1) {
        // No cut can be made of the profile: the feature object is left without a host
        // feature, which is a failed creation, not a success.
        if (KVDocument::m_bAllowFailedFeatureCreation == 1) {
            m_pDocument->m_nErrorCode = 0;
            return 1;
        }
        m_pDocument->m_nErrorCode = kErrorFeatureCount;
        return 0;
    }
    HostDraft draft;
    if (!DraftOfFaceAngle(draftFlag, faceAngle, draft)) return 0;
    // Up-to-surface forces 0 for the second end condition. Otherwise a null pointer repeats the
    // first one, so an end condition of 2 passed with no second gives 2 and 2.
    const LONG second = endCondition == kUpToSurface ? 0
                        : secondEndCondition != nullptr ? *secondEndCondition
                                                        : endCondition;
    const SHORT direction = m_bPlaneRouteUsed != 0 || m_bReverseDirection != 0 ? 1 : 0;
    // The count has to be read before the host call, or the new feature would already be in it. It
    // is skipped when the check is off.
    const int countBefore = KVDocument::m_bPerformFeatCountCheck == 1 ? CountHostFeatures() : 0;
    // Starting from failure means that a missing feature manager falls through to the status test
    // below and returns 0.
    HRESULT status = E_FAIL;
    if (featureRoute == 1) {
        CComPtr<IFeatureManager> manager = ActiveFeatureManager();
        CComPtr<IFeature> feature;
        if (manager)
            status = manager->CreateCutExtrusionFromStart(1, 0, direction, endCondition, second, depth, 0.0, draft.on, 0,
                                                          draft.outward, 0, draft.angle, 0.0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 1, 0.0, -1, &feature);
        if (feature) {
            // The plain pointer only borrows the feature; the smart pointer keeps the reference
            // and releases it at the end of the block.
            IFeature* made = feature;
            HideProfilePlane(made);
        }
    } else {
        status = document->InsertCutExtrusion(1, 0, direction, endCondition, second, depth, 0.0, draft.on, 0,
                                              draft.outward, 0, draft.angle, 0.0, 0, 0, -1);
    }
    if (status != S_OK) return 0;
    m_pDocument->SetCurrentFeatureName();
    return FinishFeatureCountCheck(countBefore);
}

int CAutomaticRecogMgr::CreateBossExtrude(int endCondition, double depth, int draftFlag, double faceAngle,
                                          int featureRoute) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    HostDraft draft;
    if (!DraftOfFaceAngle(draftFlag, faceAngle, draft)) return 0;
    const SHORT direction = m_bPlaneRouteUsed != 0 || m_bReverseDirection != 0 ? 1 : 0;
    const int countBefore = KVDocument::m_bPerformFeatCountCheck == 1 ? CountHostFeatures() : 0;
    // The base route needs both conditions: no base extrude noted by this manager and no body in
    // the part. It is decided before the host call, which may itself create the body, and it is
    // ignored when the feature route is 1.
    const bool baseRoute = m_bBaseExtrudeCreated == 0 && PartHasBody() == 0;
    short oldToggle = 0;
    // Toggle 11 is held at 0 during the host call. The old value is put back before the status is
    // tested, so a failed extrusion restores it as well.
    SwitchOffAppToggle(kAppToggle11, oldToggle);
    SetAppToggle(kAppToggle11, 0);
    HRESULT status = E_FAIL;
    if (featureRoute == 1) {
        CComPtr<IFeatureManager> manager = ActiveFeatureManager();
        CComPtr<IFeature> feature;
        if (manager)
            status = manager->CreateBossExtrusionFromStart(1, 0, direction, endCondition, 0, depth, 0.0, draft.on, 0,
                                                           draft.outward, 0, draft.angle, 0.0, 0, 0, 0, 0, -1, 0, 0, 1,
                                                           0.0, -1, &feature);
        if (feature) {
            IFeature* made = feature;
            HideProfilePlane(made);
        }
    } else if (baseRoute) {
        IPartDoc* part = m_pDocument->GetPartDoc();
        if (part != nullptr)
            status = part->CreateBaseExtrusion(1, 0, direction, endCondition, 0, depth, 0.0, draft.on, 0,
                                               draft.outward, 0, draft.angle, 0.0, 0, 0);
        m_bBaseExtrudeCreated = 1;
    } else {
        status = document->InsertBossExtrusion(1, 0, direction, endCondition, 0, depth, 0.0, draft.on, 0,
                                               draft.outward, 0, draft.angle, 0.0, 0, 0);
    }
    SetAppToggle(kAppToggle11, oldToggle);
    if (status != S_OK) return 0;
    m_pDocument->SetCurrentFeatureName();
    return FinishFeatureCountCheck(countBefore);
}

// A missing document or part reads as no body, the same answer as for an empty part.
int CAutomaticRecogMgr::PartHasBody() {
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    if (part == nullptr) return 0;
    CComPtr<IBody2> body;
    part->GetBody(&body);
    return body ? 1 : 0;
}

// Goes from the extrude to its first sub-feature, takes that as the profile sketch, and hides the
// entity the sketch lies on only if it is a reference plane. A sketch on a model face therefore
// returns 0 and nothing is hidden. The extrusions ignore the result, so a plane left visible does
// not fail the feature.
int CAutomaticRecogMgr::HideProfilePlane(IFeature*& feature) {
    CComPtr<IModelDoc> active = ActiveHostDocument();
    if (!active || feature == nullptr) return 0;
    CComPtr<IFeature> sub;
    if (feature->GetFirstSubFeature(&sub) != S_OK || !sub) return 0;
    CComPtr<IDispatch> specific;
    if (sub->GetFeatureObject(&specific) != S_OK || !specific) return 0;
    CComQIPtr<ISketch> sketch(specific.p);
    if (!sketch) return 0;
    LONG type = 0;
    CComPtr<IDispatch> reference;
    sketch->GetReferenceEntity(&type, &reference);
    if (type != hostapi::kSelectReferencePlane || !reference) return 0;
    CComQIPtr<IEntity> entity(reference.p);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The hide call works on the selection, so without a confirmed selection it must not be
    // reached.
    if (!entity || entity->Select(VARIANT_FALSE, 0, &selected) != S_OK || selected == VARIANT_FALSE) return 0;
    active->HideSelection();
    return 1;
}

int CAutomaticRecogMgr::MapAsSimpleHole(int, double, const FRPosition&, double, int, double) { return 0; }

// ---- creators of atomic features --------------------------------------------------------------

int CAutomaticRecogMgr::MapExtrudeAtomicFeature(void* featureSet, int id, const ExtrudeCreatorRule& rule) {
    using Rule = ExtrudeCreatorRule;
    // Declared before the first return so that each exit clears the flag; a value left behind
    // would turn the direction of the next extrusion.
    PlaneRouteReset reset(m_bPlaneRouteUsed);
    auto* set = static_cast<FEAT_SET*>(featureSet);
    if (set == nullptr || m_pDocument == nullptr) return 0;
    AFS* afs = set->afs_from_id(id);
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    const MOD_FACE first = FaceOf(feature->fir_end_feaface());
    const MOD_FACE second = FaceOf(feature->sec_end_feaface());

    MOD_FACE profile;
    MOD_FACE upTo;
    int draftFlag = 0;
    double faceAngle = 0.0;
    int endCondition = rule.endCondition;
    switch (rule.profile) {
        case Rule::Profile::EndFaceDraft:
            if (GetAFSEndFaceDraft(afs, profile, draftFlag, faceAngle) == 0) return 0;
            break;
        case Rule::Profile::EndConditionTested:
        case Rule::Profile::EndConditionUntested: {
            int fromOtherEnd = 0;
            const int analysed =
                GetAFSExtrudeEndCondition(afs, profile, draftFlag, faceAngle, fromOtherEnd, endCondition, upTo);
            // This test is the only difference between the two rules. The untested one carries on
            // with whatever the analysis left in the profile, draft and end condition, which start
            // as a null face, no draft and the rule's own value.
            if (analysed == 0 && rule.profile == Rule::Profile::EndConditionTested) return 0;
            break;
        }
        case Rule::Profile::FirstEndFace: {
            profile = FeaFaceKindInRange(feature->fir_end_feaface()) ? first : second;
            double firstAngle = 0.0;
            double secondAngle = 0.0;
            // Draft is applied only when both end faces have a uniform edge angle; if either has
            // not, the extrusion is straight. The angle must come from the face chosen as profile,
            // since the two ends can differ.
            if (GetUniformEdgeAngle(first, firstAngle) == 1 && GetUniformEdgeAngle(second, secondAngle) == 1) {
                draftFlag = 1;
                faceAngle = profile == first ? firstAngle : secondAngle;
            }
            break;
        }
        case Rule::Profile::SecondEndFace: {
            profile = FeaFaceKindInRange(feature->sec_end_feaface()) ? second : first;
            draftFlag = 1;
            // With the flag on, an angle of 0 means a deviation of 90 degrees, which is above the
            // default maximum of 89.9, so the extrusion comes out undrafted.
            if (GetUniformEdgeAngle(profile, faceAngle) == 0) faceAngle = 0.0;
            // Walls at 90 or 270 degrees are straight. Clearing the flag matters most for 270: at
            // about 4.712 it lies above pi, and the draft calculation would refuse the whole
            // feature.
            if (std::fabs(faceAngle - kHalfPi) < kAngleTolerance || std::fabs(faceAngle - kThreeHalfPi) < kAngleTolerance) {
                draftFlag = 0;
                faceAngle = 0.0;
            }
            break;
        }
    }

    // The up-to geometry is made before the sketch is opened; it stays when a later step fails.
    CComPtr<IFeature> upToFeature;
    // Only these two rules can fill the up-to face. For the others the end condition is the fixed
    // value in the rule and that face stays null.
    const bool analysedEnd =
        rule.profile == Rule::Profile::EndConditionTested || rule.profile == Rule::Profile::EndConditionUntested;
    if (analysedEnd && endCondition == kUpToSurface) {
        if (upTo.isNULL()) return 0;
        IFeature* made = nullptr;
        const int created = IsPlanarFace(upTo) ? CreateReferencePlane(upTo, made) : CreateReferenceSurface(upTo, 0, made);
        // Attach takes over the reference without adding one. Doing it before the result is tested
        // means a feature handed back by a failed call is still released.
        upToFeature.Attach(made);
        if (created == 0 || !upToFeature) return 0;
    }

    const int identity = afs->identity();
    double depth = afs->get_depth();
    bool planeFormUsed = false;
    // Tries the face pick first and falls back to the plane form, as far as the rule allows.
    // Plane-only rules skip the first step and pick-only rules stop after it. The flag records
    // that the plane form was tried, and it is read only once a sketch has been drawn.
    auto sketched = [&](Rule::Forms forms, auto&& facePick, auto&& plane) {
        if (forms != Rule::Forms::PlaneOnly && facePick() == 1) return true;
        if (forms == Rule::Forms::FacePickOnly) return false;
        planeFormUsed = true;
        return plane() == 1;
    };
    if (identity == 0 || identity == 1 || (identity >= 3 && identity <= 6)) {
        const bool drawn = sketched(
            rule.otherForms, [&] { return CreateSketchOnFace(profile, rule.reverseArcs); },
            [&] { return CreateSketchOnFaceAlternate(profile, 0); });
        if (!drawn) return 0;
    } else if (identity == 2) {
        auto* circular = dynamic_cast<CIRCULAR_SHP_AFS*>(afs);
        if (circular == nullptr) return 0;
        const double radius = circular->get_radius();
        // The second centroid is used only when the rule asks for the profile face's centre and
        // the profile is the second end face; otherwise the circle is centred on the first.
        const FRPosition centre = rule.circleCentre == Rule::CircleCentre::ProfileFaceCentroid && profile == second
                                      ? afs->get_centroid2()
                                      : afs->get_centroid1();
        if (rule.simpleHoleOption && KVDocument::m_bMapCylindricalHolesAsSimpleHoles == 1)
            return MapAsSimpleHole(endCondition, depth, centre, radius, draftFlag, faceAngle);
        const bool drawn = sketched(
            rule.circleForms, [&] { return CreateCircleSketchOnFace(profile, centre, radius); },
            [&] { return CreateCircleSketchOnFacePlane(profile, centre, radius); });
        if (!drawn) return 0;
    } else {
        return 0;
    }
    // Set after the sketch has succeeded and before the extrusion, which reads it as the
    // direction. For rules without the plane flag the fallback sketch leaves the direction alone.
    if (planeFormUsed && rule.planeFlag) m_bPlaneRouteUsed = 1;

    if (analysedEnd && endCondition == kUpToSurface) {
        IFeature* geometry = upToFeature;
        // The extrusion is told only that it runs up to a surface, not which one, so the geometry
        // has to be selected here, after sketching and directly before the call. The planarity
        // test must match the one used to create it.
        const int selected = IsPlanarFace(upTo) ? SelectReferencePlane(geometry) : SelectReferenceSurface(geometry);
        if (selected == 0) return 0;
    }
    if (rule.boss) return CreateBossExtrude(endCondition, depth, draftFlag, faceAngle, 0);
    return CreateCutExtrude(endCondition, depth, draftFlag, faceAngle, nullptr, 0);
}

// The end condition is fixed at 0, so the engine's depth sets the length and no up-to geometry is
// made.
int CAutomaticRecogMgr::MapChainDepression(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::EndFaceDraft, 0, R::Forms::FacePickThenPlane, 0,
                                    R::CircleCentre::FirstCentroid, true, R::Forms::FacePickThenPlane, false, false});
}

// Unlike the plain chain depression, the end condition comes from the analysis, and a failed
// analysis ends the creator before anything is drawn.
int CAutomaticRecogMgr::MapChainBlindDepression(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::EndConditionTested, 0, R::Forms::FacePickThenPlane, 0,
                                    R::CircleCentre::FirstCentroid, true, R::Forms::FacePickThenPlane, false, false});
}

// Has no plane fallback: if the sketch cannot be drawn by picking the face, the creator returns 0.
int CAutomaticRecogMgr::MapChainProtrusion(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::SecondEndFace, 0, R::Forms::FacePickOnly, 1,
                                    R::CircleCentre::ProfileFaceCentroid, false, R::Forms::FacePickOnly, false, true});
}

// End condition 2 is passed for both directions, because the shared routine gives the cut no
// second one. A circle is centred on the end face chosen as profile.
int CAutomaticRecogMgr::MapThroughDepression(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::EndFaceDraft, 2, R::Forms::FacePickThenPlane, 0,
                                    R::CircleCentre::ProfileFaceCentroid, true, R::Forms::FacePickThenPlane, false,
                                    false});
}

// If the face pick fails and the plane form draws the sketch, the boss is extruded with direction
// 1 instead of the manager's own reverse setting alone.
int CAutomaticRecogMgr::MapThroughProtrusion(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::FirstEndFace, 2, R::Forms::FacePickThenPlane, 1,
                                    R::CircleCentre::FirstCentroid, false, R::Forms::FacePickThenPlane, true, true});
}

// Goes straight to the plane form for circles and other shapes alike, without setting the
// direction flag.
int CAutomaticRecogMgr::MapDoubleBlindDepression(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::FirstEndFace, 0, R::Forms::PlaneOnly, 0, R::CircleCentre::FirstCentroid,
                                    false, R::Forms::PlaneOnly, false, false});
}

// Since only the plane form is used and the plane flag is on, each boss that gets as far as the
// extrusion has direction 1.
int CAutomaticRecogMgr::MapDoubleBlindProtrusion(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::FirstEndFace, 0, R::Forms::PlaneOnly, 0, R::CircleCentre::FirstCentroid,
                                    false, R::Forms::PlaneOnly, true, true});
}

// Accepts an analysis that reports failure, where the blind depression of a chain would stop.
int CAutomaticRecogMgr::MapBlindDepression(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::EndConditionUntested, 0, R::Forms::FacePickThenPlane, 0,
                                    R::CircleCentre::FirstCentroid, true, R::Forms::FacePickThenPlane, false, false});
}

int CAutomaticRecogMgr::MapBlindProtrusion(void* featureSet, int id) {
    using R = ExtrudeCreatorRule;
    return MapExtrudeAtomicFeature(featureSet, id,
                                   {R::Profile::EndConditionUntested, 0, R::Forms::FacePickThenPlane, 1,
                                    R::CircleCentre::FirstCentroid, false, R::Forms::FacePickThenPlane, true, true});
}
