// The extrude analysis of atomic form features.
#include "modeler/AFSExtrudeAnalysis.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "modeler/AFRList.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cmath>

int g_bExtrudeShapeCheck = 1;
int g_bSuppressExtrudes = 0;

namespace {

constexpr double kExtraRayLength = 0.001;

bool Near(double value, double target, double tolerance) { return std::fabs(value - target) < tolerance; }

bool DraftsAddUp(double first, double second) {
    return IsDraftInExtrudeLimits(first) && IsDraftInExtrudeLimits(second) &&
           Near(first + second, kAFSStraightAngle, kAFSAngleTolerance);
}

/// Step 9 of the extrudability test: the two end faces are either both square, or drafted
/// within the limits so that the walls stay parallel (the edge angles add up to a straight angle).
bool EndFaceDraftsFit(AFS* afs, const MOD_FACE& first, const MOD_FACE& second) {
    if (IsFaceWithoutDraft(first) && IsFaceWithoutDraft(second)) return true;
    double a1 = 0.0;
    double a2 = 0.0;
    const int g1 = GetUniformEdgeAngle(first, a1);
    const int g2 = GetUniformEdgeAngle(second, a2);
    if (afs->is_through()) {
        if (g1 && g2) return DraftsAddUp(a1, a2);
        if (g1) return IsDraftInExtrudeLimits(a1) != 0;
        if (g2) return IsDraftInExtrudeLimits(a2) != 0;
        return false;
    }
    return g1 && g2 && DraftsAddUp(a1, a2);
}

/// The draft of one planar end face: 1 decided yes, 0 decided no, -1 undecided (its edge
/// angle is not uniform), in which case the other end face is tried.
int EndFaceDraft(const MOD_FACE& face, MOD_FACE& profile, int& has_draft, double& angle) {
    if (!IsPlanarFace(face)) return -1;
    if (IsFaceWithoutDraft(face)) {
        profile = face;
        has_draft = 0;
        angle = 0.0;
        return 1;
    }
    double edgeAngle = 0.0;
    if (!GetUniformEdgeAngle(face, edgeAngle)) return -1;
    if (!IsDraftInExtrudeLimits(edgeAngle)) return 0;
    profile = face;
    has_draft = 1;
    angle = edgeAngle;
    return 1;
}

/// The host surface behind a face answers the question with 1; when it does not, the
/// classifier's code decides. A face without a host surface is neither.
bool SurfaceIs(const MOD_FACE& face, HRESULT (ISurface::*question)(SHORT*), int classifierCode) {
    if (face.isNULL()) return false;
    CComPtr<ISurface> surface;
    if (FAILED(face.data()->GetSurface(&surface)) || !surface) return false;
    SHORT answer = 0;
    if (SUCCEEDED((surface->*question)(&answer)) && answer == 1) return true;
    CSimGeomSurface* fitted = nullptr;
    const int code = RecognizeFaceGeometry(face, 0, fitted);
    delete fitted;
    return code == classifierCode;
}

/// The feature of the record when its side faces are of extrudable types and both its end
/// faces exist (into first and second); null otherwise.
ATOMIC_FORM_FEATURE* FeatureWithExtrudableEnds(AFS* afs, MOD_FACE& first, MOD_FACE& second) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr || !HasExtrudableSideFaceTypes(feature)) return nullptr;
    if (!GetAFSFirstEndFace(feature, first) || !GetAFSSecondEndFace(feature, second)) return nullptr;
    return feature;
}

/// A VT_ARRAY | VT_DISPATCH of the one body.
bool OneBodyArray(IBody2* body, VARIANT& array) {
    SAFEARRAY* bodies = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    if (bodies == nullptr) return false;
    const LONG index = 0;
    if (FAILED(SafeArrayPutElement(bodies, &index, body))) {
        SafeArrayDestroy(bodies);
        return false;
    }
    VariantInit(&array);
    array.vt = VT_ARRAY | VT_DISPATCH;
    array.parray = bodies;
    return true;
}

}  // namespace

int IsThroughCutAFS(AFS* afs) { return afs != nullptr && afs->is_negative_vol() && afs->is_through() ? 1 : 0; }

int AFSIsBlind(AFS* afs) { return afs != nullptr && afs->is_blind() ? 1 : 0; }

int TestExtrudableAFS(AFS* afs) {
    if (afs == nullptr || g_bSuppressExtrudes == 1) return 0;
    if (g_bExtrudeShapeCheck == 0) return 1;
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    if (feature == nullptr) return 0;
    const int breakChain = feature->get_brkchain_id();
    if (breakChain == -1) return 0;
    if (IsThroughCutAFS(afs)) return HasAFSEndFaceDraft(afs);
    if (breakChain != 0 && feature->get_apex_cone() == 1) return 1;
    if (AFSIsBlind(afs)) return CheckBlindAFS(afs);
    if (HasManySideFaces(feature) || !AreAFSEndFacesPlanar(feature) || !AreAFSEndFacesOpposed(feature) ||
        !HasExtrudableFaceTypes(feature))
        return 0;
    MOD_FACE first;
    MOD_FACE second;
    if (!GetAFSFirstEndFace(feature, first) || !GetAFSSecondEndFace(feature, second)) return 0;
    if (!EndFaceDraftsFit(afs, first, second)) return 0;
    if (!afs->is_through()) {
        const FRUnitVector axis = afs->get_axis();
        if (!IsFaceSquareToAxis(axis, first) || !IsFaceSquareToAxis(axis, second)) return 0;
    }
    return 1;
}

int IsExtrudableAFSById(FEAT_SET* set, int id) { return set != nullptr ? TestExtrudableAFS(set->afs_from_id(id)) : 0; }

int TestExtrudableAFSReoriented(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr || feature->get_feature_type() != FEA_CORNER_SLOT) return 0;
    if (feature->num_cr_faces() == 0 || feature->created_face() == nullptr) return 0;
    AFRList<IFace*> planar;
    for (const FEA_FACE* node = feature->created_face(); node != nullptr; node = node->next()) {
        const MOD_FACE face = node->GetModFace();
        if (node->face_type() == 0 && IsPlanarFace(face)) planar.push(face.data());
    }
    if (planar.num_entry() == 0) return 0;
    AFRList<IFace*> square;
    CollectFacesWithoutDraft(planar, square);
    for (int i = 0; i < square.num_entry(); ++i) {
        if (afs->orient_to_setup(MOD_FACE(square[i]).planar_normal()) != 1) continue;
        if (const int verdict = TestExtrudableAFS(afs)) return verdict;
    }
    return 0;
}

int IsExtrudableAFS(AFS* afs, int also_reoriented) {
    const int verdict = TestExtrudableAFS(afs);
    if (verdict == 0 && also_reoriented != 0) return TestExtrudableAFSReoriented(afs);
    return verdict;
}

int GetAFSEndFaceDraft(AFS* afs, MOD_FACE& profile, int& has_draft, double& angle) {
    has_draft = 0;
    angle = 0.0;
    MOD_FACE first;
    MOD_FACE second;
    ATOMIC_FORM_FEATURE* feature = FeatureWithExtrudableEnds(afs, first, second);
    if (feature == nullptr) return 0;
    if (feature->get_brkchain_id() != 0) {
        MOD_FACE firstHandle;
        GetAFSFirstEndFace2(feature, firstHandle);
        const bool firstFits = IsPlanarFace(firstHandle) && FeaFaceKindInRange(feature->fir_end_feaface());
        if (!firstFits && !IsPlanarFace(second)) return 0;
    }
    MODENT_LIST common;
    if (first.find_common_coedge_list(second, common) > 0) return 0;
    for (const MOD_FACE* face : {&first, &second}) {
        const int decided = EndFaceDraft(*face, profile, has_draft, angle);
        if (decided >= 0) return decided;
    }
    return 0;
}

int HasAFSEndFaceDraft(AFS* afs) {
    MOD_FACE profile;
    int has_draft = 0;
    double angle = 0.0;
    return GetAFSEndFaceDraft(afs, profile, has_draft, angle);
}

int GetAFSExtrudeEndCondition(AFS* afs, MOD_FACE& profile, int& has_draft, double& angle, int& from_other_end,
                              int& end_condition, MOD_FACE& up_to_face) {
    has_draft = 0;
    angle = 0.0;
    from_other_end = 0;
    end_condition = 0;
    MOD_FACE first;
    MOD_FACE second;
    ATOMIC_FORM_FEATURE* feature = FeatureWithExtrudableEnds(afs, first, second);
    if (feature == nullptr) return 0;
    const bool kind = FeaFaceKindInRange(feature->fir_end_feaface());
    int total = 0;
    int side = 0;
    int created = 0;
    CountAFSFaces(feature, total, side, created);

    if (side == 1 && AreAFSEndFacesOpposed(feature)) {
        const MOD_FACE& face = kind ? first : second;
        if (GetFaceDraftAngle(face, has_draft, angle)) {
            profile = face;
            from_other_end = 0;
            end_condition = 0;
            return 1;
        }
    }
    if (kind) {
        if (GetFaceDraftAngle(second, has_draft, angle)) {
            profile = second;
            from_other_end = 1;
            end_condition = 2;
            return 1;
        }
    } else if (GetFaceDraftAngle(first, has_draft, angle)) {
        profile = first;
        from_other_end = 1;
        end_condition = 2;
        if (IsPartMaterialBeyond(first, second) == 0) {
            up_to_face = second;
            end_condition = 4;
        }
        return 1;
    }
    if (side == 1) {
        if (IsPlaneCappedCone(feature)) return 0;
        const MOD_FACE& face = kind ? first : second;
        const MOD_FACE& other = kind ? second : first;
        if (GetFaceDraftAngle(face, has_draft, angle)) {
            profile = face;
            up_to_face = other;
            from_other_end = 0;
            end_condition = 4;
            return 1;
        }
    }
    return 0;
}

namespace {

/// The farthest planar face of the body square to the direction that the start face's outline,
/// swept for depth × lengthFactor (into tool), reaches. The own-profile fallback of the
/// atomic extrude descriptions sketches on that face of the part and extrudes from it by the
/// feature's depth, so it needs a face of the part itself: the sketch face that the
/// interactive recognisers build beyond the end face lies off the part, on a temporary body.
int FindProfileFaceAlongSweep(const MOD_BODY& solid, double depth, const FRUnitVector& direction,
                              const MOD_FACE& startFace, double lengthFactor, MOD_BODY& tool, MOD_FACE& profileFace,
                              int& reverse) {
    if (startFace.isNULL() || depth <= 0.0) return 0;
    const double reach = depth * lengthFactor;
    tool = startFace.loop().sweep(FRVector(direction) * reach);
    if (tool.isNULL()) return 0;
    const FRPosition start = startFace.getPointOnFace();
    MODENT_LIST faces;
    solid.all_faces(faces);
    MOD_FACE best;
    double farthest = -1.0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE candidate(faces[i]);
        if (candidate == startFace || !IsPlanarFace(candidate)) continue;
        const FRUnitVector normal = candidate.planar_normal();
        if (std::fabs(std::fabs(normal % direction) - 1.0) > 1e-6) continue;
        const double along = (candidate.getPointOnFace() - start) % FRVector(direction);
        if (along <= 0.0 || along > reach + 1e-9 || along <= farthest) continue;
        farthest = along;
        best = candidate;
    }
    if (best.isNULL()) return 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document != nullptr && document->IsSketchMappable(best) == 0) return 0;
    profileFace = best;
    reverse = (best.planar_normal() % direction) < 0.0 ? 1 : 0;
    return 1;
}

}  // namespace

int FindAFSExtrudeEnd(ATOMIC_FORM_FEATURE* feature, double depth, const FRUnitVector& direction, int volume_flag,
                      MOD_FACE& up_to_face, int& reverse) {
    (void)volume_flag;
    if (feature == nullptr) return 0;
    MOD_FACE first;
    GetAFSFirstEndFace(feature, first);
    MOD_BODY solid = feature->get_solid().copy();
    MOD_BODY tool;
    int result = FindProfileFaceAlongSweep(solid, depth, direction, first, 4.0, tool, up_to_face, reverse);
    if (result == 0 || up_to_face.isNULL()) {
        tool.delete_body();
        tool = MOD_BODY();
        result = FindProfileFaceAlongSweep(solid, depth, direction, first, 100.0, tool, up_to_face, reverse);
    }
    tool.delete_body();
    return result;
}

int GetAFSExtrudeDirection(AFS* afs, double& depth, FRUnitVector& direction, int find_end_condition) {
    if (afs == nullptr || afs->get_feature() == nullptr) return 0;
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    MOD_FACE first;
    MOD_FACE second;
    GetAFSFirstEndFace(feature, first);
    GetAFSSecondEndFace(feature, second);
    FRUnitVector between;
    CInteractiveFeature measure(nullptr);
    if (measure.GetExtrudeBetweenFaces(first, second, between, depth) == 0) return 0;
    direction = between;
    if (find_end_condition == 0) return 1;
    MOD_FACE upTo;
    int reverse = 0;
    return FindAFSExtrudeEnd(feature, afs->get_depth(), between, static_cast<int>(feature->get_volume_type()), upTo,
                             reverse);
}

int CheckBlindAFS(AFS* afs) {
    MOD_FACE profile;
    MOD_FACE upTo;
    int has_draft = 0;
    double angle = 0.0;
    int fromOtherEnd = 0;
    int endCondition = 0;
    const int decided = GetAFSExtrudeEndCondition(afs, profile, has_draft, angle, fromOtherEnd, endCondition, upTo);
    if (endCondition == 4 && upTo.isNULL()) return 0;
    if (decided) return 1;
    double depth = 0.0;
    FRUnitVector direction(0.0, 0.0, 0.0);
    return GetAFSExtrudeDirection(afs, depth, direction, 1);
}

int IsPlaneCappedCone(ATOMIC_FORM_FEATURE* feature) {
    MOD_FACE first;
    MOD_FACE second;
    if (!GetAFSFirstEndFace(feature, first) || !GetAFSSecondEndFace(feature, second)) return 0;
    int total = 0;
    int side = 0;
    int created = 0;
    CountAFSFaces(feature, total, side, created);
    if (feature->get_solid().num_faces() != 2 || side != 1 || created != 1 || feature->get_brkchain_id() != 0) return 0;
    const bool kind = FeaFaceKindInRange(feature->fir_end_feaface());
    const MOD_FACE& cone = kind ? second : first;
    const MOD_FACE& plane = kind ? first : second;
    if (!SurfaceIs(cone, &ISurface::IsCone, 3) || !SurfaceIs(plane, &ISurface::IsPlane, 1)) return 0;
    FRPosition point;
    FRUnitVector axis;
    double value1 = 0.0;
    double value2 = 0.0;
    cone.surf_params(point, axis, value1, value2);
    const double dot = axis % plane.planar_normal();
    return Near(dot, 1.0, kAFSAngleTolerance) || Near(dot, -1.0, kAFSAngleTolerance) ? 1 : 0;
}

int IsPartMaterialBeyond(const MOD_FACE& first, const MOD_FACE& second) {
    IZanthec* app = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (app == nullptr) return 1;
    CComPtr<IModelDoc> document;
    if (app->GetActiveDocument(&document) != S_OK || !document) return 1;
    CComQIPtr<IPartDoc> part(document.p);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return 1;

    const FRPosition p = first.getPointOnFace();
    const FRUnitVector v = -first.planar_normal();
    const FRPosition q = second.getPointOnFace();
    const FRPosition start = p + (p.distance(q) + kExtraRayLength) * FRVector(v);
    const double origin[3] = {start.x(), start.y(), start.z()};
    const double along[3] = {v.x(), v.y(), v.z()};

    VARIANT bodies;
    if (!OneBodyArray(body, bodies)) return 1;
    LONG hits = 0;
    const HRESULT result = document->IntersectRays(bodies, 1, origin, along, 1, 2, 0.0, 0.0, &hits);
    VariantClear(&bodies);
    // Only a query that answered tells that nothing is there.
    return SUCCEEDED(result) && hits == 0 ? 0 : 1;
}
