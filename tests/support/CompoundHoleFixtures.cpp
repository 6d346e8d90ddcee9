// The plate with a hole of revolution, made with OpenCASCADE directly: the profile turned
// about the hole's axis and cut from a box.
#include "tests/support/CompoundHoleFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <stdexcept>

namespace testsupport {
namespace {

/// The point on the line through p and q at depth d.
HoleProfilePoint along(const HoleProfilePoint& p, const HoleProfilePoint& q, double d) {
  // The same formula serves beyond the two points: s is below 0 before p and above 1 past q.
  // Through (0, 5) and (10, 3), d = -2 gives s = -0.2 and radius 5.4. The two depths must differ,
  // since s divides by their difference.
  const double s = (d - p.depth) / (q.depth - p.depth);
  return {d, p.radius + s * (q.radius - p.radius)};
}

}  // namespace

kernel::Shape plateWithRevolvedHole(double length, double width, double thickness,
                                    const std::vector<HoleProfilePoint>& profile) {
  // Two points are needed for the first slope. The depth is compared exactly, so a start at 1e-12
  // is refused too.
  if (profile.size() < 2 || profile.front().depth != 0.0)
    throw std::runtime_error("plateWithRevolvedHole: the profile must start at the top face");
  // The wall is continued past the faces it opens on along its own slope, so the cut leaves
  // clean rims.
  const double extra = 0.25 * thickness;
  std::vector<HoleProfilePoint> tool;
  tool.push_back(along(profile[0], profile[1], -extra));
  tool.insert(tool.end(), profile.begin(), profile.end());
  // A blind profile gets no extra point, so its last point stays the hole's floor or apex. With
  // thickness 20 a through tool spans depths -5 to 25.
  const bool through = profile.back().depth >= thickness;
  if (through) tool.push_back(along(profile[profile.size() - 2], profile.back(), thickness + extra));

  const double x = length / 2, y = width / 2;
  // Depth counts down from the top face and z counts up, hence thickness - depth. The half section
  // lies in the plane y = width / 2, on the +x side of the axis.
  const auto at = [&](double depth, double radius) { return gp_Pnt(x + radius, y, thickness - depth); };
  BRepBuilderAPI_MakePolygon polygon;
  polygon.Add(at(tool.front().depth, 0.0));
  // The axis points are added before and after this loop, so a point of radius 0 is left out here;
  // an apex would otherwise enter the polygon twice.
  for (const HoleProfilePoint& p : tool)
    if (p.radius > 0.0) polygon.Add(at(p.depth, p.radius));
  polygon.Add(at(tool.back().depth, 0.0));
  polygon.Close();
  BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
  if (!face.IsDone()) throw std::runtime_error("plateWithRevolvedHole: the profile is not planar");
  // The section's closing edge lies on this axis, so the full turn sweeps a solid tool without a
  // bore.
  BRepPrimAPI_MakeRevol revolution(face.Face(), gp_Ax1(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), 2 * M_PI);
  if (!revolution.IsDone()) throw std::runtime_error("plateWithRevolvedHole: the revolution failed");

  BRepAlgoAPI_Cut cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), length, width, thickness).Shape(), revolution.Shape());
  if (!cut.IsDone()) throw std::runtime_error("plateWithRevolvedHole: the cut failed");
  TopExp_Explorer it(cut.Shape(), TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error("plateWithRevolvedHole: no solid was built");
  // The solid is copied out before the explorer moves on. A second solid means the hole has cut
  // the plate into pieces.
  const TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More() || !BRepCheck_Analyzer(solid).IsValid())
    throw std::runtime_error("plateWithRevolvedHole: the result is not one valid solid");
  return kernel::Shape::fromOcc(solid);
}

kernel::Shape plateWithPostInRoundPocket(double length, double width, double thickness, double outerRadius,
                                         double innerRadius, double depth, bool squarePost, bool slot) {
  const double x = length / 2, y = width / 2;
  // Both the pocket and a round post start from this frame on the pocket's floor and rise along
  // +z, to depth above the top face.
  const gp_Ax2 floor(gp_Pnt(x, y, thickness - depth), gp_Dir(0, 0, 1));
  // The tools reach past the top face, so the cut leaves clean rims.
  const TopoDS_Shape pocket = BRepPrimAPI_MakeCylinder(floor, outerRadius, 2 * depth).Shape();
  // The post is as tall as the pocket tool, so subtracting it leaves a ring open at both ends. The
  // corners of a square post lie 1.414 innerRadius from the axis and must stay within outerRadius
  // for the ring to remain in one piece.
  const TopoDS_Shape post =
      squarePost ? BRepPrimAPI_MakeBox(gp_Pnt(x - innerRadius, y - innerRadius, thickness - depth), 2 * innerRadius,
                                       2 * innerRadius, 2 * depth)
                       .Shape()
                 : BRepPrimAPI_MakeCylinder(floor, innerRadius, 2 * depth).Shape();
  BRepAlgoAPI_Cut ring(pocket, post);
  if (!ring.IsDone()) throw std::runtime_error("plateWithPostInRoundPocket: the post does not fit the pocket");
  BRepAlgoAPI_Cut cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), length, width, thickness).Shape(), ring.Shape());
  if (!cut.IsDone()) throw std::runtime_error("plateWithPostInRoundPocket: the cut failed");
  TopoDS_Shape part = cut.Shape();
  if (slot) {
    // The slot's end, y - 0.5 innerRadius, lies half an innerRadius inside the post's near side.
    // With width 40 and innerRadius 4 the post begins at y = 16 and the slot ends at y = 18. Its
    // bottom is 0.2 depth under the pocket's floor.
    BRepAlgoAPI_Cut opened(part, BRepPrimAPI_MakeBox(gp_Pnt(x - 1.5 * outerRadius, 0, thickness - 1.2 * depth),
                                                     3 * outerRadius, y - 0.5 * innerRadius, 2 * depth)
                                     .Shape());
    if (!opened.IsDone()) throw std::runtime_error("plateWithPostInRoundPocket: the slot failed");
    part = opened.Shape();
  }
  TopExp_Explorer it(part, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error("plateWithPostInRoundPocket: no solid was built");
  const TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More() || !BRepCheck_Analyzer(solid).IsValid())
    throw std::runtime_error("plateWithPostInRoundPocket: the result is not one valid solid");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace testsupport
