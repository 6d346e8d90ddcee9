// The descriptions that create a feature of their own kind in the host, one row per kind on a
// block opened as the part: the sketch-based boss and cut extrudes, the shell, the rib network,
// the draft and the reference axis. Each gives the solid of the fixture that carries its
// feature (volume and validity); its clone rebuilds the same solid; a refusal of its host call
// reports the failure the kind reports and leaves the history as it was.
#include "features/tests/FeatureTestSupport.h"

#include "features/CIfrDraftFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRibFeature.h"
#include "features/CIfrShellFeat.h"
#include "features/CReferenceAxisFeature.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Validity.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/Fixtures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Sizes are in metres. kWall serves as shell thickness, floor height and rib thickness, and kSide
// as both the side and the depth of the square bosses, so changing one value moves several
// features and their fixtures together.
constexpr double kLength = 0.04;
constexpr double kWidth = 0.03;
constexpr double kHeight = 0.02;
constexpr double kWall = 0.002;
constexpr double kSide = 0.01;
constexpr double kDraft = 0.15;
constexpr double kRibHeight = 0.01;

kernel::Shape Block() { return *kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight); }

// Drives the kinds through the one table that Kinds() returns: open the starting shape, make the
// feature, run CreateInModeller, then compare the part with the fixture or, after a refused host
// call, with its own earlier state.
class DescriptionKinds : public ::testing::Test {
protected:
    // No part is opened here, because the starting shape depends on the kind. A test must call
    // Open before it makes a feature or counts the history; until then document is null.
    void SetUp() override {
        m_savedCountCheck = KVDocument::m_bPerformFeatCountCheck;
        m_savedAllowFailed = KVDocument::m_bAllowFailedFeatureCreation;
        KVDocument::m_bPerformFeatCountCheck = 1;
        KVDocument::m_bAllowFailedFeatureCreation = 0;
        testsupport::StartApplicationOnHost(host);
    }
    void TearDown() override {
        testsupport::StopApplication();
        CKVFeatureControls::DiscardInstance();
        KVDocument::m_bPerformFeatCountCheck = m_savedCountCheck;
        KVDocument::m_bAllowFailedFeatureCreation = m_savedAllowFailed;
    }

    /// Opens the shape as a new active part, with its document.
    void Open(const kernel::Shape& shape) {
        title = L"part" + std::to_wstring(++m_opened);
        auto opened = host.OpenPartFromShape(shape, title);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
    }
    MOD_BODY PartBody() {
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> body;
        if (part) part->GetBody(&body);
        return MOD_BODY(body.p);
    }
    LONG FeatureCount() { return testsupport::HostFeatureCount(model); }

    /// Creates the feature as the creation pass does; the part must then be a valid solid of the
    /// fixture's volume, with added more features in its history.
    testing::AssertionResult CreatesTheSolidOf(KVFeature& feature, const kernel::Shape& fixture, LONG added) {
        document->SetCurrentFeature(&feature);
        const LONG before = FeatureCount();
        if (feature.CreateInModeller() != 1)
            return testing::AssertionFailure() << "the creation failed: " << host.LastCreationFailure(title);
        if (FeatureCount() != before + added)
            return testing::AssertionFailure() << FeatureCount() - before << " features added:\n"
                                               << host.DescribeHistory(title);
        const MOD_BODY part = PartBody();
        if (part.isNULL() || part.check() != 1) return testing::AssertionFailure() << "the part is no valid solid";
        // The fixture is checked too, so that a faulty fixture is reported as such and not as a
        // volume error of the feature.
        if (!kernel::checkValidity(fixture).ok()) return testing::AssertionFailure() << "the fixture is no valid solid";
        const double expected = kernel::volume(fixture).value();
        const double actual = part.volume();
        if (std::fabs(actual - expected) > 1e-6 * expected)
            return testing::AssertionFailure() << "volume " << actual << " against the fixture's " << expected;
        return testing::AssertionSuccess();
    }

    /// A sketch of the current document whose plane passes through z with that normal, holding
    /// the kSide square about (x, y).
    static CSketch* Square(double x, double y, double z, const FRUnitVector& normal) {
        auto* sketch = new CSketch;
        sketch->SetPlane(FRPosition(x, y, z), normal);
        const double h = kSide / 2;
        // All corners share one z, so the square lies in its plane only for a normal along +z or
        // -z. The order round the corners does not depend on the normal, which lets a test flip
        // the normal and keep the geometry.
        const FRPosition corners[4] = {{x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}};
        for (int i = 0; i < 4; ++i) sketch->AddEntity(new CSketchLine(corners[i], corners[(i + 1) % 4], nullptr));
        return sketch;
    }
    static std::unique_ptr<CIfrShellFeat> Shell() {
        auto shell = std::make_unique<CIfrShellFeat>();
        // The one lip point is the centre of the top face, (0.02, 0.015, 0.02), so the top is the
        // face left open.
        shell->SetLipFacePoints({FRPosition(kLength / 2, kWidth / 2, kHeight)});
        shell->SetThickness(kWall);
        return shell;
    }
    /// A wall kWall thick under a line along x across the middle of the open box, from the
    /// height of the rib's top down to the floor.
    static std::unique_ptr<CIfrRibNetworkFeature> Network() {
        // The floor is kWall thick and the rib stands kRibHeight above it, so the sketch plane
        // lies at 0.002 + 0.01 = 0.012, still below the rim at 0.02. The direction set below
        // points down from there.
        const double z = kWall + kRibHeight;
        auto* sketch = new CSketch;
        sketch->SetPlane(FRPosition(0, 0, z), FRZAxis);
        sketch->AddEntity(new CSketchLine({0.01, kWidth / 2, z}, {kLength - 0.01, kWidth / 2, z}, nullptr));
        auto network = std::make_unique<CIfrRibNetworkFeature>();
        network->SetProfileSketch(sketch);
        network->SetThickness(kWall);
        network->SetDirection(FRUnitVector(0, 0, -1));
        return network;
    }
    /// The end wall at x = kLength drafted about the bottom face: a ray up into the bottom face,
    /// then one into the end wall.
    static std::unique_ptr<CIfrDraftFeature> Draft() {
        // Directions and points pair by index, with three coordinates for each ray. The first ray
        // starts at (0.02, 0.015, -0.01), under the block, and the second at (0.05, 0.015, 0.01),
        // beyond the end wall. Both begin 10 mm outside the solid, so the face meant is the first
        // one they meet.
        FRUnitVector directions[2] = {FRZAxis, -FRXAxis};
        double points[6] = {kLength / 2, kWidth / 2, -0.01, kLength + 0.01, kWidth / 2, kHeight / 2};
        FRUnitVector* d = directions;
        double* p = points;
        return std::make_unique<CIfrDraftFeature>(kDraft, 1, d, p, 2);
    }

    // part gives the shape to open, make builds the feature, and fixture builds the expected
    // solid. added is the growth of the history on success, which can exceed one; hostCall names
    // the host call that the refusal test makes fail.
    struct Kind {
        const char* name;
        std::function<kernel::Shape()> part;
        std::function<std::unique_ptr<KVFeature>()> make;
        std::function<kernel::Shape()> fixture;
        LONG added;
        const char* hostCall;
        int refusedError;
    };
    /// Every kind of this file. refusedError: the document error code a refusal of the host call
    /// leaves (-1: the code the document had).
    std::vector<Kind> Kinds() {
        const double cx = kLength / 2;
        const double cy = kWidth / 2;
        return {
            {"sketch boss along the sketch normal", Block,
             [=] {
                 return std::make_unique<CIfrBossExtrudeFeature2>(Square(cx, cy, kHeight, FRZAxis), kSide, 0.0, FRZAxis);
             },
             [] { return testsupport::blockWithRectangularBoss(kLength, kWidth, kHeight, kSide, kSide, kSide); }, 3,
             "IFeatureManager::CreateBossExtrusion", -1},
            {"sketch boss against the sketch normal", Block,
             [=] {
                 // Only the normal differs from the row above. The direction is still +z and the
                 // fixture is the same, so turning the sketch over must not turn the boss into the
                 // block.
                 return std::make_unique<CIfrBossExtrudeFeature2>(Square(cx, cy, kHeight, -FRZAxis), kSide, 0.0,
                                                                  FRZAxis);
             },
             [] { return testsupport::blockWithRectangularBoss(kLength, kWidth, kHeight, kSide, kSide, kSide); }, 3,
             "IFeatureManager::CreateBossExtrusion", -1},
            {"drafted sketch boss", Block,
             [=] {
                 return std::make_unique<CIfrBossExtrudeFeature2>(Square(cx, cy, kHeight, FRZAxis), kSide, 0.1, FRZAxis);
             },
             [] { return testsupport::plateWithDraftedBoss(kLength, kWidth, kHeight, kSide, kSide, 0.1); }, 3,
             "IFeatureManager::CreateBossExtrusion", -1},
            {"sketch cut", Block,
             [=] {
                 return std::make_unique<CIfrCutExtrudeFeature2>(Square(cx, cy, kHeight, FRZAxis), 0.005, 0.0,
                                                                 -FRZAxis);
             },
             [] { return testsupport::blockWithRectangularPocket(kLength, kWidth, kHeight, kSide, kSide, 0.005); }, 3,
             "IFeatureManager::CreateCutExtrusion", -1},
            {"shell", Block, [] { return Shell(); },
             [] { return testsupport::openBox(kLength, kWidth, kHeight, kWall); }, 1, "IModelDoc::InsertFeatureShell",
             -1},
            {"rib network", [] { return testsupport::openBox(kLength, kWidth, kHeight, kWall); },
             [] { return Network(); },
             [] { return testsupport::openBoxWithRib(kLength, kWidth, kHeight, kWall, kWall, kRibHeight); }, 3,
             "IModelDoc::InsertRib2", 1004},
            {"draft", Block, [] { return Draft(); },
             [] { return testsupport::blockWithDraftedEnd(kLength, kWidth, kHeight, kDraft); }, 1,
             "IModelDoc::InsertDraft", -1},
            {"reference axis", Block,
             [this] {
                 // The lambda captures this and not the document pointer, so it reads the document
                 // when make runs. Open replaces the document for each kind after the table is
                 // built, and a pointer copied earlier would be null or out of date. The axis adds
                 // no material, hence Block as the fixture.
                 return std::make_unique<CReferenceAxisFeature>(FRPosition(0, 0, kHeight),
                                                                FRPosition(kLength, 0, kHeight), document);
             },
             Block, 2, "IModelDoc::InsertAxis", -1},
        };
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

TEST_F(DescriptionKinds, EachKindGivesTheSolidOfItsFixture) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // Open comes before make, because a feature such as the axis takes the current document
        // when it is built. The error code must then end at 0, so a success leaves no failure code
        // behind.
        Open(kind.part());
        const std::unique_ptr<KVFeature> feature = kind.make();
        EXPECT_TRUE(CreatesTheSolidOf(*feature, kind.fixture(), kind.added));
        EXPECT_EQ(document->m_nErrorCode, 0);
    }
}

TEST_F(DescriptionKinds, ClonesKeepEveryParameterAndRebuildTheOriginalsSolid) {
    for (const Kind& kind : Kinds()) {
        Open(kind.part());
        std::unique_ptr<KVFeature> original = kind.make();
        auto* description = dynamic_cast<CIfrFeature*>(original.get());
        // The sketch-based extrudes clone as plain descriptions, and an axis has no clone.
        if (description == nullptr || dynamic_cast<CIfrExtrudeFeature*>(description) != nullptr) continue;
        SCOPED_TRACE(kind.name);
        CIfrFeature* raw = nullptr;
        ASSERT_EQ(description->Clone(raw), 1);
        std::unique_ptr<CIfrFeature> clone(raw);
        // The exact type is compared, because a clone of a base type would also fit the
        // CIfrFeature pointer.
        ASSERT_EQ(typeid(*clone), typeid(*description));
        // Destroying the original first exposes a clone that still depends on the original's
        // sketch or other data.
        original.reset();
        EXPECT_TRUE(CreatesTheSolidOf(*clone, kind.fixture(), kind.added));
    }
}

// Compares two descriptions and creates nothing in the host, so the sketch may hold entities that
// need not make a rib. A line, a circle and a point are the three entity kinds used, and the loop
// requires a new object of the same exact type for each, in the same order.
TEST_F(DescriptionKinds, ANetworkCloneKeepsEverySketchEntityKind) {
    Open(testsupport::openBox(kLength, kWidth, kHeight, kWall));
    std::unique_ptr<CIfrRibNetworkFeature> network = Network();
    const double z = kWall + kRibHeight;
    const FRPosition centre(kLength / 2, kWidth / 2, z);
    network->GetProfileSketch()->AddEntity(new CSketchCircle(centre, FRPosition(centre.x() + 0.005, centre.y(), z),
                                                             FRPosition(centre.x() - 0.005, centre.y(), z),
                                                             FRPosition(centre.x(), centre.y() + 0.005, z), nullptr));
    network->GetProfileSketch()->AddEntity(new CSketchPoint(centre, nullptr));
    network->SetDraftAngle(0.02);
    network->SetDraftOutward(0);
    CIfrFeature* raw = nullptr;
    ASSERT_EQ(network->Clone(raw), 1);
    std::unique_ptr<CIfrFeature> owned(raw);
    auto* copy = dynamic_cast<CIfrRibNetworkFeature*>(raw);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetThickness(), network->GetThickness());
    EXPECT_EQ(copy->GetDraftAngle(), 0.02);
    EXPECT_EQ(copy->IsDrafted(), 1);
    EXPECT_EQ(copy->GetDraftOutward(), 0);
    EXPECT_TRUE(copy->GetDirection() == network->GetDirection());
    const CObList& from = network->GetProfileSketch()->GetEntities();
    const CObList& to = copy->GetProfileSketch()->GetEntities();
    ASSERT_EQ(to.GetCount(), from.GetCount());
    // GetNext advances the positions, so the loop header has no step. The counts were asserted
    // equal before, so neither list is left with entries that go uncompared.
    for (POSITION a = from.GetHeadPosition(), b = to.GetHeadPosition(); a != nullptr && b != nullptr;) {
        CObject* original = from.GetNext(a);
        CObject* copied = to.GetNext(b);
        EXPECT_NE(original, copied);
        EXPECT_EQ(typeid(*copied), typeid(*original));
    }
    EXPECT_TRUE(copy->GetProfileSketch()->GetRootPoint() == network->GetProfileSketch()->GetRootPoint());
    EXPECT_TRUE(copy->GetProfileSketch()->GetNormal() == network->GetProfileSketch()->GetNormal());
}

TEST_F(DescriptionKinds, ARefusedKindReportsItsFailureAndLeavesNothingInTheHistory) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Open(kind.part());
        const std::unique_ptr<KVFeature> feature = kind.make();
        document->SetCurrentFeature(feature.get());
        // 77 is a marker that differs from both 0 and 1004. A kind that sets no code on refusal
        // leaves it standing, and one that does replaces it: the rib network must end at 1004, the
        // others at 77.
        document->m_nErrorCode = 77;
        const LONG before = FeatureCount();
        const double volume = PartBody().volume();
        // The call is made to fail only after the readings above are taken, and the failure is
        // cleared before the part is read again. S_FALSE counts as success for SUCCEEDED(), so a
        // feature that tests the result with that macro alone would miss the refusal.
        host.FailCall(kind.hostCall, S_FALSE);
        EXPECT_EQ(feature->CreateInModeller(), 0);
        host.ClearFailures();
        EXPECT_EQ(document->m_nErrorCode, kind.refusedError < 0 ? 77 : kind.refusedError);
        EXPECT_EQ(FeatureCount(), before) << host.DescribeHistory(title);
        EXPECT_NEAR(PartBody().volume(), volume, 1e-12 * volume);
    }
}

// Where failed creations are allowed a refused draft is passed over: the rebuild goes on, and
// the part is as it was.
TEST_F(DescriptionKinds, ARefusedDraftIsPassedOverWhereFailedCreationsAreAllowed) {
    Open(Block());
    // This flag turns the outcome round: in the refusal test the draft returns 0 and the code
    // stays 77, here it returns 1 and the code becomes 0. TearDown puts the saved flag back.
    KVDocument::m_bAllowFailedFeatureCreation = 1;
    const std::unique_ptr<CIfrDraftFeature> draft = Draft();
    document->SetCurrentFeature(draft.get());
    document->m_nErrorCode = 77;
    const LONG before = FeatureCount();
    const double volume = PartBody().volume();
    host.FailCall("IModelDoc::InsertDraft", S_FALSE);
    EXPECT_EQ(draft->CreateInModeller(), 1);
    host.ClearFailures();
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(FeatureCount(), before) << host.DescribeHistory(title);
    EXPECT_NEAR(PartBody().volume(), volume, 1e-12 * volume);
}

TEST_F(DescriptionKinds, AShellTakesOnlyItsLipFacesWhateverWasSelectedBefore) {
    Open(Block());
    FRPosition front(kLength / 2, 0, kHeight / 2);
    // Leaves the front face selected in the host. If the shell kept this selection when choosing
    // its lip face, the front would be opened as well and the volume would fall short of the open
    // box.
    ASSERT_EQ(document->PickFace(front, 0), 1);
    const std::unique_ptr<CIfrShellFeat> shell = Shell();
    EXPECT_TRUE(CreatesTheSolidOf(*shell, testsupport::openBox(kLength, kWidth, kHeight, kWall), 1))
        << "the front face selected beforehand must stay closed";
}

// The host sketch's z axis runs against the sketch normal: a boss along the normal is reversed.
TEST_F(DescriptionKinds, SketchBossIsReversedWhenItsDirectionRunsAgainstTheHostSketchAxis) {
    Open(Block());
    struct Case {
        const char* name;
        FRUnitVector normal;
        FRUnitVector direction;
        short flag;
    };
    // 7 is what the variable holds before the call. For a direction across the normal, and for one
    // at 45 degrees to it, the function returns 1 but leaves the flag as it was, so a caller must
    // set a default first. The two parallel rows yield 1 or 0.
    const Case cases[] = {
        {"along the normal", FRZAxis, FRZAxis, 1},
        {"against the normal", -FRZAxis, FRZAxis, 0},
        {"across the normal", FRZAxis, FRXAxis, 7},
        {"at an angle to the normal", FRZAxis, FRUnitVector(1, 0, 1), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIfrBossExtrudeFeature2 boss(Square(0.02, 0.015, kHeight, c.normal), kSide, 0.0, c.direction);
        short flag = 7;
        EXPECT_EQ(boss.GetSketchDirectionFlag(flag), 1);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(DescriptionKinds, SketchExtrudeWithoutAHostDocumentOrSketchCreatesNothing) {
    Open(Block());
    const LONG before = FeatureCount();
    CIfrCutExtrudeFeature2 noSketch(nullptr, 0.005, 0.0, -FRZAxis);
    EXPECT_EQ(noSketch.CreateInModeller(), 0);
    host.FailCall("IModelDoc::GetFeatureManager", E_FAIL);
    CIfrBossExtrudeFeature2 noManager(Square(0.02, 0.015, kHeight, FRZAxis), kSide, 0.0, FRZAxis);
    EXPECT_EQ(noManager.CreateInModeller(), 0);
    host.ClearFailures();
    EXPECT_EQ(FeatureCount(), before);
    // The count shows that the boss stopped at the failed feature manager and did not reach the
    // creation call. The feature without a sketch is a cut, so it would not show up in this count.
    EXPECT_EQ(host.CallCount("IFeatureManager::CreateBossExtrusion"), 0u);
}

}  // namespace
