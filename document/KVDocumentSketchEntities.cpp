// KVDocument: the curved entities of profile sketches that the profile code does not draw
// itself: a three-point arc, a parabola and a spline through the points of an edge's curve, from
// model positions moved by the document's sketch transform; and the fixing of a created
// feature's sketch points.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

/// A sketch position lies in the sketch plane when its z is smaller than this.
constexpr double kOnSketchPlane = 1e-6;
/// The points a parabola is drawn through.
constexpr int kParabolaPoints = 17;

/// The positions in sketch coordinates; false when one lies off the sketch plane.
bool ToSketch(const FRTransf& transform, std::initializer_list<const FRPosition*> positions,
              std::vector<FRPosition>& out) {
    for (const FRPosition* p : positions) {
        out.push_back(*p * transform);
        if (std::fabs(out.back().z()) >= kOnSketchPlane) return false;
    }
    return true;
}

void PlaceSketchPoints(IModelDoc* document, const std::vector<FRPosition>& points) {
    for (const FRPosition& p : points) {
        CComPtr<ISketchPoint> point;
        document->CreateSketchPoint(p.x(), p.y(), p.z(), &point);
    }
}

/// The points of the parabola with its focus and apex from start to end (sketch coordinates,
/// in the plane z = 0), as x, y, z values; empty when focus and apex coincide.
std::vector<double> ParabolaPoints(const FRPosition& focus, const FRPosition& apex, const FRPosition& start,
                                   const FRPosition& end) {
    const FRVector axis(focus.x() - apex.x(), focus.y() - apex.y(), 0.0);
    const double focal = axis.len();
    std::vector<double> values;
    if (focal < kOnSketchPlane) return values;
    const FRVector u = axis * (1.0 / focal);
    const FRVector w(-u.y(), u.x(), 0.0);
    const auto across = [&](const FRPosition& p) { return (p.x() - apex.x()) * w.x() + (p.y() - apex.y()) * w.y(); };
    const double from = across(start);
    const double to = across(end);
    for (int i = 0; i < kParabolaPoints; ++i) {
        const double y = from + (to - from) * i / (kParabolaPoints - 1);
        const double x = y * y / (4.0 * focal);
        values.insert(values.end(), {apex.x() + u.x() * x + w.x() * y, apex.y() + u.y() * x + w.y() * y, 0.0});
    }
    return values;
}

/// The centre of the circle through three points of the plane z = 0; false for points on one
/// line.
bool CircleCentre(const FRPosition& a, const FRPosition& b, const FRPosition& c, FRPosition& centre) {
    const double d = 2.0 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    if (std::fabs(d) < 1e-18) return false;
    const double a2 = a.x() * a.x() + a.y() * a.y();
    const double b2 = b.x() * b.x() + b.y() * b.y();
    const double c2 = c.x() * c.x() + c.y() * c.y();
    centre = FRPosition((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                        (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d, 0.0);
    return true;
}

}  // namespace

int KVDocument::Create3D3PtArc(FRPosition& first, FRPosition& second, FRPosition& third) {
    if (!m_pModelDoc) return 1;
    // The host draws arcs by their centre: the arc runs from the first point through the third
    // to the second.
    const FRPosition start = first * m_SketchTransform;
    const FRPosition end = second * m_SketchTransform;
    const FRPosition through = third * m_SketchTransform;
    FRPosition centre;
    if (!CircleCentre(start, end, through, centre)) return 1;
    const double turn =
        (through.x() - start.x()) * (end.y() - through.y()) - (through.y() - start.y()) * (end.x() - through.x());
    CComPtr<ISketchSegment> arc;
    m_pModelDoc->CreateSketchArc(centre.x(), centre.y(), 0.0, start.x(), start.y(), start.z(), end.x(), end.y(),
                                 end.z(), turn > 0.0 ? 1 : -1, &arc);
    return 1;
}

int KVDocument::CreateParabola(FRPosition& focus, FRPosition& apex, FRPosition& start, FRPosition& end) {
    if (!m_pModelDoc) return 0;
    std::vector<FRPosition> p;
    if (!ToSketch(m_SketchTransform, {&focus, &apex, &start, &end}, p)) {
        m_nErrorCode = KVErrorSketchEntitySetUp;
        return 0;
    }
    PlaceSketchPoints(m_pModelDoc, p);
    const std::vector<double> points = ParabolaPoints(p[0], p[1], p[2], p[3]);
    CComPtr<ISketchSegment> parabola;
    if (points.empty() ||
        m_pModelDoc->CreateSketchSpline(static_cast<LONG>(points.size() / 3), points.data(), &parabola) != S_OK) {
        m_nErrorCode = KVErrorSketchEntityRefused;
        return 0;
    }
    return 1;
}

int KVDocument::CreateSplineByPoints(MOD_EDGE& edge) {
    if (edge.isNULL() || !m_pModelDoc) return 0;
    CComPtr<ICurve> curve;
    if (edge.data()->GetCurve(&curve) != S_OK || !curve) return 0;
    int* header = nullptr;
    double* knots = nullptr;
    double* coefficients = nullptr;
    if (MOD_CURVE(curve, edge.data()).getBCurveParams(header, knots, coefficients) == 0) return 0;
    const std::unique_ptr<int[]> ownedHeader(header);
    const std::unique_ptr<double[]> ownedKnots(knots);
    const std::unique_ptr<double[]> ownedCoefficients(coefficients);
    // A rational spline (four values per control point) has no points-only form.
    if (header[0] >= 4) return 0;
    std::vector<double> values;
    if (MOD_CURVE::getBCurvePoints(header, knots, coefficients, values) == 0) return 0;

    // The host takes the points one by one, each with the number still to come; the spline is
    // made with the last.
    const std::size_t count = values.size() / 3;
    std::vector<double> sketchPoints;
    for (std::size_t i = 0; i < count; ++i) {
        const FRPosition p = FRPosition(values[3 * i], values[3 * i + 1], values[3 * i + 2]) * m_SketchTransform;
        sketchPoints.insert(sketchPoints.end(), {p.x(), p.y(), p.z()});
        const std::size_t toCome = count - 1 - i;
        if (toCome != 0) continue;
        CComPtr<ISketchSegment> spline;
        if (m_pModelDoc->CreateSketchSpline(static_cast<LONG>(count), sketchPoints.data(), &spline) != S_OK) return 0;
    }
    return 1;
}

namespace {

/// Selects the feature's sketch (its first sub-feature) by name; 0 without a feature or a sketch.
int SelectFeatureSketch(IModelDoc* document, IFeature* feature) {
    if (document == nullptr || feature == nullptr) return 0;
    CComPtr<IFeature> sketch;
    if (feature->GetFirstSubFeature(&sketch) != S_OK || !sketch) return 0;
    document->ClearSelection(1);
    CComBSTR name;
    sketch->GetName(&name);
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(name, CComBSTR(L"SKETCH"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
    return 1;
}

/// Opens the selected sketch and fixes its points, or its first point only.
int FixSelectedSketchPoints(IModelDoc* document, bool firstOnly) {
    // Automatic dimensions constrain the sketch instead.
    if (CKVFeatureControls::GetInstance()->GetAutoDim() != 0) return 1;
    if (document == nullptr) return 0;
    document->EditSketch();
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch) return 0;
    CComVariant points;
    if (sketch->GetPoints(&points) == S_OK && points.vt == (VT_ARRAY | VT_DISPATCH) && points.parray != nullptr) {
        LONG lower = 0;
        LONG upper = -1;
        SafeArrayGetLBound(points.parray, 1, &lower);
        SafeArrayGetUBound(points.parray, 1, &upper);
        if (firstOnly && upper > lower) upper = lower;
        for (LONG i = lower; i <= upper; ++i) {
            CComPtr<IDispatch> element;
            if (FAILED(SafeArrayGetElement(points.parray, &i, &element))) continue;
            CComQIPtr<ISketchPoint> point(element.p);
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (point) point->Select(VARIANT_TRUE, 0, &selected);
        }
    }
    VARIANT_BOOL added = VARIANT_FALSE;
    document->AddRelation(CComBSTR(L"sgFIXED"), &added);
    return 1;
}

}  // namespace

int FixFeatureSketchPoints(IModelDoc* document, IFeature* feature) {
    if (SelectFeatureSketch(document, feature) == 0) return 0;
    return FixActiveSketchPoints(document);
}

int FixHoleSketchPoint(IModelDoc* document, IFeature* feature) {
    if (SelectFeatureSketch(document, feature) == 0) return 0;
    return FixSelectedSketchPoints(document, true);
}

int FixActiveSketchPoints(IModelDoc* document) { return FixSelectedSketchPoints(document, false); }
