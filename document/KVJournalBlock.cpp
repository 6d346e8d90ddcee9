// KVJournalBlock: the journal lines around host requests made on the user's behalf.
#include "document/KVJournalBlock.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"

namespace {

KVJournalManager* Journal() { return g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr; }

void Record(const CString& text) {
    if (KVJournalManager* journal = Journal()) {
        CString line = text;
        journal->RecordLine(line, nullptr);
    }
}

}  // namespace

KVJournalBlock::KVJournalBlock(const wchar_t* name) : m_BlockLine(CString(L"'Korvath Block ") + name) {
    const KVJournalManager* journal = Journal();
    m_bWriting = journal != nullptr && journal->GetMacroRunStatus() == 0;
    if (!m_bWriting) return;
    Record(m_BlockLine);
    Record(CString(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN"));
}

KVJournalBlock::~KVJournalBlock() {
    if (!m_bWriting) return;
    Record(CString(L"#END IF"));
    Record(m_BlockLine);
}

void KVJournalBlock::RecordEmpty(const wchar_t* name) { KVJournalBlock block(name); }

void KVJournalBlock::RecordLineUnlessMacroRuns(const wchar_t* line) {
    const KVJournalManager* journal = Journal();
    if (journal != nullptr && journal->GetMacroRunStatus() == 0) Record(CString(line));
}
