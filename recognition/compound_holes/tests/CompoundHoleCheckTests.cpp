// The rules of the compound-hole checks on member values: the strict comparisons at each
// tolerance, the loose and strict regimes, the hole-wizard forms that take part only in the
// strict regime and only on through chains where they say so, and the forms with rules of
// their own.
#include "recognition/compound_holes/CompoundHoleChecks.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using C = CompoundHoleCheck;

// Feeds hand-made member values to the compound-hole checks and compares the answers in both
// regimes. Each table row goes through EvaluateCompoundHoleCheck twice, with the regime passed as
// the last argument, so those tests do not depend on the process-wide flags. A separate fixture
// covers how the flags choose the regime, and puts them back afterwards because they outlive the
// test. Lengths and radii are in one unit, with radii rather than diameters throughout.
constexpr double kPi = 3.1415926535898;
// The chain type changes the answer of some forms: the same far sink passes the strict regime with
// kThrough and fails it with kBlind.
constexpr int kThrough = 3;
constexpr int kBlind = 1;

// The fields are far radius, near radius, half angle in radians and length, as Cone fills them; a
// cylinder has equal radii and no angle.
HoleMemberValues Cylinder(double r, double length) { return {r, r, 0.0, length}; }
/// A cone from nearRadius (towards the entry) to farRadius.
HoleMemberValues Cone(double nearRadius, double farRadius, double length) {
    // The far radius goes first although the parameters name the near one first. The angle is
    // measured from the axis, so it is half the included angle: radii 0.005 and 0.003 over a
    // length of 0.002 give atan(1), or 45 degrees.
    return {farRadius, nearRadius, std::atan(std::fabs(nearRadius - farRadius) / length), length};
}
// A drill point is a cone that ends at radius 0, with a half angle of 59 degrees (118 included).
// For a radius of 0.003 the length is 0.003 / tan 59, about 0.0018.
HoleMemberValues Apex(double nearRadius) { return Cone(nearRadius, 0.0, nearRadius / std::tan(59.0 * kPi / 180)); }

struct Case {
    // Free text for the failure message. It holds spaces and commas, which a GoogleTest name may
    // not, so the tests are named by their index instead.
    const char* what;
    C check;
    // Members run from the entry inwards, one for each link of the chain. A list shorter than the
    // form needs must answer 0, as the row with a drilled hole and no drill point shows.
    std::vector<HoleMemberValues> members;
    int chainType;
    int loose;   ///< expected answer in the loose regime
    int strict;  ///< and in the strict regime
};

class TemplateCheckRules : public ::testing::TestWithParam<Case> {};

// Both regimes are asked for the same members, so a row also records where the two rules differ.
// EXPECT rather than ASSERT lets the second answer be reported when the first is wrong.
TEST_P(TemplateCheckRules, AnswerInEachRegime) {
    const Case& c = GetParam();
    EXPECT_EQ(EvaluateCompoundHoleCheck(c.check, c.members, c.chainType, 0), c.loose) << c.what << " (loose)";
    EXPECT_EQ(EvaluateCompoundHoleCheck(c.check, c.members, c.chainType, 1), c.strict) << c.what << " (strict)";
}

// Rows are built from multiples of this value to sit just on either side of a limit: radii 0.9 t
// apart (0.00009) still make a cylinder, while 1.1 t (0.00011) do not.
constexpr double kT = 1e-4;  // the distance tolerance

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateCheckRules,
    ::testing::Values(
        Case{"plain cylinder", C::SimpleHole, {Cylinder(0.003, 0.01)}, kThrough, 1, 1},
        Case{"cylinder radii 0.9 t apart", C::SimpleHole, {{0.003 + 0.9 * kT, 0.003, 0, 0.01}}, kThrough, 1, 1},
        Case{"cylinder radii 1.1 t apart", C::SimpleHole, {{0.003 + 1.1 * kT, 0.003, 0, 0.01}}, kThrough, 0, 0},
        Case{"length below t", C::SimpleHole, {Cylinder(0.003, 0.9 * kT)}, kThrough, 0, 0},
        Case{"negative length counts by size", C::SimpleHole, {Cylinder(0.003, -0.01)}, kThrough, 1, 1},
        Case{"radius at the limit 50 - t", C::SimpleHole, {Cylinder(50.0 - kT, 0.01)}, kThrough, 0, 0},
        Case{"radius just below the limit", C::SimpleHole, {Cylinder(50.0 - 2 * kT, 0.01)}, kThrough, 1, 1},
        Case{"missing member", C::SimpleDrilledHole, {Cylinder(0.003, 0.01)}, kBlind, 0, 0},
        Case{"drill point flush", C::SimpleDrilledHole, {Cylinder(0.003, 0.01), Apex(0.003)}, kBlind, 1, 1},
        Case{"drill point 1e-5 off", C::SimpleDrilledHole, {Cylinder(0.003, 0.01), Apex(0.003 - 1e-5)}, kBlind, 1,
             0},
        Case{"taper narrowing", C::TaperHole, {Cone(0.004, 0.002, 0.01)}, kThrough, 1, 1},
        Case{"taper widening", C::TaperHole, {Cone(0.002, 0.004, 0.01)}, kThrough, 1, 1},
        Case{"taper 5e-6 apart passes only the strict rule", C::TaperHole, {Cone(0.002, 0.002 + 5e-6, 0.01)},
             kThrough, 1, 1},
        Case{"taper with equal radii", C::TaperHole, {{0.002, 0.002, 0.1, 0.01}}, kThrough, 0, 0},
        Case{"counterbore, wider first", C::CounterBoreHole, {Cylinder(0.005, 0.004), Cylinder(0.003, 0.01)},
             kThrough, 1, 1},
        Case{"counterbore, narrower first", C::CounterBoreHole, {Cylinder(0.003, 0.01), Cylinder(0.005, 0.004)},
             kThrough, 1, 1},
        Case{"counterbore of equal radii", C::CounterBoreHole, {Cylinder(0.003, 0.01), Cylinder(0.003, 0.004)},
             kThrough, 0, 0},
        Case{"counterbore drilled, narrower first", C::CounterBoreDrilledHole,
             {Cylinder(0.003, 0.004), Cylinder(0.005, 0.01), Apex(0.005)}, kBlind, 1, 1},
        Case{"counterdrill whose members do not meet", C::CounterDrilledHole,
             {Cylinder(0.005, 0.004), Cone(0.0045, 0.003, 0.001), Cylinder(0.003, 0.01)}, kThrough, 0, 1},
        Case{"counterdrill flush", C::CounterDrilledHole,
             {Cylinder(0.005, 0.004), Cone(0.005, 0.003, 0.001), Cylinder(0.003, 0.01)}, kThrough, 1, 1},
        Case{"counterdrilled drilled with a negative first length", C::CounterDrilledDrilledHole,
             {Cylinder(0.005, -0.004), Cone(0.005, 0.003, 0.001), Cylinder(0.003, 0.01), Apex(0.003)}, kBlind, 0, 0},
        Case{"counterdrilled drilled", C::CounterDrilledDrilledHole,
             {Cylinder(0.005, 0.004), Cone(0.005, 0.003, 0.001), Cylinder(0.003, 0.01), Apex(0.003)}, kBlind, 1, 1},
        Case{"countersink", C::CounterSunkHole, {Cone(0.005, 0.003, 0.002), Cylinder(0.003, 0.01)}, kThrough, 1, 1},
        Case{"countersink of no length", C::CounterSunkHole, {Cone(0.005, 0.003, 0.0), Cylinder(0.003, 0.01)},
             kThrough, 1, 1},
        Case{"far sink, through", C::FarSinkHole, {Cylinder(0.003, 0.01), Cone(0.003, 0.005, 0.002)}, kThrough, 0,
             1},
        Case{"far sink, blind", C::FarSinkHole, {Cylinder(0.003, 0.01), Cone(0.003, 0.005, 0.002)}, kBlind, 0, 0},
        Case{"near and far sinks", C::NearFarSinkHole,
             {Cone(0.005, 0.003, 0.002), Cylinder(0.003, 0.01), Cone(0.003, 0.005, 0.002)}, kThrough, 0, 1},
        Case{"sink under a counterbore's step", C::UnderSinkCboreHole,
             {Cylinder(0.006, 0.004), Cone(0.005, 0.003, 0.002), Cylinder(0.003, 0.01)}, kThrough, 0, 1},
        Case{"near sink over a counterbore", C::NearSinkCboreHole,
             {Cone(0.007, 0.005, 0.002), Cylinder(0.005, 0.004), Cylinder(0.003, 0.01)}, kThrough, 0, 1},
        Case{"near and under sinks", C::NearUnderSinkCboreHole,
             {Cone(0.007, 0.006, 0.001), Cylinder(0.006, 0.004), Cone(0.005, 0.003, 0.002), Cylinder(0.003, 0.01)},
             kThrough, 0, 1},
        Case{"near and far sinks about a counterbore", C::NearFarSinkCboreHole,
             {Cone(0.007, 0.005, 0.002), Cylinder(0.005, 0.004), Cylinder(0.003, 0.01), Cone(0.003, 0.005, 0.002)},
             kThrough, 0, 1},
        Case{"near, under and far sinks", C::NearUnderFarSinkCboreHole,
             {Cone(0.007, 0.006, 0.001), Cylinder(0.006, 0.004), Cone(0.005, 0.003, 0.002), Cylinder(0.003, 0.01),
              Cone(0.003, 0.005, 0.002)},
             kThrough, 0, 1},
        Case{"near, under and far sinks, blind", C::NearUnderFarSinkCboreHole,
             {Cone(0.007, 0.006, 0.001), Cylinder(0.006, 0.004), Cone(0.005, 0.003, 0.002), Cylinder(0.003, 0.01),
              Cone(0.003, 0.005, 0.002)},
             kBlind, 0, 0},
        Case{"counterbore head flush into a countersink", C::CboreHeadFarSinkCSinkHole,
             {Cylinder(0.005, 0.002), Cone(0.005, 0.003, 0.002), Cylinder(0.003, 0.01), Cone(0.003, 0.005, 0.002)},
             kThrough, 0, 1},
        Case{"pipe thread below a wider sink", C::PipeTapHole, {Cone(0.006, 0.005, 0.002), Cylinder(0.004, 0.01)},
             kThrough, 0, 1},
        Case{"pipe thread flush with the sink is no pipe tap", C::PipeTapHole,
             {Cone(0.006, 0.004, 0.002), Cylinder(0.004, 0.01)}, kThrough, 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

/// The regime follows the three flags.
class TemplateCheckRegime : public ::testing::Test {
protected:
    void TearDown() override {
        KVAPP::m_bZQDataBase = m_database;
        KVDocument::m_bAllowWizardHoleRecognition = m_wizard;
        // The edit flag is set to 0 rather than to a saved value, so these tests leave it off
        // whatever it was before.
        CKVFeatureControls::GetInstance()->GetOperationControls()->SetDoingEditFeature(0);
    }
    // The initialisers run when the fixture is constructed, before the test body changes the
    // flags, so they hold the values to put back.
    int m_database = KVAPP::m_bZQDataBase;
    int m_wizard = KVDocument::m_bAllowWizardHoleRecognition;
};

// The rule under test is database and (wizard or edit). The first row shows that the other two
// flags together cannot replace the database, the second that the database alone is not enough,
// and the last two that either of the others completes it.
TEST_F(TemplateCheckRegime, StrictNeedsTheDatabaseAndWizardHolesOrAnEdit) {
    struct Row {
        int database, wizard, edit, strict;
    };
    for (const Row& row : {Row{0, 1, 1, 0}, Row{1, 0, 0, 0}, Row{1, 1, 0, 1}, Row{1, 0, 1, 1}}) {
        KVAPP::m_bZQDataBase = row.database;
        KVDocument::m_bAllowWizardHoleRecognition = row.wizard;
        CKVFeatureControls::GetInstance()->GetOperationControls()->SetDoingEditFeature(row.edit);
        // The three flags are printed side by side, so a failure showing 101 means database on,
        // wizard off and edit on.
        EXPECT_EQ(IsStrictTemplateRegime(), row.strict) << row.database << row.wizard << row.edit;
    }
}

}  // namespace
