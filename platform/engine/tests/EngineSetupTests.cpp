// The engine's set-up calls: version text, control states and values, the notification
// callback and its message codes, the compound-hole template list, the session, and the
// hash index of the keyed lists.
#include "geometry/AFR_Lin_List.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Sets engine state through the calls the add-in uses and reads it back through enginestandin, so
// a value that was accepted but not kept shows up. That state belongs to the engine, not to a test
// object, hence the reset after each fixture test; the session test counts on starting with none
// open. The notification callback is a plain function and reports through the globals beside it,
// which the reset does not touch. The hash table and revolve parameter tests work on local objects
// and need no fixture.
class EngineSetup : public ::testing::Test {
protected:
    void TearDown() override { enginestandin::ResetEngine(); }
};

TEST_F(EngineSetup, VersionTextFitsAnyBufferAndIsTerminated) {
    char buffer[32];
    // Filled with a non-zero byte, so that a terminator found afterwards was written by the call.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(afr_get_afr_version(buffer, 32), 1);
    EXPECT_LT(std::strlen(buffer), 32u);
    EXPECT_GT(std::strlen(buffer), 0u);

    char small[4];
    std::memset(small, 'x', sizeof small);
    ASSERT_EQ(afr_get_afr_version(small, 4), 1);
    // The size counts the terminator: 4 bytes hold the first three characters of the text and a
    // zero at index 3.
    EXPECT_EQ(small[3], '\0');
    EXPECT_EQ(std::string(small), std::string(buffer).substr(0, 3));
    EXPECT_EQ(afr_get_afr_version(nullptr, 32), 0);
    EXPECT_EQ(afr_get_afr_version(small, 0), 0);
}

TEST_F(EngineSetup, ControlStatesAndValuesAreKeptPerControl) {
    const int table[][2] = {{0, 1}, {1, 0}, {2, 0}, {4, 1}, {300, 1}, {304, 1}, {301, 0}};
    for (const auto& row : table) EXPECT_EQ(afr_set_control_state(row[0], row[1]), 1);
    // Read back only after every row is set, so a control that overwrote another one's state would
    // show here.
    for (const auto& row : table) EXPECT_EQ(enginestandin::ControlState(row[0]), row[1]) << "control " << row[0];
    // A control never set answers -1, which keeps it apart from one set to 0; the two calls below
    // end in 0, not -1.
    EXPECT_EQ(enginestandin::ControlState(3), -1);
    afr_set_control_state(3, 1);
    afr_set_control_state(3, 0);
    EXPECT_EQ(enginestandin::ControlState(3), 0);
    EXPECT_EQ(afr_set_control_value(410, 0.02), 1);
    EXPECT_DOUBLE_EQ(enginestandin::ControlValue(410), 0.02);
}

TEST_F(EngineSetup, MessageCodesAreDistinctAcrossModules) {
    const FRMessageModule* modules[] = {&FRAFRCallBack, &FRCommonCallBack, &FRRibCallBack,
                                        &FRZPKCallBack, &FRCFLCallBack,    &FRHoleCallBack};
    std::set<int> codes;
    for (const FRMessageModule* module : modules)
        for (int n = 0; n <= 13; ++n) {
            // insert reports false for a code already present, so the 6 x 14 = 84 codes must all
            // differ.
            EXPECT_TRUE(codes.insert(module->MessageCode(n)).second);
            EXPECT_EQ(module->MessageNumber(module->MessageCode(n)), n);
        }
    // A code of another module gives -1 rather than some number, so a callback can tell whose
    // message it received.
    EXPECT_EQ(FRAFRCallBack.MessageNumber(FRCommonCallBack.MessageCode(7)), -1);
}

std::vector<int> g_codes;
int g_count = -1;
// The code Recording answers with 0; -1 while none is to be refused.
int g_stopAt = -1;

unsigned char Recording(int code, ...) {
    g_codes.push_back(code);
    // The variable arguments may be read only for a code known to carry them: this one brings a
    // pointer to the count, not the count itself.
    if (code == FRAFRCallBack.MessageCode(4)) {
        va_list arguments;
        va_start(arguments, code);
        g_count = *va_arg(arguments, int*);
        va_end(arguments);
    }
    return code == g_stopAt ? 0 : 1;
}

TEST_F(EngineSetup, NotificationsReachTheRegisteredCallbackWithTheirAnswer) {
    EXPECT_EQ(enginestandin::Notify(FRCommonCallBack.MessageCode(12)), 1) << "no callback: go on";
    // The globals outlive a test, so whatever an earlier run recorded is dropped first.
    g_codes.clear();
    g_stopAt = FRAFRCallBack.MessageCode(5);
    ASSERT_EQ(afr_register_notifications(Recording, nullptr), 1);
    int count = 7;
    EXPECT_EQ(enginestandin::Notify(FRAFRCallBack.MessageCode(4), &count), 1);
    EXPECT_EQ(g_count, 7);
    EXPECT_EQ(enginestandin::Notify(FRAFRCallBack.MessageCode(5)), 0);
    // The refused code is in the list too, since Recording stores a code before it chooses its
    // answer.
    EXPECT_EQ(g_codes, (std::vector<int>{FRAFRCallBack.MessageCode(4), FRAFRCallBack.MessageCode(5)}));
    g_stopAt = -1;
}

unsigned char AcceptAll(void*) { return 1; }

TEST_F(EngineSetup, CompoundHoleTemplatesAreAddedInPlaceAndDeletedWithTheirList) {
    void* list = new AFR_Lin_List();
    // The caller hands in a copy of its pointer; the templates must land in the list itself.
    void* local = list;
    const char* kinds[] = {"CYL"};
    EXPECT_EQ(afr_make_user_comphole_templates(local, "HOLE", kinds, 1, AcceptAll, AcceptAll, 1), 1);
    // Set again from the list, so the second call starts from the same pointer whatever the first
    // did with its argument.
    local = list;
    const char* counterbore[] = {"CYL", "PLANE", "CYL"};
    EXPECT_EQ(afr_make_user_comphole_templates(local, "CBORE", counterbore, 3, AcceptAll, AcceptAll, 0), 1);
    EXPECT_EQ(afr_make_user_comphole_templates(local, nullptr, kinds, 1, AcceptAll, AcceptAll, 0), 0);
    // Names come in the order added, and the refused call without a name has left no entry.
    EXPECT_EQ(enginestandin::TemplateNames(list), (std::vector<std::string>{"HOLE", "CBORE"}));
    EXPECT_EQ(afr_delete_comphole_templates(list), 1);
    // Deleting sets the caller's pointer to null, so the test must not delete the list itself.
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(afr_delete_comphole_templates(list), 1) << "a list already gone is no fault";
}

TEST_F(EngineSetup, SessionNeedsABodyAndATag) {
    EXPECT_FALSE(enginestandin::SessionReady());
    // Refused for want of a body, and the refusal must not leave a half-opened session behind.
    EXPECT_EQ(afr_initialize(nullptr, "ZRV_KV_"), 0);
    EXPECT_FALSE(enginestandin::SessionReady());
    EXPECT_NE(FRInitialize("ZRV_KV_"), 0);
    EXPECT_TRUE(enginestandin::SessionReady());
    EXPECT_EQ(enginestandin::SessionTag(), "ZRV_KV_");
    EXPECT_TRUE(CflTerminateSession().IsOk());
    EXPECT_TRUE(enginestandin::ChamferFilletSessionEnded());
}

TEST_F(EngineSetup, OutcomeKeepsItsCodeAndErrorKey) {
    FROutcome outcome;
    EXPECT_TRUE(outcome.IsOk());
    outcome.SetErrorData("KV_UNKNOWN_ERROR");
    EXPECT_EQ(outcome.GetErrorData(), "KV_UNKNOWN_ERROR");
    EXPECT_FALSE(FROutcome(3).IsOk());
}

TEST(HashTable, KeysWithSeveralEntries) {
    hash_table table;
    // Only the addresses matter: they serve as entries and as keys, and the table has no need of
    // the values.
    int a = 0, b = 0, c = 0;
    void* key = &c;
    EXPECT_EQ(table.get(key), nullptr);
    table.add(&a, key);
    table.add(&b, key);
    table.add(&c, &a);
    EXPECT_EQ(table.num_entries(), 3);
    // The entry added last answers for its key; each remove takes off one entry, so the key gives
    // b, then a, then nothing, and a further remove answers 0.
    EXPECT_EQ(table.get(key), &b);
    EXPECT_EQ(table.remove(key), 1);
    EXPECT_EQ(table.get(key), &a) << "the older entry of the key is still found";
    EXPECT_EQ(table.remove(key), 1);
    EXPECT_EQ(table.get(key), nullptr);
    EXPECT_EQ(table.remove(key), 0);
    // One entry is still held here, c under the key a, so the clear has something to drop.
    table.clear();
    EXPECT_EQ(table.get(&a), nullptr);
    EXPECT_EQ(table.num_entries(), 0);
}

TEST(RevolveParameters, AssignmentCopiesAllValues) {
    // The numbers differ from one another, so a value copied into the wrong member would show in
    // the checks below.
    const EAFRRevParam source(FRZAxis, FRPosition(1, 2, 3), 1.5, FRPosition(4, 5, 6), FRPosition(7, 8, 9));
    EAFRRevParam target;
    FRUnitVector axis;
    // A default-made object has no axis to give, and the getter says so with 0.
    EXPECT_EQ(target.getAxis(axis), 0);
    target = source;
    ASSERT_EQ(target.getAxis(axis), 1);
    // The operator is the dot product, which for two unit vectors is 1 only when they point the
    // same way.
    EXPECT_NEAR(axis % FRZAxis, 1.0, 1e-15);
    FRPosition point, first, second;
    double angle = 0.0;
    ASSERT_EQ(target.getAxisRefPos(point), 1);
    ASSERT_EQ(target.getRevAngle(angle), 1);
    ASSERT_EQ(target.getCentre1(first), 1);
    ASSERT_EQ(target.getCentre2(second), 1);
    EXPECT_DOUBLE_EQ(point.y(), 2);
    EXPECT_DOUBLE_EQ(angle, 1.5);
    EXPECT_DOUBLE_EQ(first.z(), 6);
    EXPECT_DOUBLE_EQ(second.x(), 7);
}

}  // namespace
