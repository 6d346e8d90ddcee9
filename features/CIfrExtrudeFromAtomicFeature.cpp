// The boss and cut extrude descriptions built from an engine atomic feature: the choice of
// profile and end faces, the draft, the end condition the engine gives, and the own profile
// sketch of a blind feature whose end condition cannot be analysed.
#include "features/CIfrExtrudeFeature.h"

#include "core/KVAPP.h"
#include "features/CSketch.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "platform/engine/AFS.h"
#include "platform/host/IFace2.h"
#include "verification/FaceInteriorPoint.h"

namespace {

bool InSet(int value, std::initializer_list<int> set) {
    for (int member : set)
        if (member == value) return true;
    return false;
}

struct FaceChoice {
    MOD_FACE profile;
    MOD_FACE end;
    void Set(const MOD_FACE& p, const MOD_FACE& e) {
        profile = p;
        end = e;
    }
};

/// What the own-profile fallback found: the profile face of the extrusion, its sketch and how
/// the host must run it. Empty when the fallback could not find a profile face.
struct OwnProfile {
    double depth = 0.0;
    MOD_FACE profile;
    MOD_FACE end;
    CSketch* sketch = nullptr;
    int reverse = 0;
};

// A sketchable profile face found by extruding the start face through the feature's solid.
// A fallback that finds no profile face makes no sketch: an empty face cannot be sketched.
OwnProfile FindOwnProfile(AFS* afs, int volumeFlag) {
    OwnProfile found;
    double depth = 0.0;
    FRUnitVector direction;
    if (GetAFSExtrudeDirection(afs, depth, direction, 0) != 1) return found;
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    if (g_pKVApp == nullptr || g_pKVApp->GetCurrentActiveDocument() == nullptr) return found;
    MOD_FACE profile;
    int reverse = 0;
    FindAFSExtrudeEnd(feature, depth, direction, volumeFlag, profile, reverse);
    MOD_FACE b;
    GetAFSSecondEndFace(feature, b);
    if (profile.isNULL()) return found;
    found.depth = depth;
    found.profile = profile;
    found.end = b;
    found.sketch = new CSketch(profile);
    found.reverse = reverse;
    return found;
}

/// The end faces of the atomic feature (null where it has none) and whether their records'
/// kinds are in range.
struct EndFaces {
    MOD_FACE first;
    MOD_FACE second;
    bool firstInRange = false;
    bool secondInRange = false;
};

EndFaces ReadEndFaces(ATOMIC_FORM_FEATURE* feature) {
    EndFaces ends;
    GetAFSFirstEndFace(feature, ends.first);
    GetAFSSecondEndFace(feature, ends.second);
    ends.firstInRange = FeaFaceKindInRange(feature->fir_end_feaface());
    ends.secondInRange = FeaFaceKindInRange(feature->sec_end_feaface());
    return ends;
}

bool IsThroughKind(int type, int sub) { return sub == FEA_THROUGH && InSet(type, {1, 2, 3, 5, 6, 7}); }

bool IsBlindKind(int type, int sub) {
    return (sub == FEA_BLIND || sub == FEA_DOUBLE_BLIND) && InSet(type, {1, 2, 3, 5, 6, 7, 8});
}

// A through feature is drawn from the first end face when it is planar; in a break chain, when
// the other face of the first record is planar and that record's kind is in range.
void ChooseThroughFaces(ATOMIC_FORM_FEATURE* feature, const EndFaces& ends, FaceChoice& faces) {
    bool firstIsProfile = false;
    if (feature->get_brkchain_id() != 0) {
        MOD_FACE other;
        GetAFSFirstEndFace2(feature, other);
        firstIsProfile = IsPlanarFace(other) && ends.firstInRange;
    } else {
        firstIsProfile = IsPlanarFace(ends.first);
    }
    if (firstIsProfile) faces.Set(ends.first, ends.second);
    else faces.Set(ends.second, ends.first);
}

// A blind feature is drawn from the end whose record's kind is in range when that face is
// planar, else from the other; the second record decides last.
void ChooseBlindFaces(const EndFaces& ends, FaceChoice& faces) {
    if (ends.firstInRange) {
        if (IsPlanarFace(ends.first)) faces.Set(ends.first, ends.second);
        else faces.Set(ends.second, ends.first);
    }
    if (ends.secondInRange) {
        if (IsPlanarFace(ends.second)) faces.Set(ends.second, ends.first);
        else faces.Set(ends.first, ends.second);
    }
}

// The engine's end-condition analysis into the choice (an up-to face replaces the end face);
// its verdict.
int AnalyseEndCondition(AFS* afs, FaceChoice& faces, int& draftFlag, double& faceAngle, int& endCondition) {
    int direction = 0;
    endCondition = 0;
    MOD_FACE upTo;
    const int analysed =
        GetAFSExtrudeEndCondition(afs, faces.profile, draftFlag, faceAngle, direction, endCondition, upTo);
    if (endCondition == 4) faces.end = upTo;
    return analysed;
}

}  // namespace

CIfrBossExtrudeFeature::CIfrBossExtrudeFeature(AFS* afs) : CIfrBossExtrudeFeature() {
    FaceChoice faces;
    int draftFlag = 0;
    double faceAngle = 0.0;
    OwnProfile own;
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature != nullptr) {
        const EndFaces ends = ReadEndFaces(feature);
        const int type = feature->get_feature_type();
        const int sub = feature->get_feature_sub_type();
        const bool protrusion = feature->get_volume_type() == VOLUME_PROTRUSION;
        if (protrusion && IsThroughKind(type, sub)) ChooseThroughFaces(feature, ends, faces);
        if (protrusion && IsBlindKind(type, sub)) {
            if (sub == FEA_DOUBLE_BLIND) {
                faces.profile = ends.firstInRange ? ends.first : ends.second;
                double angleFirst = 0.0;
                double angleSecond = 0.0;
                if (GetUniformEdgeAngle(ends.first, angleFirst) == 1 &&
                    GetUniformEdgeAngle(ends.second, angleSecond) == 1) {
                    draftFlag = 1;
                    faceAngle = faces.profile == ends.first ? angleFirst : angleSecond;
                }
            }
            ChooseBlindFaces(ends, faces);
        }
        if (sub == FEA_BLIND) {
            faces.profile = MOD_FACE();
            int endCondition = 0;
            const int analysed = AnalyseEndCondition(afs, faces, draftFlag, faceAngle, endCondition);
            SetUpToVertex(0);
            m_iEndCondition = endCondition;
            if (analysed == 0) own = FindOwnProfile(afs, 1);
        }
        if (sub == FEA_THROUGH) {
            if (GetFaceDraftAngle(faces.profile, draftFlag, faceAngle) == 0 || draftFlag == 0) faceAngle = 0.0;
        }
    }
    m_bDraft = draftFlag;
    m_dFaceAngle = faceAngle;
    m_FeatureBody = MOD_BODY();
    SetType(KVFeatureBossExtrude);
    if (own.sketch != nullptr) {
        m_dDepth = own.depth;
        m_ProfileFace = own.profile;
        m_EndFace = own.end;
        m_bOwnSketch = 1;
        SetOwnSketch(own.sketch);
        m_bOwnSketchReverse = own.reverse;
        CComQIPtr<IFace2> end(static_cast<IUnknown*>(own.end.data()));
        int found = 0;
        m_UpToPoint = GetInteriorPointOfFace2(end, found);
        return;
    }
    m_EndFace = faces.end;
    m_ProfileFace = faces.profile;
    if (afs != nullptr) m_dDepth = afs->get_depth();
    m_UpToPoint = FRPosition();
    m_bOwnSketch = 0;
}

CIfrCutExtrudeFeature::CIfrCutExtrudeFeature(AFS* afs) : CIfrCutExtrudeFeature() {
    FaceChoice faces;
    int draftFlag = 0;
    double faceAngle = 0.0;
    OwnProfile own;
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature != nullptr) {
        const EndFaces ends = ReadEndFaces(feature);
        const MOD_FACE& g = ends.first;
        const MOD_FACE& f = ends.second;
        if (g.notNULL() && f.isNULL()) faces.Set(g, f);
        else if (g.isNULL() && f.notNULL()) faces.Set(f, g);
        else if (g.notNULL() && f.notNULL()) faces.Set(ends.firstInRange ? g : f, ends.firstInRange ? f : g);

        const int type = feature->get_feature_type();
        const int sub = feature->get_feature_sub_type();
        const bool depression = feature->get_volume_type() == VOLUME_DEPRESSION;
        if (depression && IsThroughKind(type, sub)) ChooseThroughFaces(feature, ends, faces);
        if (depression && IsBlindKind(type, sub)) ChooseBlindFaces(ends, faces);
        draftFlag = GetUniformEdgeAngle(faces.profile, faceAngle) == 1 ? 1 : 0;
        if (draftFlag == 0) faceAngle = 0.0;
        m_FeatureBody = feature->get_solid();
        if (sub == FEA_THROUGH && feature->get_brkchain_id() == 0) {
            GetAFSEndFaceDraft(afs, faces.profile, draftFlag, faceAngle);
            SetUpToVertex(1);
        }
        if (sub == FEA_BLIND) {
            SetUpToVertex(0);
            faces.profile = MOD_FACE();
            faces.end = MOD_FACE();
            int endCondition = 0;
            const int analysed = AnalyseEndCondition(afs, faces, draftFlag, faceAngle, endCondition);
            m_iEndCondition = endCondition;
            if (analysed == 0) own = FindOwnProfile(afs, 0);
        }
    }
    m_bDraft = draftFlag;
    m_dFaceAngle = faceAngle;
    SetType(KVFeatureCutExtrude);
    if (own.sketch != nullptr) {
        m_dDepth = own.depth;
        m_ProfileFace = own.profile;
        m_EndFace = own.end;
        m_bOwnSketch = 1;
        SetOwnSketch(own.sketch);
        m_bOwnSketchReverse = own.reverse == 0 ? 1 : 0;
        CComQIPtr<IFace> end(static_cast<IUnknown*>(own.end.data()));
        m_UpToPoint = GetInteriorPointOfFace(end);
        return;
    }
    m_EndFace = faces.end;
    m_ProfileFace = faces.profile;
    if (afs != nullptr) m_dDepth = afs->get_depth();
    m_UpToPoint = FRPosition();
    m_bOwnSketch = 0;
}
