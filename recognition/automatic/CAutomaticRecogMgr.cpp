// CAutomaticRecogMgr: sketches on faces, boss and cut extrusions with the feature-count check,
// reference planes and surfaces, face selection, the reference-plane list, and the check of
// the active sketch.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/detail/ModelerHelpers.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/interactive/CReferencePlaneFeature.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kHalfPi = 1.5707963267949;
constexpr int kErrorSketchFace = 1001;
constexpr int kErrorFeatureCount = 1004;
// How far outside a face the ray that selects it starts.
constexpr double kRayOffset = 1e-4;
constexpr double kSameDirection = 1e-6;

struct Draft {
    SHORT on = 0;
    SHORT outward = 0;
    double angle = 0.0;
};

// The host draft from the face angle; false for an angle outside 0 to π.
bool DraftFromFaceAngle(int draftFlag, double faceAngle, Draft& draft) {
    if (draftFlag != 1) return true;
    if (faceAngle < 0.0 || faceAngle > kPi) return false;
    const double angle = faceAngle < kHalfPi ? kHalfPi - faceAngle : faceAngle - kHalfPi;
    double minimum = 0.1 * kPi / 180.0;
    double maximum = 89.9 * kPi / 180.0;
    if (g_pKVApp != nullptr && g_pKVApp->GetAppLimits() != nullptr) {
        minimum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMinimumDraftAngle();
        maximum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMaximumDraftAngle();
    }
    if (angle < minimum || angle > maximum) return true;
    draft.on = 1;
    draft.outward = faceAngle < kHalfPi ? 1 : 0;
    draft.angle = angle;
    return true;
}

CComVariant DispatchArray(const std::vector<IDispatch*>& objects) {
    CComVariant array;
    array.vt = VT_ARRAY | VT_DISPATCH;
    array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) SafeArrayPutElement(array.parray, &i, objects[static_cast<std::size_t>(i)]);
    return array;
}

std::wstring NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature != nullptr) feature->GetName(&name);
    return name.ToWString();
}

}  // namespace

// ---- CFeatureCountCheck ----------------------------------------------------------------------

CFeatureCountCheck::CFeatureCountCheck(KVDocument* document) : m_pDocument(document) {
    m_bCounting = document != nullptr && KVDocument::m_bPerformFeatCountCheck == 1;
    if (m_bCounting) m_nBefore = document->GetRefPlaneMgr()->CountHostFeatures();
}

int CFeatureCountCheck::Finish(bool made) {
    if (m_pDocument == nullptr) return made ? 1 : 0;
    const bool grew = m_bCounting ? m_pDocument->GetRefPlaneMgr()->CountHostFeatures() == m_nBefore + 1 : made;
    if (grew) return 1;
    if (m_bCounting && KVDocument::m_bAllowFailedFeatureCreation != 0) {
        m_pDocument->m_nErrorCode = 0;
        return 1;
    }
    m_pDocument->m_nErrorCode = kErrorFeatureCount;
    return 0;
}

// ---- CAutomaticRecogMgr ----------------------------------------------------------------------

CAutomaticRecogMgr::CAutomaticRecogMgr(KVDocument* document) : m_pDocument(document) {}

CAutomaticRecogMgr::~CAutomaticRecogMgr() {
    while (!m_ReferencePlanes.IsEmpty()) delete static_cast<CReferencePlaneFeature*>(m_ReferencePlanes.RemoveHead());
}

int CAutomaticRecogMgr::CountHostFeatures() {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    int count = 0;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        ++count;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return count;
}

int CAutomaticRecogMgr::CreateSketchOnFace(const MOD_FACE& face, int reverseArcs) {
    return SketchFaces(1, &face, reverseArcs, false, false);
}

int CAutomaticRecogMgr::CreateSketchOnFaceAlternate(const MOD_FACE& face, int reverseArcs) {
    return SketchFaces(1, &face, reverseArcs, true, true);
}

int CAutomaticRecogMgr::CreateSketchOnFaces(int count, MOD_FACE* faces, int reverseArcs) {
    return SketchFaces(count, faces, reverseArcs, false, false);
}

int CAutomaticRecogMgr::CreateSketchOnFacesPlane(int count, MOD_FACE* faces, int reverseArcs) {
    return SketchFaces(count, faces, reverseArcs, true, false);
}

int CAutomaticRecogMgr::SketchFaces(int count, const MOD_FACE* faces, int reverseArcs, bool throughPlane,
                                    bool repair) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr || count < 1 || faces == nullptr) return 0;
    const MOD_FACE& first = faces[0];
    if (!featurehelpers::IsPlanarFace(first)) {
        m_pDocument->m_nErrorCode = kErrorSketchFace;
        return 0;
    }
    const FRUnitVector faceNormal = first.planar_normal();
    const FRUnitVector sketchAxis = reverseArcs == 1 ? -faceNormal : faceNormal;
    const FRPosition inside = first.getPointOnFace();

    // A sketch keeps its normal opposite to the host sketch's z axis.
    CSketch sketch;
    sketch.SetPlane(inside, -sketchAxis);
    for (int i = 0; i < count; ++i) {
        MOD_FACE face = faces[i];
        if (face.isNULL()) return 0;
        sketch.BuildFromFaceLoops(face, 0);
    }

    bool onFace = false;
    if (!throughPlane) {
        const FRPosition from = inside + FRVector(sketchAxis) * kRayOffset;
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(from.x(), from.y(), from.z(), -sketchAxis.x(), -sketchAxis.y(), -sketchAxis.z(), 0.0,
                              hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        if (selected != VARIANT_FALSE) {
            CComPtr<IFace> hit;
            hit.Attach(featurehelpers::GetSelectedFace(document));
            const MOD_FACE host(static_cast<IUnknown*>(hit.p));
            LONG state = hostapi::kPointOutside;
            if (host.notNULL()) host.data()->ClassifyPoint(inside.x(), inside.y(), inside.z(), &state);
            onFace = featurehelpers::IsPlanarFace(host) && (host.planar_normal() % sketchAxis) > 1.0 - kSameDirection &&
                     state != hostapi::kPointOutside;
        }
        if (!onFace) m_pDocument->ClearSelection();
    }

    int result = 0;
    if (onFace) {
        if (document->InsertSketch() != S_OK) return 0;
        result = sketch.SetSketchTransform() == 1 && sketch.DrawEntities() == 1 ? 1 : 0;
    } else {
        result = sketch.BeginSketch() == 1 && sketch.DrawEntities() == 1 ? 1 : 0;
    }
    CComPtr<ISketch> open;
    document->GetActiveSketch(&open);
    if (result != 1) {
        // A sketch left open would take the next one's entities.
        if (open) document->InsertSketch();
        if (!onFace && !open) m_pDocument->m_nErrorCode = kErrorSketchFace;
        return 0;
    }
    if (repair && open) {
        LONG merged = 0;
        open->SetAutomaticRepair(VARIANT_TRUE);
        open->MergeNearbyPoints(1e-6, &merged);
    }
    if (sketch.EndSketch() != 1) return 0;
    m_LastSketchNormal = sketchAxis;
    return 1;
}

int CAutomaticRecogMgr::CreateBossExtrude(int endCondition, double depth, int draftFlag, double faceAngle,
                                          int ownSketch) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    Draft draft;
    if (!DraftFromFaceAngle(draftFlag, faceAngle, draft)) return 0;
    const SHORT reverse = m_bReverseDirection != 0 ? 1 : 0;
    const SHORT planeSketch = m_bPlaneSketch != 0 ? 1 : 0;
    CFeatureCountCheck check(m_pDocument);
    bool made = false;
    if (ownSketch == 1) {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        CComPtr<IFeature> feature;
        made = manager && manager->CreateBossExtrusion(1, 0, reverse, endCondition, 0, depth, 0.0, draft.on, 0,
                                                       draft.outward, 0, draft.angle, 0.0, planeSketch, 0, 0, 0, 1,
                                                       0, 0, &feature) == S_OK &&
               feature;
    } else {
        made = document->InsertBossExtrusion(1, 0, reverse, endCondition, 0, depth, 0.0, draft.on, 0, draft.outward,
                                             0, draft.angle, 0.0, planeSketch, 0) == S_OK;
    }
    if (made) m_pDocument->SetCurrentFeatureName();
    return check.Finish(made);
}

int CAutomaticRecogMgr::CreateCutExtrude(int endCondition, double depth, int draftFlag, double faceAngle,
                                         int* secondEndCondition, int ownSketch) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    Draft draft;
    if (!DraftFromFaceAngle(draftFlag, faceAngle, draft)) return 0;
    const LONG second = endCondition == 4 ? 0 : (secondEndCondition != nullptr ? *secondEndCondition : endCondition);
    const SHORT reverse = m_bReverseDirection != 0 ? 1 : 0;
    const SHORT planeSketch = m_bPlaneSketch != 0 ? 1 : 0;
    CFeatureCountCheck check(m_pDocument);
    bool made = false;
    if (ownSketch == 1) {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        CComPtr<IFeature> feature;
        made = manager && manager->CreateCutExtrusion(1, 0, reverse, endCondition, second, depth, 0.0, draft.on, 0,
                                                      draft.outward, 0, draft.angle, 0.0, planeSketch, 0, 0, 0, 0,
                                                      0, 0, &feature) == S_OK &&
               feature;
    } else {
        made = document->InsertCutExtrusion(1, 0, reverse, endCondition, second, depth, 0.0, draft.on, 0,
                                            draft.outward, 0, draft.angle, 0.0, planeSketch, 0, 0) == S_OK;
    }
    if (made) m_pDocument->SetCurrentFeatureName();
    return check.Finish(made);
}

int CAutomaticRecogMgr::CreateReferencePlane(const MOD_FACE& face, IFeature*& plane) {
    plane = nullptr;
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    if (part == nullptr || !featurehelpers::IsPlanarFace(face)) return 0;
    const FRPosition point = face.getPointOnFace();
    const FRUnitVector normal = face.planar_normal();
    CFeatureCountCheck check(m_pDocument);
    CComPtr<IFeature> created;
    const bool made = part->CreateReferencePlane(point.x(), point.y(), point.z(), normal.x(), normal.y(), normal.z(),
                                                 &created) == S_OK &&
                      created;
    const int result = check.Finish(made);
    if (result == 1 && made) plane = created.Detach();
    return plane != nullptr ? result : 0;
}

int CAutomaticRecogMgr::SelectReferencePlane(IFeature*& plane) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr || plane == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(CComBSTR(NameOf(plane).c_str()), CComBSTR(L"PLANE"), 0.0, 0.0, 0.0, VARIANT_TRUE, 0,
                         &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int CAutomaticRecogMgr::CreateReferenceSurface(const MOD_FACE& face, int flag, IFeature*& surface) {
    surface = nullptr;
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    if (part == nullptr || face.isNULL()) return 0;
    MOD_BODY sheet = face.make_sheet();
    if (sheet.isNULL()) return 0;
    CFeatureCountCheck check(m_pDocument);
    CComPtr<IFeature> created;
    const bool made = part->CreateFeatureFromBody(sheet.data(), &created) == S_OK && created;
    const int result = check.Finish(made);
    if (result == 1 && made) surface = created.Detach();
    return surface != nullptr ? result : 0;
}

int CAutomaticRecogMgr::SelectReferenceSurface(IFeature*& surface) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr || surface == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(CComBSTR(NameOf(surface).c_str()), CComBSTR(L"REFSURFACE"), 0.0, 0.0, 0.0, VARIANT_TRUE, 0,
                         &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int CAutomaticRecogMgr::SelectFaceAtPosition(const FRPosition& point, int append) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    if (document == nullptr || part == nullptr) return 0;
    CComVariant bodies;
    if (part->GetBodies(&bodies) != S_OK || (bodies.vt & VT_ARRAY) == 0 || bodies.parray == nullptr) return 0;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(bodies.parray, 1, &lower);
    SafeArrayGetUBound(bodies.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        IDispatch* element = nullptr;
        if (FAILED(SafeArrayGetElement(bodies.parray, &i, &element))) continue;
        CComPtr<IDispatch> held;
        held.Attach(element);
        const MOD_BODY body(static_cast<IUnknown*>(held.p));
        MODENT_LIST faces;
        body.all_faces(faces);
        for (int f = 0; f < faces.num_ents(); ++f) {
            const MOD_FACE face(faces[f]);
            LONG state = hostapi::kPointOutside;
            face.data()->ClassifyPoint(point.x(), point.y(), point.z(), &state);
            if (state == hostapi::kPointOutside) continue;
            LONG count = 0;
            document->MultiSelect(DispatchArray({static_cast<IDispatch*>(face.data())}),
                                  append != 0 ? VARIANT_TRUE : VARIANT_FALSE, &count);
            return count > 0 ? 1 : 0;
        }
    }
    return 0;
}

int CAutomaticRecogMgr::FindReferencePlane(const FRPosition& point, const FRUnitVector& normal,
                                           CReferencePlaneFeature*& plane) {
    plane = nullptr;
    for (POSITION at = m_ReferencePlanes.GetHeadPosition(); at != nullptr;) {
        auto* candidate = static_cast<CReferencePlaneFeature*>(m_ReferencePlanes.GetNext(at));
        FRUnitVector n;
        FRPosition root;
        candidate->GetNormal(n);
        candidate->GetRootPoint(root);
        if ((n % normal) != 1.0) continue;
        const bool atRoot = std::fabs(root.x() - point.x()) < 1e-6 && std::fabs(root.y() - point.y()) < 1e-6 &&
                            std::fabs(root.z() - point.z()) < 1e-6;
        if (atRoot || (normalise(point - root) % n) == 0.0) {
            plane = candidate;
            return 1;
        }
    }
    return 0;
}

int CAutomaticRecogMgr::FindParallelReferencePlane(const FRUnitVector& normal, CReferencePlaneFeature*& plane) {
    plane = nullptr;
    for (POSITION at = m_ReferencePlanes.GetHeadPosition(); at != nullptr;) {
        auto* candidate = static_cast<CReferencePlaneFeature*>(m_ReferencePlanes.GetNext(at));
        FRUnitVector n;
        candidate->GetNormal(n);
        if ((n % normal) == 1.0) {
            plane = candidate;
            return 1;
        }
    }
    return 0;
}

int CheckActiveSketch(CAutomaticRecogMgr* manager, IModelDoc* document, int mode) {
    if (document == nullptr) return 1;
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 1;
    LONG closed = 0;
    LONG open = 0;
    LONG status = 0;
    sketch->CheckForFeature(mode, &closed, &open, &status);
    if (status != 0) {
        LONG merged = 0;
        sketch->SetAutomaticRepair(VARIANT_TRUE);
        sketch->MergeNearbyPoints(1e-6, &merged);
    }
    return 1;
}
