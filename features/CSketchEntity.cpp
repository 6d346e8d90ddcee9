// The sketch entities: construction, conversion to sketch coordinates, drawing into the open
// host sketch, arc direction and the merging of arcs.
#include "features/CSketchEntity.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "geometry/FRConstants.h"
#include "geometry/FRTransf.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Holds sketch entities in model coordinates and draws them into the open host sketch. Each Draw
// converts its points with the owning sketch's transform, calls the host document and keeps the
// returned segment or point for later use. An entity therefore needs SetSketch first, and the
// sketch's transform must be set before drawing. Lines, arcs and ellipses insist that their points
// lie in the plane and record an error code in the document on failure; points, splines and point
// sequences skip the plane check. Entities own their arrays, and Clone makes copies without sketch
// or host objects.
IMPLEMENT_DYNAMIC(CSketchEntity, KVObject)
IMPLEMENT_DYNAMIC(CSketchPoint, CSketchEntity)
IMPLEMENT_DYNAMIC(CSketchLine, CSketchEntity)
IMPLEMENT_DYNAMIC(CSketchCenterLine, CSketchEntity)
IMPLEMENT_DYNAMIC(CSketchCircle, CSketchEntity)
IMPLEMENT_DYNAMIC(CSketchEllipse, CSketchEntity)
IMPLEMENT_DYNAMIC(CSketchSpline, CSketchEntity)
IMPLEMENT_DYNAMIC(CSketchUnknown, CSketchEntity)

namespace {

constexpr int kErrorOffPlane = 1002;
constexpr int kErrorHostRefused = 1003;
// Largest distance from the sketch plane, exclusive: a local z of 0.00005 passes, 0.0001 does not.
constexpr double kPlaneTolerance = 1e-4;

using Converted = std::unique_ptr<double[]>;

// The arc rule: 1 when unit(end - start) × unit(mid - start) runs along the normal.
short ArcDirection(const FRPosition& start, const FRPosition& end, const FRPosition& mid, const FRUnitVector& normal) {
    // Example with normal (0,0,1): start (1,0,0), end (0,1,0) and mid (0.707,0.707,0) give a cross
    // product along (0,0,-1), so dot is -1 and the result -1. An arc running counterclockwise
    // about the normal thus yields -1, a clockwise one 1.
    const FRUnitVector a = normalise(mid - start);
    const FRUnitVector b = normalise(end - start);
    const FRUnitVector c = normalise(FRVector(b) * FRVector(a));
    const double dot = c % normal;
    // Whatever is not parallel to the normal within FR_RESABS, such as an arc in a tilted plane,
    // also counts as -1.
    return dot > 1.0 - FR_RESABS && dot < 1.0 + FR_RESABS ? 1 : -1;
}

// New copies of a B-curve's header (values per point, order, control point count, a fourth
// value), its count + order knots and its count × values-per-point coefficients; missing knots
// or coefficients leave their copies unset.
void CopyBCurve(const int* header, const double* knots, const double* coefficients, int*& headerCopy,
                double*& knotsCopy, double*& coefficientsCopy) {
    // Sizes come from the header alone: 3 values per point, order 4 and 6 control points mean 10
    // knots and 18 coefficients, and the sources must hold that many. The output pointers are
    // overwritten without being freed; the caller releases the copies with delete[].
    const int perPoint = header[0];
    const int order = header[1];
    const int count = header[2];
    headerCopy = new int[4]{header[0], header[1], header[2], header[3]};
    knotsCopy = new double[static_cast<std::size_t>(count + order)];
    if (knots != nullptr) std::copy(knots, knots + count + order, knotsCopy);
    coefficientsCopy = new double[static_cast<std::size_t>(count * perPoint)];
    if (coefficients != nullptr) std::copy(coefficients, coefficients + count * perPoint, coefficientsCopy);
}

// Null when the application object or its host is absent, so callers must test the result.
CComPtr<IModelDoc> HostActiveDocument() {
    CComPtr<IModelDoc> active;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetActiveDocument(&active);
    return active;
}

// A spline through count points (in model coordinates) of the open sketch of document.
HRESULT DrawSplineThrough(IModelDoc* document, const CSketchEntity& entity, int count, const FRPosition* points,
                          CComPtr<ISketchSegment>& segment, bool& converted) {
    converted = false;
    std::vector<double> local;
    local.reserve(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        // A temporary point borrows the entity's sketch for its transform. With the check off,
        // points away from the plane are accepted and their z goes to the host too.
        CSketchPoint point(points[i], entity.GetSketch());
        Converted xyz(point.ToSketchCoordinates(false));
        if (!xyz) return E_FAIL;
        local.insert(local.end(), xyz.get(), xyz.get() + 3);
    }
    converted = true;
    if (document == nullptr) return E_FAIL;
    return document->CreateSketchSpline(count, local.data(), &segment);
}

}  // namespace

// ---- CSketchEntity ---------------------------------------------------------------------------

CSketchEntity::CSketchEntity(CSketch* sketch) { SetSketch(sketch); }

CSketchEntity::~CSketchEntity() = default;

// Drops the host objects of an earlier draw and reports failure, so a kind without its own Draw
// ends the sketch's walk over its entities.
int CSketchEntity::Draw() {
    m_pHostSegment.Release();
    m_pHostPoint.Release();
    return 0;
}

int CSketchEntity::IsSpline() { return 0; }

// 0 means nothing was joined; CSketchCircle is the one kind here that overrides this.
int CSketchEntity::MergeWith(CSketchEntity* other) { return 0; }

// The document is stored along with the sketch, so error codes and drawing reach the document the
// sketch had at this moment. A null sketch clears both.
void CSketchEntity::SetSketch(CSketch* sketch) {
    m_pSketch = sketch;
    m_pDocument = sketch != nullptr ? sketch->GetDocument() : nullptr;
}

// The temporary point takes the same sketch and so the same document, which lets an off-plane
// error land where the entity's own errors go. The caller frees the array with delete[].
double* CSketchEntity::Convert(const FRPosition& point, bool check) const {
    CSketchPoint converted(point, m_pSketch);
    return converted.ToSketchCoordinates(check);
}

// Packs the points as x, y, z triples in list order, so the second point starts at index 3. It
// stops at the first point off the plane, with the error already recorded and the list incomplete.
bool CSketchEntity::ConvertOnPlane(std::initializer_list<FRPosition> points, std::vector<double>& coordinates) const {
    coordinates.clear();
    for (const FRPosition& point : points) {
        Converted xyz(Convert(point, true));
        if (!xyz) return false;
        coordinates.insert(coordinates.end(), xyz.get(), xyz.get() + 3);
    }
    return true;
}

// The segment comes by reference because callers fill it while computing the first argument; a
// copy could be taken before the host call has run. On refusal the earlier segment stays in place.
int CSketchEntity::KeepSegment(bool made, const CComPtr<ISketchSegment>& segment) {
    if (!made) {
        SetError(kErrorHostRefused);
        return 0;
    }
    m_pHostSegment = segment;
    return 1;
}

void CSketchEntity::SetError(int code) const {
    if (m_pDocument != nullptr) m_pDocument->m_nErrorCode = code;
}

IModelDoc* CSketchEntity::ModelDoc() const { return m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr; }

// ---- CSketchPoint ----------------------------------------------------------------------------

CSketchPoint::CSketchPoint(const FRPosition& position, CSketch* sketch) : CSketchEntity(sketch), m_Position(position) {}

CSketchPoint::~CSketchPoint() = default;

double* CSketchPoint::ToSketchCoordinates(bool check) const {
    const FRTransf transform = m_pSketch != nullptr ? m_pSketch->GetSketchTransform() : FRTransf();
    const FRPosition local = m_Position * transform;
    // A point off the plane on either side cannot be drawn in it.
    if (check && !(std::fabs(local.z()) < kPlaneTolerance)) {
        SetError(kErrorOffPlane);
        return nullptr;
    }
    return new double[3]{local.x(), local.y(), local.z()};
}

// No plane check is made, and the result is 1 once the coordinates are converted, whether or not
// the host returned a point. Callers needing the point must look at m_pHostPoint.
int CSketchPoint::Draw() {
    Converted xyz(ToSketchCoordinates(false));
    if (!xyz) return 0;
    m_pHostPoint.Release();
    if (IModelDoc* document = ModelDoc()) document->CreateSketchPoint(xyz[0], xyz[1], xyz[2], &m_pHostPoint);
    return 1;
}

// ---- CSketchLine and CSketchCenterLine -------------------------------------------------------

CSketchLine::CSketchLine(const FRPosition& start, const FRPosition& end, CSketch* sketch)
    : CSketchEntity(sketch), m_Start(start), m_End(end) {}

CSketchLine::~CSketchLine() = default;

int CSketchLine::Draw() {
    std::vector<double> p;
    // Both ends are converted before the host is called, so a line with one end off the plane
    // leaves nothing behind in the sketch.
    if (!ConvertOnPlane({m_Start, m_End}, p)) return 0;
    IModelDoc* document = ModelDoc();
    CComPtr<ISketchSegment> segment;
    return KeepSegment(
        document != nullptr && document->CreateSketchLine(p[0], p[1], p[2], p[3], p[4], p[5], &segment) == S_OK,
        segment);
}

CSketchCenterLine::CSketchCenterLine(const FRPosition& start, const FRPosition& end, CSketch* sketch)
    : CSketchEntity(sketch), m_Start(start), m_End(end) {}

CSketchCenterLine::~CSketchCenterLine() = default;

int CSketchCenterLine::Draw() {
    std::vector<double> p;
    if (!ConvertOnPlane({m_Start, m_End}, p)) return 0;
    IModelDoc* document = ModelDoc();
    CComPtr<ISketchSegment> segment;
    VARIANT_BOOL done = VARIANT_FALSE;
    // The order of the conditions matters: the segment must exist before it can be switched to
    // construction geometry. If the switch fails, the entity reports a refusal although the line
    // was already drawn.
    return KeepSegment(document != nullptr &&
                           document->CreateSketchLine(p[0], p[1], p[2], p[3], p[4], p[5], &segment) == S_OK &&
                           segment && segment->SetConstruction(1, &done) == S_OK,
                       segment);
}

// ---- CSketchCircle ---------------------------------------------------------------------------

CSketchCircle::CSketchCircle(const FRPosition& centre, const FRPosition& start, const FRPosition& end,
                             const FRPosition& mid, CSketch* sketch)
    : CSketchEntity(sketch), m_Start(start), m_End(end), m_Centre(centre), m_Mid(mid) {}

CSketchCircle::~CSketchCircle() = default;

// Depends on the sketch's normal, so the direction has meaning only after SetSketch.
short CSketchCircle::GetArcDirection() const {
    const FRUnitVector normal = m_pSketch != nullptr ? m_pSketch->GetNormal() : FRUnitVector();
    return ArcDirection(m_Start, m_End, m_Mid, normal);
}

void CSketchCircle::GetPoints(FRPosition& centre, FRPosition& start, FRPosition& end) const {
    centre = m_Centre;
    start = m_Start;
    end = m_End;
}

int CSketchCircle::Draw() {
    std::vector<double> p;
    // The mid point is neither checked against the plane nor sent to the host; it serves to choose
    // the direction.
    if (!ConvertOnPlane({m_Centre, m_Start, m_End}, p)) return 0;
    IModelDoc* document = ModelDoc();
    CComPtr<ISketchSegment> segment;
    return KeepSegment(document != nullptr && document->CreateSketchArc(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                                                                        p[8], GetArcDirection(), &segment) == S_OK,
                       segment);
}

int CSketchCircle::MergeWith(CSketchEntity* other) {
    if (other == nullptr || !other->IsKindOf(RUNTIME_CLASS(CSketchCircle))) return 0;
    auto* arc = static_cast<CSketchCircle*>(other);
    // Radii need no comparison: two arcs with the same centre that share an end point have the
    // same radius.
    if (!(arc->m_Centre.distance(m_Centre) < FR_RESABS)) return 0;
    const FRPosition os = arc->m_Start;
    const FRPosition oe = arc->m_End;
    // The shared end is replaced by the other arc's far end. If this arc runs from 0° to 90° and
    // the other from 90° to 180°, the other's start meets m_End, which moves to 180°. m_Mid stays
    // at 45°, still on the joined arc, so it keeps indicating the direction. The other arc is left
    // unchanged.
    if (os.distance(m_Start) < FR_RESABS) {
        m_Start = oe;
    } else if (os.distance(m_End) < FR_RESABS) {
        m_End = oe;
    } else if (oe.distance(m_Start) < FR_RESABS) {
        m_Start = os;
    } else if (oe.distance(m_End) < FR_RESABS) {
        m_End = os;
    } else {
        return 0;
    }
    return 1;
}

// ---- CSketchEllipse --------------------------------------------------------------------------

CSketchEllipse::CSketchEllipse(const FRPosition& centre, const FRPosition& firstAxisPoint,
                               const FRPosition& secondAxisPoint, const FRPosition& start, const FRPosition& end,
                               const FRPosition& mid, CSketch* sketch)
    : CSketchEntity(sketch), m_Centre(centre), m_FirstAxisPoint(firstAxisPoint), m_SecondAxisPoint(secondAxisPoint),
      m_Start(start), m_End(end), m_Mid(mid), m_bClosed(start == end ? 1 : 0) {}

CSketchEllipse::~CSketchEllipse() = default;

short CSketchEllipse::GetArcDirection() const {
    const FRUnitVector normal = m_pSketch != nullptr ? m_pSketch->GetNormal() : FRUnitVector();
    return ArcDirection(m_Start, m_End, m_Mid, normal);
}

// Closedness was fixed in the constructor from start == end, so a full ellipse goes to the host
// without end points.
int CSketchEllipse::Draw() { return m_bClosed != 0 ? DrawFullEllipse() : DrawEllipticArc(); }

int CSketchEllipse::DrawFullEllipse() {
    std::vector<double> p;
    if (!ConvertOnPlane({m_Centre, m_FirstAxisPoint, m_SecondAxisPoint}, p)) return 0;
    IModelDoc* document = ModelDoc();
    CComPtr<ISketchSegment> segment;
    return KeepSegment(document != nullptr && document->CreateSketchEllipse(p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                                                            p[7], p[8], &segment) == S_OK,
                       segment);
}

int CSketchEllipse::DrawEllipticArc() {
    std::vector<double> p;
    if (!ConvertOnPlane({m_Centre, m_FirstAxisPoint, m_SecondAxisPoint}, p)) return 0;
    // The host draws elliptic arcs one way round only.
    if (GetArcDirection() == -1) std::swap(m_Start, m_End);
    std::vector<double> ends;
    if (!ConvertOnPlane({m_Start, m_End}, ends)) return 0;
    IModelDoc* document = ModelDoc();
    CComPtr<ISketchSegment> segment;
    const bool made = document != nullptr &&
                      document->CreateSketchEllipticArc(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], ends[0],
                                                        ends[1], ends[2], ends[3], ends[4], ends[5], &segment) == S_OK;
    return KeepSegment(made, segment);
}

// ---- CSketchSpline ---------------------------------------------------------------------------

CSketchSpline::CSketchSpline(const int* header, const double* knots, const double* coefficients,
                             const FRPosition* fitPoints)
    : CSketchEntity(nullptr) {
    // Without a header the spline stays empty: Draw and GetBCurveData return 0 for it.
    if (header == nullptr) return;
    CopyBCurve(header, knots, coefficients, m_pHeader, m_pKnots, m_pCoefficients);
    const int count = header[2];
    // One fit point per control point, since Draw passes header[2] as the point count; fitPoints
    // must hold at least that many.
    m_pFitPoints = new FRPosition[static_cast<std::size_t>(count)];
    if (fitPoints != nullptr) std::copy(fitPoints, fitPoints + count, m_pFitPoints);
}

CSketchSpline::CSketchSpline(const MOD_COEDGE& coedge) : CSketchEntity(nullptr) {
    const MOD_CURVE curve = coedge.edge().curve();
    if (curve.getBCurveParams(m_pHeader, m_pKnots, m_pCoefficients) == 0 || m_pHeader == nullptr) {
        // Free also clears whatever the failed call stored, so the entity is consistently empty
        // instead of half filled.
        Free();
        return;
    }
    const double t0 = curve.GetParam(coedge.start_pos());
    const double t1 = curve.GetParam(coedge.end_pos());
    const int count = m_pHeader[2];
    // Equal parameters would place every fit point on one spot, and a count below 2 would make the
    // divisor count - 1 zero or negative.
    if (t0 == t1 || count < 2) {
        Free();
        return;
    }
    m_pFitPoints = new FRPosition[static_cast<std::size_t>(count)];
    // Evenly spaced parameters with both ends included: t0 = 0, t1 = 2 and count 5 give 0, 0.5, 1,
    // 1.5 and 2. When t1 is below t0 the steps run backwards, so the points still go from the
    // coedge's start to its end.
    for (int i = 0; i < count; ++i) curve.eval_position(t0 + i * (t1 - t0) / (count - 1), m_pFitPoints[i]);
}

CSketchSpline::~CSketchSpline() { Free(); }

// The pointers are reset because the constructor may call this early and the destructor calls it
// again; otherwise the arrays would be deleted twice.
void CSketchSpline::Free() {
    delete[] m_pHeader;
    delete[] m_pKnots;
    delete[] m_pCoefficients;
    delete[] m_pFitPoints;
    m_pHeader = nullptr;
    m_pKnots = nullptr;
    m_pCoefficients = nullptr;
    m_pFitPoints = nullptr;
}

int CSketchSpline::IsSpline() { return 1; }

int CSketchSpline::Draw() {
    if (m_pDocument == nullptr || g_pKVApp == nullptr || g_pKVApp->GetCurrentActiveDocument() == nullptr) return 0;
    if (m_pHeader == nullptr || m_pFitPoints == nullptr) return 0;
    // Draws into the host's active document, not the one ModelDoc returns, so the sketch must be
    // open in the active document. Failures here record no error code.
    CComPtr<IModelDoc> active = HostActiveDocument();
    CComPtr<ISketchSegment> segment;
    bool converted = false;
    if (DrawSplineThrough(active, *this, m_pHeader[2], m_pFitPoints, segment, converted) != S_OK || !segment) return 0;
    m_pHostSegment = segment;
    return 1;
}

// Hands out fresh copies that the caller releases with delete[]. For an empty spline it returns 0
// and leaves the arguments as they were.
int CSketchSpline::GetBCurveData(int*& header, double*& knots, double*& coefficients) const {
    if (m_pHeader == nullptr) return 0;
    CopyBCurve(m_pHeader, m_pKnots, m_pCoefficients, header, knots, coefficients);
    return 1;
}

// ---- CSketchUnknown --------------------------------------------------------------------------

CSketchUnknown::CSketchUnknown(int count, const FRPosition* points) : CSketchEntity(nullptr) {
    // Bad input leaves an entity without coordinates, which Draw refuses.
    if (count <= 0 || points == nullptr) return;
    m_nPoints = count;
    m_pCoordinates = new double[static_cast<std::size_t>(3 * count)];
    for (int i = 0; i < count; ++i) {
        m_pCoordinates[3 * i] = points[i].x();
        m_pCoordinates[3 * i + 1] = points[i].y();
        m_pCoordinates[3 * i + 2] = points[i].z();
    }
}

CSketchUnknown::CSketchUnknown(int count, const double* coordinates) : CSketchEntity(nullptr) {
    if (count <= 0 || coordinates == nullptr) return;
    m_nPoints = count;
    m_pCoordinates = new double[static_cast<std::size_t>(3 * count)];
    // The source must hold three values per point; the array is copied, so the caller keeps its
    // own.
    std::copy(coordinates, coordinates + 3 * count, m_pCoordinates);
}

CSketchUnknown::CSketchUnknown(const MOD_EDGE& edge, int count) : CSketchEntity(nullptr) {
    IEdge* host = edge.data();
    if (host == nullptr || count < 2) return;
    CComPtr<ICurve> curve;
    host->GetCurve(&curve);
    double t0 = 0.0;
    double t1 = 0.0;
    // The range is read before anything is allocated, so an edge without one leaves the entity
    // empty.
    if (host->GetParameterRange(&t0, &t1) != S_OK) return;
    m_pCoordinates = new double[static_cast<std::size_t>(3 * count)]();
    m_nPoints = count;
    for (int i = 0; i < count; ++i) {
        double tangent[3] = {};
        // Nine points make eight equal steps, with both ends of the range included. At least two
        // points are required above because of the division by count - 1.
        host->Evaluate(t0 + (t1 - t0) * i / (count - 1), m_pCoordinates + 3 * i, tangent);
    }
}

CSketchUnknown::~CSketchUnknown() { delete[] m_pCoordinates; }

// Returns the number of points, not of values: the array holds three times as many doubles and
// belongs to the caller, who frees it with delete[].
int CSketchUnknown::GetCoordinates(double*& coordinates) const {
    coordinates = nullptr;
    if (m_pCoordinates == nullptr) return 0;
    coordinates = new double[static_cast<std::size_t>(3 * m_nPoints)];
    std::copy(m_pCoordinates, m_pCoordinates + 3 * m_nPoints, coordinates);
    return m_nPoints;
}

int CSketchUnknown::Draw() {
    if (m_pCoordinates == nullptr) return 0;
    std::vector<FRPosition> points;
    for (int i = 0; i < m_nPoints; ++i) points.emplace_back(m_pCoordinates + 3 * i);
    CComPtr<ISketchSegment> segment;
    bool converted = false;
    // The host status is not what decides: a segment handed out is.
    DrawSplineThrough(ModelDoc(), *this, m_nPoints, points.data(), segment, converted);
    // Unlike lines and arcs, a refused point sequence records no error code; the 0 is the sole
    // sign of failure.
    if (!segment) return 0;
    m_pHostSegment = segment;
    return 1;
}

// ---- copies --------------------------------------------------------------------------------

CSketchEntity* CSketchEntity::Clone() const { return nullptr; }

CSketchEntity* CSketchPoint::Clone() const { return new CSketchPoint(m_Position, nullptr); }

CSketchEntity* CSketchLine::Clone() const { return new CSketchLine(m_Start, m_End, nullptr); }

CSketchEntity* CSketchCenterLine::Clone() const { return new CSketchCenterLine(m_Start, m_End, nullptr); }

CSketchEntity* CSketchCircle::Clone() const { return new CSketchCircle(m_Centre, m_Start, m_End, m_Mid, nullptr); }

// The constructor works out closedness again from the copied ends.
CSketchEntity* CSketchEllipse::Clone() const {
    return new CSketchEllipse(m_Centre, m_FirstAxisPoint, m_SecondAxisPoint, m_Start, m_End, m_Mid, nullptr);
}

// All arrays are copied, so both splines can be destroyed independently. An empty spline passes a
// null header and yields another empty one.
CSketchEntity* CSketchSpline::Clone() const {
    return new CSketchSpline(m_pHeader, m_pKnots, m_pCoefficients, m_pFitPoints);
}

CSketchEntity* CSketchUnknown::Clone() const { return new CSketchUnknown(m_nPoints, m_pCoordinates); }
