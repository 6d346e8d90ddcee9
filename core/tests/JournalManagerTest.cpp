// The macro journal: the exact text of every kind of line, the block lines and their run
// status gate, the journaling switch, and a quote inside a journalled command.
#include "core/KVJournalManager.h"

#include "core/tests/OptionsTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using optionstest::OptionsEnvironment;
using LineList = std::vector<std::wstring>;

// The tests compare whole lines, so a changed space or digit in the journal's text fails here.
class Journal : public OptionsEnvironment {
protected:
    KVJournalManager& journal() { return *m_app->GetJournalManager(); }
};

struct SelectCase {
    const char* name;
    LONG type;
    int append;
    const wchar_t* line;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class JournalSelectByID : public Journal, public ::testing::WithParamInterface<SelectCase> {};

// Types 1, 2 and 3 are written as EDGE, FACE and VERTEX, and type 7 as an empty name. Append is a
// plain yes or no: 5 gives AndSelectByID just as 1 does.
TEST_P(JournalSelectByID, LineNamesTheTypeAndPrintsTheFourteenDecimalPoint) {
    const SelectCase& c = GetParam();
    // Three numbers that show the format: the sign is kept, and 1e-3 comes out as
    // 0.00100000000000, with fourteen decimals and no exponent.
    FRPosition point(1.5, -0.25, 1e-3);
    // A written line answers -1; with journaling switched off the same call answers 1.
    EXPECT_EQ(journal().WriteSelectByID(c.type, point, c.append), -1);
    EXPECT_EQ(Lines(), LineList{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Types, JournalSelectByID,
    ::testing::Values(
        SelectCase{"Edge", 1, 0,
                   L"Part.SelectByID \"\", \"EDGE\",1.50000000000000, -0.25000000000000, 0.00100000000000"},
        SelectCase{"FaceAppended", 2, 1,
                   L"Part.AndSelectByID \"\", \"FACE\",1.50000000000000, -0.25000000000000, 0.00100000000000"},
        SelectCase{"Vertex", 3, 0,
                   L"Part.SelectByID \"\", \"VERTEX\",1.50000000000000, -0.25000000000000, 0.00100000000000"},
        SelectCase{"OtherTypeIsEmpty", 7, 5,
                   L"Part.AndSelectByID \"\", \"\",1.50000000000000, -0.25000000000000, 0.00100000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Journal, CommandClearSelectionAndSelectionByMarkLines) {
    EXPECT_EQ(journal().WriteClearSelection(), -1);
    EXPECT_EQ(journal().WriteCommand(L"PFTreeMapFeatures"), -1);
    double x = 0.5, y = -2.0, z = 125.0;
    int mark = 6;
    // Set to 7 beforehand, so that the -1 read back must have been stored by the call. The numbers
    // of a selection by mark have another format than WriteSelectByID's: 125.0 becomes
    // 1.250000e+02.
    int result = 7;
    EXPECT_EQ(journal().RecordSelectionByMark(L"Part.AndSelectByMark", L"\"\"", L"\"FACE\"", x, y, z, mark, &result), -1);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Lines(), (LineList{L"Part.ClearSelection",
                              L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"PFTreeMapFeatures\")",
                              L"Part.AndSelectByMark \"\", \"FACE\", 5.000000e-01, -2.000000e+00, 1.250000e+02, 6 \n"}));
}

TEST_F(Journal, BlockLinesBracketTheCallsAndAreNotWrittenWhileAReplayedCommandRuns) {
    journal().BlockKvCommand();
    journal().UnBlockKvCommand();
    EXPECT_EQ(Lines(), (LineList{L"'Korvath Block ClearSelection", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN", L"#END IF",
                              L"'Korvath Block ForceRebuild"}));

    // From here until ResetMacroRunStatus the block writers write nothing, so the count stays at
    // the four lines above.
    EXPECT_EQ(journal().SetMacroRunStatus(), 1);
    journal().BlockKvCommand();
    journal().UnBlockKvCommand();
    EXPECT_EQ(Lines().size(), 4u);
    // The command writer leaves the gate to its callers.
    journal().WriteCommand(L"IAUndo");
    EXPECT_EQ(Lines().size(), 5u);
    EXPECT_EQ(journal().ResetMacroRunStatus(), 0);
    journal().BlockKvCommand();
    // BlockKvCommand writes two lines, so the count goes from 5 to 7.
    EXPECT_EQ(Lines().size(), 7u);
}

TEST_F(Journal, SwitchedOffNoLineReachesTheHost) {
    KVAPP::m_bControlJournaling = 0;
    FRPosition point(1.0, 2.0, 3.0);
    double x = 1.0, y = 2.0, z = 3.0;
    int mark = 0;
    int result = 9;
    CString line(L"anything");
    EXPECT_EQ(journal().WriteClearSelection(), 1);
    EXPECT_EQ(journal().WriteSelectByID(2, point, 0), 1);
    EXPECT_EQ(journal().WriteCommand(L"IAUndo"), 1);
    journal().BlockKvCommand();
    journal().UnBlockKvCommand();
    // The Record functions answer 0 when nothing is written, unlike the Write functions with their
    // 1, and they set the result to 0 as well.
    EXPECT_EQ(journal().RecordLine(line, &result), 0);
    EXPECT_EQ(result, 0);
    result = 9;
    EXPECT_EQ(journal().RecordSelectionByMark(L"Part.AndSelectByMark", L"\"\"", L"\"EDGE\"", x, y, z, mark, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Lines().empty());
    // The switch is looked at before the host is called, so no call is counted at all.
    EXPECT_EQ(m_host.CallCount("IZanthec::RecordMacroLine"), 0u);
}

TEST_F(Journal, RecordLineGivesTheHostsRefusalBack) {
    m_host.FailCall("IZanthec::RecordMacroLine", E_FAIL);
    CString line(L"Part.ClearSelection");
    int result = 9;
    // A failed host call looks to the caller the same as journaling switched off: answer 0 and
    // result 0.
    EXPECT_EQ(journal().RecordLine(line, &result), 0);
    EXPECT_EQ(result, 0);
}

TEST_F(Journal, QuoteInACommandIsDoubledSoTheLineStaysOneCallback) {
    journal().WriteCommand(L"PFTreeSelection Boss \"Top\", Rim>");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0],
              L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"PFTreeSelection Boss \"\"Top\"\", Rim>\")");

    // Replayed, the line is still one call with three arguments; unescaped, the comma inside
    // the name would have split the command.
    std::vector<std::wstring> targets;
    // The callback's return value comes back as the replayed line's value, and the target is noted
    // on each call, so a second call from the same line would show.
    m_host.SetMacroCallback([&](const std::wstring& target, LONG, const std::wstring&) {
        targets.push_back(target);
        return 1;
    });
    EXPECT_EQ(m_host.ReplayMacroLine(Lines()[0]), 1);
    EXPECT_EQ(targets, std::vector<std::wstring>{L"korvax@KVPlaybackManager"});
}

} // namespace
