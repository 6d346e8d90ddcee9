// The chamfer and fillet stage on real parts: what it files in the common feature list, the body
// it hands on, its counts, its per-feature records, and the creation pass's walk over the list.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "features/CIfrCflChamferFeature.h"
#include "features/CVRFilletEdgeData.h"
#include "features/CflFilletFeatureVR.h"
#include "features/IfrCflFilletFeature.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "recognition/chamfil/CExtendedChamfilData.h"
#include "recognition/chamfil/CFilletManager.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"

#include <algorithm>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using automatictest::AutomaticFixture;

// The block behind most of the stage tests measures 0.04 by 0.03 by 0.02, a volume of 2.4e-5. That
// is the volume the working body must come back to once its rounds and chamfers are taken off.
constexpr double kLength = 0.04;
constexpr double kWidth = 0.03;
constexpr double kHeight = 0.02;

/// What one entry of the stage describes.
struct Entry {
    int type = 0;
    /// Fillet radius, or chamfer distance, or a variable fillet's first and last sample.
    double size = 0.0;
    // For a chamfer this holds what GetDistance2 answers, which the cases below expect to be an
    // angle in radians. It stays 0 for a fillet of constant radius.
    double other = 0.0;
};

// Runs the stage on a part given to Open, with both recognition switches on. A test then looks at
// three results: the document's working body, the entries in the feature list, and the manager's
// counts. The switches are static members of KVDocument, so they outlive the fixture and can reach
// the next test.
class ChamFilStage : public AutomaticFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, so whatever it leaves in the two switches is overwritten
        // here.
        AutomaticFixture::SetUp();
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        KVDocument::m_bRecognizeChamFil = 1;
    }
    void TearDown() override {
        KVDocument::m_bRecognizeChamFil = m_savedChamFil;
        AutomaticFixture::TearDown();
    }

    /// The description each entry wraps, read into Entry, in list order.
    std::vector<Entry> Described() {
        std::vector<Entry> described;
        for (KVFeature* feature : Entries()) {
            auto* entry = dynamic_cast<CInteractiveFeature*>(feature);
            // An entry of another class, or one that wraps no description, is passed over without
            // a failure. The first test therefore also compares the growth of the document's list
            // with the expected number.
            if (entry == nullptr || entry->GetFeatureList().IsEmpty()) continue;
            EXPECT_EQ(entry->m_iStageTag, KVStageChamferFillet);
            EXPECT_EQ(entry->m_bInteractivePass, 0);
            CObject* description = entry->GetFeatureList().GetHead();
            Entry e;
            e.type = entry->GetType();
            if (auto* fillet = dynamic_cast<IfrCflFilletFeature*>(description)) e.size = fillet->GetRadius();
            if (auto* chamfer = dynamic_cast<CIfrCflChamferFeature*>(description)) {
                e.size = chamfer->GetDistance1();
                e.other = chamfer->GetDistance2();
            }
            // This cast comes last, so its two sizes stand even if an earlier cast also matched
            // the same description.
            if (auto* variable = dynamic_cast<CflFilletFeatureVR*>(description)) {
                const auto* record = static_cast<CVRFilletEdgeData*>(variable->GetEdgeRecords()[0]);
                // Slots 0 and 2 hold the radii at the two ends of the edge and slot 1 the one
                // half-way. Taking the smaller and the larger makes the result independent of the
                // end at which the edge starts.
                e.size = std::min(record->m_Radii[0], record->m_Radii[2]);
                e.other = std::max(record->m_Radii[0], record->m_Radii[2]);
            }
            described.push_back(e);
        }
        // The tables of expected entries are compared index by index, so the list order must not
        // matter. Entries equal in both type and size have no defined order between them.
        std::sort(described.begin(), described.end(),
                  [](const Entry& a, const Entry& b) { return a.type != b.type ? a.type < b.type : a.size < b.size; });
        return described;
    }

private:
    // Initialised when the fixture is constructed, before SetUp changes the switch, so it holds
    // the value that TearDown must put back.
    int m_savedChamFil = KVDocument::m_bRecognizeChamFil;
};

TEST_F(ChamFilStage, ChamfersAndFilletsBecomeEntriesAndTheBodyWithoutThemIsHandedOn) {
    const double box = kLength * kWidth * kHeight;
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        std::vector<Entry> entries;  // sorted by type, then size
        double suppressedVolume;
    };
    // A chamfer of 0.002 by 0.001 is expected as the distance 0.002 and the angle atan(0.001 /
    // 0.002), about 0.464; equal distances give pi / 4. The row with both kinds lists the fillet
    // first, so it relies on KVFeatureFillet being the smaller code. The boss row expects 1.6e-5
    // for the block plus about 2.01e-6 for the boss.
    const Case cases[] = {
        {"four top edges", [] { return testsupport::blockWithFilletedTopEdges(kLength, kWidth, kHeight, 0.003); },
         {{KVFeatureFillet, 0.003, 0.0}}, box},
        {"two radii", [] { return testsupport::blockWithTwoRadiusFillets(kLength, kWidth, kHeight, 0.002, 0.003); },
         {{KVFeatureFillet, 0.002, 0.0}, {KVFeatureFillet, 0.003, 0.0}}, box},
        {"chamfered outline", [] { return testsupport::plateWithChamferedOutline(kLength, kWidth, kHeight, 0.002); },
         {{KVFeatureChamfer, 0.002, std::numbers::pi / 4}}, box},
        {"chamfer of distance and angle",
         [] { return testsupport::blockWithUnequalChamferAndFillet(kLength, kWidth, kHeight, 0.002, 0.001, 0.003); },
         {{KVFeatureFillet, 0.003, 0.0}, {KVFeatureChamfer, 0.002, std::atan(0.5)}}, box},
        // A round where material was added: the body without it is the block and the boss.
        {"filleted boss", [] { return testsupport::blockWithFilletedBoss(kLength, kLength, 0.01, 0.008, 0.01, 0.002); },
         {{KVFeatureFillet, 0.002, 0.0}}, kLength * kLength * 0.01 + std::numbers::pi * 0.008 * 0.008 * 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        // Counted after Open, so entries that were in the list before the stage ran are not taken
        // for its own.
        const INT_PTR before = document->GetFeatureList().GetCount();
        ASSERT_EQ(manager->RecognizeChamfersFillets(), 1);
        EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), c.suppressedVolume, 1e-6));
        const std::vector<Entry> entries = Described();
        EXPECT_EQ(document->GetFeatureList().GetCount() - before, static_cast<INT_PTR>(c.entries.size()));
        // This has to be an ASSERT, because the loop below uses one index for both vectors.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].type, c.entries[i].type) << i;
            EXPECT_NEAR(entries[i].size, c.entries[i].size, 1e-5) << i;
            EXPECT_NEAR(entries[i].other, c.entries[i].other, 1e-5) << i;
        }
        int counts[14] = {};
        EXPECT_EQ(manager->GetChamFilCounts(counts), 1);
        EXPECT_GT(counts[kChamfersRecognized] + counts[kFilletsRecognized], 0);
        // Each recognised chamfer or fillet must also have been taken off the body; one left in
        // place would make the two sums differ.
        EXPECT_EQ(counts[kChamfersSuppressed] + counts[kFilletsSuppressed],
                  counts[kChamfersRecognized] + counts[kFilletsRecognized]);
        // Two entries cannot share a chain, so the two-radii part must show at least two chains.
        // More chains than entries are allowed.
        EXPECT_GE(counts[kChamFilChains], static_cast<int>(c.entries.size()));
    }
}

TEST_F(ChamFilStage, AControlRadiusIsFoundAgainSoTheFilletGivesThePartBack) {
    // The host makes this law as a surface that runs a few micrometres inside the control
    // radius half-way along the edge, which is where the radius is read; the radius the part
    // was made with is found again from the volume, and the entry rebuilds the part.
    Open(testsupport::blockWithCurvedVariableFillet(kLength, kWidth, kHeight, {0.002, 0.0035, 0.004}));
    ASSERT_EQ(manager->RecognizeChamfersFillets(), 1);
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), kLength * kWidth * kHeight, 1e-9));
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    auto* entry = dynamic_cast<CInteractiveFeature*>(entries[0]);
    ASSERT_NE(entry, nullptr);
    auto* fillet = dynamic_cast<CflFilletFeatureVR*>(entry->GetFeatureList().GetHead());
    ASSERT_NE(fillet, nullptr);
    ASSERT_EQ(fillet->GetEdgeRecords().num_entry(), 1);
    const auto* record = static_cast<CVRFilletEdgeData*>(fillet->GetEdgeRecords()[0]);
    // The tolerance of 1e-9 is what separates the radius found again from the one read off the
    // surface, which is some micrometres, or about 1e-6, away. The looser 1e-5 of the first test
    // would accept both.
    EXPECT_NEAR(record->m_Radii[1], 0.0035, 1e-9);
    EXPECT_NEAR(std::min(record->m_Radii[0], record->m_Radii[2]), 0.002, 1e-9);
    EXPECT_NEAR(std::max(record->m_Radii[0], record->m_Radii[2]), 0.004, 1e-9);
}

TEST_F(ChamFilStage, AChainWhoseEntryDoesNotGiveThePartBackStaysInTheBody) {
    // The radius of this variable fillet runs through two control points, and the entry gives
    // the host one, half-way: whatever radius it is given there, the fillet is not the part's,
    // so it is left in the body instead of being lost.
    Open(testsupport::blockWithCurvedVariableFillet(kLength, kWidth, kHeight, {0.002, 0.0025, 0.0038, 0.004}));
    const double volume = document->m_WorkingBody.volume();
    // Leaving a chain in the body is not a failure of the stage, so the answer is still 1. The
    // unchanged volume and the empty list show what happened.
    EXPECT_EQ(manager->RecognizeChamfersFillets(), 1);
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), volume, 1e-12));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ChamFilStage, ABodyWithoutChamfersOrFilletsStaysAsItIs) {
    Open(kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight).value());
    const MOD_BODY working = document->m_WorkingBody;
    EXPECT_EQ(manager->RecognizeChamfersFillets(), 1);
    EXPECT_TRUE(document->m_WorkingBody == working);
    EXPECT_TRUE(Entries().empty());
    int counts[14] = {};
    manager->GetChamFilCounts(counts);
    // The array starts at zero, so this holds as long as the stage reports no count other than 0.
    for (int count : counts) EXPECT_EQ(count, 0);
}

TEST_F(ChamFilStage, TheStageIsSkippedWhileItsSwitchIsOff) {
    Open(testsupport::blockWithFilletedTopEdges(kLength, kWidth, kHeight, 0.003));
    const MOD_BODY working = document->m_WorkingBody;
    // Turned off after Open, so the part is loaded as usual and the switch is what the stage
    // meets. A skipped stage answers 1 just like one that ran, so the body and the list have to
    // show that nothing was done.
    KVDocument::m_bRecognizeChamFil = 0;
    EXPECT_EQ(manager->RecognizeChamfersFillets(), 1);
    EXPECT_TRUE(document->m_WorkingBody == working);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ChamFilStage, ARecordKeyNamesNothingOutsideTheRunThatMadeIt) {
    Open(testsupport::blockWithFilletedTopEdges(kLength, kWidth, kHeight, 0.003));
    CFilletManager first(document);
    CFilletManager second(document);
    // The calls build on each other: SetBody gives the body, Recognize examines it, and
    // ChainFeatures follows before the recognised features are read.
    ASSERT_EQ(first.SetBody(document->m_WorkingBody), 1);
    ASSERT_EQ(first.Recognize(), 1);
    first.ChainFeatures();
    ASSERT_GT(first.GetRecognizedFeatures().num_entry(), 0);
    CflFeature* feature = first.GetRecognizedFeatures()[0];
    EXPECT_NE(first.FindRecord(feature), nullptr);
    // The second manager has made no run yet, so it has no record that the feature could name.
    EXPECT_EQ(second.FindRecord(feature), nullptr);
    // Another manager's run over the same body makes records of its own, which the first
    // run's features do not name.
    ASSERT_EQ(second.SetBody(document->m_WorkingBody), 1);
    second.Recognize();
    second.ChainFeatures();
    EXPECT_EQ(second.FindRecord(feature), nullptr);
    EXPECT_NE(second.FindRecord(second.GetRecognizedFeatures()[0]), nullptr);
    first.ReInitFilletManager();
    EXPECT_EQ(first.GetChains().num_entry(), 0);
    EXPECT_EQ(first.GetRecognizedFeatures().num_entry(), 0);
    second.DeleteEngineLists();
}

TEST(ChamFilRadiusProfile, VariableChainsWhoseRadiusTurnsBackAreNotRebuilt) {
    const struct {
        double r0, r2, r4;
        bool accepted;
    } cases[] = {{1.0, 1.0000005, 2.0, false}, {1.0, 2.0, 1.0, false}, {2.0, 1.0, 2.0, false}, {1.0, 1.5, 2.0, true},
                 {2.0, 1.5, 1.0, true}};
    for (const auto& c : cases) {
        // Slots 1 and 3 are 0 in every row, yet 1.0, 1.5, 2.0 is accepted, so the profile is
        // judged by its ends and its middle. The row with 1.0000005 is refused because a step of
        // 5e-7 is too small to count as a rise.
        const double samples[5] = {c.r0, 0.0, c.r2, 0.0, c.r4};
        EXPECT_EQ(CFilletManager::IsRadiusProfileAccepted(samples), c.accepted) << c.r0 << " " << c.r2 << " " << c.r4;
    }
}

TEST(ChamFilRecord, UnsetValuesAreReportedAndANegativeRadiusRefused) {
    CExtendedChamfilData record;
    // The sevens are marks: a getter that has no value to give must answer 0 and leave the
    // caller's variable alone.
    double area = 7.0;
    int type = 7;
    EXPECT_EQ(record.GetFaceArea(area), 0);
    EXPECT_EQ(area, 7.0);
    EXPECT_EQ(record.GetFaceType(type), 0);
    EXPECT_EQ(record.GetSimplifiedFaceType(type), 0);
    EXPECT_EQ(type, 7);
    record.SetFaceArea(2.5);
    EXPECT_EQ(record.GetFaceArea(area), 1);
    EXPECT_EQ(area, 2.5);
    // Starts at 0 so that reading -1 afterwards shows that the getter wrote it. Zero itself is
    // accepted below, so the refusal begins under zero.
    double radius = 0.0;
    EXPECT_EQ(record.SetCylinderRadius(-1.0), 0);
    record.GetCylinderRadius(radius);
    EXPECT_EQ(radius, -1.0);
    EXPECT_EQ(record.SetCylinderRadius(0.0), 1);
    record.GetCylinderRadius(radius);
    EXPECT_EQ(radius, 0.0);
}

/// A feature that records the order in which it was asked to create itself.
class RecordingFeature : public KVFeature {
public:
    RecordingFeature(std::vector<int>& created, int id, int stageTag, int interactive, int result = 1)
        : m_created(created), m_id(id), m_result(result) {
        m_iStageTag = stageTag;
        m_bInteractivePass = interactive;
    }
    int CreateInModeller() override {
        // Noted before the result is returned, so a creation that fails also appears in the order.
        m_created.push_back(m_id);
        return m_result;
    }

private:
    // A reference to the test's own vector, which must be alive whenever CreateInModeller is
    // called.
    std::vector<int>& m_created;
    int m_id;
    int m_result;
};

// The pass starts at the document's saved position and goes back over neighbouring entries that
// carry its stage tag. It then creates that run from first to last, so a feature is made before
// those that follow it in the list.
TEST_F(ChamFilStage, TheCreationPassMakesItsRunFirstToLastAndLeavesThePositionBeforeIt) {
    Open(kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight).value());
    CFilletManager* fillets = manager->GetFilletManager();
    ASSERT_NE(fillets, nullptr);
    std::vector<int> created;
    CObList& list = document->GetFeatureList();
    // A reference to the document's own field, so assigning to it sets where the next pass starts.
    POSITION& saved = document->m_pSavedListPosition;

    saved = nullptr;
    EXPECT_EQ(fillets->CreateInModeller(), 1);
    EXPECT_TRUE(created.empty());

    // [interactive 1] [separator 2] [fillet 3] [chamfer 4] [other stage 5]
    list.AddTail(new RecordingFeature(created, 1, KVStageNone, 1));
    list.AddTail(new RecordingFeature(created, 2, KVStagePassSeparator, 0));
    list.AddTail(new RecordingFeature(created, 3, KVStageChamferFillet, 0));
    const POSITION chamfer = list.AddTail(new RecordingFeature(created, 4, KVStageChamferFillet, 0));
    const POSITION other = list.AddTail(new RecordingFeature(created, 5, KVStageRibs, 0));

    // The position is on an entry of another stage, so there is no run to make: nothing is created
    // and the position stays put.
    saved = other;
    EXPECT_EQ(fillets->CreateInModeller(), 1);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(saved, other);

    // From 4 the walk goes back to 3 and stops at the separator 2, so 3 and 4 are created and the
    // position moves on to entry 1.
    saved = chamfer;
    EXPECT_EQ(fillets->CreateInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{3, 4}));
    EXPECT_EQ(saved, list.GetHeadPosition());  // just before the separator

    // A failed creation ends the pass with 0.
    created.clear();
    list.AddTail(new RecordingFeature(created, 6, KVStageChamferFillet, 0, 0));
    const POSITION last = list.AddTail(new RecordingFeature(created, 7, KVStageChamferFillet, 0));
    // From 7 the walk goes back to 6 and stops at 5, which belongs to another stage. Creation
    // starts with 6, which answers 0, so 7 is not tried.
    saved = last;
    EXPECT_EQ(fillets->CreateInModeller(), 0);
    EXPECT_EQ(created, (std::vector<int>{6}));
}

}  // namespace
