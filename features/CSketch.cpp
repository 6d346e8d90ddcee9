// CSketch: the plane, the entities, the creation in the host with its relations, selection by
// name, and the building of entities from the loops of a face.
#include "features/CSketch.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketchEntity.h"
#include "geometry/FRConstants.h"
#include "modeler/FacePredicates.h"
#include "modeler/HostSelectionHelpers.h"
#include "modeler/HostSketchHelpers.h"
#include "modeler/HostToggles.h"
#include "modeler/PlaneFrameMaths.h"
#include "platform/classlib/CException.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ISketch.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CReferencePlaneFeature.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// A sketch is a plane given by three points and an owned list of entities. Creation finds or makes
// the host plane, opens a sketch, draws the entities in list order, adds relations, closes the
// sketch and reads back its name, by which it is selected later. Plane and entities must therefore
// be set first. InsertSketch both opens and closes a sketch, so its calls must stay paired. The
// stored normal is kept opposite to the one spanned by the plane points in their order.
constexpr unsigned kFixedRelationToggle = 11;
constexpr LONG kExtrudeSketchCheck = 3;

// Each element of a one-dimensional safe array that can be read as an Element.
template <class Element, class Visit>
void VisitElements(const VARIANT& array, Visit visit) {
    // A variant that holds no array gives no visits and no error, so callers simply see an empty
    // result.
    if ((array.vt & VT_ARRAY) == 0 || array.parray == nullptr) return;
    LONG lower = 0;
    // Starting at -1 keeps the loop empty if neither bound can be read. The upper bound is
    // inclusive: bounds 0 and 2 visit three elements.
    LONG upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        Element element{};
        if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &element))) visit(element);
    }
}

// An element without the wanted interface stays in the list as a null pointer, so callers must
// test each one.
template <class T>
std::vector<CComPtr<T>> Elements(const VARIANT& array) {
    std::vector<CComPtr<T>> out;
    VisitElements<IDispatch*>(array, [&out](IDispatch* element) {
        CComPtr<IDispatch> held;
        // SafeArrayGetElement has already added a reference for the caller; Attach takes it over,
        // where a plain assignment would add a second and leak the first.
        held.Attach(element);
        out.push_back(CComQIPtr<T>(held.p));
    });
    return out;
}

std::vector<double> Doubles(const VARIANT& array) {
    std::vector<double> out;
    VisitElements<double>(array, [&out](double value) { out.push_back(value); });
    return out;
}

// The three conditions under which creators fix what they draw.
bool FixingAsked() {
    if (KVDocument::m_bAddConstraintsToSketch != 1) return false;
    if (CKVFeatureControls::GetInstance()->GetAutoDim() != 0) return false;
    short toggle = 0;
    // A toggle that cannot be read counts as off.
    if (GetAppToggle(kFixedRelationToggle, toggle) != S_OK) return false;
    return toggle != 0;
}

// The relation applies to whatever is selected in the host, so callers select first. The host's
// answer is not passed on.
void AddRelation(IModelDoc* document, const wchar_t* relation) {
    VARIANT_BOOL added = VARIANT_FALSE;
    document->AddRelation(CComBSTR(relation), &added);
}

}  // namespace

void ComputeSketchPlanePoints(const FRPosition& rootPoint, const FRUnitVector& normal, FRPosition& p0, FRPosition& p1,
                              FRPosition& p2) {
    const Point3 point{rootPoint.x(), rootPoint.y(), rootPoint.z()};
    const Point3 direction{normal.x(), normal.y(), normal.z()};
    Point3 origin{};
    Point3 xPoint{};
    Point3 yPoint{};
    GetPlaneFramePoints(point, direction, origin, xPoint, yPoint);
    p0 = FRPosition(origin.x, origin.y, origin.z);
    p1 = FRPosition(xPoint.x, xPoint.y, xPoint.z);
    p2 = FRPosition(yPoint.x, yPoint.y, yPoint.z);
    // The frame is right-handed about the normal, so its points always span the plane along
    // the normal; the exchange makes them span it against the normal, as a sketch's normal
    // is kept opposite to the host plane's (SetPlaneFromPoints and the arc rule rely on it).
    const FRUnitVector spanned = normalise((p1 - p0) * (p2 - p0));
    // Example: with normal (0,0,1), p0 at the origin, p1 = (1,0,0) and p2 = (0,1,0), the spanned
    // normal is (0,0,1) and the product 1, so the points change places and then span (0,0,-1).
    if ((spanned % normal) > 0.0) std::swap(p1, p2);
}

// ---- construction and plane ------------------------------------------------------------------

CSketch::CSketch() {
    // The document is bound once, at construction; a later change of the active document does not
    // move the sketch. Without a document the model pointer stays empty and BeginSketch returns 0.
    m_pDocument = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (m_pDocument != nullptr) m_pModelDoc = m_pDocument->GetModelDoc();
    SetType(KVFeatureSketch);
}

CSketch::CSketch(MOD_FACE& face) : CSketch() { BuildFromFaceLoops(face, 1); }

// The list owns its entities, so one that has been added must not be deleted elsewhere or put into
// a second sketch.
CSketch::~CSketch() {
    while (!m_Entities.IsEmpty()) delete static_cast<CSketchEntity*>(m_Entities.RemoveHead());
}

void CSketch::SetPlane(const FRPosition& rootPoint, const FRUnitVector& normal) {
    m_RootPoint = rootPoint;
    m_Normal = normal;
    ComputeSketchPlanePoints(rootPoint, normal, m_PlanePoints[0], m_PlanePoints[1], m_PlanePoints[2]);
}

// The surface supplies only the root point. Its normal is read because the call returns both, but
// the plane takes the normal of the face.
void CSketch::SetPlaneFromFace(const MOD_FACE& face) {
    FRPosition root;
    FRUnitVector surfaceNormal;
    face.geometry().get_plane_params(root, surfaceNormal);
    SetPlane(root, face.planar_normal());
}

void CSketch::SetPlaneFromPoints(const FRPosition& p0, const FRPosition& p1, const FRPosition& p2) {
    m_PlanePoints[0] = p0;
    m_RootPoint = p0;
    m_PlanePoints[1] = p1;
    m_PlanePoints[2] = p2;
    // The second edge comes first in the product, which gives the opposite of the spanned normal:
    // the origin, (1,0,0) and (0,1,0) give (0,0,-1).
    m_Normal = normalise((p2 - p0) * (p1 - p0));
}

void CSketch::GetPlanePoints(FRPosition& p0, FRPosition& p1, FRPosition& p2) const {
    p0 = m_PlanePoints[0];
    p1 = m_PlanePoints[1];
    p2 = m_PlanePoints[2];
}

// ---- entities ----------------------------------------------------------------------------------

bool CSketch::AddEntity(CSketchEntity* entity) {
    // Adding at the tail makes the order of the calls the order of drawing, which also decides
    // which entities meet at a joint.
    m_Entities.AddTail(entity);
    if (entity != nullptr) entity->SetSketch(this);
    return true;
}

// Each entity is offered all later ones, and one that it absorbs is removed and deleted. The scan
// then restarts, because the grown entity may now merge with one that was refused before: if A
// takes B, A is tried against C again. Each restart shortens the list by one, so the scan ends.
// Returns the number of entities left.
int CSketch::RemoveMergedEntities() {
    for (int i = 0; i < static_cast<int>(m_Entities.GetCount()); ++i) {
        auto* entity = static_cast<CSketchEntity*>(m_Entities.GetAt(m_Entities.FindIndex(i)));
        if (entity == nullptr) continue;
        for (int j = i + 1; j < static_cast<int>(m_Entities.GetCount()); ++j) {
            POSITION at = m_Entities.FindIndex(j);
            auto* other = static_cast<CSketchEntity*>(m_Entities.GetAt(at));
            if (entity->MergeWith(other) != 1) continue;
            m_Entities.RemoveAt(at);
            delete other;
            i = -1;  // the scan starts again from the first entity
            break;
        }
    }
    return static_cast<int>(m_Entities.GetCount());
}

int CSketch::BuildFromFaceLoops(MOD_FACE& face, int takePlane) {
    // With another value of takePlane the plane set earlier is kept.
    if (takePlane == 1) SetPlaneFromFace(face);
    MODENT_LIST loops;
    face.all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(loops[i]);
        const MOD_COEDGE start = loop.start();
        if (start.isNULL()) continue;
        // The body runs before the test, so a loop of a single coedge, such as a full circle, is
        // still added once. The walk ends on returning to the start, or at a null coedge if the
        // chain is open.
        MOD_COEDGE coedge = start;
        do {
            AddCoedge(coedge);
            coedge = coedge.next();
        } while (coedge.notNULL() && coedge != start);
    }
    return 1;
}

// The end points come from the coedge, not from its edge, so the entity runs in the direction of
// the loop.
int CSketch::AddCoedge(const MOD_COEDGE& coedge) {
    const MOD_EDGE edge = coedge.edge();
    return AddCurveEntity(edge.curve(), coedge.start_pos(), coedge.end_pos(), coedge.mid_pos(), coedge);
}

// ---- creation in the host ----------------------------------------------------------------------

int CSketch::CreateInModeller() {
    const int begun = BeginSketch();
    if (begun != 1) return begun;
    const int drawn = DrawEntities();
    if (drawn != 1) return drawn;
    return EndSketch();
}

// A failed drawing step has already closed the sketch, so returning without EndSketch leaves none
// open.
int CSketch::CreateInModellerWithTangency() {
    const int begun = BeginSketch();
    if (begun != 1) return begun;
    const int drawn = DrawEntitiesWithTangency();
    if (drawn != 1) return drawn;
    return EndSketch();
}

// Both pointers are kept without a copy, so the flags must live until the sketch is drawn and the
// owner until its constraints are added.
void CSketch::SetOwnerFeature(KVFeature* owner, const std::vector<int>* jointFlags) {
    m_pOwnerFeature = owner;
    m_pJointFlags = jointFlags;
}

int CSketch::BeginSketch() {
    const FRPosition* p = m_PlanePoints;
    // Two equal points cannot span a plane, so the call stops before the host is touched.
    if (p[0] == p[1] || p[0] == p[2] || p[1] == p[2]) return 0;
    if (!m_pModelDoc) return 0;
    SelectOrCreateSketchPlane();
    // InsertSketch is given no plane here; it depends on the step before it.
    if (m_pModelDoc->InsertSketch() != S_OK) return 0;
    return SetSketchTransform();
}

// Three ways are tried in order: a known plane at this place, an offset from a known parallel
// plane, and a new plane through the three points. New planes join the manager's list, so that
// later sketches can find them.
int CSketch::SelectOrCreateSketchPlane() {
    if (m_pDocument == nullptr || !m_pModelDoc) return 1;
    CAutomaticRecogMgr* manager = m_pDocument->GetRefPlaneMgr();
    const FRPosition& p0 = m_PlanePoints[0];
    const FRUnitVector n = normalise((m_PlanePoints[1] - p0) * (m_PlanePoints[2] - p0));
    CReferencePlaneFeature* plane = nullptr;
    if (manager->FindReferencePlane(p0, n, plane) == 1 && plane != nullptr) {
        plane->SelectInHost();
        return 1;
    }
    CReferencePlaneFeature* parallel = nullptr;
    if (manager->FindParallelReferencePlane(n, parallel) == 1 && parallel != nullptr) {
        FRUnitVector a;
        FRPosition b;
        parallel->GetNormal(a);
        parallel->GetRootPoint(b);
        // The distance below has no sign, so the side is found from the angle between the parallel
        // plane's normal and the direction to p0. Example: normal (0,0,1) and root at the origin;
        // p0 = (0,0,-5) gives angle pi, flip 1 and distance 5, while p0 = (3,0,4) gives about
        // 0.64, flip 0 and distance 4.
        const FRUnitVector d = normalise(p0 - b);
        const double angle = std::atan2((FRVector(a) * FRVector(d)).len(), FRVector(a) % FRVector(d));
        const SHORT flip = angle > 1.5707963267949 && angle < 4.7123889803847 ? 1 : 0;
        const double distance = p0.distance(p0.project_on_plane(b, a));
        auto* created = new CReferencePlaneFeature(p0, n, m_pDocument);
        manager->GetReferencePlaneList().AddTail(created);
        parallel->SelectInHost();
        m_pModelDoc->CreatePlaneAtOffset(distance, flip, nullptr);
        m_pModelDoc->GraphicsRedraw();
        // The name is taken from the newest host feature, so nothing else may be created between
        // the plane and this call.
        created->ReadNameFromLastFeature();
        return 1;
    }
    auto* created = new CReferencePlaneFeature(p0, n, m_pDocument);
    manager->GetReferencePlaneList().AddTail(created);
    const double first[3] = {p0.x(), p0.y(), p0.z()};
    const double second[3] = {m_PlanePoints[1].x(), m_PlanePoints[1].y(), m_PlanePoints[1].z()};
    const double third[3] = {m_PlanePoints[2].x(), m_PlanePoints[2].y(), m_PlanePoints[2].z()};
    m_pModelDoc->CreatePlaneThroughPoints(first, second, third, 0, nullptr);
    m_pModelDoc->GraphicsRedraw();
    created->ReadNameFromLastFeature();
    return 1;
}

// Reads the transform of the active sketch, so it is useful only once InsertSketch has opened one.
int CSketch::SetSketchTransform() {
    if (!m_pModelDoc) return 0;
    CComQIPtr<IModelDoc2> document(m_pModelDoc.p);
    return GetActiveSketchTransform(document, m_SketchTransform);
}

// Stops at the first entity that is null or cannot be drawn; an empty list counts as drawn.
int CSketch::DrawEntities() {
    for (POSITION at = m_Entities.GetHeadPosition(); at != nullptr;) {
        auto* entity = static_cast<CSketchEntity*>(m_Entities.GetNext(at));
        if (entity == nullptr || entity->Draw() == 0) return 0;
    }
    return 1;
}

int CSketch::DrawEntitiesWithTangency() {
    // Closes the open sketch and supplies the 0 that each failing path returns.
    auto closeSketch = [this] {
        m_pModelDoc->InsertSketch();
        return 0;
    };
    POSITION at = m_Entities.GetHeadPosition();
    // Nothing to draw is no failure: the sketch stays open for EndSketch to close.
    if (at == nullptr) return 1;
    auto* previous = static_cast<CSketchEntity*>(m_Entities.GetNext(at));
    if (previous == nullptr || previous->Draw() == 0) return closeSketch();
    // Counts the joints that have used up a flag. With flags 1 and 0 and three entities, the first
    // pair is made tangent and the second is not. A pair lacking a host segment uses no flag, so
    // the flags must be listed without it.
    int joint = 0;
    while (at != nullptr) {
        auto* current = static_cast<CSketchEntity*>(m_Entities.GetNext(at));
        if (current == nullptr || current->Draw() == 0) return closeSketch();
        ISketchSegment* a = previous->GetHostSegment();
        ISketchSegment* b = current->GetHostSegment();
        if (a != nullptr && b != nullptr && m_bTangency != 0) {
            // A joint the owner gave no flag for is drawn without a tangent relation.
            const bool tangent = m_pJointFlags != nullptr && joint < static_cast<int>(m_pJointFlags->size()) &&
                                 (*m_pJointFlags)[static_cast<std::size_t>(joint)] == 1;
            if (tangent && !AddTangentRelation(a, b)) return closeSketch();
            ++joint;
        }
        previous = current;
    }
    return 1;
}

int CSketch::EndSketch() {
    if (!m_pModelDoc) return 0;
    // The constraint steps work on the active sketch, so they must run before InsertSketch closes
    // it; the name is read after that.
    AddFixedConstraints();
    FullyConstrain();
    CheckActiveSketch(m_pDocument != nullptr ? m_pDocument->GetRefPlaneMgr() : nullptr, m_pModelDoc,
                      kExtrudeSketchCheck);
    m_pModelDoc->InsertSketch();
    return FinishNaming();
}

// For a sketch whose opening and closing the caller handles: the finishing steps are those of
// EndSketch, without the sketch check and without closing.
int CSketch::FinishOpenSketch() {
    AddFixedConstraints();
    FullyConstrain();
    return FinishNaming();
}

// Takes the newest feature in the host as this sketch, so no other feature may be added before
// this call. The created flag is set only once a name is known, because selection relies on both.
int CSketch::FinishNaming() {
    if (m_pDocument == nullptr) return 0;
    CString name;
    CString typeName;
    if (m_pDocument->GetLastFeatureName(name, typeName) == 0) return 0;
    m_strSketchName = name;
    m_bCreated = 1;
    return 1;
}

int CSketch::AddFixedConstraints() {
    if (!FixingAsked()) return 1;
    // A selection left over from earlier would otherwise be fixed together with the points.
    if (m_pDocument != nullptr) m_pDocument->ClearSelection();
    CComPtr<ISketch> sketch;
    if (m_pModelDoc->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    CComVariant points;
    if (sketch->GetPoints(&points) != S_OK) return 1;
    for (const CComPtr<ISketchPoint>& point : Elements<ISketchPoint>(points)) {
        if (!point) continue;
        VARIANT_BOOL selected = VARIANT_FALSE;
        point->Select(VARIANT_TRUE, 0, &selected);
        AddRelation(m_pModelDoc, hostapi::kRelationFixed);
    }
    // For a sweep's sketch the straight segments are left without a fixed relation of their own.
    if (m_pOwnerFeature != nullptr && m_pOwnerFeature->GetType() == KVFeatureSweep)
        AddFixedSweepSegmentConstraints();
    else
        AddFixedSegmentConstraints();
    return 1;
}

int CSketch::AddFixedSegmentConstraints() { return AddFixedSegments(false); }

int CSketch::AddFixedSweepSegmentConstraints() { return AddFixedSegments(true); }

// A line, arc or similar segment is selected whole, while a spline is represented by the sketch
// points it passes through. One fixed relation is then added for each segment handled.
int CSketch::AddFixedSegments(bool skipLines) {
    if (!FixingAsked()) return 1;
    if (m_pDocument != nullptr) m_pDocument->ClearSelection();
    CComPtr<ISketch> sketch;
    if (m_pModelDoc->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    CComVariant points;
    CComVariant segments;
    if (sketch->GetPoints(&points) != S_OK || sketch->GetSegments(&segments) != S_OK) return 0;
    for (const CComPtr<ISketchSegment>& segment : Elements<ISketchSegment>(segments)) {
        if (!segment) continue;
        LONG type = -1;
        segment->GetType(&type);
        if (skipLines && type == hostapi::kSegmentLine) continue;
        if (type == hostapi::kSegmentSpline) {
            CComVariant through;
            if (segment->GetSplinePoints(&through) != S_OK) return 1;
            const std::vector<double> values = Doubles(through);
            // Leaves only this spline's points selected when the relation is added.
            m_pDocument->ClearSelection();
            // The values come as x, y, z triples, and an incomplete triple at the end is ignored:
            // seven values give the points starting at 0 and 3.
            for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
                CComVariant all;
                sketch->GetPoints(&all);
                for (const CComPtr<ISketchPoint>& point : Elements<ISketchPoint>(all)) {
                    double xyz[3] = {};
                    if (!point || point->GetCoordinates(xyz) != S_OK) continue;
                    // The spline returns bare coordinates, so the matching sketch point is found
                    // by comparing each coordinate within the tolerance; the first match is taken.
                    if (std::fabs(xyz[0] - values[i]) < FR_RESABS && std::fabs(xyz[1] - values[i + 1]) < FR_RESABS &&
                        std::fabs(xyz[2] - values[i + 2]) < FR_RESABS) {
                        VARIANT_BOOL selected = VARIANT_FALSE;
                        point->Select(VARIANT_TRUE, 0, &selected);
                        break;
                    }
                }
            }
        } else {
            VARIANT_BOOL selected = VARIANT_FALSE;
            segment->Select(VARIANT_TRUE, 0, &selected);
        }
        AddRelation(m_pModelDoc, hostapi::kRelationFixed);
    }
    return 1;
}

// Needs an open sketch. If automatic dimensioning is on, the host is not asked to constrain, and
// the result is still 1.
int CSketch::FullyConstrain() {
    if (KVDocument::m_bAutoConstrainAll != 1) return 1;
    CComPtr<ISketch> sketch;
    if (!m_pModelDoc || m_pModelDoc->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    if (CKVFeatureControls::GetInstance()->GetAutoDim() == 0) {
        LONG fixed = 0;
        sketch->ConstrainAll(&fixed);
    }
    return 1;
}

// ---- selection and the rest ------------------------------------------------------------------

int CSketch::SelectByName(int mark, const FRPosition& point, bool append) {
    // Before creation there is no host name to select by.
    if (m_bCreated == 0 || m_pDocument == nullptr || !m_pModelDoc) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_pModelDoc->SelectByID(CComBSTR(m_strSketchName.GetString()), CComBSTR(L"SKETCH"), point.x(), point.y(),
                            point.z(), append ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
    // The answer comes from the host's selected flag, not from the call's status.
    return selected != VARIANT_FALSE ? 1 : 0;
}

// Replaces the current selection, as append is false.
int CSketch::Select() { return SelectByName(0, FRPosition(), false); }

int CSketch::SelectWithMark(int mark) { return SelectByName(mark, FRPosition(), false); }

int CSketch::SelectAtPoint(int mark, const FRPosition& point, int append) {
    return SelectByName(mark, point, append != 0);
}

// Changes only the stored name and does not rename the host feature; later selection looks for the
// new name.
bool CSketch::SetName(const CString& name) {
    m_strSketchName = name;
    return true;
}

int CSketch::ShowInfo() {
    CString text;
    text.Format(L"Root Point :  { %lf %lf %lf } \nPlanar Normal : { %lf %lf %lf }\n Sketch Name : %s", m_RootPoint.x(),
                m_RootPoint.y(), m_RootPoint.z(), m_Normal.x(), m_Normal.y(), m_Normal.z(),
                m_strSketchName.GetString());
    // The message box is modal, so the call returns only after the user closes it.
    MessageBoxW(nullptr, text.GetString(), L"", MB_OK);
    return 1;
}

int CSketch::TestRootPointFace() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    // The pick works on a copy, so it cannot move the sketch's root point.
    FRPosition point = m_RootPoint;
    IFace2* picked = nullptr;
    if (document->ChamFilPickFace(point, 1, picked, 0) == 0 || picked == nullptr) return 0;
    // The picked face only proves that the pick succeeded, so its reference is given back at once;
    // the face tested below is the one selected in the host.
    picked->Release();
    CComPtr<IFace> selected;
    selected.Attach(GetSelectedFace(document->GetModelDoc2()));
    if (!selected) return 0;
    if (!IsPlanarFace(MOD_FACE(static_cast<IUnknown*>(selected.p)))) return 0;
    // Reached only for a planar face; on each earlier return the flag keeps its value.
    m_bSideFlag = 0;
    return 1;
}
