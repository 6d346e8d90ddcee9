// The named debug switches: one cell per registration, an entry per name in the order of first
// registration, setting a name writing every cell, and a full table refusing new names.
#include "core/KVDebugVariables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts entries up to the first null, which relies on the table being filled without gaps. The
// bound is tested first so that a full table is not read past its end.
int Slots() {
    KVDebugVariableEntry* const* table = GetDebugVariableTable();
    int used = 0;
    while (used < KV_MAX_DEBUG_VARIABLES && table[used] != nullptr) ++used;
    return used;
}

TEST(DebugSwitches, EachRegistrationGetsItsOwnCellAndSettingTheNameWritesAll) {
    // The table is shared by the whole process and already holds other names, so the tests compare
    // with this count and not with zero. It is also the index at which the next new name lands.
    const int before = Slots();
    int* first = RegisterDebugVariable(L"TEST_SWITCH");
    int* second = RegisterDebugVariable(L"TEST_SWITCH");
    ASSERT_NE(first, second);
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(Slots(), before + 1);
    const KVDebugVariableEntry* entry = GetDebugVariableTable()[before];
    EXPECT_EQ(entry->m_strName, L"TEST_SWITCH");
    EXPECT_EQ(entry->m_Cells.size(), 2u);

    EXPECT_EQ(SetDebugVariable(L"TEST_SWITCH", 1), 1);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(SetDebugVariable(L"NO_SUCH_SWITCH", 1), 0);
}

TEST(DebugSwitches, NamesCompareWithCase) {
    const int before = Slots();
    int* upper = RegisterDebugVariable(L"CASE_SWITCH");
    int* lower = RegisterDebugVariable(L"case_switch");
    EXPECT_EQ(Slots(), before + 2);
    SetDebugVariable(L"CASE_SWITCH", 1);
    EXPECT_EQ(*upper, 1);
    EXPECT_EQ(*lower, 0);
}

TEST(DebugSwitches, TheLibrarysSwitchesAreListed) {
    bool found = false;
    for (int i = 0; i < Slots(); ++i) found = found || GetDebugVariableTable()[i]->m_strName == L"DUMP_KV_OPTIONS";
    EXPECT_TRUE(found);
}

TEST(DebugSwitches, ANameBeyondTheTableIsRefused) {
    // The names carry the slot index, so the loop starts at the first free slot and FILL_99 exists
    // only if slot 99 was still free here. Nothing in the test takes the names out again, so it
    // leaves the table full.
    for (int i = Slots(); i < KV_MAX_DEBUG_VARIABLES; ++i)
        RegisterDebugVariable((L"FILL_" + std::to_wstring(i)).c_str());
    ASSERT_EQ(Slots(), KV_MAX_DEBUG_VARIABLES);
    int* refused = RegisterDebugVariable(L"ONE_TOO_MANY");
    // A refused caller still gets a cell it can read, holding 0, but no name leads to it and
    // SetDebugVariable cannot change it.
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(*refused, 0);
    EXPECT_EQ(SetDebugVariable(L"ONE_TOO_MANY", 1), 0);
    EXPECT_EQ(*refused, 0);
    // A name the table holds still gets cells.
    int* again = RegisterDebugVariable(L"FILL_99");
    SetDebugVariable(L"FILL_99", 1);
    EXPECT_EQ(*again, 1);
}

}  // namespace
