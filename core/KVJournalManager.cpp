// The macro journal: line formats, the journaling switch and the run and playback statuses.
#include "core/KVJournalManager.h"

#include "core/KVAPP.h"
#include "platform/com/Bstr.h"
#include "platform/host/IZanthec.h"

// Builds lines of macro text and passes them to the host through RecordLine, the single place that
// calls it. The Write methods test the journaling switch themselves, because they answer 1 when it
// is off while RecordLine answers 0. The run status suppresses just the block lines; the playback
// status is only stored here for callers to query. BlockKvCommand and UnBlockKvCommand belong
// together as a pair around host calls.
IMPLEMENT_DYNAMIC(KVJournalManager, CObject)

namespace {

bool JournalingOn() { return KVAPP::m_bControlJournaling != 0; }

const wchar_t* SelectionTypeText(LONG type) {
    switch (type) {
    case 1: return L"EDGE";
    case 2: return L"FACE";
    case 3: return L"VERTEX";
    default: return L"";
    }
}

} // namespace

KVJournalManager::KVJournalManager() = default;

KVJournalManager::~KVJournalManager() = default;

int KVJournalManager::RecordLine(CString& line, int* result) {
    int answer = 0;
    if (JournalingOn()) {
        IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
        if (host != nullptr) {
            // The host takes a BSTR, so the text is copied into one that this method owns and
            // frees after the call.
            BSTR text = SysAllocString(line.GetString());
            // Starting at false makes a call that fails without setting the answer count as not
            // recorded.
            VARIANT_BOOL recorded = VARIANT_FALSE;
            host->RecordMacroLine(text, &recorded);
            SysFreeString(text);
            // VARIANT_TRUE is -1, so callers must test for nonzero rather than for 1.
            answer = static_cast<int>(recorded);
        }
    }
    if (result != nullptr) *result = answer;
    return answer;
}

int KVJournalManager::SetMacroRunStatus() {
    m_nMacroRunStatus = 1;
    return 1;
}

int KVJournalManager::ResetMacroRunStatus() {
    m_nMacroRunStatus = 0;
    return 0;
}

int KVJournalManager::GetMacroRunStatus() const { return m_nMacroRunStatus; }

// A missing application or journal manager counts as no command running.
bool IsReplayedCommandRunning() {
    const KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    return journal != nullptr && journal->GetMacroRunStatus() == 1;
}

int KVJournalManager::SetMacroPlaybackStatus() {
    m_nMacroPlaybackStatus = 1;
    return 1;
}

int KVJournalManager::ResetMacroPlaybackStatus() {
    m_nMacroPlaybackStatus = 0;
    return 0;
}

int KVJournalManager::GetMacroPlaybackStatus() const { return m_nMacroPlaybackStatus; }

int KVJournalManager::WriteClearSelection() {
    if (!JournalingOn()) return 1;
    CString line(L"Part.ClearSelection");
    int result = 0;
    return RecordLine(line, &result);
}

int KVJournalManager::WriteSelectByID(LONG type, FRPosition& point, int append) {
    if (!JournalingOn()) return 1;
    CString line;
    // Type 2 at (0.5, 0, 1) with append 0 gives Part.SelectByID "", "FACE",0.50000000000000,
    // 0.00000000000000, 1.00000000000000.
    line.Format(append == 0 ? L"Part.SelectByID \"\", \"%s\",%.14lf, %.14lf, %.14lf"
                            : L"Part.AndSelectByID \"\", \"%s\",%.14lf, %.14lf, %.14lf",
                SelectionTypeText(type), point.x(), point.y(), point.z());
    int result = 0;
    return RecordLine(line, &result);
}

int KVJournalManager::WriteCommand(CString command) {
    if (!JournalingOn()) return 1;
    // A macro line ends at a line break: a command holding one could not be replayed.
    if (command.FindOneOf(L"\r\n") >= 0) return 0;
    CString line;
    // The quoted temporary lives until the end of this statement, so its buffer stays valid while
    // Format reads it.
    line.Format(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"%s\")",
                QuoteForMacro(command).GetString());
    int result = 0;
    return RecordLine(line, &result);
}

void KVJournalManager::BlockKvCommand() {
    // UnBlockKvCommand tests the same two conditions; neither may change between the two calls, or
    // #IF and #END IF would not match.
    if (!JournalingOn() || m_nMacroRunStatus == 1) return;
    CString comment(L"'Korvath Block ClearSelection");
    CString open(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN");
    int result = 0;
    RecordLine(comment, &result);
    RecordLine(open, &result);
}

void KVJournalManager::UnBlockKvCommand() {
    if (!JournalingOn() || m_nMacroRunStatus == 1) return;
    CString close(L"#END IF");
    CString comment(L"'Korvath Block ForceRebuild");
    int result = 0;
    RecordLine(close, &result);
    RecordLine(comment, &result);
}

int KVJournalManager::RecordSelectionByMark(CString verb, CString first, CString second, double& x, double& y,
                                            double& z, int& mark, int* result) {
    if (!JournalingOn()) {
        if (result != nullptr) *result = 0;
        return 0;
    }
    // The caller's texts are joined by concatenation and kept out of the format string, so a
    // percent sign in them stays plain text. Only the numbers are formatted: 0.0125 becomes
    // 1.250000e-02.
    CString line = verb + L" " + first + L", " + second + L", ";
    line.AppendFormat(L"%e, %e, %e, %d \n", x, y, z, mark);
    return RecordLine(line, result);
}

CString KVJournalManager::QuoteForMacro(const CString& text) {
    CString quoted(text);
    // Replace does not scan its own insertions again, so a"b becomes a""b and no more.
    quoted.Replace(L"\"", L"\"\"");
    return quoted;
}
