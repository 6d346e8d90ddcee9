// What the document's operations ask about the run they serve: an edit-feature or local edit
// recognition, a recorded macro playing back, and the journal lines they write.
#pragma once

#include "platform/classlib/CString.h"

class KVJournalManager;

namespace document_detail {

/// The caption of the document's messages.
constexpr unsigned kMessageCaptionId = 26000;

/// The operation controls report an edit-feature run.
bool IsDoingEditFeature();
/// The operation controls report a local edit recognition.
bool IsLocalEditRecognition();
/// The application's journal manager; null without an application.
KVJournalManager* Journal();
/// A recorded macro runs (its run status alone).
bool MacroRunning();
/// A recorded macro runs or plays back: no journal lines, no questions.
bool MacroPlaysBack();
/// Records one journal line; nothing without a journal manager.
void RecordJournalLine(const CString& text);

}  // namespace document_detail
