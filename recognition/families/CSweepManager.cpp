// CSweepManager: the engine calls of boss and cut sweeps, the records of the path elements,
// the classification of the path as planar or spatial, the path sketches, the choice of the
// profile face and the sweep type.
#include "recognition/families/CSweepManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrSweepFeat.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "geometry/FRConstants.h"
#include "modeler/FacePredicates.h"
#include "modeler/SimGeomNumerics.h"
#include "platform/engine/QLMSweep.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/families/CDraftsManager.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// SweepControls hands this tolerance to the engine for boss and cut sweeps alike.
constexpr double kSweepTolerance = 0.13;
// In degrees. BuildPlanarPathSketch refuses a path of one spline when the angle at a fit point,
// between the chords to its two neighbours, is smaller than this.
constexpr double kSmallestSplineAngle = 70.0;
// The two kinds written to m_iSweepKind after a feature has been created, so that a boss and a cut
// can be told apart.
constexpr int kBossSweep = 1;
constexpr int kCutSweep = 2;
/// The share of the body's volume a sweep may miss and still be the whole body.
constexpr double kWholeBodyShare = 1e-6;
// The selection's feature type for which ChooseProfileFace may take the first given face without
// looking at the engine's profiles.
constexpr int kInteractiveBossSweep = 17;
const double kTwoPi = 2.0 * PI;

FRPosition PositionOf(const double* xyz) { return FRPosition(xyz[0], xyz[1], xyz[2]); }

/// The element's curve over its edge, so that its B-curve data covers the element.
MOD_CURVE CurveOfElement(const QLMSweepSketch* element) {
    // The edge is used only when the path body has exactly one. With none or several, the curve is
    // wrapped without an edge, and without an element or a curve the result is a null curve that
    // callers test for.
    if (element == nullptr || element->GetCurve() == nullptr) return MOD_CURVE();
    MODENT_LIST edges;
    element->GetPathBody().all_edges(edges);
    CComQIPtr<IEdge> edge(edges.num_ents() == 1 ? static_cast<IUnknown*>(edges[0]) : nullptr);
    return edge ? MOD_CURVE(element->GetCurve(), edge.p) : MOD_CURVE(element->GetCurve());
}

// The seven values are the centre in 0 to 2, the axis in 3 to 5 and the radius in 6. The results
// are written only on success.
int CircleParameters(const MOD_CURVE& curve, FRPosition& centre, FRUnitVector& axis, double& radius) {
    double values[7] = {};
    if (curve.isNULL() || curve.data()->GetCircleParameters(values) != S_OK) return 0;
    centre = FRPosition(values[0], values[1], values[2]);
    axis = FRUnitVector(values[3], values[4], values[5]);
    radius = values[6];
    return 1;
}

/// Five points of a circle from t0 to t1, across the seam when t0 lies past t1.
void SampleArc(const MOD_CURVE& curve, double t0, double t1, bool circle, FRPosition points[5]) {
    // A circle's arc that starts at 5.5 and ends at 0.5 crosses the seam. Its step is ((6.2832 -
    // 5.5) + 0.5) / 4, about 0.3208, and the parameters are 5.5, 5.8208, 6.1416, 0.1792 and 0.5,
    // the last two after a full turn is taken off.
    const bool seam = circle && t0 > t1 + FR_KERN_RESABS;
    double step = seam ? ((kTwoPi - t0) + t1) / 4.0 : (t1 - t0) / 4.0;
    step = std::fabs(step);
    for (int j = 0; j < 5; ++j) {
        double t = t0 + step * j;
        if (seam && t > kTwoPi + FR_KERN_RESABS) t -= kTwoPi;
        curve.eval_position(t, points[j]);
    }
}

// Null entries are skipped, so the engine's list can be shorter than faces.
void AddHostFaces(const MODENT_LIST& faces, AFRList<IFace*>& engineFaces) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(static_cast<IUnknown*>(faces[i]));
        if (face.notNULL()) engineFaces.add(static_cast<IFace*>(face.data()));
    }
}

QLMSweepControls SweepControls(unsigned char innerLoops) {
    QLMSweepControls controls;
    controls.SetRecognizeSweepsWithInnerLoops(innerLoops);
    controls.SetSweepTolerance(kSweepTolerance);
    return controls;
}

// An empty list counts as planar, so callers that need a certain number of faces have to test that
// themselves, as RecognizeCutSweep does.
bool AllPlanar(const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(static_cast<IUnknown*>(faces[i]));
        if (face.isNULL() || face.analytic_type() != 0) return false;
    }
    return true;
}

/// The first face of the working body with the same geometry as face and holding its point.
MOD_FACE MatchOnBody(const MOD_FACE& face, const MODENT_LIST& bodyFaces) {
    if (face.isNULL()) return MOD_FACE();
    // Coplanar faces share their geometry, so a point of the face is needed as well to tell them
    // apart. The loop does not stop at a match: when several faces qualify, the last in the list
    // is returned.
    const FRPosition point = face.getPointOnFace();
    MOD_FACE match;
    for (int i = 0; i < bodyFaces.num_ents(); ++i) {
        const MOD_FACE candidate(static_cast<IUnknown*>(bodyFaces[i]));
        if (candidate.geometry_is_same(face) != 0 && candidate.isOnFace(point, 1) != 0) match = candidate;
    }
    return match;
}

// ChooseProfileFace compares this number of neighbours with the number of shell faces the sweep
// created.
int AdjacentCount(const MOD_FACE& face) {
    MODENT_LIST adjacent;
    face.get_adjacent_faces(adjacent, nullptr, nullptr);
    return adjacent.num_ents();
}

}  // namespace

// ---- path element records -------------------------------------------------------------------

int SampleSweepElementCurve(QLMSweepSketch* element, int*& header, double*& knots, double*& coefficients,
                            FRPosition*& samples) {
    // The caller owns the four arrays whatever the return value. They are nulled first, and a
    // failure after getBCurveParams can still leave the header, knots and coefficients allocated.
    header = nullptr;
    knots = nullptr;
    coefficients = nullptr;
    samples = nullptr;
    if (element == nullptr) return 0;
    const MOD_CURVE curve = CurveOfElement(element);
    if (curve.isNULL()) return 0;
    const FRPosition start = PositionOf(element->GetStartPos());
    const FRPosition end = PositionOf(element->GetEndPos());
    if (curve.getBCurveParams(header, knots, coefficients) == 0 || header == nullptr) return 0;
    // The third header value sets the number of samples. At least two are needed, because the step
    // divides by count - 1: five samples from parameter 0 to 2 are 0.5 apart and include both
    // ends.
    const int count = header[2];
    if (count < 2) return 0;
    samples = new FRPosition[static_cast<std::size_t>(count)];
    const double t0 = curve.GetParam(start);
    const double t1 = curve.GetParam(end);
    const bool seam = t0 > t1 + FR_KERN_RESABS;
    const double step = std::fabs(seam ? ((kTwoPi - t0) + t1) / (count - 1) : (t1 - t0) / (count - 1));
    for (int i = 0; i < count; ++i) {
        double t = t0 + step * i;
        if (t > kTwoPi + FR_KERN_RESABS && seam) t -= kTwoPi;
        curve.eval_position(t, samples[i]);
    }
    return 1;
}

// An element is straight when its curve is a line, or when each sample of its curve lies on the
// line through its ends. In the second case the spline data is stored in the record even if the
// answer is 0, because the planarity test and the path sketch read it later.
int ComputeSweepElementIsLine(CSweepSketchInfo& record, QLMSweepSketch* element) {
    if (element == nullptr) return 0;
    const MOD_CURVE curve = CurveOfElement(element);
    if (curve.notNULL() && curve.type() == MIL_LINE) return 1;
    int* header = nullptr;
    double* knots = nullptr;
    double* coefficients = nullptr;
    FRPosition* samples = nullptr;
    SampleSweepElementCurve(element, header, knots, coefficients, samples);
    // The count is read before the header moves into the record; after that the samples are
    // reached through the record alone.
    const int count = samples != nullptr && header != nullptr ? header[2] : 0;
    record.SetSpline(std::unique_ptr<int[]>(header), std::unique_ptr<double[]>(knots),
                     std::unique_ptr<double[]>(coefficients), std::unique_ptr<FRPosition[]>(samples));
    // Without samples nothing can be proved, so the element counts as not straight.
    if (count < 1) return 0;
    const FRPosition start = PositionOf(element->GetStartPos());
    const FRUnitVector d = normalise(PositionOf(element->GetEndPos()) - start);
    const FRPosition* points = record.GetPoints();
    for (int i = 0; i < count; ++i) {
        FRPosition sample = points[i];
        if (sample.is_on_line(d, start) == 0) return 0;
    }
    return 1;
}

// ---- the manager --------------------------------------------------------------------------------

CSweepManager::CSweepManager(KVDocument* document) : m_pDocument(document) {}

// The destructor frees a sweep that a recognition left behind; after a successful one
// CreateSweepFeature has already released it.
CSweepManager::~CSweepManager() { ReleaseSweep(); }

// The records are built from the sweep's elements, so they are dropped with it, and before it.
// Calling this again is harmless, because the pointer is nulled.
void CSweepManager::ReleaseSweep() {
    m_SketchInfos.RemoveAll();
    delete m_pSweep;
    m_pSweep = nullptr;
}

// The manager owns one sweep at a time. Without the first test, keeping the sweep already held
// would delete it and then store the dead pointer.
void CSweepManager::KeepSweep(QLMSweepFeature* sweep) {
    if (sweep == m_pSweep) return;
    ReleaseSweep();
    m_pSweep = sweep;
}

// The selection must be exactly one face, one marked face and no edge; anything else is refused
// before the engine is called. The steps then share m_pSweep and the records: recognise, compare
// volumes, classify the path, create the feature.
int CSweepManager::RecognizeInteractive(CObject*& feature, const MOD_BODY* wholeBody) {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr) return 0;
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST marked;
    const int faceCount = selection->GetFaces(faces);
    const int edgeCount = selection->GetEdges(edges);
    const int markedCount = selection->GetMarkedFaces(marked);
    if (faceCount != 1 || edgeCount != 0 || markedCount != 1) return 0;
    MODENT_LIST ends;
    // The selected face goes first and the marked one second. ChooseProfileFace depends on this
    // order when it picks the first or second face by the document's adjacency flags.
    ends.add(faces);
    ends.add(marked);
    if (RecognizeFromEndFaces(ends) == 0) return 0;
    // With a whole body given, the sweep has to account for practically all of it: for a volume of
    // 1000 the share of 1e-6 is 0.001. The test must precede CreateSweepFeature, which releases
    // the sweep.
    if (wholeBody != nullptr && !IsVolumeWithin(wholeBody->volume(), m_pSweep->GetFeatureSolid().volume(), kWholeBodyShare)) {
        ReleaseSweep();
        return 0;
    }
    unsigned char path3D = 0;
    ClassifyPath(m_pSweep, path3D);
    // A spatial path is accepted only when it consists of straight elements.
    // AreAllPathElementsLines has already released the sweep when it met a curved one, so there is
    // no release here.
    if (path3D != 0 && AreAllPathElementsLines() == 0) return 0;
    if (CreateSweepFeature(feature, ends, path3D) == 0) return 0;
    static_cast<CIfrSweepFeat*>(static_cast<KVFeature*>(feature))->m_iSweepKind = kBossSweep;
    return 1;
}

// Both boss recognitions go through here. Faces that are not planar are refused before the engine
// runs, and sweeps with inner loops are asked for only when both end faces have such loops.
int CSweepManager::CallEngineForBossSweep(const MODENT_LIST& faces) {
    if (!AllPlanar(faces)) return 0;
    const QLMSweepControls controls = SweepControls(BothFacesHaveInnerLoops(faces) ? 1 : 0);
    AFRList<IFace*> engineFaces;
    AddHostFaces(faces, engineFaces);
    QLMSweepFeature* sweep = nullptr;
    const FROutcome outcome = QlrRecognizeSweepFeaturesFromEndFaces(engineFaces, sweep, controls);
    // The sweep is taken over before the outcome is tested, so one that comes with a failed
    // outcome is owned and released too.
    KeepSweep(sweep);
    if (!outcome.ok() || m_pSweep == nullptr) {
        ReleaseSweep();
        return 0;
    }
    return 1;
}

int CSweepManager::RecognizeFromEndFaces(const MODENT_LIST& faces) {
    if (CallEngineForBossSweep(faces) == 0) return 0;
    // The curves are checked first because the records are worked out from them.
    if (AllPathElementsHaveCurves() == 0 || BuildSketchInfos() == 0) {
        ReleaseSweep();
        return 0;
    }
    return 1;
}

// A sweep without elements passes this test; BuildPlanarPathSketch is the step that turns an empty
// path down.
int CSweepManager::AllPathElementsHaveCurves() const {
    if (m_pSweep == nullptr) return 0;
    AFRList<QLMSweepSketch*> elements = m_pSweep->GetSketchList();
    for (int i = 0; i < elements.num_entry(); ++i)
        if (elements[i] == nullptr || elements[i]->GetCurve() == nullptr) return 0;
    return 1;
}

// Record i describes element i, and ClassifyPath and BuildPlanarPathSketch read both lists with
// the same index. A null element stops the build with a partial list, which the callers drop
// together with the sweep.
int CSweepManager::BuildSketchInfos() {
    m_SketchInfos.RemoveAll();
    if (m_pSweep == nullptr) return 0;
    AFRList<QLMSweepSketch*> elements = m_pSweep->GetSketchList();
    for (int i = 0; i < elements.num_entry(); ++i) {
        QLMSweepSketch* element = elements[i];
        if (element == nullptr) return 0;
        CSweepSketchInfo record(element);
        record.SetStraight(static_cast<unsigned char>(ComputeSweepElementIsLine(record, element)));
        m_SketchInfos.Add(record);
    }
    return m_SketchInfos.GetSize() == elements.num_entry() ? 1 : 0;
}

int CSweepManager::IsNonPlanarSplineElement(const CSweepSketchInfo& record, FRPosition& point,
                                            FRUnitVector& normal) const {
    // A straight element returns 0 without setting point and normal, so they are valid only for a
    // curved element with result 0. Arcs are tested here like splines.
    if (record.IsStraight() != 0) return 0;
    return FitPlaneThroughPoints(record.GetPoints(), record.GetPointCount(), point, normal) ? 0 : 1;
}

// The line runs through the first and last point, and each point has to lie on it. Two points or
// fewer are collinear by definition.
int CSweepManager::ArePointsCollinear(const FRPosition* points, int count) {
    if (count <= 2) return 1;
    const FRUnitVector d = normalise(points[0] - points[count - 1]);
    for (int i = 0; i < count; ++i) {
        FRPosition point = points[i];
        if (point.is_on_line(d, points[0]) == 0) return 0;
    }
    return 1;
}

// The path is spatial when a curved element fits no plane, when it is a single straight element,
// when more than three collected points are collinear, or when four or more share no plane. The
// early returns for missing elements or records leave 0.
void CSweepManager::ClassifyPath(QLMSweepFeature* sweep, unsigned char& path3D) {
    path3D = 0;
    if (sweep == nullptr) return;
    AFRList<QLMSweepSketch*> elements = sweep->GetSketchList();
    const int n = elements.num_entry();
    if (n == 0 || m_SketchInfos.GetSize() < n) return;
    int lines = 0;
    FRPosition point;
    FRUnitVector normal;
    for (int i = 0; i < n; ++i) {
        if (elements[i] == nullptr) return;
        const CSweepSketchInfo& record = m_SketchInfos.GetAt(i);
        if (IsNonPlanarSplineElement(record, point, normal) != 0) {
            path3D = 1;
            return;
        }
        if (record.IsStraight() != 0) {
            // A single line lies in infinitely many planes, so no sketch plane follows from it; it
            // is treated as a spatial path and later drawn as a 3D line.
            if (n == 1) {
                path3D = 1;
                return;
            }
            ++lines;
        }
    }
    std::vector<FRPosition> points;
    std::vector<FRUnitVector> normals;
    for (int i = 0; i < n; ++i) {
        if (elements[i] == nullptr) return;
        const CSweepSketchInfo& record = m_SketchInfos.GetAt(i);
        // A straight element gives its two ends, a curved one a point and the normal of its own
        // plane. Line, arc, line therefore gives 2 + 1 + 2 = 5 points and one normal.
        if (record.IsStraight() != 0) {
            points.push_back(PositionOf(elements[i]->GetStartPos()));
            points.push_back(PositionOf(elements[i]->GetEndPos()));
        } else {
            if (IsNonPlanarSplineElement(record, point, normal) != 0) {
                path3D = 1;
                return;
            }
            points.push_back(point);
            normals.push_back(normal);
        }
    }
    const int m = static_cast<int>(points.size());
    // Points on one line fix no plane either. Two straight elements in a row give four points,
    // which is enough to reach this test.
    if (m > 3 && ArePointsCollinear(points.data(), m) != 0) {
        path3D = 1;
        return;
    }
    FRPosition planePoint;
    FRUnitVector planeNormal;
    const bool planar = FitPlaneThroughPoints(points.data(), m, planePoint, planeNormal);
    // Up to three points always share some plane, so here the normals of the curved elements count
    // too: line and arc give three points and one normal, two arcs give two of each. The path is
    // spatial only if a normal is not parallel to the first and the fit failed as well.
    if (m < 4) {
        for (std::size_t i = 1; i < normals.size(); ++i) {
            if (parallel(FRVector(normals[i]), FRVector(normals[0])) == 0 && !planar) {
                path3D = 1;
                return;
            }
        }
        path3D = 0;
        return;
    }
    path3D = planar ? 0 : 1;
}

// This is more than a query: a curved element makes it release the sweep and the records, so after
// a 0 the callers return without touching m_pSweep.
unsigned char CSweepManager::AreAllPathElementsLines() {
    if (m_pSweep == nullptr) return 0;
    AFRList<QLMSweepSketch*> elements = m_pSweep->GetSketchList();
    for (int i = 0; i < elements.num_entry(); ++i) {
        if (elements[i] == nullptr || i >= m_SketchInfos.GetSize()) return 0;
        if (m_SketchInfos.GetAt(i).IsStraight() == 0) {
            ReleaseSweep();
            return 0;
        }
    }
    return 1;
}

// Each element is drawn as a straight line between its ends, so a curved one would lose its shape.
// That is why both callers run AreAllPathElementsLines on a spatial path before they create the
// feature.
int CSweepManager::Build3DPathSketch(AFRList<QLMSweepSketch*>& elements, CIfrSweepFeat* feature) {
    if (feature == nullptr) return 0;
    for (int i = 0; i < elements.num_entry(); ++i) {
        QLMSweepSketch* element = elements[i];
        if (element == nullptr) return 0;
        feature->Get3DPathSketch().AddEntity(
            new C3DSketchline(PositionOf(element->GetStartPos()), PositionOf(element->GetEndPos())));
    }
    return 1;
}

int CSweepManager::SampleCircleElement(QLMSweepSketch* element, FRPosition& centre, FRUnitVector& axis,
                                       double& radius, FRPosition points[5]) const {
    const MOD_CURVE curve = CurveOfElement(element);
    if (CircleParameters(curve, centre, axis, radius) == 0) return 0;
    const double t0 = curve.GetParam(PositionOf(element->GetStartPos()));
    const double t1 = curve.GetParam(PositionOf(element->GetEndPos()));
    // Only a circle is sampled across the seam; for other curve types the parameters run directly
    // from t0 to t1.
    SampleArc(curve, t0, t1, curve.type() == MIL_CIRCLE, points);
    return 1;
}

// The host's surface is asked directly, and a missing face, a missing surface or a failed call all
// count as not a plane.
int CSweepManager::IsPlaneSurfaceFace(const MOD_FACE& face) {
    IFace2* host = face.data();
    if (host == nullptr) return 0;
    CComPtr<ISurface> surface;
    if (host->GetSurface(&surface) != S_OK || !surface) return 0;
    SHORT plane = 0;
    if (surface->IsPlane(&plane) != S_OK) return 0;
    return plane == 1 ? 1 : 0;
}

int CSweepManager::FindPlanarShellFaceThroughPoints(AFRList<IFace*>& faces, const FRPosition* points, int count,
                                                    MOD_FACE& face) const {
    for (int i = 0; i < faces.num_entry(); ++i) {
        const MOD_FACE candidate(faces[i]);
        if (candidate.isNULL()) continue;
        bool all = true;
        // The loop ends at the first point off the face, and the plane test runs only for a face
        // that holds them all. The first such face in the list is taken; without one, face is left
        // unchanged.
        for (int k = 0; k < count && all; ++k) all = candidate.isOnFace(points[k], 0) != 0;
        if (all && IsPlaneSurfaceFace(candidate) == 1) {
            face = candidate;
            return 1;
        }
    }
    return 0;
}

// The sketch is attached to the feature before it is filled, so a failure leaves a partial one
// there, which CreateSweepFeature removes with DeletePathSketch.
int CSweepManager::BuildPlanarPathSketch(QLMSweepFeature* sweep, CIfrSweepFeat* feature) {
    if (sweep == nullptr || feature == nullptr) return 0;
    AFRList<IFace*> shellFaces(sweep->GetCreatedShellFaces());
    AFRList<QLMSweepSketch*> elements = sweep->GetSketchList();
    const int n = elements.num_entry();
    if (n < 1 || m_SketchInfos.GetSize() < n) return 0;
    std::vector<FRPosition> ends(static_cast<std::size_t>(2 * n));
    auto* sketch = new CSketch();
    feature->m_pPathSketch = sketch;
    for (int i = 0; i < n; ++i) {
        QLMSweepSketch* element = elements[i];
        if (element == nullptr) return 0;
        const FRPosition start = PositionOf(element->GetStartPos());
        const FRPosition end = PositionOf(element->GetEndPos());
        // Element i fills the places 2i and 2i + 1, so the ends of element 3 are in 6 and 7. The
        // search for a plane face and the plane fit both read this array.
        ends[static_cast<std::size_t>(2 * i)] = start;
        ends[static_cast<std::size_t>(2 * i + 1)] = end;
        const CSweepSketchInfo& record = m_SketchInfos.GetAt(i);
        const int kind = CurveOfElement(element).type();
        // The straight flag is tested before the curve type, so a B-curve that runs straight
        // becomes a plain line.
        if (record.IsStraight() != 0) {
            sketch->AddEntity(new CSketchLine(start, end, sketch));
        } else if (kind == MIL_CIRCLE) {
            FRPosition centre;
            FRUnitVector axis;
            double radius = 0.0;
            FRPosition samples[5];
            if (SampleCircleElement(element, centre, axis, radius, samples) == 0) return 0;
            // Samples 0 and 4 are the ends of the arc. The middle sample 2 is passed too, because
            // two ends and a centre alone do not say which way round the arc runs.
            sketch->AddEntity(new CSketchCircle(centre, samples[0], samples[4], samples[2], nullptr));
        } else if (kind >= 3 && kind <= 5 && record.GetSplineHeader() != nullptr) {
            sketch->AddEntity(new CSketchSpline(record.GetSplineHeader(), record.GetKnots(), record.GetControlPoints(),
                                                record.GetPoints()));
        } else {
            return 0;
        }
    }
    MOD_FACE planeFace;
    // A planar shell face that holds all the ends gives the sketch plane directly. Only without
    // one is a plane fitted from the points below.
    if (FindPlanarShellFaceThroughPoints(shellFaces, ends.data(), 2 * n, planeFace) == 1) {
        sketch->SetPlaneFromFace(planeFace);
        return 1;
    }
    const CObList& entities = sketch->GetEntities();
    if (entities.IsEmpty()) return 0;
    auto* head = static_cast<CSketchEntity*>(entities.GetHead());
    FRPosition planePoint;
    FRUnitVector planeNormal;
    bool fitted = false;
    // One spline has only two ends, too few for a plane, so its fit points are used instead.
    if (n == 1 && head != nullptr && head->IsSpline() == 1) {
        const auto* spline = static_cast<CSketchSpline*>(head);
        const int k = spline->GetFitPointCount();
        const FRPosition* p = spline->GetFitPoints();
        if (k == 0 || p == nullptr) return 0;
        fitted = FitPlaneThroughPoints(p, k, planePoint, planeNormal);
        for (int j = 0; j + 2 < k; ++j) {
            // Both chords point towards the middle point, so a straight run gives 180 degrees and
            // a sharp turn a small angle. The points (0,0), (1,0), (1,1) give 90 and pass; (0,0),
            // (1,0), (0,0.5) give about 27, below 70, and the path is refused.
            const FRVector u = FRVector(p[j + 1] - p[j]);
            const FRVector v = FRVector(p[j + 1] - p[j + 2]);
            double angle = 0.0;
            u.angle(v, angle);
            if (angle * 180.0 / FR_PI < kSmallestSplineAngle) return 0;
        }
    } else if (n == 1 && CurveOfElement(elements[0]).type() == MIL_CIRCLE) {
        FRPosition centre;
        FRUnitVector axis;
        double radius = 0.0;
        if (CircleParameters(CurveOfElement(elements[0]), centre, axis, radius) == 0) return 0;
        // An arc alone also has just two ends; its centre serves as the third point for the plane.
        const FRPosition three[3] = {ends[0], ends[1], centre};
        fitted = FitPlaneThroughPoints(three, 3, planePoint, planeNormal);
    } else {
        fitted = FitPlaneThroughPoints(ends.data(), 2 * n, planePoint, planeNormal);
    }
    if (!fitted) return 0;
    sketch->SetPlane(planePoint, planeNormal);
    return 1;
}

// This is the cut's counterpart of BuildPlanarPathSketch: the entities come from coedges and the
// plane from the section face, so nothing is fitted. The sketch is attached at once here too, and
// CreateCutSweepFeature deletes it on failure.
int CSweepManager::BuildPathSketchFromCoedges(const MODENT_LIST& coedges, const MOD_FACE& sectionFace,
                                              CIfrSweepFeat* feature) {
    const int n = coedges.num_ents();
    if (n < 1 || feature == nullptr || sectionFace.isNULL()) return 0;
    auto* sketch = new CSketch();
    feature->m_pPathSketch = sketch;
    for (int i = 0; i < n; ++i) {
        const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[i]));
        const MOD_EDGE edge = coedge.edge();
        const MOD_CURVE curve = edge.curve();
        if (curve.isNULL()) return 0;
        const int kind = curve.type();
        if (kind == MIL_LINE) {
            sketch->AddEntity(new CSketchLine(edge.start_pos(), edge.end_pos(), sketch));
        } else if (kind == MIL_CIRCLE) {
            FRPosition centre;
            FRUnitVector axis;
            double radius = 0.0;
            if (CircleParameters(curve, centre, axis, radius) == 0) return 0;
            FRPosition samples[5];
            SampleArc(curve, curve.GetParam(edge.start_pos()), curve.GetParam(edge.end_pos()), true, samples);
            sketch->AddEntity(new CSketchCircle(centre, samples[0], samples[4], samples[2], nullptr));
        } else if (kind >= 3 && kind <= 5) {
            int* header = nullptr;
            double* knots = nullptr;
            double* coefficients = nullptr;
            if (curve.getBCurveParams(header, knots, coefficients) == 0 || header == nullptr) return 0;
            // The three arrays belong to this pass of the loop and are freed at its end, also on
            // the early return for too few points.
            std::unique_ptr<int[]> ownedHeader(header);
            std::unique_ptr<double[]> ownedKnots(knots);
            std::unique_ptr<double[]> ownedCoefficients(coefficients);
            const int count = header[2];
            if (count < 2) return 0;
            const double t0 = curve.GetParam(coedge.start_pos());
            const double t1 = curve.GetParam(coedge.end_pos());
            std::vector<FRPosition> points(static_cast<std::size_t>(count));
            // The step keeps its sign, so the points follow the coedge even when its parameters
            // fall: five points from 2 to 0 are taken at 2, 1.5, 1, 0.5 and 0.
            for (int k = 0; k < count; ++k) curve.eval_position(t0 + k * (t1 - t0) / (count - 1), points[k]);
            sketch->AddEntity(new CSketchSpline(header, knots, coefficients, points.data()));
        } else {
            return 0;
        }
    }
    sketch->SetPlane(sectionFace.getPointOnFace(), normalise(FRVector(sectionFace.planar_normal())));
    return 1;
}

// The first rule that applies decides: the interactive choice, a match on the working body, the
// page option, the adjacency flags, and last the engine's start profile. A sweep must be held,
// which CreateSweepFeature checks before the call.
MOD_FACE CSweepManager::ChooseProfileFace(const MODENT_LIST& faces, int pageOption) const {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    const int interactiveType = selection != nullptr ? selection->GetFeatureType() : 0;
    if (m_pDocument != nullptr && m_pDocument->m_bSweepEndFacesChecked != 0 &&
        interactiveType == kInteractiveBossSweep && faces.num_ents() > 0)
        return MOD_FACE(static_cast<IUnknown*>(faces[0]));
    const MOD_FACE start = MOD_BODY(m_pSweep->GetStartProfile()).face();
    const MOD_FACE end = MOD_BODY(m_pSweep->GetEndProfile()).face();
    bool flag = false;
    if (m_pDocument != nullptr && m_pDocument->m_WorkingBody.notNULL()) {
        MODENT_LIST bodyFaces;
        m_pDocument->m_WorkingBody.all_faces(bodyFaces);
        const MOD_FACE startMatch = MatchOnBody(start, bodyFaces);
        const MOD_FACE endMatch = MatchOnBody(end, bodyFaces);
        const int shells = m_pSweep->GetCreatedShellFaces().num_entry();
        // This applies when exactly one of the two profiles is found on the working body. With
        // four shell faces, a matched face with five neighbours borders on more than the sweep
        // itself, and its profile is chosen; with four neighbours the later rules decide.
        if (startMatch.isNULL() && endMatch.notNULL()) flag = AdjacentCount(endMatch) > shells;
        else if (endMatch.isNULL() && startMatch.notNULL()) flag = AdjacentCount(startMatch) > shells;
        if (flag) return startMatch.isNULL() ? end : start;
    }
    // A page option other than 0 settles on the start profile before the adjacency flags are read.
    if (pageOption != 0) return start;
    MOD_FACE reference;
    const int first = m_pDocument != nullptr ? m_pDocument->m_bSweepFirstEndFaceAdjacency : 1;
    const int second = m_pDocument != nullptr ? m_pDocument->m_bSweepSecondEndFaceAdjacency : 1;
    // A flag of 0 makes that end face the reference, the first before the second. Without a
    // document both flags count as 1, so there is no reference.
    if (first == 0 && faces.num_ents() > 0) reference = MOD_FACE(static_cast<IUnknown*>(faces[0]));
    else if (first == 1 && second == 0 && faces.num_ents() > 1) reference = MOD_FACE(static_cast<IUnknown*>(faces[1]));
    // With both end faces free the sweep starts at the engine's start profile.
    if (reference.isNULL()) return start;
    // The end profile is taken whenever the reference is not coplanar with the start; it is not
    // compared itself.
    return AreFacesCoplanar(reference, start) != 0 ? start : end;
}

// This uses up the recognised sweep: past the first test each exit releases it, with or without a
// feature. Whatever is needed from m_pSweep must be read before that, and feature is set only on
// success, when it passes to the caller.
int CSweepManager::CreateSweepFeature(CObject*& feature, const MODENT_LIST& faces, int path3D) {
    if (m_pSweep == nullptr) return 0;
    auto sweep = std::make_unique<CIfrSweepFeat>();
    sweep->SetStartPoint(m_pSweep->GetStartPosition());
    sweep->SetEndPoint(m_pSweep->GetEndPosition());
    AFRList<QLMSweepSketch*> elements = m_pSweep->GetSketchList();
    sweep->ComputeTangencyFromSweepSketches(elements);
    if (path3D != 0) {
        sweep->m_b3DPath = 1;
        if (Build3DPathSketch(elements, sweep.get()) == 0) {
            ReleaseSweep();
            return 0;
        }
    } else {
        sweep->m_b3DPath = 0;
        if (BuildPlanarPathSketch(m_pSweep, sweep.get()) == 0) {
            // The unfinished sketch is removed from the feature before the unique_ptr destroys the
            // feature.
            sweep->DeletePathSketch();
            ReleaseSweep();
            return 0;
        }
    }
    const int pageOption = CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetTypeSpecificOption();
    sweep->SetProfileFace(ChooseProfileFace(faces, pageOption));
    const int type = static_cast<int>(m_pSweep->GetSweepType());
    // Types up to 1 are passed on and type 2 is refused. For a higher type with page option 0 the
    // end faces decide: type 3 becomes 1 when their normals are opposite and 0 otherwise. With
    // another page option the feature keeps the type it was constructed with.
    if (type <= 1) {
        sweep->SetSweepType(type);
    } else if (type == 2) {
        ReleaseSweep();
        return 0;
    } else if (pageOption == 0) {
        sweep->SetSweepType(HaveOppositeNormals(faces));
    }
    ReleaseSweep();
    feature = sweep.release();
    return 1;
}

// The same course as RecognizeInteractive, but with the end faces given by the caller and without
// the volume test. Null can also mean that the path could not be drawn, after the engine had found
// a sweep.
CIfrSweepFeat* CSweepManager::RecognizeSweepFromEndFaces(const MODENT_LIST& faces, MODENT_LIST& shellFaces) {
    if (CallEngineForBossSweep(faces) == 0) return nullptr;
    if (AllPathElementsHaveCurves() == 0) {
        ReleaseSweep();
        return nullptr;
    }
    // The side faces are handed out here because CreateSweepFeature releases the sweep. A later
    // failure therefore returns null with shellFaces already extended.
    AFRList<IFace*>& sides = m_pSweep->GetCreatedShellFaces();
    for (int i = 0; i < sides.num_entry(); ++i) shellFaces.add(static_cast<IUnknown*>(sides[i]));
    if (BuildSketchInfos() == 0) {
        ReleaseSweep();
        return nullptr;
    }
    unsigned char path3D = 0;
    ClassifyPath(m_pSweep, path3D);
    if (path3D != 0 && AreAllPathElementsLines() == 0) return nullptr;
    CObject* made = nullptr;
    if (CreateSweepFeature(made, faces, path3D) == 0) return nullptr;
    auto* sweep = static_cast<CIfrSweepFeat*>(static_cast<KVFeature*>(made));
    sweep->m_iSweepKind = kBossSweep;
    return sweep;
}

CIfrSweepFeat* CSweepManager::RecognizeCutSweepFromEndFaces(const MODENT_LIST& faces, MODENT_LIST& featureFaces,
                                                            MOD_BODY& featureSolid) {
    return RecognizeCutSweep(faces, featureFaces, featureSolid, true);
}

CIfrSweepFeat* CSweepManager::RecognizeCutSweepFromShellFaces(const MODENT_LIST& faces, MODENT_LIST& featureFaces,
                                                              MOD_BODY& featureSolid) {
    return RecognizeCutSweep(faces, featureFaces, featureSolid, false);
}

// Cut sweeps do not touch m_pSweep or the records; the engine's result lives in info for this call
// only. End faces must be exactly two and planar, while shell faces go to the engine as given.
CIfrSweepFeat* CSweepManager::RecognizeCutSweep(const MODENT_LIST& faces, MODENT_LIST& featureFaces,
                                                MOD_BODY& featureSolid, bool fromEndFaces) {
    const QLMSweepControls controls = SweepControls(0);
    if (fromEndFaces && (faces.num_ents() != 2 || !AllPlanar(faces))) return nullptr;
    AFRList<IFace*> engineFaces;
    AddHostFaces(faces, engineFaces);
    CutSweepFeatureInfo* raw = nullptr;
    const FROutcome outcome = fromEndFaces ? QlrRecognizeCutSweepFeaturesFromEndFaces2(engineFaces, raw, controls)
                                           : QlrRecognizeCutSweepFeaturesFromShellFaces2(engineFaces, raw, controls);
    // Ownership is taken before the outcome is tested, so the result of a failed call is freed
    // too.
    std::unique_ptr<CutSweepFeatureInfo> info(raw);
    if (!outcome.ok() || !info) return nullptr;
    AFRList<IFace*> madeFaces;
    info->GetFeatureFace(madeFaces);
    AFRList<ICoEdge*> pathCoedges;
    info->GetPathCoedges(pathCoedges);
    MODENT_LIST path;
    for (int i = 0; i < pathCoedges.num_entry(); ++i) path.push(static_cast<IUnknown*>(pathCoedges[i]));
    const MOD_BODY solid(static_cast<IUnknown*>(info->GetFeatureSolid().GetBody()));
    const MOD_FACE profile(static_cast<IUnknown*>(info->GetProfileFace().GetFace()));
    const MOD_FACE section(static_cast<IUnknown*>(info->GetSectionFace().GetFace()));
    CIfrSweepFeat* sweep = nullptr;
    if (CreateCutSweepFeature(sweep, path, profile, section, static_cast<int>(info->GetSweepType())) == 0)
        return nullptr;
    sweep->m_iSweepKind = kCutSweep;
    // The solid and the faces are handed out only once the feature exists, so a null result leaves
    // both arguments as they were.
    featureSolid = solid;
    for (int i = 0; i < madeFaces.num_entry(); ++i) featureFaces.add(static_cast<IUnknown*>(madeFaces[i]));
    return sweep;
}

int CSweepManager::CreateCutSweepFeature(CIfrSweepFeat*& feature, const MODENT_LIST& pathCoedges,
                                         const MOD_FACE& profileFace, const MOD_FACE& sectionFace, int sweepType) {
    auto sweep = std::make_unique<CIfrSweepFeat>();
    sweep->ComputeTangencyFromCoedges(pathCoedges);
    sweep->m_b3DPath = 0;
    // A cut path is always drawn as a planar sketch. An empty path, a null section face or a curve
    // of another type ends here with the partial sketch deleted.
    if (BuildPathSketchFromCoedges(pathCoedges, sectionFace, sweep.get()) == 0) {
        sweep->DeletePathSketch();
        return 0;
    }
    // A twisted sweep is refused, so no feature is made for it.
    if (sweepType == SWEEP_TWISTED) {
        sweep->DeletePathSketch();
        return 0;
    }
    sweep->SetProfileFace(profileFace);
    // A path on which both ways of carrying the profile agree is handed to the host as one it
    // offers.
    sweep->SetSweepType(sweepType > SWEEP_TWISTED ? SWEEP_FOLLOW_PATH : sweepType);
    feature = sweep.release();
    return 1;
}

// Only the first two faces count. The result doubles as the sweep type in CreateSweepFeature.
int CSweepManager::HaveOppositeNormals(const MODENT_LIST& faces) const {
    if (faces.num_ents() < 2) return 0;
    const FRUnitVector a = MOD_FACE(static_cast<IUnknown*>(faces[0])).planar_normal();
    const FRUnitVector b = MOD_FACE(static_cast<IUnknown*>(faces[1])).planar_normal();
    // The dot product of two unit normals is -1 when they are opposite: (0,0,1) with (0,0,-1)
    // gives -1 and the result 1, while equal normals give 1 and the result 0. The tolerance on
    // both sides absorbs rounding.
    const double d = a % b;
    return d > -1.0 - FR_RESABS && d < -1.0 + FR_RESABS ? 1 : 0;
}
