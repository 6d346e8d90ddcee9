// Drafts and shells of a block: the four sides drafted about the top face either way, checked
// against a frustum ruled between two rectangles; the block hollowed inward and outward from
// its removed top, checked against boxes cut from boxes; their definitions changed; refusals.
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/IDraftFeatureData.h"
#include "platform/host/IShellFeatureData.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kL = 0.04;
constexpr double kW = 0.03;
constexpr double kH = 0.01;

class DraftShellTest : public hosttest::SolidFeatureTest {
protected:
    void SetUp() override { Open(); }
    void Open() {
        auto opened = host.OpenPartFromShape(hosttest::box(0, 0, 0, kL, kW, kH), L"block" + std::to_wstring(++m_opened));
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    /// The top face with mark 1, the four sides with mark 2.
    void SelectTopAndSides() {
        ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, 1.0}, {0, 0, -1}, VARIANT_FALSE, 1));
        ASSERT_TRUE(SelectFaceByRay({-1.0, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_TRUE, 2));
        ASSERT_TRUE(SelectFaceByRay({1.0, kW / 2, kH / 2}, {-1, 0, 0}, VARIANT_TRUE, 2));
        ASSERT_TRUE(SelectFaceByRay({kL / 2, -1.0, kH / 2}, {0, 1, 0}, VARIANT_TRUE, 2));
        ASSERT_TRUE(SelectFaceByRay({kL / 2, 1.0, kH / 2}, {0, -1, 0}, VARIANT_TRUE, 2));
    }
    /// The block drafted about its top: the bottom wider (or narrower) by 2 h tan(angle).
    static kernel::Shape Drafted(double angle, bool wider) {
        const double grow = (wider ? 2.0 : -2.0) * kH * std::tan(angle);
        return hosttest::frustum(kL / 2, kW / 2, 0.0, kL + grow, kW + grow, kH, kL, kW);
    }

    int m_opened = 0;
};

TEST_F(DraftShellTest, DraftAboutTheTopNarrowsTheBlockAlongThePull) {
    const double angle = 5.0 * kPi / 180.0;
    for (const SHORT reverse : {SHORT{0}, SHORT{1}}) {
        SCOPED_TRACE(reverse != 0 ? "pulled down" : "pulled up");
        if (reverse != 0) Open();
        SelectTopAndSides();
        ASSERT_EQ(document->InsertDraft(angle, reverse, 0, 0, 0), S_OK) << Failure();
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeDraft);
        // Pulled up (the top's normal), the block narrows upward: its bottom is the wider end.
        EXPECT_TRUE(BodyMatches(Drafted(angle, reverse == 0)));
    }
    // The angle through the definition.
    CComPtr<IFeature> draft = LastFeature();
    auto data = DataOf<IDraftFeatureData>(draft);
    ASSERT_TRUE(data);
    LONG count = 0;
    data->GetFaceCount(&count);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(data->SetAngle(3.0 * kPi / 180.0), S_OK);
    ASSERT_TRUE(Modify(draft, data));
    EXPECT_TRUE(BodyMatches(Drafted(3.0 * kPi / 180.0, false)));
    const double drafted = Volume();
    ASSERT_TRUE(Suppress(draft, hostapi::kSuppress));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH, 1e-12));
    ASSERT_TRUE(Suppress(draft, hostapi::kUnsuppress));
    EXPECT_DOUBLE_EQ(Volume(), drafted);
}

TEST_F(DraftShellTest, ShellOpenAtTheTopHollowsTheBlockInwardOrOutward) {
    const double t = 0.002;
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, 1.0}, {0, 0, -1}));
    ASSERT_EQ(document->InsertFeatureShell(t, 0), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeShell);
    EXPECT_TRUE(BodyMatches(
        hosttest::cutFrom(hosttest::box(0, 0, 0, kL, kW, kH), hosttest::box(t, t, t, kL - 2 * t, kW - 2 * t, kH))));

    CComPtr<IFeature> shell = LastFeature();
    auto data = DataOf<IShellFeatureData>(shell);
    ASSERT_TRUE(data);
    LONG removed = 0;
    data->GetRemovedFaceCount(&removed);
    EXPECT_EQ(removed, 1);
    ASSERT_EQ(data->SetDirection(1), S_OK);
    ASSERT_TRUE(Modify(shell, data));
    // Outward the walls grow out of the faces, the opening where the top was.
    EXPECT_TRUE(BodyMatches(hosttest::cutFrom(hosttest::box(-t, -t, -t, kL + 2 * t, kW + 2 * t, kH + t),
                                              hosttest::box(0, 0, 0, kL, kW, kH + 1.0))));
}

TEST_F(DraftShellTest, DraftsAndShellsThatCannotBeMadeAreRefused) {
    const LONG features = FeatureCount();
    SelectTopAndSides();
    EXPECT_EQ(document->InsertDraft(0.0, 0, 0, 0, 0), S_FALSE);
    SelectTopAndSides();
    EXPECT_EQ(document->InsertDraft(kPi / 2, 0, 0, 0, 0), S_FALSE);
    SelectTopAndSides();
    CComPtr<IFeature> draft;
    EXPECT_EQ(Manager()->InsertDraft(0.1, 0, 1, 0, 0, 0, &draft), S_FALSE);  // a parting-line draft
    EXPECT_FALSE(draft);
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(document->InsertFeatureShell(0.001, 0), S_FALSE);  // nothing removed
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, 1.0}, {0, 0, -1}));
    EXPECT_EQ(document->InsertFeatureShell(0.02, 0), S_FALSE);  // thicker than the block
    EXPECT_FALSE(Failure().empty());
    EXPECT_EQ(FeatureCount(), features);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH, 1e-12));
}

}  // namespace
