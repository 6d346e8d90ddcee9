// The chamfer, fillet and variable-radius fillet descriptions on a plain block in the host: each
// picks its edges again at its points and gives the solid of the fixture that carries the same
// chamfer or fillet; a refused feature reports failure and leaves the part as it was; clones
// keep every value; the radius tests of the edge records.
#include "features/tests/FeatureTestSupport.h"

#include "features/CIfrCflChamferFeature.h"
#include "features/CVRFilletEdgeData.h"
#include "features/ChamfilEdgePoint.h"
#include "features/CflFilletFeatureVR.h"
#include "features/IfrCflFilletFeature.h"
#include "platform/kernel/Measure.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Lengths are in metres, so the block measures 40 by 30 by 20 mm with one corner at the origin.
// Pick points, fixtures and the refused sizes are chosen against these values.
constexpr double kLength = 0.04;
constexpr double kWidth = 0.03;
constexpr double kHeight = 0.02;

// Each test builds a feature from points or records, makes it current in the document, runs
// CreateInModeller and measures the part the host then holds. The model, the document and the
// title belong together: Open replaces all three, so a test that needs an unused block calls it
// again.
class ChamferFilletFeature : public ::testing::Test {
protected:
    // The two KVDocument flags are static and outlive the test, so their values are saved before
    // they are overwritten. The application has to be started on the host before Open runs,
    // because Open asks g_pKVApp for the document.
    void SetUp() override {
        m_savedCountCheck = KVDocument::m_bPerformFeatCountCheck;
        m_savedAllowFailed = KVDocument::m_bAllowFailedFeatureCreation;
        KVDocument::m_bPerformFeatCountCheck = 1;
        KVDocument::m_bAllowFailedFeatureCreation = 0;
        testsupport::StartApplicationOnHost(host);
        Open();
    }

    /// Opens a new plain block as the active part, with its document.
    void Open() {
        auto block = kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight);
        ASSERT_TRUE(block.ok());
        title = L"block" + std::to_wstring(++m_opened);
        auto opened = host.OpenPartFromShape(*block, title);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
    }

    void TearDown() override {
        testsupport::StopApplication();
        CKVFeatureControls::DiscardInstance();
        KVDocument::m_bPerformFeatCountCheck = m_savedCountCheck;
        KVDocument::m_bAllowFailedFeatureCreation = m_savedAllowFailed;
    }

    double Volume() {
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> body;
        if (part) part->GetBody(&body);
        return body ? MOD_BODY(body.p).volume() : 0.0;
    }
    LONG FeatureCount() { return testsupport::HostFeatureCount(model); }

    /// Creates the feature as the creation pass does and compares the part with the fixture.
    testing::AssertionResult CreatesTheSolidOf(KVFeature& feature, const kernel::Shape& fixture) {
        document->SetCurrentFeature(&feature);
        const LONG before = FeatureCount();
        if (feature.CreateInModeller() != 1)
            return testing::AssertionFailure() << "the creation failed: " << host.LastCreationFailure(title);
        if (FeatureCount() != before + 1) return testing::AssertionFailure() << "no feature was added";
        const double expected = kernel::volume(fixture).value();
        const double actual = Volume();
        // The tolerance is relative. The block holds 2.4e-5 cubic metres, so about 2.4e-11 is
        // allowed, while a 3 mm fillet on one 20 mm edge removes (1 - π/4) · 0.003² · 0.02, about
        // 3.9e-8. A missing fillet or a wrong radius therefore shows clearly.
        if (std::fabs(actual - expected) > 1e-6 * expected)
            return testing::AssertionFailure() << "volume " << actual << " against the fixture's " << expected;
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> body;
        if (part) part->GetBody(&body);
        if (!body || MOD_BODY(body.p).check() != 1) return testing::AssertionFailure() << "the part is no valid solid";
        return testing::AssertionSuccess();
    }

    static ChamfilEdgePoint* EdgePoint(double x, double y, double z) {
        auto* point = new ChamfilEdgePoint;
        point->m_Point = FRPosition(x, y, z);
        return point;
    }
    // Midpoints of the four top edges, going round from the front edge at y = 0: (0.02, 0, 0.02),
    // (0.04, 0.015, 0.02), (0.02, 0.03, 0.02), (0, 0.015, 0.02). A midpoint lies on one edge only,
    // whereas a corner would leave the pick to choose between three.
    static AFR_Lin_List TopEdgePoints() {
        AFR_Lin_List points;
        points.push(EdgePoint(kLength / 2, 0, kHeight));
        points.push(EdgePoint(kLength, kWidth / 2, kHeight));
        points.push(EdgePoint(kLength / 2, kWidth, kHeight));
        points.push(EdgePoint(0, kWidth / 2, kHeight));
        return points;
    }
    static AFR_Lin_List Positions(const std::vector<FRPosition>& positions) {
        AFR_Lin_List points;
        for (const FRPosition& p : positions) points.push(new FRPosition(p));
        return points;
    }
    // Describes the vertical edge at x = 0, y = 0 from the floor up: start at z = 0, end at z =
    // 0.02, sample halfway at 0.01. The middle radius is the mean, so 0.002 and 0.004 give 0.003.
    // The direction points from start to end, which CheckEdgeDirection compares with the host
    // edge.
    static CVRFilletEdgeData* VerticalEdgeRecord(double r0, double r2) {
        auto* record = new CVRFilletEdgeData;
        record->m_SamplePoint = FRPosition(0, 0, kHeight / 2);
        record->m_Radii[0] = r0;
        record->m_Radii[1] = (r0 + r2) / 2;
        record->m_Radii[2] = r2;
        record->m_StartPoint = FRPosition(0, 0, 0);
        record->m_EndPoint = FRPosition(0, 0, kHeight);
        record->m_Direction[2] = 1.0;
        return record;
    }

    hoststandin::HostController host;
    CComPtr<IModelDoc> model;
    KVDocument* document = nullptr;
    std::wstring title;

private:
    int m_opened = 0;
    int m_savedCountCheck = 1;
    int m_savedAllowFailed = 0;
};

TEST_F(ChamferFilletFeature, EachDescriptionGivesTheSolidOfItsFixture) {
    const double r = 0.003;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CIfrFeature>()> make;
        std::function<kernel::Shape()> fixture;
    };
    const Case cases[] = {
        {"constant fillet", [&] { return std::make_unique<IfrCflFilletFeature>(TopEdgePoints(), r, 1, nullptr); },
         [&] { return testsupport::blockWithFilletedTopEdges(kLength, kWidth, kHeight, r); }},
        {"multi-radius fillet",
         [&] {
             // Radii pair with points by position: the front top edge gets 2 mm and the vertical
             // edge at x = 0.04, y = 0.03 gets 3 mm. These edges share no vertex, so no corner
             // blend between different radii enters the volume.
             AFR_Lin_List points;
             points.push(EdgePoint(kLength / 2, 0, kHeight));
             points.push(EdgePoint(kLength, kWidth, kHeight / 2));
             return std::make_unique<IfrCflFilletFeature>(points, std::vector<double>{0.002, 0.003}, 1);
         },
         [&] { return testsupport::blockWithTwoRadiusFillets(kLength, kWidth, kHeight, 0.002, 0.003); }},
        {"equal chamfer",
         [&] {
             return std::make_unique<CIfrCflChamferFeature>(
                 Positions({{kLength / 2, 0, kHeight}, {kLength, kWidth / 2, kHeight}, {kLength / 2, kWidth, kHeight},
                            {0, kWidth / 2, kHeight}}),
                 0.002, std::numbers::pi / 4, 0, FRPosition(kLength / 2, 0.002, kHeight), nullptr, 0);
         },
         [&] { return testsupport::plateWithChamferedOutline(kLength, kWidth, kHeight, 0.002); }},
        // Distance 2 mm on the top face (the support point lies there), 1 mm down the front.
        {"chamfer of distance and angle",
         [&] {
             // The second leg is the distance times the tangent of the angle: 0.002 ·
             // tan(atan(0.5)) = 0.001, which is the 1 mm given to the fixture.
             return std::make_unique<CIfrCflChamferFeature>(Positions({{kLength / 2, 0, kHeight}}), 0.002,
                                                            std::atan(0.5), 1, FRPosition(kLength / 2, 0.002, kHeight),
                                                            nullptr, 0);
         },
         [&] { return testsupport::blockWithUnequalChamfer(kLength, kWidth, kHeight, 0.002, 0.001); }},
        {"variable fillet",
         [&] {
             AFR_Lin_List records;
             records.push(VerticalEdgeRecord(0.002, 0.004));
             return std::make_unique<CflFilletFeatureVR>(records, 0, 0);
         },
         [&] { return testsupport::blockWithVariableFillet(kLength, kWidth, kHeight, 0.002, 0.004); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const std::unique_ptr<CIfrFeature> feature = c.make();
        EXPECT_TRUE(CreatesTheSolidOf(*feature, c.fixture()));
        EXPECT_EQ(document->m_bChamFilPickTolerance == 1, dynamic_cast<IfrCflFilletFeature*>(feature.get()) == nullptr)
            << "the chamfer and the variable fillet leave the looser pick on, the fillet turns it off";
    }
}

// The rows fail for two different reasons: sizes that do not fit on the block, and points that
// pick no edge. In both cases CreateInModeller must return 0, and the host's history and solid
// must stay as they were.
TEST_F(ChamferFilletFeature, ARefusedFeatureReportsFailureAndLeavesThePartAsItWas) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CIfrFeature>()> make;
    };
    const Case cases[] = {
        // Radii and distances larger than the block.
        {"fillet", [] { return std::make_unique<IfrCflFilletFeature>(TopEdgePoints(), 0.05, 1, nullptr); }},
        {"chamfer",
         [] {
             return std::make_unique<CIfrCflChamferFeature>(Positions({{kLength / 2, 0, kHeight}}), 0.05,
                                                            std::numbers::pi / 4, 0, FRPosition(), nullptr, 0);
         }},
        {"variable fillet",
         [] {
             AFR_Lin_List records;
             records.push(VerticalEdgeRecord(0.05, 0.06));
             return std::make_unique<CflFilletFeatureVR>(records, 0, 0);
         }},
        // No edge at any point: there is no radius to give the host.
        {"variable fillet off the part",
         [] {
             AFR_Lin_List records;
             CVRFilletEdgeData* record = VerticalEdgeRecord(0.002, 0.004);
             // Only the sample point is moved, to 1 m along each axis, while the block ends at
             // (0.04, 0.03, 0.02). Start, end and radii stay usable, so the failure comes from the
             // pick at the sample point.
             record->m_SamplePoint = FRPosition(1.0, 1.0, 1.0);
             records.push(record);
             return std::make_unique<CflFilletFeatureVR>(records, 0, 0);
         }},
        {"fillet off the part",
         [] {
             AFR_Lin_List points;
             points.push(EdgePoint(1.0, 1.0, 1.0));
             return std::make_unique<IfrCflFilletFeature>(points, 0.002, 1, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const double volume = Volume();
        const LONG count = FeatureCount();
        const std::unique_ptr<CIfrFeature> feature = c.make();
        document->SetCurrentFeature(feature.get());
        EXPECT_EQ(feature->CreateInModeller(), 0);
        EXPECT_EQ(FeatureCount(), count);
        EXPECT_DOUBLE_EQ(Volume(), volume);
    }
}

// The middle point picks nothing, so its 0.0025 has to go with it. Were only the point dropped,
// the vertical edge would take 0.0025 in place of 0.003, and the volume would miss the fixture by
// about 1.2e-8 cubic metres against a tolerance near 2.4e-11.
TEST_F(ChamferFilletFeature, AMultiRadiusFilletDropsTheRadiusOfAPointThatPicksNoEdge) {
    AFR_Lin_List points;
    points.push(EdgePoint(kLength / 2, 0, kHeight));
    points.push(EdgePoint(1.0, 1.0, 1.0));
    points.push(EdgePoint(kLength, kWidth, kHeight / 2));
    IfrCflFilletFeature fillet(points, std::vector<double>{0.002, 0.0025, 0.003}, 1);
    EXPECT_EQ(fillet.IsMultiRadius(), 1);
    EXPECT_TRUE(CreatesTheSolidOf(fillet, testsupport::blockWithTwoRadiusFillets(kLength, kWidth, kHeight, 0.002, 0.003)));
}

// Every block follows one pattern: make a feature, clone it through a CIfrFeature pointer, and
// check values and addresses on the clone. The clone comes back as a raw pointer that the caller
// must delete, so it goes into a unique_ptr at once.
TEST_F(ChamferFilletFeature, ClonesKeepEveryValueAndOwnTheirPoints) {
    {
        auto chamfer = std::make_unique<CIfrCflChamferFeature>(Positions({{kLength / 2, 0, kHeight}}), 0.002,
                                                               std::atan(0.5), 1, FRPosition(kLength / 2, 0.002, kHeight),
                                                               nullptr, 7);
        CIfrFeature* copy = nullptr;
        ASSERT_EQ(chamfer->Clone(copy), 1);
        std::unique_ptr<CIfrCflChamferFeature> clone(dynamic_cast<CIfrCflChamferFeature*>(copy));
        ASSERT_NE(clone, nullptr);
        const FRPosition* original = static_cast<FRPosition*>(chamfer->GetChains()[0]);
        chamfer.reset();  // the clone's points must outlive the chamfer it was made from
        EXPECT_NE(static_cast<FRPosition*>(clone->GetChains()[0]), original);
        EXPECT_DOUBLE_EQ(clone->GetDistance1(), 0.002);
        EXPECT_DOUBLE_EQ(clone->GetDistance2(), std::atan(0.5));
        EXPECT_EQ(clone->GetChamferType(), 1);
        EXPECT_EQ(clone->GetSpareValue(), 7);
        EXPECT_TRUE(clone->GetSupportPoint() == FRPosition(kLength / 2, 0.002, kHeight));
        EXPECT_TRUE(CreatesTheSolidOf(*clone, testsupport::blockWithUnequalChamfer(kLength, kWidth, kHeight, 0.002, 0.001)));
    }
    {
        AFR_Lin_List points;
        points.push(EdgePoint(kLength / 2, 0, kHeight));
        points.push(EdgePoint(kLength, kWidth, kHeight / 2));
        static_cast<ChamfilEdgePoint*>(points[1])->m_bShortEdge = 1;
        auto fillet = std::make_unique<IfrCflFilletFeature>(points, std::vector<double>{0.002, 0.003}, 0);
        CIfrFeature* copy = nullptr;
        ASSERT_EQ(fillet->Clone(copy), 1);
        std::unique_ptr<IfrCflFilletFeature> clone(dynamic_cast<IfrCflFilletFeature*>(copy));
        ASSERT_NE(clone, nullptr);
        fillet.reset();
        EXPECT_EQ(clone->IsMultiRadius(), 1);
        EXPECT_EQ(clone->GetRadii(), (std::vector<double>{0.002, 0.003}));
        EXPECT_EQ(clone->GetPropagationFlag(), 0);
        AFR_Lin_List clonePoints;
        clone->GetChains(clonePoints);
        ASSERT_EQ(clonePoints.num_entry(), 2);
        EXPECT_EQ(static_cast<ChamfilEdgePoint*>(clonePoints[1])->m_bShortEdge, 1);
        // A new block is needed here, because the chamfer clone has already cut the first one.
        Open();
        EXPECT_TRUE(CreatesTheSolidOf(*clone, testsupport::blockWithTwoRadiusFillets(kLength, kWidth, kHeight, 0.002, 0.003)));
    }
    {
        // The chain holds a list, and that list holds the very pointer that is also points[0]. A
        // clone has to rebuild this sharing among its own copies: its chain entry must be its own
        // first point, neither a second copy nor the original's.
        AFR_Lin_List chain;
        AFR_Lin_List points = TopEdgePoints();
        auto* inner = new AFR_Lin_List;
        inner->push(points[0]);
        chain.push(inner);
        IfrCflFilletFeature fillet(points, 0.003, 1, &chain);
        CIfrFeature* copy = nullptr;
        ASSERT_EQ(fillet.Clone(copy), 1);
        std::unique_ptr<IfrCflFilletFeature> clone(dynamic_cast<IfrCflFilletFeature*>(copy));
        ASSERT_EQ(clone->GetChainLists().num_entry(), 1);
        const auto* cloneChain = static_cast<AFR_Lin_List*>(clone->GetChainLists()[0]);
        AFR_Lin_List clonePoints;
        clone->GetChains(clonePoints);
        ASSERT_EQ(cloneChain->num_entry(), 1);
        EXPECT_EQ((*cloneChain)[0], clonePoints[0]);
        EXPECT_NE((*cloneChain)[0], points[0]);
    }
    {
        AFR_Lin_List records;
        records.push(VerticalEdgeRecord(0.002, 0.004));
        CflFilletFeatureVR fillet(records, 1, 5);
        fillet.SetMixedRadiusFlag(1);
        CIfrFeature* copy = nullptr;
        ASSERT_EQ(fillet.Clone(copy), 1);
        std::unique_ptr<CflFilletFeatureVR> clone(dynamic_cast<CflFilletFeatureVR*>(copy));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetFlag(), 1);
        EXPECT_EQ(clone->GetMixedRadiusFlag(), 1);
        ASSERT_EQ(clone->GetEdgeRecords().num_entry(), 1);
        const auto* record = static_cast<CVRFilletEdgeData*>(clone->GetEdgeRecords()[0]);
        EXPECT_NE(record, records[0]);
        EXPECT_DOUBLE_EQ(record->m_Radii[2], 0.004);
        EXPECT_TRUE(record->m_EndPoint == FRPosition(0, 0, kHeight));
    }
}

// A lone radius gives 0. In 2.0, 2.0, 3.0 only the last entry differs, so looking at the first two
// is not enough. The step of 0.00005 counts as equal and the step of 0.1 as different, which
// brackets the tolerance without fixing its exact value.
TEST(FilletRadii, RadiiDifferBeyondTheDistanceTolerance) {
    const struct {
        std::vector<double> radii;
        int differ;
    } cases[] = {{{2.0}, 0}, {{2.0, 2.0, 2.0}, 0}, {{2.0, 2.0, 3.0}, 1}, {{2.0, 2.00005}, 0}, {{2.0, 1.9}, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(IfrCflFilletFeature::RadiiDiffer(static_cast<int>(c.radii.size()), c.radii.data()), c.differ)
            << c.radii.back();
}

// The radii stand for start, middle and end. In 2, 1, 2 the radius falls and rises again, so it is
// not monotonic, yet it counts as constant, as its two ends agree. In 1, 1.0001, 1 the bump lies
// within the tolerance, so both answers are 1.
TEST(FilletRadii, EdgeRecordTellsAMonotonicAConstantAndALinearRadius) {
    const struct {
        double r0, r1, r2;
        int monotonic, constant;
    } cases[] = {
        {1.0, 1.0, 0.9, 0, 0}, {1.0, 1.0, 1.1, 1, 0}, {1.0, 1.0001, 1.0, 1, 1},
        {2.0, 1.0, 2.0, 0, 1}, {1.0, 1.5, 2.0, 1, 0}, {2.0, 1.5, 1.0, 1, 0},
    };
    for (const auto& c : cases) {
        CVRFilletEdgeData record;
        record.m_Radii[0] = c.r0;
        record.m_Radii[1] = c.r1;
        record.m_Radii[2] = c.r2;
        EXPECT_EQ(record.IsMonotonic(), c.monotonic) << c.r0 << " " << c.r1 << " " << c.r2;
        EXPECT_EQ(record.IsConstantRadius(), c.constant) << c.r0 << " " << c.r1 << " " << c.r2;
    }
    CVRFilletEdgeData record;
    const double linear[5] = {1.0, 1.25, 1.5, 1.75, 2.0};
    record.SetLinearFlagFromSamples(linear);
    EXPECT_EQ(record.m_bLinear, 1);
    // Start, middle and end are the same as in the linear samples; only the quarter samples are
    // off the line, 1.1 for 1.25 and 1.9 for 1.75. The same record is used again, so the flag must
    // also be cleared, not just set.
    const double bent[5] = {1.0, 1.1, 1.5, 1.9, 2.0};
    record.SetLinearFlagFromSamples(bent);
    EXPECT_EQ(record.m_bLinear, 0);
}

TEST(FilletRadii, VertexRadiiNameEachVertexOfTheChainOnceInTheOrderTheEdgesMeetThem) {
    // Two edges meeting end to start, radii 2, 3, 4 and 4, 5, 6 mm; then the first edge
    // running against its samples; then a closed loop of three edges.
    auto record = [](double r0, double r2, FRPosition start, FRPosition end) {
        CVRFilletEdgeData data;
        data.m_Radii[0] = r0;
        data.m_Radii[1] = (r0 + r2) / 2;
        data.m_Radii[2] = r2;
        data.m_StartPoint = start;
        data.m_EndPoint = end;
        return data;
    };
    const FRPosition a(0, 0, 0), b(0.01, 0, 0), c(0.01, 0.01, 0);
    const CVRFilletEdgeData first = record(0.002, 0.004, a, b);
    const CVRFilletEdgeData second = record(0.004, 0.006, b, c);
    const CVRFilletEdgeData third = record(0.006, 0.002, c, a);
    using Ends = std::vector<std::pair<FRPosition, FRPosition>>;
    EXPECT_EQ(CflFilletFeatureVR::VertexRadii({&first, &second}, Ends{{a, b}, {b, c}}),
              (std::vector<double>{0.002, 0.004, 0.006}));
    // The host's first edge runs from b to a while the record was sampled from a to b, so its
    // radii are read in reverse: 4 at b, then 2 at a. The second edge starts at b, already named,
    // and adds only 6 at c.
    EXPECT_EQ(CflFilletFeatureVR::VertexRadii({&first, &second}, Ends{{b, a}, {b, c}}),
              (std::vector<double>{0.004, 0.002, 0.006}));
    // The third edge runs from c to a, both named already, so closing the loop adds no entry and
    // the 2 mm at a does not appear twice.
    EXPECT_EQ(CflFilletFeatureVR::VertexRadii({&first, &second, &third}, Ends{{a, b}, {b, c}, {c, a}}),
              (std::vector<double>{0.002, 0.004, 0.006}));

    // Samples inside the edge, neither at an end: the host edge's direction decides over the
    // nearer sample point.
    const CVRFilletEdgeData inside = record(0.002, 0.004, FRPosition(0.001, 0, 0), FRPosition(0.009, 0, 0));
    // One entry per edge, in the same sense as the result of CheckEdgeDirection: 1 means that the
    // edge runs against its samples. Without the argument the nearer sample point decides; here
    // the start sample lies 1 mm from a and the end sample 1 mm from b.
    const std::vector<int> with{0}, against{1};
    EXPECT_EQ(CflFilletFeatureVR::VertexRadii({&inside}, Ends{{a, b}}), (std::vector<double>{0.002, 0.004}));
    EXPECT_EQ(CflFilletFeatureVR::VertexRadii({&inside}, Ends{{a, b}}, &with), (std::vector<double>{0.002, 0.004}));
    EXPECT_EQ(CflFilletFeatureVR::VertexRadii({&inside}, Ends{{a, b}}, &against), (std::vector<double>{0.004, 0.002}));
}

TEST_F(ChamferFilletFeature, AnEdgeRunsAgainstTheSamplesWhenItsTangentDoesNotFollowTheirDirection) {
    Open();
    std::unique_ptr<CVRFilletEdgeData> record(VerticalEdgeRecord(0.002, 0.004));
    EXPECT_EQ(record->CheckEdgeDirection(model), 0) << "nothing is selected";
    FRPosition point = record->m_SamplePoint;
    // CheckEdgeDirection works on the selected edge, so the pick has to come before the calls
    // below. The pick gets a copy of the sample point, which leaves the record unchanged.
    ASSERT_EQ(document->ChamFilPickEdge(point, 1, nullptr), 1);

    const int up = record->CheckEdgeDirection(model);
    record->m_Direction[2] = -1.0;
    const int down = record->CheckEdgeDirection(model);
    // Which way the host runs this edge is not fixed by the test. Reversing the stored direction
    // must turn the answer round, so one of the two calls gives 1 and the other 0.
    EXPECT_EQ(up + down, 1) << "the edge runs one way: up " << up << ", down " << down;
    record->m_Direction[2] = 0.0;
    record->m_Direction[0] = 1.0;
    EXPECT_EQ(record->CheckEdgeDirection(model), 1) << "a direction across the edge does not follow it";
    record->m_bVariable = 0;
    EXPECT_EQ(record->CheckEdgeDirection(model), 0) << "a constant record keeps its order";
}

}  // namespace
