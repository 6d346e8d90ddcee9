// The boss and cut extrude descriptions built from an engine atomic feature: the choice of
// profile and end faces, the draft, the end condition the engine gives, and the own profile
// sketch of a blind feature whose end condition cannot be analysed.
#include "features/CIfrExtrudeFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/detail/ModelerHelpers.h"
#include "platform/engine/AFS.h"
#include "platform/host/IFace2.h"
#include "recognition/interactive/CInteractiveFeature.h"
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
    if (featurehelpers::GetAFSExtrudeDirection(afs, depth, direction, 0) != 1) return found;
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    MOD_FACE a;
    MOD_FACE b;
    featurehelpers::GetAFSFirstEndFace(feature, a);
    featurehelpers::GetAFSSecondEndFace(feature, b);
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return found;
    CInteractiveFeature interactive(document->GetInteractiveFeatureManager());
    MOD_BODY solid = feature->get_solid().copy();
    interactive.SetWorkingBody(solid);
    MOD_FACE profile;
    MOD_BODY tool;
    int reverse = 0;
    const int first = DetermineExtrudeEndCondition(&interactive, depth, direction, a, b, profile, 4.0, volumeFlag, tool,
                                                   reverse);
    if (first == 0 || profile.isNULL()) {
        tool.delete_body();
        tool = MOD_BODY();
        DetermineExtrudeEndCondition(&interactive, depth, direction, a, b, profile, 100.0, volumeFlag, tool, reverse);
    }
    tool.delete_body();
    if (profile.isNULL()) return found;
    found.depth = depth;
    found.profile = profile;
    found.end = b;
    found.sketch = new CSketch(profile);
    found.reverse = reverse;
    return found;
}

}  // namespace

CIfrBossExtrudeFeature::CIfrBossExtrudeFeature(AFS* afs) : CIfrBossExtrudeFeature() {
    FaceChoice faces;
    int draftFlag = 0;
    double faceAngle = 0.0;
    OwnProfile own;
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature != nullptr) {
        MOD_FACE d;
        MOD_FACE c;
        featurehelpers::GetAFSFirstEndFace(feature, d);
        featurehelpers::GetAFSSecondEndFace(feature, c);
        const int type = feature->get_feature_type();
        const int sub = feature->get_feature_sub_type();
        const bool protrusion = feature->get_volume_type() == VOLUME_PROTRUSION;
        const bool k1 = featurehelpers::FeaFaceKindInRange(feature->fir_end_feaface());
        const bool k2 = featurehelpers::FeaFaceKindInRange(feature->sec_end_feaface());
        if (protrusion && sub == FEA_THROUGH && InSet(type, {1, 2, 3, 5, 6, 7})) {
            if (feature->get_brkchain_id() != 0) {
                MOD_FACE other;
                featurehelpers::GetAFSFirstEndFace2(feature, other);
                if (featurehelpers::IsPlanarFace(other) && k1) faces.Set(d, c);
                else faces.Set(c, d);
            } else if (featurehelpers::IsPlanarFace(d)) {
                faces.Set(d, c);
            } else {
                faces.Set(c, d);
            }
        }
        if (protrusion && (sub == FEA_BLIND || sub == FEA_DOUBLE_BLIND) && InSet(type, {1, 2, 3, 5, 6, 7, 8})) {
            if (sub == FEA_DOUBLE_BLIND) {
                faces.profile = k1 ? d : c;
                double angleD = 0.0;
                double angleC = 0.0;
                if (featurehelpers::GetUniformEdgeAngle(d, angleD) == 1 &&
                    featurehelpers::GetUniformEdgeAngle(c, angleC) == 1) {
                    draftFlag = 1;
                    faceAngle = faces.profile == d ? angleD : angleC;
                }
            }
            if (k1) {
                if (featurehelpers::IsPlanarFace(d)) faces.Set(d, c);
                else faces.Set(c, d);
            }
            if (k2) {
                if (featurehelpers::IsPlanarFace(c)) faces.Set(c, d);
                else faces.Set(d, c);
            }
        }
        if (sub == FEA_BLIND) {
            faces.profile = MOD_FACE();
            int direction = 0;
            int endCondition = 0;
            MOD_FACE upTo;
            const int analysed = featurehelpers::GetAFSExtrudeEndCondition(afs, faces.profile, draftFlag, faceAngle,
                                                                          direction, endCondition, upTo);
            if (endCondition == 4) faces.end = upTo;
            SetUpToVertex(0);
            m_iEndCondition = endCondition;
            if (analysed == 0) own = FindOwnProfile(afs, 1);
        }
        if (sub == FEA_THROUGH) {
            if (featurehelpers::GetFaceDraftAngle(faces.profile, draftFlag, faceAngle) == 0 || draftFlag == 0)
                faceAngle = 0.0;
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
        MOD_FACE g;
        MOD_FACE f;
        featurehelpers::GetAFSFirstEndFace(feature, g);
        featurehelpers::GetAFSSecondEndFace(feature, f);
        const bool k1 = featurehelpers::FeaFaceKindInRange(feature->fir_end_feaface());
        const bool k2 = featurehelpers::FeaFaceKindInRange(feature->sec_end_feaface());
        if (g.notNULL() && f.isNULL()) faces.Set(g, f);
        else if (g.isNULL() && f.notNULL()) faces.Set(f, g);
        else if (g.notNULL() && f.notNULL()) faces.Set(k1 ? g : f, k1 ? f : g);

        const int type = feature->get_feature_type();
        const int sub = feature->get_feature_sub_type();
        const bool depression = feature->get_volume_type() == VOLUME_DEPRESSION;
        const bool breakChain = feature->get_brkchain_id() != 0;
        if (depression && sub == FEA_THROUGH && InSet(type, {1, 2, 3, 5, 6, 7})) {
            if (breakChain) {
                MOD_FACE other;
                featurehelpers::GetAFSFirstEndFace2(feature, other);
                if (featurehelpers::IsPlanarFace(other) && k1) faces.Set(g, f);
                else faces.Set(f, g);
            } else if (featurehelpers::IsPlanarFace(g)) {
                faces.Set(g, f);
            } else {
                faces.Set(f, g);
            }
        }
        if (depression && (sub == FEA_BLIND || sub == FEA_DOUBLE_BLIND) && InSet(type, {1, 2, 3, 5, 6, 7, 8})) {
            if (k1) {
                if (featurehelpers::IsPlanarFace(g)) faces.Set(g, f);
                else faces.Set(f, g);
            }
            if (k2) {
                if (featurehelpers::IsPlanarFace(f)) faces.Set(f, g);
                else faces.Set(g, f);
            }
        }
        draftFlag = featurehelpers::GetUniformEdgeAngle(faces.profile, faceAngle) == 1 ? 1 : 0;
        if (draftFlag == 0) faceAngle = 0.0;
        m_FeatureBody = feature->get_solid();
        if (sub == FEA_THROUGH && !breakChain) {
            featurehelpers::GetAFSEndFaceDraft(afs, faces.profile, draftFlag, faceAngle);
            SetUpToVertex(1);
        }
        if (sub == FEA_BLIND) {
            SetUpToVertex(0);
            faces.profile = MOD_FACE();
            faces.end = MOD_FACE();
            int direction = 0;
            int endCondition = 0;
            MOD_FACE upTo;
            const int analysed = featurehelpers::GetAFSExtrudeEndCondition(afs, faces.profile, draftFlag, faceAngle,
                                                                          direction, endCondition, upTo);
            if (endCondition == 4) faces.end = upTo;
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
