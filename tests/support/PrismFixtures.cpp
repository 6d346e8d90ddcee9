// Brackets, plates of curved outline, stepped shafts and stacks, built with OpenCASCADE from
// profiles extruded and holes cut, their faces merged where solids met.
#include "tests/support/PrismFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

/// The one valid solid of the shape, its coplanar and cosurface faces merged.
kernel::Shape merged(const TopoDS_Shape& shape, const char* fixture) {
    // Merging comes before the count and the validity check, so both apply to the solid that is
    // returned. Fused solids otherwise keep seams where their faces lie in one plane.
    ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_True, Standard_False);
    unify.Build();
    TopExp_Explorer it(unify.Shape(), TopAbs_SOLID);
    if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
    const TopoDS_Shape solid = it.Current();
    it.Next();
    if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
    if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
    return kernel::Shape::fromOcc(solid);
}

TopoDS_Shape cut(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* fixture) {
    BRepAlgoAPI_Cut operation(a, b);
    if (!operation.IsDone()) throw std::runtime_error(std::string(fixture) + ": a cut failed");
    return operation.Shape();
}

TopoDS_Shape fuse(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* fixture) {
    BRepAlgoAPI_Fuse operation(a, b);
    if (!operation.IsDone()) throw std::runtime_error(std::string(fixture) + ": a fuse failed");
    return operation.Shape();
}

TopoDS_Shape box(double x, double y, double z, double dx, double dy, double dz) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

// The base is the centre of one end, and the cylinder extends from there in the direction of axis.
TopoDS_Shape cylinder(const gp_Pnt& base, const gp_Dir& axis, double radius, double height) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(base, axis), radius, height).Shape();
}

TopoDS_Edge line(const gp_Pnt& a, const gp_Pnt& b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); }

// The middle point chooses which of the two arcs between a and b is meant, and so which way the
// outline bulges. The three points must not lie on one line, as no circle passes through them
// then.
TopoDS_Edge arc(const gp_Pnt& a, const gp_Pnt& middle, const gp_Pnt& b) {
    return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, middle, b).Value()).Edge();
}

/// The closed run of edges as a planar face swept by the vector.
TopoDS_Shape prism(const std::vector<TopoDS_Edge>& edges, const gp_Vec& along, const char* fixture) {
    BRepBuilderAPI_MakeWire wire;
    // Each edge must connect to the wire built so far, so the callers list their edges end to end
    // round the outline.
    for (const TopoDS_Edge& edge : edges) wire.Add(edge);
    if (!wire.IsDone()) throw std::runtime_error(std::string(fixture) + ": the outline does not close");
    // The flag accepts planar outlines only, so a wire that leaves its plane is reported below and
    // not filled with some other surface.
    BRepBuilderAPI_MakeFace face(wire.Wire(), Standard_True);
    if (!face.IsDone()) throw std::runtime_error(std::string(fixture) + ": the outline is not planar");
    return BRepPrimAPI_MakePrism(face.Face(), along).Shape();
}

/// A slot with round ends along x in the plane z = top, from x0 to x1 (the ends' centres),
/// cut depth deep.
TopoDS_Shape roundEndedSlot(double x0, double x1, double y, double radius, double top, double depth,
                            const char* fixture) {
    // The outline is drawn at the slot's floor and swept up by twice the depth. With top 0.01 and
    // depth 0.003 the tool runs from z = 0.007 to 0.013, past the face it opens through.
    const double z = top - depth;
    // The run goes along the side at y - radius, round the end at x1, back along the other side
    // and round the end at x0. It needs x0 and x1 to differ, or the straight edges have no length.
    const std::vector<TopoDS_Edge> edges{
        line(gp_Pnt(x0, y - radius, z), gp_Pnt(x1, y - radius, z)),
        arc(gp_Pnt(x1, y - radius, z), gp_Pnt(x1 + radius, y, z), gp_Pnt(x1, y + radius, z)),
        line(gp_Pnt(x1, y + radius, z), gp_Pnt(x0, y + radius, z)),
        arc(gp_Pnt(x0, y + radius, z), gp_Pnt(x0 - radius, y, z), gp_Pnt(x0, y - radius, z)),
    };
    return prism(edges, gp_Vec(0, 0, 2 * depth), fixture);
}

}  // namespace

kernel::Shape lBracketWithHoles(double length, double width, double height, double thickness, double holeRadius) {
    const char* name = "lBracketWithHoles";
    // The L lies in the plane y = 0, its foot along x and its upright along z, both of the given
    // thickness and sharing the corner at the origin.
    const std::vector<TopoDS_Edge> outline{
        line(gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0)),
        line(gp_Pnt(length, 0, 0), gp_Pnt(length, 0, thickness)),
        line(gp_Pnt(length, 0, thickness), gp_Pnt(thickness, 0, thickness)),
        line(gp_Pnt(thickness, 0, thickness), gp_Pnt(thickness, 0, height)),
        line(gp_Pnt(thickness, 0, height), gp_Pnt(0, 0, height)),
        line(gp_Pnt(0, 0, height), gp_Pnt(0, 0, 0)),
    };
    TopoDS_Shape part = prism(outline, gp_Vec(0, width, 0), name);
    // The hole is centred on the part of the foot clear of the upright: length 0.06 and thickness
    // 0.01 give x = 0.035. The tool runs from z = -thickness to 2 * thickness, so it passes both
    // faces of the foot.
    const gp_Pnt down((length + thickness) / 2, width / 2, -thickness);
    part = cut(part, cylinder(down, gp_Dir(0, 0, 1), holeRadius, 3 * thickness), name);
    // The same is done for the upright along x, halfway between the foot's top and the upright's
    // end. The radius must stay below (height - thickness) / 2 to keep this hole off both.
    const gp_Pnt across(-thickness, width / 2, (height + thickness) / 2);
    part = cut(part, cylinder(across, gp_Dir(1, 0, 0), holeRadius, 3 * thickness), name);
    return merged(part, name);
}

kernel::Shape plateWithCurvedOutlineAndPockets(double length, double width, double thickness, double biteRadius,
                                               double pocketDepth) {
    const char* name = "plateWithCurvedOutlineAndPockets";
    // At a radius of half the width or less the square root below would be of zero or a negative
    // number. Written as a negation, the test also refuses a radius that is not a number.
    if (!(biteRadius > width / 2)) throw std::runtime_error(std::string(name) + ": the bite must be wider than the plate");
    const double half = width / 2;
    // How far the bite reaches into the plate on its middle line.
    const double sagitta = biteRadius - std::sqrt(biteRadius * biteRadius - half * half);
    // With width 0.04 and biteRadius 0.025, half is 0.02 and the sagitta 0.025 - 0.015 = 0.01. The
    // end at x = length bulges outward as a half circle, while the end at x = 0 curves into the
    // plate as far as the sagitta.
    const std::vector<TopoDS_Edge> outline{
        line(gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0)),
        arc(gp_Pnt(length, 0, 0), gp_Pnt(length + half, half, 0), gp_Pnt(length, width, 0)),
        line(gp_Pnt(length, width, 0), gp_Pnt(0, width, 0)),
        arc(gp_Pnt(0, width, 0), gp_Pnt(sagitta, half, 0), gp_Pnt(0, 0, 0)),
    };
    TopoDS_Shape part = prism(outline, gp_Vec(0, 0, thickness), name);
    // A rectangular pocket in the first half and a round-ended slot in the second, clear of the
    // bite and of each other.
    const double start = sagitta + width / 8;
    const double middle = length / 2;
    // The pocket ends width / 8 short of the middle. With length 0.12 and the sizes above it runs
    // from x = 0.015 to 0.055. Half the length must exceed the sagitta plus width / 4, or no room
    // is left for it.
    part = cut(part, box(start, width / 4, thickness - pocketDepth, middle - start - width / 8, width / 2, 2 * pocketDepth),
               name);
    const double radius = width / 8;
    // The radius is added to one end centre and taken from the other, so the slot's round ends
    // touch x = middle and x = length. In the example that is 0.06 to 0.12, with the plate's round
    // end still beyond it.
    part = cut(part, roundEndedSlot(middle + radius, length - radius, half, radius, thickness, pocketDepth, name), name);
    return merged(part, name);
}

kernel::Shape steppedSquareShaft(const std::vector<double>& sectionLengths, const std::vector<double>& sides) {
    const char* name = "steppedSquareShaft";
    if (sectionLengths.empty() || sectionLengths.size() != sides.size())
        throw std::runtime_error(std::string(name) + ": one length for each side");
    // The shape starts null and the first section replaces it, because there is nothing yet to
    // fuse with.
    TopoDS_Shape part;
    double x = 0.0;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // Each section is centred on the x axis and starts where the one before ended: lengths
        // 0.02 and 0.03 give starts at 0 and 0.02. Neighbours of equal side meet without a step,
        // and the final merge joins their faces.
        const TopoDS_Shape section = box(x, -sides[i] / 2, -sides[i] / 2, sectionLengths[i], sides[i], sides[i]);
        part = part.IsNull() ? section : fuse(part, section, name);
        x += sectionLengths[i];
    }
    return merged(part, name);
}

kernel::Shape threeStackedExtrudes(double length, double width, double thickness, double inset, double middleLength,
                                   double middleWidth, double middleHeight, double topRadius, double topHeight) {
    const char* name = "threeStackedExtrudes";
    TopoDS_Shape part = box(0, 0, 0, length, width, thickness);
    // The middle block: straight from x = inset, its end at inset + middleLength a half circle.
    const double half = middleWidth / 2;
    // This is the centre of the round end, so the tip lands at inset + middleLength. Inset 0.01,
    // middleLength 0.04 and middleWidth 0.02 give 0.04 here and a tip at 0.05. The middleLength
    // must exceed half the width for a straight part to remain.
    const double end = inset + middleLength - half;
    const std::vector<TopoDS_Edge> outline{
        line(gp_Pnt(inset, 0, thickness), gp_Pnt(end, 0, thickness)),
        arc(gp_Pnt(end, 0, thickness), gp_Pnt(end + half, half, thickness), gp_Pnt(end, middleWidth, thickness)),
        line(gp_Pnt(end, middleWidth, thickness), gp_Pnt(inset, middleWidth, thickness)),
        line(gp_Pnt(inset, middleWidth, thickness), gp_Pnt(inset, 0, thickness)),
    };
    // The block's straight side lies at y = 0, in the same plane as the plate's side, so merged
    // turns the two faces into one.
    part = fuse(part, prism(outline, gp_Vec(0, 0, middleHeight), name), name);
    // The top cylinder is centred on the block's straight end at x = inset, so half of its foot
    // rests on the block and the other half overhangs.
    const gp_Pnt foot(inset, half, thickness + middleHeight);
    part = fuse(part, cylinder(foot, gp_Dir(0, 0, 1), topRadius, topHeight), name);
    return merged(part, name);
}

kernel::Shape blockWithSphericalDimples(double length, double width, double height, double radius,
                                        const std::vector<std::pair<double, double>>& centres) {
    const char* name = "blockWithSphericalDimples";
    TopoDS_Shape part = box(0, 0, 0, length, width, height);
    // Each sphere is centred on the top plane, so the dimple is a half sphere as deep as its
    // radius, which must stay below the height to leave a floor. The cuts follow one another, so
    // overlapping dimples simply run together.
    for (const auto& [x, y] : centres) part = cut(part, BRepPrimAPI_MakeSphere(gp_Pnt(x, y, height), radius).Shape(), name);
    return merged(part, name);
}

}  // namespace testsupport
