// CAutomaticRecogMgr: single entities of the open profile sketch from model positions (line,
// centre line, arc, circle), each moved into the sketch's coordinates and checked against the
// sketch plane; splines copied from host curves, the spline points of a curve, and the point
// tests of picking.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRTransf.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/ISketchSegment.h"
#include "platform/modeler/MOD_CURVE.h"
#include "recognition/automatic/ProfileSketchFunctions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Written to the document's m_nErrorCode by ToSketchCoordinates, so a caller that gets 0 can tell
// a position off the plane from a refusal by the host.
constexpr int kErrorOffSketchPlane = 1002;
constexpr int kErrorEntityRefused = 1003;
// The limit applies to z after the move into sketch coordinates and is strict: a z of 5e-7 passes,
// a z of exactly 1e-6 does not.
constexpr double kOnPlane = 1e-6;
constexpr double kNearPoint = 1e-4;

bool InSketchPlane(const FRPosition& p) { return std::fabs(p.z()) < kOnPlane; }

// Reads the application's current document, not a manager's m_pDocument, because the free spline
// functions have no manager to ask. With no application or no current document a
// default-constructed transform is returned.
FRTransf CurrentSketchTransform() {
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    return current != nullptr ? current->m_SketchTransform : FRTransf();
}

// Packs the values as a one-dimensional, zero-based SAFEARRAY of doubles. SafeArrayPutElement
// copies each value, so the caller may free its own buffer once this returns.
CComVariant DoubleArray(const double* values, std::size_t count) {
    CComVariant array;
    array.vt = VT_ARRAY | VT_R8;
    array.parray = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        double value = values[i];
        SafeArrayPutElement(array.parray, &i, &value);
    }
    return array;
}

// The pointers come in by reference and are set to null after delete[], so calling this again on
// the same three is harmless. Whatever they hold on entry must be null or come from new[].
void FreeSpline(int*& header, double*& knots, double*& controls) {
    delete[] header;
    delete[] knots;
    delete[] controls;
    header = nullptr;
    knots = nullptr;
    controls = nullptr;
}

// A point of the B-spline at parameter u (de Boor; rational when dimension is 4).
FRPosition EvaluateSpline(int dimension, int order, int count, const double* knots, const double* controls, double u) {
    // The search starts at the first knot interval that has a full set of order control points
    // behind it and stops at count - 1, so the end of the range is evaluated in the last interval.
    // With order 3, count 4 and knots 0 0 0 0.5 1 1 1, u = 0.5 moves span from 2 to 3, and u = 1
    // stays at 3.
    const int degree = order - 1;
    int span = degree;
    while (span < count - 1 && u >= knots[span + 1]) ++span;
    // One row of four numbers per control point in play: x, y and z multiplied by the weight, then
    // the weight itself. Blending in this form lets rational and plain curves share the same loop.
    std::vector<double> d(static_cast<std::size_t>(order) * 4, 0.0);
    for (int j = 0; j <= degree; ++j) {
        const double* c = controls + static_cast<std::ptrdiff_t>(span - degree + j) * dimension;
        // The coordinates are multiplied by the weight here, so the control array is taken to hold
        // plain, unweighted positions. A three-number control point gets weight 1.
        const double w = dimension >= 4 ? c[3] : 1.0;
        d[static_cast<std::size_t>(j) * 4 + 0] = c[0] * w;
        d[static_cast<std::size_t>(j) * 4 + 1] = c[1] * w;
        d[static_cast<std::size_t>(j) * 4 + 2] = c[2] * w;
        d[static_cast<std::size_t>(j) * 4 + 3] = w;
    }
    for (int r = 1; r <= degree; ++r) {
        // Row j is blended in place from itself and row j - 1 of the previous round, so j has to
        // run downwards; upwards, it would read rows already changed in this round.
        for (int j = degree; j >= r; --j) {
            const double left = knots[j + span - degree];
            const double right = knots[j + 1 + span - r];
            // Repeated knots can make the interval empty; alpha is then 0, which avoids a division
            // by zero. For order 2, knots 0 0 1 1 and u = 0.25, left is 0, right is 1 and alpha is
            // 0.25, giving three quarters of the first point and one quarter of the second.
            const double alpha = right > left ? (u - left) / (right - left) : 0.0;
            for (int k = 0; k < 4; ++k) {
                const std::size_t at = static_cast<std::size_t>(j) * 4 + static_cast<std::size_t>(k);
                d[at] = (1.0 - alpha) * d[at - 4] + alpha * d[at];
            }
        }
    }
    // After the last round the bottom row holds the weighted point. Dividing by its weight gives
    // the position; a weight of 0 is replaced by 1 so that the division stays defined.
    const std::size_t top = static_cast<std::size_t>(degree) * 4;
    const double w = d[top + 3] != 0.0 ? d[top + 3] : 1.0;
    return FRPosition(d[top] / w, d[top + 1] / w, d[top + 2] / w);
}

// The model position, in place, in sketch coordinates; false, with error 1002, when it lies
// off the sketch plane.
bool ToSketchCoordinates(KVDocument& document, FRPosition& position) {
    // The position is overwritten before the test, so it is in sketch coordinates even when the
    // answer is false. That is why the callers pass copies of their arguments.
    position = position * document.m_SketchTransform;
    if (InSketchPlane(position)) return true;
    document.m_nErrorCode = kErrorOffSketchPlane;
    return false;
}

}  // namespace

// ---- single entities --------------------------------------------------------------------------

int CAutomaticRecogMgr::CreateSketchLine(const FRPosition& start, const FRPosition& end) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    FRPosition a = start;
    FRPosition b = end;
    // The second point is not moved once the first has failed, and error 1002 is already set by
    // then. Nothing has been sent to the host at this stage.
    if (!ToSketchCoordinates(*m_pDocument, a) || !ToSketchCoordinates(*m_pDocument, b)) return 0;
    CComPtr<ISketchSegment> segment;
    // Success means exactly S_OK; another success code such as S_FALSE also gives 0. The segment
    // is held just for the call and released on return.
    const HRESULT status = document->CreateSketchLine(a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), &segment);
    return status == S_OK ? 1 : 0;
}

// Follows the same route as CreateSketchLine, but a refusal by the host is also recorded as error
// 1003 in the document.
int CAutomaticRecogMgr::CreateSketchCentreLine(const FRPosition& start, const FRPosition& end) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    FRPosition a = start;
    FRPosition b = end;
    if (!ToSketchCoordinates(*m_pDocument, a) || !ToSketchCoordinates(*m_pDocument, b)) return 0;
    if (document->CreateSketchCentreLine(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()) != S_OK) {
        m_pDocument->m_nErrorCode = kErrorEntityRefused;
        return 0;
    }
    return 1;
}

// All three points must lie in the sketch plane before the host is asked; the first that does not
// ends the call with error 1002. The sense goes to the host unchanged, and a refusal there becomes
// error 1003.
int CAutomaticRecogMgr::CreateSketchArc(const FRPosition& centre, const FRPosition& start, const FRPosition& end,
                                        short sense) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    FRPosition c = centre;
    FRPosition s = start;
    FRPosition e = end;
    if (!ToSketchCoordinates(*m_pDocument, c) || !ToSketchCoordinates(*m_pDocument, s) ||
        !ToSketchCoordinates(*m_pDocument, e))
        return 0;
    CComPtr<ISketchSegment> segment;
    if (document->CreateSketchArc(c.x(), c.y(), c.z(), s.x(), s.y(), s.z(), e.x(), e.y(), e.z(), sense, &segment) !=
        S_OK) {
        m_pDocument->m_nErrorCode = kErrorEntityRefused;
        return 0;
    }
    return 1;
}

// Answers 1 on both paths, with or without a host document, and moves the two points without the
// plane test the other entities use. The result therefore does not tell whether a circle was
// drawn.
int CAutomaticRecogMgr::CreateSketchCircle(const FRPosition& centre, const FRPosition& onCircle) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 1;
    const FRPosition c = centre * m_pDocument->m_SketchTransform;
    const FRPosition p = onCircle * m_pDocument->m_SketchTransform;
    CComPtr<ISketchSegment> segment;
    document->CreateSketchCircle(c.x(), c.y(), c.z(), p.x(), p.y(), p.z(), &segment);
    return 1;
}

// ---- splines ----------------------------------------------------------------------------------

int CreateSketchSplineFromCurve(IModelDoc* document, const MOD_CURVE& curve, int*& header, double*& knots,
                                double*& controls) {
    // Arrays left from an earlier call are released first, since the curve query below fills the
    // same three pointers.
    FreeSpline(header, knots, controls);
    if (curve.isNULL() || curve.getBCurveParams(header, knots, controls) == 0 || header == nullptr ||
        knots == nullptr || controls == nullptr) {
        FreeSpline(header, knots, controls);
        return 0;
    }
    // The header gives the numbers per control point, the order and the control point count, in
    // that order. The fourth entry is not interpreted here, just passed on to the host.
    const int dimension = header[0];
    const int order = header[1];
    const int count = header[2];
    if (dimension < 3 || order < 1 || count < 1) {
        FreeSpline(header, knots, controls);
        return 0;
    }
    const FRTransf transform = CurrentSketchTransform();
    // The index moves by one whole control point per round: 3 for dimension 3, and 3 + 1 for
    // dimension 4, so i runs 0, 4, 8 and so on. Positions are transformed while a weight stays as
    // it was; transforming it would change the curve's shape.
    for (int i = 0; i < count * dimension;) {
        const FRPosition p = FRPosition(controls[i], controls[i + 1], controls[i + 2]) * transform;
        controls[i] = p.x();
        controls[i + 1] = p.y();
        controls[i + 2] = p.z();
        i += 3;
        if (dimension >= 4) i += dimension - 3;
    }
    if (document != nullptr) {
        const LONG block[4] = {header[0], header[1], header[2], header[3]};
        CComPtr<ISketchSegment> segment;
        document->CreateSketchSplineFromParameters(block, knots, controls, &segment);
        // The first request is judged by whether a segment came back, not by its status. If none
        // did, the same data, already in sketch coordinates, is offered again as arrays of
        // doubles.
        if (!segment) {
            const double headerValues[4] = {static_cast<double>(header[0]), static_cast<double>(header[1]),
                                            static_cast<double>(header[2]), static_cast<double>(header[3])};
            // A B-spline has order + count knots: order 4 with 6 control points gives 10.
            document->CreateSketchSplineFromParameterArrays(
                DoubleArray(headerValues, 4), DoubleArray(knots, static_cast<std::size_t>(order + count)),
                DoubleArray(controls, static_cast<std::size_t>(count * dimension)), &segment);
        }
    }
    // The arrays never outlive the call, so the caller's pointers are null afterwards. The answer
    // 1 means the curve data was read and usable, and it is also given for a null document.
    FreeSpline(header, knots, controls);
    return 1;
}

// On success points receives a new[] array of 3 * count doubles that the caller must delete[]. On
// failure count and points keep what they held. The positions stay in the curve's own coordinates,
// with no sketch transform.
int GetCurveSplinePoints(const MOD_CURVE& curve, int& count, double*& points) {
    int* header = nullptr;
    double* knots = nullptr;
    double* controls = nullptr;
    if (curve.isNULL() || curve.getBCurveParams(header, knots, controls) == 0 || header == nullptr) {
        FreeSpline(header, knots, controls);
        return 0;
    }
    const int dimension = header[0];
    const int order = header[1];
    const int poles = header[2];
    // At least order control points are needed, because EvaluateSpline reads that many from the
    // first interval on.
    if (dimension < 3 || order < 1 || poles < order) {
        FreeSpline(header, knots, controls);
        return 0;
    }
    // The spline points are the curve's points at its distinct knots over its range.
    std::vector<double> parameters;
    // The curve's range runs from knot order - 1 to knot poles, and the strict comparison drops
    // repeats. With order 4, 5 control points and knots 0 0 0 0 0.5 1 1 1 1, indexes 3 to 5 give
    // 0, 0.5 and 1, so three points.
    for (int i = order - 1; i <= poles; ++i)
        if (parameters.empty() || knots[i] > parameters.back()) parameters.push_back(knots[i]);
    std::vector<double> values;
    for (const double u : parameters) {
        const FRPosition p = EvaluateSpline(dimension, order, poles, knots, controls, u);
        values.insert(values.end(), {p.x(), p.y(), p.z()});
    }
    FreeSpline(header, knots, controls);
    count = static_cast<int>(values.size() / 3);
    points = new double[values.size()];
    std::copy(values.begin(), values.end(), points);
    return 1;
}

// ---- point tests ------------------------------------------------------------------------------

int IsNearPoint(const FRPosition& p, const FRPosition& q) {
    // Tests a box, axis by axis, not a distance. Differences of 0.00009 on all three axes pass
    // although the points are about 0.000156 apart. The test is negated so that a NaN coordinate
    // answers 0.
    for (int i = 0; i < 3; ++i)
        if (!(q[i] - kNearPoint < p[i] && p[i] < q[i] + kNearPoint)) return 0;
    return 1;
}

// The host supplies the point of the face closest to the given one; the point counts as on the
// face when IsSamePoint finds the two equal. A null face or a failed query answers 0.
int IsPointOnHostFace(const FRPosition& point, IFace* face) {
    if (face == nullptr) return 0;
    double closest[3] = {};
    if (FAILED(face->GetClosestPoint(point.x(), point.y(), point.z(), closest))) return 0;
    return IsSamePoint(point, FRPosition(closest[0], closest[1], closest[2]));
}
