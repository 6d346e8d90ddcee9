// The solids with drafted faces, made of planar prisms and drafted extrusions.
#include "tests/support/DraftFixtures.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <gp_Ax2.hxx>
#include <ShapeFix_Solid.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

/// The planar polygon (in the xz-plane at y = y0) swept by width along y.
TopoDS_Shape sectionAlongY(std::initializer_list<gp_Pnt> points, double width, const char* fixture) {
  // The sweep starts at the points' own y, so a caller places the prism across the width by the y
  // it gives them. The points must share that y and follow the outline in order; the closing edge
  // is added here.
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : points) polygon.Add(p);
  polygon.Close();
  BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
  if (!face.IsDone()) throw std::runtime_error(std::string(fixture) + ": the section face failed");
  return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, width, 0)).Shape();
}

kernel::Shape done(const TopoDS_Shape& shape, const char* fixture) {
  // Booleans can leave one plane split into several faces. Merging the edges and faces that share
  // their geometry gives a fixture one face per plane where the pieces touch, while faces at
  // different angles stay apart.
  ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_True, Standard_False);
  unify.Build();
  // The shape may be a compound around the solid, so the solid itself is taken out. Exactly one is
  // accepted: none means the tool removed everything, two mean that it split the block.
  TopExp_Explorer it(unify.Shape(), TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return kernel::Shape::fromOcc(solid);
}

/// The frustum whose foot is the rectangle [x0, x1] x [y0, y1] at z = foot and whose walls
/// lean outward (inward when negative) up to z = top: the two across x by angle, the two
/// across y by yAngle.
TopoDS_Shape rectangularFrustum(double x0, double x1, double y0, double y1, double foot, double top, double angle,
                                double yAngle, const char* fixture) {
  // The horizontal run of each wall from foot to top. A rise of 10 at a tangent of 0.1 gives 1, so
  // the top is 2 longer than the foot; a negative angle makes the run negative and the top
  // shorter.
  const double s = (top - foot) * std::tan(angle);
  const double t = (top - foot) * std::tan(yAngle);
  // Both rectangles run counter-clockwise seen from above, and equal indices are the same corner,
  // one above the other. Keep the two orders matched, as the walls are built by index.
  const gp_Pnt low[4] = {gp_Pnt(x0, y0, foot), gp_Pnt(x1, y0, foot), gp_Pnt(x1, y1, foot), gp_Pnt(x0, y1, foot)};
  const gp_Pnt high[4] = {gp_Pnt(x0 - s, y0 - t, top), gp_Pnt(x1 + s, y0 - t, top), gp_Pnt(x1 + s, y1 + t, top),
                          gp_Pnt(x0 - s, y1 + t, top)};
  // Every face is made with edges of its own. Sewing joins the coincident ones into shared edges,
  // without which the six faces would not bound a solid.
  BRepBuilderAPI_Sewing sewing;
  auto add = [&](std::initializer_list<gp_Pnt> points) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : points) polygon.Add(p);
    polygon.Close();
    sewing.Add(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face());
  };
  // The foot is listed backwards so that, like the top and the walls, it runs counter-clockwise
  // seen from outside.
  add({low[0], low[3], low[2], low[1]});
  add({high[0], high[1], high[2], high[3]});
  // Wall i stands between corners i and i + 1, and the remainder brings the fourth wall back to
  // corner 0. Its foot and top edges are parallel, so it stays planar even when the two angles
  // differ.
  for (int i = 0; i < 4; ++i) add({low[i], low[(i + 1) % 4], high[(i + 1) % 4], high[i]});
  sewing.Perform();
  const TopoDS_Shape sewn = sewing.SewedShape();
  // Faces that do not all join come back as something other than a single shell, which the cast
  // below could not take.
  if (sewn.ShapeType() != TopAbs_SHELL) throw std::runtime_error(std::string(fixture) + ": the frustum did not close");
  BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(sewn));
  if (!solid.IsDone()) throw std::runtime_error(std::string(fixture) + ": the frustum solid failed");
  // The fix turns the shell outward, whichever way the sewing left it.
  ShapeFix_Solid fix(solid.Solid());
  fix.Perform();
  return fix.Solid();
}

TopoDS_Shape box(double length, double width, double height, const char* fixture) {
  return sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length, 0, height), gp_Pnt(0, 0, height)}, width,
                       fixture);
}

}  // namespace

kernel::Shape blockWithDraftedPocket(double length, double width, double height, double pocketLength,
                                     double pocketWidth, double pocketDepth, double draftAngle, double floorRound) {
  // Giving the draft twice makes nine arguments, which selects the overload with separate drafts
  // instead of calling this one again.
  return blockWithDraftedPocket(length, width, height, pocketLength, pocketWidth, pocketDepth, draftAngle, draftAngle,
                                floorRound);
}

kernel::Shape blockWithDraftedPocket(double length, double width, double height, double pocketLength,
                                     double pocketWidth, double pocketDepth, double lengthDraft, double widthDraft,
                                     double floorRound) {
  const char* name = "blockWithDraftedPocket";
  const double x0 = (length - pocketLength) / 2;
  const double y0 = (width - pocketWidth) / 2;
  // The floor has the nominal size and the opening follows from the draft: a floor 20 long, 10
  // deep at a tangent of 0.1, opens 22 long at the top face.
  const double floor = height - pocketDepth;
  // The tool runs above the top face, its walls leaning on at the draft.
  const TopoDS_Shape tool = rectangularFrustum(x0, x0 + pocketLength, y0, y0 + pocketWidth, floor,
                                               height + pocketDepth / 2, lengthDraft, widthDraft, name);
  BRepAlgoAPI_Cut cut(box(length, width, height, name), tool);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the pocket cut failed");
  // A radius of zero or less means sharp floor edges, and the fillet step is skipped.
  if (floorRound <= 0.0) return done(cut.Shape(), name);
  // The edges given to the fillet must belong to the very shape it was built on, so the loop
  // explores the same cut result.
  BRepFilletAPI_MakeFillet round(cut.Shape());
  for (TopExp_Explorer it(cut.Shape(), TopAbs_EDGE); it.More(); it.Next()) {
    TopoDS_Vertex first, last;
    TopExp::Vertices(TopoDS::Edge(it.Current()), first, last);
    // An edge lies on the pocket's floor when both its ends are at that height; the edges climbing
    // the walls have just one end there. The tolerance is absolute, in metres.
    if (std::fabs(BRep_Tool::Pnt(first).Z() - floor) < 1e-9 && std::fabs(BRep_Tool::Pnt(last).Z() - floor) < 1e-9)
      round.Add(floorRound, TopoDS::Edge(it.Current()));
  }
  round.Build();
  if (!round.IsDone()) throw std::runtime_error(std::string(name) + ": the floor round failed");
  return done(round.Shape(), name);
}

kernel::Shape blockWithDraftedRoundedPocket(double length, double width, double height, double pocketLength,
                                            double pocketWidth, double pocketDepth, double cornerRadius,
                                            double draftAngle) {
  const char* name = "blockWithDraftedRoundedPocket";
  const double x0 = (length - pocketLength) / 2;
  const double x1 = x0 + pocketLength;
  const double y0 = (width - pocketWidth) / 2;
  const double y1 = y0 + pocketWidth;
  const double floor = height - pocketDepth;
  const double r = cornerRadius;
  // The arc's centre is r in from both sides and its middle lies at 45 degrees, so it is r - r cos
  // 45 from each side: 2.93 for r = 10.
  const double k = r * (1.0 - std::sqrt(0.5));  // a corner arc's middle, in from the corner
  // The wire grows edge by edge, and each new edge must touch what is already there. The radius
  // must be positive and less than half of either pocket side, or a straight piece between two
  // arcs would shrink to nothing.
  BRepBuilderAPI_MakeWire outline;
  auto line = [&](const gp_Pnt& a, const gp_Pnt& b) { outline.Add(BRepBuilderAPI_MakeEdge(a, b).Edge()); };
  auto arc = [&](const gp_Pnt& a, const gp_Pnt& m, const gp_Pnt& b) {
    outline.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge());
  };
  const double z = floor;
  // The outline runs counter-clockwise from the side y0, a line and an arc in turn, and the last
  // arc ends where this line starts.
  line(gp_Pnt(x0 + r, y0, z), gp_Pnt(x1 - r, y0, z));
  arc(gp_Pnt(x1 - r, y0, z), gp_Pnt(x1 - k, y0 + k, z), gp_Pnt(x1, y0 + r, z));
  line(gp_Pnt(x1, y0 + r, z), gp_Pnt(x1, y1 - r, z));
  arc(gp_Pnt(x1, y1 - r, z), gp_Pnt(x1 - k, y1 - k, z), gp_Pnt(x1 - r, y1, z));
  line(gp_Pnt(x1 - r, y1, z), gp_Pnt(x0 + r, y1, z));
  arc(gp_Pnt(x0 + r, y1, z), gp_Pnt(x0 + k, y1 - k, z), gp_Pnt(x0, y1 - r, z));
  line(gp_Pnt(x0, y1 - r, z), gp_Pnt(x0, y0 + r, z));
  arc(gp_Pnt(x0, y0 + r, z), gp_Pnt(x0 + k, y0 + k, z), gp_Pnt(x0 + r, y0, z));
  if (!outline.IsDone()) throw std::runtime_error(std::string(name) + ": the outline failed");
  BRepBuilderAPI_MakeFace profile(outline.Wire(), Standard_True);
  if (!profile.IsDone()) throw std::runtime_error(std::string(name) + ": the profile face failed");
  // The tool runs above the top face; its walls are drafted about the floor.
  const TopoDS_Shape prism = BRepPrimAPI_MakePrism(profile.Face(), gp_Vec(0, 0, pocketDepth * 1.5)).Shape();
  BRepOffsetAPI_DraftAngle draft(prism);
  // A drafted wall turns about its line in this plane. With the plane at the floor, the floor
  // keeps its nominal outline and the opening grows with the height above it.
  const gp_Pln neutral(gp_Pnt(0, 0, floor), gp_Dir(0, 0, 1));
  for (TopExp_Explorer it(prism, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face face = TopoDS::Face(it.Current());
    BRepAdaptor_Surface surface(face);
    // The prism's two horizontal ends are left undrafted. What remains are the four flat walls and
    // the four corner cylinders, which the draft turns into cones.
    if (surface.GetType() == GeomAbs_Plane && std::fabs(std::fabs(surface.Plane().Axis().Direction().Z()) - 1) < 1e-9)
      continue;
    // With +z as the pull direction, the minus sign makes the walls open upward. The result is
    // checked after every face, so that a wall that fails is reported before the build.
    draft.Add(face, gp_Dir(0, 0, 1), -draftAngle, neutral);
    if (!draft.AddDone()) throw std::runtime_error(std::string(name) + ": a wall cannot be drafted");
  }
  draft.Build();
  if (!draft.IsDone()) throw std::runtime_error(std::string(name) + ": the draft failed");
  BRepAlgoAPI_Cut cut(box(length, width, height, name), draft.Shape());
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the pocket cut failed");
  return done(cut.Shape(), name);
}

kernel::Shape blockWithDraftedBoss(double length, double width, double height, double bossLength, double bossWidth,
                                   double bossHeight, double draftAngle) {
  const char* name = "blockWithDraftedBoss";
  const double x0 = (length - bossLength) / 2;
  const double y0 = (width - bossWidth) / 2;
  // The boss's foot sinks into the block so that the fuse glues nothing edge to edge.
  const double sunk = bossHeight / 4;
  // The foot lies a quarter of the boss's height inside the block, so bossHeight / 4 must stay
  // below the block's height or the boss would come out underneath.
  const double foot = height - sunk;
  // The buried foot is made larger by what the walls lose on the way up to the top face, so the
  // boss has its nominal size there. With bossHeight 8 and a tangent of 0.1, sunk is 2 and s is
  // 0.2: the foot is 0.4 longer, and back to bossLength at the top face.
  const double s = sunk * std::tan(draftAngle);
  const TopoDS_Shape boss = rectangularFrustum(x0 - s, x0 + bossLength + s, y0 - s, y0 + bossWidth + s, foot,
                                               height + bossHeight, -draftAngle, -draftAngle, name);
  BRepAlgoAPI_Fuse fuse(box(length, width, height, name), boss);
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the boss fuse failed");
  return done(fuse.Shape(), name);
}

kernel::Shape blockWithDraftedPocketAndEnds(double length, double width, double height, double pocketLength,
                                            double pocketWidth, double pocketDepth, double endDraft,
                                            double pocketDraft) {
  const char* name = "blockWithDraftedPocketAndEnds";
  // Each end moves in by this much at the top, so the top face is length - 2 lean long and the
  // lean must stay below half the length.
  const double lean = height * std::tan(endDraft);
  const TopoDS_Shape block = sectionAlongY(
      {gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length - lean, 0, height), gp_Pnt(lean, 0, height)}, width, name);
  // The pocket's tool runs above the top face, its walls leaning on at the draft.
  const double above = height * 0.1;
  // The run is taken up to the tool's own top, not to the block's. With height 50, pocketDepth 20
  // and a tangent of 0.1 it is 2.5 there, and 2 where the wall crosses the top face.
  const double spread = (pocketDepth + above) * std::tan(pocketDraft);
  const double x0 = (length - pocketLength) / 2;
  const double x1 = x0 + pocketLength;
  const double y0 = (width - pocketWidth) / 2;
  const double floor = height - pocketDepth;
  // The section is drawn at y0 and swept by pocketWidth, so the draft shows in the two walls
  // across x while the walls across y stay upright.
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : {gp_Pnt(x0, y0, floor), gp_Pnt(x1, y0, floor), gp_Pnt(x1 + spread, y0, height + above),
                          gp_Pnt(x0 - spread, y0, height + above)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Shape pocket = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face(),
                                                    gp_Vec(0, pocketWidth, 0))
                                  .Shape();
  BRepAlgoAPI_Cut cut(block, pocket);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the pocket cut failed");
  return done(cut.Shape(), name);
}

kernel::Shape blockWithDraftedEnd(double length, double width, double height, double draftAngle) {
  const char* name = "blockWithDraftedEnd";
  // The slope is put straight into the section, so no draft operation is needed. The lean must
  // stay below length, or the top edge would vanish.
  const double lean = height * std::tan(draftAngle);
  return done(sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length - lean, 0, height),
                             gp_Pnt(0, 0, height)},
                            width, name),
              name);
}

kernel::Shape blockWithDrilledDraftedEnd(double length, double width, double height, double draftAngle,
                                         double holeRadius, double holeDepth) {
  const char* name = "blockWithDrilledDraftedEnd";
  const double lean = height * std::tan(draftAngle);
  const TopoDS_Shape block = sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length - lean, 0, height),
                                            gp_Pnt(0, 0, height)},
                                           width, name);
  // The axis runs at half the height, where the wall has moved in by half of its full lean.
  const double wall = length - lean / 2;  // where the axis meets the wall
  // The drill starts well outside the block, clear of the wall's foot, and its length is set so
  // that it ends at wall - holeDepth. With length 100, height 20, lean 4 and holeDepth 10, wall is
  // 98, the drill starts at 120, is 32 long and ends at 88.
  const TopoDS_Shape drill =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(length + height, width / 2, height / 2), gp_Dir(-1, 0, 0)), holeRadius,
                               length + height - wall + holeDepth)
          .Shape();
  BRepAlgoAPI_Cut cut(block, drill);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the cut failed");
  return done(cut.Shape(), name);
}

kernel::Shape blockWithOverhangAndPocket(double length, double width, double height, double draftAngle,
                                         double pocketWidth, double pocketReach, double pocketHeight,
                                         double pocketTop) {
  const char* name = "blockWithOverhangAndPocket";
  const double lean = height * std::tan(draftAngle);
  const double z1 = height - pocketTop;
  const double z0 = z1 - pocketHeight;
  const double x1 = length + pocketReach;
  // The wall is nearest at the pocket's lowest edge, so the reach is tested at z0. With length
  // 100, height 40, lean 8 and z0 = 20 the wall stands at 104 there, and the reach must be below
  // 4. A NaN among the compared values fails the test and throws as well.
  if (!(z0 > 0.0 && pocketReach > 0.0 && x1 < length + lean * z0 / height && pocketWidth < width))
    throw std::runtime_error(std::string(name) + ": the pocket must lie inside the leaning wall and past its foot");
  const TopoDS_Shape block = sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length + lean, 0, height),
                                            gp_Pnt(0, 0, height)},
                                           width, name);
  const double y0 = (width - pocketWidth) / 2;
  // The tool starts a whole length before x = 0, so the pocket opens cleanly on that face, and it
  // stops at x1 inside the wall.
  const TopoDS_Shape pocket =
      sectionAlongY({gp_Pnt(-length, y0, z0), gp_Pnt(x1, y0, z0), gp_Pnt(x1, y0, z1), gp_Pnt(-length, y0, z1)},
                    pocketWidth, name);
  BRepAlgoAPI_Cut cut(block, pocket);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the cut failed");
  return done(cut.Shape(), name);
}

kernel::Shape blockWithTwoDraftAngles(double length, double width, double height, double firstAngle,
                                      double secondAngle) {
  const char* name = "blockWithTwoDraftAngles";
  // The two prisms meet exactly in the plane y = half, one swept up to it and the other away from
  // it; the fuse removes the face between them.
  const double half = width / 2;
  const TopoDS_Shape first = sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0),
                                            gp_Pnt(length - height * std::tan(firstAngle), 0, height),
                                            gp_Pnt(0, 0, height)},
                                           half, name);
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : {gp_Pnt(0, half, 0), gp_Pnt(length, half, 0),
                          gp_Pnt(length - height * std::tan(secondAngle), half, height), gp_Pnt(0, half, height)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Shape second =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face(), gp_Vec(0, half, 0)).Shape();
  // Where the angles differ, a triangular step stands between the two walls: nothing at the foot
  // and, for height 10 with tangents 0.1 and 0.2, 1 wide at the top. The bottom, top and back
  // halves are coplanar and are merged by done(); equal angles would merge the two walls as well.
  BRepAlgoAPI_Fuse fuse(first, second);
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the fuse failed");
  return done(fuse.Shape(), name);
}

kernel::Shape blockWithTiltedBottom(double length, double width, double height, double tilt) {
  const char* name = "blockWithTiltedBottom";
  // The tilt lowers the bottom's far edge below z = 0 and leaves the other corners in place. With
  // length 100 and a tangent of 0.05 that edge is at z = -5, so the wall at x = length is 5 taller
  // than the one at x = 0.
  return done(sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, -length * std::tan(tilt)), gp_Pnt(length, 0, height),
                             gp_Pnt(0, 0, height)},
                            width, name),
              name);
}

kernel::Shape blockWithVGroove(double length, double width, double height, double grooveWidth, double grooveDepth) {
  const char* name = "blockWithVGroove";
  const double x0 = (length - grooveWidth) / 2;
  const double x1 = x0 + grooveWidth;
  const double middle = length / 2;
  // The groove is part of the section's outline, so no cut is needed. Going back along the top,
  // the outline dips from x1 to the middle and rises to x0: 60, 50 and 40 for length 100 and
  // grooveWidth 20. The groove must be narrower than the block and shallower than its height.
  return done(sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length, 0, height), gp_Pnt(x1, 0, height),
                             gp_Pnt(middle, 0, height - grooveDepth), gp_Pnt(x0, 0, height), gp_Pnt(0, 0, height)},
                            width, name),
              name);
}

kernel::Shape blockWithTriangularPassage(double length, double width, double height, double baseWidth,
                                         double baseHeight, double triangleHeight) {
  const char* name = "blockWithTriangularPassage";
  const TopoDS_Shape block =
      sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length, 0, height), gp_Pnt(0, 0, height)}, width,
                    name);
  // Centring the base puts its middle at length / 2, the x used for the apex, so the two slanted
  // sides are equally steep.
  const double x0 = (length - baseWidth) / 2;
  // The tool runs past both ends of the block so that the passage goes through.
  BRepBuilderAPI_MakePolygon polygon;
  // The triangle is drawn one width before the block and swept three widths, so for width 30 it
  // spans y = -30 to 60 around a block from 0 to 30. For a closed passage baseHeight must be above
  // 0 and the apex below the top face.
  for (const gp_Pnt& p : {gp_Pnt(x0, -width, baseHeight), gp_Pnt(x0 + baseWidth, -width, baseHeight),
                          gp_Pnt(length / 2, -width, baseHeight + triangleHeight)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Shape passage = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face(),
                                                     gp_Vec(0, 3 * width, 0))
                                   .Shape();
  BRepAlgoAPI_Cut cut(block, passage);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the passage cut failed");
  return done(cut.Shape(), name);
}

}  // namespace testsupport
