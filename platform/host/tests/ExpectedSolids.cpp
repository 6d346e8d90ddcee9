// Expected solids of the host's feature kinds, made with plain OpenCASCADE calls.
#include "platform/host/tests/ExpectedSolids.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <stdexcept>

namespace hosttest {

namespace {

TopoDS_Shape Checked(BRepBuilderAPI_MakeShape& make, const char* what) {
    // Shape() builds what is built lazily (a box) before IsDone can tell.
    const TopoDS_Shape shape = make.Shape();
    if (!make.IsDone() || shape.IsNull()) throw std::runtime_error(std::string(what) + " could not be built");
    return shape;
}

TopoDS_Shape Tube(double r0, double r1, double y0, double y1) {
    const gp_Ax2 axis(gp_Pnt(0, y0, 0), gp_Dir(0, 1, 0));
    BRepPrimAPI_MakeCylinder outer(axis, r1, y1 - y0);
    BRepPrimAPI_MakeCylinder inner(axis, r0, y1 - y0);
    BRepAlgoAPI_Cut tube(Checked(outer, "the outer cylinder"), Checked(inner, "the inner cylinder"));
    return Checked(tube, "the tube");
}

}  // namespace

kernel::Shape revolvedRectangle(double x0, double x1, double y0, double y1, double startAngle, double sweep,
                                double axisX) {
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(x0, y0, 0), gp_Pnt(x1, y0, 0), gp_Pnt(x1, y1, 0), gp_Pnt(x0, y1, 0),
                                       Standard_True);
    BRepBuilderAPI_MakeFace face(outline.Wire(), Standard_True);
    const gp_Ax1 axis(gp_Pnt(axisX, 0, 0), gp_Dir(0, 1, 0));
    gp_Trsf turn;
    turn.SetRotation(axis, startAngle);
    BRepBuilderAPI_Transform turned(Checked(face, "the rectangle"), turn, Standard_True);
    BRepPrimAPI_MakeRevol revolved(Checked(turned, "the turned rectangle"), axis, sweep);
    return kernel::Shape::fromOcc(Checked(revolved, "the revolved rectangle"));
}

kernel::Shape quarterTube(double r0, double r1, double y0, double y1, bool negativeZ) {
    BRepPrimAPI_MakeBox quarter(gp_Pnt(0, y0 - 1, negativeZ ? -1 : 0), 1, y1 - y0 + 2, 1);
    BRepAlgoAPI_Common common(Tube(r0, r1, y0, y1), Checked(quarter, "the quarter box"));
    return kernel::Shape::fromOcc(Checked(common, "the quarter tube"));
}

kernel::Shape united(const kernel::Shape& a, const kernel::Shape& b) {
    BRepAlgoAPI_Fuse fuse(a.occ(), b.occ());
    return kernel::Shape::fromOcc(Checked(fuse, "the union"));
}

kernel::Shape cutFrom(const kernel::Shape& a, const kernel::Shape& b) {
    BRepAlgoAPI_Cut cut(a.occ(), b.occ());
    return kernel::Shape::fromOcc(Checked(cut, "the cut"));
}

kernel::Shape box(double x, double y, double z, double dx, double dy, double dz) {
    BRepPrimAPI_MakeBox make(gp_Pnt(x, y, z), dx, dy, dz);
    return kernel::Shape::fromOcc(Checked(make, "the box"));
}

}  // namespace hosttest
