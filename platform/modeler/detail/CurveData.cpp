// The B-spline form of an edge's curve over the edge's range, through OpenCASCADE.
#include "platform/modeler/detail/CurveData.h"

#include "platform/modeler/detail/HostBridge.h"

#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopoDS.hxx>

namespace mil::detail {

int SplineOfEdge(IEdge* edge, int*& header, double*& knots, double*& coefficients) {
    const kernel::Shape shape = ShapeOf(edge);
    if (shape.type() != kernel::ShapeType::Edge) return 0;
    try {
        double first = 0.0;
        double last = 0.0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(shape.occ()), first, last);
        if (curve.IsNull()) return 0;
        Handle(Geom_BSplineCurve) spline =
            GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last));
        if (spline.IsNull()) return 0;
        const int poles = spline->NbPoles();
        const int order = spline->Degree() + 1;
        const bool rational = spline->IsRational();
        const int perPoint = rational ? 4 : 3;
        TColStd_Array1OfReal sequence(1, poles + order);
        spline->KnotSequence(sequence);
        header = new int[4]{perPoint, order, poles, rational ? 1 : 0};
        knots = new double[static_cast<std::size_t>(poles + order)];
        for (int i = 0; i < poles + order; ++i) knots[i] = sequence(i + 1);
        coefficients = new double[static_cast<std::size_t>(poles * perPoint)];
        for (int i = 0; i < poles; ++i) {
            const gp_Pnt pole = spline->Pole(i + 1);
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

}  // namespace mil::detail
