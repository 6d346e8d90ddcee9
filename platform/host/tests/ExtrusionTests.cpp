// Boss and cut extrusions on the plate: holes and pockets by cuts, bosses with and without
// draft, the end conditions, several regions, the three creation routes, failed creations
// that leave the history alone, and the plate's entities and history after a rebuild.
#include "platform/host/tests/FeatureTestSupport.h"

#include <cmath>
#include <numbers>

using hosttest::Extrusion;
using hosttest::FeatureName;
using hosttest::FeatureTypeName;

namespace {

// Draws sketches on the imported plate or on an empty part, extrudes them and compares volumes,
// face counts, names and history with values worked out by hand. Boss and Cut of the fixture act
// on its current document, using the open sketch and whatever is selected, so the order is plane,
// sketch, end surface, extrusion. Tests on an empty part point the shared document member at the
// new part, and tests that run a table on the plate call SetUp again to begin each case afresh.
// Success is S_OK; a refusal is S_FALSE, with its reason in Failure().
constexpr double kPi = std::numbers::pi;

class ExtrusionTest : public hosttest::FeatureTest {
protected:
    // Walks the faces of the last feature in the history and returns the radius of the first
    // cylindrical one. It answers 0.0 when there is none, which no expected radius equals.
    double CylinderRadiusOfNewestFace() {
        CComPtr<IFeature> last;
        document->GetFeatureFromEnd(0, &last);
        CComVariant faces;
        last->GetFaces(&faces);
        for (const auto& face : hosttest::Elements<IFace2>(faces)) {
            CComPtr<ISurface> surface;
            face->GetSurface(&surface);
            double values[7] = {};
            // Any status but S_OK means the face is no cylinder, and the search goes on. The
            // radius is the last of the seven values.
            if (surface && surface->GetCylinderParameters(values) == S_OK) return values[6];
        }
        return 0.0;
    }
};

TEST_F(ExtrusionTest, CutThroughAllOfACircleMakesAHoleOfItsRadius) {
    // Taken before the sketch exists, so the sketch and the cut both count.
    const LONG before = FeatureCount();
    SketchOnTop();
    Circle({0.02, 0.03, kThickness}, 0.004);
    Extrusion through;
    // No depth is set: the plate itself ends this cut.
    through.end1 = hostapi::kEndThroughAll;
    ASSERT_EQ(Cut(through), S_OK) << Failure();

    EXPECT_EQ(FeatureCount(), before + 2);  // the sketch, then the cut
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeCut);
    EXPECT_EQ(LastFeatureName(), L"Cut-Extrude1");
    // Six sides and the wall of the plate's own hole make seven, and the new hole adds one wall
    // and no floor.
    EXPECT_EQ(FaceCount(), 8);
    EXPECT_NEAR(CylinderRadiusOfNewestFace(), 0.004, 1e-12);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() - kPi * 0.004 * 0.004 * kThickness, 1e-9));
    // Starting at -1 makes the check fail if the count is never written; zero shows that the
    // creation left nothing selected.
    LONG selected = -1;
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    selection->GetSelectedObjectCount(&selected);
    EXPECT_EQ(selected, 0);
}

TEST_F(ExtrusionTest, BlindCutOfARectangleLeavesAPocketOfThatDepth) {
    SketchOnTop();
    // The corners span 0.02 by 0.04, so at a depth of 0.005 the pocket takes away 4e-6 cubic
    // metres.
    Rectangle(0.01, 0.01, 0.03, 0.05, kThickness);
    Extrusion blind;
    blind.depth1 = 0.005;
    ASSERT_EQ(Cut(blind), S_OK) << Failure();
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() - 0.02 * 0.04 * 0.005, 1e-9));
    // The pocket: four walls and a floor of the cut's own.
    CComPtr<IFeature> cut;
    document->GetFeatureFromEnd(0, &cut);
    LONG faces = 0;
    cut->GetFaceCount(&faces);
    EXPECT_EQ(faces, 5);
    // The volume alone would not show how the cut was stored, so the host's own record is read for
    // its end condition, depth and direction.
    auto record = host.ExtrusionOf(L"plate", L"Cut-Extrude1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->first.endCondition, hostapi::kEndBlind);
    EXPECT_DOUBLE_EQ(record->first.depth, 0.005);
    EXPECT_NEAR(record->direction[2], -1.0, 1e-12);  // into the material
}

TEST_F(ExtrusionTest, DraftedBossIsTheFrustumOfItsDraft) {
    struct Case {
        SHORT outward;
        double sign;  // the top side grows by sign · 2 h tan(angle)
    };
    for (const Case c : {Case{0, -1.0}, Case{1, 1.0}}) {
        SCOPED_TRACE(c.outward);
        // A fresh plate for each case; otherwise the second boss would meet the first and the
        // volume could not be compared with PlateVolume().
        SetUp();
        const double side = 0.02;
        const double height = 0.01;
        const double angle = 0.1;
        SketchOnTop();
        Rectangle(0.04, 0.0, 0.04 + side, side, kThickness);
        Extrusion drafted;
        drafted.depth1 = height;
        drafted.draft1 = 1;
        drafted.outward1 = c.outward;
        drafted.angle1 = angle;
        ASSERT_EQ(Boss(drafted), S_OK) << Failure();
        // Both opposite sides lean, hence the factor 2. With tan(0.1) about 0.10033 the top side
        // is about 0.01799 inward and 0.02201 outward.
        const double top = side + c.sign * 2 * height * std::tan(angle);
        // The frustum formula, height / 3 times both end areas and the root of their product,
        // which for squares is side * top. It gives about 3.61e-6 inward and 4.41e-6 outward,
        // against 4e-6 without draft.
        const double frustum = height / 3 * (side * side + top * top + side * top);
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + frustum, 1e-9));
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeBoss);
    }
}

TEST_F(ExtrusionTest, BossRunsUpToTheSelectedPlaneAndCutDownToTheSelectedFace) {
    // A plane 0.02 above the top face, then a boss from the top face up to it.
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    CComPtr<IFeature> plane;
    ASSERT_EQ(document->CreatePlaneAtOffset(0.02, 0, &plane), S_OK);
    EXPECT_EQ(FeatureName(plane), L"Plane1");
    SketchOnTop();
    Rectangle(0.0, 0.0, 0.02, 0.02, kThickness);
    // The plane is selected while the sketch is still open; Boss takes the sketch as its profile
    // and the selected plane as its end.
    ASSERT_TRUE(SelectByName(L"Plane1", L"PLANE"));
    Extrusion upTo;
    upTo.end1 = hostapi::kEndUpToSurface;
    ASSERT_EQ(Boss(upTo), S_OK) << Failure();
    // The boss fills the gap between the top face and the plane, a cube of side 0.02 or 8e-6 cubic
    // metres.
    const double withBoss = PlateVolume() + 0.02 * 0.02 * 0.02;
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), withBoss, 1e-9));
    EXPECT_EQ(host.ExtrusionOf(L"plate", L"Extrude1")->first.bound, L"Plane1");

    // A sketch on the plane, cut down to the plate's bottom face: through the boss and the plate.
    ASSERT_TRUE(SelectByName(L"Plane1", L"PLANE"));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    // Clear of the plate's hole, whose wall a pocket flush with it would touch along a line.
    Rectangle(0.065, 0.02, 0.085, 0.04, kThickness + 0.02);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The ray starts below the plate and points up, so it meets the bottom face first; a pick from
    // above would give the top face.
    document->SelectByRay(0.075, 0.03, -1.0, 0, 0, 1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    // The same settings serve again, since the end surface comes from the selection and not from
    // the Extrusion.
    ASSERT_EQ(Cut(upTo), S_OK) << Failure();
    // The pocket lies at x from 0.065 to 0.085 and the boss at 0 to 0.02, so the sweep crosses
    // empty space down to the plate and removes only the plate's thickness.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), withBoss - 0.02 * 0.02 * kThickness, 1e-9));
    auto sketch = host.SketchOf(L"plate", L"Sketch2");
    ASSERT_TRUE(sketch);
    // The sketch remembers the plane it was opened on, and its origin lies at that plane's height.
    EXPECT_EQ(sketch->referenceName, L"Plane1");
    EXPECT_NEAR(sketch->origin[2], kThickness + 0.02, 1e-12);
}

TEST_F(ExtrusionTest, EndConditionsGiveTheirDepths) {
    // On the front plane of an empty part: each boss of a 0.01 square, its z extent.
    struct Case {
        const char* name;
        Extrusion extrusion;
        double low;
        double high;
    };
    // For a mid-plane end depth1 is the whole length, half to each side: 0.02 gives -0.01 to 0.01.
    Extrusion midPlane;
    midPlane.end1 = hostapi::kEndMidPlane;
    midPlane.depth1 = 0.02;
    // With oneDirection off, depth1 runs along the plane's normal and depth2 against it, which
    // gives -0.005 to 0.01.
    Extrusion both;
    both.oneDirection = 0;
    both.depth1 = 0.01;
    both.depth2 = 0.005;
    Extrusion reversed;
    reversed.reverse = 1;
    reversed.depth1 = 0.004;
    const Case cases[] = {{"mid-plane", midPlane, -0.01, 0.01},
                          {"both directions", both, -0.005, 0.01},
                          {"reversed", reversed, -0.004, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty part for each case leaves the body's box to the one boss alone.
        CComPtr<IModelDoc> part = host.NewDocument(hostapi::kDocumentPart);
        document = part;
        ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Rectangle(0, 0, 0.01, 0.01, 0);
        ASSERT_EQ(Boss(c.extrusion), S_OK);
        double box[6] = {};
        ASSERT_EQ(hosttest::BodyOf(document)->GetBox(box), S_OK);
        // The box lists its low corner and then its high corner, so entries 2 and 5 are the two z
        // values.
        EXPECT_NEAR(box[2], c.low, 1e-9);
        EXPECT_NEAR(box[5], c.high, 1e-9);
    }
}

TEST_F(ExtrusionTest, UpToNextStopsWhereThePlateEnds) {
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    ASSERT_EQ(document->CreatePlaneAtOffset(0.02, 0, nullptr), S_OK);
    // Nothing is selected in between: the test relies on the sketch opening on the new plane, at
    // whose height the rectangle is drawn.
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Rectangle(0.0, 0.0, 0.02, 0.02, kThickness + 0.02);
    Extrusion next;
    next.end1 = hostapi::kEndUpToNext;
    // A cut from above the plate goes through it; a boss, reversed, down to its top.
    ASSERT_EQ(Cut(next), S_OK) << Failure();
    // The empty 0.02 above the plate takes no part in the volume; the cut ends where it leaves the
    // plate, so the full thickness goes.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() - 0.02 * 0.02 * kThickness, 1e-9));
    ASSERT_TRUE(SelectByName(L"Plane1", L"PLANE"));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Rectangle(0.06, 0.0, 0.08, 0.02, kThickness + 0.02);
    // Unreversed, this boss would grow upwards, away from the plate, and meet nothing. Reversed,
    // it fills the 0.02 between the plane and the top face.
    next.reverse = 1;
    ASSERT_EQ(Boss(next), S_OK) << Failure();
    EXPECT_TRUE(testsupport::relativelyNear(
        Volume(), PlateVolume() - 0.02 * 0.02 * kThickness + 0.02 * 0.02 * 0.02, 1e-9));
}

TEST_F(ExtrusionTest, EachRegionOfTheSketchIsSweptWithItsHoles) {
    // A frame (a rectangle round a circle), an island inside the circle, and a separate circle.
    CComPtr<IModelDoc> part = host.NewDocument(hostapi::kDocumentPart);
    document = part;
    ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    // Contours count by nesting: the rectangle is solid, the circle of 0.01 inside it a hole, the
    // circle of 0.004 inside that solid again. The circle at x = 0.07 lies outside them all.
    Rectangle(0, 0, 0.04, 0.04, 0);
    Circle({0.02, 0.02, 0}, 0.01);
    Circle({0.02, 0.02, 0}, 0.004);
    Circle({0.07, 0.02, 0}, 0.005);
    Extrusion blind;
    blind.depth1 = 0.01;
    ASSERT_EQ(Boss(blind), S_OK) << Failure();
    // 0.0016 - 0.000314 + 0.0000503 + 0.0000785 gives about 0.0014146 square metres, or 1.4146e-5
    // cubic metres at a depth of 0.01.
    const double area = 0.04 * 0.04 - kPi * 0.01 * 0.01 + kPi * 0.004 * 0.004 + kPi * 0.005 * 0.005;
    CComQIPtr<IPartDoc> partDoc(document.p);
    LONG bodies = 0;
    partDoc->GetBodyCount(&bodies);
    // The frame, the island and the separate circle do not touch, so each becomes a body of its
    // own and their volumes can simply be added.
    EXPECT_EQ(bodies, 3);
    CComVariant all;
    partDoc->GetBodies(&all);
    double total = 0.0;
    for (const auto& body : hosttest::Elements<IBody2>(all)) {
        double values[12] = {};
        body->GetMassProperties(1.0, values);
        // With a density of 1.0 the fourth value is compared as the volume.
        total += values[3];
    }
    EXPECT_TRUE(testsupport::relativelyNear(total, area * 0.01, 1e-9));
}

TEST_F(ExtrusionTest, ArcDirectionDecidesWhichHalfOfTheCircleBoundsTheProfile) {
    // A line across a circle's diameter closed by a half circle above it (counter-clockwise
    // from the right end) or below it (clockwise): the same area, on opposite sides.
    for (SHORT direction : {SHORT(1), SHORT(-1)}) {
        SCOPED_TRACE(direction);
        CComPtr<IModelDoc> part = host.NewDocument(hostapi::kDocumentPart);
        document = part;
        ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({-0.01, 0, 0}, {0.01, 0, 0});
        // The arguments are centre, start, end and direction. From the right end, 1 passes over y
        // = 0.01 and -1 under y = -0.01 to reach the same left end.
        Arc({0, 0, 0}, {0.01, 0, 0}, {-0.01, 0, 0}, direction);
        Extrusion blind;
        blind.depth1 = 0.01;
        ASSERT_EQ(Boss(blind), S_OK) << Failure();
        double values[12] = {};
        hosttest::BodyOf(document)->GetMassProperties(1.0, values);
        EXPECT_TRUE(testsupport::relativelyNear(values[3], kPi * 0.01 * 0.01 / 2 * 0.01, 1e-9));
        // The volume is the same for both halves, so only the centroid tells them apart. It lies
        // 4r / (3 pi), about 0.0042, from the diameter, and multiplying by the direction makes the
        // expected sign positive in both cases.
        EXPECT_GT(values[1] * direction, 0.0);  // the centroid's y
    }
}

TEST_F(ExtrusionTest, FailedExtrusionsAddNoFeatureAndAnswerSFalse) {
    struct Case {
        const char* name;
        bool closed;      // the sketch's contour
        double x;         // where the square lies
        Extrusion extrusion;
        bool cut;
    };
    Extrusion blind;
    blind.depth1 = 0.005;
    // The variants copy the plain blind extrusion, which has a valid depth, so each is refused for
    // the one setting changed in it.
    Extrusion flipped = blind;
    flipped.flipSide = 1;
    Extrusion offset = blind;
    offset.end1 = hostapi::kEndOffsetFromSurface;
    Extrusion noDepth;
    Extrusion steepDraft = blind;
    steepDraft.draft1 = 1;
    // A right angle is about 1.5708, so 1.6 radians is just beyond it.
    steepDraft.angle1 = 1.6;
    Extrusion noSurface;
    noSurface.end1 = hostapi::kEndUpToSurface;
    const Case cases[] = {
        {"an open contour", false, 0.0, blind, true},
        {"a cut beside the part", true, 0.3, blind, true},
        {"a boss with its side flipped", true, 0.0, flipped, false},
        {"an offset from a surface", true, 0.0, offset, false},
        {"no depth", true, 0.0, noDepth, false},
        {"a draft of more than a right angle", true, 0.0, steepDraft, false},
        {"up to a surface with none selected", true, 0.0, noSurface, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SketchOnTop();
        const double x = c.x;
        // Single lines are drawn instead of a Rectangle so that the fourth side can be left out
        // for the open contour.
        Line({x, 0, kThickness}, {x + 0.01, 0, kThickness});
        Line({x + 0.01, 0, kThickness}, {x + 0.01, 0.01, kThickness});
        Line({x + 0.01, 0.01, kThickness}, {x, 0.01, kThickness});
        if (c.closed) Line({x, 0.01, kThickness}, {x, 0, kThickness});
        // Taken after the sketch was opened, so an equal count later means that the sketch stays
        // and only the extrusion is missing.
        const LONG before = FeatureCount();
        // S_FALSE passes COM's SUCCEEDED test, so a refusal is seen only by comparing with S_OK.
        EXPECT_EQ(c.cut ? Cut(c.extrusion) : Boss(c.extrusion), S_FALSE);
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeSketch);
        EXPECT_FALSE(Failure().empty());
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-9));
        // The sketch was closed all the same, so the next one opens.
        CComPtr<ISketch> open;
        EXPECT_EQ(document->GetActiveSketch(&open), S_FALSE);
    }
    // Nothing to extrude at all.
    document->ClearSelection(hostapi::kClearWholeSelection);
    // With no open sketch and an empty selection there is no profile, and a valid depth does not
    // help.
    EXPECT_EQ(Boss(blind), S_FALSE);
}

TEST_F(ExtrusionTest, PlateEntitiesSurviveTheCutAndKeepTheirOwner) {
    CComPtr<IBody2> body = hosttest::BodyOf(document);
    CComPtr<IFace2> side;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The ray runs along +y at half a centimetre of height and meets the side face at the front of
    // the plate.
    document->SelectByRay(0.05, -1.0, 0.005, 0, 1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    CComPtr<IDispatch> object;
    selection->GetSelectedObject(1, &object);
    side = CComQIPtr<IFace2>(object.p);
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    // ATL expects an empty pointer when its address is taken for output, so the first object is
    // let go before the variable is used again.
    object.Release();
    selection->GetSelectedObject(1, &object);
    CComQIPtr<IFace2> top(object.p);
    ASSERT_TRUE(side && top);
    double topArea = 0.0;
    // Measured before the cut, so the area already allows for the hole the plate came with and
    // only the new circle has to be subtracted.
    top->GetArea(&topArea);

    ASSERT_EQ(document->InsertSketch(), S_OK);
    Circle({0.02, 0.03, kThickness}, 0.004);
    Extrusion through;
    through.end1 = hostapi::kEndThroughAll;
    ASSERT_EQ(Cut(through), S_OK);

    CComPtr<IFeature> imported;
    document->GetFeatureByName(CComBSTR(L"Imported1"), &imported);
    double area = 0.0;
    // The face pointers were obtained before the cut and are used again without a new lookup: the
    // side keeps its area, while the top loses pi * 0.004 * 0.004.
    ASSERT_EQ(side->GetArea(&area), S_OK);
    EXPECT_NEAR(area, kLength * kThickness, 1e-12);
    ASSERT_EQ(top->GetArea(&area), S_OK);
    EXPECT_TRUE(testsupport::relativelyNear(area, topArea - kPi * 0.004 * 0.004, 1e-9));
    for (IFace2* face : {side.p, top.p}) {
        CComPtr<IFeature> owner;
        ASSERT_EQ(face->GetFeature(&owner), S_OK);
        // Comparing raw pointers requires the host to hand out the same object for a feature
        // whether it is asked by name or through a face.
        EXPECT_EQ(owner.p, imported.p);
    }
    LONG faces = 0;
    // The body pointer is just as old, yet must report the face that the cut added.
    EXPECT_EQ(body->GetFaceCount(&faces), S_OK);
    EXPECT_EQ(faces, 8);
}

TEST_F(ExtrusionTest, FeatureWalkShowsTheNewFeaturesInOrderWithTheirSketches) {
    SketchOnTop();
    Circle({0.02, 0.03, kThickness}, 0.004);
    Extrusion through;
    through.end1 = hostapi::kEndThroughAll;
    ASSERT_EQ(Cut(through), S_OK);
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    ASSERT_EQ(document->CreatePlaneAtOffset(0.01, 0, nullptr), S_OK);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Circle({0.08, 0.03, kThickness + 0.01}, 0.005);
    Extrusion next;
    next.end1 = hostapi::kEndUpToNext;
    next.reverse = 1;
    ASSERT_EQ(Boss(next), S_OK) << Failure();

    std::vector<std::pair<std::wstring, std::wstring>> walk;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        walk.emplace_back(FeatureName(feature), FeatureTypeName(feature));
        // Declared inside the loop so that it is empty on each pass when its address is taken; the
        // walk ends when no next feature is written.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    // The list starts with the part's own planes and origin, then the import. Each sketch stands
    // before the extrusion made from it, and Plane1 before the sketch that lies on it.
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"Front Plane", L"RefPlane"}, {L"Top Plane", L"RefPlane"},      {L"Right Plane", L"RefPlane"},
        {L"Origin", L"OriginProfileFeature"}, {L"Imported1", L"Imported"}, {L"Sketch1", L"ProfileFeature"},
        {L"Cut-Extrude1", L"Cut"},    {L"Plane1", L"RefPlane"},        {L"Sketch2", L"ProfileFeature"},
        {L"Extrude1", L"Boss"}};
    EXPECT_EQ(walk, expected);

    // Each extrusion hands out its sketch as its first sub-feature, and the sketch its ISketch.
    CComPtr<IFeature> cut;
    document->GetFeatureByName(CComBSTR(L"Cut-Extrude1"), &cut);
    CComPtr<IFeature> sub;
    ASSERT_EQ(cut->GetFirstSubFeature(&sub), S_OK);
    EXPECT_EQ(FeatureName(sub), L"Sketch1");
    CComPtr<IDispatch> object;
    ASSERT_EQ(sub->GetFeatureObject(&object), S_OK);
    CComQIPtr<ISketch> sketch(object.p);
    ASSERT_TRUE(sketch);
    LONG segments = 0;
    sketch->GetSegmentCount(&segments);
    // The profile is a single circle, which counts as one segment.
    EXPECT_EQ(segments, 1);
    const std::wstring text = host.DescribeHistory(L"plate");
    EXPECT_NE(text.find(L"Cut-Extrude1 [Cut]"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"circle"), std::wstring::npos);
}

TEST_F(ExtrusionTest, BaseExtrusionAndFeatureManagerRoutesHandOutTheirFeatures) {
    CComPtr<IModelDoc> part = host.NewDocument(hostapi::kDocumentPart);
    document = part;
    ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Rectangle(0, 0, 0.02, 0.01, 0);
    CComQIPtr<IPartDoc> partDoc(document.p);
    ASSERT_EQ(partDoc->CreateBaseExtrusion(1, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0), S_OK);
    // The base route gives a type different from kTypeBoss but shares the Extrude numbering, so
    // the boss made next is Extrude2.
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeExtrusion);
    EXPECT_EQ(LastFeatureName(), L"Extrude1");
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), 0.02 * 0.01 * 0.01, 1e-9));

    CComPtr<IFeatureManager> manager;
    ASSERT_EQ(document->GetFeatureManager(&manager), S_OK);
    // A sketch selected by name, a boss kept apart from the body.
    ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Rectangle(0.05, 0, 0.06, 0.01, 0);
    // The second InsertSketch closes the sketch. A closed sketch is no longer taken as the open
    // one, so it is selected by name before the extrusion.
    ASSERT_EQ(document->InsertSketch(), S_OK);
    ASSERT_TRUE(SelectByName(L"Sketch2", L"SKETCH"));
    CComPtr<IFeature> boss;
    ASSERT_EQ(manager->CreateBossExtrusion(1, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, &boss), S_OK);
    ASSERT_TRUE(boss);
    EXPECT_EQ(FeatureName(boss), L"Extrude2");
    LONG bodies = 0;
    partDoc->GetBodyCount(&bodies);
    // The first body spans x from 0 to 0.02 and the second 0.05 to 0.06, so they stay two.
    EXPECT_EQ(bodies, 2);

    // A cut through both (reversed: the bodies lie on the sketch's side) from a start the
    // manager offers, the plane it selects, then a boss from one it does not. Without the
    // start surface selected the cut is refused.
    ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    // The strip covers the length of both bodies but only y from 0.004 to 0.006 of their 0.01
    // width. Cut to their full height, it splits each in two, hence four bodies.
    Rectangle(-0.01, 0.004, 0.07, 0.006, 0);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    ASSERT_TRUE(SelectByName(L"Sketch3", L"SKETCH"));
    CComPtr<IFeature> cut;
    EXPECT_EQ(manager->CreateCutExtrusionFromStart(1, 0, 1, hostapi::kEndBlind, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 1, 0.0, -1, &cut),
              S_FALSE);
    EXPECT_FALSE(cut);
    EXPECT_NE(Failure().find("no face or plane is selected"), std::string::npos) << Failure();
    ASSERT_TRUE(SelectByName(L"Sketch3", L"SKETCH"));
    // Appended to the selection; without the flag the plane would take the place of the sketch and
    // no profile would be left.
    ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE", VARIANT_TRUE));
    ASSERT_EQ(manager->CreateCutExtrusionFromStart(1, 0, 1, hostapi::kEndBlind, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 1, 0.0, -1, &cut),
              S_OK)
        << Failure();
    EXPECT_EQ(FeatureTypeName(cut), hostapi::kTypeCut);
    partDoc->GetBodyCount(&bodies);
    EXPECT_EQ(bodies, 4);
    ASSERT_TRUE(SelectByName(L"Sketch3", L"SKETCH"));
    const LONG before = FeatureCount();
    CComPtr<IFeature> refused;
    EXPECT_EQ(manager->CreateBossExtrusionFromStart(1, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1,
                                                    0.002, 0, &refused),
              S_FALSE);
    EXPECT_FALSE(refused);
    // A refused creation leaves both the output pointer empty and the history as long as before.
    EXPECT_EQ(FeatureCount(), before);
}

// A sketch 0.02 above the plate, closed: the feature manager's extrusions start where their
// start condition says; a start from a surface runs only by a depth.
TEST_F(ExtrusionTest, FeatureManagerExtrusionsStartFromTheSelectedFaceOrAnOffset) {
    constexpr double kSide = 0.02;
    struct Case {
        const char* name;
        bool cut;
        LONG start;
        double offset;
        SHORT flipOffset;
        LONG end;
        double depth;
        HRESULT status;
        double volumeChange;
    };
    // The square has an area of 0.0004. The boss from the top adds 2e-6, the cut takes 1.6e-6, and
    // the offset boss adds 1.2e-6, because its lower 0.005 falls inside material that is already
    // there. Refused cases must leave the volume as it was.
    const Case cases[] = {
        // The boss from the plate's top up by the depth, not from the sketch's plane.
        {"a boss from the top face", false, hostapi::kStartFromSurface, 0.0, 0, hostapi::kEndBlind, 0.005, S_OK,
         kSide * kSide * 0.005},
        // The cut runs down into the plate from its top.
        {"a cut from the top face", true, hostapi::kStartFromSurface, 0.0, 0, hostapi::kEndBlind, 0.004, S_OK,
         -kSide * kSide * 0.004},
        // From the sketch plane moved down 0.025 (flipped against the boss): 0.005 in the plate, 0.003 above.
        {"a boss from an offset against it", false, hostapi::kStartFromOffset, 0.025, 1, hostapi::kEndBlind, 0.008,
         S_OK, kSide * kSide * 0.003},
        {"from a surface up to the next face", false, hostapi::kStartFromSurface, 0.0, 0, hostapi::kEndUpToNext, 0.0,
         S_FALSE, 0.0},
        {"an offset of nothing", false, hostapi::kStartFromOffset, 0.0, 0, hostapi::kEndBlind, 0.005, S_FALSE, 0.0},
        {"a start the host does not know", false, 7, 0.0, 0, hostapi::kEndBlind, 0.005, S_FALSE, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->CreatePlaneAtOffset(0.02, 0, &plane), S_OK);
        ASSERT_TRUE(SelectByName(L"Plane1", L"PLANE"));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Rectangle(0.01, 0.01, 0.01 + kSide, 0.01 + kSide, kThickness + 0.02);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        ASSERT_TRUE(SelectByName(L"Sketch1", L"SKETCH"));
        // The face is added beside the sketch in every case, so the refusals further down the
        // table are not caused by a missing start surface.
        ASSERT_TRUE(SelectFromAbove(0.005, 0.005, VARIANT_TRUE));
        CComPtr<IFeatureManager> manager;
        ASSERT_EQ(document->GetFeatureManager(&manager), S_OK);
        const double before = Volume();
        CComPtr<IFeature> made;
        // The cut takes three more arguments ahead of the start than the boss does, so each call
        // spells out its own list, and a change to one cannot be copied over to the other.
        const HRESULT status =
            c.cut ? manager->CreateCutExtrusionFromStart(1, 0, 0, c.end, 0, c.depth, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                         0, 0, 0, 0, 0, 0, c.start, c.offset, c.flipOffset, &made)
                  : manager->CreateBossExtrusionFromStart(1, 0, 0, c.end, 0, c.depth, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          1, 0, 0, c.start, c.offset, c.flipOffset, &made);
        ASSERT_EQ(status, c.status) << Failure();
        // A feature is handed out exactly when the status is S_OK.
        EXPECT_EQ(static_cast<bool>(made), c.status == S_OK);
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), before + c.volumeChange, 1e-9))
            << Volume() << " instead of " << before + c.volumeChange;
    }
}

TEST_F(ExtrusionTest, DeletingTheSketchOfAnExtrusionFailsItsRebuild) {
    SketchOnTop();
    Circle({0.02, 0.03, kThickness}, 0.004);
    Extrusion through;
    through.end1 = hostapi::kEndThroughAll;
    ASSERT_EQ(Cut(through), S_OK);
    // Only the sketch is deleted. The cut stays in the history, where it can still be found by
    // name, but it has lost its profile.
    ASSERT_TRUE(host.DeleteFeature(L"plate", L"Sketch1"));
    CComPtr<IFeature> cut;
    document->GetFeatureByName(CComBSTR(L"Cut-Extrude1"), &cut);
    LONG error = 0;
    cut->GetErrorCode(&error);
    EXPECT_EQ(error, hostapi::kFeatureRebuildFailed);
    CComPtr<IFeature> sub;
    // With the sketch gone there is no sub-feature to give, which is answered by S_FALSE and not
    // by an error.
    EXPECT_EQ(cut->GetFirstSubFeature(&sub), S_FALSE);
    // A cut that fails to rebuild removes nothing, so the plate is whole again.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-9));
}

}  // namespace
