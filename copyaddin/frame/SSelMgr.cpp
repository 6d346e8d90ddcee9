// Selection at stored points in the paste target, and the reading of the host's selection.
#include "copyaddin/frame/SSelMgr.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/frame/ViewStateGuard.h"
#include "copyaddin/frame/ViewTurner.h"
#include "geometry/FRConstants.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/ISurface.h"
#include "platform/host/IVertex.h"
#include "platform/host/IZanthec.h"

#include <cmath>

namespace {

// The two loops that turn the view make at most 24 picks for each of 24 tilts, 576 in all. The
// constants belong together: 24 steps of 15 degrees make 360, so a full pass about Y ends where it
// began before the next turn about X. If one is changed alone, the passes overlap or leave a gap.
constexpr int kTurnSteps = 24;
constexpr double kTurnDegrees = 15.0;

FRPosition PointOf(const double* values) { return FRPosition(values[0], values[1], values[2]); }

/// A pick at the point: with clearFirst 1 the selection is cleared and a new one made.
bool PickAt(IModelDoc* document, const wchar_t* type, const FRPosition& point, int clearFirst, int mark) {
    // Only the value 1 clears; any other value of clearFirst appends to what is already selected.
    // The clear comes before the pick, so after a miss with clearFirst 1 the old selection is gone
    // as well.
    if (clearFirst == 1) document->ClearSelection(hostapi::kClearWholeSelection);
    // Starts as false, and the status of the call is not looked at: a call that fails without
    // writing the flag reads as a miss.
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(CComBSTR(L""), CComBSTR(type), point.x(), point.y(), point.z(),
                         clearFirst == 1 ? VARIANT_FALSE : VARIANT_TRUE, mark, &selected);
    return selected == VARIANT_TRUE;
}

// Addresses the object by the same type and point that PickAt used. The host's answer is not
// passed on, so callers go on in the same way whether or not something was deselected.
void DeselectAt(IModelDoc* document, const wchar_t* type, const FRPosition& point) {
    VARIANT_BOOL deselected = VARIANT_FALSE;
    document->DeselectByID(CComBSTR(L""), CComBSTR(type), point.x(), point.y(), point.z(), &deselected);
}

/// The selected object at index (1-based) of the type; null for another type.
template <class T>
CComPtr<T> SelectedObject(IModelDoc* document, LONG index, LONG type) {
    if (document == nullptr) return {};
    CComPtr<ISelectionMgr> selection;
    if (document->GetSelectionManager(&selection) != S_OK || !selection) return {};
    LONG found = 0;
    // The type is compared before the object is fetched, so a selected edge asked for as a face
    // gives null here and is never queried for the wrong interface.
    if (selection->GetSelectedObjectType(index, &found) != S_OK || found != type) return {};
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(index, &object) != S_OK || !object) return {};
    CComPtr<T> typed;
    // If the object lacks the interface, typed stays null, and that null is the answer the callers
    // test for.
    object.QueryInterface(&typed);
    return typed;
}

// Gives 0 for a null document or when there is no selection manager. As selection indexes start at
// 1, the getters below also use this count as the index of the last selected object.
LONG SelectedCount(IModelDoc* document) {
    CComPtr<ISelectionMgr> selection;
    LONG count = 0;
    if (document != nullptr && document->GetSelectionManager(&selection) == S_OK && selection)
        selection->GetSelectedObjectCount(&count);
    return count;
}

// A null body or a failed call gives an empty list, so the loops over the result simply do not
// run. Elements may be null and are tested by the callers.
std::vector<CComPtr<IEdge>> BodyEdges(IBody2* body) {
    CComVariant edges;
    if (body == nullptr || body->GetEdges(&edges) != S_OK) return {};
    return traxel::DispatchArray<IEdge>(edges);
}

/// The point lies on the edge (the host's closest point is the point within FR_RESABS).
bool EdgeHasPoint(IEdge* edge, const FRPosition& point) {
    double closest[3] = {};
    double parameter = 0.0;
    if (edge->GetClosestPoint(point.x(), point.y(), point.z(), closest, &parameter) != S_OK) return false;
    // This is a straight-line distance, unlike the per-axis comparison in PointsCoincide, and the
    // limit itself is excluded.
    return point.distance(PointOf(closest)) < FR_RESABS;
}

}  // namespace

// ---- point checks ---------------------------------------------------------------------------------

int SSelMgr::PointsCoincide(const FRPosition& a, const FRPosition& b) {
    // Each axis is compared on its own, so the accepted region is a cube and not a sphere. A
    // difference of 5e-7 on all three axes coincides; 2e-6 on a single axis does not.
    return std::fabs(a.x() - b.x()) < 1e-6 && std::fabs(a.y() - b.y()) < 1e-6 && std::fabs(a.z() - b.z()) < 1e-6
               ? 1
               : 0;
}

// The same per-axis test with a wider limit: points 5e-5 apart in x coincide here but not in
// PointsCoincide.
int SSelMgr::PointsCoincideLoosely(const FRPosition& a, const FRPosition& b) {
    const double t = 1e-4;
    return a.x() > b.x() - t && a.x() < b.x() + t && a.y() > b.y() - t && a.y() < b.y() + t && a.z() > b.z() - t &&
                   a.z() < b.z() + t
               ? 1
               : 0;
}

// A null face counts as not holding the point. The callers rely on this, since they pass the
// result of GetSelectedFace, which is null when the last selected object is no face.
int SSelMgr::FaceHoldsPoint(const FRPosition& point, IFace2* face) {
    if (face == nullptr) return 0;
    double closest[5] = {};
    if (face->GetClosestPoint(point.x(), point.y(), point.z(), closest) != S_OK) return 0;
    // Of the five values the host fills in, only the first three, the position, are used.
    return PointsCoincide(point, PointOf(closest));
}

int SSelMgr::EdgeHoldsPoint(const FRPosition& point, IEdge* edge, int& loose) {
    if (edge == nullptr) return 0;
    double closest[5] = {};
    double parameter = 0.0;
    if (edge->GetClosestPoint(point.x(), point.y(), point.z(), closest, &parameter) != S_OK) return 0;
    if (loose != 0) {
        // The switch belongs to the caller and is reset through the reference, so the next check
        // with the same variable is strict again. It is reset whether or not the point passes, but
        // a null edge or a failed closest-point call returns earlier and leaves it set.
        loose = 0;
        return PointsCoincideLoosely(point, PointOf(closest));
    }
    return PointsCoincide(point, PointOf(closest));
}

// ---- faces ----------------------------------------------------------------------------------------

int SSelMgr::SelectFaceAtPointWithMark(IModelDoc* document, const FRPosition& point, int clearFirst,
                                       int mark) const {
    if (document == nullptr) return 0;
    // The host's pick is taken as it is: there is no check that the face holds the point and no
    // search of the bodies. SelectFaceAtPointChecked does both.
    return PickAt(document, hostapi::kSelectNameFace, point, clearFirst, mark) ? 1 : 0;
}

int SSelMgr::SelectPlanarFaceAtPoint(IModelDoc* document, const FRPosition& point, int clearFirst) const {
    if (document == nullptr) return 0;
    // Must be constructed before the view mode is set and the turner is made: locals are destroyed
    // in reverse order, so the guard goes last, after all turning is over, on every way out.
    ViewStateGuard guard(document);
    ApplyViewMode(document, 1);
    ViewTurner turner(document);
    bool selected = false;
    for (int i = 0; i < kTurnSteps && !selected; ++i) {
        for (int j = 0; j < kTurnSteps; ++j) {
            selected = PickAt(document, hostapi::kSelectNameFace, point, clearFirst, 0);
            // Planarity is tested only for a fresh selection, because IsSelectedFacePlanar reads
            // the object at index 1. When the pick is appended to earlier objects, index 1 may be
            // one of those.
            if (selected && clearFirst == 1) {
                selected = IsSelectedFacePlanar(document) == 1;
                if (!selected) document->ClearSelection(hostapi::kClearWholeSelection);
            }
            if (selected) {
                CComPtr<IFace2> face = GetSelectedFace(document);
                // Leaves the inner loop before the turn below. As selected is still true, the
                // outer loop ends too.
                if (FaceHoldsPoint(point, face) == 1) break;
                // The rejected face has to leave the selection before the next try; with
                // clearFirst 0 later picks are appended and it would stay among them.
                DeselectAt(document, hostapi::kSelectNameFace, point);
                selected = false;
            }
            turner.TurnAboutY(kTurnDegrees);
        }
        // Reached with selected false only after all 24 turns about Y have failed at this tilt.
        if (!selected) turner.TurnAboutX(kTurnDegrees);
    }
    return selected ? 1 : 0;
}

int SSelMgr::SelectFaceAtPointChecked(IModelDoc2* document, const FRPosition& point, int clearFirst,
                                      int mark) const {
    if (document == nullptr) return 0;
    ViewStateGuard guard(document);
    ApplyViewMode(document, 1);
    bool selected = PickAt(document, hostapi::kSelectNameFace, point, clearFirst == 1 ? 1 : 0, mark);
    if (selected) {
        CComPtr<IFace2> face = GetSelectedFace(document);
        // A successful pick says only that some face was hit. The face is kept only if its closest
        // point to the stored point coincides with it; otherwise it is dropped and the bodies are
        // searched by geometry, which does not depend on the view.
        if (FaceHoldsPoint(point, face) == 0) {
            DeselectAt(document, hostapi::kSelectNameFace, point);
            selected = SelectFaceOnPartBodies(document, point, mark) == 1;
        }
    } else {
        DeselectAt(document, hostapi::kSelectNameFace, point);
        // The search appends to the selection. That also suits clearFirst 1, because PickAt has
        // already cleared the selection before it missed.
        selected = SelectFaceOnPartBodies(document, point, mark) == 1;
    }
    return selected ? 1 : 0;
}

// Bodies are tried in the host's order and the first success ends the search. The result of
// GetPartBodies needs no check: for a document that is no part the list is empty and 0 is
// returned.
int SSelMgr::SelectFaceOnPartBodies(IModelDoc2* document, const FRPosition& point, int mark) const {
    std::vector<CComPtr<IBody2>> bodies;
    GetPartBodies(document, bodies);
    for (const CComPtr<IBody2>& body : bodies)
        if (body && SelectBodyFaceAtPoint(document, body, point, mark) == 1) return 1;
    return 0;
}

int SSelMgr::SelectBodyFaceAtPoint(IModelDoc2* document, IBody2* body, const FRPosition& point, int mark) const {
    std::vector<CComPtr<IFace2>> faces;
    GetBodyFaces(body, faces);
    for (const CComPtr<IFace2>& face : faces) {
        // Uses IsPointOnFace, which relies on the equality of FRPosition, and not the 1e-6 limit
        // that FaceHoldsPoint applies to a pick.
        if (!face || IsPointOnFace(point, face) != 1) continue;
        CComQIPtr<IEntity> entity(face);
        if (!entity) continue;
        // The first face that holds the point and is an entity decides for this body: if the host
        // refuses it, 0 is returned without trying the remaining faces, and the caller moves on to
        // the next body. Append is 1 so that earlier selections are kept.
        return mark != 0 ? SelectEntityWithMark(document, entity, 1, mark, 1) : SelectEntity(document, entity, 1, 1);
    }
    return 0;
}

// ---- edges ----------------------------------------------------------------------------------------

int SSelMgr::SelectEdgeAtPoint(IModelDoc* document, const FRPosition& point, int clearFirst, int& loose) const {
    // Passes loose on by reference, so the caller sees the switch used up here as well.
    return SelectEdgeAtPointWithMark(document, point, clearFirst, 0, loose);
}

int SSelMgr::SelectEdgeAtPointWithMark(IModelDoc* document, const FRPosition& point, int clearFirst, int mark,
                                       int& loose) const {
    if (document == nullptr) return 0;
    ViewStateGuard guard(document);
    ApplyViewMode(document, 1);
    bool selected = PickAt(document, hostapi::kSelectNameEdge, point, clearFirst, mark);
    if (selected) {
        CComPtr<IEdge> edge = GetSelectedEdge(document);
        // Only this check of the picked edge reads loose. With it set, an edge 5e-5 away on one
        // axis is accepted; the body search below measures with FR_RESABS whatever the switch
        // says.
        if (EdgeHoldsPoint(point, edge, loose) != 1) {
            DeselectAt(document, hostapi::kSelectNameEdge, point);
            selected = SelectEdgeOnPartBodies(document, point, mark) == 1;
        }
    } else {
        DeselectAt(document, hostapi::kSelectNameEdge, point);
        selected = SelectEdgeOnPartBodies(document, point, mark) == 1;
    }
    return selected ? 1 : 0;
}

int SSelMgr::SelectEdgeOnPartBodies(IModelDoc* document, const FRPosition& point, int mark) const {
    std::vector<CComPtr<IBody2>> bodies;
    GetPartBodies(document, bodies);
    for (const CComPtr<IBody2>& body : bodies)
        if (body && SelectBodyEdgeAtPoint(body, document, point, mark) == 1) return 1;
    return 0;
}

int SSelMgr::SelectBodyEdgeAtPoint(IBody2* body, IModelDoc* document, const FRPosition& point, int mark) const {
    for (const CComPtr<IEdge>& edge : BodyEdges(body)) {
        if (!edge || !EdgeHasPoint(edge, point)) continue;
        CComQIPtr<IEntity> entity(edge);
        // Ends the search of this body only; SelectEdgeOnPartBodies then tries the next one.
        if (!entity) return 0;
        // The edge holds the point: it is the one meant, whatever the host's select answers.
        if (mark != 0)
            SelectEntityWithMark(document, entity, 1, mark, 1);
        else
            SelectEntity(document, entity, 1, 1);
        return 1;
    }
    return 0;
}

// Goes straight to the geometry, without a pick or a change of the view, and selects with mark 0.
int SSelMgr::SelectBodyEdgeNearPoint(const FRPosition& point, IModelDoc* document, int append) const {
    std::vector<CComPtr<IBody2>> bodies;
    GetPartBodies(document, bodies);
    for (const CComPtr<IBody2>& body : bodies) {
        for (const CComPtr<IEdge>& edge : BodyEdges(body)) {
            if (!edge || !EdgeHasPoint(edge, point)) continue;
            CComQIPtr<IEntity> entity(edge);
            // Leaves only the loop over this body's edges; the outer loop continues with the next
            // body.
            if (!entity) break;
            VARIANT_BOOL selected = VARIANT_FALSE;
            entity->Select(append != 0 ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
            // Here the host's answer counts: a refused edge is passed over and the search goes on,
            // whereas SelectBodyEdgeAtPoint reports success once an edge holds the point.
            if (selected != VARIANT_FALSE) return 1;
        }
    }
    return 0;
}

// ---- vertices, bodies, sketch lines ---------------------------------------------------------------

int SSelMgr::SelectVertexAtPoint(IModelDoc* document, const FRPosition& point, int clearFirst, int mark) const {
    if (document == nullptr) return 0;
    ViewStateGuard guard(document);
    ApplyViewMode(document, 1);
    ViewTurner turner(document);
    bool selected = false;
    for (int i = 0; i < kTurnSteps && !selected; ++i) {
        for (int j = 0; j < kTurnSteps; ++j) {
            // The first vertex the host reports is accepted; unlike the face scan, nothing
            // compares its position with the point afterwards.
            selected = PickAt(document, hostapi::kSelectNameVertex, point, clearFirst, mark);
            if (selected) break;
            turner.TurnAboutY(kTurnDegrees);
        }
        if (!selected) turner.TurnAboutX(kTurnDegrees);
    }
    return selected ? 1 : 0;
}

int SSelMgr::SelectBodyAtPoint(IModelDoc2* document, const FRPosition& point, int append, int mark) const {
    if (document == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    const HRESULT status = document->SelectByID(CComBSTR(L""), CComBSTR(L"SOLIDBODY"), point.x(), point.y(),
                                                point.z(), append != 0 ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
    // Both are required: the call must succeed and the host must report the object as selected.
    return status == S_OK && selected != VARIANT_FALSE ? 1 : 0;
}

int SSelMgr::SelectBodiesAtPoints(IModelDoc2* document, const std::vector<FRPosition>& points, int append,
                                  int mark) const {
    // Nothing to select counts as success, and so does a null document.
    if (points.empty() || document == nullptr) return 1;
    int result = 1;
    for (const FRPosition& point : points)
        if (SelectBodyAtPoint(document, point, append, mark) == 0) result = 0;
    return result;
}

int SSelMgr::SelectBodiesAtPointTriples(IModelDoc2* document, const std::vector<FRPosition>& points, int append,
                                        int mark) const {
    if (points.empty() || document == nullptr) return 1;
    int result = 1;
    // The bound needs a complete triple, so leftover points are ignored: with 7 points the loop
    // runs for 0 and 3 and stops at 6, since 6 + 2 is not below 7. GetBodyPointTriple writes its
    // points in the same layout.
    for (std::size_t body = 0; body + 2 < points.size(); body += 3) {
        int r = SelectBodyAtPoint(document, points[body], append, mark);
        // The second and third points are fallbacks for the same body, tried only while the ones
        // before have failed, so a body is selected through one point at most.
        if (r == 0) r = SelectBodyAtPoint(document, points[body + 1], append, mark);
        if (r == 0) r = SelectBodyAtPoint(document, points[body + 2], append, mark);
        result = r;
    }
    return result;
}

int SSelMgr::SelectSketchLineAtMidPoint(ISketch* sketch, const FRPosition& point, int mark, int append,
                                        int lengthCheck, double length) const {
    if (sketch == nullptr) return 0;
    CComVariant segments;
    if (sketch->GetSegments(&segments) != S_OK) return 0;
    for (const CComPtr<ISketchSegment>& segment : traxel::DispatchArray<ISketchSegment>(segments)) {
        LONG type = -1;
        if (!segment || segment->GetType(&type) != S_OK || type != hostapi::kSegmentLine) continue;
        double start[3] = {};
        double end[3] = {};
        segment->GetStartPoint(start);
        segment->GetEndPoint(end);
        // The host gives sketch coordinates; the records store what the sketch stores.
        const FRPosition mid((start[0] + end[0]) / 2.0, (start[1] + end[1]) / 2.0, (start[2] + end[2]) / 2.0);
        if (PointsWithinTolerance(point, mid, FR_RESABS) == 0) continue;
        // Lines of different length can share a mid-point: (-1,0)-(1,0) and (-3,0)-(3,0) both have
        // (0,0). With the check on and length 2, the second, of length 6, is skipped. A deviation
        // of exactly FR_RESABS still passes.
        if (lengthCheck == 1) {
            const double segmentLength = PointOf(start).distance(PointOf(end));
            if (segmentLength > length + FR_RESABS || segmentLength < length - FR_RESABS) continue;
        }
        VARIANT_BOOL selected = VARIANT_FALSE;
        segment->Select(append != 0 ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
        // A line the host refuses does not end the search; a later line that matches may still be
        // selected.
        if (selected != VARIANT_FALSE) return 1;
    }
    return 0;
}

int SSelMgr::SelectEntity(IModelDoc* document, IEntity* entity, int append, int ensureVisible) const {
    return SelectEntityWithMark(document, entity, append, 0, ensureVisible);
}

// The document and the last argument are unnamed and have no effect, so callers get the same
// result for either value of ensureVisible. All entity selection goes through here except that of
// SelectBodyEdgeNearPoint, which calls the entity itself.
int SSelMgr::SelectEntityWithMark(IModelDoc*, IEntity* entity, int append, int mark, int) const {
    // Documents are always visible in the host stand-in: there is no visibility to switch.
    if (entity == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    const HRESULT status = entity->Select(append != 0 ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
    return status == S_OK && selected != VARIANT_FALSE ? 1 : 0;
}

// ---- reading the selection ------------------------------------------------------------------------

CComPtr<IFace2> SSelMgr::GetSelectedFace(IModelDoc* document) const {
    // Reads the last object, at index count, because a pick that was just appended stands at the
    // end. After a pick of another type the result is null.
    return SelectedObject<IFace2>(document, SelectedCount(document), hostapi::kSelectFace);
}

CComPtr<IEdge> SSelMgr::GetSelectedEdge(IModelDoc* document) const {
    return SelectedObject<IEdge>(document, SelectedCount(document), hostapi::kSelectEdge);
}

CComPtr<IVertex> SSelMgr::GetSelectedVertex(IModelDoc* document) const {
    return SelectedObject<IVertex>(document, SelectedCount(document), hostapi::kSelectVertex);
}

CComPtr<IEdge> SSelMgr::GetSelectedEdgeWithMark(IModelDoc* document, int mark) const {
    CComPtr<ISelectionMgr> selection;
    if (document == nullptr || document->GetSelectionManager(&selection) != S_OK || !selection) return {};
    const LONG count = SelectedCount(document);
    for (LONG i = 1; i <= count; ++i) {
        LONG objectMark = 0;
        selection->GetSelectedObjectMark(i, &objectMark);
        if (objectMark != mark) continue;
        // An object that carries the mark but is no edge gives null, and the loop goes on to the
        // next one.
        if (CComPtr<IEdge> edge = SelectedObject<IEdge>(document, i, hostapi::kSelectEdge)) return edge;
    }
    return {};
}

int SSelMgr::IsSelectedFacePlanar(IModelDoc* document) const {
    // Reads the first selected object and not the last as GetSelectedFace does, so the answer
    // describes a new pick only when the selection was cleared before it.
    return IsFacePlanar(SelectedObject<IFace2>(document, 1, hostapi::kSelectFace));
}

int SSelMgr::HasSelection() const {
    // Works on the document active in the host, not on one the caller names. Without a host or an
    // active document the answer is 0.
    IZanthec* host = TRXApp::GetZanthec();
    CComPtr<IModelDoc> active;
    if (host == nullptr || host->GetActiveDocument(&active) != S_OK || !active) return 0;
    return SelectedCount(active) > 0 ? 1 : 0;
}

// ---- features -------------------------------------------------------------------------------------

int SSelMgr::GetSelectedFeatures(IModelDoc* document, std::vector<CComPtr<IFeature>>& features) const {
    features.clear();
    if (document == nullptr) return -1;
    CComPtr<ISelectionMgr> selection;
    if (document->GetSelectionManager(&selection) != S_OK || !selection) return -1;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    // For an empty selection this returns the count, 0; the value -1 above stands for a null
    // document or no selection manager.
    if (count <= 0) return static_cast<int>(count);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) break;
        CComQIPtr<IFeature> feature(object);
        // Stops instead of skipping: for feature, feature, face, feature the result is the first
        // two.
        if (!feature) break;
        features.push_back(feature);
    }
    return static_cast<int>(features.size());
}

int SSelMgr::GetUnselectedFeatures(IModelDoc* document, std::vector<CComPtr<IFeature>>& features) const {
    features.clear();
    if (document == nullptr) return -1;
    LONG count = 0;
    // The count serves only to check that the document can list its features; the walk below
    // follows GetNextFeature until it gives null.
    if (document->GetFeatureCount(&count) != S_OK || count < 0) return -1;
    std::vector<CComPtr<IFeature>> selected;
    // The return value is not needed: on failure the list is empty, and every feature of the walk
    // then counts as unselected.
    GetSelectedFeatures(document, selected);
    CComPtr<IFeature> feature;
    GetFirstTreeFeature(document, feature);
    while (feature) {
        bool isSelected = false;
        for (const CComPtr<IFeature>& candidate : selected) {
            // COM promises a stable pointer only for IUnknown, so both sides are queried for it
            // before comparing. Two IFeature pointers to one object may differ.
            CComPtr<IUnknown> a;
            CComPtr<IUnknown> b;
            feature.QueryInterface(&a);
            candidate.QueryInterface(&b);
            isSelected = isSelected || a == b;
        }
        if (!isSelected) features.push_back(feature);
        // A fresh pointer for each step: if the call fails, next stays null and the loop ends
        // instead of visiting the same feature again.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return static_cast<int>(features.size());
}

int GetPartBodies(IModelDoc* document, std::vector<CComPtr<IBody2>>& bodies) {
    bodies.clear();
    CComQIPtr<IPartDoc> part(document);
    CComVariant list;
    // The list has already been emptied, so a document that is no part leaves no bodies of an
    // earlier call behind.
    if (!part || part->GetBodies(&list) != S_OK) return 0;
    for (const CComPtr<IBody2>& body : traxel::DispatchArray<IBody2>(list))
        if (body) bodies.push_back(body);
    return bodies.empty() ? 0 : 1;
}

int GetBodyFaces(IBody2* body, std::vector<CComPtr<IFace2>>& faces) {
    faces.clear();
    CComVariant list;
    if (body == nullptr || body->GetFaces(&list) != S_OK) return 0;
    // Null elements are kept here, whereas GetPartBodies drops them, so callers must test each
    // face.
    faces = traxel::DispatchArray<IFace2>(list);
    return faces.empty() ? 0 : 1;
}
