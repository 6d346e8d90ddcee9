// Sketched bends of a flat plate converted to sheet metal: the plate bent along a line on its
// top face, against solids built on their own from boxes and cylinders (every mass property),
// the allowance's effect on the volume, the flange turned by the angle, the bend on an already
// bent sheet taken as formed, and the bends that cannot be formed refused with the part as it was.
#include "platform/host/tests/KindTestSupport.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/ShapeAssertions.h"

#include <cmath>
#include <numbers>
#include <optional>

using hosttest::BodyFacts;
using hosttest::DefinitionOf;
using hosttest::FeatureTypeName;
using testsupport::Point3;

namespace {

constexpr double kPi = std::numbers::pi;

class SketchedBendTest : public hosttest::FeatureTest {
protected:
    static constexpr double kL = 0.06;   // along x, across the bend line
    static constexpr double kW = 0.04;   // along y, the line's length
    static constexpr double kT = 0.002;
    static constexpr double kR = 0.003;
    static constexpr double kLineX = 0.03;

    void SetUp() override { Open(kernel::makeBox(kernel::Point{0, 0, 0}, kL, kW, kT).value()); }
    void Open(const kernel::Shape& plate) {
        auto opened = host.OpenPartFromShape(plate, L"plate");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
        flatVolume = Volume();
        ASSERT_TRUE(SelectFromAbove(0.01, 0.02));
        CComQIPtr<IPartDoc> part(document);
        SHORT converted = 0;
        ASSERT_EQ(part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted), S_OK);
        ASSERT_EQ(converted, 1) << Failure();
    }
    CComPtr<IFeatureManager> Manager() {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }
    /// The lines on the top face, then the fixed face picked at (fixedX, 0.02) on top.
    void LinesOnTop(const std::vector<std::array<double, 2>>& xs, double fixedX = 0.01) {
        ASSERT_TRUE(SelectFromAbove(0.01, 0.02));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        for (const auto& x : xs) Line({x[0], 0.0, kT}, {x[1], kW, kT});
        ASSERT_EQ(document->InsertSketch(), S_OK);
        ASSERT_TRUE(SelectFromAbove(fixedX, 0.02, VARIANT_TRUE));
    }
    HRESULT Bend(double angle, SHORT direction, SHORT position, std::optional<double> kFactor,
                 CComPtr<IFeature>& bend, double radius = kR) {
        CComPtr<ICustomBendAllowance> allowance;
        if (kFactor) {
            if (Manager()->CreateCustomBendAllowance(&allowance) != S_OK || allowance->SetKFactor(*kFactor) != S_OK)
                return E_FAIL;
        }
        return Manager()->InsertSheetMetalSketchedBend(angle, 0, radius, direction, position, allowance, &bend);
    }
    std::array<double, 12> Mass() {
        std::array<double, 12> values{};
        CComPtr<IBody2> body = hosttest::BodyOf(document);
        if (body) body->GetMassProperties(1.0, values.data());
        return values;
    }
    std::array<double, 6> Box() {
        std::array<double, 6> values{};
        CComPtr<IBody2> body = hosttest::BodyOf(document);
        if (body) body->GetBox(values.data());
        return values;
    }

    double flatVolume = 0.0;
};

/// The plate bent by a right angle, built from its pieces: the fixed part up to start, the
/// quarter ring round the axis kR beyond the inner face, the flange of length free standing
/// up (up) or hanging down from the axis.
kernel::Shape RightAngleBend(double W, double T, double R, double start, double free, bool up) {
    const double axisZ = up ? T + R : -R;
    const kernel::Shape fixed = kernel::makeBox({0, 0, 0}, start, W, T).value();
    const kernel::Axis axis{{start, 0, axisZ}, {0, 1, 0}};
    const kernel::Shape ring =
        kernel::cut(kernel::makeCylinder(axis, R + T, W).value(), kernel::makeCylinder(axis, R, W).value()).value();
    const kernel::Shape quadrant =
        kernel::makeBox({start, 0, up ? axisZ - (R + T) : axisZ}, R + T, W, R + T).value();
    const kernel::Shape bend = kernel::common(ring, quadrant).value();
    const kernel::Shape flange = kernel::makeBox({start + R, 0, up ? axisZ : axisZ - free}, T, W, free).value();
    return kernel::fuseAll({fixed, bend, flange}).value();
}

TEST_F(SketchedBendTest, RightAngleBendsMatchTheSolidBuiltFromItsPieces) {
    struct Case {
        const char* name;
        SHORT direction;
        SHORT position;
        double kFactor;
    };
    const Case cases[] = {
        {"centred on the line, up", 1, 0, 0.5},
        {"centred on the line, down", 0, 0, 0.5},
        {"material inside, up, k 0.3", 1, 1, 0.3},
        {"material outside, down, k 0.4", 0, 2, 0.4},
        {"bend outside the line, up", 1, 3, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LinesOnTop({{kLineX, kLineX}});
        CComPtr<IFeature> bend;
        ASSERT_EQ(Bend(kPi / 2, c.direction, c.position, c.kFactor, bend), S_OK) << Failure();
        ASSERT_TRUE(bend);
        const double allowance = kPi / 2 * (kR + c.kFactor * kT);
        const double start = c.position == 0   ? kLineX - allowance / 2
                             : c.position == 1 ? kLineX - (kR + kT)
                             : c.position == 2 ? kLineX - kR
                                               : kLineX;
        const kernel::Shape expected =
            RightAngleBend(kW, kT, kR, start, kL - start - allowance, c.direction != 0);
        const kernel::MassProperties want = kernel::massProperties(expected).value();
        const std::array<double, 12> got = Mass();
        EXPECT_NEAR(got[0], want.centroid.x, 1e-9);
        EXPECT_NEAR(got[1], want.centroid.y, 1e-9);
        EXPECT_NEAR(got[2], want.centroid.z, 1e-9);
        EXPECT_TRUE(testsupport::relativelyNear(got[3], want.volume, 1e-9)) << got[3] << " against " << want.volume;
        EXPECT_TRUE(testsupport::relativelyNear(got[4], want.surfaceArea, 1e-9));
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(testsupport::relativelyNear(got[6 + k], want.inertia[k][k], 1e-6)) << "moment " << k;
        // The allowance's effect: the bend's sheet is (0.5 - k) t longer at the neutral line.
        EXPECT_TRUE(testsupport::relativelyNear(got[3], flatVolume + kPi / 2 * kT * kT * kW * (0.5 - c.kFactor), 1e-9));
        // The top and bottom each in two, the bend's two cylinders; the sides stay one face each.
        EXPECT_EQ(BodyFacts(document).faces, 10);
        EXPECT_TRUE(BodyFacts(document).valid);
    }
}

TEST_F(SketchedBendTest, TheFlangeTurnsByTheAngleAndTheBendRebuildsFromItsDefinition) {
    LinesOnTop({{kLineX, kLineX}});
    CComPtr<IFeature> bend;
    const double angle = kPi / 4, k = 0.4;
    ASSERT_EQ(Bend(angle, 1, 3, k, bend), S_OK) << Failure();
    const double allowance = angle * (kR + k * kT);
    const double free = kL - kLineX - allowance;
    // Up about the axis at (line, t + r): the flange's far end reaches out and up by the angle.
    const double axisZ = kT + kR;
    std::array<double, 6> box = Box();
    EXPECT_NEAR(box[0], 0.0, 1e-6);
    EXPECT_NEAR(box[2], 0.0, 1e-6);
    EXPECT_NEAR(box[3], kLineX + (kR + kT) * std::sin(angle) + free * std::cos(angle), 1e-6);
    EXPECT_NEAR(box[5], axisZ - kR * std::cos(angle) + free * std::sin(angle), 1e-6);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), flatVolume + angle * kT * kT * kW * (0.5 - k), 1e-9));

    // A new angle in the definition bends it again; suppressing it gives the flat plate back.
    CComPtr<ISketchedBendFeatureData> data = DefinitionOf<ISketchedBendFeatureData>(bend);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->SetBendAngle(kPi / 2), S_OK);
    VARIANT_BOOL modified = VARIANT_FALSE;
    ASSERT_EQ(bend->ModifyDefinition(data, document, nullptr, &modified), S_OK);
    ASSERT_NE(modified, VARIANT_FALSE) << Failure();
    box = Box();
    EXPECT_NEAR(box[3], kLineX + kR + kT, 1e-6);
    SHORT suppressed = 0;
    ASSERT_EQ(bend->SetSuppression(hostapi::kSuppress, &suppressed), S_OK);
    ASSERT_EQ(suppressed, 1);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), flatVolume, 1e-12));
    EXPECT_NEAR(Box()[3], kL, 1e-6);
}

TEST_F(SketchedBendTest, BendsThatCannotBeFormedAreRefusedAndLeaveThePart) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> lines;
        double fixedX;
        double angle;
        SHORT position;
        bool withHole;
    };
    const Case cases[] = {
        {"two lines", {{0.02, 0.02}, {0.04, 0.04}}, 0.01, kPi / 2, 0, false},
        {"fixed point within the bend", {{kLineX, kLineX}}, kLineX - 0.001, kPi / 2, 0, false},
        {"no turn", {{kLineX, kLineX}}, 0.01, 0.0, 0, false},
        {"more than a half-turn", {{kLineX, kLineX}}, 0.01, 1.5 * kPi, 0, false},
        {"a half-turn with its material inside", {{kLineX, kLineX}}, 0.01, kPi, 1, false},
        {"an unknown position", {{kLineX, kLineX}}, 0.01, kPi / 2, 7, false},
        {"a hole in the bend", {{kLineX, kLineX}}, 0.005, kPi / 2, 0, true},
        {"a line beyond the sheet", {{kL + 0.01, kL + 0.01}}, 0.01, kPi / 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withHole) {
            kernel::Shape plate = kernel::makeBox(kernel::Point{0, 0, 0}, kL, kW, kT).value();
            plate = kernel::cut(plate, kernel::makeCylinder({{kLineX, kW / 2, -1}, {0, 0, 1}}, 0.003, 2).value()).value();
            Open(plate);
        } else {
            SetUp();
        }
        LinesOnTop(c.lines, c.fixedX);
        const testsupport::SolidFacts before = BodyFacts(document);
        const LONG features = FeatureCount();
        CComPtr<IFeature> bend;
        EXPECT_NE(Bend(c.angle, 1, c.position, std::nullopt, bend), S_OK);
        EXPECT_FALSE(bend);
        EXPECT_FALSE(Failure().empty());
        EXPECT_EQ(FeatureCount(), features);
        EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), before));
    }
}

// A sheet bent already: a sketched bend whose line lies where the bend's axis meets the floor's
// outer face plane (as the conversion reports its bend lines) is taken as formed.
TEST(SketchedBendOnABentSheet, ALineOverAnExistingBendIsTakenAsFormed) {
    constexpr double kLength = 0.05, kHeight = 0.03, kDepth = 0.02, kT = 0.002, kR = 0.004;
    hoststandin::HostController host;
    const kernel::Shape sheet = testsupport::bentSheet(kLength, kHeight, kDepth, kT, kR);
    auto opened = host.OpenPartFromShape(sheet, L"bent");
    ASSERT_TRUE(opened) << opened.error().message;
    CComPtr<IModelDoc> document = *opened;
    auto selectFloor = [&] {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(0.01, -1.0, kDepth / 2, 0, 1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        return selected != VARIANT_FALSE;
    };
    ASSERT_TRUE(selectFloor());
    CComQIPtr<IPartDoc> part(document);
    SHORT converted = 0;
    ASSERT_EQ(part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted), S_OK);
    ASSERT_EQ(converted, 1);
    // The bend's axis, laid onto the floor's outer face (y = 0).
    const double bendX = kLength - kT - kR;
    ASSERT_TRUE(selectFloor());
    ASSERT_EQ(document->InsertSketch(), S_OK);
    double t[13] = {};
    CComPtr<ISketch> open;
    document->GetActiveSketch(&open);
    ASSERT_TRUE(open);
    open->GetTransform(t);
    auto local = [&](const Point3& p) {
        Point3 out{};
        for (int j = 0; j < 3; ++j) out[j] = (p[0] * t[j] + p[1] * t[3 + j] + p[2] * t[6 + j]) * t[12] + t[9 + j];
        return out;
    };
    const Point3 a = local({bendX, 0, 0}), b = local({bendX, 0, kDepth});
    CComPtr<ISketchSegment> segment;
    ASSERT_EQ(document->CreateSketchLine(a[0], a[1], a[2], b[0], b[1], b[2], &segment), S_OK);
    ASSERT_TRUE(selectFloor());
    CComPtr<IFeatureManager> manager;
    document->GetFeatureManager(&manager);
    CComPtr<IFeature> bend;
    ASSERT_EQ(manager->InsertSheetMetalSketchedBend(kPi / 2, 0, kR, 0, 0, nullptr, &bend), S_OK)
        << host.LastCreationFailure(L"bent");
    EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), testsupport::factsOf(sheet)));
}

}  // namespace
