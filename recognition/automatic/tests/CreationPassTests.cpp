// The creation side of the automatic pipeline: the pass separator, the interactive creation
// pass walking the latest recognition pass from the tail (newest first) and resuming before
// its separator, its stops and failures, the family passes, and a real plate whose hole and
// pocket are recognised and created as cut extrudes in a part holding only the base body.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "document/KVPassMaps.h"
#include "features/CCutThickenFeature.h"
#include "features/CExtrudeFeature.h"
#include "features/CHoleFeature.h"
#include "features/CRevolveVolumeFeature.h"
#include "modeler/HostToggles.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISketch.h"
#include "platform/kernel/Primitives.h"
#include "recognition/automatic/AutoDimension.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/LoaderFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using automatictest::AutomaticFixture;

// A feature that records when it is created and answers as told.
class RecordingFeature : public KVFeature {
public:
    RecordingFeature(std::vector<int>& log, int id, int answer = 1) : m_log(log), m_id(id), m_answer(answer) {}
    int CreateInModeller() override {
        m_log.push_back(m_id);
        return m_answer;
    }

private:
    std::vector<int>& m_log;
    int m_id;
    int m_answer;
};

class CreationPass : public AutomaticFixture {
protected:
    void SetUp() override {
        AutomaticFixture::SetUp();
        auto plate = kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01);
        ASSERT_TRUE(plate.ok());
        Open(*plate);
        interactive = document->GetInteractiveRecogMgr();
        ASSERT_NE(interactive, nullptr);
    }

    RecordingFeature* Append(int id, int answer = 1) {
        auto* feature = new RecordingFeature(created, id, answer);
        document->GetFeatureList().AddTail(feature);
        return feature;
    }
    void StartAtTail() { document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition(); }

    CInteractiveRecogMgr* interactive = nullptr;
    std::vector<int> created;
};

TEST_F(CreationPass, PassSeparatorIsAPlainFeatureThatNoPassCreates) {
    ASSERT_EQ(manager->AddPassSeparator(), 1);
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    KVFeature* separator = entries.front();
    EXPECT_EQ(separator->m_iStageTag, KVStagePassSeparator);
    EXPECT_EQ(separator->m_bInteractivePass, 0);
    EXPECT_EQ(separator->GetType(), KVFeatureGeneric);
    EXPECT_EQ(std::wstring(separator->GetName().GetString()), L"Untitled");
}

TEST_F(CreationPass, InteractivePassCreatesTheLatestPassNewestFirstAndResumesBeforeItsSeparator) {
    Append(1);
    Append(2);
    manager->AddPassSeparator();
    Append(3);
    Append(4);
    StartAtTail();

    EXPECT_EQ(interactive->CreateInteractiveFeaturesInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{4, 3}));
    ASSERT_NE(document->m_pSavedListPosition, nullptr);
    EXPECT_EQ(static_cast<RecordingFeature*>(document->GetFeatureList().GetAt(document->m_pSavedListPosition)),
              Entries()[1]) << "the next call starts with the pass before the separator";

    EXPECT_EQ(interactive->CreateInteractiveFeaturesInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(document->m_pSavedListPosition, nullptr);
    EXPECT_EQ(interactive->CreateInteractiveFeaturesInModeller(), 1) << "an exhausted list creates nothing";
    EXPECT_EQ(created.size(), 4u);
}

TEST_F(CreationPass, EntryOfAnotherPassStopsTheWalkWithoutPassingIt) {
    Append(1);
    RecordingFeature* other = Append(2);
    other->m_bInteractivePass = 0;
    Append(3);
    StartAtTail();
    EXPECT_EQ(interactive->CreateInteractiveFeaturesInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{3}));
    EXPECT_EQ(document->GetFeatureList().GetAt(document->m_pSavedListPosition), other);
}

TEST_F(CreationPass, FailedCreationStopsCreationWithError1004) {
    KVDocument::m_IsApiCall = 1;
    Append(1);
    Append(2, 0);
    Append(3);
    StartAtTail();
    EXPECT_EQ(interactive->CreateInteractiveFeaturesInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, 1004);
    EXPECT_EQ(created, (std::vector<int>{3, 2}));
}

TEST_F(CreationPass, NullEntryIsSkipped) {
    Append(1);
    document->GetFeatureList().AddTail(static_cast<CObject*>(nullptr));
    StartAtTail();
    EXPECT_EQ(interactive->CreateInteractiveFeaturesInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{1}));
}

TEST_F(CreationPass, FamilyPassesWithoutEntriesSucceedAndLeaveThePosition) {
    Append(1);
    StartAtTail();
    const POSITION start = document->m_pSavedListPosition;
    const int answers[] = {manager->CreateHolesInModeller(),         manager->CreateRibsInModeller(),
                           manager->CreatePatternsInModeller(),      manager->CreateSketchedBendsInModeller(),
                           manager->CreateEdgeHemFlangesInModeller(), manager->CreateChamfersFilletsInModeller(),
                           manager->CreateBasicFeaturesInModeller()};
    for (int answer : answers) EXPECT_EQ(answer, 1);
    EXPECT_EQ(document->m_pSavedListPosition, start);
    EXPECT_TRUE(created.empty());
}

// Sketched bends, edge flanges and hems share the sheet-metal stage tag. The flange pass creates
// the flanges and hems and stops at a sketched bend; the sketched-bend pass creates every
// sheet-metal entry, whatever its kind, and so leaves the flange pass nothing.
TEST_F(CreationPass, SheetMetalPassesOnAListOfBendsAndFlanges) {
    const auto sheetMetal = [&](int id, int type) {
        RecordingFeature* entry = Append(id);
        entry->SetType(type);
        KVFeature::SetStageTag(entry, KVStageSheetMetal);
        entry->m_bInteractivePass = 0;
    };
    const auto fill = [&] {
        // The document owns its entries: those of a run before are deleted here.
        for (KVFeature* entry : Entries()) delete entry;
        document->GetFeatureList().RemoveAll();
        created.clear();
        sheetMetal(1, KVFeatureSketchedBend);
        sheetMetal(2, KVFeatureHemFlange);
        sheetMetal(3, KVFeatureEdgeFlange);
        StartAtTail();
    };

    fill();
    EXPECT_EQ(manager->CreateEdgeHemFlangesInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{3, 2}));
    ASSERT_NE(document->m_pSavedListPosition, nullptr);
    EXPECT_EQ(document->GetFeatureList().GetAt(document->m_pSavedListPosition), Entries()[0]) << "left on the bend";
    EXPECT_EQ(manager->CreateSketchedBendsInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(document->m_pSavedListPosition, nullptr);

    fill();
    EXPECT_EQ(manager->CreateSketchedBendsInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(document->m_pSavedListPosition, nullptr);
    EXPECT_EQ(manager->CreateEdgeHemFlangesInModeller(), 1);
    EXPECT_EQ(created.size(), 3u) << "nothing is left to the flange pass";
}

TEST_F(CreationPass, CountHostFeaturesCountsTheHistory) {
    LONG count = 0;
    model->GetFeatureCount(&count);
    EXPECT_EQ(manager->CountHostFeatures(), static_cast<int>(count));
}

// ---- real parts -------------------------------------------------------------------------------------

class RebuiltPart : public AutomaticFixture {
protected:
    /// Opens the source part, then a document on a part that holds only the base body, whose
    /// working body becomes a copy of the source part's body, ready for the engine; the source's
    /// volume goes to sourceVolume. False when a step fails.
    bool OpenSourceOnBase(const kernel::Shape& source, const kernel::Shape& base, double& sourceVolume) {
        auto opened = host.OpenPartFromShape(source, L"source" + std::to_wstring(++m_sources));
        if (!opened.ok()) return false;
        CComQIPtr<IPartDoc> sourcePart(opened->p);
        CComPtr<IBody2> sourceBody;
        if (!sourcePart || sourcePart->GetBody(&sourceBody) != S_OK) return false;
        sourceVolume = MOD_BODY(sourceBody.p).volume();
        const MOD_BODY work = MOD_BODY(sourceBody.p).copy();
        Open(base);
        if (HasFatalFailure()) return false;
        document->m_WorkingBody = work;
        return afr_initialize(work.data(), "ZRV_KV_") != 0;
    }

    /// Recognises a copy of the source part's body as the working body of a document on a part
    /// that holds only the base body (OpenSourceOnBase), the creation position at the list's
    /// tail; the number of entries recognised.
    int RecogniseAndCreate(const kernel::Shape& source, const kernel::Shape& base, double& sourceVolume) {
        if (!OpenSourceOnBase(source, base, sourceVolume)) return -1;
        if (manager->RecognizeBasicFeatures() != 1) return -1;
        document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
        return static_cast<int>(Entries().size());
    }
    int m_sources = 0;
};

TEST_F(RebuiltPart, RecognisedHoleAndPocketAreCreatedAsCutExtrudesNewestFirst) {
    // Holes off: a hole is a cut of its own, not a hole-wizard hole of the compound-hole path.
    KVDocument::m_bRecognizeHoles = 0;
    double sourceVolume = 0.0;
    ASSERT_EQ(RecogniseAndCreate(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                                 *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01), sourceVolume),
              2);
    const int before = manager->CountHostFeatures();
    ASSERT_EQ(document->GetInteractiveRecogMgr()->CreateInteractiveFeaturesInModeller(), 1)
        << host.LastCreationFailure(title);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(document->m_pSavedListPosition, nullptr);
    EXPECT_GE(manager->CountHostFeatures(), before + 2);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));

    // The newest entry of the list was created first: its extrusion comes earlier in the history.
    std::vector<std::wstring> order;
    for (const hoststandin::FeatureRecord& record : host.FeatureHistory(title))
        if (host.ExtrusionOf(title, record.name)) order.push_back(record.name);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(std::wstring(Entries()[1]->GetName().GetString()), order[0]);
    EXPECT_EQ(std::wstring(Entries()[0]->GetName().GetString()), order[1]);
}

TEST_F(RebuiltPart, EveryRecognisedFeatureIsRebuiltWithTheSourceVolume) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> source;
        double height;
        int entries;
    };
    const Case cases[] = {
        {"cylindrical boss", [] { return testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015); }, 0.02, 1},
        {"slot", [] { return testsupport::blockWithSlot(0.1, 0.06, 0.02, 0.01, 0.008); }, 0.02, 1},
        {"step", [] { return testsupport::blockWithStep(0.1, 0.06, 0.02, 0.03, 0.008); }, 0.02, 1},
        {"grid of holes", [] { return testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.004, 2, 0.02); }, 0.01, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        double sourceVolume = 0.0;
        ASSERT_EQ(RecogniseAndCreate(c.source(), *kernel::makeBox({0, 0, 0}, 0.1, 0.06, c.height), sourceVolume),
                  c.entries);
        EXPECT_EQ(document->GetInteractiveRecogMgr()->CreateInteractiveFeaturesInModeller(), 1)
            << host.LastCreationFailure(title);
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
    }
}

}  // namespace

namespace {

// A hole the engine reports at the end of a break chain ending in a cone apex is rebuilt as a
// cut revolve, in a part that holds only the plate, with the volume of the part it came from.
TEST_F(RebuiltPart, ApexConeHoleIsRebuiltAsACutRevolve) {
    const double length = 0.1, width = 0.06, thickness = 0.01, radius = 0.005;
    double sourceVolume = 0.0;
    ASSERT_TRUE(OpenSourceOnBase(testsupport::plateWithThroughHole(length, width, thickness, radius),
                                 *kernel::makeBox({0, 0, 0}, length, width, thickness), sourceVolume));
    const enginestandin::FoundFeature hole = ApexConeHole(length / 2, width / 2, radius, thickness);
    enginestandin::Script::Instance().Add(document->m_WorkingBody, {hole});
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeBasicFeatures = 1;
    KVDocument::m_bRecognizeRevolves = 1;
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    ASSERT_EQ(Entries().size(), 1u);
    ASSERT_EQ(Entries().front()->GetType(), KVFeatureCutRevolve);
    document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
    ASSERT_EQ(document->GetInteractiveRecogMgr()->CreateInteractiveFeaturesInModeller(), 1)
        << host.LastCreationFailure(title);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
}

}  // namespace

namespace {

// The plane an up-to extrude ends at is the one made on its face: a part that already holds a
// reference plane never gets that older plane back.
TEST_F(CreationPass, ReferencePlaneOfAFaceIsTheNewPlaneNotAnOlderOne) {
    KVDocument::m_bPerformFeatCountCheck = 1;
    MOD_FACE top;
    MOD_FACE bottom;
    TopAndBottom(body, top, bottom);
    ASSERT_TRUE(top.notNULL() && bottom.notNULL());
    IFeature* older = nullptr;
    ASSERT_EQ(manager->CreateReferencePlane(top, older), 1);
    CComPtr<IFeature> olderPlane;
    olderPlane.Attach(older);
    IFeature* made = nullptr;
    ASSERT_EQ(manager->CreateReferencePlane(bottom, made), 1);
    CComPtr<IFeature> plane;
    plane.Attach(made);
    ASSERT_TRUE(plane);
    CComBSTR olderName;
    CComBSTR name;
    CComBSTR type;
    olderPlane->GetName(&olderName);
    plane->GetName(&name);
    plane->GetTypeName(&type);
    EXPECT_NE(name.ToWString(), olderName.ToWString());
    EXPECT_EQ(type.ToWString(), L"RefPlane");
    IFeature* selected = plane;
    EXPECT_EQ(manager->SelectReferencePlane(selected), 1);
}

}  // namespace

namespace {

// The constraint status of every profile sketch of the history, in order.
std::vector<LONG> ProfileSketchStatuses(IModelDoc* model) {
    std::vector<LONG> statuses;
    CComPtr<IFeature> feature;
    model->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR type;
        feature->GetTypeName(&type);
        if (type.ToWString() == L"ProfileFeature") {
            CComQIPtr<ISketch> sketch(feature.p);
            LONG status = -1;
            if (sketch) sketch->GetConstraintStatus(&status);
            statuses.push_back(status);
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return statuses;
}

// After the run, the automatic dimensions (by each scheme) or the fixed relations of the
// relation step define every profile sketch of the rebuilt plate fully, and leave its volume.
TEST_F(RebuiltPart, AutomaticDimensionsAndRelationsFullyDefineTheRebuiltSketches) {
    struct Case {
        const char* name;
        int autoDimension;
        int scheme;
        int addConstraints;
        short toggle11;
    };
    const Case cases[] = {
        {"baseline dimensions", 1, 0, 0, 0},
        {"ordinate dimensions, fixing on", 1, 1, 0, 1},
        {"chain dimensions, with relations", 1, 2, 1, 1},
        {"fixed relations alone", 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CKVFeatureControls* controls = CKVFeatureControls::GetInstance();
        controls->SetAutoDim(c.autoDimension);
        controls->SetAutoDimScheme(c.scheme);
        controls->SetAutoDimPlacementHoz(1);
        controls->SetAutoDimPlacementVert(2);
        controls->SetAddConstraintsToSketch(c.addConstraints);
        KVDocument::m_bAddConstraintsToSketch = c.addConstraints;
        KVDocument::m_bAutoConstrainAll = 0;
        // Holes off: the hole is a cut with a profile sketch of its own to define.
        KVDocument::m_bRecognizeHoles = 0;
        double sourceVolume = 0.0;
        ASSERT_EQ(RecogniseAndCreate(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                                     *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01), sourceVolume),
                  2);
        ASSERT_EQ(SetAppToggle(11, c.toggle11), S_OK);
        ASSERT_EQ(document->GetInteractiveRecogMgr()->CreateInteractiveFeaturesInModeller(), 1)
            << host.LastCreationFailure(title);
        document->setDimensionsAndRelations();
        const std::vector<LONG> statuses = ProfileSketchStatuses(model);
        ASSERT_GE(statuses.size(), 2u);
        for (LONG status : statuses) EXPECT_EQ(status, hostapi::kSketchFullyDefined);
        CComPtr<ISketch> open;
        EXPECT_EQ(model->GetActiveSketch(&open), S_FALSE) << "every sketch is closed again";
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        model->ForceRebuild(1, &rebuilt);
        EXPECT_EQ(rebuilt, VARIANT_TRUE);
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
    }
}

// Without toggle 11 neither class fixes anything, and without the options nothing is asked.
TEST_F(RebuiltPart, DimensionsAndRelationsFollowTheirOptions) {
    double sourceVolume = 0.0;
    CKVFeatureControls::GetInstance()->SetAutoDim(0);
    CKVFeatureControls::GetInstance()->SetAddConstraintsToSketch(1);
    KVDocument::m_bAddConstraintsToSketch = 0;
    KVDocument::m_bAutoConstrainAll = 0;
    ASSERT_EQ(RecogniseAndCreate(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                                 *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01), sourceVolume),
              2);
    ASSERT_EQ(SetAppToggle(11, 0), S_OK);
    ASSERT_EQ(document->GetInteractiveRecogMgr()->CreateInteractiveFeaturesInModeller(), 1);
    const std::vector<LONG> before = ProfileSketchStatuses(model);
    document->setDimensionsAndRelations();
    EXPECT_EQ(ProfileSketchStatuses(model), before);
    for (LONG status : before) EXPECT_EQ(status, hostapi::kSketchUnderDefined);
}

// The options map to the host's schemes and placements: option 1 is the ordinate scheme 3,
// 2 the chain scheme 2, anything else the baseline scheme 1; placement 1 is 1, anything else -1.
TEST(AutoDimensionOptions, MapToTheHostValues) {
    struct Case {
        int scheme, horizontal, vertical;
        int hostScheme, hostHorizontal, hostVertical;
    };
    const Case cases[] = {{0, 0, 1, 1, -1, 1}, {1, 1, 2, 3, 1, -1}, {2, 2, 0, 2, -1, -1}, {7, -3, 1, 1, -1, 1}};
    for (const Case& c : cases) {
        const AutoDimension dimension(c.scheme, c.scheme, c.horizontal, c.vertical);
        EXPECT_EQ(dimension.HorizontalScheme(), c.hostScheme);
        EXPECT_EQ(dimension.VerticalScheme(), c.hostScheme);
        EXPECT_EQ(dimension.HorizontalPlacement(), c.hostHorizontal);
        EXPECT_EQ(dimension.VerticalPlacement(), c.hostVertical);
    }
    const AutoDimension defaults;
    EXPECT_EQ(defaults.HorizontalScheme(), 1);
    EXPECT_EQ(defaults.VerticalPlacement(), -1);
}

}  // namespace

namespace {

// The older path rebuilds the plate with a hole and a pocket, through the creation pass of its
// own objects, with the volume the current path gives it.
TEST_F(RebuiltPart, OlderPathRebuildsThePlateWithTheVolumeOfTheCurrentPath) {
    const auto source = [] { return testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005); };
    const kernel::Shape base = *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01);
    double sourceVolume = 0.0;
    ASSERT_EQ(RecogniseAndCreate(source(), base, sourceVolume), 2);
    ASSERT_EQ(document->GetInteractiveRecogMgr()->CreateInteractiveFeaturesInModeller(), 1);
    const double currentVolume = PartBody().volume();
    ASSERT_TRUE(NearlyEqual(currentVolume, sourceVolume, 1e-6));

    for (int addRemove : {1, 0}) {
        SCOPED_TRACE(addRemove);
        TearDown();
        SetUp();
        KVDocument::m_bAddRemoveVolumes = addRemove;
        testsupport::TemporaryFolder folder;
        testsupport::writeTextFile(folder, "isold.txt", "0");
        testsupport::LoaderInFolder loader(folder.path());
        KVIdMap ids(10);
        KVAfsStatusMap first(10);
        KVAfsStatusMap second(10);
        KVCurrentPassMaps::m_pIdMap = &ids;
        KVCurrentPassMaps::m_pAfsStatusMap = &first;
        KVCurrentPassMaps::m_pAfsStatusMap2 = &second;
        struct ClearMaps {
            ~ClearMaps() { KVCurrentPassMaps::Clear(); }
        } clearMaps;
        double olderSource = 0.0;
        ASSERT_EQ(RecogniseAndCreate(source(), base, olderSource), 2);
        manager->m_nPassNumber = 1;
        int selfMade = 0;
        for (KVFeature* entry : Entries()) {
            EXPECT_EQ(entry->m_iStageTag, KVStageVolume);
            int selfCreate = 0;
            entry->GetSelfCreate(selfCreate);
            selfMade += selfCreate;
        }
        // With holes recognised the hole is a hole object that makes itself; the rest is mapped.
        EXPECT_EQ(selfMade, KVDocument::m_bRecognizeHoles == 1 ? 1 : 0);
        ASSERT_EQ(manager->CreateBasicFeaturesInModeller(), 1) << host.LastCreationFailure(title);
        EXPECT_EQ(document->m_nErrorCode, 0);
        EXPECT_EQ(manager->m_nMappedCount, 2 - selfMade);
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
    }
}

}  // namespace

namespace {

// The older path switched on beside the loader, with the maps of one pass current.
struct OlderPathOn {
    OlderPathOn() : loader(folder.path()) {
        testsupport::writeTextFile(folder, "isold.txt", "0");
        KVCurrentPassMaps::m_pIdMap = &ids;
        KVCurrentPassMaps::m_pAfsStatusMap = &first;
        KVCurrentPassMaps::m_pAfsStatusMap2 = &second;
    }
    ~OlderPathOn() { KVCurrentPassMaps::Clear(); }
    OlderPathOn(const OlderPathOn&) = delete;
    OlderPathOn& operator=(const OlderPathOn&) = delete;

    testsupport::TemporaryFolder folder;
    testsupport::LoaderInFolder loader;
    KVIdMap ids{10};
    KVAfsStatusMap first{10};
    KVAfsStatusMap second{10};
};

// A hole whose atomic features make a compound hole becomes a hole object of its own on the
// older path, which makes itself; a compound whose hole cannot be built goes on as the cuts of
// its members. The part rebuilt has the volume of the part it came from. (The engine finds no
// cone features; a counterbore's two holes are grouped into one hole.)
TEST_F(RebuiltPart, OlderPathMakesHoleObjectsOfCompoundHoles) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> source;
        int holes;
        int cuts;
    };
    const double l = 0.1, w = 0.06, t = 0.01;
    const Case cases[] = {
        {"through hole", [=] { return testsupport::plateWithThroughHole(l, w, t, 0.004); }, 1, 0},
        {"counterbored", [=] { return testsupport::plateWithCounterboredHole(l, w, t, 0.003, 0.006, 0.004); }, 1, 0},
        // The cone of a countersink and of a drill point is a member of the compound with its bore.
        {"countersunk", [=] { return testsupport::plateWithCountersunkHole(l, w, t, 0.003, 0.005, 1.5707963267949); }, 1,
         0},
        {"drilled", [=] { return testsupport::plateWithDrilledHole(l, w, t, 0.003, 0.006); }, 1, 0},
    };
    const kernel::Shape base = *kernel::makeBox({0, 0, 0}, l, w, t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KVDocument::m_bRecognizeHoles = 1;
        OlderPathOn older;
        double sourceVolume = 0.0;
        ASSERT_EQ(RecogniseAndCreate(c.source(), base, sourceVolume), c.holes + c.cuts);
        int holes = 0;
        int cuts = 0;
        for (KVFeature* entry : Entries()) {
            EXPECT_EQ(entry->m_iStageTag, KVStageVolume);
            EXPECT_EQ(entry->m_bInteractivePass, 0);
            if (dynamic_cast<CHoleFeature*>(entry) != nullptr && entry->GetType() == KVFeatureHole) ++holes;
            if (dynamic_cast<CCutExtrudeFeature*>(entry) != nullptr && entry->GetType() == KVFeatureCutExtrude) ++cuts;
            AFS* afs = nullptr;
            entry->GetAtomicFeature(afs);
            int status = 0;
            EXPECT_TRUE(older.first.Lookup(afs, status) && status == 2);
        }
        EXPECT_EQ(holes, c.holes);
        EXPECT_EQ(cuts, c.cuts);
        manager->m_nPassNumber = 1;
        ASSERT_EQ(manager->CreateBasicFeaturesInModeller(), 1) << host.LastCreationFailure(title);
        EXPECT_EQ(document->m_nErrorCode, 0);
        EXPECT_EQ(manager->m_nMappedCount, c.cuts) << "every hole made itself";
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
    }
}

// A depression the engine states as a break chain ending in an apex cone is a revolved cut that
// creates itself from the turned solid, not an extrude the mapping has to turn.
TEST_F(RebuiltPart, OlderPathRevolvesAnApexConeHoleFromItsOwnObject) {
    const double length = 0.1, width = 0.06, thickness = 0.01, radius = 0.005;
    KVDocument::m_bRecognizeHoles = 0;
    OlderPathOn older;
    double sourceVolume = 0.0;
    ASSERT_TRUE(OpenSourceOnBase(testsupport::plateWithThroughHole(length, width, thickness, radius),
                                 *kernel::makeBox({0, 0, 0}, length, width, thickness), sourceVolume));
    enginestandin::Script::Instance().Add(document->m_WorkingBody,
                                          {ApexConeHole(length / 2, width / 2, radius, thickness)});
    manager->m_nPassNumber = 1;
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    ASSERT_EQ(Entries().size(), 1u);
    auto* chain = dynamic_cast<CGenHolesChainFeature*>(Entries().front());
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetType(), KVFeatureCutRevolve);
    int selfCreate = 0;
    chain->GetSelfCreate(selfCreate);
    EXPECT_EQ(selfCreate, 1);
    double angle = 0.0;
    chain->GetRevolveAngle(angle);
    EXPECT_NEAR(angle, 6.2831853071796, 1e-9);

    document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
    ASSERT_EQ(manager->CreateBasicFeaturesInModeller(), 1) << host.LastCreationFailure(title);
    EXPECT_EQ(manager->m_nMappedCount, 0) << "the object made itself";
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
}

// A feature that cannot be extruded is made a thicken of its solid when volumes may be added
// and removed, and its volume goes back into the base body otherwise; either way the part keeps
// the volume it came with.
TEST_F(RebuiltPart, OlderPathThickensOrPutsBackAnUnmappableFeature) {
    const double length = 0.1, width = 0.06, thickness = 0.01, radius = 0.005;
    for (int addRemove : {1, 0}) {
        SCOPED_TRACE(addRemove);
        TearDown();
        SetUp();
        KVDocument::m_bRecognizeHoles = 0;
        KVDocument::m_bAddRemoveVolumes = addRemove;
        OlderPathOn older;
        double sourceVolume = 0.0;
        ASSERT_TRUE(OpenSourceOnBase(testsupport::plateWithThroughHole(length, width, thickness, radius),
                                     *kernel::makeBox({0, 0, 0}, length, width, thickness), sourceVolume));
        // A pocket the engine states without end faces: nothing to sketch an extrude on.
        enginestandin::FoundFeature pocket;
        pocket.type = FEA_POCKET;
        pocket.subType = FEA_THROUGH;
        pocket.volumeType = VOLUME_DEPRESSION;
        pocket.solid = Cylinder(length / 2, width / 2, 0, radius, thickness);
        enginestandin::Script::Instance().Add(document->m_WorkingBody, {pocket});
        manager->m_nPassNumber = 1;
        ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
        ASSERT_EQ(Entries().size(), 1u);
        EXPECT_EQ(document->m_nMarkedCountA, 1);
        KVFeature* entry = Entries().front();
        AFS* afs = nullptr;
        entry->GetAtomicFeature(afs);
        int status = 0;
        if (addRemove == 1) {
            EXPECT_NE(dynamic_cast<CCutThickenFeature*>(entry), nullptr);
            EXPECT_EQ(entry->GetType(), KVFeatureCutThicken);
            EXPECT_EQ(entry->m_iStageTag, KVStageVolume);
            EXPECT_TRUE(older.first.Lookup(afs, status) && status == 2);
            EXPECT_TRUE(older.second.Lookup(afs, status) && status == 4);
            EXPECT_EQ(entry->m_bVolumeApplied, 0);
            document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
            ASSERT_EQ(manager->CreateBasicFeaturesInModeller(), 1) << host.LastCreationFailure(title);
            EXPECT_EQ(manager->m_nMappedCount, 0) << "the thicken made itself";
            bool thickened = false;
            for (const hoststandin::FeatureRecord& record : host.FeatureHistory(title))
                thickened = thickened || record.typeName == L"ThickenCut";
            EXPECT_TRUE(thickened);
            EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
        } else {
            EXPECT_EQ(entry->GetType(), KVFeatureGeneric);
            EXPECT_TRUE(older.first.Lookup(afs, status) && status == 1);
            EXPECT_EQ(entry->m_bVolumeApplied, 1);
            EXPECT_EQ(manager->m_nPutBackCount, 1);
            EXPECT_TRUE(NearlyEqual(document->m_IntermediateBody.volume(), sourceVolume, 1e-6))
                << "the pocket is part of the base body again";
        }
    }
}

}  // namespace
