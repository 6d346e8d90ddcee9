// What the document's operations ask about the run they serve.
#include "document/KVDocumentRunMode.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"

namespace document_detail {

// Answers what kind of run is under way: the operation controls tell of edit recognition, the
// journal manager of macros. The macro tests and RecordJournalLine go through Journal() and take
// null as no macro and nothing to record. A status counts as set only when it is exactly 1.
bool IsDoingEditFeature() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1;
}

bool IsLocalEditRecognition() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsLocalEditRecognition() == 1;
}

KVJournalManager* Journal() { return g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr; }

bool MacroRunning() {
    const KVJournalManager* journal = Journal();
    return journal != nullptr && journal->GetMacroRunStatus() == 1;
}

bool MacroPlaysBack() {
    const KVJournalManager* journal = Journal();
    return journal != nullptr && (journal->GetMacroRunStatus() == 1 || journal->GetMacroPlaybackStatus() == 1);
}

void RecordJournalLine(const CString& text) {
    KVJournalManager* journal = Journal();
    if (journal == nullptr) return;
    // A local copy is handed over, so the caller's text stays unchanged.
    CString line(text);
    journal->RecordLine(line, nullptr);
}

}  // namespace document_detail
