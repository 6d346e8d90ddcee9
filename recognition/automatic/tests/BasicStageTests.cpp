// The basic-feature stage on real parts: the engine's atomic features become interactive
// feature objects with boss and cut extrude descriptions and the working body shrinks to the
// body without them; the switches, the guards (exception 1009, failed body check 1010), the
// cancel test, the volume of a feature that gives no object, local recognition that finds
// nothing, the older-path switch file, the reset, and the sheet-metal stages' fixed face.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "document/KVPassMaps.h"
#include "features/CExtrudeFeature.h"
#include "platform/engine/FEAT_SET.h"

#include "features/CIfrRevolveFeature.h"

#include "document/CInteractiveSelectionSet.h"
#include "document/KVCancelDialog.h"
#include "features/CIfrExtrudeFeature.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoaderFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using automatictest::AutomaticFixture;

// The pocket is half as deep as the plate is thick, 0.005 against 0.01, so the tests tell the
// pocket from the through hole by cut depth alone. Keep the two values apart when changing these
// dimensions, because the loop in the first test sorts its entries by that difference.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kHoleRadius = 0.005;
constexpr double kPocket = 0.02;
constexpr double kPocketDepth = 0.005;
constexpr double kPi = 3.14159265358979;

// The pocket is square because kPocket is passed for both sides, so its volume is 0.02 * 0.02 *
// 0.005 = 2e-6, the figure the first test rebuilds from the constants.
kernel::Shape PlateWithHoleAndPocket() {
    return testsupport::plateWithHoleAndPocket(kLength, kWidth, kThickness, kHoleRadius, kPocket, kPocket,
                                               kPocketDepth);
}

// Unwraps an entry in two casts: the list entry must be an interactive feature, and the first
// feature inside it must be a cut extrude. Either mismatch gives null, so callers assert on the
// result before asking for a depth.
CIfrCutExtrudeFeature* CutOf(KVFeature* entry) {
    auto* feature = dynamic_cast<CInteractiveFeature*>(entry);
    return feature != nullptr ? dynamic_cast<CIfrCutExtrudeFeature*>(feature->GetFirstFeature()) : nullptr;
}

class BasicStage : public AutomaticFixture {};

TEST_F(BasicStage, HoleAndPocketBecomeCutExtrudesAndTheWorkingBodyBecomesTheBaseBox) {
    // Holes off: a hole is a cut of its own, not a hole-wizard hole of the compound-hole path.
    KVDocument::m_bRecognizeHoles = 0;
    Open(PlateWithHoleAndPocket());
    // Taken before the stage runs, so the last expectation can show that recognition worked on its
    // own body and left the part's volume alone.
    const double partVolume = body.volume();

    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    EXPECT_EQ(document->m_nErrorCode, 0);

    // The size is asserted before the loop because the code below expects one hole and one pocket
    // and nothing else, such as a leftover separator.
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    CIfrCutExtrudeFeature* hole = nullptr;
    CIfrCutExtrudeFeature* pocket = nullptr;
    for (KVFeature* entry : entries) {
        auto* feature = dynamic_cast<CInteractiveFeature*>(entry);
        ASSERT_NE(feature, nullptr);
        EXPECT_EQ(feature->GetType(), KVFeatureCutExtrude);
        EXPECT_EQ(feature->GetInteractiveType(), 0);
        EXPECT_EQ(feature->GetBossFlag(), 0);
        EXPECT_EQ(feature->m_bInteractivePass, 1) << "an engine extrude creates itself in the interactive pass";
        CIfrCutExtrudeFeature* cut = CutOf(entry);
        ASSERT_NE(cut, nullptr);
        double depth = 0.0;
        cut->GetDepth(depth);
        MOD_BODY solid;
        ASSERT_EQ(feature->GetFeatureSolid(solid), 1);
        // The order of the entries is not assumed. A depth of 0.01 marks the hole, and any other
        // depth goes to the pocket branch, where it must be 0.005. If both entries had the hole's
        // depth, the pocket pointer would stay null and the assertion after the loop would stop
        // the test.
        if (std::fabs(depth - kThickness) < 1e-9) {
            hole = cut;
            EXPECT_TRUE(NearlyEqual(solid.volume(), kPi * kHoleRadius * kHoleRadius * kThickness, 1e-3));
        } else {
            pocket = cut;
            EXPECT_NEAR(depth, kPocketDepth, 1e-9);
            EXPECT_TRUE(NearlyEqual(solid.volume(), kPocket * kPocket * kPocketDepth, 1e-9));
        }
    }
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(pocket, nullptr);
    EXPECT_EQ(pocket->GetEndCondition(), 0) << "the pocket is blind";
    EXPECT_TRUE(pocket->GetProfileFace().notNULL());
    EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 2) << "both registered for undo";

    const MOD_BODY& working = document->m_WorkingBody;
    EXPECT_EQ(working.num_faces(), 6) << "the plate without its features is a plain box";
    // Taking a cut out of the body means filling it: the volume goes back up to 0.1 * 0.06 * 0.01
    // = 6e-5, although the part itself holds less.
    EXPECT_TRUE(NearlyEqual(working.volume(), kLength * kWidth * kThickness, 1e-9));
    // After a successful run the working and the intermediate body must be the same body, not
    // merely two bodies of equal shape and size.
    EXPECT_EQ(working, document->m_IntermediateBody);
    EXPECT_EQ(working.check(), 1);
    // After a first run the count of the last run and the running total agree at 2. They part on a
    // second run, which a later test checks.
    EXPECT_EQ(manager->m_nLastEngineCount, 2);
    EXPECT_EQ(manager->m_nTotalEngineFeatures, 2);
    EXPECT_TRUE(NearlyEqual(body.volume(), partVolume, 1e-12)) << "the part itself is not touched";
}

// The opposite of the cut case: removing a boss takes material away, so the working body must drop
// to the bare block, 0.1 * 0.06 * 0.02 = 1.2e-4.
TEST_F(BasicStage, BossBecomesABossExtrude) {
    Open(testsupport::blockWithCylindricalBoss(kLength, kWidth, 0.02, 0.01, 0.015));
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    auto* feature = dynamic_cast<CInteractiveFeature*>(entries.front());
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->GetType(), KVFeatureBossExtrude);
    EXPECT_NE(dynamic_cast<CIfrBossExtrudeFeature*>(feature->GetFirstFeature()), nullptr);
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), kLength * kWidth * 0.02, 1e-9));
}

TEST_F(BasicStage, SecondRunOnTheShrunkBodyFindsNothingAndKeepsTheBody) {
    Open(PlateWithHoleAndPocket());
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    // Held for the comparison after the second run. A run that finds nothing must leave this very
    // body in place instead of swapping in an equal copy.
    const MOD_BODY afterFirst = document->m_WorkingBody;
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_EQ(document->m_WorkingBody, afterFirst);
    // The last-run count is overwritten with 0, while the total adds up over runs: 2 + 0 stays 2.
    EXPECT_EQ(manager->m_nLastEngineCount, 0);
    EXPECT_EQ(manager->m_nTotalEngineFeatures, 2);
}

// One row holds the values for the two static switches. The rows cover the three combinations with
// at least one switch off, so either switch alone has to be enough to stop the stage.
struct SwitchCase {
    const char* name;
    int automatic;
    int basic;
};

TEST_F(BasicStage, SwitchedOffStageReturnsOneAndChangesNothing) {
    Open(PlateWithHoleAndPocket());
    const MOD_BODY before = document->m_WorkingBody;
    const SwitchCase cases[] = {{"automatic off", 0, 1}, {"basic off", 1, 0}, {"both off", 0, 0}};
    // One opened document serves all rows, because a row that passes leaves the entries and the
    // working body as it found them.
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument::m_bRecognizeAutomaticFeatures = c.automatic;
        KVDocument::m_bRecognizeBasicFeatures = c.basic;
        // A switched-off stage answers 1, the same as a successful run, so a caller cannot tell
        // the two apart by the return value. The sheet-metal variant on the next line follows the
        // same two switches.
        EXPECT_EQ(manager->RecognizeBasicFeatures(), 1);
        EXPECT_EQ(manager->RecognizeSheetMetalBasicFeatures(), 1);
        EXPECT_TRUE(Entries().empty());
        EXPECT_EQ(document->m_WorkingBody, before);
    }
}

// A recogniser that fails the way a host or kernel error inside the engine would.
class ThrowingRecogniser : public enginestandin::Recogniser {
public:
    // Throws before writing either output, so the stage is left without features and without a
    // result body and has to fall back on the body it had.
    bool Recognise(const MOD_BODY&, std::vector<enginestandin::FoundFeature>&, MOD_BODY&) override {
        throw std::runtime_error("engine failure");
    }
};

// Pairs a way of breaking the run with the error code it must leave. The arrange function gets the
// host controller, which the engine-failure row ignores because it replaces the engine's
// recogniser instead.
struct GuardCase {
    const char* name;
    std::function<void(hoststandin::HostController&)> arrange;
    int errorCode;
};

TEST_F(BasicStage, GuardsTurnFailuresIntoErrorCodesAndKeepTheWorkingBody) {
    const GuardCase cases[] = {
        {"exception in the stage",
         [](hoststandin::HostController&) { enginestandin::SetRecogniser(std::make_unique<ThrowingRecogniser>()); },
         1009},
        {"result body fails the body check",
         [](hoststandin::HostController& controller) { controller.FailCall("IBody::Check", E_FAIL); }, 1010},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand, since the framework does so once per test and not once
        // per row. Without this the second row would start with the first row's error code and its
        // throwing recogniser.
        TearDown();
        SetUp();
        Open(PlateWithHoleAndPocket());
        const MOD_BODY before = document->m_WorkingBody;
        // The failure is armed only after the part is open and the body is recorded, so it strikes
        // the stage and not the set-up.
        c.arrange(host);
        EXPECT_EQ(manager->RecognizeBasicFeatures(), 0);
        EXPECT_EQ(document->m_nErrorCode, c.errorCode);
        // Both failures come before the stage commits anything: the body is the old one and no
        // half-made entries remain, even in the second row, where the engine did deliver a result.
        EXPECT_EQ(document->m_WorkingBody, before);
        EXPECT_TRUE(Entries().empty());
        // Disarms the injected host failure before the next row or the fixture's own tear-down
        // calls the host again.
        host.ClearFailures();
    }
}

TEST_F(BasicStage, CancelledDocumentReturnsZeroWithTheWorkingBodyUnchanged) {
    Open(PlateWithHoleAndPocket());
    const MOD_BODY before = document->m_WorkingBody;
    // The user confirmed the cancel in the dialog that the engine's notifications poll.
    KVCancelDialog::GetInstance().MarkCancelling();
    // The cancel is recorded in two places, the shared dialog and the document, and the test sets
    // both before the run.
    document->m_bCancelled = 1;
    EXPECT_EQ(manager->RecognizeBasicFeatures(), 0);
    // The dialog is one shared instance, so a cancel left on it would reach later tests. The check
    // above is an expectation and not an assertion, so this line is reached even when the check
    // fails.
    KVCancelDialog::GetInstance().ResetCancelled();
    EXPECT_EQ(document->m_WorkingBody, before);
    EXPECT_TRUE(Entries().empty());
}

// A missing body is told apart from a failed run by the error code: both return 0, but here the
// code stays 0 instead of 1009 or 1010.
TEST_F(BasicStage, NullWorkingBodyReturnsZeroWithoutErrorCode) {
    Open(PlateWithHoleAndPocket());
    document->m_WorkingBody = MOD_BODY();
    EXPECT_EQ(manager->RecognizeBasicFeatures(), 0);
    EXPECT_EQ(document->m_nErrorCode, 0);
}

// A hole stated as the end of a break chain ending in a cone apex: with basic-feature and
// revolve recognition on it is a cut revolve, built from its turned solid, and the engine's
// body without it is handed on.
TEST_F(BasicStage, ApexConeFeatureBecomesACutRevolve) {
    Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius));
    // The hole is placed at the middle of the plate, (0.05, 0.03), with the plate's own hole
    // radius and thickness, so the scripted feature matches real geometry in the body.
    const enginestandin::FoundFeature hole = ApexConeHole(kLength / 2, kWidth / 2, kHoleRadius, kThickness);
    // The script entry is tied to the working body, so it has to be added after Open has produced
    // that body and before the stage runs.
    enginestandin::Script::Instance().Add(document->m_WorkingBody, {hole});

    KVDocument::m_bRecognizeBasicFeatures = 1;
    KVDocument::m_bRecognizeRevolves = 1;
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    EXPECT_EQ(manager->m_nLastEngineCount, 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(document->m_WorkingBody.check(), 1);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries().front()->GetType(), KVFeatureCutRevolve);
    auto* entry = dynamic_cast<CInteractiveFeature*>(Entries().front());
    ASSERT_NE(entry, nullptr);
    // The entry type alone does not prove how the feature was built. The first feature inside the
    // entry must also be a cut revolve, since the angle is read from there.
    auto* revolve = dynamic_cast<CIfrCutRevolveFeature*>(entry->GetFeatureList().GetHead());
    ASSERT_NE(revolve, nullptr);
    double angle = 0.0;
    revolve->GetRevolveAngle(angle);
    // A complete hole needs a full turn, 2 * pi, or about 6.283.
    EXPECT_NEAR(angle, 2 * 3.14159265358979, 1e-9);
}

TEST_F(BasicStage, LocalRecognitionThatFindsNothingDropsTheTrailingPassSeparator) {
    struct Case {
        const char* name;
        int totalHoles;
        std::size_t entriesLeft;
        int nothingFound;
    };
    // The separator is the single entry in the list before the run. With 0 holes counted it is
    // dropped, leaving 0 entries, and the nothing-found flag is raised. With 1 hole counted it
    // stays, leaving 1 entry, and the flag stays 0. Only the counter is set; no hole entry is
    // added.
    const Case cases[] = {{"no holes before", 0, 0, 1}, {"holes recognised before", 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius));
        CLocalFeatureRecogMgr* local = document->GetLocalRecogMgr();
        ASSERT_NE(local, nullptr);
        MODENT_LIST faces;
        body.all_faces(faces);
        MOD_FACE bottom;
        for (int i = 0; i < faces.num_ents(); ++i) {
            MOD_FACE face(faces[i]);
            // The % operator is the dot product of two unit vectors, so a value above 1 - 1e-9
            // means the normal points along -z.
            if ((face.planar_normal() % -FRZAxis) > 1.0 - 1e-9) bottom = face;
        }
        ASSERT_TRUE(bottom.notNULL());
        // The engine is told it finds nothing in the plate.
        enginestandin::Script::Instance().Add(document->m_WorkingBody, {});
        // A face in this list is what makes the next run a local one. The stage empties the list,
        // so a further run would need its faces added again.
        local->GetLocalFaceList().add(bottom.data());
        // The separator has to be the last entry when the stage starts, because only a trailing
        // one is a candidate for removal.
        manager->AddPassSeparator();
        manager->m_nTotalHoles = c.totalHoles;

        EXPECT_EQ(manager->RecognizeBasicFeatures(), 1);
        EXPECT_EQ(Entries().size(), c.entriesLeft);
        EXPECT_EQ(local->GetNothingFoundFlag(), c.nothingFound);
        EXPECT_EQ(local->GetLocalFaceList().num_ents(), 0) << "the local face list is used up";
    }
}

TEST_F(BasicStage, LocalRecognitionOfAFeatureFaceFindsThatFeatureOnly) {
    // Holes off: a hole is a cut of its own, not a hole-wizard hole of the compound-hole path.
    KVDocument::m_bRecognizeHoles = 0;
    Open(PlateWithHoleAndPocket());
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE wall;
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        // The cone family includes cylinders, so this test picks the wall of the round hole. The
        // walls and floor of the pocket are planar and do not match.
        if (face.surf_type() == MIL_CONE_FAMILY) wall = face;
    }
    ASSERT_TRUE(wall.notNULL());
    document->GetLocalRecogMgr()->GetLocalFaceList().add(wall.data());
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    const std::vector<KVFeature*> entries = Entries();
    // The part holds two features and a full run reports both, so a single entry shows that the
    // picked face narrowed the search.
    ASSERT_EQ(entries.size(), 1u);
    CIfrCutExtrudeFeature* cut = CutOf(entries.front());
    ASSERT_NE(cut, nullptr);
    double depth = 0.0;
    cut->GetDepth(depth);
    EXPECT_NEAR(depth, kThickness, 1e-9) << "the hole, not the pocket";
    EXPECT_EQ(document->GetLocalRecogMgr()->GetNothingFoundFlag(), 0);
}

// ---- the older-path switch file ----------------------------------------------------------------

class CurrentFolder {
public:
    // The old folder is saved in the initialiser, before the body switches to the new one. The
    // current folder belongs to the whole process, so the destructor must put it back for the
    // tests that follow.
    explicit CurrentFolder(const std::filesystem::path& folder) : m_saved(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

TEST(OlderPathSwitch, FirstCharacterZeroSelectsTheOlderPath) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        int older;
    };
    // Only the first character decides: "0 older" selects the older path just as "0" does, and any
    // other first character does not. A missing file and an empty one both leave the newer path in
    // use.
    const Case cases[] = {{"no file", nullptr, 0}, {"zero", "0", 1},     {"zero then text", "0 older", 1},
                          {"one", "1", 0},         {"letter", "x", 0}, {"empty file", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per row keeps the file of one row from being found by the next. The null
        // check below matters because a null content writes no file, while "" writes an empty one.
        testsupport::TemporaryFolder folder;
        if (c.content != nullptr) testsupport::writeTextFile(folder, "isold.txt", c.content);
        testsupport::LoaderInFolder loader(folder.path());
        EXPECT_EQ(CAutomaticRecogMgr::IsOlderPathSelected(), c.older);
    }
}

TEST(OlderPathSwitch, OnlyTheFileBesideTheLoaderCounts) {
    testsupport::TemporaryFolder running;
    testsupport::TemporaryFolder loaderFolder;
    testsupport::writeTextFile(running, "isold.txt", "0");
    // Declared after the folder it enters, so it is destroyed first and the process has left the
    // folder before the folder object goes.
    CurrentFolder inside(running.path());
    EXPECT_EQ(CAutomaticRecogMgr::IsOlderPathSelected(), 0) << "no loader, no switch";
    testsupport::LoaderInFolder loader(loaderFolder.path());
    EXPECT_EQ(CAutomaticRecogMgr::IsOlderPathSelected(), 0) << "a file in the current folder is ignored";
    testsupport::writeTextFile(loaderFolder, "isold.txt", "0");
    // The same loader answered 0 a moment ago, so the file is looked up on each call and the
    // answer is not kept from an earlier one.
    EXPECT_EQ(CAutomaticRecogMgr::IsOlderPathSelected(), 1);
}

// The older path leaves one stage-tag-1 cut object per atomic feature, marked mappable and
// kept in the pass's maps, and the manager keeps the set for the pass's creation.
TEST_F(BasicStage, TheOlderPathLeavesMarkedCutObjectsAndKeepsTheSet) {
    testsupport::TemporaryFolder folder;
    testsupport::writeTextFile(folder, "isold.txt", "0");
    testsupport::LoaderInFolder loader(folder.path());
    Open(PlateWithHoleAndPocket());
    KVAfsStatusMap first(10);
    KVAfsStatusMap second(10);
    KVIdMap ids(10);
    // The pass maps are reached through static pointers to the local maps above. This guard clears
    // the pointers on every way out, including a failed assertion, and being declared after the
    // maps it runs before they are destroyed.
    struct ClearMaps {
        ~ClearMaps() { KVCurrentPassMaps::Clear(); }
    } clearMaps;
    manager->m_nPassNumber = 1;
    // The three maps are shared by both rows. The row with 1 comes first, so the second map is
    // still empty when its entries are expected to be absent.
    for (int addRemove : {1, 0}) {
        SCOPED_TRACE(addRemove);
        // The first row uses the document opened above. The second needs a new one, and its pass
        // number has to be set again because the manager is new as well.
        if (addRemove == 0) {
            TearDown();
            SetUp();
            Open(PlateWithHoleAndPocket());
            manager->m_nPassNumber = 1;
        }
        KVDocument::m_bAddRemoveVolumes = addRemove;
        KVDocument::m_bRecognizeHoles = 0;  // else the hole is a hole object of its own
        KVCurrentPassMaps::m_pIdMap = &ids;
        KVCurrentPassMaps::m_pAfsStatusMap = &first;
        KVCurrentPassMaps::m_pAfsStatusMap2 = &second;
        ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
        ASSERT_EQ(Entries().size(), 2u);
        // One pass leaves one set. The size is asserted first because the next line reads element
        // 0 and casts it without a type check.
        ASSERT_EQ(manager->m_FeatureSets.num_entry(), 1);
        auto* set = static_cast<FEAT_SET*>(manager->m_FeatureSets[0]);
        ASSERT_NE(set, nullptr);
        for (KVFeature* entry : Entries()) {
            EXPECT_NE(dynamic_cast<CCutExtrudeFeature*>(entry), nullptr);
            EXPECT_EQ(entry->GetType(), KVFeatureCutExtrude);
            EXPECT_EQ(entry->m_iStageTag, KVStageVolume);
            EXPECT_EQ(entry->m_bInteractivePass, 0);
            EXPECT_EQ(entry->m_bVolumeApplied, 0) << "nothing needed putting back";
            AFS* afs = nullptr;
            // The atomic feature behind an entry is the key under which both maps hold its status.
            entry->GetAtomicFeature(afs);
            int status = 0;
            EXPECT_TRUE(first.Lookup(afs, status));
            EXPECT_EQ(status, 2);
            // The second map gets an entry only with add-remove volumes off, while the first map
            // holds status 2 in both rows.
            EXPECT_EQ(second.Lookup(afs, status) != 0, addRemove == 0);
        }
        EXPECT_EQ(manager->m_nPutBackCount, 0);
        EXPECT_EQ(document->m_WorkingBody.num_faces(), 6) << "the base box is left to recognise";
    }
}

// The basic stage hands each pass's feature set to the feature-set print, which is a developer
// dump without output: a run leaves the folder it runs in as it was.
TEST_F(BasicStage, TheFeatureSetPrintOfAPassWritesNoFile) {
    testsupport::TemporaryFolder folder;
    // Read before the switch below, because afterwards the original folder could no longer be
    // asked for.
    const std::filesystem::path running = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // Restores the folder on every way out, including a failed assertion, and before the temporary
    // folder object is destroyed.
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{running};
    Open(PlateWithHoleAndPocket());
    manager->m_nPassNumber = 1;
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    // Shows that the pass did produce a set with two features, so the empty folder below is not
    // simply the result of having nothing to print.
    EXPECT_EQ(manager->m_nLastEngineCount, 2);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// ---- reset and statistics -------------------------------------------------------------------------

TEST_F(BasicStage, ReInitResetsTheRunButKeepsPassNumberAndCumulativeCounters) {
    Open(PlateWithHoleAndPocket());
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    // The fields are given non-zero values by hand, so a reset to 0 can be told from a field that
    // was 0 all along. The kept counters get values of their own, 3 and 4, while the engine total
    // of 2 comes from the real run above.
    manager->m_nPassNumber = 3;
    manager->m_nTotalHoles = 4;
    manager->m_nPutBackCount = 5;
    manager->m_nMappedCount = 6;
    manager->m_bSketchViaPlane = 1;
    manager->m_bPlaneRouteUsed = 1;
    manager->m_bBaseExtrudeCreated = 1;
    manager->m_HolesBody = document->m_WorkingBody;
    document->m_nErrorCode = 1004;
    document->m_bCancelled = 1;

    EXPECT_EQ(manager->ReInitAutomaticRecogMgr(), 1);
    EXPECT_EQ(manager->m_nPassNumber, 3);
    EXPECT_EQ(manager->m_nTotalHoles, 4);
    EXPECT_EQ(manager->m_nTotalEngineFeatures, 2);
    // The last-run count was 2 after the run and is cleared, while the total above keeps its 2:
    // the reset ends a run, not the statistics.
    EXPECT_EQ(manager->m_nLastEngineCount, 0);
    EXPECT_EQ(manager->m_nPutBackCount, 0);
    EXPECT_EQ(manager->m_nMappedCount, 0);
    EXPECT_EQ(manager->m_bSketchViaPlane, 0);
    EXPECT_EQ(manager->m_bPlaneRouteUsed, 0);
    EXPECT_EQ(manager->m_bBaseExtrudeCreated, 0);
    EXPECT_TRUE(manager->m_HolesBody.isNULL());
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(document->m_bCancelled, 0);
    EXPECT_EQ(Entries().size(), 2u) << "the recognised features stay";
}

TEST_F(BasicStage, ChamferAndFilletCountsAreZeroBeforeTheirStageRuns) {
    Open(PlateWithHoleAndPocket());
    int counts[14];
    // Filled with -1 so that each zero found below must have been written by the call.
    for (int& count : counts) count = -1;
    EXPECT_EQ(manager->GetChamFilCounts(counts), 1);
    for (int count : counts) EXPECT_EQ(count, 0);
    // Asking for the counts must not create the chamfer and fillet manager as a side effect.
    EXPECT_EQ(manager->GetChamFilManager(), nullptr);
}

// ---- the sheet-metal stages' fixed face -----------------------------------------------------------

TEST_F(BasicStage, SheetMetalStagesWithoutAFixedFaceFailSafely) {
    Open(PlateWithHoleAndPocket());
    KVDocument::m_bRecognizeSheetMetal = 1;
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    // A missing selection set and one without base faces both mean that no fixed face was chosen,
    // so either is an acceptable start for this test.
    if (selection != nullptr) {
        MODENT_LIST baseFaces;
        ASSERT_EQ(selection->GetBaseFaces(baseFaces), 0);
    }
    const MOD_BODY before = document->m_WorkingBody;
    // Without a fixed face the stages answer 0, yet the error code stays 0 and the body is kept.
    // The caller sees a stage that did not run, not an error.
    EXPECT_EQ(manager->RecognizeSketchedBends(0), 0);
    EXPECT_EQ(manager->RecognizeAutoHemEdgeBends(), 0);
    EXPECT_EQ(document->m_WorkingBody, before);
    EXPECT_EQ(document->m_nErrorCode, 0);
}

}  // namespace
