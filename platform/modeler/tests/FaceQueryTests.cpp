// Face, loop, coedge and edge queries of the modeler layer on a plate with a hole and a
// block with a pocket: surface kinds, the hole's axis, adjacency, common coedges,
// convexity angles, the parametric middle and points on faces.
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using modelertest::CylindricalFace;
using modelertest::PlanarFace;

// The plate spans x from 0 to 0.1, y from 0 to 0.06 and z from 0 to 0.01. The tests expect the
// hole's axis at half the length and half the width, that is at (0.05, 0.03).
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kRadius = 0.01;
constexpr double kHalfPi = 1.5707963267949;

// Opens the plate anew for each test and picks out the three faces the tests work on. Both planar
// faces are found by their outward normal together with a point of their plane, here the corner at
// x = y = 0.
class PlateWithHole : public modelertest::PartFixture {
protected:
    void SetUp() override {
        Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kRadius));
        top = PlanarFace(body, FRZAxis, FRPosition(0, 0, kThickness));
        bottom = PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
        wall = CylindricalFace(body);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // three faces without checking them for null.
        ASSERT_TRUE(top.notNULL() && bottom.notNULL() && wall.notNULL());
    }
    MOD_FACE top, bottom, wall;
};

TEST_F(PlateWithHole, SurfaceKindsAreSixPlanesAndTheHoleWall) {
    std::map<int, int> kinds;
    MODENT_LIST faces;
    ASSERT_EQ(body.all_faces(faces), body.num_faces());
    for (int i = 0; i < faces.num_ents(); ++i) {
        // Starts at -1, a value the checks never accept, so a call that leaves the flag unwritten
        // fails the test.
        int analytic = -1;
        const MOD_FACE face(faces[i]);
        ++kinds[face.surf_type(analytic)];
        EXPECT_EQ(analytic, 0) << "host surfaces of their own kind are not marked as found by analysis";
        // The kind must agree by three routes: the face with the flag, the face without it, and
        // the surface taken from the face.
        EXPECT_EQ(face.geometry().type(), face.surf_type());
    }
    EXPECT_EQ(kinds[MIL_PLANE], 6);
    EXPECT_EQ(kinds[MIL_CONE_FAMILY], 1);
    // Two entries mean that no face fell into a third kind. Reading a kind through operator[]
    // would add it with count 0, but then the count checks above have already failed.
    EXPECT_EQ(kinds.size(), 2u);
    // A cylinder has no kind of its own here: it is reported in the cone family, so code that
    // needs a true cylinder must also ask for its parameters.
    EXPECT_EQ(wall.analytic_type(), MIL_CONE_FAMILY);
}

TEST_F(PlateWithHole, HoleWallGivesTheHoleAxisAndRadius) {
    FRPosition point;
    FRUnitVector axis;
    double radius = 0.0;
    ASSERT_EQ(wall.get_analytic_cyl_params(point, axis, radius), 1);
    // The axis may come back in either sense, so only the size of the dot product is checked.
    EXPECT_NEAR(std::fabs(axis % FRZAxis), 1.0, 1e-12);
    // Any point along the axis would be a valid answer, so x and y are checked and z is left free.
    EXPECT_NEAR(point.x(), kLength / 2, 1e-9);
    EXPECT_NEAR(point.y(), kWidth / 2, 1e-9);
    EXPECT_NEAR(radius, kRadius, 1e-12);

    FRPosition c;
    FRUnitVector u;
    EXPECT_TRUE(wall.GetSimplifiedConeParams(c, u));
    EXPECT_NEAR(std::fabs(u % FRZAxis), 1.0, 1e-12);
    // The failing calls reuse the variables filled above, since only their return values matter
    // from here on.
    EXPECT_EQ(top.get_analytic_cyl_params(point, axis, radius), 0);
    EXPECT_FALSE(top.GetSimplifiedConeParams(c, u));
    // A planar face has a planar normal, the wall has none.
    EXPECT_EQ(wall.planar_normal(), FRNullUnitVector);
}

TEST_F(PlateWithHole, AdjacencyAndCommonCoedges) {
    int adjacent = -1;
    EXPECT_EQ(top.IsAdjacent(wall, adjacent), 1);
    EXPECT_EQ(adjacent, 1);
    // The flag still holds 1 from the call before, so finding 0 in it shows that it is also
    // written when the faces are not adjacent.
    EXPECT_EQ(top.IsAdjacent(bottom, adjacent), 0);
    EXPECT_EQ(adjacent, 0);
    EXPECT_EQ(top.AreConnected(bottom, 0), 0);
    // The side face at y = 0 meets the top along the edge at z = 0.01, which gives a connected
    // pair to set against top and bottom.
    const MOD_FACE side = PlanarFace(body, -FRYAxis, FRPosition(0, 0, 0));
    EXPECT_EQ(top.AreConnected(side, 1), 1);

    // The coedge returned belongs to the face the call is made on, and its partner lies on the
    // face passed in. Swapping the two faces would therefore give the other coedge of the same
    // edge.
    const MOD_COEDGE rim = top.find_common_coedge(wall);
    ASSERT_TRUE(rim.notNULL());
    EXPECT_EQ(rim.face(), top);
    EXPECT_EQ(rim.owner_face_partner(), wall);
    EXPECT_EQ(rim.partner().partner(), rim);
    EXPECT_EQ(rim.curve_type(), MIL_CIRCLE);
    EXPECT_TRUE(top.find_common_coedge(bottom).isNULL());

    MODENT_LIST neighbours, vertexOnly;
    // The five are the four sides and the hole wall. Each of them shares a whole edge with the
    // top, so the list for faces met only at a vertex stays empty.
    EXPECT_EQ(top.get_adjacent_faces(neighbours, &vertexOnly, nullptr), 5);
    EXPECT_EQ(neighbours.num_ents(), 5);
    EXPECT_TRUE(neighbours.find(wall));
    EXPECT_FALSE(neighbours.find(bottom));
    EXPECT_EQ(vertexOnly.num_ents(), 0);
    // The same list again gains nothing.
    top.get_adjacent_faces(neighbours, nullptr, nullptr);
    EXPECT_EQ(neighbours.num_ents(), 5);
}

// The top has one loop round its outline and one round the hole. The checks also fix the order:
// loop() gives the outer loop and next() leads from it to the inner one.
TEST_F(PlateWithHole, LoopsOfTheTopFace) {
    EXPECT_EQ(top.num_loops(), 2);
    EXPECT_EQ(top.num_internal_loops(), 1);
    const MOD_LOOP outer = top.loop();
    ASSERT_TRUE(outer.notNULL());
    EXPECT_EQ(outer.is_external(), 1);
    EXPECT_EQ(outer.face(), top);
    EXPECT_EQ(outer.num_coedges(), 4);
    const MOD_LOOP inner = outer.next();
    ASSERT_TRUE(inner.notNULL());
    EXPECT_EQ(inner.is_external(), 0);
    // Loops form a chain that ends in null, unlike the coedges of a loop, which run in a ring. A
    // walk over coedges has to compare with its start instead of waiting for null.
    EXPECT_TRUE(inner.next().isNULL());
    EXPECT_EQ(top.external_loop(), outer);

    // The coedges go round: four steps from the start come back to it.
    const MOD_COEDGE start = outer.start();
    MOD_COEDGE coedge = start;
    for (int i = 0; i < 4; ++i) coedge = coedge.next();
    EXPECT_EQ(coedge, start);

    MODENT_LIST across;
    // Only faces across this one loop are collected, so the four sides met along the outer loop do
    // not appear.
    EXPECT_EQ(inner.all_adjacent_faces(across), 1);
    EXPECT_TRUE(across.find(wall));
    EXPECT_EQ(top.GetFirstNDGExtLoop(), outer);
}

// One row of the convexity test: which edges to walk, and the code and angle expected at each of
// them.
struct ConvexityCase {
    // Used as the suffix of the generated test's name, so it must be unique among the rows and
    // hold only letters, digits and underscores.
    const char* name;
    bool pocket;  ///< the pocket floor's edges, else the hole rim at the top face
    int code;
    // In radians, measured through the material: a quarter turn at the hole rim, three quarters of
    // a turn at the foot of the pocket's walls. Smooth edges do not follow this measure, as they
    // report an angle near 0 and not pi.
    double angle;
};

// Has no SetUp of its own because the part depends on the parameter, so the test body opens it.
class ConvexityAtEdges : public modelertest::PartFixture, public ::testing::WithParamInterface<ConvexityCase> {};

TEST_P(ConvexityAtEdges, CodeAndAngleAtMiddleAndStart) {
    const ConvexityCase& c = GetParam();
    MOD_FACE face;
    MOD_FACE across;
    if (c.pocket) {
        Open(testsupport::blockWithRectangularPocket(0.1, 0.08, 0.04, 0.04, 0.03, 0.01));
        // The floor lies at the block's height less the pocket's depth: 0.04 - 0.01 = 0.03.
        face = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.03));
    } else {
        Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kRadius));
        face = PlanarFace(body, FRZAxis, FRPosition(0, 0, kThickness));
        across = CylindricalFace(body);
    }
    ASSERT_TRUE(face.notNULL());
    // A null `across` marks the pocket case, where the floor's own first loop is walked. For the
    // plate the loop has to be reached through the coedge shared with the wall, because the top's
    // first loop is the outer one.
    const MOD_LOOP loop = across.notNULL() ? face.find_common_coedge(across).loop() : face.loop();
    const MOD_COEDGE start = loop.start();
    ASSERT_TRUE(start.notNULL());
    MOD_COEDGE coedge = start;
    int visited = 0;
    // Walks the ring of coedges until it is back at the start. The rim is a single edge, so its
    // walk ends after one step; the limit of ten stops a ring that never closes.
    do {
        double middle = -1.0;
        double atStart = -1.0;
        EXPECT_EQ(coedge.edge_mid_convexity(middle), c.code);
        EXPECT_NEAR(middle, c.angle, 1e-6);
        EXPECT_EQ(coedge.edge_start_convexity(atStart), c.code);
        EXPECT_NEAR(atStart, c.angle, 1e-6);
        // Seen from the other face the edge has the same convexity.
        EXPECT_EQ(coedge.partner().edge_mid_convexity(middle), c.code);
        coedge = coedge.next();
        ++visited;
    } while (coedge != start && visited < 10);
    EXPECT_GE(visited, 1);
}

INSTANTIATE_TEST_SUITE_P(Edges, ConvexityAtEdges,
                         ::testing::Values(ConvexityCase{"HoleRimIsConvex", false, MIL_CONVEX, kHalfPi},
                                           ConvexityCase{"PocketFloorIsConcave", true, MIL_CONCAVE, 3 * kHalfPi}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlateWithHole, SmoothSeamHasAngleNearZero) {
    // The hole wall's seam edge runs between two uses of the one cylindrical face.
    MODENT_LIST coedges;
    wall.loop().all_coedges(coedges);
    int smooth = 0;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(coedges[i]);
        // The two rims have the top or the bottom on their other side and are skipped. The seam's
        // coedges are left, as the wall is its own neighbour there.
        if (coedge.owner_face_partner() != wall) continue;
        double angle = 1.0;
        EXPECT_EQ(coedge.edge_mid_convexity(angle), MIL_SMOOTH);
        EXPECT_LT(std::fabs(angle), FR_KERN_RESABS);
        ++smooth;
    }
    // Without this count the test would pass without checking anything if the loop held no seam.
    EXPECT_GE(smooth, 1);
}

TEST_F(PlateWithHole, ParametricMiddleOfPlanarAndCylindricalFaces) {
    FRPosition middle;
    FRUnitVector normal;
    // The middle is taken from the face's parameter range and takes no account of the hole, so a
    // result of 1 does not promise a point on the face.
    ASSERT_EQ(top.EvalparametricMidPos(middle, normal), 1);
    EXPECT_NEAR(middle.x(), kLength / 2, 1e-9);
    EXPECT_NEAR(middle.y(), kWidth / 2, 1e-9);
    EXPECT_NEAR(middle.z(), kThickness, 1e-12);
    EXPECT_NEAR(normal % FRZAxis, 1.0, 1e-12);
    // The middle of the top face lies in the hole, so the point on the face is another one.
    EXPECT_EQ(top.isOnFace(middle, 0), 0);
    const FRPosition onFace = top.get_point_on_face();
    EXPECT_EQ(top.isOnFace(onFace, 1), 1);

    ASSERT_EQ(wall.EvalparametricMidPos(middle, normal), 1);
    // The offset from the hole's axis, of length kRadius. A unit normal pointing straight at the
    // axis has the dot product -kRadius with it, which the check below relies on to tell inward
    // from outward.
    const double dx = middle.x() - kLength / 2;
    const double dy = middle.y() - kWidth / 2;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), kRadius, 1e-9);
    EXPECT_NEAR(middle.z(), kThickness / 2, 1e-9);
    // Out of the material: towards the hole's axis.
    EXPECT_NEAR(normal.x() * dx + normal.y() * dy, -kRadius, 1e-9);
    EXPECT_EQ(wall.isOnFace(middle, 1), 1);
}

TEST_F(PlateWithHole, PointsBoxesAndAreas) {
    const FRPosition inside = top.getPointOnFace();
    EXPECT_EQ(top.isOnFace(inside, 1), 1);
    EXPECT_EQ(bottom.isOnFace(inside, 0), 0);
    const FRPosition corner(0, 0, kThickness);
    EXPECT_EQ(top.isOnFace(corner, 0), 1);
    // The corner lies on the face's boundary: with 0 as second argument the boundary counts as on
    // the face, with 1 only the interior does.
    EXPECT_EQ(top.isOnFace(corner, 1), 0);
    // Straight below this point, at (0.02, 0.02), the top has material: the hole's axis is about
    // 0.032 away and its radius is 0.01. The closest point therefore keeps x and y and only drops
    // to the plane.
    const FRPosition above(0.02, 0.02, 0.05);
    const FRPosition closest = top.get_closest_point(above);
    EXPECT_NEAR(closest.z(), kThickness, 1e-12);
    EXPECT_NEAR(closest.x(), 0.02, 1e-12);
    // The hole is taken off the outline: 0.006 - 0.000314 = 0.005686.
    EXPECT_NEAR(top.area(), kLength * kWidth - M_PI * kRadius * kRadius, 1e-9);
    const FRBox box = top.get_box();
    EXPECT_NEAR(box.high().x(), kLength, 1e-7);
    EXPECT_NEAR(box.low().z(), kThickness, 1e-7);
    EXPECT_NEAR(top.normal(inside) % FRZAxis, 1.0, 1e-12);
    FRPosition planePoint;
    FRUnitVector planeNormal;
    EXPECT_EQ(bottom.get_analytic_plane_params(planePoint, planeNormal), 1);
    EXPECT_NEAR(planeNormal % FRZAxis, -1.0, 1e-12) << "the face's own normal, out of the material";
}

TEST_F(PlateWithHole, GeometryIsSameAcrossACopyButNotBetweenOtherFaces) {
    const MOD_BODY copy = body.copy();
    const MOD_FACE copiedTop = PlanarFace(copy, FRZAxis, FRPosition(0, 0, kThickness));
    const MOD_FACE copiedWall = CylindricalFace(copy);
    ASSERT_TRUE(copiedTop.notNULL() && copiedWall.notNULL());
    // Comparing faces with == tells whether they are the same entity, so a copy's face differs
    // from its original even where geometry_is_same holds.
    EXPECT_NE(copiedTop, top);
    EXPECT_EQ(top.geometry_is_same(copiedTop), 1);
    EXPECT_EQ(wall.geometry_is_same(copiedWall), 1);
    EXPECT_EQ(top.geometry_is_same(bottom), 0);
    EXPECT_EQ(top.geometry_is_same(wall), 0);
}

TEST_F(PlateWithHole, NavigationFromBodyToFacesAndEdges) {
    int count = 0;
    for (MOD_FACE face = body.face(); face.notNULL(); face = face.next()) {
        EXPECT_EQ(face.body(), body);
        ++count;
    }
    EXPECT_EQ(count, body.num_faces());
    MODENT_LIST edges;
    // The wall's loop passes the seam twice, yet the seam is counted once here because edges are
    // gathered and not coedges.
    EXPECT_EQ(wall.all_edges(edges), wall.num_edges());
    EXPECT_EQ(wall.num_edges(), 3) << "two rims and the seam";
    const MOD_EDGE rim = top.find_common_coedge(wall).edge();
    EXPECT_EQ(rim.analytic_type(), MIL_CIRCLE);
    EXPECT_EQ(rim.is_on_edge(rim.mid_pos()), 1);
    EXPECT_EQ(rim.is_on_edge(FRPosition(0, 0, 0)), 0);
    EXPECT_NEAR(rim.length(), 2 * M_PI * kRadius, 1e-9);
    const MOD_COEDGE coedge = rim.coedge();
    ASSERT_TRUE(coedge.notNULL());
    EXPECT_EQ(coedge.edge(), rim);
    FRPosition point;
    FRUnitVector tangent;
    ASSERT_EQ(coedge.extract_info(coedge.mid_param(), point, tangent), 1);
    EXPECT_LT(point.distance(coedge.mid_pos()), 1e-9);
    // The rim lies in a plane of constant z, so its tangent is at right angles to Z everywhere.
    EXPECT_NEAR(std::fabs(tangent % FRZAxis), 0.0, 1e-9);

    // The rim as a spline: a rational curve whose first pole is where the edge starts.
    int* header = nullptr;
    double* knots = nullptr;
    double* coefficients = nullptr;
    // On success the three arrays belong to the caller, who must release them with delete[].
    ASSERT_EQ(rim.curve().getBCurveParams(header, knots, coefficients), 1);
    EXPECT_EQ(header[0], 4);
    EXPECT_EQ(header[3], 1);
    EXPECT_GE(header[2], 3);
    // A B-spline has as many knots as its order and its number of poles together, which is
    // header[1] + header[2], so this index is that of the last knot.
    EXPECT_LE(knots[0], knots[header[2] + header[1] - 1]);
    EXPECT_LT(FRPosition(coefficients[0], coefficients[1], coefficients[2]).distance(rim.start_pos()), 1e-9);
    delete[] header;
    delete[] knots;
    delete[] coefficients;
    // Built from the bare curve data, this curve has lost the edge that bounds it, and the
    // conversion refuses it. The pointers still hold the released addresses before the call, so a
    // null header shows that the failing call resets it.
    MOD_CURVE detached(rim.curve().data());
    EXPECT_EQ(detached.getBCurveParams(header, knots, coefficients), 0);
    EXPECT_EQ(header, nullptr);
}

TEST_F(PlateWithHole, SurfaceAndCurveEvaluation) {
    const MOD_SURFACE plane = top.geometry();
    ASSERT_TRUE(plane.notNULL());
    FRPosition root;
    FRUnitVector normal;
    ASSERT_EQ(plane.get_plane_params(root, normal), 1);
    EXPECT_NEAR(root.z(), kThickness, 1e-12);
    FRParBox range;
    // The range is there because the surface was obtained from a face and carries that face's
    // bounds.
    ASSERT_EQ(plane.getUVRange(range), 1);
    FRPosition corner;
    ASSERT_EQ(plane.getPositionNNormal(range.low(), corner, normal), 1);
    EXPECT_NEAR(corner.z(), kThickness, 1e-12);
    EXPECT_EQ(top.isOnFace(corner, 0), 1) << "the low corner of the face's range is a corner of the face";
    EXPECT_EQ(MOD_SURFACE(plane.data()).getUVRange(range), 0) << "a bare surface has no bounds";
    FRPosition axisPoint;
    FRUnitVector axis;
    double radius = 0.0;
    EXPECT_EQ(wall.geometry().get_cyl_params(axisPoint, axis, radius), 1);
    EXPECT_NEAR(radius, kRadius, 1e-12);
    EXPECT_EQ(plane.get_cyl_params(axisPoint, axis, radius), 0);

    const MOD_CURVE circle = top.find_common_coedge(wall).edge().curve();
    EXPECT_EQ(circle.type(), MIL_CIRCLE);
    // The rim's point farthest along X, (0.06, 0.03, 0.01). A circle about Z runs along Y there,
    // in either sense, hence the absolute value below.
    const FRPosition onRim(kLength / 2 + kRadius, kWidth / 2, kThickness);
    FRPosition point;
    FRUnitVector tangent;
    ASSERT_EQ(circle.eval_position(circle.GetParam(onRim), point, &tangent), 1);
    EXPECT_LT(point.distance(onRim), 1e-9);
    EXPECT_NEAR(std::fabs(tangent % FRYAxis), 1.0, 1e-9);
    FRPosition centre;
    EXPECT_EQ(top.find_common_coedge(wall).curve_type(&centre), MIL_CIRCLE);
    EXPECT_NEAR(centre.x(), kLength / 2, 1e-9);
}

// The plate with every face turned into a spline surface: the host reports surfaces without
// an analytic kind, and the layer finds the planes and the hole's cylinder in them.
class SplinePlate : public modelertest::PartFixture {
protected:
    void SetUp() override {
        const kernel::Shape plate = testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kRadius);
        // The second argument asks for the geometry to be copied, so the converted shape shares
        // none with the plate.
        BRepBuilderAPI_NurbsConvert convert(plate.occ(), Standard_True);
        ASSERT_TRUE(convert.IsDone());
        Open(kernel::Shape::fromOcc(convert.Shape()));
    }
};

TEST_F(SplinePlate, FreeFormFacesAreClassifiedByTheirShape) {
    std::map<int, int> kinds;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // The surface itself stays unclassified; only the queries on the face examine its shape
        // and name a kind.
        EXPECT_EQ(face.geometry().type(), MIL_TO_BE_CLASSIFIED);
        int analytic = -1;
        ++kinds[face.surf_type(analytic)];
        EXPECT_EQ(analytic, 1) << "found by examining the surface";
    }
    EXPECT_EQ(kinds[MIL_PLANE], 6);
    EXPECT_EQ(kinds[MIL_CONE_FAMILY], 1);

    const MOD_FACE wall = CylindricalFace(body);
    FRPosition point;
    FRUnitVector axis;
    double radius = 0.0;
    ASSERT_EQ(wall.get_analytic_cyl_params(point, axis, radius), 1);
    // The axis and radius are recovered from a spline here, so the tolerance is 1e-6 where the
    // analytic plate is held to 1e-12.
    EXPECT_NEAR(std::fabs(axis % FRZAxis), 1.0, 1e-6);
    EXPECT_NEAR(radius, kRadius, 1e-6);
    EXPECT_NEAR(point.x(), kLength / 2, 1e-6);
    EXPECT_NEAR(point.y(), kWidth / 2, 1e-6);

    const MOD_FACE top = PlanarFace(body, FRZAxis, FRPosition(0, 0, kThickness));
    ASSERT_TRUE(top.notNULL());
    EXPECT_EQ(top.analytic_type(), MIL_PLANE);
    // `radius` only serves as a place for the angle, which is not checked.
    EXPECT_EQ(top.find_common_coedge(wall).edge_mid_convexity(radius), MIL_CONVEX);
}

}  // namespace

namespace {

// A band raised on a barrel: the barrel's side and the band's cap are surfaces of revolution
// about parallel axes, the band's moved up by 0.01.
class BarrelWithBand : public modelertest::PartFixture {
protected:
    void SetUp() override {
        Open(testsupport::barrelWithBandFeature(0.035, 0.005, 0.1, 0.04, 0.02, 0.01));
        // At x = 0.05 the barrel's radius is 0.04, so with y = 0.015 the height is sqrt(0.0016 -
        // 0.000225), about 0.0371. The offset in y keeps the point beside the band.
        side = FaceOn(body, FRPosition(0.05, 0.015, std::sqrt(0.04 * 0.04 - 0.015 * 0.015)));
        // The cap stands 0.01 above the barrel's own top at this x: 0.04 + 0.01 = 0.05.
        cap = FaceOn(body, FRPosition(0.05, 0.0, 0.05));
        ASSERT_TRUE(side.notNULL() && cap.notNULL());
    }
    // Finds a face by a point on it, which works for surfaces without an analytic kind. The
    // boundary counts as well, so a point on a shared edge would fit more than one face.
    static MOD_FACE FaceOn(const MOD_BODY& of, const FRPosition& point) {
        return modelertest::FaceWhere(of, [&](const MOD_FACE& face) { return face.isOnFace(point, 0) == 1; });
    }
    MOD_FACE side, cap;
};

TEST_F(BarrelWithBand, SurfacesOfRevolutionGiveTheirAxisAndAreFoundAgainOnACopy) {
    for (const MOD_FACE& face : {side, cap}) {
        EXPECT_EQ(face.geometry().type(), MIL_TO_BE_CLASSIFIED);
        FRPosition point;
        FRUnitVector axis;
        ASSERT_EQ(face.geometry().get_revolution_params(point, axis), 1);
        EXPECT_NEAR(std::fabs(axis % FRXAxis), 1.0, 1e-12);
        EXPECT_NEAR(point.y(), 0.0, 1e-12);
        EXPECT_NEAR(point.z(), face == cap ? 0.01 : 0.0, 1e-12);
        double major = 0.0;
        double minor = 0.0;
        // A surface of revolution must not pass for a torus, even though it too has an axis.
        EXPECT_EQ(face.geometry().get_torus_params(point, axis, major, minor), 0);
    }
    FRPosition point;
    FRUnitVector axis;
    // The flat end of the barrel at x = 0.1 is a plane and must be refused.
    EXPECT_EQ(PlanarFace(body, FRXAxis, FRPosition(0.1, 0, 0)).geometry().get_revolution_params(point, axis), 0);

    const MOD_BODY copy = body.copy();
    // The copy lies in the same place as the original, so a point taken from the original's face
    // finds its counterpart.
    const MOD_FACE sideOnCopy = FaceOn(copy, side.getPointOnFace());
    const MOD_FACE capOnCopy = FaceOn(copy, cap.getPointOnFace());
    ASSERT_TRUE(sideOnCopy.notNULL() && capOnCopy.notNULL());
    EXPECT_EQ(side.geometry_is_same(sideOnCopy), 1);
    EXPECT_EQ(cap.geometry_is_same(capOnCopy), 1);
    EXPECT_EQ(side.geometry_is_same(capOnCopy), 0) << "the axes are apart";
    EXPECT_EQ(cap.geometry_is_same(sideOnCopy), 0);
}

}  // namespace

namespace {

// One cone, made about either sense of its axis, and the other nappe of it (the same apex,
// axis and half-angle, opening the other way).
kernel::Shape ConeFrustum(double z, double sense, double firstRadius, double secondRadius) {
    // The frustum starts at height z with firstRadius and runs 0.02 along the axis, up or down by
    // `sense`, to secondRadius.
    return kernel::Shape::fromOcc(
        BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(0, 0, sense)), firstRadius, secondRadius, 0.02).Solid());
}

TEST(ConeFaces, OneConeAboutEitherSenseOfItsAxisIsTheSameSurfaceAndItsOtherNappeIsNot) {
    // A fixture made by hand inside a plain test, so TestBody must be defined for it to be
    // instantiated. Three of them are used because each holds one body, and all three cones are
    // needed at once for the comparison.
    struct Part : modelertest::PartFixture {
        void TestBody() override {}
        MOD_FACE Cone(const kernel::Shape& solid) {
            Open(solid);
            return modelertest::CylindricalFace(body);
        }
    };
    Part up, down, other;
    // The apex lies at z = 0.04 in all three.
    const MOD_FACE upward = up.Cone(ConeFrustum(0.0, 1.0, 0.02, 0.01));
    const MOD_FACE downward = down.Cone(ConeFrustum(0.02, -1.0, 0.01, 0.02));
    const MOD_FACE beyond = other.Cone(ConeFrustum(0.08, -1.0, 0.02, 0.01));
    ASSERT_TRUE(upward.notNULL() && downward.notNULL() && beyond.notNULL());
    // Asked both ways round, since the answer must not depend on which cone's axis sense is taken
    // as the reference.
    EXPECT_EQ(upward.geometry_is_same(downward), 1);
    EXPECT_EQ(downward.geometry_is_same(upward), 1);
    EXPECT_EQ(upward.geometry_is_same(beyond), 0);
    EXPECT_EQ(downward.geometry_is_same(beyond), 0);
}

}  // namespace
