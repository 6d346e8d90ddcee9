// The wizard-hole object and its kinds on a plate in the host stand-in: the values each plain
// kind hands the hole wizard and the volume it cuts, clones that keep every value, the values
// the standard-size kinds write, the radius of a tapered hole before its creation, a hole the
// host refuses, the placement pick of a hole whose depth is not set, and the end-condition probe.
#include "features/tests/FeatureTestSupport.h"

#include "platform/host/IHoleWizardFeatureData.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/kernel/Measure.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/CIfrCBoredDrilledHole.h"
#include "recognition/holes/CIfrCDrilledDrilledHole.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrCounterDrilledHole.h"
#include "recognition/holes/CIfrCounterSunkDrillHole.h"
#include "recognition/holes/CIfrCounterSunkHole.h"
#include "recognition/holes/CIfrHWCBore.h"
#include "recognition/holes/CIfrHWCSink.h"
#include "recognition/holes/CIfrHWHole.h"
#include "recognition/holes/CIfrHWPipeTap.h"
#include "recognition/holes/CIfrHWTap.h"
#include "recognition/holes/CIfrSimpleDrilledHole.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrTaperDrilledHole.h"
#include "recognition/holes/CIfrTaperedHole.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/ShapeAssertions.h"

#include <array>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using featuretest::PlateFixture;
using Values = std::array<double, CIfrWizardHole::kWizardParameterCount>;

constexpr double kPi = std::numbers::pi;
// The drill point's full angle in radians, about 2.0595; the hole objects take their angles in
// radians.
const double kDrill = 118.0 * kPi / 180.0;
// Holes start on the plate's top face and run along this direction into the material.
const FRUnitVector kDown(0, 0, -1);

// Builds the expected values of a plain kind: the given ones fill the first places and the rest
// stay -1. Legacy({0.008, 0.006, 0}) gives 0.008, 0.006, 0, -1, -1 and so on. The list must not be
// longer than kWizardParameterCount, as the index is not checked.
Values Legacy(std::initializer_list<double> leading) {
    Values values;
    values.fill(-1.0);
    std::size_t i = 0;
    for (double v : leading) values[i++] = v;
    return values;
}

// Reads the values the object itself holds, as opposed to HostValues(), which reads what reached
// the host. Comparing both with one expectation tells a wrong value in the object from one lost on
// the way.
Values WizardValues(CIfrWizardHole& hole) {
    Values values{};
    int count = 0;
    EXPECT_EQ(hole.GetWizardParameters(values.data(), count), 1);
    EXPECT_EQ(count, CIfrWizardHole::kWizardParameterCount);
    return values;
}

double PlateVolume(double l, double w, double t) { return l * w * t; }

/// Switches off the fixing of sketch points for a scope.
class ConstraintsOff {
public:
    // The flag is static and so shared by all documents; its earlier value is put back on leaving
    // the scope, also when an assertion returns early from the test.
    ConstraintsOff() : m_saved(KVDocument::m_bAddConstraintsToSketch) { KVDocument::m_bAddConstraintsToSketch = 0; }
    ~ConstraintsOff() { KVDocument::m_bAddConstraintsToSketch = m_saved; }
    // A copy would restore the flag a second time, at the end of its own scope, so copying is
    // ruled out.
    ConstraintsOff(const ConstraintsOff&) = delete;
    ConstraintsOff& operator=(const ConstraintsOff&) = delete;

private:
    int m_saved;
};

class WizardHole : public PlateFixture {
protected:
    /// A hole's creation as the creation pass runs it: the document's current feature.
    int Create(CIfrWizardHole& hole) {
        // The hole has to be the document's current feature before it is created.
        document->SetCurrentFeature(&hole);
        return hole.CreateInModeller();
    }
    /// The values of the last hole-wizard feature's definition.
    Values HostValues() {
        // Index 0 counts from the end of the feature list, so this is the feature created last. It
        // must be read before another one is added.
        CComPtr<IFeature> last;
        EXPECT_EQ(model->GetFeatureFromEnd(0, &last), S_OK);
        CComPtr<IDispatch> definition;
        // EXPECT_EQ above does not stop the function, so the pointer may still be null here.
        if (last) last->GetDefinition(&definition);
        CComQIPtr<IHoleWizardFeatureData> data(definition.p);
        Values values{};
        // The query gives null both for a missing definition and for one of another feature type.
        // A function that returns a value cannot use ASSERT, so the failure is added by hand and
        // zeros are returned, which match no plain kind's values.
        if (!data) {
            ADD_FAILURE() << "the last feature is no hole-wizard hole";
            return values;
        }
        for (LONG i = 0; i < CIfrWizardHole::kWizardParameterCount; ++i)
            data->GetValue(i, &values[static_cast<std::size_t>(i)]);
        return values;
    }
    static FRPosition Top(double x, double y) { return FRPosition(x, y, kThickness); }
};

/// One plain kind: its object at a place on the plate's top face, the values the host is to
/// receive, and the volume the hole takes out (that of a centred fixture hole), when known.
struct PlainCase {
    const char* name;
    // Returns a new object that the caller must delete; the test puts it into a unique_ptr at
    // once.
    std::function<CIfrWizardHole*(const FRPosition&)> make;
    // Place 2 holds the number of the kind, which the test also compares with GetKind().
    Values expected;
    // Without a fixture the test can only check that the volume went down, not by how much.
    std::optional<kernel::Shape> fixture;
};

// The ten rows follow the kind numbers 0 to 9. The objects take diameters and the fixtures radii,
// so the tapered hole's 0.010 and 0.006 stand beside 0.005 and 0.003. The places after the kind
// differ in order from kind to kind, and each row fixes the order for its kind.
std::vector<PlainCase> PlainCases(double l, double w, double t) {
    const double r = 0.004;
    return {
        {"simple", [=](const FRPosition& p) { return new CIfrSimpleHole(p, kDown, 0, 2 * r, 0.006); },
         Legacy({2 * r, 0.006, 0}), testsupport::plateWithBlindHole(l, w, t, r, 0.006)},
        {"tapered: far-end diameter first, entry diameter after the kind",
         [=](const FRPosition& p) { return new CIfrTaperedHole(p, kDown, 0, 0.010, 0.006, t); },
         Legacy({0.006, t, 1, 0.010}), testsupport::plateWithTaperedHole(l, w, t, 0.005, 0.003)},
        {"counterbored", [=](const FRPosition& p) { return new CIfrCounterBoredHole(p, kDown, 0, 2 * r, t, 0.012, 0.003); },
         Legacy({2 * r, t, 2, 0.012, 0.003}), testsupport::plateWithCounterboredHole(l, w, t, r, 0.006, 0.003)},
        {"countersunk: angle before diameter",
         [=](const FRPosition& p) { return new CIfrCounterSunkHole(p, kDown, 0, 2 * r, t, 0.014, kPi / 2); },
         Legacy({2 * r, t, 3, kPi / 2, 0.014}), testsupport::plateWithCountersunkHole(l, w, t, r, 0.007, kPi / 2)},
        {"counterdrilled",
         [=](const FRPosition& p) { return new CIfrCounterDrilledHole(p, kDown, 0, 0.003, t, 0.006, 0.002, kDrill); },
         Legacy({0.003, t, 4, 0.006, 0.002, kDrill}), std::nullopt},
        {"drilled", [=](const FRPosition& p) { return new CIfrSimpleDrilledHole(p, kDown, 0, 2 * r, 0.006, kDrill); },
         Legacy({2 * r, 0.006, 5, kDrill}), testsupport::plateWithDrilledHole(l, w, t, r, 0.006)},
        {"tapered drilled",
         [=](const FRPosition& p) { return new CIfrTaperDrilledHole(p, kDown, 0, 0.008, 0.006, 0.005, kDrill); },
         Legacy({0.006, 0.005, 6, 0.008, kDrill}), std::nullopt},
        {"counterbored drilled",
         [=](const FRPosition& p) { return new CIfrCBoredDrilledHole(p, kDown, 0, 0.004, 0.006, 0.008, 0.002, kDrill); },
         Legacy({0.004, 0.006, 7, 0.008, 0.002, kDrill}), std::nullopt},
        {"countersunk drilled: diameter before angle",
         [=](const FRPosition& p) { return new CIfrCounterSunkDrillHole(p, kDown, 0, 0.005, 0.006, 0.010, kPi / 2, kDrill); },
         Legacy({0.005, 0.006, 8, 0.010, kPi / 2, kDrill}), std::nullopt},
        {"counterdrilled drilled: drill angle before the counterdrill's cone",
         [=](const FRPosition& p) {
             // The constructor takes the cone angle before the drill angle, while the expected
             // values hold them the other way round. Using two different angles, pi / 2 and 118
             // degrees, makes a swap show up.
             return new CIfrCDrilledDrilledHole(p, kDown, 0, 0.003, 0.006, 0.006, 0.002, kPi / 2, kDrill);
         },
         Legacy({0.003, 0.006, 9, 0.006, 0.002, kDrill, kPi / 2}), std::nullopt},
    };
}

// Each kind is created from a clone rather than from the original, so one pass checks the copying,
// the values and the cut together. All ten holes go into the same plate, one after the other.
TEST_F(WizardHole, ClonesOfEachPlainKindHandTheHostTheirValuesAndCutTheirHole) {
    const std::vector<PlainCase> cases = PlainCases(kLength, kWidth, kThickness);
    // The sketch points are fixed with a rebuild of the part after each hole; ten rebuilds are
    // slow, and the fixing is the document's, so the table runs without it.
    const ConstraintsOff constraintsOff;
    const double plate = PlateVolume(kLength, kWidth, kThickness);
    // The remainder picks the column and the whole quotient the row: case 7 lands at x = 0.01 +
    // 0.02 * 2 = 0.05 and y = 0.015 + 0.03 * 1 = 0.045. The widest hole, 0.014 across, still
    // leaves 0.006 to a neighbour in its row.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PlainCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Ten places on the top face, two rows of five, far enough apart for every hole.
        const FRPosition at = Top(0.01 + 0.02 * static_cast<double>(i % 5), 0.015 + 0.03 * static_cast<double>(i / 5));
        std::unique_ptr<CIfrWizardHole> original(c.make(at));
        CIfrFeature* raw = nullptr;
        ASSERT_EQ(original->Clone(raw), 1);
        std::unique_ptr<CIfrWizardHole> clone(dynamic_cast<CIfrWizardHole*>(raw));
        ASSERT_NE(clone, nullptr);
        // typeid on the objects compares their real types, so a kind that inherits its parent's
        // Clone and comes back as the parent is caught.
        EXPECT_EQ(typeid(*clone), typeid(*original));
        // The original is destroyed before the clone is used, so a clone that still leaned on
        // something the original owned would not get through the creation.
        original.reset();

        // Measured anew for each case, because the plate already carries the holes of the earlier
        // ones.
        const double before = Volume();
        const LONG features = FeatureCount();
        ASSERT_EQ(Create(*clone), 1);
        EXPECT_EQ(document->m_nErrorCode, 0);
        EXPECT_EQ(FeatureCount(), features + 1);
        EXPECT_EQ(clone->GetKind(), static_cast<int>(c.expected[2]));
        EXPECT_EQ(clone->GetGenericType(), GenericHoleLegacy);
        // The arrays are compared exactly, without a tolerance: the values are meant to be passed
        // through and not recomputed.
        EXPECT_EQ(WizardValues(*clone), c.expected);
        EXPECT_EQ(HostValues(), c.expected);
        // The object takes over the name that the host gave the new feature.
        EXPECT_EQ(std::wstring(clone->GetName().GetString()), LastFeatureName());
        if (c.fixture) {
            auto withHole = kernel::preciseVolume(*c.fixture);
            ASSERT_TRUE(withHole.ok());
            // The fixture has its hole in the middle and the plate has it elsewhere, so only the
            // volumes removed are compared. For the simple hole both are pi * 0.004^2 * 0.006,
            // about 3.0e-7.
            EXPECT_TRUE(testsupport::relativelyNear(before - Volume(), plate - *withHole, 1e-6));
        } else {
            EXPECT_LT(Volume(), before);
        }
    }
}

TEST_F(WizardHole, CloneKeepsEveryValueOfTheObject) {
    // The arguments after the direction are the end condition 2, the diameter 0.004, the depth
    // 0.02, and the counterbore's diameter 0.008 and depth 0.003. The values differ from one
    // another, so a mixed-up member shows in the checks below.
    CIfrCounterBoredHole hole(FRPosition(0.01, 0.02, 0.03), FRUnitVector(0, 1, 0), 2, 0.004, 0.02, 0.008, 0.003);
    hole.SetPositions({FRPosition(0.01, 0.02, 0.03), FRPosition(0.04, 0.02, 0.03)});
    hole.SetLowerExtent({FRPosition(1, 2, 3), FRPosition(4, 5, 6)});
    hole.SetUpperExtent({FRPosition(7, 8, 9)});
    hole.SetTemplateName(L"HW_Far_Sink_Hole");
    hole.SetFromAtomicFeature(1);
    // All four flags are set to 1 so that their sum on the copy must be 4; one forgotten flag
    // would make it 3.
    hole.m_bMultiplePlacement = 1, hole.m_bCombined = 1, hole.m_bNonPlanarEntry = 1, hole.m_bSlantedEntry = 1;
    // The profile is handed to the hole and not deleted here; the clone has to make its own, or
    // two holes would hold the same one.
    auto* profile = new CHoleProfile;
    AddHoleProfileSegment(profile->Segments(), FRPosition(0, 0, 0), FRPosition(0, 0, 1));
    SetHoleProfileAxis(profile, FRPosition(0, 0, 0), FRPosition(0, 0, 1));
    hole.SetHoleProfile(profile);
    // These values deliberately disagree with the constructor's. The copy must still report a
    // depth of 0.02 although place 1 holds 2, and a radius of 0.002 although place 0 holds 1: the
    // measures and the wizard values are kept apart, and a clone has to carry both.
    const double values[CIfrWizardHole::kWizardParameterCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    hole.SetWizardParameters(values);

    CIfrFeature* raw = nullptr;
    ASSERT_EQ(hole.Clone(raw), 1);
    std::unique_ptr<CIfrCounterBoredHole> copy(dynamic_cast<CIfrCounterBoredHole*>(raw));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(WizardValues(*copy), WizardValues(hole));
    double a = 0, b = 0;
    copy->GetCBoreDiameter(a), copy->GetCBoreDepth(b);
    EXPECT_EQ(a, 0.008);
    EXPECT_EQ(b, 0.003);
    copy->GetDepth(a);
    EXPECT_EQ(a, 0.02);
    EXPECT_EQ(copy->GetRadius(), 0.002);
    EXPECT_EQ(copy->GetEndCondition(), 2);
    EXPECT_EQ(copy->GetPositions().size(), 2u);
    // The first point comes from the start of the lower extent, although that list has two points,
    // and the second point from the start of the upper extent.
    EXPECT_TRUE(copy->GetFirstPoint() == FRPosition(1, 2, 3));
    EXPECT_TRUE(copy->GetSecondPoint() == FRPosition(7, 8, 9));
    EXPECT_EQ(copy->GetTemplateName(), L"HW_Far_Sink_Hole");
    EXPECT_EQ(copy->IsFromAtomicFeature(), 1);
    EXPECT_EQ(copy->m_bMultiplePlacement + copy->m_bCombined + copy->m_bNonPlanarEntry + copy->m_bSlantedEntry, 4);
    CHoleProfile* copied = nullptr;
    copy->GetHoleProfile(copied);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, profile) << "the clone owns a profile of its own";
    EXPECT_EQ(copied->SegmentCount(), 1);
    FRPosition p;
    copy->GetPosition(p);
    EXPECT_TRUE(p == FRPosition(0.01, 0.02, 0.03));
}

// The radius is half the second diameter given, 0.006 / 2 = 0.003, and not half the entry diameter
// of 0.010. It must be right before creation, when the wizard values are not yet filled in.
TEST_F(WizardHole, TaperedHolesReportTheirOwnRadiusBeforeCreation) {
    CIfrTaperedHole tapered(Top(0.05, 0.03), kDown, 0, 0.010, 0.006, kThickness);
    CIfrTaperDrilledHole drilled(Top(0.05, 0.03), kDown, 0, 0.010, 0.006, 0.005, kDrill);
    EXPECT_DOUBLE_EQ(tapered.GetRadius(), 0.003);
    EXPECT_DOUBLE_EQ(drilled.GetRadius(), 0.003);
    EXPECT_EQ(tapered.IsTaperedHole(), 1);
    // Despite its name, the drilled variant does not count as tapered here, so code that asks
    // IsTaperedHole() handles only the plain kind.
    EXPECT_EQ(drilled.IsTaperedHole(), 0);
}

TEST_F(WizardHole, StandardSizeKindsWriteTheWizardValuesOfTheirFamily) {
    const FRPosition at = Top(0.05, 0.03);
    const double hd = 0.005, t = 0.012, aa = 2.0944;
    struct Case {
        const char* name;
        // The functions capture the measures above by reference, which works because they are
        // called within this test, while those locals still exist.
        std::function<CIfrWizardHole*()> make;
        int generic;
        // Pairs of place and value. The places not listed must be 0.0, unlike the plain kinds,
        // whose unused places are -1.
        std::vector<std::pair<int, double>> values;  // the rest 0.0
        int flatBottom;
    };
    // Some values do not come straight from an argument. An end angle of 0.0 is written as pi and
    // sets the flat-bottom flag, as a cone that wide is a flat floor. The countersink sets place
    // 10 to 1.0 on its own, and the tap puts the second of its sink values in place 11, away from
    // the first in place 4.
    const Case cases[] = {
        {"hole", [&] { return new CIfrHWHole(at, kDown, 0, L"M5", 7, 1, hd, t, aa); }, GenericHoleHole,
         {{0, hd}, {1, t}, {2, 1}, {3, aa}}, 0},
        {"hole without a drill point", [&] { return new CIfrHWHole(at, kDown, 0, L"M5", 7, 1, hd, t, 0.0); },
         GenericHoleHole, {{0, hd}, {1, t}, {2, 1}, {3, 3.1415926535898}}, 1},
        {"hole with sinks",
         [&] { return new CIfrHWHole(at, kDown, 0, L"M5", 7, 2, 0.007, 1.5, hd, t, aa, 0.006, 1.4); },
         GenericHoleHole, {{0, hd}, {1, t}, {2, 2}, {3, aa}, {4, 0.007}, {5, 1.5}, {6, 0.006}, {7, 1.4}}, 0},
        {"counterbore", [&] { return new CIfrHWCBore(at, kDown, 0, L"M5", 7, 1, 0.009, 0.005, hd, t, aa); },
         GenericHoleCounterbore, {{0, hd}, {1, t}, {2, 0.009}, {3, 0.005}, {5, 1}, {6, aa}}, 0},
        {"counterbore with sinks",
         [&] {
             // The constructor's order is not the order of the places: the first sink pair, 0.011
             // and 1.5, goes to places 7 and 8, while the hole's own diameter and depth, given
             // eighth and ninth from there, go to places 0 and 1.
             return new CIfrHWCBore(at, kDown, 0, L"M5", 7, 1, 0.011, 1.5, 0.009, 0.005, 0.0055, 1.6, hd, t, 0.006,
                                    1.4, aa);
         },
         GenericHoleCounterbore,
         {{0, hd}, {1, t}, {2, 0.009}, {3, 0.005}, {5, 1}, {6, aa}, {7, 0.011}, {8, 1.5}, {9, 0.0055}, {10, 1.6},
          {11, 0.006}, {12, 1.4}},
         0},
        {"countersink",
         [&] { return new CIfrHWCSink(at, kDown, 0, L"M5", 7, 1, 0.001, 0.010, 1.57, hd, t, 0.006, 1.4, aa); },
         GenericHoleCountersink,
         {{0, hd}, {1, t}, {2, 0.010}, {3, 1.57}, {4, 0.001}, {5, 1}, {6, aa}, {7, 0.006}, {8, 1.4}, {10, 1.0}}, 0},
        {"tap", [&] { return new CIfrHWTap(at, kDown, 0, L"M6", 7, 0.006, 0.008, hd, t, aa, 1, 2, 3); },
         GenericHoleTap, {{0, hd}, {1, t}, {2, 0.008}, {3, 0.006}, {7, aa}, {8, 1}, {9, 2}, {10, 3}}, 0},
        {"tap with sinks",
         [&] { return new CIfrHWTap(at, kDown, 0, L"M6", 7, 0.006, 0.007, 1.5, 0.008, hd, t, 0.0065, 1.4, aa, 1, 2, 3); },
         GenericHoleTap,
         {{0, hd}, {1, t}, {2, 0.008}, {3, 0.006}, {4, 0.007}, {11, 1.5}, {5, 0.0065}, {6, 1.4}, {7, aa}, {8, 1},
          {9, 2}, {10, 3}},
         0},
        {"pipe tap", [&] { return new CIfrHWPipeTap(at, kDown, 0, L"1/8", 7, 0.011, 1.5, 0.009, hd, t, 0.0, 0.0, aa, 2); },
         GenericHolePipeTap, {{0, hd}, {1, t}, {2, 0.009}, {3, 0.011}, {4, 1.5}, {7, aa}, {8, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CIfrWizardHole> hole(c.make());
        Values expected{};
        // Starts from an array of zeros and writes the listed places, so a value put in a wrong
        // place fails twice: once where it is and once where it is missing.
        for (const auto& [index, value] : c.values) expected[static_cast<std::size_t>(index)] = value;
        EXPECT_EQ(WizardValues(*hole), expected);
        EXPECT_EQ(hole->GetGenericType(), c.generic);
        EXPECT_EQ(hole->m_bFlatBottom, c.flatBottom);
        EXPECT_EQ(hole->GetFastenerType(), 7);
        // A standard-size hole reports kind 0 whatever its family, so GetGenericType() is what
        // tells the families apart.
        EXPECT_EQ(hole->GetKind(), 0);
        double depth = 0;
        hole->GetDepth(depth);
        EXPECT_EQ(depth, t);
    }
}

// With unit 3 both holes have the standard index 0. With unit 0 they part: the plain hole gets 1
// and the pipe tap 8, so the index cannot be worked out from the unit alone.
TEST_F(WizardHole, StandardIndexFollowsTheLengthUnitAndAPipeTapHasItsOwn) {
    CKVFeatureControls* controls = CKVFeatureControls::GetInstance();
    for (int unit : {3, 0}) {
        SCOPED_TRACE(unit);
        // The unit is set before the two holes are built, and both are built anew in each round,
        // so neither can carry a standard over from the other unit.
        controls->SetLengthUnit(unit);
        CIfrHWHole hole(Top(0.05, 0.03), kDown, 0, L"M5", 7, 1, 0.005, 0.01, 2.0);
        CIfrHWPipeTap pipe(Top(0.05, 0.03), kDown, 0, L"1/8", 7, 0.011, 1.5, 0.009, 0.005, 0.01, 0.0, 0.0, 2.0, 2);
        EXPECT_EQ(hole.GetStandard(), unit == 3 ? 0 : 1);
        EXPECT_EQ(pipe.GetStandard(), unit == 3 ? 0 : 8);
    }
}

TEST_F(WizardHole, TapWithoutThreadDiameterReportsTheSinkPlaceAsItsBore) {
    CIfrHWTap tap(Top(0.05, 0.03), kDown, 0, L"M6", 7, 0.0, 0.007, 1.5, 0.008, 0.005, 0.012, 0.0, 0.0, 2.0, 1, 2, 3);
    // A start value that no argument has, so that a getter which writes nothing can be told from
    // one that writes 0.
    double bore = -7.0;
    tap.GetCBoreDiameter(bore);
    EXPECT_EQ(bore, 1.5);
    CIfrHWCSink sink(Top(0.05, 0.03), kDown, 0, L"M5", 7, 1, 0.0, 0.010, 1.57, 0.005, 0.012, 0.0, 0.0, 2.0);
    double untouched = -7.0;
    sink.GetCBoreDiameter(untouched);
    EXPECT_EQ(untouched, -7.0) << "a kind without the value leaves the caller's variable as it was";
}

// The same refused hole is created under both settings of the flag. With 0 the creation answers 0
// and leaves error 1004; with 1 it answers 1 and leaves no error. In both cases the part gains no
// feature, so an answer of 1 does not prove that a hole exists.
TEST_F(WizardHole, HoleTheHostRefusesIsReportedAndLeavesThePartAsItWas) {
    for (int allowFailed : {0, 1}) {
        SCOPED_TRACE(allowFailed);
        KVDocument::m_bAllowFailedFeatureCreation = allowFailed;
        CIfrSimpleHole hole(Top(0.05, 0.03), kDown, 0, 0.0, 0.005);  // no diameter
        const LONG before = FeatureCount();
        const double volume = Volume();
        // Cleared in each round, or the 1004 of the first would still be there when the second
        // expects 0.
        document->m_nErrorCode = 0;
        EXPECT_EQ(Create(hole), allowFailed);
        EXPECT_EQ(document->m_nErrorCode, allowFailed == 1 ? 0 : 1004);
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_DOUBLE_EQ(Volume(), volume);
    }
}

TEST_F(WizardHole, PlacementPickWorksForAHoleWhoseDepthIsNotSet) {
    // Wizard value 1 is -1 until a kind fills it: the pick must still start outside the part.
    CIfrWizardHole hole(Top(0.05, 0.03), kDown, 0);
    // Only the diameter in place 0 is set. A pick that used place 1 unchecked would take -1 as the
    // depth and could start from the wrong side of the face.
    const double values[CIfrWizardHole::kWizardParameterCount] = {0.006, -1, -1, -1, -1, -1, -1,
                                                                  -1,    -1, -1, -1, -1, -1, -1};
    hole.SetWizardParameters(values);
    EXPECT_EQ(hole.SelectPlacementFace(), 1);
    CComPtr<ISelectionMgr> selection;
    ASSERT_EQ(model->GetSelectionManager(&selection), S_OK);
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    EXPECT_EQ(count, 1);
}

// Calls the probe twice on each hole, first in the mode that only answers and then in the mode
// that stores its result.
TEST_F(WizardHole, EndConditionProbeFindsWhetherMaterialLiesBeyondTheFarEnd) {
    struct Case {
        const char* name;
        double farZ;
        int fromAtomicFeature;
        int expected;
    };
    const Case cases[] = {
        {"far end at the bottom face: through", 0.0, 0, 1},
        {"far end inside the plate: material beyond", 0.004, 0, 2},
        {"far end inside, from an atomic feature: blind", 0.004, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hole starts with end condition 1, which matches none of the stored results but the
        // first, so a store that did not happen shows in the other two cases. For a far end at
        // 0.004 the depth is 0.01 - 0.004 = 0.006.
        CIfrSimpleHole hole(Top(0.05, 0.03), kDown, 1, 0.006, kThickness - c.farZ);
        hole.SetFromAtomicFeature(c.fromAtomicFeature);
        double values[CIfrWizardHole::kWizardParameterCount];
        int count = 0;
        hole.GetWizardParameters(values, count);
        // The values are read, changed in place 0 and written back whole, so the other places keep
        // what the object had.
        values[0] = 0.006;
        hole.SetWizardParameters(values);
        hole.SetLowerExtent({FRPosition(0.05, 0.03, c.farZ)});
        hole.SetUpperExtent({Top(0.05, 0.03)});
        // In this mode the atomic-feature case also answers 2, because material does lie beyond
        // its far end; only the storing mode turns that into the blind condition 0.
        EXPECT_EQ(hole.ComputeEndCondition(0.003, 1), c.expected == 1 ? 1 : 2);
        EXPECT_EQ(hole.GetEndCondition(), 1) << "the probe mode writes nothing";
        // Here the answer is 1 in each case and only tells that the call succeeded; the condition
        // itself has to be read from the object.
        EXPECT_EQ(hole.ComputeEndCondition(0.0, 0), 1);
        EXPECT_EQ(hole.GetEndCondition(), c.expected);
    }
}

TEST(WizardHoleRing, RingPointsLieOnTheCircleAroundTheAxis) {
    FRPosition points[25];
    const FRPosition centre(1, 2, 3);
    // Two axes lie along a coordinate direction and one is oblique, since a vector square to the
    // axis has to be found in each case. The oblique one is a unit vector too: 0.36 + 0.64 = 1.
    for (const FRVector& axis : {FRVector(1, 0, 0), FRVector(0, 0, 1), FRVector(0, 0.6, 0.8)}) {
        ASSERT_EQ(ComputeRingPoints(25, 5.1, axis, centre, points), 25);
        for (const FRPosition& p : points) {
            EXPECT_NEAR(p.distance(centre), 5.1, 1e-9);
            // A zero dot product puts the point in the plane through the centre square to the
            // axis; together with the distance of 5.1, that places it on the circle and not merely
            // on a sphere.
            EXPECT_NEAR((p - centre) % axis, 0.0, 1e-9);
        }
    }
}

}  // namespace
