// The extrude recognisers' shape tests on real solids (which faces are a body's end faces, square
// and drafted walls, holed and coplanar faces, short edges), and the whole-body extrude of a
// drafted prism and of several tool bodies at once.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/KVAPP.h"
#include "core/KVAppLimits.h"
#include "features/CIfrExtrudeFeature.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Profile.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/interactive/CFeatureRecognizer.h"
#include "recognition/interactive/ExtrudeShapeTests.h"
#include "recognition/sheetmetal/ExtrudeEndFaces.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// The corner comes first and the edge lengths after it: Box(0.05, 0, 0.001, 0.03, 0.02, 0.01)
// spans z from 0.001 to 0.011.
kernel::Shape Box(double x, double y, double z, double dx, double dy, double dz) {
    return kernel::makeBox(kernel::Point{x, y, z}, dx, dy, dz).value();
}

/// A triangle of the xy plane swept up by height.
kernel::Shape TriangularPrism(double side, double height) {
    // The right angle is at a and both legs are side long, so a side of 0.03 gives triangles of
    // 0.03 * 0.03 / 2 = 0.00045, the area the search cases expect.
    const kernel::Point a{0, 0, 0};
    const kernel::Point b{side, 0, 0};
    const kernel::Point c{0, side, 0};
    const auto face = kernel::makeProfileFace(
        {kernel::LineSegment{a, b}, kernel::LineSegment{b, c}, kernel::LineSegment{c, a}});
    return kernel::extrudeBlind(face.value(), kernel::Vector{0, 0, 1}, height).value();
}

/// A square side wide on the xy plane, swept up by height with its walls leaning in by draft.
kernel::Shape DraftedSquarePrism(double side, double height, double draft) {
    // Each segment starts where the one before it ends and the last returns to a, which closes the
    // outline. The base keeps the full side and the top shrinks by height * tan(draft) on each of
    // its four sides: 0.04 high by 0.01 at 5 degrees leaves a top about 0.0383 wide.
    const kernel::Point a{0, 0, 0};
    const kernel::Point b{side, 0, 0};
    const kernel::Point c{side, side, 0};
    const kernel::Point d{0, side, 0};
    const auto face = kernel::makeProfileFace({kernel::LineSegment{a, b}, kernel::LineSegment{b, c},
                                               kernel::LineSegment{c, d}, kernel::LineSegment{d, a}});
    return kernel::extrudeBlind(face.value(), kernel::Vector{0, 0, 1}, height, kernel::Draft{draft, false}).value();
}

// Copies the body's face list in the order the modeler gives it. Callers that take front() or
// back() get whichever face is listed there, not one picked by where it points.
std::vector<MOD_FACE> Faces(const MOD_BODY& body) {
    MODENT_LIST list;
    body.all_faces(list);
    std::vector<MOD_FACE> faces;
    for (int i = 0; i < list.num_ents(); ++i) faces.emplace_back(list[i]);
    return faces;
}

/// The first planar face whose normal is the given one.
MOD_FACE FaceWithNormal(const MOD_BODY& body, const FRVector& normal) {
    // The operator % is the dot product, so for unit vectors only a face pointing the same way
    // passes; the bottom of a plate gives -1 against (0, 0, 1) and is skipped. When nothing
    // matches, a null face comes back, which callers have to test for.
    for (const MOD_FACE& face : Faces(body)) {
        // Curved faces are passed over before their planar normal is asked for.
        if (face.surf_type() != MIL_PLANE) continue;
        if (face.planar_normal() % normal > 1.0 - 1e-9) return face;
    }
    return {};
}

// Gives 1 or -1 for a face parallel to the xy plane, so a caller to whom the sense does not matter
// takes the absolute value.
double NormalZ(const MOD_FACE& face) { return face.planar_normal().z(); }

// Owns the objects the recogniser appends. As the destructor does the deleting, they are freed
// even when a failed ASSERT leaves the test early.
struct OwnedResults {
    CObList list;
    ~OwnedResults() {
        while (!list.IsEmpty()) delete list.RemoveHead();
    }
};

// Every test gets its bodies through Solid. The test framework builds a new fixture for each test,
// so m_document starts null each time and the context part is opened once per test, however many
// bodies follow.
class ExtrudeShapes : public appcoretest::InteractiveApiEnvironment {
protected:
    /// A body of a part of its own; the first call also opens the document the recognisers
    /// work in.
    MOD_BODY Solid(const kernel::Shape& shape, const std::wstring& title) {
        // The context part has to be open before the document is asked for, and the stored pointer
        // keeps later calls from opening it again.
        if (m_document == nullptr) {
            OpenPart(Box(0, 0, 0, 0.1, 0.1, 0.01), L"Context");
            m_document = GetOrCreateApiDocument();
        }
        return testsupport::HostSolidPart(m_host, shape, title);
    }
    // Null until the first call of Solid, which also uses it as the sign that the context is
    // already open.
    KVDocument* m_document = nullptr;
};

// One loop runs six different end face searches over a table of solids. A search returns 1 with
// both faces set, or 0 when the body is not of the shape it looks for; the area and the axis of a
// row count only when 1 is expected.
TEST_F(ExtrudeShapes, EndFaceSearchesFindTheFacesTheirBodiesAreExtrudedBetween) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> solid;
        // All searches are brought to this one signature so that they fit in the table; the search
        // along a direction gets its extra argument bound in a lambda.
        std::function<int(const MOD_BODY&, MOD_FACE&, MOD_FACE&)> search;
        int result;
        double firstArea;  ///< the area of the larger end face found, when found
        FRVector axis;     ///< the end faces' normals up to their sense
    };
    const auto opposed = [](const MOD_BODY& b, MOD_FACE& f, MOD_FACE& s) { return FindOpposedEndFaces(b, f, s); };
    const auto prism = [](const MOD_BODY& b, MOD_FACE& f, MOD_FACE& s) { return FindTriangularPrismEndFaces(b, f, s); };
    const auto holed = [](const MOD_BODY& b, MOD_FACE& f, MOD_FACE& s) { return FindHoledEndFaces(b, f, s); };
    const auto prismatic = [](const MOD_BODY& b, MOD_FACE& f, MOD_FACE& s) { return FindPrismEndFaces(b, f, s); };
    const auto neighbours = [](const MOD_BODY& b, MOD_FACE& f, MOD_FACE& s) {
        return FindEndFacesByNeighbourCount(b, f, s);
    };
    // Along x the plate's ends are only 0.06 * 0.01 = 0.0006 in area, the smallest of its three
    // pairs, so this case shows that the direction decides and not the size.
    const auto alongX = [](const MOD_BODY& b, MOD_FACE& f, MOD_FACE& s) {
        return FindEndFacesAlongDirection(b, f, s, FRUnitVector(1, 0, 0));
    };
    // This direction lies 45 degrees from both the x and the y normals and square to the z ones,
    // so no pair of a plate's faces is normal to it.
    const auto slanted = [](const MOD_BODY& b, MOD_FACE& f, MOD_FACE& s) {
        return FindEndFacesAlongDirection(b, f, s, FRUnitVector(1, 1, 0));
    };
    // Being constexpr, it can be used inside the lambdas below without a capture. It is the hole's
    // radius in the solid and in the expected area, 0.006 less about 0.0000785.
    constexpr double r = 0.005;
    // Several rows pit a search against a tempting wrong answer. The cylinder's curved wall has an
    // area of about 0.0063 against 0.0013 for a disc, yet the discs are expected. Each L-shaped
    // side of the stepped block has six edges and so six changes of neighbour, while its other
    // faces have four; in a box every face has four, so none stands out.
    const Case cases[] = {
        {"a plate: its largest faces", [] { return Box(0, 0, 0, 0.1, 0.06, 0.01); }, opposed, 1, 0.1 * 0.06,
         FRVector(0, 0, 1)},
        {"a plate along a direction: the pair along it", [] { return Box(0, 0, 0, 0.1, 0.06, 0.01); }, alongX, 1,
         0.06 * 0.01, FRVector(1, 0, 0)},
        {"a plate along a direction no pair lies along", [] { return Box(0, 0, 0, 0.1, 0.06, 0.01); }, slanted, 0, 0,
         FRVector()},
        {"a cylinder: its two discs",
         [] { return kernel::makeCylinder(kernel::Axis{{0, 0, 0}, {0, 0, 1}}, 0.02, 0.05).value(); }, opposed, 1,
         kPi * 0.02 * 0.02, FRVector(0, 0, 1)},
        {"a drafted prism: its two squares", [] { return DraftedSquarePrism(0.04, 0.01, 5 * kPi / 180); }, opposed,
         1, 0.04 * 0.04, FRVector(0, 0, 1)},
        {"a stepped block has too many faces", [] { return testsupport::blockWithStep(0.08, 0.03, 0.02, 0.03, 0.01); },
         opposed, 0, 0, FRVector()},
        {"a triangular prism: its triangles", [] { return TriangularPrism(0.03, 0.01); }, prism, 1,
         0.03 * 0.03 / 2, FRVector(0, 0, 1)},
        {"a triangular prism's two faces that are no rectangles", [] { return TriangularPrism(0.03, 0.01); },
         prismatic, 1, 0.03 * 0.03 / 2, FRVector(0, 0, 1)},
        {"a cylinder has no rectangle: its planar faces",
         [] { return kernel::makeCylinder(kernel::Axis{{0, 0, 0}, {0, 0, 1}}, 0.02, 0.05).value(); }, prismatic, 1,
         kPi * 0.02 * 0.02, FRVector(0, 0, 1)},
        {"a box is no triangular prism", [] { return Box(0, 0, 0, 0.1, 0.06, 0.01); }, prism, 0, 0, FRVector()},
        {"a plate with a hole: the holed faces", [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, r); },
         holed, 1, 0.1 * 0.06 - kPi * r * r, FRVector(0, 0, 1)},
        {"a plate with a blind hole: one holed face only",
         [] { return testsupport::plateWithBlindHole(0.1, 0.06, 0.01, r, 0.005); }, holed, 0, 0, FRVector()},
        {"a stepped block: its L-shaped sides change neighbours most",
         [] { return testsupport::blockWithStep(0.08, 0.03, 0.02, 0.03, 0.01); }, neighbours, 1,
         0.08 * 0.02 - 0.03 * 0.01, FRVector(0, 1, 0)},
        {"a box: all its faces change neighbours alike", [] { return Box(0, 0, 0, 0.1, 0.06, 0.01); }, neighbours, 0,
         0, FRVector()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's index, taken from its address, gives each part a title of its own.
        const MOD_BODY body = Solid(c.solid(), L"Search" + std::to_wstring(&c - cases));
        ASSERT_TRUE(body.notNULL());
        MOD_FACE first;
        MOD_FACE second;
        // This has to be an ASSERT, since the checks below read the faces, and those are filled
        // only by a search that succeeds.
        ASSERT_EQ(c.search(body, first, second), c.result);
        if (c.result == 0) continue;
        ASSERT_TRUE(first.notNULL() && second.notNULL());
        // The larger area is compared because the order of the two faces is left open and they may
        // differ in size: the drafted prism has 0.0016 below and about 0.00146 above. The margin
        // is a thousandth of the expected area.
        EXPECT_NEAR(std::max(first.area(0.001), second.area(0.001)), c.firstArea, 1e-3 * c.firstArea);
        // The first face may be either end, so only the line of its normal is checked here; the
        // next check makes sure that the second face points the other way.
        EXPECT_NEAR(std::fabs(first.planar_normal() % c.axis), 1.0, 1e-9);
        EXPECT_NEAR(first.planar_normal() % second.planar_normal(), -1.0, 1e-9) << "the two face opposite ways";
    }
}

// The same plate is searched twice with the same thickness set, so only the sheet metal flag can
// change the answer from the top and bottom to the front and back.
TEST_F(ExtrudeShapes, InASheetMetalPartThePairWithoutAnEdgeOfTheSheetsThicknessIsTaken) {
    const MOD_BODY plate = Solid(Box(0, 0, 0, 0.1, 0.06, 0.01), L"Sheet");
    ASSERT_TRUE(plate.notNULL());
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    struct Case {
        const char* name;
        int sheetMetal;
        double thickness;
        FRVector axis;
    };
    const Case cases[] = {
        {"no sheet metal: the largest faces", 0, 0.06, FRVector(0, 0, 1)},
        // The ends and the top have edges 0.06 long; the front has none.
        {"a sheet 0.06 thick: the front and back", 1, 0.06, FRVector(0, 1, 0)},
    };
    // The settings belong to the active document, not to the search, so they are kept here and put
    // back after each search.
    const KVSheetMetalInfo saved = document->m_SheetMetal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->m_SheetMetal.m_bIsSheetMetal = c.sheetMetal;
        document->m_SheetMetal.m_dValue = c.thickness;
        MOD_FACE first;
        MOD_FACE second;
        // An EXPECT does not leave the test when it fails, so the restoring line after it is
        // reached in either case. The ASSERT that can leave comes only after that.
        EXPECT_EQ(FindOpposedEndFaces(plate, first, second), 1);
        document->m_SheetMetal = saved;
        ASSERT_TRUE(first.notNULL());
        EXPECT_NEAR(std::fabs(first.planar_normal() % c.axis), 1.0, 1e-9);
    }
}

// Checks the small face tests one by one on a plain plate, a drafted prism and a plate with a
// hole, with faces picked by their outward normals.
TEST_F(ExtrudeShapes, FaceTestsTellSquareWallsHolesCoplanarFacesAndShortEdges) {
    const MOD_BODY plate = Solid(Box(0, 0, 0, 0.1, 0.02, 0.01), L"Plate");
    const MOD_BODY drafted = Solid(DraftedSquarePrism(0.04, 0.01, 5 * kPi / 180), L"Drafted");
    const MOD_BODY holed = Solid(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Holed");
    ASSERT_TRUE(plate.notNULL() && drafted.notNULL() && holed.notNULL());
    const MOD_FACE top = FaceWithNormal(plate, FRVector(0, 0, 1));
    const MOD_FACE front = FaceWithNormal(plate, FRVector(0, -1, 0));
    const MOD_FACE draftedTop = FaceWithNormal(drafted, FRVector(0, 0, 1));
    // A direction that no face has gives a null face, which would make the expected zeros below
    // meaningless.
    ASSERT_TRUE(top.notNULL() && front.notNULL() && draftedTop.notNULL());

    // The top is 0.1 by 0.02, so square here is about the walls meeting it at right angles and not
    // about equal sides. The drafted top does have equal sides and still gives 0, because its
    // walls lean by 5 degrees.
    EXPECT_EQ(IsSquareFace(top), 1);
    EXPECT_EQ(IsSquareFace(draftedTop), 0) << "its walls lean";
    EXPECT_EQ(IsSquareFace(MOD_FACE()), 0);
    // The hole cuts an inner loop into the faces it passes through; every face of the plain plate
    // has its outer loop alone.
    EXPECT_EQ(HasFaceWithInnerLoop(holed), 1);
    EXPECT_EQ(HasFaceWithInnerLoop(plate), 0);
    // A rectangle has a different neighbour across each of its four edges. With no inner loop,
    // counting over the face and over its loop gives the same 4.
    EXPECT_EQ(CountFaceNeighbourChanges(top), 4);
    EXPECT_EQ(CountLoopNeighbourChanges(top), 4);

    // The front face is 0.1 by 0.01: its two short edges are the plate's thickness.
    double shortest = 0.0;
    EXPECT_EQ(HasTwoShortestLineEdges(front, shortest), 1);
    EXPECT_NEAR(shortest, 0.01, 1e-9);
    // The front's edges are 0.1 and 0.01 long, so 0.01 is found among them and 0.03 is not.
    EXPECT_EQ(HasNoEdgeOfLength(front, 0.01), 0);
    EXPECT_EQ(HasNoEdgeOfLength(front, 0.03), 1);

    // The face in the plane of the top, whichever way it faces, is the top itself.
    MOD_FACE coplanar;
    EXPECT_EQ(FindCoplanarFace(plate, top, coplanar), 1);
    EXPECT_TRUE(coplanar == top);
    const MOD_FACE bottom = FaceWithNormal(plate, FRVector(0, 0, -1));
    FRPosition start;
    ASSERT_EQ(GetFirstLoopStartPoint(top, start), 1);
    // Only z is checked: which corner the loop starts at is open, but every corner of the top lies
    // at 0.01.
    EXPECT_NEAR(start.z(), 0.01, 1e-12);
    const FacePlane topPlane{start, top.planar_normal()};
    ASSERT_EQ(GetFirstLoopStartPoint(bottom, start), 1);
    const FacePlane bottomPlane{start, bottom.planar_normal()};
    // Planes coincide when they share both place and sense. The second check changes only the
    // sense. The third turns the bottom's normal up to match the top's, so that only the gap of
    // 0.01 is left to tell them apart.
    EXPECT_EQ(ArePlanesCoincident(topPlane, topPlane), 1);
    EXPECT_EQ(ArePlanesCoincident(topPlane, GetReversedPlane(topPlane)), 0) << "the normals must agree";
    EXPECT_EQ(ArePlanesCoincident(topPlane, GetReversedPlane(bottomPlane)), 0) << "parallel, a thickness apart";
}

// Runs the whole-body extrude directly, without the dispatcher, so the boss flag is set by hand. A
// last part repeats the boss under a lower draft limit.
TEST_F(ExtrudeShapes, APrismWithLeaningWallsIsADraftedExtrude) {
    const double draft = 5 * kPi / 180;
    struct Case {
        const char* name;
        int boss;
        int requested;
    };
    // The first two rows expect the same outcome, whether the requested code is 0 or names the
    // boss extrude.
    const Case cases[] = {{"a boss", 1, 0}, {"a boss asked for as one", 1, KVFeatureBossExtrude}, {"a cut", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD_BODY body = Solid(DraftedSquarePrism(0.04, 0.01, draft), L"Leaning" + std::to_wstring(&c - cases));
        ASSERT_TRUE(body.notNULL());
        // A new recogniser for each row keeps the body and the flag of one case from reaching the
        // next.
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        recognizer.SetBossFlag(c.boss);
        CObject* result = nullptr;
        ASSERT_EQ(recognizer.RecognizeExtrudeFromBody(result, &c.requested), 1);
        ASSERT_NE(result, nullptr);
        auto* extrude = dynamic_cast<CIfrFaceExtrudeFeature*>(result);
        ASSERT_NE(extrude, nullptr);
        // Bosses and cuts are both face extrudes; only a boss also passes the cast to the boss
        // class.
        EXPECT_EQ(dynamic_cast<CIfrBossExtrudeFeature*>(result) != nullptr, c.boss == 1);
        int flag = 0;
        double angle = 0.0;
        double depth = 0.0;
        extrude->GetDraftFlag(flag);
        extrude->GetFaceAngle(angle);
        extrude->GetDepth(depth);
        EXPECT_EQ(flag, 1);
        // The angle is measured from the end face to the wall, in radians, so an upright wall
        // gives pi / 2. Leaning by 5 degrees it may come out as 85 or 95, depending on the side,
        // and both are accepted.
        EXPECT_NEAR(std::fabs(angle - kPi / 2), draft, 1e-6);
        // Depth is the distance between the end faces. Measured along a leaning wall it would be
        // 0.01 / cos(5 degrees), about 0.01004, which the margin would not let pass.
        EXPECT_NEAR(depth, 0.01, 1e-9);
        EXPECT_NEAR(std::fabs(NormalZ(extrude->GetProfileFace())), 1.0, 1e-9);
        // The caller owns the feature handed back through result.
        delete result;
    }
    // Walls that lean by more than the extrude limits allow make no extrude.
    MOD_BODY steep = Solid(DraftedSquarePrism(0.04, 0.01, 5 * kPi / 180), L"Steep");
    ASSERT_NE(g_pKVApp->GetAppLimits(), nullptr);
    // The limits are shared through the application object, so the old maximum is kept and put
    // back at the end. The checks in between are EXPECTs, which do not leave the test and so
    // cannot skip the restoring.
    const double maximum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMaximumDraftAngle();
    g_pKVApp->GetAppLimits()->SetExtrudeFeatureMaximumDraftAngle(1 * kPi / 180);
    CFeatureRecognizer recognizer;
    recognizer.SetBody(steep);
    recognizer.SetBossFlag(1);
    CObject* result = nullptr;
    const int requested = 0;
    // The solid is the 5 degree prism accepted above; only the maximum, now 1 degree, makes the
    // difference. On refusal result stays null, so there is nothing to delete.
    EXPECT_EQ(recognizer.RecognizeExtrudeFromBody(result, &requested), 0);
    EXPECT_EQ(result, nullptr);
    g_pKVApp->GetAppLimits()->SetExtrudeFeatureMaximumDraftAngle(maximum);
}

// Runs the dispatcher on two separate boxes at once. They lie apart in x, from 0 to 0.02 and from
// 0.05 to 0.08, and have different outlines, which is allowed; each failing row breaks one other
// condition.
TEST_F(ExtrudeShapes, SeveralToolBodiesMakeOneExtrudeWhenTheyShareItsPlaneDepthAndDraft) {
    struct Case {
        const char* name;
        double secondFoot;   ///< the height the second body stands at
        double secondDepth;  ///< and its height
        FRUnitVector direction;
        int boss;
        int result;
        // The default lets the rows that give no end face leave it out.
        bool endFace = false;  ///< an end face given as well
    };
    // The raised body keeps its depth of 0.01 and only leaves the plane z = 0, whereas the deeper
    // one keeps the plane and only ends at 0.012, so plane and depth are tested apart from each
    // other.
    const Case cases[] = {
        {"two bosses on one plane", 0.0, 0.01, FRUnitVector(0, 0, 1), 1, 1},
        // The up-to recogniser takes one body: a set of bodies with an end face is no extrude.
        {"two bosses up to a face", 0.0, 0.01, FRUnitVector(0, 0, 1), 1, 0, true},
        {"two cuts from one plane", 0.0, 0.01, FRUnitVector(0, 0, -1), 0, 1},
        {"the second raised off the plane", 0.001, 0.01, FRUnitVector(0, 0, 1), 1, 0},
        {"the second deeper", 0.0, 0.012, FRUnitVector(0, 0, 1), 1, 0},
        {"a direction no face lies along", 0.0, 0.01, FRUnitVector(1, 1, 0), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring n = std::to_wstring(&c - cases);
        MOD_BODY bodies[] = {Solid(Box(0, 0, 0, 0.02, 0.02, 0.01), L"First" + n),
                             Solid(Box(0.05, 0, c.secondFoot, 0.03, 0.02, c.secondDepth), L"Second" + n)};
        ASSERT_TRUE(bodies[0].notNULL() && bodies[1].notNULL());
        // The first listed face of each body is taken whichever way it points, while the checks
        // below still expect profiles square to the direction.
        MOD_FACE starts[] = {Faces(bodies[0]).front(), Faces(bodies[1]).front()};
        CFeatureRecognizer recognizer;
        recognizer.SetMultiBodyFlag(1);
        // The count has to match the length of both arrays handed over below.
        recognizer.SetBodyCount(2);
        ASSERT_EQ(recognizer.SetBodies(2, bodies), 1);
        recognizer.SetDirection(c.direction);
        ASSERT_EQ(recognizer.SetFaces(2, starts), 1);
        if (c.endFace) {
            MOD_FACE end = Faces(bodies[0]).back();
            ASSERT_EQ(recognizer.SetEndFace(end), 1);
        }
        OwnedResults results;
        const int codes[] = {c.boss == 1 ? KVFeatureBossExtrude : KVFeatureCutExtrude};
        // The expected result serves as return value and as number of objects, since two bodies
        // that fit together make one feature and not two.
        ASSERT_EQ(recognizer.Recognize(results.list, 1, codes), c.result);
        ASSERT_EQ(results.list.GetCount(), c.result);
        if (c.result == 0) continue;
        auto* extrude = dynamic_cast<CIfrFaceExtrudeFeature*>(results.list.GetHead());
        ASSERT_NE(extrude, nullptr);
        EXPECT_EQ(dynamic_cast<CIfrBossExtrudeFeature*>(extrude) != nullptr, c.boss == 1);
        EXPECT_EQ(extrude->m_bMultiProfile, 1);
        EXPECT_EQ(extrude->m_nProfileCount, 2);
        double depth = 0.0;
        extrude->GetDepth(depth);
        EXPECT_NEAR(depth, 0.01, 1e-9);
        MOD_FACE* profiles = nullptr;
        MOD_FACE* ends = nullptr;
        ASSERT_EQ(extrude->GetProfileFaces(profiles), 1);
        ASSERT_EQ(extrude->GetEndFaces(ends), 1);
        ASSERT_NE(profiles, nullptr);
        ASSERT_NE(ends, nullptr);
        // A boss grows away from its profiles, a cut goes in through them.
        const double profileSense = c.boss == 1 ? -1.0 : 1.0;
        // In both passing rows the profiles are the bottoms, with normal (0, 0, -1). Against the
        // boss direction (0, 0, 1) that gives -1, and against the cut direction (0, 0, -1) it
        // gives 1. The profile count of 2 checked above bounds the loop.
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(profiles[i].planar_normal() % c.direction, profileSense, 1e-9);
            EXPECT_NEAR(ends[i].planar_normal() % c.direction, -profileSense, 1e-9);
        }
    }
}

}  // namespace
