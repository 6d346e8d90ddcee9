// Extrusions over BRepPrimAPI_MakePrism; drafts over BRepOffsetAPI_DraftAngle,
// which keeps the corners of a drafted polygon sharp; end conditions other than a
// depth by splitting a longer prism with the bounding surface.
#include "platform/kernel/Extrude.h"

#include <BRepAlgoAPI_Splitter.hxx>
#include <TopTools_ListOfShape.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"

namespace kernel {
namespace {

// Each extrusion starts in frameOf, which checks the profile, direction and draft, and
// draftedPrism then builds the solid for a known depth. For a bound that is not parallel to the
// profile, reachAlong measures how far it lies, upToTool builds a prism that overshoots it, and
// trimByFace splits that prism and keeps the piece at the profile. Extruding from a face is the
// difference of two such extrusions. The public functions pass their solids through
// detail::checkedSolidResult, and surfaceCrossings reuses the extended surface to find where a ray
// meets it.
constexpr double kRightAngle = 1.5707963267948966;

gp_Pnt toOcc(const Point& p) { return {p.x, p.y, p.z}; }

// What the steps after frameOf need to know of the profile. A negative along means that the
// extrusion runs against the face's normal.
struct ProfileFrame {
  gp_Pln plane;  // the profile's plane, normal along the face's normal
  gp_Dir direction;
  double along = 1.0;  // direction . normal: depth along direction per unit of normal height
};

Result<ProfileFrame> frameOf(const Shape& profile, const Vector& direction, const Draft& draft, const char* operation) {
  if (Status s = detail::requirePlanarFace(profile, operation); !s) return s.error();
  // Written as a negated comparison so that a NaN length is refused along with zero; the angle
  // test below does the same.
  if (!(direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": no direction");
  if (!(draft.angle >= 0.0) || draft.angle >= kRightAngle - 1e-9)
    return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": a draft angle lies between 0 and a right angle");
  auto info = surfaceInfo(profile);
  if (!info) return info.error();
  const Vector d = direction.normalized();
  const Vector n = info->faceNormal;
  ProfileFrame frame;
  frame.plane = gp_Pln(toOcc(info->origin), gp_Dir(n.x, n.y, n.z));
  frame.direction = gp_Dir(d.x, d.y, d.z);
  // Both vectors have unit length, so this is the cosine of the angle between them.
  frame.along = dot(d, n);
  // reachAlong divides by this value, and a prism swept within its own plane would have no volume.
  if (std::abs(frame.along) < 1e-9)
    return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": the direction lies in the profile's plane");
  // The outer abs lets the direction run with the normal or against it. The limit allows a tilt of
  // about 4.5e-5 radians. draftedPrism uses the direction as the normal of the neutral plane,
  // which is the profile's plane only when the two are parallel.
  if (draft.angle > 0.0 && std::abs(std::abs(frame.along) - 1.0) > 1e-9)
    return makeError(ErrorCode::InvalidArgument,
                     std::string(operation) + ": a drafted extrusion must run along the profile's normal");
  return frame;
}

/// How far along the direction the farthest of the points lies beyond the profile's plane.
double reachAlong(const ProfileFrame& frame, const std::vector<gp_Pnt>& points) {
  // Starting at minus infinity lets points behind the plane give a negative reach, which the
  // callers then refuse.
  double reach = -std::numeric_limits<double>::infinity();
  // Height above the plane divided by along gives depth: with along 0.5, a point 3 above the plane
  // is reached at depth 6. Against the normal, with along -1, a point at height -3 is reached at
  // depth 3.
  const gp_Vec n(frame.plane.Axis().Direction());
  for (const gp_Pnt& p : points)
    reach = std::max(reach, gp_Vec(frame.plane.Location(), p).Dot(n) / frame.along);
  return reach;
}

std::vector<gp_Pnt> cornersOf(const BoundingBox& box) {
  std::vector<gp_Pnt> corners;
  // The three low bits of i choose max over min for x, y and z: i = 5, binary 101, gives max x,
  // min y, max z.
  for (int i = 0; i < 8; ++i)
    corners.emplace_back((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                         (i & 4) ? box.max.z : box.min.z);
  return corners;
}

/// The prism of depth along direction, its side walls drafted when asked.
Result<Shape> draftedPrism(const Shape& profile, const ProfileFrame& frame, double depth, const Draft& draft) {
  return detail::guarded<Shape>("extrusion", [&]() -> Result<Shape> {
    const TopoDS_Face& face = TopoDS::Face(profile.occ());
    BRepPrimAPI_MakePrism prism(face, gp_Vec(frame.direction) * depth, /*Copy=*/Standard_True);
    if (!prism.IsDone()) return makeError(ErrorCode::OperationFailed, "the prism could not be made");
    if (draft.angle <= 0.0) return Shape::fromOcc(prism.Shape());

    // The neutral plane is the profile's: the walls turn about the profile's edges.
    const TopoDS_Shape& bottom = prism.FirstShape();
    // The prism was made from a copy of the profile, so its two ends are asked of the prism and
    // not found by comparing with the profile.
    const TopoDS_Shape& top = prism.LastShape();
    BRepOffsetAPI_DraftAngle drafting(prism.Shape());
    const gp_Pln neutral(frame.plane.Location(), frame.direction);
    // A positive angle leans the walls inward along the direction and a negative one outward; the
    // nesting test after Build relies on the same reading.
    const double angle = draft.outward ? -draft.angle : draft.angle;
    int wall = 0;
    for (TopExp_Explorer it(prism.Shape(), TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Face& side = TopoDS::Face(it.Current());
      // The two ends keep their planes; only the side walls turn.
      if (side.IsSame(bottom) || side.IsSame(top)) continue;
      ++wall;
      drafting.Add(side, frame.direction, angle, neutral);
      // AddDone answers for the latest Add, so asking inside the loop lets the error name the
      // wall, counted from 1 in the explorer's order.
      if (!drafting.AddDone())
        return makeError(ErrorCode::OperationFailed, "the draft cannot be applied to wall " + std::to_string(wall));
    }
    drafting.Build();
    if (!drafting.IsDone()) return makeError(ErrorCode::OperationFailed, "the drafted walls do not close up");
    const Shape drafted = Shape::fromOcc(drafting.Shape());
    // Walls drafted inward past the point where they meet come out again as an
    // hourglass that the validity check accepts; an inward draft must stay
    // inside the plain prism, an outward one must hold it.
    const Shape plain = Shape::fromOcc(prism.Shape());
    auto draftedBox = boundingBox(drafted);
    auto plainBox = boundingBox(plain);
    auto draftedVolume = volume(drafted);
    auto plainVolume = volume(plain);
    if (!draftedBox || !plainBox || !draftedVolume || !plainVolume)
      return makeError(ErrorCode::InvalidResult, "the drafted extrusion cannot be measured");
    // Swapping the roles of the two boxes lets one nesting test serve both senses of draft.
    const BoundingBox& inner = draft.outward ? *plainBox : *draftedBox;
    const BoundingBox& outer = draft.outward ? *draftedBox : *plainBox;
    // The slack grows with the size of the shape, as the rounding in the boxes does: a diagonal of
    // 100 gives 1e-5 plus the confusion distance of 1e-7.
    const double slack = 1e-7 * outer.diagonal() + Precision::Confusion();
    const bool nested = inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
                        inner.min.z >= outer.min.z - slack && inner.max.x <= outer.max.x + slack &&
                        inner.max.y <= outer.max.y + slack && inner.max.z <= outer.max.z + slack;
    // The comparison is strict, so a draft that leaves the volume unchanged fails as well.
    const bool ordered = draft.outward ? *draftedVolume > *plainVolume : *draftedVolume < *plainVolume;
    if (!nested || !ordered)
      return makeError(ErrorCode::OperationFailed, "the drafted walls meet before the end of the extrusion");
    return drafted;
  });
}

/// The piece of prism on the profile's side of the tool face; fails when the tool
/// does not close off the whole profile.
Result<Shape> trimByFace(const Shape& prism, const TopoDS_Face& tool, const Shape& profile, const ProfileFrame& frame,
                         double depth) {
  auto inside = pointInsideFace(profile);
  if (!inside) return inside.error();
  return detail::guarded<Shape>("extrusion up to a surface", [&]() -> Result<Shape> {
    // A splitter keeps the pieces on both sides of the tool, and the tool itself adds no solid, so
    // the wanted piece can be picked out afterwards.
    BRepAlgoAPI_Splitter splitter;
    TopTools_ListOfShape arguments, tools;
    arguments.Append(prism.occ());
    tools.Append(tool);
    splitter.SetArguments(arguments);
    splitter.SetTools(tools);
    splitter.Build();
    if (splitter.HasErrors()) return makeError(ErrorCode::OperationFailed, "the surface could not trim the extrusion");
    // The probes stand a little off the prism's two ends, since a point on a boundary is
    // classified as ON and not IN. A depth of 10 gives a step of 1e-4, and a depth of 0.05 gives
    // 5e-5, so a thin prism keeps both probes inside.
    const double step = std::min(1e-4, 1e-3 * depth);
    const gp_Pnt start = toOcc(inside->point).Translated(gp_Vec(frame.direction) * step);
    const gp_Pnt end = toOcc(inside->point).Translated(gp_Vec(frame.direction) * (depth - step));
    for (TopExp_Explorer it(splitter.Shape(), TopAbs_SOLID); it.More(); it.Next()) {
      BRepClass3d_SolidClassifier near(it.Current(), start, Precision::Confusion());
      // The piece at the profile is the one that holds the start probe; the others lie beyond the
      // tool.
      if (near.State() != TopAbs_IN) continue;
      BRepClass3d_SolidClassifier far(it.Current(), end, Precision::Confusion());
      // One piece holding both probes means that the tool did not part the prism along this line,
      // as when it misses the prism altogether.
      if (far.State() == TopAbs_IN)
        return makeError(ErrorCode::OperationFailed, "the surface does not close off the extrusion of the profile");
      return Shape::fromOcc(it.Current());
    }
    return makeError(ErrorCode::OperationFailed, "the surface leaves nothing of the extrusion");
  });
}

/// The extrusion trimmed by tool, from a prism that runs reach plus a margin of
/// scale beyond the profile.
Result<Shape> upToTool(const Shape& profile, const ProfileFrame& frame, const TopoDS_Face& tool, double reach,
                       double scale, const Draft& draft) {
  // Only the farthest point is tested here, so a surface that begins behind the profile but
  // reaches ahead of it goes on to the trimming.
  if (!(reach > kLinearTolerance))
    return makeError(ErrorCode::InvalidArgument, "extrusion up to a surface: the surface lies behind the profile");
  // The prism must run past the tool: if it ended there, the end probe of trimByFace could fall in
  // the same piece as the start probe, and a good bound would be refused. A reach of 20 with a
  // scale of 10 gives 21 plus ten tolerances.
  const double depth = reach + 0.1 * scale + 10 * kLinearTolerance;
  auto prism = draftedPrism(profile, frame, depth, draft);
  if (!prism) return prism.error();
  auto trimmed = trimByFace(*prism, tool, profile, frame, depth);
  if (!trimmed) return trimmed.error();
  return detail::checkedSolidResult(*trimmed, "extrusion up to a surface");
}

/// The face's surface, extended beyond the face so that it crosses the whole extrusion of a
/// profile in profileBox.
Result<Shape> extendedSurface(const Shape& face, const BoundingBox& faceBox, const BoundingBox& profileBox) {
  return detail::guarded<Shape>("extrusion up to a face", [&]() -> Result<Shape> {
    const TopoDS_Face& bound = TopoDS::Face(face.occ());
    // The surface comes with the face's location applied, so the face built from it stands in the
    // same place as the original.
    Handle(Geom_Surface) surface = BRep_Tool::Surface(bound);
    double u0, u1, v0, v1;
    // These are the surface's natural bounds, not the face's: a cylinder runs from 0 to 2 pi in u
    // and without end in v.
    surface->Bounds(u0, u1, v0, v1);
    auto range = faceParameterRange(face);
    if (!range) return range.error();
    // Face and profile diagonals of 10 and 5 with centres 20 apart give a span of 350.
    const double span = 10.0 * (faceBox.diagonal() + profileBox.diagonal() +
                                gp_Vec(toOcc(faceBox.centre()), toOcc(profileBox.centre())).Magnitude());
    // Only infinite bounds are replaced, by a stretch centred on the face's own range. A cylinder
    // keeps its full turn in u and gets a finite v, while a B-spline surface stays within the
    // bounds it is defined on.
    auto clamp = [&](double& lo, double& hi, const Interval& own) {
      if (Precision::IsInfinite(lo)) lo = own.middle() - span;
      if (Precision::IsInfinite(hi)) hi = own.middle() + span;
    };
    clamp(u0, u1, range->u);
    clamp(v0, v1, range->v);
    BRepBuilderAPI_MakeFace make(surface, u0, u1, v0, v1, Precision::Confusion());
    if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the face's surface cannot be extended");
    return Shape::fromOcc(make.Face());
  });
}

}  // namespace

Result<Shape> extrudeBlind(const Shape& profile, const Vector& direction, double depth, const Draft& draft) {
  auto frame = frameOf(profile, direction, draft, "blind extrusion");
  if (!frame) return frame.error();
  // isfinite is needed for NaN, which the comparison with the tolerance would let through.
  if (!std::isfinite(depth) || depth <= kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "blind extrusion: the depth must be positive");
  auto prism = draftedPrism(profile, *frame, depth, draft);
  if (!prism) return prism.error();
  return detail::checkedSolidResult(*prism, "blind extrusion");
}

Result<Shape> extrudeSymmetric(const Shape& profile, const Vector& direction, double totalDepth, const Draft& draft) {
  auto frame = frameOf(profile, direction, draft, "symmetric extrusion");
  if (!frame) return frame.error();
  // Twice the tolerance, because each half must be deeper than the tolerance by itself.
  if (!std::isfinite(totalDepth) || totalDepth <= 2 * kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "symmetric extrusion: the depth must be positive");
  // Both halves start at the profile, so a draft narrows or widens them alike away from it and the
  // profile stays the middle section.
  auto forward = draftedPrism(profile, *frame, 0.5 * totalDepth, draft);
  if (!forward) return forward.error();
  // along keeps its forward sign in this copy. draftedPrism does not read it, but reachAlong would
  // need it negated.
  ProfileFrame backFrame = *frame;
  backFrame.direction.Reverse();
  auto backward = draftedPrism(profile, backFrame, 0.5 * totalDepth, draft);
  if (!backward) return backward.error();
  auto both = fuse(*forward, *backward);
  if (!both) return makeError(both.error().code, "symmetric extrusion: " + both.error().message);
  return detail::checkedSolidResult(*both, "symmetric extrusion");
}

Result<Shape> extrudeThroughAll(const Shape& profile, const Vector& direction, const Shape& target, const Draft& draft) {
  auto frame = frameOf(profile, direction, draft, "through-all extrusion");
  if (!frame) return frame.error();
  auto box = boundingBox(target);
  if (!box) return box.error();
  if (box->empty) return makeError(ErrorCode::InvalidArgument, "through-all extrusion: the target has no extent");
  // The corner farthest along the direction sets the depth; parts of the target behind the profile
  // do not count.
  const double reach = reachAlong(*frame, cornersOf(*box));
  if (!(reach > kLinearTolerance))
    return makeError(ErrorCode::InvalidArgument, "through-all extrusion: the target lies behind the profile");
  // The margin carries the end face clear of the target's far side, so that the two do not
  // coincide: a reach of 50 and a diagonal of 100 give 51 plus ten tolerances.
  const double depth = reach + 0.01 * box->diagonal() + 10 * kLinearTolerance;
  auto prism = draftedPrism(profile, *frame, depth, draft);
  if (!prism) return prism.error();
  return detail::checkedSolidResult(*prism, "through-all extrusion");
}

Result<Shape> extrudeUpToPlane(const Shape& profile, const Vector& direction, const Plane& plane, const Draft& draft) {
  auto frame = frameOf(profile, direction, draft, "extrusion up to a plane");
  if (!frame) return frame.error();
  if (!(plane.normal.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "extrusion up to a plane: the plane has no normal");
  const Vector pn = plane.normal.normalized();
  const gp_Dir planeNormal(pn.x, pn.y, pn.z);
  // The cosine between the direction and the plane's normal. The same normal appears in the
  // distances divided by it below, so its sign cancels: for a plane 8 ahead whose normal points
  // back at the profile, -8 / -1 is still 8.
  const double facing = gp_Vec(frame->direction).Dot(gp_Vec(planeNormal));
  if (std::abs(facing) < 1e-9)
    return makeError(ErrorCode::InvalidArgument, "extrusion up to a plane: the direction runs parallel to the plane");
  // IsParallel accepts opposite normals too. Taking this case apart gives the end face its exact
  // place with no splitting.
  if (planeNormal.IsParallel(frame->plane.Axis().Direction(), 1e-12)) {
    // Parallel to the profile: a blind extrusion of the exact depth.
    const double depth = gp_Vec(frame->plane.Location(), toOcc(plane.origin)).Dot(gp_Vec(planeNormal)) / facing;
    if (!(depth > kLinearTolerance))
      return makeError(ErrorCode::InvalidArgument, "extrusion up to a plane: the plane lies behind the profile");
    auto prism = draftedPrism(profile, *frame, depth, draft);
    if (!prism) return prism.error();
    return detail::checkedSolidResult(*prism, "extrusion up to a plane");
  }
  auto profileBox = boundingBox(profile);
  if (!profileBox) return profileBox.error();
  // A square of the plane wide enough to cross the whole extrusion.
  auto tool = detail::guarded<Shape>("extrusion up to a plane", [&]() -> Result<Shape> {
    // Dividing by the cosine between the plane and the profile's plane allows for the longer cut
    // of a tilted plane, and the floor of 1e-3 keeps the size bounded. The second term covers an
    // origin far from the profile: a diagonal of 10, a cosine of 0.5 and an origin 30 away give
    // 200 + 300 = 500.
    const double half = 10.0 * profileBox->diagonal() /
                            std::max(1e-3, std::abs(planeNormal.Dot(frame->plane.Axis().Direction()))) +
                        10.0 * gp_Vec(toOcc(plane.origin), toOcc(profileBox->centre())).Magnitude();
    return Shape::fromOcc(
        BRepBuilderAPI_MakeFace(gp_Pln(toOcc(plane.origin), planeNormal), -half, half, -half, half).Face());
  });
  if (!tool) return tool.error();
  // Where the lines from the profile box's corners along the direction meet the plane.
  std::vector<gp_Pnt> hits;
  for (const gp_Pnt& corner : cornersOf(*profileBox)) {
    // t is the signed distance along the direction from this corner to the plane. On a slanted
    // plane it differs from corner to corner, and the largest reach among the hits decides the
    // prism's length.
    const double t = gp_Vec(corner, toOcc(plane.origin)).Dot(gp_Vec(planeNormal)) / facing;
    hits.push_back(corner.Translated(gp_Vec(frame->direction) * t));
  }
  return upToTool(profile, *frame, TopoDS::Face(tool->occ()), reachAlong(*frame, hits), profileBox->diagonal(), draft);
}

Result<Shape> extrudeUpToFace(const Shape& profile, const Vector& direction, const Shape& face, const Draft& draft) {
  auto frame = frameOf(profile, direction, draft, "extrusion up to a face");
  if (!frame) return frame.error();
  if (face.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, "extrusion up to a face: the bound is not a face");
  auto info = surfaceInfo(face);
  if (!info) return info.error();
  // A flat face bounds the extrusion with its whole plane, so the profile may be wider than the
  // face. The point inside the face serves only as the plane's origin.
  if (info->kind == SurfaceKind::Plane) {
    auto point = pointInsideFace(face);
    if (!point) return point.error();
    return extrudeUpToPlane(profile, direction, Plane{point->point, info->faceNormal}, draft);
  }
  auto faceBox = boundingBox(face);
  auto profileBox = boundingBox(profile);
  if (!faceBox) return faceBox.error();
  if (!profileBox) return profileBox.error();
  // Extending the surface lets a face smaller than the profile still close it off.
  auto tool = extendedSurface(face, *faceBox, *profileBox);
  if (!tool) return tool.error();
  // The reach is taken from the face as given and not from its extension, which may run many times
  // farther and would make the prism needlessly long.
  return upToTool(profile, *frame, TopoDS::Face(tool->occ()), reachAlong(*frame, cornersOf(*faceBox)),
                  faceBox->diagonal() + profileBox->diagonal(), draft);
}

Result<Shape> extrudeFromFace(const Shape& profile, const Vector& direction, const Shape& startFace, double depth) {
  auto frame = frameOf(profile, direction, Draft{}, "extrusion from a face");
  if (!frame) return frame.error();
  if (!std::isfinite(depth) || depth <= kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "extrusion from a face: the depth must be positive");
  if (startFace.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, "extrusion from a face: the start is not a face");
  // The unit length matters below, where d * depth must move the face by exactly depth.
  const Vector d = direction.normalized();
  // The start face has to lie ahead of the profile, since the extrusion up to it fails otherwise.
  auto toStart = extrudeUpToFace(profile, d, startFace);
  if (!toStart) return makeError(toStart.error().code, "extrusion from a face: " + toStart.error().message);
  auto farFace = transformShape(startFace, Transform::translation(d * depth));
  if (!farFace) return farFace.error();
  auto toEnd = extrudeUpToFace(profile, d, *farFace);
  if (!toEnd) return makeError(toEnd.error().code, "extrusion from a face: " + toEnd.error().message);
  // Taking the shorter extrusion from the longer leaves the material between the start face and
  // its moved copy: with the start 20 ahead and a depth of 5, 25 less 20 leaves a band of 5. The
  // order of the arguments matters.
  auto band = cut(*toEnd, *toStart);
  if (!band) return makeError(band.error().code, "extrusion from a face: " + band.error().message);
  return detail::checkedSolidResult(*band, "extrusion from a face");
}

Result<std::vector<double>> surfaceCrossings(const Shape& face, const Point& origin, const Vector& direction,
                                             const Shape& near) {
  if (face.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, "surface crossings: the shape is not a face");
  auto faceBox = boundingBox(face);
  auto nearBox = boundingBox(near);
  if (!faceBox) return faceBox.error();
  if (!nearBox) return nearBox.error();
  // near serves only to size the extension; its shape is not intersected.
  auto surface = extendedSurface(face, *faceBox, *nearBox);
  if (!surface) return surface.error();
  auto hits = castRay(*surface, origin, direction);
  if (!hits) return hits.error();
  std::vector<double> crossings;
  // Hits within ten tolerances of the last kept one count as the same crossing, as may happen
  // where a ray meets the seam of a surface. Comparing with the last one alone relies on the hits
  // coming in ascending order of distance.
  for (const RayHit& hit : *hits)
    if (crossings.empty() || hit.distance - crossings.back() > 10 * kLinearTolerance) crossings.push_back(hit.distance);
  return crossings;
}

}  // namespace kernel
