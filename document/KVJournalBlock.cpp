// KVJournalBlock: the journal lines around host requests made on the user's behalf.
#include "document/KVJournalBlock.h"

#include "core/KVJournalManager.h"
#include "document/KVDocumentRunMode.h"

namespace {

using document_detail::Journal;
using document_detail::RecordJournalLine;

}  // namespace

KVJournalBlock::KVJournalBlock(const wchar_t* name) : m_BlockLine(CString(L"'Korvath Block ") + name) {
    const KVJournalManager* journal = Journal();
    // The run status is kept for the object's lifetime, so the destructor writes the closing lines
    // exactly when the opening ones were written, even if a macro starts or ends in between.
    m_bWriting = journal != nullptr && journal->GetMacroRunStatus() == 0;
    if (!m_bWriting) return;
    RecordJournalLine(m_BlockLine);
    RecordJournalLine(CString(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN"));
}

KVJournalBlock::~KVJournalBlock() {
    if (!m_bWriting) return;
    RecordJournalLine(CString(L"#END IF"));
    RecordJournalLine(m_BlockLine);
}

// The local object's constructor writes the first two lines and its destructor, at the closing
// brace, the last two.
void KVJournalBlock::RecordEmpty(const wchar_t* name) { KVJournalBlock block(name); }

void KVJournalBlock::RecordLineUnlessMacroRuns(const wchar_t* line) {
    const KVJournalManager* journal = Journal();
    if (journal != nullptr && journal->GetMacroRunStatus() == 0) RecordJournalLine(CString(line));
}
