// Modelling operations against the analytic volumes of what they make.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Chamfer.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/FaceDraft.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/FaceMove.h"
#include "platform/kernel/FaceRemoval.h"
#include "platform/kernel/Fillet.h"
#include "platform/kernel/Loft.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/ShellSolid.h"
#include "platform/kernel/Sweep.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/KernelTrapFixtures.h"
#include "tests/support/ShapeAssertions.h"

namespace {

using kernel::ErrorCode;
using kernel::LineSegment;
using kernel::ProfileLoop;
using kernel::Result;
using kernel::Shape;
using kernel::Vector;
using testsupport::volumeNear;

constexpr double kPi = 3.14159265358979323846;
// The profile is 0.04 by 0.03, an area of 0.0012, and the expected volumes of the extrusions are
// worked out from these two numbers. Change one and those cases follow by themselves, but the
// argument checks further down use literal positions, such as an axis at x = 0.02, that are chosen
// to fall inside this rectangle.
constexpr double kA = 0.04, kB = 0.03;  // the rectangle profile
const Vector kUp{0, 0, 1};

// The four segments go round counter-clockwise as seen from +z when x0 < x1 and y0 < y1. Each
// starts at exactly the coordinates where the one before ended, and the last comes back to the
// first corner, so the loop closes with no gap for a tolerance to bridge.
ProfileLoop rectangleLoop(double x0, double y0, double x1, double y1, double z = 0.0) {
  return {LineSegment{{x0, y0, z}, {x1, y0, z}}, LineSegment{{x1, y0, z}, {x1, y1, z}},
          LineSegment{{x1, y1, z}, {x0, y1, z}}, LineSegment{{x0, y1, z}, {x0, y0, z}}};
}

// The corner, not the centre, sits at the origin, so the face covers x from 0 to 0.04 and y from 0
// to 0.03. The result is unwrapped without a look at its error, as in the two helpers after this
// one, so they suit only arguments that are known to work.
Shape rectangle(double z = 0.0) { return kernel::makeProfileFace(rectangleLoop(0, 0, kA, kB, z)).value(); }

Shape circle(double radius, const kernel::Point& centre = {0, 0, 0}, const Vector& normal = kUp) {
  return kernel::makeProfileFace({kernel::CircleSegment{centre, normal, radius}}).value();
}

// The corner comes last here so that it can default to the origin, while makeBox takes it first.
// Mind the order when moving a call from one to the other.
Shape box(double a, double b, double c, const kernel::Point& corner = {0, 0, 0}) {
  return kernel::makeBox(corner, a, b, c).value();
}

/// The volume of a solid between two parallel sections of areas a1 and a2
/// whose middle section has area am (exact for the prisms and frustums here).
double prismatoid(double height, double a1, double am, double a2) { return height / 6 * (a1 + 4 * am + a2); }

// With equal radii this comes down to a cylinder, pi * h * r * r, so a draft of zero would give
// the plain prism. Drafted rings are worked out as the difference of two frustums, one for the
// outer wall and one for the hole.
double frustum(double height, double r1, double r2) { return kPi * height / 3 * (r1 * r1 + r1 * r2 + r2 * r2); }

// The operation is held as a callable and not as a finished shape, so it runs inside its own test:
// a kernel failure is then reported against the case that caused it. The expected volume, by
// contrast, is already computed when the list of parameters is built.
struct VolumeCase {
  const char* name;
  std::function<Result<Shape>()> make;
  double volume;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VolumeCase. Without it a failing case would be shown as a dump of the bytes of the struct
// instead of its name.
void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.name; }

// The fixture holds no state. It is the name that ties the one test body below to the separate
// groups of cases, so a new operation needs a new VolumeCase in a group and no new test code.
class VolumeTest : public ::testing::TestWithParam<VolumeCase> {};

// The assertion on the result comes first because dereferencing a failed one would be meaningless.
// Validity and volume are both checked since neither implies the other: a sound solid may have the
// wrong size, and a shape with a broken topology may still integrate to the right number.
TEST_P(VolumeTest, ResultIsValidWithTheAnalyticVolume) {
  const VolumeCase& c = GetParam();
  auto shape = c.make();
  ASSERT_TRUE(shape) << shape.error().message;
  EXPECT_TRUE(kernel::checkValidity(*shape));
  EXPECT_TRUE(volumeNear(*shape, c.volume, 1e-7));
}

// kTan has to be the tangent of kDraft, yet the angle is written out twice, so both must change
// together. Over the height kH a drafted wall moves sideways by kH * kTan = 0.02 * 0.10033, about
// 0.002007.
const double kH = 0.02, kDraft = 0.1, kTan = std::tan(0.1);

// The cylinder's axis (1, 1, 0) is not of unit length: the expected pi * 0.01^2 * 0.05 holds only
// if the direction is normalised and the height is not stretched by the square root of 2. The
// closing lambda turns the case name into the test name, so names must be unique within a group
// and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Primitives, VolumeTest,
    ::testing::Values(VolumeCase{"box", [] { return kernel::makeBox({1, 2, 3}, 0.01, 0.02, 0.03); }, 6e-6},
                      VolumeCase{"cylinder", [] { return kernel::makeCylinder({{0, 0, 0}, {1, 1, 0}}, 0.01, 0.05); },
                                 kPi * 1e-4 * 0.05}),
    [](const auto& info) { return std::string(info.param.name); });

// Depth is measured along the direction given: along (1, 0, 1) the prism rises only kH / sqrt(2),
// about 0.01414. An outward draft widens the rectangle by kH * kTan at mid height and twice that
// at the top, its corners staying sharp. A symmetric draft narrows both ways from the profile,
// hence two frustums of half the height. The tilted plane is z = 0.05 - x, so the height falls
// from 0.05 to 0.01 across the profile and the volume is 0.03 * (0.002 - 0.0008) = 3.6e-5.
INSTANTIATE_TEST_SUITE_P(
    Extrusions, VolumeTest,
    ::testing::Values(
        VolumeCase{"blind", [] { return kernel::extrudeBlind(rectangle(), kUp, kH); }, kA * kB * kH},
        VolumeCase{"blind_downward", [] { return kernel::extrudeBlind(rectangle(), -kUp, kH); }, kA * kB * kH},
        VolumeCase{"blind_oblique", [] { return kernel::extrudeBlind(rectangle(), {1, 0, 1}, kH); },
                   kA * kB * kH / std::sqrt(2.0)},
        VolumeCase{"blind_circle_with_hole",
                   [] {
                     // The second argument of makeProfileFace is a list of hole loops, which is
                     // why the inner circle is wrapped in one more pair of braces than the outer
                     // one.
                     return kernel::extrudeBlind(
                         kernel::makeProfileFace({kernel::CircleSegment{{0, 0, 0}, kUp, 0.02}},
                                                 {{kernel::CircleSegment{{0, 0, 0}, kUp, 0.01}}})
                             .value(),
                         kUp, kH);
                   },
                   kPi * (4e-4 - 1e-4) * kH},
        VolumeCase{"blind_draft_inward", [] { return kernel::extrudeBlind(circle(0.01), kUp, kH, {kDraft, false}); },
                   frustum(kH, 0.01, 0.01 - kH * kTan)},
        VolumeCase{"blind_draft_outward",
                   [] { return kernel::extrudeBlind(rectangle(), kUp, kH, {kDraft, true}); },
                   prismatoid(kH, kA * kB, (kA + kH * kTan) * (kB + kH * kTan), (kA + 2 * kH * kTan) * (kB + 2 * kH * kTan))},
        VolumeCase{"blind_draft_inward_widens_the_hole",
                   [] {
                     // Inward means into the material, so the two walls move towards each other:
                     // the outer radius shrinks from 0.03 to about 0.02799 while the hole grows
                     // from 0.01 to about 0.01201. If the hole narrowed like the outside, the
                     // second frustum would have to end at 0.01 - kH * kTan.
                     return kernel::extrudeBlind(
                         kernel::makeProfileFace({kernel::CircleSegment{{0, 0, 0}, kUp, 0.03}},
                                                 {{kernel::CircleSegment{{0, 0, 0}, kUp, 0.01}}})
                             .value(),
                         kUp, kH, {kDraft, false});
                   },
                   frustum(kH, 0.03, 0.03 - kH * kTan) - frustum(kH, 0.01, 0.01 + kH * kTan)},
        VolumeCase{"symmetric", [] { return kernel::extrudeSymmetric(rectangle(), kUp, kH); }, kA * kB * kH},
        VolumeCase{"symmetric_draft",
                   [] { return kernel::extrudeSymmetric(circle(0.01), kUp, kH, {kDraft, false}); },
                   2 * frustum(kH / 2, 0.01, 0.01 - kH / 2 * kTan)},
        VolumeCase{"up_to_parallel_plane",
                   [] { return kernel::extrudeUpToPlane(rectangle(), kUp, {{0, 0, 0.05}, {0, 0, -1}}); },
                   kA * kB * 0.05},
        VolumeCase{"up_to_tilted_plane",
                   [] { return kernel::extrudeUpToPlane(rectangle(), kUp, {{0, 0, 0.05}, {1, 0, 1}}); },
                   kB * (0.05 * kA - kA * kA / 2)},
        VolumeCase{"up_to_cylinder_face",
                   [] {
                     // Up to the underside of a cylinder of radius 0.1 lying along x at height 0.15.
                     const Shape roller = kernel::makeCylinder({{-0.1, kB / 2, 0.15}, {1, 0, 0}}, 0.1, 0.3).value();
                     // The roller has one curved wall and two flat caps, so the loop settles on a
                     // single face. Had no cylindrical face been found, this would stay an empty
                     // shape and be handed on to the extrusion as it is.
                     Shape side;
                     for (const Shape& f : kernel::Topology(roller).faces())
                       if (kernel::surfaceInfo(f).value().kind == kernel::SurfaceKind::Cylinder) side = f;
                     // The roller's lowest line is at z = 0.15 - 0.1 = 0.05, above the middle of
                     // the profile in y. It runs from x = -0.1 to 0.2 and reaches 0.1 to either
                     // side, so the whole profile lies beneath its wall and no part of the prism
                     // misses the face.
                     return kernel::extrudeUpToFace(rectangle(), kUp, side);
                   },
                   [] {
                     // The roller's axis is above y = kB / 2, so measured from it the profile
                     // reaches h = 0.015 to either side, and at a distance y the prism is 0.15 -
                     // sqrt(r^2 - y^2) high.
                     const double r = 0.1, h = kB / 2;
                     // This is the integral of sqrt(r^2 - y^2) from -h to h, about 0.0029887 here.
                     // Taken from 0.15 * 0.03 = 0.0045 it leaves a cross-section of about
                     // 0.0015113, and times kA = 0.04 a volume of about 6.045e-5.
                     const double chord = h * std::sqrt(r * r - h * h) + r * r * std::asin(h / r);
                     return kA * (0.15 * kB - chord);
                   }()},
        VolumeCase{"through_all_hole_cut",
                   [] {
                     // The circle lies on the plate's top face, z = 0.02, and is pushed down, so
                     // the tool has to reach at least the underside at z = 0 for the whole
                     // cylinder of height 0.02 to be missing from the result.
                     const Shape plate = box(0.1, 0.08, 0.02);
                     auto tool = kernel::extrudeThroughAll(circle(0.01, {0.05, 0.04, 0.02}), -kUp, plate);
                     // Handing back the failed extrusion keeps its own error, which the test
                     // prints. The cut is tried only with a real tool.
                     if (!tool) return tool;
                     return kernel::cut(plate, *tool);
                   },
                   0.1 * 0.08 * 0.02 - kPi * 1e-4 * 0.02}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Revolutions, VolumeTest,
    ::testing::Values(
        VolumeCase{"full_turn",
                   [] {
                     // The section lies in the xz plane, between radius 0.01 and 0.03, clear of
                     // the z axis. A full turn therefore closes on itself into a ring with a bore,
                     // of volume pi * 8e-4 * 0.02, about 5.03e-5.
                     const Shape ring = kernel::makeProfileFace({LineSegment{{0.01, 0, 0}, {0.03, 0, 0}},
                                                                 LineSegment{{0.03, 0, 0}, {0.03, 0, 0.02}},
                                                                 LineSegment{{0.03, 0, 0.02}, {0.01, 0, 0.02}},
                                                                 LineSegment{{0.01, 0, 0.02}, {0.01, 0, 0}}})
                                            .value();
                     return kernel::revolve(ring, {{0, 0, 0}, kUp}, 2 * kPi);
                   },
                   kPi * (9e-4 - 1e-4) * 0.02},
        VolumeCase{"half_turn_touching_the_axis",
                   [] {
                     // Here one side of the section lies on the axis itself. That side sweeps out
                     // no surface when turned, so the result must be half of a full cylinder,
                     // about 2.83e-5, without a bore along the axis.
                     const Shape section = kernel::makeProfileFace({LineSegment{{0, 0, 0}, {0.03, 0, 0}},
                                                                    LineSegment{{0.03, 0, 0}, {0.03, 0, 0.02}},
                                                                    LineSegment{{0.03, 0, 0.02}, {0, 0, 0.02}},
                                                                    LineSegment{{0, 0, 0.02}, {0, 0, 0}}})
                                              .value();
                     return kernel::revolve(section, {{0, 0, 0}, kUp}, kPi);
                   },
                   kPi * 9e-4 * 0.02 / 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Each overlapping pair is two 2 by 1 by 1 boxes, the second moved along by 1, so they share a
// unit cube: fused 2 + 2 - 1 = 3, cut 2 - 1 = 1, common 1. The patterned cubes stand 1.5 apart and
// so leave gaps of 0.5, which is why their volumes simply add up.
INSTANTIATE_TEST_SUITE_P(
    Booleans, VolumeTest,
    ::testing::Values(
        VolumeCase{"fuse_overlapping", [] { return kernel::fuse(box(2, 1, 1), box(2, 1, 1, {1, 0, 0})); }, 3.0},
        VolumeCase{"cut_overlapping", [] { return kernel::cut(box(2, 1, 1), box(2, 1, 1, {1, 0, 0})); }, 1.0},
        VolumeCase{"common_overlapping", [] { return kernel::common(box(2, 1, 1), box(2, 1, 1, {1, 0, 0})); }, 1.0},
        VolumeCase{"fuse_apart", [] { return kernel::fuse(box(1, 1, 1), box(1, 1, 1, {3, 0, 0})); }, 2.0},
        VolumeCase{"fuse_pattern",
                   [] {
                     // The count of 3 includes the original, as the expected volume of 3 shows:
                     // had it meant three copies besides it, the result would be 4.
                     auto instances = kernel::linearPattern(box(1, 1, 1), {1.5, 0, 0}, 3);
                     // The pattern gives a list of shapes, not one shape, so its error is wrapped
                     // afresh as a Result<Shape>. Both returns must have the same type for the
                     // lambda's return type to be deduced.
                     if (!instances) return Result<Shape>(instances.error());
                     return kernel::fuseAll(*instances);
                   },
                   3.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Adds the solid's straight edges along z to the list and hands back the same solid, so that a
// caller gets the body and its edges in one statement. The edges have to be taken from the very
// solid that is later changed, for the kernel refuses an edge of another body even where the
// geometry is alike. A box gives four. The list is added to, not cleared.
Shape verticalEdgeSet(const Shape& solid, std::vector<Shape>& edges) {
  for (const Shape& edge : kernel::Topology(solid).edges()) {
    auto info = kernel::curveInfo(edge).value();
    // The inner absolute value accepts an edge that runs down as well as one that runs up.
    // Checking the kind first matters because a direction is meaningful only for a line.
    if (info.kind == kernel::CurveKind::Line && std::abs(std::abs(info.direction.z) - 1) < 1e-12) edges.push_back(edge);
  }
  return solid;
}

// Returns the first flat face whose normal points along the one given. For unit vectors the bound
// on the dot product allows about 4.5e-5 radians of tilt, and the opposite face, with a product of
// -1, is never taken. When nothing matches the result is an empty shape, which callers here pass
// on unchecked, so the normal asked for must exist on the solid.
Shape faceWithNormal(const Shape& solid, const Vector& normal) {
  for (const Shape& face : kernel::Topology(solid).faces()) {
    auto info = kernel::surfaceInfo(face).value();
    if (info.kind == kernel::SurfaceKind::Plane && kernel::dot(info.faceNormal, normal) > 1 - 1e-9) return face;
  }
  return Shape();
}

// The block's volume is 0.05 * 0.04 * 0.02 = 4e-5, and each case below states what its feature
// takes away from that or adds to it.
const double kBa = 0.05, kBb = 0.04, kBc = 0.02;  // the block that features are applied to

// A fillet of radius r leaves a quarter circle in a corner square, so each edge loses (1 - pi / 4)
// * r^2 of section: with r = 0.005 and four edges of 0.02 that is about 4.29e-7 in all. A chamfer
// of 0.004 removes a right triangle of 8e-6 at each edge, 6.4e-7 in all. The ready-made filleted
// block is held to the same formula as the fillet operation, so that a wrong fixture shows up here
// and not in the tests built on it.
INSTANTIATE_TEST_SUITE_P(
    Features, VolumeTest,
    ::testing::Values(
        VolumeCase{"fillet",
                   [] {
                     std::vector<Shape> edges;
                     const Shape b = verticalEdgeSet(box(kBa, kBb, kBc), edges);
                     return kernel::filletEdges(b, edges, 0.005);
                   },
                   kBa * kBb * kBc - 4 * (1 - kPi / 4) * 25e-6 * kBc},
        VolumeCase{"fillet_fixture", [] { return Result<Shape>(testsupport::filletedBlock(kBa, kBb, kBc, 0.005)); },
                   kBa * kBb * kBc - 4 * (1 - kPi / 4) * 25e-6 * kBc},
        VolumeCase{"chamfer",
                   [] {
                     std::vector<Shape> edges;
                     const Shape b = verticalEdgeSet(box(kBa, kBb, kBc), edges);
                     return kernel::chamferEdges(b, edges, 0.004);
                   },
                   kBa * kBb * kBc - 4 * 0.5 * 16e-6 * kBc},
        VolumeCase{"chamfer_two_distances",
                   [] {
                     std::vector<Shape> edges;
                     const Shape b = verticalEdgeSet(box(kBa, kBb, kBc), edges);
                     std::vector<kernel::ChamferEdge> chamfers;
                     // No reference face is named, so the case does not say which side gets 0.004
                     // and which 0.002. The expected volume does not depend on it: either way the
                     // triangle is 0.5 * 0.004 * 0.002 = 4e-6.
                     for (const Shape& e : edges) chamfers.push_back({e, Shape()});
                     return kernel::chamferEdgesTwoDistances(b, chamfers, 0.004, 0.002);
                   },
                   kBa * kBb * kBc - 4 * 0.5 * 0.004 * 0.002 * kBc},
        VolumeCase{"draft_one_face",
                   [] {
                     const Shape b = box(kBa, kBb, kBc);
                     // The neutral plane is z = 0, so the +x face turns about its bottom edge and
                     // leans in above it. It loses a wedge of 0.02 in height and 0.02 * kTan in
                     // depth at the top, along the 0.04 of its width: about 8.03e-7.
                     return kernel::draftFaces(b, {faceWithNormal(b, {1, 0, 0})}, kUp, kDraft, {{0, 0, 0}, kUp});
                   },
                   kBa * kBb * kBc - 0.5 * kBc * kBc * kTan * kBb},
        VolumeCase{"shell_inward",
                   [] {
                     const Shape b = box(kBa, kBb, kBc);
                     // The top is open, so the cavity loses a wall of 0.002 on both sides in x and
                     // y but only once in z: 0.046 * 0.036 * 0.018 = 2.9808e-5, which leaves
                     // 1.0192e-5 of material.
                     return kernel::shellSolid(b, {faceWithNormal(b, kUp)}, 0.002, kernel::ShellSide::Inward);
                   },
                   kBa * kBb * kBc - (kBa - 0.004) * (kBb - 0.004) * (kBc - 0.002)},
        VolumeCase{"shell_outward",
                   [] {
                     const Shape b = box(kBa, kBb, kBc);
                     // The block itself becomes the cavity and the walls are put round it: 0.054 *
                     // 0.044 * 0.022 - 4e-5 = 1.2272e-5. The formula counts full outer corners, so
                     // walls rounded off along the outer edges would fail the case.
                     return kernel::shellSolid(b, {faceWithNormal(b, kUp)}, 0.002, kernel::ShellSide::Outward);
                   },
                   (kBa + 0.004) * (kBb + 0.004) * (kBc + 0.002) - kBa * kBb * kBc}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SweepsAndLofts, VolumeTest,
    ::testing::Values(
        VolumeCase{"sweep_straight",
                   [] {
                     // The path starts at the circle's centre and leaves at right angles to it, so
                     // the sweep is a plain cylinder, pi * 0.005^2 * 0.05.
                     return kernel::sweep(circle(0.005), kernel::makeWire({LineSegment{{0, 0, 0}, {0, 0, 0.05}}}).value());
                   },
                   kPi * 25e-6 * 0.05},
        VolumeCase{"sweep_quarter_bend",
                   [] {
                     // A profile in the xz plane swept a quarter turn round the z axis at radius 0.03.
                     const Shape profile = circle(0.005, {0.03, 0, 0}, {0, 1, 0});
                     // The arc starts at the profile's centre and heads along +y there, which is
                     // the profile's normal. By Pappus's theorem the volume is the section's area
                     // times the way its centre travels, 0.03 * pi / 2, or about 3.70e-6.
                     const auto path = kernel::makeWire(
                         {kernel::ArcSegment{{0, 0, 0}, {0.03, 0, 0}, {0, 0.03, 0}, kUp}});
                     return kernel::sweep(profile, path.value());
                   },
                   kPi * 25e-6 * 0.03 * kPi / 2},
        VolumeCase{"loft_ruled_squares",
                   [] {
                     // The last argument asks for straight rulings between the sections, which the
                     // formula relies on: half-way up the square has a side of 0.03, so the volume
                     // is 0.03 / 6 * (16 + 4 * 9 + 4) * 1e-4 = 2.8e-5. The loft of two circles
                     // leaves the argument out and is still expected to be a straight cone.
                     return kernel::loft({kernel::makeProfileFace(rectangleLoop(-0.02, -0.02, 0.02, 0.02)).value(),
                                          kernel::makeProfileFace(rectangleLoop(-0.01, -0.01, 0.01, 0.01, 0.03)).value()},
                                         true);
                   },
                   prismatoid(0.03, 16e-4, 9e-4, 4e-4)},
        VolumeCase{"loft_circles", [] { return kernel::loft({circle(0.02), circle(0.01, {0, 0, 0.03})}); },
                   frustum(0.03, 0.02, 0.01)}),
    [](const auto& info) { return std::string(info.param.name); });

// A rotation and a mirror keep the volume, while scaling by 0.5 changes it by 0.5^3 = 0.125,
// wherever the fixed point is. The mirror is the case to watch: it reverses the sense of every
// face, and the solid must still come out valid with a positive volume.
INSTANTIATE_TEST_SUITE_P(
    Transforms, VolumeTest,
    ::testing::Values(
        VolumeCase{"rotation",
                   [] {
                     return kernel::transformShape(testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01),
                                                   kernel::Transform::rotation({{0, 0, 0}, {1, 1, 1}}, 0.7).value());
                   },
                   0.1 * 0.08 * 0.02 - kPi * 1e-4 * 0.02},
        VolumeCase{"mirror",
                   [] {
                     return kernel::transformShape(testsupport::blockWithStep(0.05, 0.04, 0.02, 0.02, 0.01),
                                                   kernel::Transform::mirror({{0.1, 0, 0}, {1, 0.2, 0}}).value());
                   },
                   0.05 * 0.04 * 0.02 - 0.02 * 0.04 * 0.01},
        VolumeCase{"scaling",
                   [] { return kernel::transformShape(box(1, 1, 1), kernel::Transform::scaling({5, 0, 0}, 0.5).value()); },
                   0.125}),
    [](const auto& info) { return std::string(info.param.name); });

// Where it matters, a case has just one thing wrong with it, so the refusal can be put down to
// that: the revolve by no angle, for instance, has its axis at y = -1, well clear of the profile.
// The revolve about x = 0.02 has an axis that splits the rectangle, so its two halves would sweep
// through each other. The face turned about its own normal would stay in its own plane, which
// leaves nothing to do.
TEST(ModellingTest, InvalidArgumentsAreRefused) {
  const Shape b = box(1, 1, 1);
  const Shape face = faceWithNormal(b, kUp);
  // The results are stored in the array, so every operation has run by the time the first is
  // checked. The bodies called foreign are boxes too, so they differ from b in identity and size,
  // not in kind.
  struct Case {
    const char* name;
    Result<Shape> result;
  } cases[] = {
      {"box of no height", kernel::makeBox({0, 0, 0}, 1, 1, 0)},
      {"extrusion of a solid", kernel::extrudeBlind(b, kUp, 1)},
      {"extrusion of no depth", kernel::extrudeBlind(rectangle(), kUp, 0)},
      {"extrusion along its own plane", kernel::extrudeBlind(rectangle(), {1, 0, 0}, 1)},
      {"oblique drafted extrusion", kernel::extrudeBlind(rectangle(), {1, 0, 1}, 1, {0.1, false})},
      {"draft of a right angle", kernel::extrudeBlind(rectangle(), kUp, 1, {kPi / 2, false})},
      {"up to a plane behind", kernel::extrudeUpToPlane(rectangle(), kUp, {{0, 0, -1}, kUp})},
      {"through all of a target behind", kernel::extrudeThroughAll(rectangle(), kUp, box(1, 1, 1, {0, 0, -5}))},
      {"revolve about an axis through the profile", kernel::revolve(rectangle(), {{0.02, 0, 0}, {0, 1, 0}}, kPi)},
      {"revolve by no angle", kernel::revolve(rectangle(), {{0, -1, 0}, {1, 0, 0}}, 0)},
      {"fillet of a foreign edge", kernel::filletEdges(b, {kernel::Topology(box(2, 2, 2)).edges()[0]}, 0.1)},
      {"chamfer with a foreign reference face",
       kernel::chamferEdgesTwoDistances(b, {{kernel::Topology(b).edges()[0], faceWithNormal(box(3, 3, 3), kUp)}}, 0.1, 0.2)},
      {"shell without faces", kernel::shellSolid(b, {}, 0.1, kernel::ShellSide::Inward)},
      {"draft of a face of another body", kernel::draftFaces(b, {faceWithNormal(box(2, 2, 2), {1, 0, 0})}, kUp, 0.1, {{0, 0, 0}, kUp})},
      {"faces turned by a mirror",
       kernel::rotateFacesOfSolid(b, {faceWithNormal(b, {1, 0, 0})}, kernel::Transform::mirror({{0, 0, 0}, {0, 1, 0}}).value())},
      {"faces slid, not turned",
       kernel::rotateFacesOfSolid(b, {faceWithNormal(b, {1, 0, 0})}, kernel::Transform::translation({0.1, 0, 0}))},
      {"a face turned about its own normal only",
       kernel::rotateFacesOfSolid(b, {faceWithNormal(b, {1, 0, 0})},
                                  kernel::Transform::rotation({{0, 0.5, 0.5}, {1, 0, 0}}, 0.3).value())},
      {"a face turned by a right angle",
       kernel::rotateFacesOfSolid(b, {faceWithNormal(b, {1, 0, 0})},
                                  kernel::Transform::rotation({{1, 0, 0}, kUp}, kPi / 2).value())},
      {"a face of another body turned",
       kernel::rotateFacesOfSolid(b, {faceWithNormal(box(2, 2, 2), {1, 0, 0})},
                                  kernel::Transform::rotation({{1, 0, 0}, kUp}, 0.1).value())},
      {"loft through one section", kernel::loft({rectangle()})},
      {"sweep of a solid", kernel::sweep(b, kernel::makeWire({LineSegment{{0, 0, 0}, {0, 0, 1}}}).value())},
      {"boolean with a face", kernel::fuse(b, face)},
  };
  for (const auto& c : cases) {
    // On an unexpected success this ends the whole test, so the cases after it are not looked at.
    // It has to come before the error is read, since a success has none.
    ASSERT_FALSE(c.result) << c.name;
    EXPECT_EQ(c.result.error().code, ErrorCode::InvalidArgument) << c.name << ": " << c.result.error().message;
  }
}

// The kernel's own fillet settings are meant for millimetres. Where a boss stands on a sloped
// face the two meet along an ellipse, and the kernel walks the fillet along it: on the part in
// metres the fillet must add what it adds to the part in millimetres, scaled. With the walk's
// own setting it added a ninth less.
TEST(ModellingTest, AFilletTheKernelWalksAddsTheSameInMetresAsInMillimetres) {
  // Builds the same part with its lengths multiplied by the unit, fillets the edge where boss and
  // slope meet, and returns the volume gained, in cubic units. At 1000 the numbers are
  // millimetres, at 1 they are metres.
  const auto added = [](double unit) {
    const double length = 0.06 * unit, width = 0.04 * unit;
    // The profile stands in the xz plane and its top falls from z = 0.03 to 0.015 over a length of
    // 0.06. That slope of 1 in 4 gives the face a normal with a z part of about 0.970.
    const ProfileLoop side{LineSegment{{0, 0, 0}, {length, 0, 0}}, LineSegment{{length, 0, 0}, {length, 0, 0.015 * unit}},
                           LineSegment{{length, 0, 0.015 * unit}, {0, 0, 0.03 * unit}},
                           LineSegment{{0, 0, 0.03 * unit}, {0, 0, 0}}};
    const Shape wedge = kernel::extrudeBlind(kernel::makeProfileFace(side).value(), {0, 1, 0}, width).value();
    // The cylinder starts at z = 0.005, inside the wedge, and ends at 0.035. Beneath its outline
    // the slope lies between 0.0205 and 0.0245, so its base is buried whole and its wall goes
    // right through the slope: the two meet in one complete ellipse.
    const Shape boss =
        kernel::makeCylinder({{length / 2, width / 2, 0.005 * unit}, kUp}, 0.008 * unit, 0.03 * unit).value();
    const Shape body = kernel::fuse(wedge, boss).value();
    const kernel::Topology topology(body);
    std::vector<Shape> edges;
    for (const Shape& edge : topology.edges()) {
      // The wanted edge has one sloped plane and one cylinder beside it. The bounds on the
      // normal's z leave out the upright walls, at 0, and the level faces, at 1, while the slope's
      // 0.970 passes. This picks the ellipse and not the circle round the boss's top, whose flat
      // neighbour is level.
      int sloped = 0, round = 0;
      for (const Shape& face : topology.facesOfEdge(edge)) {
        const auto info = kernel::surfaceInfo(face).value();
        if (info.kind == kernel::SurfaceKind::Cylinder) ++round;
        if (info.kind == kernel::SurfaceKind::Plane && std::abs(info.faceNormal.z) > 0.1 &&
            std::abs(info.faceNormal.z) < 0.99)
          ++sloped;
      }
      if (sloped == 1 && round == 1) edges.push_back(edge);
    }
    // Plain expectations are used because GoogleTest's ASSERT macros return without a value and so
    // cannot stand in a lambda that returns a double. The lambda therefore carries on after a
    // failure and gives 0.0 when there is no fillet to measure.
    EXPECT_FALSE(edges.empty());
    const auto rounded = kernel::filletEdges(body, edges, 0.002 * unit);
    EXPECT_TRUE(rounded) << rounded.error().message;
    return rounded ? *kernel::volume(*rounded) - *kernel::volume(body) : 0.0;
  };
  // One cubic millimetre is 1e-9 cubic metres, so this brings the first result to the unit of the
  // second.
  const double inMillimetres = added(1000.0) * 1e-9;
  // Without this, two failed fillets would compare 0 with 0 within a tolerance of 0 and agree. The
  // one per cent allowed below is far tighter than the ninth that the wrong setting costs.
  ASSERT_GT(inMillimetres, 0.0);
  EXPECT_NEAR(added(1.0), inMillimetres, 1e-2 * inMillimetres);
}

// These arguments are well formed and only the geometry makes them impossible, so the fillet must
// report some code other than InvalidArgument. Rounds of 0.02 do not fit on faces 0.01 wide, and a
// wall of 0.02 is thicker than the whole block. The drafted circle of radius 0.001 would come to a
// point at a height of 0.001 / tan(0.5), about 0.0018, long before the depth of 1.
TEST(ModellingTest, OperationFailuresAreReportedNotHidden) {
  std::vector<Shape> edges;
  const Shape b = verticalEdgeSet(box(0.01, 0.01, 0.01), edges);
  auto tooRound = kernel::filletEdges(b, edges, 0.02);
  ASSERT_FALSE(tooRound);
  EXPECT_NE(tooRound.error().code, ErrorCode::InvalidArgument);
  auto tooThick = kernel::shellSolid(b, {faceWithNormal(b, kUp)}, 0.02, kernel::ShellSide::Inward);
  EXPECT_FALSE(tooThick);
  // A drafted prism whose walls would meet before its top.
  EXPECT_FALSE(kernel::extrudeBlind(circle(0.001), kUp, 1.0, {0.5, false}));
}

// In the cut, the second box reaches from -1 to 2 on each axis and swallows the unit cube. In the
// common, the boxes stand 4 apart. An empty outcome has its own code so that a caller can tell it
// from a boolean that broke down, and the weight helper below depends on that.
TEST(ModellingTest, BooleansThatLeaveNothingSaySo) {
  EXPECT_EQ(kernel::cut(box(1, 1, 1), box(3, 3, 3, {-1, -1, -1})).error().code, ErrorCode::EmptyResult);
  EXPECT_EQ(kernel::common(box(1, 1, 1), box(1, 1, 1, {5, 0, 0})).error().code, ErrorCode::EmptyResult);
}

/// The volume of a boolean's result: 0 for a result that is empty, -1 for any other failure.
double weight(const Result<Shape>& shape) {
  if (!shape) return shape.error().code == ErrorCode::EmptyResult ? 0.0 : -1.0;
  return *kernel::volume(*shape);
}

// Both differences from one intersection are the two cuts: for boxes that overlap in part,
// for a box about a solid, and for a solid and the same solid made again from two pieces,
// where nothing lies outside either.
TEST(ModellingTest, BothDifferencesFromOneIntersectionAreTheTwoCuts) {
  const Shape boss = testsupport::blockWithCylindricalBoss(0.04, 0.03, 0.02, 0.008, 0.01);
  // The two boxes meet at z = 0.005 without overlapping and reach well past the solid in x and y.
  // Fusing the two pieces fills the same space as the boss again, but with a body built by other
  // operations, so the booleans cannot rely on shared faces.
  const Shape lower = *kernel::common(boss, box(0.1, 0.1, 0.015, {-0.03, -0.03, -0.01}));
  const Shape upper = *kernel::common(boss, box(0.1, 0.1, 0.1, {-0.03, -0.03, 0.005}));
  struct Case {
    const char* name;
    Shape a;
    Shape b;
  };
  // In the first pair the overlap is 0.01 * 0.02 * 0.016 = 3.2e-6, so both sides keep something:
  // 2.4e-5 - 3.2e-6 = 2.08e-5 of a, and 1.2e-5 - 3.2e-6 = 8.8e-6 of b. In the second pair nothing
  // of a is left, and in the third nothing of either.
  const Case cases[] = {
      {"boxes overlapping in part", box(0.04, 0.03, 0.02), box(0.02, 0.02, 0.03, {0.03, 0.005, 0.004})},
      {"box about the solid", boss, box(0.1, 0.1, 0.1, {-0.03, -0.03, -0.03})},
      {"solid made again from its pieces", boss, *kernel::fuse(lower, upper)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double aByB = weight(kernel::cut(c.a, c.b));
    const double bByA = weight(kernel::cut(c.b, c.a));
    // A negative weight means that the plain cut itself failed. Stopping here keeps that from
    // being taken for a volume to compare with.
    ASSERT_GE(aByB, 0.0);
    ASSERT_GE(bByA, 0.0);
    // The callback is given the first difference, and its answer decides whether the second is
    // worked out at all. Answering true must fill in both.
    const kernel::Differences both = kernel::differences(c.a, c.b, [](const Result<Shape>&) { return true; });
    // The absolute part of the tolerance is for results that are empty: with an expected volume of
    // 0 the relative part vanishes, and rounding noise alone could fail the check.
    EXPECT_NEAR(weight(both.first), aByB, 1e-9 * aByB + 1e-15);
    ASSERT_TRUE(both.second.has_value());
    EXPECT_NEAR(weight(*both.second), bByA, 1e-9 * bByA + 1e-15);
    // There are two layers here: the optional says whether the second difference was asked for,
    // and the result inside it whether there is a shape. An empty difference has the first without
    // the second, and then there is nothing to check for validity.
    if (both.second && *both.second) {
      EXPECT_TRUE(kernel::checkValidity(**both.second));
    }
    // With the answer false the first difference must still be right, and the second must be
    // absent altogether, not present with an error.
    const kernel::Differences first = kernel::differences(c.a, c.b, [](const Result<Shape>&) { return false; });
    EXPECT_NEAR(weight(first.first), aByB, 1e-9 * aByB + 1e-15);
    EXPECT_FALSE(first.second.has_value());
  }
}

// The common and the cut from one intersection are the common and the cut, each as its own
// boolean gives it: for boxes that overlap in part, a box about the solid (nothing left to cut),
// a box apart from it (nothing in common), a solid cut where its rounds meet a plane, and a
// small box near one corner of a solid, which the cut works out on the faces near it.
TEST(ModellingTest, TheCommonAndTheCutFromOneIntersectionAreTheTwoBooleans) {
  const Shape boss = testsupport::roundedBossCutThroughItsRounds(0.04, 0.005, 0.008, 0.012, 0.002, 0.0051);
  struct Case {
    const char* name;
    Shape a;
    Shape b;
  };
  // The last box reaches only 0.002 into the block along each axis, so the common is 8e-9 against
  // a block of 2.4e-5. A cut that lost the corner would be off by about 3 parts in 10,000, far
  // outside the 1e-9 allowed.
  const Case cases[] = {
      {"boxes overlapping in part", box(0.04, 0.03, 0.02), box(0.02, 0.02, 0.03, {0.03, 0.005, 0.004})},
      {"box about the solid", boss, box(0.1, 0.1, 0.1, {-0.03, -0.03, -0.03})},
      {"box apart", boss, box(0.01, 0.01, 0.01, {0.1, 0, 0})},
      {"rounded boss cut by a slab", boss, box(0.1, 0.1, 0.006, {-0.03, -0.03, 0.004})},
      {"small box at a corner", box(0.04, 0.03, 0.02), box(0.004, 0.004, 0.004, {0.038, 0.028, 0.018})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double common = weight(kernel::common(c.a, c.b));
    const double cut = weight(kernel::cut(c.a, c.b));
    ASSERT_GE(common, 0.0);
    ASSERT_GE(cut, 0.0);
    // One object serves both questions about the pair. The test asks for the cut again after the
    // common and more than once, so the answers must not depend on being taken a single time.
    kernel::CommonAndCut both(c.a, c.b);
    EXPECT_NEAR(weight(both.common()), common, 1e-9 * common + 1e-15);
    EXPECT_NEAR(weight(both.cut()), cut, 1e-9 * cut + 1e-15);
    if (both.cut()) {
      EXPECT_TRUE(kernel::checkValidity(*both.cut()));
    }
  }
}

// Volume alone cannot tell these outcomes apart, so the kind of shape is checked: pieces with a
// gap between them stay two solids in a compound, while cubes overlapping by half must come back
// as a plain solid and not as a compound holding one.
TEST(ModellingTest, FuseOfSeparateSolidsKeepsBoth) {
  auto both = kernel::fuse(box(1, 1, 1), box(1, 1, 1, {3, 0, 0}));
  ASSERT_TRUE(both);
  EXPECT_EQ(both->type(), kernel::ShapeType::Compound);
  EXPECT_EQ(kernel::Topology(*both).solids().size(), 2u);
  auto one = kernel::fuse(box(1, 1, 1), box(1, 1, 1, {0.5, 0, 0}));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->type(), kernel::ShapeType::Solid);
}

// A part's pieces in one compound, one of them a rounded boss cut through its rounds: the
// compound integrated whole has a volume other than the sum of its solids' by some 1e-6 of it,
// as much as the booleans' slack. A box that only touches the other piece fuses to the sum of
// the two, the very bound of what a fuse can give: held against the pieces' volume measured as
// the result is, solid by solid, the fuse stands.
TEST(ModellingTest, AFuseWithACompoundIsCheckedOnTheVolumesOfItsSolids) {
  for (const double cutAt : {-0.0051, 0.0051, 0.0073}) {
    SCOPED_TRACE(cutAt);
    const Shape boss = testsupport::roundedBossCutThroughItsRounds(0.04, 0.005, 0.008, 0.012, 0.002, cutAt);
    const Shape apart = box(0.02, 0.04, 0.005, {0.06, 0, 0});
    const Shape pieces = testsupport::compoundOf({boss, apart});
    const double solids = *kernel::volume(boss) + *kernel::volume(apart);
    // This checks the premise. If the compound measured whole agreed with the sum of its solids,
    // the fuse below would pass whichever way the bound is computed, and the test would show
    // nothing.
    EXPECT_GT(std::fabs(*kernel::volume(pieces) - solids), 1e-6 * solids);

    // This box starts at x = 0.08, exactly where the second piece ends, and has the same extent in
    // y and z. They share a full face and no volume, so the fuse joins them into one solid while
    // the boss stays on its own: two solids, with the volumes simply added.
    const Shape touching = box(0.01, 0.04, 0.005, {0.08, 0, 0});
    auto joined = kernel::fuse(pieces, touching);
    ASSERT_TRUE(joined) << joined.error().message;
    EXPECT_EQ(kernel::Topology(*joined).solids().size(), 2u);
    EXPECT_NEAR(*kernel::volume(*joined), solids + *kernel::volume(touching), 1e-9 * solids);

  }
}

TEST(ModellingTest, UnifyMergesTheFacesOfOneWall) {
  auto fused = kernel::fuse(box(1, 1, 1), box(1, 1, 1, {1, 0, 0}));
  ASSERT_TRUE(fused);
  // The premise again: after the fuse the long walls still come in halves. Were they merged
  // already, the count would be 6 before unifying and the test would prove nothing.
  EXPECT_GT(kernel::Topology(*fused).faces().size(), 6u);
  auto merged = kernel::unifySameDomain(*fused);
  ASSERT_TRUE(merged) << merged.error().message;
  EXPECT_EQ(kernel::Topology(*merged).faces().size(), 6u);
  EXPECT_TRUE(volumeNear(*merged, 2.0, 1e-12));
}

TEST(ModellingTest, UnifyMergesTheWallsOfStackedCylinders) {
  // Two cylinders of one radius end to end: their round faces lie on one cylinder, which the
  // merging must find though no two faces are planes side by side.
  auto lower = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1.0, 1.0);
  auto upper = kernel::makeCylinder({{0, 0, 1}, {0, 0, 1}}, 1.0, 1.0);
  ASSERT_TRUE(lower && upper);
  auto stacked = kernel::fuse(*lower, *upper);
  ASSERT_TRUE(stacked) << stacked.error().message;
  const std::size_t before = kernel::Topology(*stacked).faces().size();
  auto merged = kernel::unifySameDomain(*stacked);
  ASSERT_TRUE(merged) << merged.error().message;
  EXPECT_LT(kernel::Topology(*merged).faces().size(), before);
  // What remains is one round wall and the two end caps; the joint between the cylinders is gone
  // from the wall.
  EXPECT_EQ(kernel::Topology(*merged).faces().size(), 3u);
  EXPECT_TRUE(volumeNear(*merged, 2.0 * M_PI, 1e-9));
}

TEST(ModellingTest, UnifyAmongTheFacesGivenMergesOnlyThem) {
    // Split top, bottom and side walls, and a round boss of two cylinders end to end on the back
    // wall. Merged among the two top faces only, the top is one face and nothing else changes;
    // the whole solid merged has its other walls and the boss merged too.
    const double length = 0.04, width = 0.03, height = 0.01;
    const Shape part = testsupport::blockWithSplitWallsAndJoinedBoss(length, width, height, 0.001, 0.0025, 0.01);
    const kernel::Topology topology(part);
    // A face belongs to the top when it is flat and both the lowest and the highest point of its
    // box lie at the part's height. The test on the lowest point leaves out the side walls, which
    // also reach that height but start below it.
    std::vector<Shape> tops;
    for (const Shape& face : topology.faces()) {
        const auto info = kernel::surfaceInfo(face);
        const auto box = kernel::boundingBox(face);
        if (info && info->kind == kernel::SurfaceKind::Plane && box && std::fabs(box->min.z - height) < 1e-9 &&
            std::fabs(box->max.z - height) < 1e-9)
            tops.push_back(face);
    }
    // Exactly two are needed, because the history is asked about both by index further down.
    ASSERT_EQ(tops.size(), 2u);
    auto whole = kernel::unifySameDomain(part);
    ASSERT_TRUE(whole) << whole.error().message;
    // Merging the two tops alone would take away one face. Going below that shows the part really
    // has other faces that could merge, which gives the restricted merging something to leave
    // alone.
    EXPECT_LT(kernel::Topology(*whole).faces().size(), topology.faces().size() - 1);
    kernel::ShapeHistory history;
    auto merged = kernel::unifySameDomainAmong(part, tops, &history);
    ASSERT_TRUE(merged) << merged.error().message;
    EXPECT_TRUE(kernel::checkValidity(*merged));
    EXPECT_EQ(kernel::Topology(*merged).faces().size(), topology.faces().size() - 1);
    EXPECT_TRUE(volumeNear(*merged, *kernel::volume(part), 1e-9));
    // Both original faces must lead to the same single image, and that image must be a face of the
    // merged solid itself, since indexOf gives a negative number for a shape it does not hold.
    // Someone following a face by the history would otherwise end up with one that is not in the
    // body.
    const std::vector<Shape> first = history.images(tops[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(history.images(tops[1]), first) << "both top faces became the one merged top";
    EXPECT_TRUE(kernel::Topology(*merged).indexOf(first.front()) >= 0);

    // A missing shape and an empty list of faces are both refused as bad arguments. In particular,
    // an empty list does not mean the whole solid.
    EXPECT_EQ(kernel::unifySameDomainAmong(Shape(), tops).error().code, kernel::ErrorCode::InvalidArgument);
    EXPECT_EQ(kernel::unifySameDomainAmong(part, {}).error().code, kernel::ErrorCode::InvalidArgument);
}

TEST(ModellingTest, UnifyKeepsApartFacesOnOneCylinderThatTurnRoundItInOppositeSenses) {
  // The kernel's merging of the pocket's two walls on one circle loops without end: they stay
  // two faces, and the block's split top is still merged round them.
  const Shape part =
      testsupport::blockWithPocketOnArcsOfOppositeSense(0.04, 0.03, 0.02, 0.015, 0.015, 0.004, 0.0065, 0.008);
  // The box fills the block's end from x = 0.03 to 0.04, so fusing it adds no material and only
  // leaves extra edges across the walls. That gives the merging real work besides the pocket.
  auto split = kernel::fuse(part, box(0.01, 0.03, 0.02, {0.03, 0, 0}));
  ASSERT_TRUE(split) << split.error().message;
  const std::size_t faces = kernel::Topology(part).faces().size();
  ASSERT_GT(kernel::Topology(*split).faces().size(), faces);
  auto merged = kernel::unifySameDomain(*split);
  ASSERT_TRUE(merged) << merged.error().message;
  // Coming back to the first count shows both halves of the rule: the added splits are merged
  // away, and the pocket's two walls are still apart. Merging those as well would give fewer
  // faces.
  EXPECT_EQ(kernel::Topology(*merged).faces().size(), faces);
  EXPECT_TRUE(kernel::checkValidity(*merged));
  // Asked again for a shape of the same geometry, the merging keeps those faces apart at once.
  auto again = kernel::fuse(part, box(0.01, 0.03, 0.02, {0.03, 0, 0}));
  ASSERT_TRUE(again) << again.error().message;
  // The counters run on across operations, so they are read just before the second merging and
  // only the differences count. This relies on the merging above having gone first: it is what
  // teaches the kernel which faces to keep apart, so that now a single rehearsal is enough and
  // none has to be stopped.
  const unsigned long rehearsed = kernel::operationsRehearsed();
  const unsigned long stopped = kernel::operationsStopped();
  auto remerged = kernel::unifySameDomain(*again);
  ASSERT_TRUE(remerged) << remerged.error().message;
  EXPECT_EQ(kernel::Topology(*remerged).faces().size(), faces);
  EXPECT_EQ(kernel::operationsRehearsed() - rehearsed, 1u) << "the merging that loops ran again";
  EXPECT_EQ(kernel::operationsStopped(), stopped);
}

// Where a face merging that left rings of curved faces apart already made faces that fail their
// check, closing one ring again can mend only faces of that ring or beside it: the others are
// not tried, each a merging of the whole shape.
TEST(ModellingTest, OnlyARingThatHoldsOrTouchesEveryFailingFaceIsClosedAgain) {
  // mayClose has one entry for each ring of the fixture, in order: 1 when closing that ring again
  // could mend every failing face, 0 when at least one failing face is out of its reach.
  struct Case {
    const char* name;
    bool farFailing;
    bool besideFirstFailing;
    std::vector<char> mayClose;
  };
  // The last case is the telling one. The first ring touches a failing face, but closing it could
  // not help the other one far away, so the shape would still fail and the attempt would be
  // wasted. With no failing face at all, nothing rules a ring out.
  const Case cases[] = {
      {"no face fails", false, false, {1, 1}},
      {"a face fails far from both rings", true, false, {0, 0}},
      {"a face fails on an edge of the first ring", false, true, {1, 0}},
      {"one fails on the first ring, one far from it", true, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fixture = testsupport::ringsWithFailingFaces(0.01, 0.02, c.farFailing, c.besideFirstFailing);
    // The rings name faces of this very shape, so an empty history is enough to find them.
    EXPECT_EQ(kernel::detail::ringsThatMayMend(fixture.shape, kernel::ShapeHistory(), fixture.rings), c.mayClose);
  }
  // A ring is found in the merged shape by the history of the merging.
  const auto fixture = testsupport::ringsWithFailingFaces(0.01, 0.02, false, true);
  // A copy shares no face with the shape it came from, so it stands in for a merged shape here:
  // the rings still name the old faces, and only the history can lead from those to the new ones.
  auto copying = kernel::ShapeHistory();
  auto copy = kernel::copyShape(fixture.shape, &copying);
  ASSERT_TRUE(copy) << copy.error().message;
  EXPECT_EQ(kernel::detail::ringsThatMayMend(*copy, copying, fixture.rings), std::vector<char>({1, 0}));
  EXPECT_EQ(kernel::detail::ringsThatMayMend(*copy, kernel::ShapeHistory(), fixture.rings), std::vector<char>({0, 0}))
      << "without the history no face of the copy is a ring's";
}

// A merged solid's volume, kept from the check of the merging, is the very value integrating
// the solid afresh gives.
TEST(ModellingTest, TheVolumeKeptForAMergedSolidIsTheOneIntegratedAfresh) {
  auto lower = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1.0, 1.0);
  auto upper = kernel::makeCylinder({{0, 0, 1}, {0, 0, 1}}, 1.0, 1.0);
  ASSERT_TRUE(lower && upper);
  // These are a block in two halves, a stacked cylinder and a plate with a round hole, so flat and
  // curved faces both enter into the volume. The drill runs from z = -1 to 2, past both sides of
  // the plate.
  const Result<Shape> fused[] = {kernel::fuse(box(1, 1, 1), box(1, 1, 1, {1, 0, 0})), kernel::fuse(*lower, *upper),
                                 kernel::cut(box(2, 2, 1), *kernel::makeCylinder({{1, 1, -1}, {0, 0, 1}}, 0.5, 3.0))};
  for (const Result<Shape>& shape : fused) {
    ASSERT_TRUE(shape) << shape.error().message;
    auto merged = kernel::unifySameDomain(*shape);
    ASSERT_TRUE(merged) << merged.error().message;
    // The order matters: the first reading may use the value kept by the merging, then the store
    // is emptied, and the second reading has to integrate. The comparison is exact on purpose, so
    // that a result cannot depend on whether a volume happened to be remembered.
    const double kept = *kernel::volume(*merged);
    kernel::detail::forgetRecentVolumes();
    EXPECT_EQ(kept, *kernel::volume(*merged));
  }
}

// A shape whose volume is kept again (a boolean's result, by its check and by the boolean)
// keeps its one place among the few kept, and pushes none of the others out.
TEST(ModellingTest, AVolumeKeptAgainPushesNoOtherOut) {
  // The store outlives a single test, so it is emptied first to keep earlier entries from taking
  // up places, and again at the end so that nothing remembered here reaches the tests that follow.
  kernel::detail::forgetRecentVolumes();
  const Shape first = box(1, 1, 1), second = box(2, 1, 1), third = box(3, 1, 1);
  kernel::detail::rememberVolume(first, 1.0);
  kernel::detail::rememberVolume(second, 2.0);
  // If each repeat took a place of its own, the third box would fill the store and drive out the
  // first two, whose lookups below would then come back empty.
  for (int i = 0; i < 4; ++i) kernel::detail::rememberVolume(third, 3.0);
  EXPECT_EQ(kernel::detail::knownVolume(first), std::optional<double>(1.0));
  EXPECT_EQ(kernel::detail::knownVolume(second), std::optional<double>(2.0));
  EXPECT_EQ(kernel::detail::knownVolume(third), std::optional<double>(3.0));
  kernel::detail::forgetRecentVolumes();
}

TEST(ModellingTest, UnifyHandsBackASolidWithNothingToMergeAsItCame) {
  const Shape plate = testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01);
  kernel::ShapeHistory history;
  auto merged = kernel::unifySameDomain(plate, &history);
  ASSERT_TRUE(merged) << merged.error().message;
  // This asks for the same entity, not just an equal shape, so references that others hold into
  // the plate go on working. The history must agree: no face removed and none modified, which a
  // reader has to take as unchanged.
  EXPECT_TRUE(merged->isSame(plate));
  for (const Shape& face : kernel::Topology(plate).faces()) {
    EXPECT_FALSE(history.isRemoved(face));
    EXPECT_TRUE(history.modified(face).empty());
  }
}

// The volume case for this extrusion would pass for a prism lying wholly on one side. The bounds
// settle where it is: kH is the whole depth, shared as 0.01 below the profile and 0.01 above.
TEST(ModellingTest, SymmetricExtrusionSpansBothSides) {
  auto prism = kernel::extrudeSymmetric(rectangle(), kUp, kH);
  ASSERT_TRUE(prism);
  auto box = kernel::boundingBox(*prism).value();
  EXPECT_NEAR(box.min.z, -kH / 2, 1e-9);
  EXPECT_NEAR(box.max.z, kH / 2, 1e-9);
}

TEST(ModellingTest, MirrorAndPatternPlaceTheirInstances) {
  // The mirror plane is x = 2, so a point at x goes to 4 - x and the cube from 0 to 1 lands
  // between 3 and 4.
  auto mirrored = kernel::transformShape(box(1, 1, 1), kernel::Transform::mirror({{2, 0, 0}, {1, 0, 0}}).value());
  ASSERT_TRUE(mirrored);
  auto mbox = kernel::boundingBox(*mirrored).value();
  EXPECT_NEAR(mbox.min.x, 3.0, 1e-9);
  EXPECT_NEAR(mbox.max.x, 4.0, 1e-9);
  EXPECT_TRUE(kernel::Transform::mirror({{2, 0, 0}, {1, 0, 0}}).value().isMirror());
  // The angle is the step from one instance to the next, and the four include the original. The
  // last is thus turned by 270 degrees, which takes (x, y) to (y, -x): the box from 1 to 1.1 in x
  // ends up from -1.1 to -1 in y and from 0 to 0.1 in x.
  auto ring = kernel::circularPattern(box(0.1, 0.1, 0.1, {1, 0, 0}), {{0, 0, 0}, kUp}, kPi / 2, 4);
  ASSERT_TRUE(ring);
  ASSERT_EQ(ring->size(), 4u);
  auto last = kernel::boundingBox(ring->back()).value();
  EXPECT_NEAR(last.min.y, -1.1, 1e-9);  // turned three quarters: from +x to -y
  EXPECT_NEAR(last.max.x, 0.1, 1e-9);
}

TEST(ModellingTest, CopySharesNoEntityWithItsOriginal) {
  const Shape original = testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01);
  kernel::ShapeHistory history;
  auto copy = kernel::copyShape(original, &history);
  ASSERT_TRUE(copy) << copy.error().message;
  const kernel::Topology a(original), b(*copy);
  ASSERT_EQ(a.faces().size(), b.faces().size());
  for (const Shape& face : a.faces()) {
    // Not found is -1, so the copy holds none of the original's faces. Each face still has one
    // image, at the same index in the copy, so faces may be matched either through the history or
    // by position.
    EXPECT_EQ(b.indexOf(face), -1);
    const auto images = history.modified(face);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(b.indexOf(images[0]), a.indexOf(face)) << "the copy enumerates alike";
  }
  EXPECT_TRUE(volumeNear(*copy, kernel::volume(original).value(), 1e-12));
}

TEST(TransformTest, CompositionAppliesInOrder) {
  const auto turn = kernel::Transform::rotation({{0, 0, 0}, kUp}, kPi / 2).value();
  const auto move = kernel::Transform::translation({1, 0, 0});
  // Turning first takes (1, 0, 0) to (0, 1, 0), and moving then gives (1, 1, 0). Moving first
  // gives (2, 0, 0), which turns to (0, 2, 0). The two results differ, so a composition in the
  // wrong order cannot pass.
  EXPECT_TRUE(testsupport::pointsNear(turn.then(move).apply(kernel::Point{1, 0, 0}), {1, 1, 0}, 1e-12));
  EXPECT_TRUE(testsupport::pointsNear(move.then(turn).apply(kernel::Point{1, 0, 0}), {0, 2, 0}, 1e-12));
  EXPECT_NEAR(kernel::Transform::scaling({0, 0, 0}, 3).value().scaleFactor(), 3.0, 1e-12);
  // A factor of 0 would collapse every shape to a single point and could not be undone, so no such
  // transform is made.
  EXPECT_FALSE(kernel::Transform::scaling({0, 0, 0}, 0).ok());
}

}  // namespace

namespace {

// A feature inside one face of a surface of revolution: the face is closed over it with its own
// surface, which leaves the plain barrel whether the band was raised or sunk.
TEST(FaceDeletion, AFeatureInsideOneFaceOfRevolutionIsTakenOffAndItsHoleClosed) {
    const double radius = 0.035, bulge = 0.005, length = 0.1;
    const double minor = radius + bulge;
    // The barrel's outline is an arc of an ellipse that has the radius 0.04 in the middle and
    // falls to 0.035 at the ends, 0.05 away. Putting that end point into the ellipse's equation
    // and solving for the long half-axis gives 0.05 / sqrt(1 - 0.875^2), about 0.1033. The volume
    // that follows is about 4.634e-4.
    const double major = (length / 2) / std::sqrt(1.0 - (radius / minor) * (radius / minor));
    // pi times the integral of z^2 over the ellipse arc's span.
    const double barrel = kPi * minor * minor * (length - length * length * length / (12 * major * major));
    for (const double height : {0.01, -0.006}) {
        SCOPED_TRACE(height);
        const Shape part = testsupport::barrelWithBandFeature(radius, bulge, length, 0.04, 0.02, height);
        std::vector<Shape> band;
        for (const Shape& face : kernel::Topology(part).faces()) {
            const auto box = kernel::boundingBox(face);
            ASSERT_TRUE(box);
            // A face of the band lies wholly within this stretch of x, whereas the barrel's own
            // face runs on past it at both ends. The count of five after the loop guards the
            // choice, since a face too many or too few would make the deletion a different task.
            if (box->min.x > 0.029 && box->max.x < 0.071) band.push_back(face);
        }
        ASSERT_EQ(band.size(), 5u);
        kernel::ShapeHistory history;
        const Result<Shape> healed = kernel::deleteFacesHealed(part, band, &history);
        ASSERT_TRUE(healed) << healed.error().message;
        // The three are the barrel's wall and its two ends. A hole closed with a separate patch
        // would leave a fourth face even if the volume came out right.
        EXPECT_EQ(kernel::Topology(*healed).faces().size(), 3u);
        EXPECT_TRUE(volumeNear(*healed, barrel, 1e-6));
        for (const Shape& face : band) EXPECT_TRUE(history.isRemoved(face));
    }
}

// A body less its own copy with a feature filled in or taken away: the feature's solid, the same
// as the plain cut gives it, also where the copy shares no entity with the body; a tool that is
// not within the body gets the plain cut's result.
TEST(CutWithin, GivesTheFeatureBetweenABodyAndItsHealedCopy) {
  const double r = 0.005, h = 0.01;
  const Shape plate = box(0.04, 0.03, h);
  // The drill runs from -h to 2h, past both faces of the plate, so its ends do not coincide with
  // the plate's top and bottom.
  const Shape drilled = kernel::cut(plate, kernel::makeCylinder({{0.02, 0.015, -h}, kUp}, r, 3 * h).value()).value();
  const Shape bossed = kernel::fuse(plate, kernel::makeCylinder({{0.02, 0.015, h}, kUp}, r, h).value()).value();
  const auto featureFaces = [](const Shape& solid, double above) {
    std::vector<Shape> faces;
    for (const Shape& face : kernel::Topology(solid).faces()) {
      const auto b = kernel::boundingBox(face);
      if (b && b->max.x - b->min.x < 0.011 && b->max.z > above) faces.push_back(face);
    }
    return faces;
  };
  // The solid is copied before it is healed, so the result shares no entity with the original and
  // the two can be matched by geometry alone. The faces to delete are looked up on the copy,
  // because those of the original would be foreign to it.
  const auto healedCopy = [&](const Shape& solid, double above) {
    const Shape copy = kernel::copyShape(solid).value();
    return kernel::deleteFacesHealed(copy, featureFaces(copy, above)).value();
  };
  const double cylinder = kPi * r * r * h;
  // The body comes first and the tool is what is taken from it. In the last case the tool covers x
  // from 0.03 to 0.05 on a plate that ends at 0.04, so part of it lies outside and 0.03 * 0.03 *
  // 0.01 = 9e-6 of the plate is left.
  struct Case {
    const char* name;
    Shape body;
    Shape tool;
    double volume;
  } cases[] = {
      {"a hole filled in", healedCopy(drilled, -1.0), drilled, cylinder},
      {"a boss taken away", bossed, healedCopy(bossed, 1.5 * h), cylinder},
      {"a tool half outside the body", plate, box(0.02, 0.03, h, {0.03, 0, 0}), 0.03 * 0.03 * h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel::ShapeHistory history;
    const Result<Shape> within = kernel::cutWithin(c.body, c.tool, &history);
    ASSERT_TRUE(within) << within.error().message;
    EXPECT_TRUE(kernel::checkValidity(*within));
    EXPECT_TRUE(volumeNear(*within, c.volume, 1e-9));
    // The plain cut serves as the reference. Equal volumes alone would let through a result with
    // needlessly split walls, so the number of faces is compared too.
    const Result<Shape> plain = kernel::cut(c.body, c.tool);
    ASSERT_TRUE(plain) << plain.error().message;
    EXPECT_NEAR(kernel::volume(*within).value(), kernel::volume(*plain).value(), 1e-9 * c.volume);
    EXPECT_EQ(kernel::Topology(*within).faces().size(), kernel::Topology(*plain).faces().size());
    // The history tells what the body's faces became in the result.
    std::size_t traced = 0;
    // This counts the faces of the result that are, by identity, an image of one of the body's
    // faces. It would stay at zero if the history named faces from some step in between instead of
    // those in the final solid.
    for (const Shape& face : kernel::Topology(c.body).faces())
      for (const Shape& image : history.images(face))
        for (const Shape& made : kernel::Topology(*within).faces()) traced += made.isSame(image) ? 1 : 0;
    EXPECT_GT(traced, 0u);
  }
  // A lone face encloses no volume to take away, so as a tool it has to be refused.
  EXPECT_FALSE(kernel::cutWithin(plate, featureFaces(drilled, -1.0).front()));
}

}  // namespace
