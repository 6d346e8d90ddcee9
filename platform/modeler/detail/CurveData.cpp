// The B-spline form of an edge's curve over the edge's range, through OpenCASCADE.
#include "platform/modeler/detail/CurveData.h"

#include "platform/modeler/detail/HostBridge.h"

#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS.hxx>

#include <cmath>

namespace mil::detail {

// Converts between an edge's curve and a flat block of three arrays: a header of four ints
// (doubles per pole, order, pole count, rational flag), the full knot sequence and the poles.
// SplineOfEdge fills the block from the kernel edge and leaves the new[] arrays to the caller;
// PointsOfSpline reads a block of the same layout back into an OpenCASCADE curve and samples it.
// Both turn OpenCASCADE's exceptions into an answer of 0.
int SplineOfEdge(IEdge* edge, int*& header, double*& knots, double*& coefficients) {
    const kernel::Shape shape = ShapeOf(edge);
    if (shape.type() != kernel::ShapeType::Edge) return 0;
    try {
        double first = 0.0;
        double last = 0.0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(shape.occ()), first, last);
        if (curve.IsNull()) return 0;
        // The trim confines the spline to the edge's own range, since the curve below it may run
        // on far beyond, as a line does.
        Handle(Geom_BSplineCurve) spline =
            GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last));
        if (spline.IsNull()) return 0;
        const int poles = spline->NbPoles();
        const int order = spline->Degree() + 1;
        const bool rational = spline->IsRational();
        const int perPoint = rational ? 4 : 3;
        // The sequence repeats each knot by its multiplicity and so has poles + order entries: a
        // cubic with 4 poles has order 4 and 8 knots.
        TColStd_Array1OfReal sequence(1, poles + order);
        spline->KnotSequence(sequence);
        header = new int[4]{perPoint, order, poles, rational ? 1 : 0};
        knots = new double[static_cast<std::size_t>(poles + order)];
        for (int i = 0; i < poles + order; ++i) knots[i] = sequence(i + 1);
        coefficients = new double[static_cast<std::size_t>(poles * perPoint)];
        for (int i = 0; i < poles; ++i) {
            const gp_Pnt pole = spline->Pole(i + 1);
            // Poles lie perPoint doubles apart, so pole 2 of a rational spline starts at index 8.
            // The coordinates are stored plain, not multiplied by the weight, and PointsOfSpline
            // reads them that way.
            double* at = coefficients + i * perPoint;
            at[0] = pole.X();
            at[1] = pole.Y();
            at[2] = pole.Z();
            if (rational) at[3] = spline->Weight(i + 1);
        }
        return 1;
    } catch (const Standard_Failure&) {
        delete[] header;
        delete[] knots;
        delete[] coefficients;
        header = nullptr;
        knots = nullptr;
        coefficients = nullptr;
        return 0;
    }
}

int PointsOfSpline(const int* header, const double* knots, const double* coefficients, std::vector<double>& values) {
    values.clear();
    const int perPoint = header[0];
    const int order = header[1];
    const int poles = header[2];
    // A degree below 1, or fewer poles than the order, defines no spline. header[3] is not read
    // here: perPoint alone decides whether weights follow.
    if ((perPoint != 3 && perPoint != 4) || order < 2 || poles < order) return 0;
    try {
        TColgp_Array1OfPnt points(1, poles);
        TColStd_Array1OfReal weights(1, poles);
        for (int i = 0; i < poles; ++i) {
            const double* at = coefficients + i * perPoint;
            points(i + 1) = gp_Pnt(at[0], at[1], at[2]);
            weights(i + 1) = perPoint == 4 ? at[3] : 1.0;
        }
        // The knot sequence as distinct knots with their multiplicities.
        std::vector<double> distinct;
        std::vector<int> multiplicities;
        // The sequence 0 0 0 0 1 1 1 1 becomes the knots 0 and 1 with multiplicities 4 and 4. Only
        // the last distinct knot is compared, so equal knots must stand side by side.
        for (int i = 0; i < poles + order; ++i) {
            if (!distinct.empty() && std::fabs(knots[i] - distinct.back()) < 1e-12) {
                ++multiplicities.back();
            } else {
                distinct.push_back(knots[i]);
                multiplicities.push_back(1);
            }
        }
        TColStd_Array1OfReal knotValues(1, static_cast<int>(distinct.size()));
        TColStd_Array1OfInteger knotCounts(1, static_cast<int>(distinct.size()));
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            knotValues(static_cast<int>(i) + 1) = distinct[i];
            knotCounts(static_cast<int>(i) + 1) = multiplicities[i];
        }
        Handle(Geom_BSplineCurve) spline =
            perPoint == 4 ? new Geom_BSplineCurve(points, weights, knotValues, knotCounts, order - 1)
                          : new Geom_BSplineCurve(points, knotValues, knotCounts, order - 1);
        const double first = spline->FirstParameter();
        const double last = spline->LastParameter();
        std::vector<double> parameters;
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            // In an unclamped spline the outer knots lie outside the range where the curve is
            // defined, so they are passed over.
            if (distinct[i] < first - 1e-12 || distinct[i] > last + 1e-12) continue;
            // The middle is taken from the last kept parameter: knots 0, 1, 3 give 0, 0.5, 1, 2,
            // 3.
            if (!parameters.empty()) parameters.push_back(0.5 * (parameters.back() + distinct[i]));
            parameters.push_back(distinct[i]);
        }
        for (const double u : parameters) {
            const gp_Pnt p = spline->Value(u);
            values.insert(values.end(), {p.X(), p.Y(), p.Z()});
        }
        return values.empty() ? 0 : 1;
    } catch (const Standard_Failure&) {
        values.clear();
        return 0;
    }
}

}  // namespace mil::detail
