// The planar sketch record: capture from a host sketch or a face's loops, the XML form, and
// re-creation on a matching face or a plane of its own in the paste target.
#include "copyaddin/records/SSketch.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SSelMgr.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/frame/XmlFeatureFile.h"
#include "copyaddin/records/SSketchEntity.h"
#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/IZanthec.h"
#include "platform/windows/MessageBox.h"

#include <cmath>
#include <cstdio>

namespace {

// Reads three doubles from the given address on, so callers can pass an offset into a longer
// array: axes + 6 gives the third point of nine values.
FRPosition PointOf(const double* values) { return FRPosition(values[0], values[1], values[2]); }

// The returned pointer is borrowed from holder, which owns the reference, so holder has to outlive
// its use. Null when there is no host or no active document.
IModelDoc* ActiveHostDocument(CComPtr<IModelDoc>& holder) {
    IZanthec* host = TRXApp::GetZanthec();
    if (host == nullptr || host->GetActiveDocument(&holder) != S_OK) return nullptr;
    return holder;
}

/// A point 0.1 off the chord's start on the side that gives the host's direction.
FRPosition SidePointFor(SSketchCircle& arc, const FRUnitVector& normal, int hostDirection) {
    const FRUnitVector chord = normalise(arc.GetEnd() - arc.GetStart());
    // The cross product lies in the sketch plane, square to the chord. With normal (0,0,1) and a
    // chord from (0,0,0) to (1,0,0) it is (0,1,0), so the first try is (0,0.1,0) and the other
    // side is (0,-0.1,0).
    const FRVector across = normalise(normal * chord) * 0.1;
    arc.SetSide(arc.GetStart() + across);
    if (arc.GetDirection() != hostDirection) arc.SetSide(arc.GetStart() - across);
    return arc.GetStart();
}

// Compares axis by axis rather than by distance, with a strict limit: ends 5e-10 apart along x are
// the same point, ends 2e-9 apart are not.
bool SamePoint(const FRPosition& a, const FRPosition& b) {
    return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9 && std::fabs(a.z() - b.z()) < 1e-9;
}

}  // namespace

SSketch::SSketch() = default;

// Turns each edge of the face's loops into an entity of the record. The points are used as they
// come, without ToModelCoordinates, because they belong to the face and not to a sketch's frame. A
// null face, or one whose loops can't be read, leaves the record without entities.
SSketch::SSketch(IFace2* face) {
    if (face == nullptr) return;
    m_plane.SetFromFace(face);
    CComVariant loops;
    if (face->GetLoops(&loops) != S_OK) return;
    for (const CComPtr<ILoop2>& loop : traxel::DispatchArray<ILoop2>(loops)) {
        if (!loop) continue;
        CComVariant coedges;
        if (loop->GetCoEdges(&coedges) != S_OK) continue;
        for (const CComPtr<ICoEdge>& coedge : traxel::DispatchArray<ICoEdge>(coedges)) {
            if (!coedge) continue;
            double start[3] = {};
            double end[3] = {};
            double mid[3] = {};
            double tangent[3] = {};
            // The parameter runs from 0 at the start of the coedge to 1 at its end, so 0.5 gives a
            // point between them that tells an arc from its complement. The tangent is only there
            // because the call fills it.
            coedge->Evaluate(0.0, start, tangent);
            coedge->Evaluate(1.0, end, tangent);
            coedge->Evaluate(0.5, mid, tangent);
            CComPtr<IEdge> edge;
            CComPtr<ICurve> curve;
            if (coedge->GetEdge(&edge) != S_OK || !edge || edge->GetCurve(&curve) != S_OK || !curve) continue;
            LONG kind = 0;
            curve->GetKind(&kind);
            if (kind == hostapi::kCurveLine) {
                AddEntity(new SSketchLine(PointOf(start), PointOf(end)));
            } else if (kind == hostapi::kCurveCircle) {
                double circle[7] = {};
                curve->GetCircleParameters(circle);
                AddEntity(new SSketchCircle(PointOf(circle), PointOf(start), PointOf(end), PointOf(mid)));
            } else if (double axes[11] = {}; kind == hostapi::kCurveEllipse && curve->GetEllipseAxes(axes) == S_OK) {
                // The ends of both axes; the mid point gives an arc's sense, and the record
                // draws it from whichever end makes it run counter-clockwise.
                const FRPosition centre = PointOf(axes);
                // The array holds the centre in 0 to 2, then for each axis a length and a
                // direction: 3 with 4 to 6, and 7 with 8 to 10. With the centre at (1,0,0), length
                // 2 and direction (1,0,0), the end of the major axis is (3,0,0).
                const FRPosition major = centre + FRVector(axes[4], axes[5], axes[6]) * axes[3];
                const FRPosition minor = centre + FRVector(axes[8], axes[9], axes[10]) * axes[7];
                const FRPosition a = PointOf(start);
                const FRPosition b = PointOf(end);
                AddEntity(new SSketchEllipse(centre, major, minor, a, b, PointOf(mid), a == b));
            } else {
                // Other curves, and an ellipse whose axes can't be read, are replaced by a spline
                // through nine points, at 0, 0.125, 0.25 and so on up to 1, so both ends are met.
                std::vector<FRPosition> samples;
                for (int i = 0; i <= 8; ++i) {
                    double point[3] = {};
                    coedge->Evaluate(i / 8.0, point, tangent);
                    samples.push_back(PointOf(point));
                }
                AddEntity(new SSketchSpline(std::move(samples)));
            }
        }
    }
}

// Rebuilds the plane and the entities from the record's XML text. The entities are looked for only
// behind the closing tag of the plane; without that tag the sketch stays empty.
SSketch::SSketch(const CString& record) {
    m_plane.SetPointAndNormal(SPlane(GetElementValue(record, L"m_sketchPlane")).GetRootPoint(),
                              SPlane(GetElementValue(record, L"m_sketchPlane")).GetNormal());
    const CString planeEnd(L"</m_sketchPlane>");
    const int end = record.Find(planeEnd);
    if (end < 0) return;
    int start = record.Find(L"<SSketch", end + planeEnd.GetLength());
    while (start >= 0) {
        // Searching from start + 1 steps past the present tag. Each piece runs up to the next one,
        // or to the end of the text for the last: tags at 100 and 180 in a text of 260 characters
        // give two pieces of 80.
        const int next = record.Find(L"<SSketch", start + 1);
        const CString piece = record.Mid(start, (next < 0 ? record.GetLength() : next) - start);
        if (piece.Find(L"SSketchPoint") >= 0)
            AddEntity(new SSketchPoint(piece));
        else if (piece.Find(L"SSketchLine") >= 0)
            AddEntity(new SSketchLine(piece));
        else if (piece.Find(L"SSketchCircle") >= 0)
            AddEntity(new SSketchCircle(piece));
        start = next;
    }
}

// Entities are cloned, not shared, since each sketch deletes its own in the destructor and a
// shared one would be freed twice. The base class's state, m_nCreated among it, is not assigned
// here, so a copy doesn't take over that the source was already drawn.
SSketch& SSketch::operator=(const SSketch& source) {
    if (this == &source) return *this;
    m_plane = source.m_plane;
    m_transform = source.m_transform;
    m_nPointOption = source.m_nPointOption;
    m_fixOption = source.m_fixOption;
    m_statusOption = source.m_statusOption;
    m_nError = source.m_nError;
    POSITION position = source.m_entities.GetHeadPosition();
    while (position != nullptr) {
        // Centre lines are copied too: a revolve's axis must not go missing from its profile.
        const auto* entity = static_cast<const SSketchEntity*>(source.m_entities.GetNext(position));
        if (SSketchEntity* copy = entity->Clone()) AddEntity(copy);
    }
    return *this;
}

SSketch::~SSketch() {
    while (!m_entities.IsEmpty()) delete static_cast<SSketchEntity*>(m_entities.RemoveHead());
}

// Takes ownership: the destructor deletes what is in the list, so callers pass a fresh object and
// don't delete it afterwards. Null is ignored. The entity is also told which sketch it belongs to.
void SSketch::AddEntity(SSketchEntity* entity) {
    if (entity == nullptr) return;
    m_entities.AddTail(entity);
    entity->SetSketch(this);
}

// The caller owns the record returned. hasDependent is written only once the feature has proved to
// be a sketch; a value other than 0 with a null result means the sketch was refused because other
// features depend on it, and not because it couldn't be read.
SSketch* SSketch::Capture(IFeature* feature, int& hasDependent) {
    if (feature == nullptr) return nullptr;
    CComBSTR typeName;
    if (FAILED(feature->GetTypeName(&typeName)) || typeName.ToWString() != hostapi::kTypeSketch) return nullptr;
    hasDependent = HasDependentFeature(feature);
    if (hasDependent != 0) return nullptr;
    CComPtr<IDispatch> object;
    if (feature->GetFeatureObject(&object) != S_OK || !object) return nullptr;
    CComQIPtr<ISketch> sketch(object);
    // When the feature's object is no sketch, the feature itself is asked for the interface.
    if (!sketch) sketch = CComQIPtr<ISketch>(feature);
    if (!sketch) return nullptr;
    auto* record = new SSketch;
    if (record->ReadHostSketch(sketch) == 0) {
        // A sketch that cannot be read whole would come back short of what the user drew.
        delete record;
        return nullptr;
    }
    return record;
}

// Returns 1 only if the plane and all segments or points were read. It goes on after a bad one, so
// that the sketch is closed and the selection cleared on the same path, and after a 0 the record
// can hold a part of the entities: callers drop it.
int SSketch::ReadHostSketch(ISketch* sketch) {
    if (sketch == nullptr) return 0;
    CComQIPtr<IEntity> entity(sketch);
    CComPtr<IModelDoc> holder;
    IModelDoc* document = ActiveHostDocument(holder);
    if (!entity || document == nullptr) return 0;
    document->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    entity->Select(VARIANT_FALSE, 0, &selected);
    // Remembered because InsertSketch opens a sketch as well as closing one: calling it at the end
    // without an open sketch would start a new one.
    const bool editing = document->EditSketch() == S_OK;
    // Has to come before the plane and the entities, as both go through ToModelCoordinates, which
    // uses the transform read here.
    ReadTransform(sketch);
    int result = SetPlaneFromReference(sketch);
    if (result != 0) {
        LONG segmentCount = 0;
        sketch->GetSegmentCount(&segmentCount);
        if (segmentCount > 0) {
            CComVariant segments;
            sketch->GetSegments(&segments);
            for (const CComPtr<ISketchSegment>& segment : traxel::DispatchArray<ISketchSegment>(segments))
                if (!segment || AddSegmentEntity(segment) == 0) result = 0;
        } else {
            // Points are read only when there are no segments, so a line's end points don't turn
            // up as entities of their own. A sketch with neither counts as unreadable.
            CComVariant points;
            sketch->GetPoints(&points);
            const auto sketchPoints = traxel::DispatchArray<ISketchPoint>(points);
            if (sketchPoints.empty()) result = 0;
            for (const CComPtr<ISketchPoint>& point : sketchPoints) {
                double values[3] = {};
                if (!point || point->GetCoordinates(values) != S_OK) {
                    result = 0;
                    continue;
                }
                AddEntity(new SSketchPoint(ToModelCoordinates(PointOf(values))));
            }
        }
    }
    if (editing) document->InsertSketch();
    document->ClearSelection(hostapi::kClearWholeSelection);
    return result;
}

// Adds one host segment to the record in model coordinates, or returns 0 if it can't be drawn
// again, which makes the whole read fail. The entity joins the list only at the end, so a branch
// that gives up earlier has to delete what it made.
int SSketch::AddSegmentEntity(ISketchSegment* segment) {
    LONG type = -1;
    if (segment->GetType(&type) != S_OK) return 0;
    double start[3] = {};
    double end[3] = {};
    if (segment->GetStartPoint(start) != S_OK || segment->GetEndPoint(end) != S_OK) return 0;
    const FRPosition a = ToModelCoordinates(PointOf(start));
    const FRPosition b = ToModelCoordinates(PointOf(end));
    SSketchEntity* entity = nullptr;
    if (type == hostapi::kSegmentLine) {
        SHORT construction = 0;
        segment->IsConstruction(&construction);
        entity = construction != 0 ? static_cast<SSketchEntity*>(new SSketchCenterLine(a, b))
                                   : static_cast<SSketchEntity*>(new SSketchLine(a, b));
    } else if (type == hostapi::kSegmentArc) {
        double centre[3] = {};
        SHORT direction = 1;
        if (segment->GetCentre(centre) != S_OK || segment->GetArcDirection(&direction) != S_OK) return 0;
        // The last argument only fills the place of the side point until SidePointFor sets the
        // real one. The sketch is set by hand here because that function tests the arc's direction
        // before AddEntity is reached.
        auto* arc = new SSketchCircle(ToModelCoordinates(PointOf(centre)), a, b, a);
        arc->SetSketch(this);
        SidePointFor(*arc, GetPlaneNormal(), direction);
        entity = arc;
    } else if (type == hostapi::kSegmentSpline) {
        CComVariant values;
        if (segment->GetSplinePoints(&values) != S_OK) return 0;
        const std::vector<double> coordinates = traxel::DoubleArray(values);
        std::vector<FRPosition> points;
        // Takes whole triples only: seven values give two points and the seventh is left over.
        for (std::size_t i = 0; i + 2 < coordinates.size(); i += 3)
            points.push_back(ToModelCoordinates(FRPosition(coordinates[i], coordinates[i + 1], coordinates[i + 2])));
        if (points.size() < 2) return 0;
        auto* spline = new SSketchSpline(std::move(points));
        // A spline given by its poles passes through no points of its own but its ends: its
        // block is what draws it again.
        CComVariant header, knots, controls;
        const HRESULT block = segment->GetSplineParameters(&header, &knots, &controls);
        // There are three outcomes: S_OK brings a block, which is checked and stored; another
        // success code leaves the spline with its points alone; a failure drops the spline and the
        // segment.
        if (block == S_OK) {
            const std::vector<LONG> head = traxel::LongArray(header);
            const std::vector<double> knotValues = traxel::DoubleArray(knots);
            std::vector<double> controlValues = traxel::DoubleArray(controls);
            // The header must have four values, of which the first three are checked here; another
            // length gives zeros, which the test below refuses. The sizes must agree: dimension 3,
            // order 4 and 5 poles need 9 knots and 15 control values, or 20 with dimension 4.
            const long dimension = head.size() == 4 ? head[0] : 0;
            const long order = head.size() == 4 ? head[1] : 0;
            const long count = head.size() == 4 ? head[2] : 0;
            if ((dimension != 3 && dimension != 4) || order < 2 || count < order ||
                knotValues.size() != static_cast<std::size_t>(count + order) ||
                controlValues.size() != static_cast<std::size_t>(count * dimension)) {
                delete spline;
                return 0;
            }
            // Steps from pole to pole and moves the first three values into model coordinates.
            // With dimension 4 the fourth value stays as it is, and so do the knots, which are no
            // positions.
            for (std::size_t i = 0; i < controlValues.size(); i += static_cast<std::size_t>(dimension)) {
                const FRPosition p =
                    ToModelCoordinates(FRPosition(controlValues[i], controlValues[i + 1], controlValues[i + 2]));
                controlValues[i] = p.x(), controlValues[i + 1] = p.y(), controlValues[i + 2] = p.z();
            }
            spline->SetBlock(std::vector<long>(head.begin(), head.end()), knotValues, std::move(controlValues));
        } else if (FAILED(block)) {
            delete spline;
            return 0;
        }
        entity = spline;
    } else if (type == hostapi::kSegmentEllipse) {
        // Unlike the array read from a face's curve, this one holds three points: the centre and
        // the ends of both axes. They are positions in the sketch's frame, so each is mapped by
        // itself.
        double axes[9] = {};
        if (segment->GetEllipseAxes(axes) != S_OK) return 0;
        const FRPosition centre = ToModelCoordinates(PointOf(axes));
        const FRPosition major = ToModelCoordinates(PointOf(axes + 3));
        const FRPosition minor = ToModelCoordinates(PointOf(axes + 6));
        const bool full = a == b;
        // A full ellipse needs no side; an elliptic arc keeps the side that gives it sense 1,
        // the counter-clockwise run from start to end in which the host gives it.
        auto* ellipse = new SSketchEllipse(centre, major, minor, a, b, ToModelCoordinates(FRPosition()), full);
        ellipse->SetSketch(this);
        if (!full) {
            // Works like SidePointFor, but the sense wanted is fixed at 1. It is left out for a
            // full ellipse, whose ends coincide and give no chord to normalise.
            const FRVector across = normalise(GetPlaneNormal() * normalise(b - a)) * 0.1;
            ellipse->SetSide(a + across);
            if (ellipse->GetDirection() != 1) ellipse->SetSide(a - across);
        }
        entity = ellipse;
    } else {
        // Parabolas: the host does not give what would draw them again.
        return 0;
    }
    AddEntity(entity);
    entity->ReadRelations(segment);
    return 1;
}

// Fills m_transform from the given sketch, or with null from the one open in the target. The first
// nine values are the rotation, the next three the shift. On a failed read the former transform
// stays.
int SSketch::ReadTransform(ISketch* sketch) {
    // Declared out here so that it keeps the open sketch alive while the plain pointer is in use.
    CComPtr<ISketch> open;
    if (sketch == nullptr) {
        IModelDoc* model = GetTargetModelDoc();
        if (model == nullptr || model->GetActiveSketch(&open) != S_OK || !open) return 0;
        sketch = open;
    }
    double values[13] = {};
    if (sketch->GetTransform(values) != S_OK) return 0;
    const FRMatrix rotation(FRVector(values[0], values[1], values[2]), FRVector(values[3], values[4], values[5]),
                            FRVector(values[6], values[7], values[8]));
    m_transform = FRTransf(rotation, FRVector(values[9], values[10], values[11]), values[12], 1, 0, 0);
    return 1;
}

int SSketch::SetPlaneFromReference(ISketch* sketch) {
    LONG type = 0;
    CComPtr<IDispatch> reference;
    if (sketch->GetReferenceEntity(&type, &reference) != S_OK || !reference) {
        // The face the sketch was drawn on can be gone (taken away by the feature built on the
        // sketch): the sketch's own frame still gives its plane.
        const FRPosition origin = ToModelCoordinates(FRPosition());
        // Taking the mapped origin away removes the shift and leaves the direction: if the origin
        // maps to (0,0,5) and (0,0,1) to (0,0,6), the normal is (0,0,1). A zero result means the
        // frame gives no plane.
        const FRVector normal = ToModelCoordinates(FRPosition(0.0, 0.0, 1.0)) - origin;
        const FRUnitVector unit = normalise(normal);
        if (unit.x() == 0.0 && unit.y() == 0.0 && unit.z() == 0.0) return 0;
        return m_plane.SetPointAndNormal(origin, unit);
    }
    if (type == hostapi::kSelectFace) {
        CComQIPtr<IFace2> face(reference);
        return face ? m_plane.SetFromFace(face) : 0;
    }
    if (type == hostapi::kSelectReferencePlane) {
        CComQIPtr<IFeature> feature(reference);
        CComPtr<IDispatch> object;
        if (!feature || feature->GetFeatureObject(&object) != S_OK || !object) return 0;
        CComQIPtr<IRefPlane> plane(object);
        double values[9] = {};
        if (!plane || plane->GetParameters(values) != S_OK) return 0;
        // The normal comes from the plane's own parameters, the point from the origin of the
        // sketch, which lies in that plane too.
        return m_plane.SetPointAndNormal(ToModelCoordinates(FRPosition()),
                                         FRUnitVector(values[6], values[7], values[8]));
    }
    // Any other kind of reference gives no plane, and ReadHostSketch then reads no entities.
    return 0;
}

// The host's transform leads from the model to the sketch, hence the inverse. The result follows
// the last ReadTransform: the source sketch during capture, the target's open sketch during
// creation.
FRPosition SSketch::ToModelCoordinates(const FRPosition& position) const { return position * m_transform.inverse(); }

int SSketch::ShowInfo() {
    wchar_t text[512];
    std::swprintf(text, sizeof text / sizeof text[0], L"Sketch Name : %ls", static_cast<LPCTSTR>(m_strName));
    MessageBoxW(nullptr, text, L"Traxel", MB_OK);
    return 1;
}

// Opens a sketch in the target, draws the entities and closes it, in that order, since drawing
// needs the sketch open. A second call returns 1 without drawing again. m_nCreated is set only in
// CloseHostSketch, once the last step has worked.
int SSketch::Create() {
    if (m_nCreated == 1) return 1;
    const int opened = OpenHostSketch();
    if (opened != 1) return opened;
    const int drawn = CreateEntities();
    if (drawn != 1) {
        // Closes the sketch that was opened above, so that a failed drawing doesn't leave the
        // target in sketch mode.
        if (IModelDoc* model = GetTargetModelDoc()) model->InsertSketch();
        return drawn;
    }
    return CloseHostSketch();
}

// The plane has to forget as well, since SelectOrCreatePlane may have made one for this sketch
// that a rollback takes away again.
void SSketch::ForgetCreation() {
    SFeature::ForgetCreation();
    m_plane.ForgetCreation();
}

// Leaves selected what the sketch is to be drawn on: the target's face at the root point if it
// fits, or else a plane made by the record. The result is 1 either way, so it says nothing about
// which one was taken.
int SSketch::SelectOrCreatePlane() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 1;
    const FRPosition root = m_plane.GetRootPoint();
    const FRUnitVector normal = m_plane.GetNormal();
    model->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->SelectByID(CComBSTR(L""), CComBSTR(hostapi::kSelectNameFace), root.x(), root.y(), root.z(), VARIANT_FALSE,
                      0, &selected);
    bool accepted = false;
    if (selected != VARIANT_FALSE) {
        SSelMgr selection;
        CComPtr<IFace2> face = selection.GetSelectedFace(model);
        // A hit at the point is not enough: the face must really hold it and be flat, or a sketch
        // on it would lie elsewhere than the source's.
        if (face && SSelMgr::FaceHoldsPoint(root, face) && IsFacePlanar(face)) {
            double faceNormal[3] = {};
            face->GetNormal(faceNormal);
            // Compared with its sign, so a face looking the other way is refused: (0,0,1) against
            // (0,0,-1) differs by 2 in z. On such a face the sketch would be mirrored.
            accepted = std::fabs(faceNormal[0] - normal.x()) < FR_RESABS &&
                       std::fabs(faceNormal[1] - normal.y()) < FR_RESABS &&
                       std::fabs(faceNormal[2] - normal.z()) < FR_RESABS;
        }
    }
    if (!accepted) {
        model->ClearSelection(hostapi::kClearWholeSelection);
        m_plane.Create();
        m_plane.Select(false);
    }
    return 1;
}

// The plane is selected first because InsertSketch opens the sketch on the selection. The
// transform is then read anew from the open sketch, for the target's frame needn't be that of the
// source.
int SSketch::OpenHostSketch() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    SelectOrCreatePlane();
    if (model->InsertSketch() != S_OK) return 0;
    return ReadTransform(nullptr);
}

// Draws in the order of the list and stops at the first entity that fails; Create then closes the
// sketch.
int SSketch::CreateEntities() {
    POSITION position = m_entities.GetHeadPosition();
    while (position != nullptr) {
        auto* entity = static_cast<SSketchEntity*>(m_entities.GetNext(position));
        if (entity->Create() == 0) return 0;
    }
    return 1;
}

int SSketch::CloseHostSketch() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    if (m_fixOption == 1) {
        // Constraining needs the active sketch, so it comes before the InsertSketch call that
        // closes it. How many constraints were added is not looked at.
        CComPtr<ISketch> open;
        LONG fixed = 0;
        if (model->GetActiveSketch(&open) == S_OK && open) open->ConstrainAll(&fixed);
    }
    if (model->InsertSketch() != S_OK) return 0;
    // The plane the record made for the sketch is hidden; a face keeps its looks.
    if (m_plane.Select(false) == 1) model->HideSelection();
    model->ClearSelection(hostapi::kClearWholeSelection);
    const int named = SetName(CString());
    // A sketch that was closed but not named doesn't count as created, and Create returns what
    // SetName gave.
    if (named == 1) m_nCreated = 1;
    return named;
}

// Gives the entity's kind back as the result, 1, 3, 4 or 5, or -1 if it has no ends to offer:
// null, a spline without points, or another kind. With -1, start and end are left untouched, so
// callers must test the result before they use them.
int SSketch::GetEntityEndPoints(const SSketchEntity* entity, FRPosition& start, FRPosition& end) const {
    if (entity == nullptr) return -1;
    switch (entity->GetKind()) {
    case 1: {
        const auto* line = static_cast<const SSketchLine*>(entity);
        start = line->GetStart();
        end = line->GetEnd();
        return 1;
    }
    case 3: {
        const auto* arc = static_cast<const SSketchCircle*>(entity);
        start = arc->GetStart();
        end = arc->GetEnd();
        return 3;
    }
    case 4: {
        const auto* ellipse = static_cast<const SSketchEllipse*>(entity);
        start = ellipse->GetStart();
        end = ellipse->GetEnd();
        return 4;
    }
    case 5: {
        const auto* spline = static_cast<const SSketchSpline*>(entity);
        if (spline->GetPoints().empty()) return -1;
        start = spline->GetPoints().front();
        end = spline->GetPoints().back();
        return 5;
    }
    default:
        // Points and centre lines bound no profile.
        return -1;
    }
}

// Tells whether each end of the profile meets exactly one other. Several separate loops pass as
// well, and so does a full circle, whose own two ends coincide. Without any ends nothing is
// refused and the result is 1.
int SSketch::IsClosedChain() const {
    std::vector<FRPosition> ends;
    POSITION position = m_entities.GetHeadPosition();
    while (position != nullptr) {
        const auto* entity = static_cast<const SSketchEntity*>(m_entities.GetNext(position));
        FRPosition start;
        FRPosition end;
        if (GetEntityEndPoints(entity, start, end) < 0) continue;
        ends.push_back(start);
        ends.push_back(end);
    }
    // Each end counts itself, and each meeting adds one to both. A triangle has six ends, all at
    // 2, so it is closed. Two joined lines give 1, 2, 2, 1 and are open; three lines meeting in a
    // point give 3 there and are refused too.
    std::vector<int> counts(ends.size(), 1);
    for (std::size_t i = 0; i < ends.size(); ++i)
        for (std::size_t j = i + 1; j < ends.size(); ++j)
            if (SamePoint(ends[i], ends[j])) {
                ++counts[i];
                ++counts[j];
            }
    for (const int count : counts)
        if (count != 2) return 0;
    return 1;
}
