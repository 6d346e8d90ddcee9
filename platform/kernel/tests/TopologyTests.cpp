// Topology of the fixtures: counts and kinds, index lookup, loops and coedges,
// adjacency, and the enumeration order across reads of one file.
#include "platform/kernel/Topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/StepIO.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using kernel::Shape;
using kernel::SurfaceKind;
using kernel::Topology;

// Most of the tests build this plate: a box with one corner at the origin, reaching to these x, y
// and z values. The counts they expect (7 faces, 15 edges, 10 vertices) are literals that rest on
// there being exactly one through hole.
constexpr double kLength = 0.1, kWidth = 0.08, kThickness = 0.02, kHoleRadius = 0.01;

// Each call builds a new solid, so two calls give equal geometry but different entities. The
// identity and index tests depend on that.
Shape holePlate() { return testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius); }

SurfaceKind kindOf(const Shape& face) { return kernel::surfaceInfo(face).value().kind; }

/// The face of the plate whose plane normal points along +z and lies at height z.
Shape planarFaceAt(const Topology& topology, double z, double nz) {
  for (const Shape& face : topology.faces()) {
    auto info = kernel::surfaceInfo(face).value();
    // nz chooses the direction as well as the axis: (kThickness, 1.0) finds the top and (0.0,
    // -1.0) the bottom. The side walls have a normal with z = 0 and drop out. The origin's z can
    // stand for the height because a horizontal plane has the same z everywhere.
    if (info.kind == SurfaceKind::Plane && std::abs(info.faceNormal.z - nz) < 1e-9 && std::abs(info.origin.z - z) < 1e-9)
      return face;
  }
  // No match gives a null shape and not an error, so a caller should test isNull() before relying
  // on the result.
  return Shape();
}

// Returns the first cylinder in enumeration order, which is unambiguous here because the plate has
// a single hole.
Shape cylindricalFace(const Topology& topology) {
  for (const Shape& face : topology.faces())
    if (kindOf(face) == SurfaceKind::Cylinder) return face;
  return Shape();
}

TEST(TopologyTest, AShapeKnowsWhetherItIsTheLastHolderOfItsEntity) {
  Shape solid = holePlate();
  EXPECT_TRUE(solid.isOnlyHolder());
  Shape copy = solid;
  EXPECT_FALSE(solid.isOnlyHolder()) << "a copy of the value";
  // Assigning a null shape releases the copy's hold on the entity without touching solid.
  copy = Shape();
  EXPECT_TRUE(solid.isOnlyHolder());

  // The Topology is a temporary that is gone at the end of this statement, so the lists it held do
  // not count as holders in the checks below.
  Shape face = Topology(solid).faces().front();
  EXPECT_FALSE(face.isOnlyHolder()) << "the solid contains the face";
  Shape reversed = face.reversed();
  // Dropping the solid alone is not enough: reversed still refers to the same face, only with the
  // other orientation.
  solid = Shape();
  EXPECT_FALSE(face.isOnlyHolder()) << "another value of the same face";
  reversed = Shape();
  EXPECT_TRUE(face.isOnlyHolder()) << "the solid and the other value are gone";
  EXPECT_FALSE(Shape().isOnlyHolder());
}

TEST(TopologyTest, PlateWithHoleHasSixPlanesAndOneCylinder) {
  const Topology topology(holePlate());
  ASSERT_EQ(topology.solids().size(), 1u);
  ASSERT_EQ(topology.shells().size(), 1u);
  std::map<SurfaceKind, int> kinds;
  // operator[] starts a missing kind at zero, so the first face of a kind counts as 1 and a kind
  // that never occurs would read as 0.
  for (const Shape& face : topology.faces()) ++kinds[kindOf(face)];
  EXPECT_EQ(topology.faces().size(), 7u);
  EXPECT_EQ(kinds[SurfaceKind::Plane], 6);
  EXPECT_EQ(kinds[SurfaceKind::Cylinder], 1);
  // 12 box edges, 2 circles and the cylinder's seam; 8 box corners and a vertex on each circle.
  EXPECT_EQ(topology.edges().size(), 15u);
  EXPECT_EQ(topology.vertices().size(), 10u);
  // Each face has one loop except top and bottom, which have the hole as a second.
  EXPECT_EQ(topology.loops().size(), 9u);
}

TEST(TopologyTest, IndexLookupRunsBothWays) {
  const Topology topology(holePlate());
  for (const auto* list : {&topology.faces(), &topology.edges(), &topology.vertices(), &topology.loops()})
    for (int i = 0; i < static_cast<int>(list->size()); ++i) {
      EXPECT_EQ(topology.indexOf((*list)[i]), i);
      EXPECT_EQ(topology.indexOf((*list)[i].reversed()), i) << "the index ignores the orientation";
    }
  // Coedges are a type of their own, a face and an edge together, so they cannot join the list of
  // Shape vectors above.
  for (int i = 0; i < static_cast<int>(topology.coedges().size()); ++i)
    EXPECT_EQ(topology.indexOf(topology.coedges()[i]), i);
  // Same dimensions, built separately: the lookup must go by identity, since a lookup by geometry
  // would find this face.
  const Topology other(holePlate());
  EXPECT_EQ(topology.indexOf(other.faces().front()), -1) << "a face of another solid is not found";
  EXPECT_EQ(topology.indexOf(Shape()), -1);
}

TEST(TopologyTest, TopFaceListsItsOuterLoopFirstAndTheHoleSecond) {
  const Topology topology(holePlate());
  const Shape top = planarFaceAt(topology, kThickness, 1.0);
  ASSERT_FALSE(top.isNull());
  const auto loops = topology.loopsOfFace(top);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(topology.outerLoop(top).isSame(loops[0]));
  // The outer loop is the rectangle's four edges; the hole's loop is one closed circle, hence a
  // single coedge.
  EXPECT_EQ(topology.coedgesOfLoop(loops[0]).size(), 4u);
  ASSERT_EQ(topology.coedgesOfLoop(loops[1]).size(), 1u);
  EXPECT_TRUE(topology.faceOfLoop(loops[1]).isSame(top));
}

TEST(TopologyTest, CoedgesOfEveryLoopConnectEndToStart) {
  const Topology topology(holePlate());
  for (const Shape& loop : topology.loops()) {
    const auto coedges = topology.coedgesOfLoop(loop);
    for (std::size_t i = 0; i < coedges.size(); ++i) {
      const auto here = topology.verticesOfEdge(coedges[i].edge);
      // The modulo joins the last coedge to the first. For the hole's loop of one coedge, (0 + 1)
      // % 1 is 0, so the circle is compared with itself: its start and end are the same vertex,
      // still listed twice.
      const auto next = topology.verticesOfEdge(coedges[(i + 1) % coedges.size()].edge);
      ASSERT_EQ(here.size(), 2u);
      ASSERT_EQ(next.size(), 2u);
      EXPECT_TRUE(here[1].isSame(next[0])) << "loop " << topology.indexOf(loop) << " breaks after coedge " << i;
    }
    // back() needs a non-empty list.
    if (!coedges.empty()) {
      EXPECT_EQ(*topology.nextInLoop(coedges.back()), coedges.front());
    }
  }
}

TEST(TopologyTest, PartnersRunOppositeAcrossTheEdge) {
  const Topology topology(holePlate());
  for (const auto& coedge : topology.coedges()) {
    const auto partner = topology.partner(coedge);
    // The solid is closed, so no coedge may lack a partner; the assertion also guards the
    // dereferences below.
    ASSERT_TRUE(partner.has_value());
    EXPECT_TRUE(partner->edge.isSame(coedge.edge));
    EXPECT_NE(partner->isReversed(), coedge.isReversed());
    EXPECT_EQ(*topology.partner(*partner), coedge);
  }
  // The seam of the hole wall is used twice by the one face.
  const Shape wall = cylindricalFace(topology);
  int seamUses = 0;
  // The wall's loop has four coedges: two circles, whose partners lie on the top and bottom faces,
  // and the seam run once each way. The two seam coedges are each other's partners, so both are
  // counted.
  for (const auto& coedge : topology.coedgesOfFace(wall))
    if (topology.partner(coedge)->face.isSame(wall)) ++seamUses;
  EXPECT_EQ(seamUses, 2);
}

TEST(TopologyTest, AdjacencyOfTheHoleWall) {
  const Topology topology(holePlate());
  const Shape wall = cylindricalFace(topology);
  const Shape top = planarFaceAt(topology, kThickness, 1.0);
  const Shape bottom = planarFaceAt(topology, 0.0, -1.0);
  // The wall meets itself along the seam but must not be listed as its own neighbour, which leaves
  // just the top and the bottom.
  const auto neighbours = topology.adjacentFaces(wall);
  ASSERT_EQ(neighbours.size(), 2u);
  EXPECT_TRUE(std::any_of(neighbours.begin(), neighbours.end(), [&](const Shape& f) { return f.isSame(top); }));
  EXPECT_TRUE(std::any_of(neighbours.begin(), neighbours.end(), [&](const Shape& f) { return f.isSame(bottom); }));
  EXPECT_EQ(topology.edgesOfFace(wall).size(), 3u);  // two circles and the seam
  EXPECT_EQ(topology.adjacentFaces(top).size(), 5u);  // four sides and the hole wall
  for (const Shape& edge : topology.edges()) {
    const auto faces = topology.facesOfEdge(edge);
    // Faces are listed once per edge, so the seam gives one face although two coedges use it.
    EXPECT_TRUE(faces.size() == 2u || (faces.size() == 1u && faces[0].isSame(wall)));
  }
  EXPECT_EQ(topology.facesOfSolid(topology.solids()[0]).size(), 7u);
}

TEST(TopologyTest, VerticesCarryTheBoxCorners) {
  const Topology topology(holePlate());
  int corners = 0;
  for (const Shape& vertex : topology.vertices()) {
    const kernel::Point p = kernel::vertexPoint(vertex).value();
    // Only x and y are compared: four corner positions at two heights make the eight corners. The
    // vertices on the two circles lie away from them and are skipped.
    const bool atCorner = (std::abs(p.x) < 1e-12 || std::abs(p.x - kLength) < 1e-12) &&
                          (std::abs(p.y) < 1e-12 || std::abs(p.y - kWidth) < 1e-12);
    if (atCorner) {
      ++corners;
      EXPECT_EQ(topology.edgesOfVertex(vertex).size(), 3u);
    }
  }
  EXPECT_EQ(corners, 8);
}

TEST(TopologyTest, EnumerationOrderIsTheSameForTwoReadsOfOneFile) {
  testsupport::TemporaryFolder folder;
  const auto path = testsupport::writeStepFile(folder, testsupport::plateWithBlindHole(0.1, 0.08, 0.03, 0.01, 0.015));
  // Two reads give separate entities, so nothing below can compare by identity; positions and
  // indices are compared instead.
  auto first = kernel::readStepSolids(path);
  auto second = kernel::readStepSolids(path);
  ASSERT_TRUE(first) << first.error().message;
  ASSERT_TRUE(second) << second.error().message;
  const Topology a(first->front()), b(second->front());
  // Equal sizes are asserted first because the loops below index b with a's range.
  ASSERT_EQ(a.faces().size(), b.faces().size());
  ASSERT_EQ(a.coedges().size(), b.coedges().size());
  for (std::size_t i = 0; i < a.faces().size(); ++i) {
    const auto pa = kernel::pointInsideFace(a.faces()[i]).value();
    const auto pb = kernel::pointInsideFace(b.faces()[i]).value();
    EXPECT_TRUE(testsupport::pointsNear(pa.point, pb.point)) << "face " << i;
  }
  for (std::size_t i = 0; i < a.vertices().size(); ++i)
    EXPECT_TRUE(testsupport::pointsNear(kernel::vertexPoint(a.vertices()[i]).value(),
                                        kernel::vertexPoint(b.vertices()[i]).value()))
        << "vertex " << i;
  for (std::size_t i = 0; i < a.coedges().size(); ++i) {
    // Each index is taken in the coedge's own topology, so equal numbers mean that both reads tie
    // the coedge to the same place in the face list.
    EXPECT_EQ(a.indexOf(a.coedges()[i].face), b.indexOf(b.coedges()[i].face)) << "coedge " << i;
    EXPECT_EQ(a.indexOf(a.coedges()[i].edge), b.indexOf(b.coedges()[i].edge)) << "coedge " << i;
  }
}

TEST(TopologyTest, SolidsAndFacesListedAloneComeInTheIndexOrder) {
  // A plate cut in two makes a compound of two solids.
  const Shape halves = kernel::cut(kernel::makeBox({0, 0, 0}, 0.1, 0.08, 0.02).value(),
                                   kernel::makeBox({0.04, -0.01, -0.01}, 0.01, 0.1, 0.04).value())
                           .value();
  for (const Shape& shape : {holePlate(), testsupport::blockWithIslandInPocket(0.1, 0.08, 0.04, 0.06, 0.05, 0.02, 0.01), halves}) {
    const Topology topology(shape);
    // The vectors compare element by element, so order counts, but Shape's == ignores orientation.
    EXPECT_EQ(kernel::solidsOf(shape), topology.solids());
    EXPECT_EQ(kernel::facesOf(shape), topology.faces());
  }
  // The tool spans x from 0.04 to 0.05 and overshoots the plate in y and z, so it removes a whole
  // slab and leaves pieces from 0 to 0.04 and from 0.05 to 0.1.
  EXPECT_EQ(kernel::solidsOf(halves).size(), 2u);
  EXPECT_TRUE(kernel::facesOf(Shape()).empty());
}

TEST(TopologyTest, NullShapeHasAnEmptyTopology) {
  // The braces matter: with parentheses this line would declare a function instead of a variable.
  const Topology topology{Shape()};
  EXPECT_TRUE(topology.faces().empty());
  EXPECT_TRUE(topology.coedges().empty());
  EXPECT_TRUE(topology.facesOfEdge(Shape()).empty());
}

TEST(ShapeTest, EqualityAndHashFollowIdentityNotOrientation) {
  const Topology topology(holePlate());
  const Shape face = topology.faces()[0];
  EXPECT_EQ(face, face.reversed());
  EXPECT_FALSE(face.isEqual(face.reversed()));
  // Shapes that compare equal must hash alike, or the reversed lookup in the map below could miss
  // its entry.
  EXPECT_EQ(face.hash(), face.reversed().hash());
  EXPECT_FALSE(face == topology.faces()[1]);
  std::unordered_map<Shape, int> byShape;
  for (int i = 0; i < static_cast<int>(topology.faces().size()); ++i) byShape[topology.faces()[i]] = i;
  // No two faces may fall together under one key; equal hashes alone would not merge them, only ==
  // would.
  EXPECT_EQ(byShape.size(), topology.faces().size());
  EXPECT_EQ(byShape.at(topology.faces()[3].reversed()), 3);
}

}  // namespace
