// Interactive recognition through the exported API on solids of the host stand-in: each kind
// recognises from faces selected in the host, the creation rebuilds the part with its volume,
// and refused selections leave the part whole.
#include "core/tests/AppCoreTestSupport.h"

#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "platform/host/IPartDoc.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <cmath>

namespace {

using appcoretest::AppCoreEnvironment;

struct Ray {
    double x, y, z, dx, dy, dz;
};

class InteractiveApi : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        m_savedNewDocument = g_bNewApiDocument;
        ASSERT_EQ(Start(), 1);
    }
    void TearDown() override {
        AppCoreEnvironment::TearDown();
        g_bNewApiDocument = m_savedNewDocument;
    }

    /// Opens the shape as the active part for a fresh API document; its volume.
    double OpenPart(const kernel::Shape& shape, const std::wstring& title) {
        const auto opened = m_host.OpenPartFromShape(shape, title);
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        g_pKVApp->initLoadActiveDoc();
        g_bNewApiDocument = 1;
        m_model = m_host.FindDocument(title);
        return testsupport::HostPartVolume(m_model);
    }

    void Select(const std::vector<Ray>& rays) {
        bool append = false;
        for (const Ray& ray : rays) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            m_model->SelectByRay(ray.x, ray.y, ray.z, ray.dx, ray.dy, ray.dz, 0.0001, hostapi::kSelectFace,
                                 append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
            ASSERT_NE(selected, VARIANT_FALSE) << "ray from " << ray.x << " " << ray.y << " " << ray.z;
            append = true;
        }
    }

    static int Recognize(const wchar_t* kind) { return RecognizeFeatureInteractive(&kind, 0); }

    CComPtr<IModelDoc> m_model;

private:
    int m_savedNewDocument = 0;
};

::testing::AssertionResult SameVolume(double expected, double actual) {
    if (expected > 0.0 && std::fabs(expected - actual) <= 1e-6 * expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "volume " << actual << " instead of " << expected;
}

struct KindCase {
    const char* name;
    kernel::Shape (*shape)();
    const wchar_t* kind;
    std::vector<Ray> rays;
    int typeCode;
};

kernel::Shape BossOnBlock() { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015); }
kernel::Shape HoleInPlate() { return testsupport::plateWithThroughHole(0.1, 0.08, 0.03, 0.01); }
kernel::Shape PlateOnBlock() { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.06, 0.05, 0.002); }
kernel::Shape OpenBox() { return testsupport::openBox(0.1, 0.08, 0.04, 0.004); }

TEST_F(InteractiveApi, EachKindRecognisesFromSelectedFacesAndTheRebuiltPartKeepsItsVolume) {
    const KindCase cases[] = {
        {"boss from its top face", BossOnBlock, L"Boss", {{0.05, 0.04, 0.1, 0, 0, -1}}, KVFeatureBossExtrude},
        {"cut from its wall", HoleInPlate, L"Cut", {{0.05, 0.04, 0.025, 1, 0, 0}}, KVFeatureCutExtrude},
        {"thicken of a plate's faces",
         PlateOnBlock,
         L"Thicken",
         {{0.05, 0.04, 0.1, 0, 0, -1},
          {0.0, 0.04, 0.021, 1, 0, 0},
          {0.1, 0.04, 0.021, -1, 0, 0},
          {0.05, 0.0, 0.021, 0, 1, 0},
          {0.05, 0.08, 0.021, 0, -1, 0}},
         KVFeatureBossThicken},
        {"shell from its inner floor", OpenBox, L"Shell", {{0.05, 0.04, 0.1, 0, 0, -1}}, KVFeatureShell},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Part" + std::to_wstring(&c - cases);
        const double volume = OpenPart(c.shape(), title);
        ASSERT_GT(volume, 0.0);
        Select(c.rays);
        ASSERT_EQ(Recognize(c.kind), 1);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
        auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetHead());
        EXPECT_EQ(feature->GetType(), c.typeCode);
        // The host's part has lost the feature until it is created again.
        EXPECT_FALSE(SameVolume(volume, testsupport::HostPartVolume(m_model))) << "the imported body kept the feature";
        const LONG before = testsupport::HostFeatureCount(m_model);
        EXPECT_NE(CreateFeatures(0), 0);
        EXPECT_GT(testsupport::HostFeatureCount(m_model), before);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

}  // namespace

namespace {

TEST_F(InteractiveApi, UndoRedoAndANewRecognitionAfterAnUndoKeepTheListsWhole) {
    const double volume = OpenPart(BossOnBlock(), L"Undo");
    Select({{0.05, 0.04, 0.1, 0, 0, -1}});
    ASSERT_EQ(Recognize(L"Boss"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    CInteractiveFeatureManager* manager = document->GetInteractiveFeatureManager();
    CInteractiveFeature* first = nullptr;
    manager->GetCurrent(first);
    ASSERT_NE(first, nullptr);
    const double without = first->GetBodyWithoutFeature().volume();
    EXPECT_TRUE(SameVolume(without, testsupport::HostPartVolume(m_model)));

    ASSERT_EQ(document->UndoAnInteractiveFeature(), 1);
    EXPECT_EQ(manager->CanUndo(), 0);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    ASSERT_EQ(document->RedoAnInteractiveFeature(), 1);
    EXPECT_TRUE(SameVolume(without, testsupport::HostPartVolume(m_model)));
    ASSERT_EQ(document->UndoAnInteractiveFeature(), 1);

    // Recognising again drops the undone feature: neither list may keep it.
    Select({{0.05, 0.04, 0.1, 0, 0, -1}});
    ASSERT_EQ(Recognize(L"Boss"), 1);
    EXPECT_EQ(manager->GetCount(), 1);
    EXPECT_EQ(manager->GetCurrentIndex(), 1);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    CInteractiveFeature* current = nullptr;
    manager->GetCurrent(current);
    EXPECT_EQ(document->GetFeatureList().GetHead(), current);
    EXPECT_NE(CreateFeatures(0), 0);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

TEST_F(InteractiveApi, RefusedSelectionsLeaveThePartAndTheListsAsTheyWere) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        const wchar_t* kind;
        std::vector<Ray> rays;
    };
    const Case cases[] = {
        // Deleting the boss's top face removes material: no cut.
        {"cut asked of a boss face", BossOnBlock, L"Cut", {{0.05, 0.04, 0.1, 0, 0, -1}}},
        // Deleting the hole's wall fills it: no boss.
        {"boss asked of a hole wall", HoleInPlate, L"Boss", {{0.05, 0.04, 0.025, 1, 0, 0}}},
        // A face that bounds no thin feature: its deletion gives no body.
        {"thicken of the block's bottom", BossOnBlock, L"Thicken", {{0.05, 0.04, -0.1, 0, 0, 1}}},
        {"shell of a solid block", BossOnBlock, L"Shell", {{0.05, 0.04, 0.1, 0, 0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Refused" + std::to_wstring(&c - cases));
        Select(c.rays);
        EXPECT_EQ(Recognize(c.kind), 0);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
        EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 0);
    }
}

}  // namespace

#include "modeler/AttributeMarkers.h"

namespace {

TEST_F(InteractiveApi, DeletingTheFacesOfABossLeavesTheBlockAndAnUnmarkedWorkingBody) {
    const double volume = OpenPart(BossOnBlock(), L"DeleteFaces");
    Select({{0.05, 0.04, 0.1, 0, 0, -1},
            {0.0, 0.04, 0.03, 1, 0, 0},
            {0.1, 0.04, 0.03, -1, 0, 0},
            {0.05, 0.0, 0.03, 0, 1, 0},
            {0.05, 0.08, 0.03, 0, -1, 0}});
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    selection->ReadHostSelection();
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    MOD_BODY body = document->m_WorkingBody.copy();
    ASSERT_EQ(feature.SetWorkingBody(body), 1);
    ASSERT_EQ(feature.RecognizeDeleteFaces(), 1);
    EXPECT_EQ(feature.GetType(), KVFeatureDeleteFaces);
    EXPECT_TRUE(SameVolume(0.1 * 0.08 * 0.02, feature.GetBodyWithoutFeature().volume()));
    EXPECT_TRUE(SameVolume(volume, feature.GetWorkingBody().volume()));
    MODENT_LIST faces;
    feature.GetWorkingBody().all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) EXPECT_FALSE(HasDelFacesMark(MOD_FACE(faces[i])));
    EXPECT_EQ(feature.CreateInModeller(), 1);
    selection->Clear();
}

}  // namespace
