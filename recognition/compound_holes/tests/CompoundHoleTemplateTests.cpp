// The compound-hole template set as the engine holds it after loading, and each template
// matched on a real hole of its form with the named parameters its function stores.
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "recognition/holes/CHolesManager.h"

#include "tests/support/CompoundHoleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::HoleProfilePoint;

// Checks the template set twice: once as a list of names in registration order, and once by
// cutting real holes into a plate and letting the engine match them. For the second, each row of
// Forms() gives a profile, the regime and the expected result; the fixture builds the part,
// recognises features, chains them and extracts compound holes with the loaded templates. The
// regime flags are process-wide, so a test sets them before extraction and the fixture restores
// them. Profiles and stored lengths are in metres, and stored angles in radians.
constexpr double kPi = 3.1415926535898;
constexpr double kSide = 0.04;
constexpr double kThickness = 0.02;

// The order is part of the expectation. A template registered between two others needs its name at
// the same place here, and a renamed one must also be changed in Forms().
const std::vector<std::string> kTemplateNames = {
    "Simple Hole",
    "Simple Drilled Hole",
    "Simple Partial Drilled Hole",
    "Taper Hole",
    "Taper Drilled Hole",
    "Taper Partial Drilled Hole",
    "CounterSunk Hole",
    "CounterSunk Drilled Hole",
    "CounterSunk Partial Drilled Hole",
    "CounterBore Hole",
    "CounterBore Drilled Hole",
    "CounterBore Partial Drilled Hole",
    "CounterDrilled Hole",
    "CounterDrilled Drilled Hole",
    "CounterDrilled Partial Drilled Hole",
    "HW_Far_Sink_Hole",
    "HW_NF_Sink_Hole",
    "HW_Under_Sink_CboreHole",
    "HW_Under_Sink_CbdrilledHole",
    "HW_Under_Sink_CbpdrilledHole",
    "HW_Near_Sink_CboreHole",
    "HW_Near_Sink_CbdrilledHole",
    "HW_Near_Sink_CbpdrilledHole",
    "HW_Near_Under_Sink_CboreHole",
    "HW_Near_Under_Sink_CbdrilledHole",
    "HW_Near_Under_Sink_CbpdrilledHole",
    "HW_Far_Sink_CboreHole",
    "HW_Near_Far_Sink_CboreHole",
    "HW_Under_Far_Sink_CboreHole",
    "HW_Near_Under_Far_Sink_CboreHole",
    "HW_CboreHead_FarSink_CSinkHole",
    "HW_PipeTapHole",
    "HW_PipeTapdrilledHole",
    "HW_PipeTappdrilledHole",
    "HW_Near_Sink_PipeTapHole",
    "HW_NearSink_PipeTapdrilledHole",
    "HW_NearSink_PipeTappdrilledHole",
    "HW_FarSink_PipeTapHole",
    "HW_NearSink_FarSink_PipeTapHole",
};

TEST(CompoundHoleTemplateSet, LoadingRegistersTheThirtyNineFormsInOrder) {
    // The loader takes the pointer by reference and replaces the null with the list it made; the
    // caller then has to delete that list.
    AFR_Lin_List* list = nullptr;
    EXPECT_EQ(CHolesManager::LoadUserDefinedCompoundHoleTemplates(list), 1);
    ASSERT_NE(list, nullptr);
    // Comparing whole vectors catches a missing, extra, renamed or misplaced template in one step.
    EXPECT_EQ(enginestandin::TemplateNames(list), kTemplateNames);
    // The delete function takes a void pointer by reference and sets it to null, which an
    // AFR_Lin_List pointer cannot bind to, hence the separate variable.
    void* templates = list;
    afr_delete_comphole_templates(templates);
    EXPECT_EQ(templates, nullptr);
}

/// The axial length of a cone of included angle angle (degrees) from r0 to r1.
double ConeLength(double r0, double r1, double angle) { return std::fabs(r0 - r1) / std::tan(angle / 2 * kPi / 180); }

// One row of the real-hole table: a hole to cut and what the engine must say about it.
struct Form {
    const char* name;  ///< the template expected
    // True sets both the database and the wizard flag, and false clears both.
    bool strict;       ///< matched in the strict regime (hole-wizard recognition with a database)
    // Each point is a depth from the entry face and a radius, in order of depth. Two points at the
    // same depth make a flat step: {0.004, r5} followed by {0.004, r3} is the floor of a
    // counterbore. A last radius of 0 closes the hole in a point.
    std::vector<HoleProfilePoint> profile;
    // Only the names given here are compared, so a row may leave out parameters that the template
    // also stores. An empty map, as for the taper hole, checks the template name alone.
    std::map<std::string, double> parameters;  ///< metres; angles in degrees
};

constexpr double r3 = 0.003, r4 = 0.004, r5 = 0.005, r6 = 0.006, r7 = 0.007;
// 0.003 / tan 59, about 0.0018, so a 6 mm hole drilled to 10 mm ends near 11.8 mm.
const double apex3 = ConeLength(r3, 0, 118);                    // drill point of the 6 mm hole
// Only the radius from 3 down to 1 mm is cut, giving 0.002 / tan 59, about 0.0012. The profile
// then stops at radius 0.001, which leaves a flat floor.
const double flat3 = ConeLength(r3, 0.001, 118);                // partial drill point down to a 2 mm floor
// The tangent of 45 degrees is 1, so the length equals the difference of the radii, 0.002.
const double sink = ConeLength(r5, r3, 90);                     // 90 degree sink from 10 to 6 mm
const double nearSink = ConeLength(r7, r5, 90);                 // 90 degree sink from 14 to 10 mm
const double drill = ConeLength(r5, r3, 118);                   // 118 degree counterdrill from 10 to 6 mm
// An included angle in degrees like the others: twice atan(0.1), about 11.42. The pipe-tap rows
// with a near sink use it, since their thread cone goes from radius 6 to 5 mm over 10 mm, which is
// the same slope.
const double taperAngle = 2 * std::atan(0.001 / 0.01) * 180 / kPi;  // 8 to 6 mm over 10 mm

// Builds the table of holes. Expected diameters are twice the profile radii, and expected depths
// are differences between profile depths, so a changed point usually means a changed parameter: in
// HW_NF_Sink_Hole the two 2 mm sinks leave HT = 0.02 - 0.004 = 0.016.
std::vector<Form> Forms() {
    const double T = kThickness;
    // Neighbouring members must differ where the form needs it. The pipe-tap rows step from r5 to
    // r4 at one depth, because a cylinder flush with the sink is refused as a pipe tap. The three
    // points of the taper hole lie on one straight line, from 4 through 3 to 2 mm, so its two
    // cones have the same slope.
    return {
        {"Simple Hole", false, {{0, r3}, {T, r3}}, {{"HD", 0.006}, {"HT", T}}},
        {"Simple Drilled Hole", false, {{0, r3}, {0.01, r3}, {0.01 + apex3, 0}},
         {{"HD", 0.006}, {"HT", 0.01}, {"AA", 118}}},
        {"Simple Partial Drilled Hole", false, {{0, r3}, {0.01, r3}, {0.01 + flat3, 0.001}},
         {{"HD", 0.006}, {"HT", 0.01}, {"AA", 118}}},
        {"Taper Hole", false, {{0, r4}, {0.01, r3}, {T, 0.002}}, {}},
        {"Taper Drilled Hole", false, {{0, r4}, {0.01, r3}, {0.01 + apex3, 0}},
         {{"CD", 0.008}, {"HD", 0.006}, {"CT", 0.01}, {"AA", 118}}},
        {"Taper Partial Drilled Hole", false, {{0, r4}, {0.01, r3}, {0.01 + flat3, 0.001}},
         {{"CD", 0.008}, {"HD", 0.006}, {"CT", 0.01}, {"AA", 118}}},
        {"CounterSunk Hole", false, {{0, r5}, {sink, r3}, {T, r3}},
         {{"SD", 0.01}, {"SA", 90}, {"ST", sink}, {"HD", 0.006}, {"HT", T - sink}}},
        {"CounterSunk Drilled Hole", false, {{0, r5}, {sink, r3}, {0.01, r3}, {0.01 + apex3, 0}},
         {{"SD", 0.01}, {"SA", 90}, {"ST", sink}, {"HD", 0.006}, {"HT", 0.01 - sink}, {"AA", 118}}},
        {"CounterSunk Partial Drilled Hole", false, {{0, r5}, {sink, r3}, {0.01, r3}, {0.01 + flat3, 0.001}},
         {{"SD", 0.01}, {"SA", 90}, {"HD", 0.006}, {"AA", 118}}},
        {"CounterBore Hole", false, {{0, r5}, {0.004, r5}, {0.004, r3}, {T, r3}},
         {{"BD", 0.01}, {"BT", 0.004}, {"HD", 0.006}, {"HT", T - 0.004}}},
        {"CounterBore Drilled Hole", false, {{0, r5}, {0.004, r5}, {0.004, r3}, {0.012, r3}, {0.012 + apex3, 0}},
         {{"BD", 0.01}, {"BT", 0.004}, {"HD", 0.006}, {"HT", 0.008}, {"AA", 118}}},
        {"CounterBore Partial Drilled Hole", false,
         {{0, r5}, {0.004, r5}, {0.004, r3}, {0.012, r3}, {0.012 + flat3, 0.001}},
         {{"BD", 0.01}, {"BT", 0.004}, {"HD", 0.006}, {"HT", 0.008}, {"AA", 118}}},
        {"CounterDrilled Hole", false, {{0, r5}, {0.004, r5}, {0.004 + drill, r3}, {T, r3}},
         {{"BD", 0.01}, {"BT", 0.004}, {"USD", 0.01}, {"USA", 118}, {"HD", 0.006}, {"HT", T - 0.004 - drill}}},
        {"CounterDrilled Drilled Hole", false,
         {{0, r5}, {0.004, r5}, {0.004 + drill, r3}, {0.014, r3}, {0.014 + apex3, 0}},
         {{"BD", 0.01}, {"BT", 0.004}, {"USD", 0.01}, {"USA", 118}, {"HD", 0.006}, {"AA", 118}}},
        {"CounterDrilled Partial Drilled Hole", false,
         {{0, r5}, {0.004, r5}, {0.004 + drill, r3}, {0.014, r3}, {0.014 + flat3, 0.001}},
         {{"BD", 0.01}, {"USA", 118}, {"HD", 0.006}, {"AA", 118}}},
        {"HW_NF_Sink_Hole", true, {{0, r5}, {sink, r3}, {T - sink, r3}, {T, r5}},
         {{"NSD", 0.01}, {"NSA", 90}, {"HD", 0.006}, {"HT", T - 2 * sink}, {"FSD", 0.01}, {"FSA", 90}}},
        {"HW_Under_Sink_CbdrilledHole", true,
         {{0, r6}, {0.004, r6}, {0.004, r5}, {0.004 + sink, r3}, {0.014, r3}, {0.014 + apex3, 0}},
         {{"BD", 0.012}, {"BT", 0.004}, {"USD", 0.01}, {"USA", 90}, {"HD", 0.006}, {"AA", 118}}},
        {"HW_Under_Sink_CbpdrilledHole", true,
         {{0, r6}, {0.004, r6}, {0.004, r5}, {0.004 + sink, r3}, {0.014, r3}, {0.014 + flat3, 0.001}},
         {{"BD", 0.012}, {"USD", 0.01}, {"HD", 0.006}, {"AA", 118}}},
        {"HW_Near_Sink_CboreHole", true, {{0, r7}, {nearSink, r5}, {0.005, r5}, {0.005, r3}, {T, r3}},
         {{"NSD", 0.014}, {"NSA", 90}, {"NST", nearSink}, {"BD", 0.01}, {"BT", 0.005 - nearSink}, {"HD", 0.006}}},
        {"HW_Near_Sink_CbdrilledHole", true,
         {{0, r7}, {nearSink, r5}, {0.005, r5}, {0.005, r3}, {0.014, r3}, {0.014 + apex3, 0}},
         {{"NSD", 0.014}, {"BD", 0.01}, {"HD", 0.006}, {"HT", 0.009}, {"AA", 118}}},
        {"HW_Near_Sink_CbpdrilledHole", true,
         {{0, r7}, {nearSink, r5}, {0.005, r5}, {0.005, r3}, {0.014, r3}, {0.014 + flat3, 0.001}},
         {{"NSD", 0.014}, {"BD", 0.01}, {"HD", 0.006}, {"AA", 118}}},
        {"HW_Near_Under_Sink_CboreHole", true,
         {{0, r7}, {0.001, r6}, {0.005, r6}, {0.005, r5}, {0.005 + sink, r3}, {T, r3}},
         {{"NSD", 0.014}, {"NSA", 90}, {"BD", 0.012}, {"BT", 0.004}, {"USD", 0.01}, {"USA", 90}, {"HD", 0.006}}},
        {"HW_Near_Under_Sink_CbdrilledHole", true,
         {{0, r7}, {0.001, r6}, {0.005, r6}, {0.005, r5}, {0.005 + sink, r3}, {0.015, r3}, {0.015 + apex3, 0}},
         {{"NSD", 0.014}, {"BD", 0.012}, {"USD", 0.01}, {"HD", 0.006}, {"HT", 0.01 - sink}, {"AA", 118}}},
        {"HW_Near_Under_Sink_CbpdrilledHole", true,
         {{0, r7}, {0.001, r6}, {0.005, r6}, {0.005, r5}, {0.005 + sink, r3}, {0.015, r3}, {0.015 + flat3, 0.001}},
         {{"NSD", 0.014}, {"BD", 0.012}, {"USD", 0.01}, {"HD", 0.006}, {"AA", 118}}},
        {"HW_Far_Sink_CboreHole", true, {{0, r5}, {0.004, r5}, {0.004, r3}, {T - sink, r3}, {T, r5}},
         {{"BD", 0.01}, {"BT", 0.004}, {"HD", 0.006}, {"FSD", 0.01}, {"FST", sink}, {"FSA", 90}}},
        {"HW_Near_Far_Sink_CboreHole", true,
         {{0, r7}, {nearSink, r5}, {0.005, r5}, {0.005, r3}, {T - sink, r3}, {T, r5}},
         {{"NSD", 0.014}, {"BD", 0.01}, {"HD", 0.006}, {"FSD", 0.01}, {"FSA", 90}}},
        {"HW_Under_Far_Sink_CboreHole", true,
         {{0, r6}, {0.004, r6}, {0.004, r5}, {0.004 + sink, r3}, {T - sink, r3}, {T, r5}},
         {{"BD", 0.012}, {"USD", 0.01}, {"USA", 90}, {"HD", 0.006}, {"FSD", 0.01}, {"FSA", 90}}},
        {"HW_Near_Under_Far_Sink_CboreHole", true,
         {{0, r7}, {0.001, r6}, {0.005, r6}, {0.005, r5}, {0.005 + sink, r3}, {T - sink, r3}, {T, r5}},
         {{"NSD", 0.014}, {"NSA", 90}, {"BD", 0.012}, {"USD", 0.01}, {"HD", 0.006}, {"FSD", 0.01}, {"FSA", 90}}},
        {"HW_CboreHead_FarSink_CSinkHole", true, {{0, r5}, {0.003, r5}, {0.003 + sink, r3}, {T - sink, r3}, {T, r5}},
         {{"BD", 0.01}, {"BT", 0.003}, {"USD", 0.01}, {"USA", 90}, {"HD", 0.006}, {"FSD", 0.01}}},
        {"HW_PipeTapHole", true, {{0, r6}, {0.001, r5}, {0.001, r4}, {T, r4}},
         {{"SD", 0.012}, {"SA", 90}, {"HD", 0.008}}},
        {"HW_PipeTapdrilledHole", true, {{0, r6}, {0.001, r5}, {0.001, r4}, {0.012, r4}, {0.012 + ConeLength(r4, 0, 118), 0}},
         {{"SD", 0.012}, {"HD", 0.008}, {"AA", 118}}},
        {"HW_PipeTappdrilledHole", true,
         {{0, r6}, {0.001, r5}, {0.001, r4}, {0.012, r4}, {0.012 + ConeLength(r4, 0.001, 118), 0.001}},
         {{"SD", 0.012}, {"HD", 0.008}, {"AA", 118}}},
        {"HW_Near_Sink_PipeTapHole", true, {{0, r7}, {0.001, r6}, {0.011, r5}, {0.011, r4}, {T, r4}},
         {{"NSD", 0.014}, {"NSA", 90}, {"SD", 0.012}, {"ST", 0.01}, {"SA", taperAngle}, {"HD", 0.008}}},
        {"HW_NearSink_PipeTapdrilledHole", true,
         {{0, r7}, {0.001, r6}, {0.011, r5}, {0.011, r4}, {0.015, r4}, {0.015 + ConeLength(r4, 0, 118), 0}},
         {{"NSD", 0.014}, {"SD", 0.012}, {"HD", 0.008}, {"HT", 0.004}, {"AA", 118}}},
        {"HW_NearSink_PipeTappdrilledHole", true,
         {{0, r7}, {0.001, r6}, {0.011, r5}, {0.011, r4}, {0.015, r4}, {0.015 + ConeLength(r4, 0.001, 118), 0.001}},
         {{"NSD", 0.014}, {"SD", 0.012}, {"HD", 0.008}, {"AA", 118}}},
        {"HW_FarSink_PipeTapHole", true, {{0, r6}, {0.001, r5}, {0.001, r4}, {T - 0.002, r4}, {T, r6}},
         {{"SD", 0.012}, {"HD", 0.008}, {"FSD", 0.012}, {"FSA", 90}}},
        {"HW_NearSink_FarSink_PipeTapHole", true,
         {{0, r7}, {0.001, r6}, {0.011, r5}, {0.011, r4}, {T - 0.002, r4}, {T, r6}},
         {{"NSD", 0.014}, {"SD", 0.012}, {"HD", 0.008}, {"FSD", 0.012}, {"FSA", 90}}},
    };
}

// Loads a fresh template set for each test and owns everything the engine makes from it. One test
// uses this fixture through TEST_F and so has no parameter; GetParam therefore belongs in the
// TEST_P body and not in SetUp or the helpers.
class TemplatesOnRealHoles : public modelertest::PartFixture, public ::testing::WithParamInterface<Form> {
protected:
    void SetUp() override {
        CHolesManager::LoadUserDefinedCompoundHoleTemplates(m_list);
        // Saved before the test body changes the flags, so that TearDown can put them back even
        // after a failed ASSERT, which leaves only the body.
        m_database = KVAPP::m_bZQDataBase;
        m_wizard = KVDocument::m_bAllowWizardHoleRecognition;
    }
    void TearDown() override {
        // Results are deleted in the reverse of the order in which Extract made them: compound
        // holes, chains, layers, then features. The templates go after the compound holes that
        // were matched with them.
        afr_delete_compholes(m_handle);
        FRHoleDeleteChains(m_chains);
        FRHoleDeleteLayers(m_layers);
        FRHoleDeleteFeatures(m_features);
        // The delete call needs a void pointer variable to set to null. It clears this copy, so
        // m_list keeps its old value and must not be used afterwards.
        void* templates = m_list;
        afr_delete_comphole_templates(templates);
        KVAPP::m_bZQDataBase = m_database;
        KVDocument::m_bAllowWizardHoleRecognition = m_wizard;
        PartFixture::TearDown();
    }
    // Runs the whole path from shape to compound holes, each step feeding the next. The tests read
    // an answer of 1 as a match and 0 as none. The results stay in the members, where Name and
    // Parameters read them, so it is meant to run once in a test.
    int Extract(const kernel::Shape& part) {
        // Opening comes first because recognition works on the body of the opened part.
        Open(part);
        FRHoleRecognizeFeatures(body.data(), m_features, FRHoleRecognizerControls());
        FRHoleChainFeatures(m_features, m_layers, FRHoleChainerControls());
        // Chains are held by layer, while extraction takes a single list, so the chains of all the
        // layers are gathered first.
        for (int i = 0; i < m_layers.num_entry(); ++i) m_chains.add(m_layers[i]->GetChains());
        const double none[3] = {0, 0, 0};
        return afr_extract_compholes(m_chains, none, m_handle, m_list);
    }
    std::string Name(int index) {
        // The longest name in kTemplateNames has 35 characters, so 50 leaves room for it and its
        // terminator. The size is passed along with the buffer and the two must agree.
        char name[50] = {};
        afr_get_comphole_name(m_handle, index, name, 50);
        return name;
    }
    // Collects the stored parameters by name, so the tests need not know their order. Should a
    // name come twice, the later value would replace the earlier.
    std::map<std::string, double> Parameters(int index) {
        std::map<std::string, double> values;
        const int count = afr_get_comphole_param_count(m_handle, index);
        // Parameters are numbered from 1 up to and including the count, whereas the hole index
        // starts at 0.
        for (int k = 1; k <= count; ++k) {
            char name[10] = {};
            double value = 0.0;
            afr_get_comphole_parameter(m_handle, index, k, name, 10, value);
            values[name] = value;
        }
        return values;
    }

    // Null until SetUp loads the templates; TearDown deletes what it points to.
    AFR_Lin_List* m_list = nullptr;
    void* m_handle = nullptr;
    AFRList<FRHoleFeature*> m_features;
    AFRList<FRHoleLayer*> m_layers;
    AFRList<FRHoleChain*> m_chains;
    int m_database = 0;
    int m_wizard = 0;
};

// The flags are set before extraction so that the checks run in the regime the row asks for. The
// template name is compared first, then the parameters of the row one by one.
TEST_P(TemplatesOnRealHoles, TheFormIsMatchedWithItsParameters) {
    const Form& form = GetParam();
    KVAPP::m_bZQDataBase = form.strict ? 1 : 0;
    KVDocument::m_bAllowWizardHoleRecognition = form.strict ? 1 : 0;
    // ASSERT stops the test here when nothing matched, since there would be no hole 0 to read a
    // name or parameters from.
    ASSERT_EQ(Extract(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness, form.profile)), 1);
    EXPECT_EQ(Name(0), form.name);
    const std::map<std::string, double> stored = Parameters(0);
    for (const auto& [name, expected] : form.parameters) {
        // Needed before the lookups below, because at() throws for a name that is not stored. The
        // message then tells which parameter the form lacks.
        ASSERT_EQ(stored.count(name), 1u) << form.name << ": no " << name;
        // The angle names in the table (AA, SA, USA, NSA, FSA) end in A and the lengths and
        // diameters do not. A new parameter has to keep to this, or it would be compared in the
        // wrong unit.
        const bool angle = name.size() >= 2 && name.back() == 'A';
        // Angles are stored in radians and expected in degrees: a stored 1.5708 is compared as 90.
        const double value = angle ? stored.at(name) * 180 / kPi : stored.at(name);
        // The limits are a millionth of a degree for angles and a millionth of a millimetre for
        // lengths.
        EXPECT_NEAR(value, expected, angle ? 1e-6 : 1e-9) << form.name << ": " << name;
    }
}

// Makes one test for each row, named after its template, so a single form can be run by name.
INSTANTIATE_TEST_SUITE_P(Forms, TemplatesOnRealHoles, ::testing::ValuesIn(Forms()),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so "Simple Hole" becomes "Simple_Hole". Names must stay
                             // distinct after this change. The cast is there because isalnum is
                             // undefined for negative values, which a plain char can hold.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

/// Without a database the hole-wizard forms take no part: the same hole is no compound hole.
TEST_F(TemplatesOnRealHoles, HoleWizardFormsNeedTheStrictRegime) {
    // The wizard flag stays on while the database flag is off, so the result shows that the
    // database alone decides here.
    KVAPP::m_bZQDataBase = 0;
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    const double T = kThickness;
    // The profile is that of the HW_NF_Sink_Hole row, which matches with both flags on; only the
    // regime differs, so an answer of 0 cannot come from the shape.
    EXPECT_EQ(Extract(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness,
                                                         {{0, r5}, {sink, r3}, {T - sink, r3}, {T, r5}})),
              0);
}

}  // namespace
