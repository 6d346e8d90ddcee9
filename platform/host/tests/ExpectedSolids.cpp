// Expected solids of the host's feature kinds, made with plain OpenCASCADE calls.
#include "platform/host/tests/ExpectedSolids.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopExp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <stdexcept>

namespace hosttest {

namespace {

// Builds reference solids by handing simple dimensions to OpenCASCADE makers and wrapping the
// results as kernel::Shape. Every maker passes through this function, which forces the build and
// turns a failed one into an exception, so no null solid reaches a comparison. Intermediate shapes
// are checked too, with a text naming the stage. Tube supplies the body that quarterTube trims,
// and Nearest finds the edges and faces that roundedBox and bevelledBox work on. The functions
// share no state and can be called in any order.
TopoDS_Shape Checked(BRepBuilderAPI_MakeShape& make, const char* what) {
    // Shape() builds what is built lazily (a box) before IsDone can tell.
    const TopoDS_Shape shape = make.Shape();
    if (!make.IsDone() || shape.IsNull()) throw std::runtime_error(std::string(what) + " could not be built");
    return shape;
}

// Expects 0 < r0 < r1 and y0 < y1. Both cylinders have the same axis and length, so the bore is
// open at both ends.
TopoDS_Shape Tube(double r0, double r1, double y0, double y1) {
    const gp_Ax2 axis(gp_Pnt(0, y0, 0), gp_Dir(0, 1, 0));
    BRepPrimAPI_MakeCylinder outer(axis, r1, y1 - y0);
    BRepPrimAPI_MakeCylinder inner(axis, r0, y1 - y0);
    BRepAlgoAPI_Cut tube(Checked(outer, "the outer cylinder"), Checked(inner, "the inner cylinder"));
    return Checked(tube, "the tube");
}

/// The sub-shape of a kind nearest to the point.
TopoDS_Shape Nearest(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind, const double point[3]) {
    const TopoDS_Vertex probe = BRepBuilderAPI_MakeVertex(gp_Pnt(point[0], point[1], point[2])).Vertex();
    TopoDS_Shape best;
    double bestDistance = 1e300;
    // The explorer meets a shared edge once for each face that has it, so a box's 12 edges come up
    // 24 times. The strict comparison keeps the first of equals. A point at a corner is at
    // distance zero from three edges and would leave the choice to the order of exploration, so
    // the point should lie nearer to one edge, such as at its middle.
    for (TopExp_Explorer it(shape, kind); it.More(); it.Next()) {
        BRepExtrema_DistShapeShape distance(probe, it.Current());
        if (distance.IsDone() && distance.Value() < bestDistance) {
            bestDistance = distance.Value();
            best = it.Current();
        }
    }
    // Reached when the shape has no sub-shape of the kind, or when no distance could be computed.
    if (best.IsNull()) throw std::runtime_error("no sub-shape near the point");
    return best;
}

}  // namespace

kernel::Shape revolvedRectangle(double x0, double x1, double y0, double y1, double startAngle, double sweep,
                                double axisX) {
    // The closing flag joins the last corner to the first; an open wire would bound no face.
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(x0, y0, 0), gp_Pnt(x1, y0, 0), gp_Pnt(x1, y1, 0), gp_Pnt(x0, y1, 0),
                                       Standard_True);
    BRepBuilderAPI_MakeFace face(outline.Wire(), Standard_True);
    const gp_Ax1 axis(gp_Pnt(axisX, 0, 0), gp_Dir(0, 1, 0));
    gp_Trsf turn;
    // A positive angle about +y carries +x towards -z. With axisX 0 and both angles pi/2, a
    // rectangle at positive x starts on the -z side and ends at negative x.
    turn.SetRotation(axis, startAngle);
    BRepBuilderAPI_Transform turned(Checked(face, "the rectangle"), turn, Standard_True);
    // The turn and the sweep use the same axis, so the turn changes only where the solid starts,
    // not its radii.
    BRepPrimAPI_MakeRevol revolved(Checked(turned, "the turned rectangle"), axis, sweep);
    return kernel::Shape::fromOcc(Checked(revolved, "the revolved rectangle"));
}

kernel::Shape quarterTube(double r0, double r1, double y0, double y1, bool negativeZ) {
    // The box reaches 1 beyond the tube at both ends, so its end faces never coincide with the
    // tube's: for y from 0 to 0.02 it spans -1 to 1.02. It is also 1 wide in x and z, so r1 must
    // stay below 1.
    BRepPrimAPI_MakeBox quarter(gp_Pnt(0, y0 - 1, negativeZ ? -1 : 0), 1, y1 - y0 + 2, 1);
    BRepAlgoAPI_Common common(Tube(r0, r1, y0, y1), Checked(quarter, "the quarter box"));
    return kernel::Shape::fromOcc(Checked(common, "the quarter tube"));
}

kernel::Shape united(const kernel::Shape& a, const kernel::Shape& b) {
    // Coplanar faces that meet in the union are not merged here, so its face count can exceed that
    // of a simplified solid while the volume is the same.
    BRepAlgoAPI_Fuse fuse(a.occ(), b.occ());
    return kernel::Shape::fromOcc(Checked(fuse, "the union"));
}

kernel::Shape cutFrom(const kernel::Shape& a, const kernel::Shape& b) {
    // The order matters: the first operand is kept and the second is the tool. A tool that misses
    // a leaves its volume as it was.
    BRepAlgoAPI_Cut cut(a.occ(), b.occ());
    return kernel::Shape::fromOcc(Checked(cut, "the cut"));
}

kernel::Shape box(double x, double y, double z, double dx, double dy, double dz) {
    BRepPrimAPI_MakeBox make(gp_Pnt(x, y, z), dx, dy, dz);
    return kernel::Shape::fromOcc(Checked(make, "the box"));
}

kernel::Shape roundedBox(double length, double width, double height, const std::vector<EdgeRounding>& edges) {
    BRepPrimAPI_MakeBox block(gp_Pnt(0, 0, 0), length, width, height);
    const TopoDS_Shape solid = Checked(block, "the box");
    BRepFilletAPI_MakeFillet fillet(solid);
    for (const EdgeRounding& edge : edges) {
        // Edges are looked up on the sharp box, the same solid the fillet maker was given. All
        // roundings are gathered first and built together in Checked, so one rounding does not
        // shift the edges that a later entry points at.
        const TopoDS_Edge found = TopoDS::Edge(Nearest(solid, TopAbs_EDGE, edge.near));
        // The exact comparison only picks the overload: equal radii take the constant one, and
        // even a slight difference takes the varying one.
        if (edge.startRadius == edge.endRadius)
            fillet.Add(edge.startRadius, found);
        else
            fillet.Add(edge.startRadius, edge.endRadius, found);
    }
    return kernel::Shape::fromOcc(Checked(fillet, "the rounded box"));
}

kernel::Shape bevelledBox(double length, double width, double height, const double near[3], const double onFace[3],
                          double distance, double second, bool byAngle) {
    BRepPrimAPI_MakeBox block(gp_Pnt(0, 0, 0), length, width, height);
    const TopoDS_Shape solid = Checked(block, "the box");
    const TopoDS_Edge edge = TopoDS::Edge(Nearest(solid, TopAbs_EDGE, near));
    // The face must be one of the two that meet at the edge, because distance is measured on it.
    const TopoDS_Face face = TopoDS::Face(Nearest(solid, TopAbs_FACE, onFace));
    BRepFilletAPI_MakeChamfer chamfer(solid);
    // Here second is an angle in radians, otherwise a length on the other face. On a box a
    // distance of 0.002 with pi/4 gives the same bevel as 0.002 on both faces, since tan(pi/4) is
    // 1.
    if (byAngle)
        chamfer.AddDA(distance, second, edge, face);
    else
        chamfer.Add(distance, second, edge, face);
    return kernel::Shape::fromOcc(Checked(chamfer, "the bevelled box"));
}

kernel::Shape cylinderZ(double x, double y, double z0, double r, double height) {
    BRepPrimAPI_MakeCylinder make(gp_Ax2(gp_Pnt(x, y, z0), gp_Dir(0, 0, 1)), r, height);
    return kernel::Shape::fromOcc(Checked(make, "the cylinder"));
}

kernel::Shape coneZ(double x, double y, double z0, double r0, double r1, double height) {
    // The radii must differ, as OpenCASCADE refuses a cone without a slope; one of them may be
    // zero for a pointed end.
    BRepPrimAPI_MakeCone make(gp_Ax2(gp_Pnt(x, y, z0), gp_Dir(0, 0, 1)), r0, r1, height);
    return kernel::Shape::fromOcc(Checked(make, "the cone"));
}

kernel::Shape frustum(double x, double y, double bottom, double bottomLength, double bottomWidth, double top,
                      double topLength, double topWidth) {
    // Both outlines start at the same corner and run the same way round, so corresponding corners
    // are joined and the sides do not twist. With x = 0.05 and length 0.02 the outline spans 0.04
    // to 0.06.
    const auto rectangle = [&](double z, double length, double width) {
        BRepBuilderAPI_MakePolygon outline(gp_Pnt(x - length / 2, y - width / 2, z), gp_Pnt(x + length / 2, y - width / 2, z),
                                           gp_Pnt(x + length / 2, y + width / 2, z), gp_Pnt(x - length / 2, y + width / 2, z),
                                           Standard_True);
        return outline.Wire();
    };
    // The first flag asks for a closed solid instead of a shell, the second for straight ruled
    // sides between the two outlines.
    BRepOffsetAPI_ThruSections ruled(Standard_True, Standard_True);
    ruled.AddWire(rectangle(bottom, bottomLength, bottomWidth));
    ruled.AddWire(rectangle(top, topLength, topWidth));
    return kernel::Shape::fromOcc(Checked(ruled, "the frustum"));
}

}  // namespace hosttest
