// Patterns of a cut (and of a hole-wizard hole) through the plate: linear along an axis and along an edge, rectangular,
// circular about an axis, mirrored in a plane and at the points of a sketch, each checked
// against the plate plain OpenCASCADE cuts the same holes from; skipped instances and other
// changes of their definitions, suppression of the pattern and of its seed, the refusals of
// selections that do not fit, and what the feature walk shows of them.
#include "platform/host/tests/KindTestSupport.h"

#include "platform/host/IModelDoc2.h"
#include "platform/host/ISelectionMgr.h"

#include <cmath>
#include <numbers>

using hosttest::BodyFacts;
using hosttest::DefinitionOf;
using hosttest::Extrusion;
using hosttest::FeatureNamed;
using hosttest::Modify;
using hosttest::SelectNamed;
using testsupport::factsOf;
using testsupport::Point3;
using testsupport::sameSolid;

namespace {

// Angles are passed in radians, so kPi / 2 is a quarter turn and 2 * kPi a full one.
constexpr double kPi = std::numbers::pi;

// Each test cuts a seed feature, selects it together with a direction, plane or sketch, makes the
// pattern and compares the body with a reference shape. HoleAt, SelectSeedAndAxis and
// LinearPattern drive the host, while HoleTool and PlateWithHoles build the expected solid without
// it, so an error in the host cannot show up on both sides of a comparison.
class PatternTest : public hosttest::FeatureTest {
protected:
    // The diameter of 0.006 is well below the smallest pattern step used here, 0.02, so
    // neighbouring holes never run into each other.
    static constexpr double kSeedRadius = 0.003;

    kernel::Shape Plate() const { return testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius); }

    /// A through cut of a circle about (x, y), named Cut-Extrude<n>.
    void HoleAt(double x, double y, double radius = kSeedRadius) {
        // ASSERT macros return from the function they stand in, so this helper has to be void. A
        // failed cut ends the helper with a recorded failure, but not the test that called it.
        SketchOnTop();
        Circle({x, y, kThickness}, radius);
        Extrusion through;
        through.end1 = hostapi::kEndThroughAll;
        ASSERT_EQ(Cut(through), S_OK) << Failure();
    }

    /// The cylinder a through hole about (x, y) takes out of the plate.
    static kernel::Shape HoleTool(double x, double y, double radius = kSeedRadius) {
        // The cylinder runs from z = -1 to z = 1, far beyond both faces of the plate, so the
        // reference cut never has to deal with an end cap lying on a face.
        return testsupport::referenceCylinder({x, y, -1.0}, {0, 0, 1}, radius, 2.0);
    }

    /// The plate with holes at the points.
    kernel::Shape PlateWithHoles(const std::vector<std::array<double, 2>>& centres) const {
        kernel::Shape shape = Plate();
        // The holes are cut one after another from the same shape. Their order does not change the
        // solid, and a centre given twice takes nothing more away.
        for (const auto& c : centres) shape = testsupport::referenceCut(shape, HoleTool(c[0], c[1]));
        return shape;
    }

    // Returning the smart pointer by value keeps the interface alive until the end of the calling
    // expression, which is what lets tests write Manager()->Something(...) directly.
    CComPtr<IFeatureManager> Manager() {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }

    /// Seeds with mark 4 and the first direction with mark 1, the way the add-in selects them.
    void SelectSeedAndAxis(const std::wstring& seed, const std::wstring& axis) {
        // The order matters: the seed is selected with false, which starts a new selection, and
        // the axis is then added to it. The marks, not the order, tell the pattern which object is
        // the seed and which the direction.
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, seed, hostapi::kSelectNameBodyFeature, 4, false));
        ASSERT_TRUE(SelectNamed(document, axis, hostapi::kSelectNameAxis, 1));
    }

    // The default count2 of 1 leaves the second direction out, so its spacing of 0.0 does no harm
    // and no second reference has to be selected. The HRESULT is returned unchecked so that each
    // test can assert on it and print Failure().
    HRESULT LinearPattern(LONG count1, double spacing1, LONG count2 = 1, double spacing2 = 0.0, bool reverse1 = false,
                          IFeature** made = nullptr) {
        CComPtr<IFeature> feature;
        const HRESULT hr = Manager()->FeatureLinearPattern(count1, spacing1, count2, spacing2,
                                                           reverse1 ? VARIANT_TRUE : VARIANT_FALSE, VARIANT_FALSE,
                                                           nullptr, nullptr, &feature);
        // Detach hands the reference over to the caller without releasing it, so the caller must
        // own it, as the tests do by passing the address of an empty CComPtr.
        if (made != nullptr) *made = feature.Detach();
        return hr;
    }
};

TEST_F(PatternTest, LinearPatternOfACutRepeatsTheHoleAlongTheAxis) {
    HoleAt(0.015, 0.015);
    const std::wstring axis = AxisThrough({0, 0, 0}, {1, 0, 0});
    SelectSeedAndAxis(L"Cut-Extrude1", axis);
    CComPtr<IFeature> pattern;
    // The count includes the seed: three instances 0.02 apart from x = 0.015 give holes at 0.015,
    // 0.035 and 0.055.
    ASSERT_EQ(LinearPattern(3, 0.02, 1, 0.0, false, &pattern), S_OK) << Failure();
    ASSERT_TRUE(pattern);
    EXPECT_EQ(hosttest::FeatureTypeName(pattern), hostapi::kTypeLinearPattern);
    EXPECT_EQ(hosttest::FeatureName(pattern), L"LPattern1");
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}, {0.035, 0.015}, {0.055, 0.015}}))));

    const auto history = host.FeatureHistory(L"plate");
    // The parents are compared in order, the seed first and the direction after it. The axis stays
    // a feature of its own, which is why the list of sub-features must be empty.
    EXPECT_EQ(history.back().parents, (std::vector<std::wstring>{L"Cut-Extrude1", axis}));
    EXPECT_TRUE(history.back().subFeatures.empty());
}

TEST_F(PatternTest, LinearPatternOfAHoleWizardHoleRepeatsTheHoleAlongTheAxis) {
    // The call to HoleWizard carries no position; the hole goes where this pick from above lands
    // on the plate.
    ASSERT_TRUE(SelectFromAbove(0.015, 0.015));
    CComPtr<IFeature> hole;
    // A simple through hole of the seed's diameter; the values the hole does not use stay -1.
    ASSERT_EQ(Manager()->HoleWizard(hostapi::kHoleLegacy, 1, -1, CComBSTR(L""), hostapi::kHoleEndThroughAll,
                                    2 * kSeedRadius, kThickness, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, &hole),
              S_OK)
        << Failure();
    ASSERT_TRUE(hole);
    const std::wstring axis = AxisThrough({0, 0, 0}, {1, 0, 0});
    // The seed is named by asking the feature itself, because a wizard hole does not get the
    // Cut-Extrude name that the other tests rely on.
    SelectSeedAndAxis(hosttest::FeatureName(hole), axis);
    CComPtr<IFeature> pattern;
    ASSERT_EQ(LinearPattern(3, 0.02, 1, 0.0, false, &pattern), S_OK) << Failure();
    ASSERT_TRUE(pattern);
    // The expected solid is the same as for the patterned cut, so the kind of seed must make no
    // difference to the result.
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}, {0.035, 0.015}, {0.055, 0.015}}))));
}

TEST_F(PatternTest, LinearPatternRunsAgainstItsAxisWhenReversed) {
    HoleAt(0.085, 0.015);
    const std::wstring axis = AxisThrough({0, 0, 0}, {1, 0, 0});
    SelectSeedAndAxis(L"Cut-Extrude1", axis);
    // Reversed, the second instance lies at 0.085 - 0.03 = 0.055; without the flag it would be at
    // 0.115.
    ASSERT_EQ(LinearPattern(2, 0.03, 1, 0.0, true), S_OK) << Failure();
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.085, 0.015}, {0.055, 0.015}}))));
}

TEST_F(PatternTest, LinearPatternAlongAStraightEdgeFollowsTheEdgesDirection) {
    HoleAt(0.015, 0.015);
    document->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 4, false));
    VARIANT_BOOL selected = VARIANT_FALSE;
    // With an empty name the edge is found by its position: the point (0.07, 0, 0) lies on the
    // bottom edge along y = 0. The first VARIANT_TRUE adds it to the seed already selected, and 1
    // is the mark of the first direction.
    document->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.07, 0.0, 0.0, VARIANT_TRUE, 1, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    // The edge runs one way or the other along x; the pattern follows it, as its tangent tells.
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    CComPtr<IDispatch> object;
    // Selected objects are counted from 1, so index 2 is the edge, which was picked after the
    // seed.
    ASSERT_EQ(selection->GetSelectedObject(2, &object), S_OK);
    CComQIPtr<IEdge> edge(object.p);
    ASSERT_TRUE(edge);
    double start = 0.0, end = 0.0, point[3] = {}, tangent[3] = {};
    edge->GetParameterRange(&start, &end);
    // Any parameter would do on a straight edge, since its tangent is the same everywhere; the
    // middle of the range keeps clear of the ends.
    edge->Evaluate(0.5 * (start + end), point, tangent);
    ASSERT_NEAR(std::abs(tangent[0]), 1.0, 1e-12);
    // If the edge runs towards -x the pattern is reversed, so the second hole belongs at x = 0.035
    // whichever way the kernel laid the edge out.
    const bool againstX = tangent[0] < 0;
    ASSERT_EQ(LinearPattern(2, 0.02, 1, 0.0, againstX), S_OK) << Failure();
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}, {0.035, 0.015}}))));
}

TEST_F(PatternTest, RectangularPatternSkipsTheInstancesItsDefinitionLeavesOut) {
    HoleAt(0.015, 0.015);
    const std::wstring alongX = AxisThrough({0, 0, 0}, {1, 0, 0});
    const std::wstring alongY = AxisThrough({0, 0, 0}, {0, 1, 0});
    document->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 4, false));
    ASSERT_TRUE(SelectNamed(document, alongX, hostapi::kSelectNameAxis, 1));
    // Mark 2 makes this axis the second direction; the one with mark 1 stays the first.
    ASSERT_TRUE(SelectNamed(document, alongY, hostapi::kSelectNameAxis, 2));
    ASSERT_EQ(document->FeatureLinearPattern(2, 0.07, 2, 0.03, VARIANT_FALSE, VARIANT_FALSE, nullptr, nullptr), S_OK)
        << Failure();
    // The grid is listed in the order of the instance numbers, the first direction running
    // fastest: number = j * 2 + i. Number 1 is one step of 0.07 along x, number 2 one step of 0.03
    // along y, and number 3 both.
    const std::vector<std::array<double, 2>> grid{{0.015, 0.015}, {0.085, 0.015}, {0.015, 0.045}, {0.085, 0.045}};
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles(grid))));

    // Instance 3 is the far corner: j = 1, i = 1.
    CComPtr<IFeature> pattern = FeatureNamed(document, L"LPattern1");
    CComPtr<ILinearPatternFeatureData> data = DefinitionOf<ILinearPatternFeatureData>(pattern);
    ASSERT_TRUE(data);
    // Starting from -1, a value no pattern can have, shows up a getter that leaves its output
    // untouched.
    LONG count = -1;
    data->GetD2TotalInstances(&count);
    EXPECT_EQ(count, 2);
    const LONG skipped[] = {3};
    ASSERT_EQ(data->SetSkippedItems(1, skipped), S_OK);
    // The setters work on the definition object; the body is compared only after Modify has given
    // that definition back to the feature.
    ASSERT_TRUE(Modify(pattern, data, document)) << Failure();
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({grid[0], grid[1], grid[2]}))));
    // A definition fetched anew shows what the feature has stored, where the old object would only
    // repeat what was set on it.
    CComPtr<ILinearPatternFeatureData> reread = DefinitionOf<ILinearPatternFeatureData>(pattern);
    LONG skippedCount = 0;
    reread->GetSkippedItemCount(&skippedCount);
    EXPECT_EQ(skippedCount, 1);
    CComVariant items;
    ASSERT_EQ(reread->GetSkippedItems(&items), S_OK);
    EXPECT_EQ(items.vt, VT_ARRAY | VT_I4);

    // The seed cannot be skipped, nor an instance the pattern does not have.
    const LONG seed[] = {0};
    // Two by two instances are numbered 0 to 3, so 4 is the first number outside the pattern. Both
    // refusals come from the setter itself, before any Modify.
    const LONG beyond[] = {4};
    EXPECT_EQ(data->SetSkippedItems(1, seed), E_INVALIDARG);
    EXPECT_EQ(data->SetSkippedItems(1, beyond), E_INVALIDARG);
}

TEST_F(PatternTest, LinearPatternDefinitionChangesAndSuppressionRebuildTheHoles) {
    HoleAt(0.015, 0.015);
    const std::wstring axis = AxisThrough({0, 0, 0}, {1, 0, 0});
    SelectSeedAndAxis(L"Cut-Extrude1", axis);
    CComPtr<IFeature> pattern;
    ASSERT_EQ(LinearPattern(3, 0.02, 1, 0.0, false, &pattern), S_OK) << Failure();
    // Kept only to prove at the end that the changed pattern really has another volume, since
    // equal volumes would make the later comparisons say nothing.
    const double threeHoles = Volume();

    CComPtr<ILinearPatternFeatureData> data = DefinitionOf<ILinearPatternFeatureData>(pattern);
    ASSERT_TRUE(data);
    data->SetD1TotalInstances(2);
    // Two instances 0.06 apart put the second hole at 0.015 + 0.06 = 0.075.
    data->SetD1Spacing(0.06);
    ASSERT_TRUE(Modify(pattern, data, document)) << Failure();
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}, {0.075, 0.015}}))));

    // A spacing of nothing is refused and the pattern keeps what it had.
    data->SetD1Spacing(0.0);
    // The refusal is expected from Modify, not from the setter. Comparing the body afterwards
    // checks that a refused definition leaves no half-made change behind.
    EXPECT_FALSE(Modify(pattern, data, document));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}, {0.075, 0.015}}))));

    const double twoHoles = Volume();
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"LPattern1", true));
    // Suppressing the pattern removes only the repeated holes; the seed is a feature of its own
    // and its hole stays.
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}}))));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"LPattern1", false));
    // The volumes are compared exactly, without a tolerance, so restoring the feature has to
    // reproduce the same result to the last bit.
    EXPECT_EQ(Volume(), twoHoles);
    EXPECT_NE(twoHoles, threeHoles);

    // A suppressed seed leaves the pattern with nothing to repeat: it fails and the plate keeps no hole.
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Cut-Extrude1", true));
    LONG error = 0;
    // The seed was suppressed on purpose, so the error is looked for on the pattern that depends
    // on it. The plate's own middle hole, part of Plate(), is still there.
    pattern->GetErrorCode(&error);
    EXPECT_EQ(error, hostapi::kFeatureRebuildFailed);
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(Plate())));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Cut-Extrude1", false));
    // Bringing the seed back is enough: the pattern recovers without being modified or
    // unsuppressed itself.
    EXPECT_EQ(Volume(), twoHoles);
}

TEST_F(PatternTest, ADefinitionGivenBackUnchangedKeepsThePatternAndALaterChangeRebuildsIt) {
    HoleAt(0.015, 0.015);
    const std::wstring axis = AxisThrough({0, 0, 0}, {1, 0, 0});
    SelectSeedAndAxis(L"Cut-Extrude1", axis);
    CComPtr<IFeature> pattern;
    ASSERT_EQ(LinearPattern(3, 0.02, 1, 0.0, false, &pattern), S_OK) << Failure();
    const auto threeHoles = factsOf(PlateWithHoles({{0.015, 0.015}, {0.035, 0.015}, {0.055, 0.015}}));
    CComQIPtr<IModelDoc2> model(document.p);
    ASSERT_TRUE(model);
    CComPtr<ILinearPatternFeatureData> data = DefinitionOf<ILinearPatternFeatureData>(pattern);
    ASSERT_TRUE(data);
    const LONG none[] = {0};
    // The count of 0 means that nothing is skipped, whatever the array holds. With a count of 1
    // the same array would name the seed and be refused.
    ASSERT_EQ(data->SetSkippedItems(0, none), S_OK);
    // Nothing in the definition differs from what the feature has, yet giving it back must succeed
    // and must leave a pattern that the rebuild below can run.
    ASSERT_TRUE(Modify(pattern, data, document)) << Failure();
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    ASSERT_EQ(model->EditRebuild(&rebuilt), S_OK);
    EXPECT_EQ(rebuilt, VARIANT_TRUE);
    EXPECT_TRUE(sameSolid(BodyFacts(document), threeHoles));

    // Each value the definition holds changes the pattern, and a rebuild after keeps it.
    CComPtr<ILinearPatternFeatureData> skip = DefinitionOf<ILinearPatternFeatureData>(pattern);
    // Instance 1 is the middle one of three, the hole at 0.035, so 0.015 and 0.055 remain.
    const LONG middle[] = {1};
    ASSERT_EQ(skip->SetSkippedItems(1, middle), S_OK);
    ASSERT_TRUE(Modify(pattern, skip, document)) << Failure();
    ASSERT_EQ(model->EditRebuild(&rebuilt), S_OK);
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}, {0.055, 0.015}}))));
    CComPtr<ILinearPatternFeatureData> spacing = DefinitionOf<ILinearPatternFeatureData>(pattern);
    spacing->SetD1Spacing(0.03);
    ASSERT_TRUE(Modify(pattern, spacing, document)) << Failure();
    // The skipped instance carries over into the newly fetched definition. With a spacing of 0.03
    // the places are 0.015, 0.045 and 0.075, and 0.045 is left out.
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.015, 0.015}, {0.075, 0.015}}))));
    // A rebuild with a seed suppressed since runs the pattern again, on nothing to repeat.
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Cut-Extrude1", true));
    ASSERT_EQ(model->EditRebuild(&rebuilt), S_OK);
    // A rebuild in which a feature fails still returns S_OK; the failure is told only by the
    // output flag, so callers have to check both.
    EXPECT_EQ(rebuilt, VARIANT_FALSE);
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(Plate())));
}

TEST_F(PatternTest, CircularPatternOfACutTurnsTheHoleAboutTheAxis) {
    // Four holes round the plate's hole, the first at +x.
    const double r = 0.02;
    HoleAt(0.05 + r, 0.03);
    // The axis points along +z, so positive angles turn counter-clockwise seen from above, as in
    // the reference rotations below.
    const std::wstring axis = AxisThrough({0.05, 0.03, 0.0}, {0.05, 0.03, 1.0});
    SelectSeedAndAxis(L"Cut-Extrude1", axis);
    // The angle is the step between neighbours, not the whole sweep. Four instances at steps of a
    // quarter turn stop at three quarters, so none falls back on the seed.
    ASSERT_EQ(document->FeatureCircularPattern(4, kPi / 2, VARIANT_FALSE, nullptr), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeCircularPattern);
    EXPECT_EQ(LastFeatureName(), L"CirPattern1");
    kernel::Shape expected = Plate();
    for (int i = 0; i < 4; ++i)
        expected = testsupport::referenceCut(
            expected, testsupport::referenceRotated(HoleTool(0.05 + r, 0.03), {0.05, 0.03, 0}, {0, 0, 1}, i * kPi / 2));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));

    // Three instances a third of a turn apart, the second skipped, turning the other way.
    CComPtr<IFeature> pattern = FeatureNamed(document, L"CirPattern1");
    CComPtr<ICircularPatternFeatureData> data = DefinitionOf<ICircularPatternFeatureData>(pattern);
    ASSERT_TRUE(data);
    data->SetTotalInstances(3);
    // At 60 degrees a step and turning backwards, instance 1 would lie at -60 degrees and is
    // skipped, while instance 2 lies at -120 degrees, the -2 * kPi / 3 of the reference.
    data->SetSpacing(kPi / 3);
    data->SetReverseDirection(VARIANT_TRUE);
    const LONG skipped[] = {1};
    ASSERT_EQ(data->SetSkippedItems(1, skipped), S_OK);
    ASSERT_TRUE(Modify(pattern, data, document)) << Failure();
    expected = testsupport::referenceCut(
        testsupport::referenceCut(Plate(), HoleTool(0.05 + r, 0.03)),
        testsupport::referenceRotated(HoleTool(0.05 + r, 0.03), {0.05, 0.03, 0}, {0, 0, 1}, -2 * kPi / 3));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));

    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"CirPattern1", true));
    // The seed alone remains at (0.07, 0.03), as the skipped and reversed instances belong to the
    // pattern only.
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles({{0.05 + r, 0.03}}))));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"CirPattern1", false));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));
}

TEST_F(PatternTest, CircularPatternOfARevolvedCutRepeatsItsPocket) {
    // A pocket of radius 0.003 and depth 0.004 turned about the line x = 0.07 along z.
    const double depth = 0.004, r = 0.003, x = 0.07;
    // The three points span the upright plane y = 0.03: the first is on the pocket's axis at the
    // bottom, the second lies off it along x and the third above it at the top face.
    const double first[3] = {x, 0.03, 0.0}, second[3] = {x + 0.01, 0.03, 0.0}, third[3] = {x, 0.03, kThickness};
    CComPtr<IFeature> plane;
    ASSERT_EQ(document->CreatePlaneThroughPoints(first, second, third, 0, &plane), S_OK);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    const double top = kThickness;
    // The four lines close a rectangle from x = 0.07 to 0.073 and from 0.004 below the top face up
    // to it. Its left side lies on the line it is turned about.
    Line({x, 0.03, top - depth}, {x + r, 0.03, top - depth});
    Line({x + r, 0.03, top - depth}, {x + r, 0.03, top});
    Line({x + r, 0.03, top}, {x, 0.03, top});
    Line({x, 0.03, top}, {x, 0.03, top - depth});
    // The centre line is given in the sketch's own coordinates, so its end points are converted
    // from model space first. Without it the profile would have no line to turn about.
    const Point3 a = Local({x, 0.03, 0.0}), b = Local({x, 0.03, top});
    ASSERT_EQ(document->CreateSketchCentreLine(a[0], a[1], a[2], b[0], b[1], b[2]), S_OK);
    CComQIPtr<IPartDoc> part(document.p);
    ASSERT_EQ(part->FeatureRevolveCut(2 * kPi, 1, 0.0, hostapi::kRevolveOneDirection), S_OK) << Failure();
    const std::wstring seed = LastFeatureName();
    const std::wstring axis = AxisThrough({0.05, 0.03, 0.0}, {0.05, 0.03, 1.0});
    SelectSeedAndAxis(seed, axis);
    ASSERT_EQ(document->FeatureCircularPattern(4, kPi / 2, VARIANT_FALSE, nullptr), S_OK) << Failure();
    kernel::Shape expected = Plate();
    // A rectangle turned fully about its own side is a cylinder, so the reference pocket has
    // radius 0.003 and height 0.004 and starts at the pocket's floor.
    const kernel::Shape pocket = testsupport::referenceCylinder({x, 0.03, top - depth}, {0, 0, 1}, r, depth);
    for (int i = 0; i < 4; ++i)
        expected = testsupport::referenceCut(
            expected, testsupport::referenceRotated(pocket, {0.05, 0.03, 0}, {0, 0, 1}, i * kPi / 2));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));
}

TEST_F(PatternTest, MirrorOfACutIsTheHoleOnTheOtherSideOfThePlane) {
    // A rectangular pocket near one end, mirrored in the plane across the plate's middle.
    SketchOnTop();
    Rectangle(0.01, 0.02, 0.025, 0.04, kThickness);
    Extrusion pocket;
    pocket.depth1 = 0.004;
    ASSERT_EQ(Cut(pocket), S_OK) << Failure();
    // The offset of half the length puts the plane across the middle, and its name is kept because
    // the selection and the check of the parents both need it.
    const std::wstring middle = hosttest::OffsetPlane(document, L"Right Plane", kLength / 2);
    ASSERT_FALSE(middle.empty());
    document->ClearSelection(hostapi::kClearWholeSelection);
    // A mirror uses other marks than the patterns: 2 for the plane and 1 for the seed feature,
    // where the linear and circular patterns take the seed at mark 4.
    ASSERT_TRUE(SelectNamed(document, middle, hostapi::kSelectNamePlane, 2, false));
    ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 1));
    CComPtr<IFeature> mirror;
    ASSERT_EQ(Manager()->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &mirror), S_OK) << Failure();
    ASSERT_TRUE(mirror);
    EXPECT_EQ(hosttest::FeatureTypeName(mirror), hostapi::kTypeMirrorPattern);
    EXPECT_EQ(hosttest::FeatureName(mirror), L"Mirror1");
    // The box is given by its lowest corner and its sizes: 0.025 - 0.01 = 0.015 along x and 0.04 -
    // 0.02 = 0.02 along y, with its floor 0.004 below the top face.
    const kernel::Shape tool = testsupport::referenceBox({0.01, 0.02, kThickness - 0.004}, {0.015, 0.02, 0.004});
    // The mirror sends x to kLength - x, so the pocket's sides at 0.01 and 0.025 come out at
    // kLength - 0.01 and kLength - 0.025.
    const kernel::Shape expected =
        testsupport::referenceCut(testsupport::referenceCut(Plate(), tool),
                                  testsupport::referenceMirrored(tool, {kLength / 2, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));

    CComPtr<IMirrorPatternFeatureData> data = DefinitionOf<IMirrorPatternFeatureData>(mirror);
    ASSERT_TRUE(data);
    LONG seeds = 0;
    data->GetMirrorFeatureCount(&seeds);
    EXPECT_EQ(seeds, 1);
    // This option has to survive the round trip through Modify, but for this pocket it must not
    // change the solid, which is compared with the same reference again.
    data->SetGeometryPattern(VARIANT_TRUE);
    ASSERT_TRUE(Modify(mirror, data, document)) << Failure();
    VARIANT_BOOL geometry = VARIANT_FALSE;
    DefinitionOf<IMirrorPatternFeatureData>(mirror)->GetGeometryPattern(&geometry);
    EXPECT_EQ(geometry, VARIANT_TRUE);
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));

    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Mirror1", true));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(testsupport::referenceCut(Plate(), tool))));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Mirror1", false));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));
    // The seed comes first among the parents although the plane was selected before it, so the
    // list does not follow the order of selection.
    EXPECT_EQ(host.FeatureHistory(L"plate").back().parents, (std::vector<std::wstring>{L"Cut-Extrude1", middle}));
}

TEST_F(PatternTest, SketchPatternPlacesTheHoleAtEveryPointOfItsSketch) {
    HoleAt(0.015, 0.015);
    // The sketch's points on the top face; the seed's place is one of them.
    SketchOnTop();
    CComPtr<ISketchPoint> point;
    for (const Point3& p : {Point3{0.015, 0.015, kThickness}, Point3{0.08, 0.02, kThickness},
                            Point3{0.03, 0.045, kThickness}}) {
        const Point3 local = Local(p);
        // The pointer is emptied before its address is passed again; CComPtr expects to be null
        // there, and the previous point's reference would otherwise be lost.
        point.Release();
        ASSERT_EQ(document->CreateSketchPoint(local[0], local[1], local[2], &point), S_OK);
    }
    // SketchOnTop left the sketch open; this second call closes it, so that it stands as the last
    // feature and can be selected by name.
    ASSERT_EQ(document->InsertSketch(), S_OK);
    const std::wstring sketch = LastFeatureName();
    document->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectNamed(document, sketch, hostapi::kSelectNameSketch, 0, false));
    // The seed again takes mark 4, while the sketch is selected with no mark.
    ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 4));
    CComPtr<IFeature> pattern;
    ASSERT_EQ(Manager()->InsertSketchPattern(VARIANT_TRUE, VARIANT_FALSE, &pattern), S_OK) << Failure();
    EXPECT_EQ(hosttest::FeatureTypeName(pattern), hostapi::kTypeSketchPattern);
    // Three points give three holes: the point at the seed's place adds no new material to remove,
    // and the seed itself is not moved.
    EXPECT_TRUE(sameSolid(BodyFacts(document),
                          factsOf(PlateWithHoles({{0.015, 0.015}, {0.08, 0.02}, {0.03, 0.045}}))));
    // Unlike the axis of a linear pattern, the sketch is taken in by the pattern and appears
    // beneath it as a sub-feature.
    EXPECT_EQ(hosttest::SubFeatureNames(pattern), std::vector<std::wstring>{sketch});
    CComPtr<ISketchPatternFeatureData> data = DefinitionOf<ISketchPatternFeatureData>(pattern);
    ASSERT_TRUE(data);
    LONG instances = 0;
    data->GetInstanceCount(&instances);
    EXPECT_EQ(instances, 3);
}

TEST_F(PatternTest, PatternsRefuseSelectionsAndValuesThatDoNotFit) {
    HoleAt(0.015, 0.015);
    const std::wstring axis = AxisThrough({0, 0, 0}, {1, 0, 0});
    // Counted after the seed and the axis exist, so that any later difference can only come from a
    // refused call that left a feature behind.
    const LONG before = FeatureCount();
    // Every row spoils one thing in an otherwise valid call. The reason is a piece of text the
    // failure message must contain, so a call refused for the wrong cause fails the test too.
    struct Case {
        const char* name;
        bool seed;
        bool direction;
        LONG count1;
        double spacing1;
        LONG count2;
        const char* reason;
    };
    // The row with NaN matters on its own: NaN compares false with everything, so a plain test for
    // a spacing of zero or less would let it through.
    const Case cases[] = {
        {"no seed", false, true, 3, 0.02, 1, "mark 4"},
        {"no direction", true, false, 3, 0.02, 1, "first direction"},
        {"a single instance", true, true, 1, 0.02, 1, "two instances"},
        {"no spacing", true, true, 3, 0.0, 1, "spacing of the first direction"},
        {"a spacing that is no number", true, true, 3, std::nan(""), 1, "spacing of the first direction"},
        {"a second direction without its reference", true, true, 2, 0.02, 2, "second direction"},
        {"far too many instances", true, true, 200000, 0.02, 1, "at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selections below add to what is there, so without clearing, a seed or axis from the
        // previous row would make the rows that lack one valid.
        document->ClearSelection(hostapi::kClearWholeSelection);
        if (c.seed) {
            ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 4));
        }
        if (c.direction) {
            ASSERT_TRUE(SelectNamed(document, axis, hostapi::kSelectNameAxis, 1));
        }
        CComPtr<IFeature> made;
        // A refusal is S_FALSE, which counts as success for the SUCCEEDED macro. Callers therefore
        // have to compare with S_OK or look at the returned feature, which stays null.
        EXPECT_EQ(Manager()->FeatureLinearPattern(c.count1, c.spacing1, c.count2, 0.01, VARIANT_FALSE, VARIANT_FALSE,
                                                  nullptr, nullptr, &made),
                  S_FALSE);
        EXPECT_FALSE(made);
        EXPECT_NE(Failure().find(c.reason), std::string::npos) << Failure();
        EXPECT_EQ(FeatureCount(), before);
    }
    // A circular pattern of one instance, a mirror without a plane, mirroring bodies.
    SelectSeedAndAxis(L"Cut-Extrude1", axis);
    EXPECT_EQ(document->FeatureCircularPattern(1, kPi, VARIANT_FALSE, nullptr), S_FALSE);
    document->ClearSelection(hostapi::kClearWholeSelection);
    // The seed carries the mark a mirror expects, so the only thing missing is the plane, and the
    // message must say so.
    ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 1));
    CComPtr<IFeature> made;
    EXPECT_EQ(Manager()->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &made), S_FALSE);
    EXPECT_NE(Failure().find("plane"), std::string::npos);
    EXPECT_EQ(Manager()->InsertMirrorFeature(1, 0, 0, VARIANT_FALSE, &made), S_FALSE);
    EXPECT_EQ(FeatureCount(), before);
}

TEST_F(PatternTest, TheLinearPatternWithEachDirectionsValuesTogetherRepeatsTheHoleAsTheOlderCall) {
    // count1, spacing1, reverse1, count2, spacing2: the values of the older call in another order.
    struct Case {
        const char* name;
        LONG count1;
        double spacing1;
        SHORT reverse1;
        LONG count2;
        double spacing2;
        std::vector<std::array<double, 2>> holes;
    };
    // From the seed at x = 0.025 a step of 0.02 leads to 0.045, or to 0.005 when reversed. In the
    // grid, the step of 0.03 along y leads from 0.015 to 0.045.
    const Case cases[] = {{"two along x", 2, 0.02, 0, 1, 0.01, {{0.025, 0.015}, {0.045, 0.015}}},
                          {"two against x", 2, 0.02, 1, 1, 0.01, {{0.025, 0.015}, {0.005, 0.015}}},
                          {"a grid of two by two", 2, 0.02, 0, 2, 0.03,
                           {{0.025, 0.015}, {0.045, 0.015}, {0.025, 0.045}, {0.045, 0.045}}}};
    CComQIPtr<IModelDoc2> model(document);
    ASSERT_TRUE(model);
    HoleAt(0.025, 0.015);
    const std::wstring alongX = AxisThrough({0, 0, 0}, {1, 0, 0});
    const std::wstring alongY = AxisThrough({0, 0, 0}, {0, 1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 4, false));
        ASSERT_TRUE(SelectNamed(document, alongX, hostapi::kSelectNameAxis, 1));
        // The second axis is selected in every case, even where count2 is 1; a second direction
        // with a single instance must then add no hole.
        ASSERT_TRUE(SelectNamed(document, alongY, hostapi::kSelectNameAxis, 2));
        ASSERT_EQ(model->FeatureLinearPattern2(c.count1, c.spacing1, c.reverse1, c.count2, c.spacing2, 0, 0, 0), S_OK)
            << Failure();
        EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(PlateWithHoles(c.holes))));
        // Deleting the pattern leaves the seed alone on the plate, which each case starts from.
        // Otherwise the holes of one case would still be there in the next comparison.
        ASSERT_TRUE(host.DeleteFeature(L"plate", LastFeatureName()));
    }
    // Nothing selected to repeat: refused, the history as it was.
    document->ClearSelection(hostapi::kClearWholeSelection);
    const LONG before = FeatureCount();
    // The values would make a valid pattern, so the empty selection is the only ground for
    // refusing it.
    EXPECT_EQ(model->FeatureLinearPattern2(2, 0.02, 0, 1, 0.01, 0, 0, 0), S_FALSE);
    EXPECT_EQ(FeatureCount(), before);
}

TEST_F(PatternTest, TheRebuildWithOptionsRebuildsAndClearsOrKeepsTheSelection) {
    CComQIPtr<IModelDoc2> model(document);
    ASSERT_TRUE(model);
    HoleAt(0.045, 0.015);
    const double volume = Volume();
    struct Case {
        SHORT changedOnly;
        SHORT keepSelection;
        LONG selectedAfter;
    };
    // What stays selected depends on the second flag only; rebuilding just what changed or
    // everything must make no difference to it.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.changedOnly << c.keepSelection);
        // Passing false replaces the selection, so the seed is the one object selected before each
        // rebuild even if the previous case kept it.
        ASSERT_TRUE(SelectNamed(document, L"Cut-Extrude1", hostapi::kSelectNameBodyFeature, 0, false));
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        ASSERT_EQ(model->ForceRebuild2(c.changedOnly, c.keepSelection, 0, &rebuilt), S_OK);
        // Nothing has changed since the cut was made, and the rebuild must still report success,
        // also when it is limited to changed features.
        EXPECT_EQ(rebuilt, VARIANT_TRUE);
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        LONG count = -1;
        selection->GetSelectedObjectCount(&count);
        EXPECT_EQ(count, c.selectedAfter);
        // This comparison allows a few units in the last place, unlike the exact one used for
        // restored features.
        EXPECT_DOUBLE_EQ(Volume(), volume);
    }
}

}  // namespace
