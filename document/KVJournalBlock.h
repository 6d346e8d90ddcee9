// KVJournalBlock: the four macro-journal lines around a host request that a recorded macro
// must not repeat by itself: "'Korvath Block <name>" and "#IF KORVAX_ENABLE_ZQAPI_CALLS THEN"
// before it, "#END IF" and the block line again after it. Nothing is written while a recorded
// macro runs (the run status is read once, when the block opens).
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

class KORVAXFUNC_API KVJournalBlock {
public:
    /// Writes the opening lines.
    explicit KVJournalBlock(const wchar_t* name);
    /// Writes the closing lines.
    ~KVJournalBlock();
    KVJournalBlock(const KVJournalBlock&) = delete;
    KVJournalBlock& operator=(const KVJournalBlock&) = delete;

    /// The four lines one after the other, with no host request between them.
    static void RecordEmpty(const wchar_t* name);
    /// One journal line, unless a recorded macro runs.
    static void RecordLineUnlessMacroRuns(const wchar_t* line);

private:
    CString m_BlockLine;
    bool m_bWriting = false;
};
