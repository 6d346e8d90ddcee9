// Filling the wedge of a flat chamfer back into its solid.
#include "platform/engine/detail/ChamferFill.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Mat.hxx>
#include <gp_Pln.hxx>

#include <array>
#include <vector>

namespace enginestandin::detail {

namespace {

// Removes a flat chamfer by building the wedge between it and the sharp edge, fusing that wedge to
// the solid or cutting it away, and merging the faces that then share a plane. The chamfer's four
// edges are first sorted into two springs and two ends, which yield six corner points; five
// polygons through these are sewn into the wedge. A check that fails at any stage gives no result,
// as does a modelling exception. The histories of the boolean and the merge are joined, so shapes
// can be followed from the input to the result.
std::optional<gp_Pln> PlaneOf(const TopoDS_Face& face) {
    const BRepAdaptor_Surface surface(face, false);
    // The test is on the surface's type, so a flat spline surface does not count as a plane.
    if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
    return surface.Plane();
}

/// The point on all three planes; none when two of them are (nearly) parallel.
std::optional<gp_Pnt> MeetOf(const gp_Pln& a, const gp_Pln& b, const gp_Pln& c) {
    // Each plane is ax + by + cz + d = 0, so the point solves a 3x3 system with -d on the right:
    // the plane x = 2 gives the row (1, 0, 0) and the value 2.
    double ca[4], cb[4], cc[4];
    a.Coefficients(ca[0], ca[1], ca[2], ca[3]);
    b.Coefficients(cb[0], cb[1], cb[2], cb[3]);
    c.Coefficients(cc[0], cc[1], cc[2], cc[3]);
    const gp_Mat m(ca[0], ca[1], ca[2], cb[0], cb[1], cb[2], cc[0], cc[1], cc[2]);
    const double det = m.Determinant();
    // The normals are unit vectors, so the determinant is 1 for three perpendicular planes and
    // nears 0 as they degenerate. That includes three planes all parallel to one line, though no
    // two of them are parallel.
    if (std::abs(det) < 1e-9) return std::nullopt;
    const gp_XYZ rhs(-ca[3], -cb[3], -cc[3]);
    return gp_Pnt(m.Inverted() * rhs);
}

// The face is made only if the wire is planar; otherwise the result is null, which the caller must
// test.
TopoDS_Face Polygon(std::initializer_list<gp_Pnt> points) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : points) polygon.Add(p);
    polygon.Close();
    if (!polygon.IsDone()) return {};
    BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
    return face.IsDone() ? face.Face() : TopoDS_Face();
}

// Null both for no solid and for more than one, so a boolean that splits the part is refused
// rather than half of it kept.
TopoDS_Shape OnlySolid(const TopoDS_Shape& shape) {
    TopExp_Explorer it(shape, TopAbs_SOLID);
    if (!it.More()) return {};
    const TopoDS_Shape solid = it.Current();
    it.Next();
    return it.More() ? TopoDS_Shape() : solid;
}

}  // namespace

std::optional<FilledChamfer> FillPlanarChamfer(const kernel::Shape& solid, const kernel::Shape& face,
                                               const kernel::Shape& support1, const kernel::Shape& support2,
                                               bool addsMaterial) {
    if (solid.isNull() || face.isNull() || support1.isNull() || support2.isNull()) return std::nullopt;
    try {
        const TopoDS_Face& chamfer = TopoDS::Face(face.occ());
        if (!PlaneOf(chamfer)) return std::nullopt;
        const auto plane1 = PlaneOf(TopoDS::Face(support1.occ()));
        const auto plane2 = PlaneOf(TopoDS::Face(support2.occ()));
        if (!plane1 || !plane2) return std::nullopt;
        // Lookup ignores orientation, so an edge taken from the chamfer finds its entry whichever
        // way it runs there.
        TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
        TopExp::MapShapesAndAncestors(solid.occ(), TopAbs_EDGE, TopAbs_FACE, edgeFaces);

        // The face's one wire of four straight edges: a spring on each support, an end between.
        int wires = 0;
        // A second wire would be a hole in the chamfer, which the four-cornered wedge cannot
        // describe.
        for (TopExp_Explorer it(chamfer, TopAbs_WIRE); it.More(); it.Next()) ++wires;
        if (wires != 1) return std::nullopt;
        std::vector<TopoDS_Edge> springs1, springs2;
        std::vector<std::pair<TopoDS_Edge, gp_Pln>> ends;
        for (TopExp_Explorer it(chamfer, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            // An edge missing from the map means the face is not one of this solid's.
            if (BRepAdaptor_Curve(edge).GetType() != GeomAbs_Line || !edgeFaces.Contains(edge)) return std::nullopt;
            TopoDS_Face other;
            for (const TopoDS_Shape& f : edgeFaces.FindFromKey(edge))
                if (!f.IsSame(chamfer)) other = TopoDS::Face(f);
            // No second face across the edge leaves nothing to classify it by.
            if (other.IsNull()) return std::nullopt;
            if (other.IsSame(support1.occ())) {
                springs1.push_back(edge);
            } else if (other.IsSame(support2.occ())) {
                springs2.push_back(edge);
            } else {
                const auto plane = PlaneOf(other);
                if (!plane) return std::nullopt;
                ends.emplace_back(edge, *plane);
            }
        }
        // A spring broken into two edges, or a third end, is refused here: the corners below need
        // exactly one spring per support.
        if (springs1.size() != 1 || springs2.size() != 1 || ends.size() != 2) return std::nullopt;

        // Per end: its vertex on the first support's spring, on the second's, and the point where
        // both supports meet the end's plane.
        const auto onEdge = [](const TopoDS_Vertex& v, const TopoDS_Edge& e) {
            TopoDS_Vertex a, b;
            TopExp::Vertices(e, a, b);
            return v.IsSame(a) || v.IsSame(b);
        };
        std::array<std::array<gp_Pnt, 3>, 2> corner;
        for (std::size_t k = 0; k < 2; ++k) {
            TopoDS_Vertex a, b;
            TopExp::Vertices(ends[k].first, a, b);
            // Vertices come in the order of the edge's curve, which says nothing about the
            // supports. After the swap a lies on the first support and b on the second, as the
            // polygons below expect.
            if (onEdge(b, springs1.front())) std::swap(a, b);
            if (!onEdge(a, springs1.front()) || !onEdge(b, springs2.front())) return std::nullopt;
            const auto sharp = MeetOf(*plane1, *plane2, ends[k].second);
            if (!sharp) return std::nullopt;
            // For supports x = 0 and y = 0, an end at z = 0 and a chamfer set back by 2, this is
            // (0, 2, 0), (2, 0, 0) and (0, 0, 0).
            corner[k] = {BRep_Tool::Pnt(a), BRep_Tool::Pnt(b), *sharp};
        }
        const gp_Pnt &a0 = corner[0][0], &b0 = corner[0][1], &s0 = corner[0][2];
        const gp_Pnt &a1 = corner[1][0], &b1 = corner[1][1], &s1 = corner[1][2];
        BRepBuilderAPI_Sewing sewing(Precision::Confusion());
        // In order: the chamfer itself, the parts of the first and second supports to be restored,
        // and the two end triangles. Neighbouring polygons use the same corner points, which lets
        // sewing join them.
        for (const TopoDS_Face& side : {Polygon({a0, a1, b1, b0}), Polygon({a0, s0, s1, a1}), Polygon({b0, b1, s1, s0}),
                                        Polygon({a0, b0, s0}), Polygon({a1, s1, b1})}) {
            if (side.IsNull()) return std::nullopt;
            sewing.Add(side);
        }
        sewing.Perform();
        const TopoDS_Shape sewn = sewing.SewedShape();
        // Sides that did not all join leave something other than a single shell.
        if (sewn.ShapeType() != TopAbs_SHELL) return std::nullopt;
        BRepBuilderAPI_MakeSolid makeSolid(TopoDS::Shell(sewn));
        if (!makeSolid.IsDone()) return std::nullopt;
        TopoDS_Shape wedge = makeSolid.Solid();
        GProp_GProps props;
        BRepGProp::VolumeProperties(wedge, props);
        // The sign tells which way the shell faces. With the corners above and the other end at z
        // = 10, the volume is 20 or -20; a negative one is reversed, since a boolean would take an
        // inside-out solid for the space around it.
        if (std::abs(props.Mass()) <= Precision::Confusion() * Precision::Confusion()) return std::nullopt;
        if (props.Mass() < 0.0) wedge.Reverse();

        // The wedge shares its sides with faces of the solid up to the rounding of its corners.
        double fuzzy = Precision::Confusion();
        // The loosest corner decides: a vertex tolerance of 1e-7 gives 1e-6, and one of 2e-6 gives
        // 2e-5.
        for (TopExp_Explorer it(chamfer, TopAbs_VERTEX); it.More(); it.Next())
            fuzzy = std::max(fuzzy, 10.0 * BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
        TopTools_ListOfShape arguments, tools;
        arguments.Append(solid.occ());
        tools.Append(wedge);
        TopoDS_Shape combined;
        opencascade::handle<BRepTools_History> booleanHistory;
        // The result and its history are copied out because the operation object is gone once its
        // branch below ends.
        const auto run = [&](auto& op) {
            op.SetArguments(arguments);
            op.SetTools(tools);
            op.SetFuzzyValue(fuzzy);
            op.SetRunParallel(Standard_False);
            // The history returned to the caller starts here, so it must be recorded.
            op.SetToFillHistory(Standard_True);
            op.Build();
            if (!op.IsDone() || op.HasErrors()) return false;
            combined = op.Shape();
            booleanHistory = op.History();
            return true;
        };
        bool done = false;
        // A convex edge lost the wedge to its chamfer and gets it back; a concave edge gained it
        // and has it cut off.
        if (addsMaterial) {
            BRepAlgoAPI_Fuse fuse;
            done = run(fuse);
        } else {
            BRepAlgoAPI_Cut cut;
            done = run(cut);
        }
        if (!done) return std::nullopt;
        const TopoDS_Shape one = OnlySolid(combined);
        if (one.IsNull()) return std::nullopt;
        // The wedge's sides lie in the planes of the supports and ends: they join those faces.
        ShapeUpgrade_UnifySameDomain unify(one, Standard_True, Standard_True, Standard_False);
        // The same tolerance as the boolean's, so faces it took as coincident can also merge.
        unify.SetLinearTolerance(fuzzy);
        unify.SetAngularTolerance(1e-6);
        unify.Build();
        const TopoDS_Shape result = OnlySolid(unify.Shape());
        if (result.IsNull()) return std::nullopt;
        // The order matters: the merge's history starts from the boolean's result and knows
        // nothing of the original faces, so it can only follow the boolean's.
        kernel::ShapeHistory history = kernel::ShapeHistory::fromOcc(booleanHistory);
        history.append(kernel::ShapeHistory::fromOcc(unify.History()));
        return FilledChamfer{kernel::Shape::fromOcc(result), history};
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

}  // namespace enginestandin::detail
