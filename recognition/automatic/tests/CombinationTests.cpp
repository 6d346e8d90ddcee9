// The automatic combination of the common feature list: which fillet and chamfer entries join
// a group (radius; distances and kind; automatic entries only; never an entry with itself),
// what the group's first entry takes over, that only the absorbed entries leave the list, and
// that a combined fillet rebuilds both edges in one host fillet.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "features/CIfrCflChamferFeature.h"
#include "features/ChamfilEdgePoint.h"
#include "features/IfrCflFilletFeature.h"
#include "platform/modeler/MILDefs.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/combination/HoleCombination.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

namespace {

using automatictest::AutomaticFixture;

// Each test fills the document's feature list, by hand or through hole recognition, and runs a
// combine call of the manager or the hole validation behind it. The list is then compared by entry
// pointer, size and number of points, since a group lives on in its first entry and the others
// disappear. The recognition switches are static and the combine options sit in a single shared
// object, so both are set again for each run. Two tests go on to create the result in the host and
// compare volumes, which shows that no edge or position was lost. Lengths are in metres.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kHeight = 0.02;

class Combination : public AutomaticFixture {
protected:
    // The manager pointer is read after Open, so a SetUp run again within a test replaces the
    // pointer that came from the former document.
    void SetUp() override {
        AutomaticFixture::SetUp();
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        KVDocument::m_bRecognizeChamFil = 1;
        auto block = kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight);
        ASSERT_TRUE(block.ok());
        Open(*block);
        interactive = document->GetInteractiveRecogMgr();
        Options(1, 1);
    }
    void TearDown() override {
        KVDocument::m_bRecognizeChamFil = m_savedChamFil;
        AutomaticFixture::TearDown();
    }
    // The options belong to the one CKVFeatureControls instance and not to the document, so a
    // value set here outlasts a reopened part until SetUp turns both on again.
    static void Options(int fillets, int chamfers) {
        CKVFeatureControls::GetInstance()->SetCombineFilletsAutomatic(fillets);
        CKVFeatureControls::GetInstance()->SetCombineChamfersAutomatic(chamfers);
    }

    /// A fillet entry of one edge point, as the chamfer and fillet stage files it.
    KVFeature* AddFillet(double radius, const FRPosition& at, MODENT_LIST faces = {}) {
        // One point per entry makes the point count a count of members: 1 for an entry left alone,
        // 2 after it has absorbed another.
        AFR_Lin_List points;
        points.push(new ChamfilEdgePoint{at, 0});
        interactive->AddFilletFeature(points, radius, 1, document, faces, nullptr);
        // The call gives no entry back, so this relies on new entries being appended at the tail.
        return Entries().back();
    }
    // The edge point and support are the same on every call, so two chamfer entries can differ
    // only in distance, angle and type.
    KVFeature* AddChamfer(double distance, double angle, int type) {
        AFR_Lin_List points;
        points.push(new FRPosition(0.05, 0.0, kHeight));
        MODENT_LIST faces;
        FRPosition support(0.05, 0.001, kHeight);
        interactive->AddChamferFeature(points, distance, angle, support, type, document, nullptr, faces);
        return Entries().back();
    }
    // Takes entries made by AddFillet or AddChamfer only: the description is the head of the
    // entry's own list, and whatever is not a fillet there is read as a chamfer.
    static int PointCount(KVFeature* entry) {
        auto* feature = dynamic_cast<CInteractiveFeature*>(entry);
        CObject* description = feature->GetFeatureList().GetHead();
        if (auto* fillet = dynamic_cast<IfrCflFilletFeature*>(description)) {
            AFR_Lin_List points;
            fillet->GetChains(points);
            return points.num_entry();
        }
        return dynamic_cast<CIfrCflChamferFeature*>(description)->GetChains().num_entry();
    }
    static int FaceCount(KVFeature* entry) {
        MODENT_LIST faces;
        entry->GetFeatureFaces(faces);
        return faces.num_ents();
    }

    CInteractiveRecogMgr* interactive = nullptr;

private:
    // Initialised when the fixture is constructed, before SetUp sets the switch to 1, so it holds
    // the value from before the test. Repeated SetUp calls within a test do not overwrite it.
    int m_savedChamFil = KVDocument::m_bRecognizeChamFil;
};

// Twelve entries go in and two are absorbed, so ten must remain. Each entry that stays out differs
// from a possible partner in as little as possible, so that a single rule decides.
TEST_F(Combination, GroupsTakeOverTheirMembersAndOnlyTheMembersLeaveTheList) {
    // Entries that are no chamfer or fillet, and come before them, keep their places.
    manager->AddPassSeparator();
    auto* older = new KVFeature();
    older->m_iStageTag = KVStageVolume;
    older->m_bInteractivePass = 0;
    document->GetFeatureList().AddTail(older);

    MODENT_LIST bodyFaces;
    body.all_faces(bodyFaces);
    // Which face this is does not matter, because the test only counts it.
    MODENT_LIST topFace;
    topFace.add(bodyFaces[0]);
    KVFeature* fillet = AddFillet(0.002, {0.05, 0.0, kHeight});
    KVFeature* chamfer = AddChamfer(0.001, 0.7, 0);
    // The radius is off by half the kernel resolution, so the match has to use a tolerance and not
    // exact equality. The first fillet has no faces of its own, so the one face it ends up with
    // can only come from this entry.
    AddFillet(0.002 + 0.5 * FR_KERN_RESABS, {0.05, kWidth, kHeight}, topFace);  // joins the first
    AddChamfer(0.001, 0.7, 0);                                                 // joins the chamfer
    KVFeature* otherType = AddChamfer(0.001, 0.7, 1);
    // Sizes a few hundredths of a millimetre apart are different features.
    KVFeature* nearChamfer = AddChamfer(0.00104, 0.7, 0);
    // The radius is 0.00204 against 0.002, a difference of 0.04 mm, which bounds the matching
    // tolerance from above.
    KVFeature* nearFillet = AddFillet(0.00204, {0.05, kWidth / 2, kHeight});
    // An unequal chamfer keeps its own support face: it joins no other.
    KVFeature* unequal = AddChamfer(0.001, 0.7, 1);
    KVFeature* otherRadius = AddFillet(0.003, {0.0, 0.03, kHeight});
    // The radius is exactly that of the first fillet, so only the flag set on the next line keeps
    // this entry out of the group.
    KVFeature* interactiveEntry = AddFillet(0.002, {kLength, 0.03, kHeight});
    interactiveEntry->m_bInteractivePass = 1;
    KVFeature* separator = Entries()[0];

    // The result 1 means success and is no count: two entries are absorbed here, and the option
    // test expects 1 even where nothing is combined.
    EXPECT_EQ(manager->CombineChamfersFilletsAutomatic(), 1);
    // Pointers are compared, so the survivors must be the same objects in their old order, not new
    // entries built for the group.
    EXPECT_EQ(Entries(), (std::vector<KVFeature*>{separator, older, fillet, chamfer, otherType, nearChamfer,
                                                  nearFillet, unequal, otherRadius, interactiveEntry}));
    EXPECT_EQ(PointCount(fillet), 2);
    EXPECT_EQ(FaceCount(fillet), 1) << "the absorbed entry's faces";
    EXPECT_EQ(PointCount(chamfer), 2);
    EXPECT_EQ(PointCount(otherType), 1);
    EXPECT_EQ(PointCount(unequal), 1);
    EXPECT_EQ(PointCount(otherRadius), 1);
    EXPECT_EQ(PointCount(interactiveEntry), 1);
    auto* description = dynamic_cast<CInteractiveFeature*>(fillet)->GetFeatureList().GetHead();
    // The mark is set on the fillet description inside the entry, not on the list entry itself.
    EXPECT_EQ(dynamic_cast<IfrCflFilletFeature*>(description)->m_bCombined, 1);
}

// Every case starts with two equal fillets and two equal chamfers. Each kind that is combined
// removes one entry: 4 - 1 - 1 = 2 for both, 3 for one kind, 4 for none. Either recognition switch
// at 0 overrules both options.
TEST_F(Combination, OptionsAndSwitchesDecideWhatIsCombined) {
    struct Case {
        const char* name;
        int fillets, chamfers, automatic, chamFil;
        std::size_t entries;
    };
    const Case cases[] = {
        {"both", 1, 1, 1, 1, 2},
        {"fillets only", 1, 0, 1, 1, 3},
        {"chamfers only", 0, 1, 1, 1, 3},
        {"neither", 0, 0, 1, 1, 4},
        {"automatic recognition off", 1, 1, 0, 1, 4},
        {"chamfers and fillets off", 1, 1, 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh document. The framework has already run SetUp once and will run
        // TearDown at the end, so calling them in this order keeps the pairs balanced.
        TearDown();
        SetUp();
        AddFillet(0.002, {0.05, 0.0, kHeight});
        AddChamfer(0.001, 0.7, 0);
        // The two kinds alternate, so partners are never neighbours and a group has to be found
        // across an entry of the other kind.
        AddFillet(0.002, {0.05, kWidth, kHeight});
        AddChamfer(0.001, 0.7, 0);
        // Options and switches change only after the entries are filed, so all cases start from
        // the same list and only the combine call sees the difference.
        Options(c.fillets, c.chamfers);
        KVDocument::m_bRecognizeAutomaticFeatures = c.automatic;
        KVDocument::m_bRecognizeChamFil = c.chamFil;
        EXPECT_EQ(manager->CombineChamfersFilletsAutomatic(), 1);
        EXPECT_EQ(Entries().size(), c.entries);
    }
}

TEST_F(Combination, CombinedFilletIsOneHostFilletOfBothEdges) {
    KVFeature* front = AddFillet(0.003, {0.05, 0.0, kHeight});
    // This point lies halfway up the vertical edge at x = 0.1, y = 0.06. That edge shares no
    // corner with the top front edge of the first fillet, so the two roundings do not meet.
    AddFillet(0.003, {kLength, kWidth, 0.01});
    ASSERT_EQ(manager->CombineChamfersFilletsAutomatic(), 1);
    ASSERT_EQ(Entries().size(), 1u);
    KVDocument::m_bPerformFeatCountCheck = 1;
    const int before = manager->CountHostFeatures();
    document->SetCurrentFeature(front);
    ASSERT_EQ(front->CreateInModeller(), 1) << host.LastCreationFailure(title);
    // Two separate fillets would raise the count by two; the volume below then shows that the
    // single feature rounds both edges.
    EXPECT_EQ(manager->CountHostFeatures(), before + 1);
    auto expected = kernel::volume(testsupport::blockWithTwoRadiusFillets(kLength, kWidth, kHeight, 0.003, 0.003));
    ASSERT_TRUE(expected.ok());
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), *expected, 1e-6));
}

}  // namespace

namespace {

class HoleGridCombination : public AutomaticFixture {};

// The second case skips the combine call and serves as the control: four entries give four host
// features, one combined entry gives one, and the volume must be the same both times.
TEST_F(HoleGridCombination, EqualHolesOfAGridBecomeOneHoleFeatureAtEveryPosition) {
    struct Case {
        int combine;
        std::size_t entries;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 4}}) {
        SCOPED_TRACE(c.combine);
        TearDown();
        SetUp();
        const kernel::Shape grid = testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.003, 2, 0.02);
        auto expected = kernel::volume(grid);
        ASSERT_TRUE(expected.ok());
        auto plate = kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01);
        ASSERT_TRUE(plate.ok());
        // The holes are recognised on the grid and made in a part that holds only the plate.
        auto source = host.OpenPartFromShape(grid, L"grid");
        ASSERT_TRUE(source.ok());
        CComQIPtr<IPartDoc> sourcePart(source->p);
        CComPtr<IBody2> sourceBody;
        ASSERT_EQ(sourcePart->GetBody(&sourceBody), S_OK);
        const MOD_BODY work = MOD_BODY(sourceBody.p).copy();
        Open(*plate);
        // The working body is replaced after Open, which sets up the document for the bare plate.
        // The engine is then started on this body, so recognition finds holes that the part does
        // not have yet.
        document->m_WorkingBody = work;
        ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        KVDocument::m_bRecognizeHoles = 1;
        ASSERT_EQ(manager->RecognizeHoles(), 1);
        ASSERT_EQ(Entries().size(), 4u);

        if (c.combine == 1) {
            EXPECT_EQ(manager->CombineHolesAutomatic(), 1);
        }
        ASSERT_EQ(Entries().size(), c.entries);
        EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), static_cast<int>(c.entries))
            << "an absorbed hole is no longer an interactive result either";

        // Creation walks from the saved position towards the head. The position is taken after
        // combining, because one taken earlier could belong to an entry that has left the list.
        document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
        KVDocument::m_bPerformFeatCountCheck = 1;
        const int before = manager->CountHostFeatures();
        ASSERT_EQ(manager->CreateHolesInModeller(), 1) << host.LastCreationFailure(title);
        EXPECT_EQ(manager->CountHostFeatures(), before + static_cast<int>(c.entries));
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), *expected, 1e-6));
    }
}

}  // namespace

namespace {

TEST_F(HoleGridCombination, AHoleOfAnotherDepthIsNotTakenIntoTheOthers) {
    Open(testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.003, 2, 0.02));
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeHoles = 1;
    ASSERT_EQ(manager->RecognizeHoles(), 1);
    ASSERT_EQ(Entries().size(), 4u);
    auto* odd = dynamic_cast<CInteractiveFeature*>(Entries()[1]);
    ASSERT_NE(odd, nullptr);
    auto* hole = dynamic_cast<CIfrWizardHole*>(odd->GetFeatureList().GetHead());
    ASSERT_NE(hole, nullptr);
    double depth = 0.0;
    hole->GetDepth(depth);
    // Only the description changes; the body keeps four equal holes. The first, third and fourth
    // entries still match and join, so the odd one stays at index 1 of two.
    hole->SetDepth(depth / 2);
    EXPECT_EQ(manager->CombineHolesAutomatic(), 1);
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries()[1], odd);
}

TEST_F(HoleGridCombination, HolesOfOppositeOrTiltedAxesAreRefusedWithTheFirstAxis) {
    auto plate = kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01);
    ASSERT_TRUE(plate.ok());
    Open(*plate);
    struct Case {
        const char* name;
        FRUnitVector second;
    };
    // The opposite axis is parallel to the first, so testing for parallel lines would not refuse
    // it. The tilted one is about 5.7 degrees off and points the same way, so testing the sign
    // would not either.
    const Case cases[] = {{"opposite", FRUnitVector(0, 0, 1)}, {"tilted", normalise(FRVector(0, 0.1, -1))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInteractiveFeature first(nullptr);
        CInteractiveFeature second(nullptr);
        first.GetFeatureList().AddTail(new CIfrWizardHole(FRPosition(0.02, 0.02, 0.01), FRUnitVector(0, 0, -1), 1));
        second.GetFeatureList().AddTail(new CIfrWizardHole(FRPosition(0.06, 0.02, 0.01), c.second, 1));
        // A CObList does not delete its elements, so it can hold entries that live on the stack.
        CObList members;
        members.AddTail(&first);
        members.AddTail(&second);
        FRUnitVector axis;
        int reason = 0;
        EXPECT_EQ(ValidateHoleCombination(members, axis, reason), 0);
        EXPECT_EQ(reason, HoleCombinationAxesDiffer);
        // The axis is filled in even on refusal. The tilted second axis has z of about -0.995, so
        // this tolerance tells the two members apart.
        EXPECT_NEAR(axis.z(), -1.0, 1e-12);
    }
}

}  // namespace

namespace {

TEST_F(HoleGridCombination, APlainHoleCombinesByItsAxisAndTheWizardHolesAloneTellThePlacement) {
    Open(testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.003, 2, 0.02));
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeHoles = 1;
    ASSERT_EQ(manager->RecognizeHoles(), 1);
    ASSERT_EQ(Entries().size(), 4u);
    auto* first = dynamic_cast<CInteractiveFeature*>(Entries()[0]);
    auto* second = dynamic_cast<CInteractiveFeature*>(Entries()[1]);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    auto* recognised = dynamic_cast<CIfrWizardHole*>(first->GetFeatureList().GetHead());
    ASSERT_NE(recognised, nullptr);
    FRPosition at;
    FRUnitVector direction;
    recognised->GetPosition(at);
    recognised->GetDirection(direction);

    // A lone hole needs no engine: its axis is the answer.
    CObList one;
    one.AddTail(first);
    FRUnitVector axis;
    int reason = 0;
    EXPECT_EQ(ValidateHoleCombination(one, axis, reason), 1);
    // The % operator is the dot product, so 1 means the same direction and not merely a parallel
    // line.
    EXPECT_NEAR(axis % direction, 1.0, 1e-12);

    // The first hole as a plain hole of the same place and size still pairs with the second.
    double depth = 0.0;
    recognised->GetDepth(depth);
    CInteractiveFeature plain(nullptr);
    // An entry built by hand has no type or solid yet, so both are supplied here, the solid from
    // the recognised hole it replaces.
    plain.SetType(KVFeatureHole);
    MOD_BODY solid;
    ASSERT_EQ(first->GetFeatureSolid(solid), 1);
    plain.SetFeatureSolid(solid);
    // The plain hole takes a diameter, hence the doubled radius.
    plain.GetFeatureList().AddTail(new CIfrSimpleHole(at, direction, 1, 2 * recognised->GetRadius(), depth));
    CObList pair;
    pair.AddTail(&plain);
    pair.AddTail(second);
    reason = 0;
    EXPECT_EQ(ValidateHoleCombination(pair, axis, reason), 1) << reason;
    // This call is handed the axis that the validation before it has filled in, so the order of
    // the two matters.
    EXPECT_EQ(ValidateHolePlacements(pair, axis, reason), 1);
}

// A 16 x 16 grid of holes, one depth per row, that cannot share a hole feature (bare holes
// without a part round them are no mirror images of each other): every hole keeps its own entry.
TEST_F(HoleGridCombination, GridOfHolesThatCannotBeCombinedKeepsEveryEntry) {
    auto plate = kernel::makeBox({0, 0, 0}, 0.1, 0.1, 0.01);
    ASSERT_TRUE(plate.ok());
    Open(*plate);
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeHoles = 1;
    constexpr int side = 16;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            auto* entry = new CInteractiveFeature(nullptr);
            // The last position is 0.005 + 0.006 * 15 = 0.095, inside the 0.1 plate, and the
            // deepest row is 0.002 + 0.0005 * 15 = 0.0095, short of its thickness of 0.01. The
            // sixteen holes of a row agree in axis and depth, so there are candidates to be
            // examined.
            auto* hole = new CIfrWizardHole(FRPosition(0.005 + 0.006 * i, 0.005 + 0.006 * j, 0.01), FRUnitVector(0, 0, -1), 1);
            hole->SetDepth(0.002 + 0.0005 * i);
            entry->GetFeatureList().AddTail(hole);
            entry->m_bInteractivePass = 0;
            document->GetFeatureList().AddTail(entry);
        }
    }
    const std::vector<KVFeature*> before = Entries();
    // The time is only printed; no expectation depends on it, so a slow machine does not fail the
    // test.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(manager->CombineHolesAutomatic(), 1);
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "combining a " << side << " x " << side << " hole grid took " << took << " s\n";
    EXPECT_EQ(Entries(), before);
    for (KVFeature* entry : Entries()) {
        auto* hole = dynamic_cast<CIfrWizardHole*>(dynamic_cast<CInteractiveFeature*>(entry)->GetFeatureList().GetHead());
        // An unchanged list is not enough: an entry that had taken over another hole's position
        // would hold two.
        EXPECT_LE(hole->GetPositions().size(), 1u);
    }
}

}  // namespace
