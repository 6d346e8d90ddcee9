// The reference plane record: its frame, capture from a host plane, the XML form and
// re-creation in the paste target.
#include "copyaddin/frame/SPlane.h"

#include "copyaddin/frame/PlaneFrame.h"
#include "copyaddin/frame/SSelMgr.h"
#include "copyaddin/records/RecordSupport.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/XmlFeatureFile.h"
#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRTransf.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IRefAxis.h"
#include "platform/host/IRefPlaneFeatureData.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/IVertex.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/ISurface.h"
#include "platform/windows/MessageBox.h"

#include <cmath>
#include <cstdio>

namespace {

// These three convert between the geometry library's types and the FrameVector that
// ComputePlaneFrame works on. The way back yields positions only, because what UpdatePlaneFrame
// receives are three frame points, never a direction.
FrameVector ToFrame(const FRPosition& p) { return FrameVector{p.x(), p.y(), p.z()}; }
FrameVector ToFrame(const FRUnitVector& v) { return FrameVector{v.x(), v.y(), v.z()}; }
FRPosition FromFrame(const FrameVector& v) { return FRPosition(v.x, v.y, v.z); }

/// The nine parameters of a plane feature: its origin, its x direction and its normal.
bool PlaneParameters(IFeature* feature, double values[9]) {
    // The feature is used without a null check, so callers pass a live one. On failure the array
    // may be left unwritten, which is why callers zero it first and read it only after a true
    // result.
    CComPtr<IDispatch> object;
    if (feature->GetFeatureObject(&object) != S_OK || !object) return false;
    CComQIPtr<IRefPlane> plane(object);
    // The interface query leaves the pointer null when the object is not a reference plane, so the
    // test must stand before the call through it.
    return plane && plane->GetParameters(values) == S_OK;
}

/// A point of the sketch in model coordinates (a 3-D sketch's points are model points already).
bool SketchToModel(ISketch* sketch, const FRPosition& point, FRPosition& model) {
    if (sketch == nullptr) return false;
    SHORT spatial = 0;
    if (sketch->Is3D(&spatial) == S_OK && spatial != 0) {
        model = point;
        return true;
    }
    // The thirteen values are nine of rotation, three of translation and one of scale, and they
    // lead from the model to the sketch, hence the inverse below. With no rotation, translation
    // (0, 0, -5) and scale 1, model point (1, 2, 5) lies at (1, 2, 0) in the sketch, and the
    // inverse takes (1, 2, 0) back to (1, 2, 5).
    double t[13] = {};
    if (sketch->GetTransform(t) != S_OK) return false;
    const FRTransf toSketch(FRMatrix(FRVector(t[0], t[1], t[2]), FRVector(t[3], t[4], t[5]), FRVector(t[6], t[7], t[8])),
                            FRVector(t[9], t[10], t[11]), t[12], 1, 0, 0);
    model = point * toSketch.inverse();
    return true;
}

/// The six values of the axis behind an axis feature.
bool AxisParameters(IFeature* feature, double values[6]) {
    CComPtr<IDispatch> object;
    if (feature == nullptr || feature->GetFeatureObject(&object) != S_OK || !object) return false;
    CComQIPtr<IRefAxis> axis(object);
    return axis && axis->GetRefAxisParams(values) == S_OK;
}

/// The name of the first axis of the document through exactly these two points.
CString FindAxisName(IModelDoc* document, const FRPosition& first, const FRPosition& second) {
    if (document == nullptr) return CString();
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR typeName;
        feature->GetTypeName(&typeName);
        double v[6] = {};
        // The type name is tested first so that axis data is asked of axis features alone. The
        // comparison has no tolerance and keeps the order of the points: an axis stored from A to
        // B is not matched by one that the host reports from B to A.
        if (typeName.ToWString() == hostapi::kTypeReferenceAxis && AxisParameters(feature, v) && v[0] == first.x() &&
            v[1] == first.y() && v[2] == first.z() && v[3] == second.x() && v[4] == second.y() && v[5] == second.z()) {
            CComBSTR name;
            if (SUCCEEDED(feature->GetName(&name))) return CString(name.ToWString());
        }
        // The successor goes into a fresh pointer because the current feature is still needed for
        // the call that fetches it. When the host delivers none, the fresh pointer stays null and
        // the walk ends.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return CString();
}

// A null document or an unavailable selection manager counts as nothing selected, so
// SelectReferences reports failure in those cases too.
LONG SelectedCount(IModelDoc* document) {
    CComPtr<ISelectionMgr> selection;
    LONG count = 0;
    if (document != nullptr && document->GetSelectionManager(&selection) == S_OK && selection)
        selection->GetSelectedObjectCount(&count);
    return count;
}

}  // namespace

// The kind is written last, after the geometry was read, so a result of 0 leaves the kind as it
// was. The point may already have changed by then and both optional parts have been cleared, so a
// caller must not use the reference after a 0. Capture drops all its references in that case.
int StoreReferenceEntity(IDispatch* entity, long type, PlaneReference& reference) {
    if (entity == nullptr) return 0;
    reference.second.reset();
    reference.vector.reset();
    switch (type) {
    case hostapi::kSelectEdge: {
        CComQIPtr<IEdge> edge(entity);
        if (!edge) return 0;
        reference.point = GetEdgeMidPoint(edge);
        break;
    }
    case hostapi::kSelectFace: {
        CComQIPtr<IFace2> face(entity);
        // The error starts at 1 so that an entity which is no face, for which GetPointOnFace is
        // not called, is refused by the same test as a face that yields no point.
        int error = 1;
        if (face) reference.point = GetPointOnFace(face, error);
        if (error != 0) return 0;
        break;
    }
    case hostapi::kSelectVertex: {
        CComQIPtr<IVertex> vertex(entity);
        double p[3] = {};
        if (!vertex || vertex->GetPoint(p) != S_OK) return 0;
        reference.point = FRPosition(p[0], p[1], p[2]);
        break;
    }
    // Both codes share one branch because the feature's own type name decides, not the code passed
    // in. A reference plane delivered under the axis code is stored as a plane, and the type is
    // corrected to match, so that SelectPlaneReference later searches the right kind.
    case hostapi::kSelectReferencePlane:
    case hostapi::kSelectReferenceAxis: {
        CComQIPtr<IFeature> feature(entity);
        if (!feature) return 0;
        CComBSTR typeName;
        feature->GetTypeName(&typeName);
        if (typeName.ToWString() == hostapi::kTypeReferencePlane) {
            double v[9] = {};
            if (!PlaneParameters(feature, v)) return 0;
            const FRUnitVector normal(v[6], v[7], v[8]);
            // A plane is found again by comparing normals, so one without a direction could not be
            // matched in the target.
            if (normal == FRVector()) return 0;
            type = hostapi::kSelectReferencePlane;
            reference.point = FRPosition(v[0], v[1], v[2]);
            reference.vector = normal;
        } else {
            double v[6] = {};
            if (!AxisParameters(feature, v)) return 0;
            type = hostapi::kSelectReferenceAxis;
            reference.point = FRPosition(v[0], v[1], v[2]);
            reference.second = FRPosition(v[3], v[4], v[5]);
        }
        break;
    }
    case hostapi::kSelectSketchSegment: {
        CComQIPtr<ISketchSegment> segment(entity);
        LONG segmentType = -1;
        // Lines only: nothing else of a sketch is found again at one point.
        if (!segment || segment->GetType(&segmentType) != S_OK || segmentType != hostapi::kSegmentLine) return 0;
        CComPtr<ISketch> sketch;
        double a[3] = {}, b[3] = {};
        if (segment->GetSketch(&sketch) != S_OK || segment->GetStartPoint(a) != S_OK || segment->GetEndPoint(b) != S_OK)
            return 0;
        // The middle is still in the sketch's own coordinates: ends (0, 0, 0) and (4, 2, 0) give
        // (2, 1, 0). It must pass through SketchToModel, since the later selection works with a
        // model point.
        const FRPosition middle((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0);
        if (!SketchToModel(sketch, middle, reference.point)) return 0;
        break;
    }
    case hostapi::kSelectSketchPoint: {
        CComQIPtr<ISketchPoint> point(entity);
        CComPtr<ISketch> sketch;
        double p[3] = {};
        if (!point || point->GetSketch(&sketch) != S_OK || point->GetCoordinates(p) != S_OK) return 0;
        if (!SketchToModel(sketch, FRPosition(p[0], p[1], p[2]), reference.point)) return 0;
        break;
    }
    default: return 0;
    }
    reference.kind = static_cast<int>(type);
    return 1;
}

// The counterpart of StoreReferenceEntity: edges, faces, vertices and sketch items are picked at
// the stored point, while planes and axes are first looked up in the target by geometry, because
// their names there may differ from those in the source.
int SelectPlaneReference(const PlaneReference& reference, int mark) {
    IModelDoc* model = SFeature::GetTargetModelDoc();
    IModelDoc2* document = SFeature::GetTargetDocument();
    if (model == nullptr) return 0;
    const SSelMgr selection;
    auto selectAt = [&](const wchar_t* type, const CString& name, const FRPosition& p) {
        // The flag starts as false and the call's status is not consulted, so a call that fails
        // without writing the flag counts as not selected.
        VARIANT_BOOL selected = VARIANT_FALSE;
        model->SelectByID(CComBSTR(static_cast<LPCTSTR>(name)), CComBSTR(type), p.x(), p.y(), p.z(), VARIANT_TRUE, mark,
                          &selected);
        return selected != VARIANT_FALSE ? 1 : 0;
    };
    switch (reference.kind) {
    case hostapi::kSelectEdge: {
        int loose = 0;
        return selection.SelectEdgeAtPointWithMark(model, reference.point, 0, mark, loose);
    }
    case hostapi::kSelectFace: return selection.SelectFaceAtPointChecked(document, reference.point, 0, mark);
    case hostapi::kSelectVertex: return selection.SelectVertexAtPoint(model, reference.point, 0, mark);
    case hostapi::kSelectReferencePlane: {
        // The optional normal must be tested before it is dereferenced below; the axis case does
        // the same with its second point.
        if (!reference.vector) return 0;
        const CString name = FindReferencePlaneName(model, reference.point, *reference.vector);
        return name.IsEmpty() ? 0 : selectAt(L"PLANE", name, FRPosition());
    }
    case hostapi::kSelectReferenceAxis: {
        if (!reference.second) return 0;
        const CString name = FindAxisName(model, reference.point, *reference.second);
        return name.IsEmpty() ? 0 : selectAt(L"AXIS", name, FRPosition());
    }
    case hostapi::kSelectSketchSegment: return selectAt(L"EXTSKETCHSEGMENT", CString(), reference.point);
    case hostapi::kSelectSketchPoint: return selectAt(L"EXTSKETCHPOINT", CString(), reference.point);
    default: return 0;
    }
}

// The frame is computed into locals and copied out afterwards, so origin may be the same object as
// root. The three outputs are overwritten whatever the result is.
int UpdatePlaneFrame(const FRPosition& root, const FRUnitVector& normal, FRPosition& origin, FRPosition& xPoint,
                     FRPosition& yPoint) {
    FrameVector o;
    FrameVector x;
    FrameVector y;
    const int result = ComputePlaneFrame(ToFrame(root), ToFrame(normal), o, x, y);
    origin = FromFrame(o);
    xPoint = FromFrame(x);
    yPoint = FromFrame(y);
    return result;
}

// Compares the directions from r to p and from q to p; the absolute value makes q and r on
// opposite sides of p count as well. For p (0, 0, 0), q (1, 0, 0), r (-2, 0, 0) the product is -1
// and the answer 1; with r (0, 1, 0) it is 0 and the answer 0. FR_RESABS bounds a cosine here, not
// a distance.
int ArePointsCollinear(const FRPosition& p, const FRPosition& q, const FRPosition& r) {
    const double dot = normalise(p - r) % normalise(p - q);
    return std::fabs(dot) > 1.0 - FR_RESABS ? 1 : 0;
}

CString FindReferencePlaneName(IModelDoc* document, const FRPosition& point, const FRUnitVector& normal) {
    if (document == nullptr) return CString();
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR typeName;
        feature->GetTypeName(&typeName);
        double values[9] = {};
        if (typeName.ToWString() == hostapi::kTypeReferencePlane && PlaneParameters(feature, values)) {
            const FRUnitVector candidateNormal(values[6], values[7], values[8]);
            const FRPosition candidatePoint(values[0], values[1], values[2]);
            FRPosition stored = point;
            // Any point of the plane will do, not just its origin: (3, 4, 0) matches a plane at
            // (0, 0, 0) with normal (0, 0, 1). The same plane with normal (0, 0, -1) gives a
            // product of -1 and is passed over, so orientation is part of the match.
            if (candidateNormal % normal == 1.0 && stored.is_on_plane(candidatePoint, candidateNormal)) {
                SHORT rolledBack = 0;
                feature->IsRolledBack(&rolledBack);
                // The search ends here even if a later plane would match. Callers see the empty
                // name as not found: Create then makes a new plane, and SelectPlaneReference
                // reports 0.
                if (rolledBack != 0) return CString();
                CComBSTR name;
                if (FAILED(feature->GetName(&name))) return CString();
                return CString(name.ToWString());
            }
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return CString();
}

SPlane::SPlane() = default;

SPlane::SPlane(const FRPosition& root, const FRUnitVector& normal, int visibility, int pointAndNormal)
    : m_nVisibility(visibility), m_nPointAndNormal(pointAndNormal) {
    SetPointAndNormal(root, normal);
}

SPlane::SPlane(IFace2* face) { SetFromFace(face); }

// Only point and normal are read from the text, so the record keeps the default visibility code 3
// and the form by point and normal.
SPlane::SPlane(const CString& record) {
    SetPointAndNormal(ParsePosition(GetElementValue(record, L"m_rootPoint")),
                      ParseUnitVector(GetElementValue(record, L"m_normal")));
}

// The zero sends Create down the path that selects the references. Root, normal and frame points
// keep their default values in this form, so the getters for them do not describe the plane.
SPlane::SPlane(const std::array<PlaneReference, 3>& references, int visibility)
    : m_nVisibility(visibility), m_nPointAndNormal(0), m_references(references) {}

// Only the form in use is copied; the members of the other form keep what they held before. The
// frame is recomputed from root and normal, so frame points that the source took from
// SetFromThreePoints are not carried over.
SPlane& SPlane::operator=(const SPlane& source) {
    if (this == &source) return *this;
    m_nVisibility = source.m_nVisibility;
    m_nPointAndNormal = source.m_nPointAndNormal;
    if (m_nPointAndNormal == 1)
        SetPointAndNormal(source.m_root, source.m_normal);
    else
        m_references = source.m_references;
    return *this;
}

SPlane::~SPlane() = default;

int SPlane::SetPointAndNormal(const FRPosition& root, const FRUnitVector& normal) {
    m_root = root;
    m_normal = normal;
    if (normal == FRVector()) {
        // A null normal has no frame; the frame points stay at the origin and Create refuses.
        m_frameOrigin = m_frameX = m_frameY = FRPosition();
        return 1;
    }
    return UpdatePlaneFrame(m_root, m_normal, m_frameOrigin, m_frameX, m_frameY);
}

int SPlane::SetFromFace(IFace2* face) {
    if (face == nullptr) return 0;
    int error = 0;
    FRPosition root = GetPointOnFace(face, error);
    // When no point can be had on the face itself, the last three of the surface's plane values
    // serve as root. The normal comes from the face in both cases.
    if (error != 0) {
        CComPtr<ISurface> surface;
        if (face->GetSurface(&surface) != S_OK || !surface) return 0;
        double values[6] = {};
        surface->GetPlaneParameters(values);
        root = FRPosition(values[3], values[4], values[5]);
    }
    double normal[3] = {};
    face->GetNormal(normal);
    return SetPointAndNormal(root, FRUnitVector(normal[0], normal[1], normal[2]));
}

int SPlane::SetFromThreePoints(const FRPosition& p1, const FRPosition& p2, const FRPosition& p3) {
    if (ArePointsCollinear(p1, p2, p3)) return 0;
    m_root = m_frameOrigin = p1;
    m_frameX = p2;
    m_frameY = p3;
    // The order of the factors fixes which way the normal points. For p1 (0, 0, 0), p2 (1, 0, 0),
    // p3 (0, 1, 0) the product is (0, 0, -1); exchanging p2 and p3 turns it over.
    m_normal = normalise((p3 - p1) * (p2 - p1));
    return 1;
}

// Tries the form by references first and falls back to the plane's geometry, so a plane whose
// definition cannot be opened is still captured as long as its parameters can be read. The record
// returned is newly allocated and belongs to the caller.
SPlane* SPlane::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComBSTR typeName;
    if (FAILED(feature->GetTypeName(&typeName)) || typeName.ToWString() != hostapi::kTypeReferencePlane)
        return nullptr;
    // Any state other than hidden or shown, including one the host does not report, ends as code
    // 3, for which Create leaves the new plane's visibility alone.
    LONG visibility = 3;
    feature->GetVisibility(&visibility);
    const int code = visibility == hostapi::kVisibilityHidden || visibility == hostapi::kVisibilityShown
                         ? static_cast<int>(visibility)
                         : 3;
    // The entities the plane was built on, when its definition gives them.
    CComPtr<IDispatch> definition;
    CComQIPtr<IRefPlaneFeatureData> data;
    if (feature->GetDefinition(&definition) == S_OK && definition) data = definition;
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    SHORT granted = 0;
    if (data && active && data->AccessSelections(active, nullptr, &granted) == S_OK && granted == 1) {
        std::array<PlaneReference, 3> references;
        bool any = false;
        bool failed = false;
        for (LONG i = 0; i < 3 && !failed; ++i) {
            PlaneReference& reference = references[static_cast<std::size_t>(i)];
            LONG option = -1;
            double value = 0.0;
            data->GetConstraint(i, &option);
            data->GetConstraintValue(i, &value);
            reference.option = static_cast<int>(option);
            reference.value = value;
            LONG type = 0;
            CComPtr<IDispatch> entity;
            // An empty slot keeps kind -1 but has already received its option and value, because
            // Create hands all three pairs to the host, used or not.
            if (data->GetReference(i, &type, &entity) != S_OK || !entity) continue;
            any = true;
            failed = StoreReferenceEntity(entity, type, reference) == 0;
        }
        // The loop leaves by its condition rather than by a return, so access that was granted is
        // released here even when a reference could not be stored.
        data->ReleaseSelectionAccess();
        // A plane through sketch points alone is made again through points of its own.
        bool pointsOnly = true;
        // Two sketch points and an empty slot count as points only and go on to the geometry
        // below; a sketch point together with a face keeps the form by references.
        for (const PlaneReference& reference : references)
            pointsOnly = pointsOnly && (reference.kind == -1 || reference.kind == hostapi::kSelectSketchPoint);
        if (any && !failed && !pointsOnly) return new SPlane(references, code);
    }
    // A plane given by a point and a normal, one through sketch points alone, or one whose
    // references give no stored point, is kept by its geometry: its origin and normal.
    double values[9] = {};
    if (!PlaneParameters(feature, values)) return nullptr;
    const FRUnitVector normal(values[6], values[7], values[8]);
    if (normal == FRVector()) return nullptr;
    return new SPlane(FRPosition(values[0], values[1], values[2]), normal, code, 1);
}

int SPlane::ShowInfo() {
    wchar_t text[512];
    // The size is given in characters, 512, as the wide function expects, not in bytes. The name
    // is cast to a plain pointer because a class object cannot portably be passed through variable
    // arguments.
    std::swprintf(text, sizeof text / sizeof text[0],
                  L"Root Point :  { %lf %lf %lf } \nPlane Normal : { %lf %lf %lf }\n Plane Name : %ls", m_root.x(),
                  m_root.y(), m_root.z(), m_normal.x(), m_normal.y(), m_normal.z(),
                  static_cast<LPCTSTR>(m_strName));
    MessageBoxW(nullptr, text, L"Traxel", MB_OK);
    return 1;
}

// A repeated call returns at once and makes no second plane. The created flag is set only near the
// end of each path, so a call that failed can be tried again with the record still in the
// clipboard.
int SPlane::Create() {
    if (m_nCreated == 1) return 1;
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    if (m_nPointAndNormal != 1) {
        // The references must be selected before the insertion, which receives only options and
        // values and takes the entities from the current selection.
        if (SelectReferences() == 0) return 0;
        CComPtr<IFeatureManager> manager;
        if (model->GetFeatureManager(&manager) != S_OK || !manager) return 0;
        CComPtr<IFeature> plane;
        const HRESULT status = manager->InsertRefPlane(m_references[0].option, m_references[0].value,
                                                       m_references[1].option, m_references[1].value,
                                                       m_references[2].option, m_references[2].value, &plane);
        if (status != S_OK || !plane) return 0;
        plane.Release();
        if (SetName(CString()) == 0) return 0;
        m_nCreated = 1;
        // HideSelection acts on whatever is selected, so the plane has to be selected first.
        // Because Select is the left operand, it runs whatever the visibility code is.
        if (Select(false) == 1 && m_nVisibility == 1) model->HideSelection();
        return 1;
    }
    if (ArePointsCollinear(m_frameOrigin, m_frameX, m_frameY)) {
        if (m_normal == FRVector()) return 0;
        UpdatePlaneFrame(m_root, m_normal, m_frameOrigin, m_frameX, m_frameY);
        if (ArePointsCollinear(m_frameOrigin, m_frameX, m_frameY)) return 0;
    }
    // Looking for a match first keeps repeated pastes from piling up equal planes in the target.
    const CString existing = FindReferencePlaneName(model, m_frameOrigin, m_normal);
    if (!existing.IsEmpty()) {
        m_strName = existing;
    } else {
        const double origin[3] = {m_frameOrigin.x(), m_frameOrigin.y(), m_frameOrigin.z()};
        const double xPoint[3] = {m_frameX.x(), m_frameX.y(), m_frameX.z()};
        const double yPoint[3] = {m_frameY.x(), m_frameY.y(), m_frameY.z()};
        CComPtr<IFeature> plane;
        if (model->CreatePlaneThroughPoints(origin, xPoint, yPoint, 1, &plane) != S_OK || !plane) return 0;
        if (SetName(CString()) == 0) return 0;
    }
    m_nCreated = 1;
    // The plane keeps the state it was captured in; a plane known only by its point and normal
    // (code 3) keeps the host's default.
    if (Select(false) == 1 && m_nVisibility == 1) model->HideSelection();
    return 1;
}

int SPlane::SelectReferences() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    // The references are added to the selection one by one, so anything left selected from before
    // would be taken for one of them.
    model->ClearSelection(hostapi::kClearWholeSelection);
    int stored = 0;
    for (std::size_t i = 0; i < m_references.size(); ++i) {
        if (m_references[i].kind == -1) continue;
        ++stored;
        // A plane on fewer references than it had would be another plane.
        if (SelectPlaneReference(m_references[i], static_cast<int>(i)) == 0) {
            model->ClearSelection(hostapi::kClearWholeSelection);
            return 0;
        }
    }
    // A record with no stored reference fails here, and the count asks the host itself whether
    // anything is really selected.
    return stored > 0 && SelectedCount(model) > 0 ? 1 : 0;
}
