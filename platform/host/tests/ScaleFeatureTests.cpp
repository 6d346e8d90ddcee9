// Scales of a block with a hole: every solid scaled about the origin or about the centroid,
// checked against the block and hole scaled by hand; the factors changed through the
// definition, the scale suppressed and rebuilt, and the values a scale refuses.
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/IModelDoc2.h"
#include "platform/host/IScaleFeatureData.h"

#include <limits>
#include <numbers>

namespace {

constexpr double kL = 0.04;
constexpr double kW = 0.03;
constexpr double kH = 0.01;
constexpr double kR = 0.005;

/// The block at (x, y, z) with its through hole, every length times k.
kernel::Shape Drilled(double x, double y, double z, double k) {
    return hosttest::cutFrom(hosttest::box(x, y, z, kL * k, kW * k, kH * k),
                             hosttest::cylinderZ(x + kL * k / 2, y + kW * k / 2, z - 0.001, kR * k, kH * k + 0.002));
}

class ScaleFeatureTest : public hosttest::SolidFeatureTest {
protected:
    void SetUp() override { Open(); }
    /// A fresh part of the block; it stands away from the origin, so that scaling about the
    /// origin moves it.
    void Open() {
        auto opened = host.OpenPartFromShape(Drilled(0.01, 0.02, 0.03, 1.0), L"drilled" + std::to_wstring(++m_opened));
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
        model = document;
        ASSERT_TRUE(model);
    }
    /// The lowest corner of the part's box.
    hosttest::Point3 LowCorner() {
        double box[6] = {};
        EXPECT_EQ(document->GetPartBox(box), S_OK);
        return {box[0], box[1], box[2]};
    }
    CComQIPtr<IModelDoc2> model;
    int m_opened = 0;
};

TEST_F(ScaleFeatureTest, AScaleAboutTheOriginOrTheCentroidScalesTheWholePart) {
    struct Case {
        const char* name;
        SHORT uniform;
        double factors[3];
        SHORT aboutCentroid;
        hosttest::Point3 corner;
        double k;
    };
    // About the centroid (the block's middle, the hole being central) the middle stays put.
    const double midX = 0.01 + kL / 2, midY = 0.02 + kW / 2, midZ = 0.03 + kH / 2;
    const Case cases[] = {
        {"half about the origin", 1, {0.5, 0.5, 0.5}, 0, {0.005, 0.01, 0.015}, 0.5},
        {"half, the x factor alone counting", 1, {0.5, 7.0, 9.0}, 0, {0.005, 0.01, 0.015}, 0.5},
        {"three alike factors", 0, {3.0, 3.0, 3.0}, 0, {0.03, 0.06, 0.09}, 3.0},
        {"twice about the centroid", 1, {2.0, 2.0, 2.0}, 1, {midX - kL, midY - kW, midZ - kH}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        ASSERT_EQ(model->InsertScale(c.factors[0], c.factors[1], c.factors[2], c.uniform, c.aboutCentroid), S_OK)
            << Failure();
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeScale);
        EXPECT_EQ(LastFeatureName(), L"Scale1");
        EXPECT_TRUE(BodyMatches(Drilled(c.corner[0], c.corner[1], c.corner[2], c.k)));
        const hosttest::Point3 corner = LowCorner();
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(corner[j], c.corner[j], 1e-9) << j;
    }
}

TEST_F(ScaleFeatureTest, TheDefinitionSuppressionAndRebuildCarryTheScale) {
    ASSERT_EQ(model->InsertScale(0.5, 0.5, 0.5, 1, 0), S_OK) << Failure();
    CComPtr<IFeature> scale = LastFeature();
    auto data = DataOf<IScaleFeatureData>(scale);
    ASSERT_TRUE(data);
    double factor = 0.0;
    VARIANT_BOOL uniform = VARIANT_FALSE;
    VARIANT_BOOL centroid = VARIANT_TRUE;
    data->GetScaleFactorX(&factor);
    data->GetUniform(&uniform);
    data->GetAboutCentroid(&centroid);
    EXPECT_EQ(factor, 0.5);
    EXPECT_EQ(uniform, VARIANT_TRUE);
    EXPECT_EQ(centroid, VARIANT_FALSE);
    // Twice the size about the centroid instead.
    ASSERT_EQ(data->SetScaleFactorX(2.0), S_OK);
    ASSERT_EQ(data->SetAboutCentroid(VARIANT_TRUE), S_OK);
    ASSERT_TRUE(Modify(scale, data));
    const double midX = 0.01 + kL / 2, midY = 0.02 + kW / 2, midZ = 0.03 + kH / 2;
    EXPECT_TRUE(BodyMatches(Drilled(midX - kL, midY - kW, midZ - kH, 2.0)));
    const double scaled = Volume();
    EXPECT_TRUE(testsupport::relativelyNear(scaled, 8.0 * (kL * kW * kH - std::numbers::pi * kR * kR * kH), 1e-9));

    ASSERT_TRUE(Suppress(scale, hostapi::kSuppress));
    EXPECT_TRUE(BodyMatches(Drilled(0.01, 0.02, 0.03, 1.0)));
    ASSERT_TRUE(Suppress(scale, hostapi::kUnsuppress));
    EXPECT_DOUBLE_EQ(Volume(), scaled);
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    ASSERT_EQ(document->ForceRebuild(1, &rebuilt), S_OK);
    EXPECT_EQ(rebuilt, VARIANT_TRUE);
    EXPECT_TRUE(BodyMatches(Drilled(midX - kL, midY - kW, midZ - kH, 2.0)));
}

TEST_F(ScaleFeatureTest, FactorsThatAreNotOneUniformPositiveScaleAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double x, y, z;
        SHORT uniform;
    };
    const Case cases[] = {{"zero", 0.0, 0.0, 0.0, 1},
                          {"negative", -2.0, -2.0, -2.0, 1},
                          {"not a number", nan, 1.0, 1.0, 1},
                          {"different along the axes", 1.0, 2.0, 1.0, 0},
                          {"a negative y factor", 1.0, -1.0, 1.0, 0}};
    const LONG before = FeatureCount();
    const double volume = Volume();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model->InsertScale(c.x, c.y, c.z, c.uniform, 0), S_FALSE);
        EXPECT_FALSE(Failure().empty());
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_DOUBLE_EQ(Volume(), volume);
    }
    // A part without a solid has nothing to scale.
    EmptyPart();
    model = document;
    EXPECT_EQ(model->InsertScale(2.0, 2.0, 2.0, 1, 0), S_FALSE);
}

}  // namespace
