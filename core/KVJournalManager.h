// KVJournalManager: the one writer of the host's macro journal lines (selection lines,
// playback callback lines and the block lines around host calls made on the user's behalf),
// and the two statuses that tell whether a replayed command or the recognition it started runs.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/windows/WinTypes.h"

class KORVAXFUNC_API KVJournalManager : public CObject {
    DECLARE_DYNAMIC(KVJournalManager)
public:
    KVJournalManager();
    ~KVJournalManager() override;

    /// Appends the line as it stands. With journaling off: 0 in *result and 0. Otherwise the
    /// host's answer widened with its sign (true -1, false 0), in *result (when given) and as
    /// the result. Does not look at the run status.
    int RecordLine(CString& line, int* result);

    /// 1 exactly while the playback dispatcher runs a replayed command.
    int SetMacroRunStatus();
    int ResetMacroRunStatus();
    int GetMacroRunStatus() const;

    /// 1 while a recognition started by a replayed command lasts.
    int SetMacroPlaybackStatus();
    int ResetMacroPlaybackStatus();
    int GetMacroPlaybackStatus() const;

    /// "Part.ClearSelection"; 1 with journaling off, else the host's answer.
    int WriteClearSelection();
    /// "Part.SelectByID" (append 0) or "Part.AndSelectByID" of the type (1 edge, 2 face,
    /// 3 vertex, anything else an empty type text) at the point; 1 with journaling off.
    int WriteSelectByID(LONG type, FRPosition& point, int append);
    /// The callback line that replays the command through the playback dispatcher. A double
    /// quote in the command is written twice, as the macro language quotes it, and the host's
    /// replay hands the dispatcher the command as it was given. 1 with journaling off; 0, and
    /// nothing written, for a command holding a line break, which no macro line can carry;
    /// else the host's answer.
    int WriteCommand(CString command);
    /// Opens a block around host calls made on the user's behalf; nothing while a replayed
    /// command runs or journaling is off.
    void BlockKvCommand();
    /// Closes that block; nothing while a replayed command runs or journaling is off.
    void UnBlockKvCommand();
    /// verb, " ", first, ", ", second, ", " and "%e, %e, %e, %d \n" of the point and mark. The
    /// texts go in as the caller gives them (the caller quotes them). 0 in *result and 0 with
    /// journaling off, else the host's answer.
    int RecordSelectionByMark(CString verb, CString first, CString second, double& x, double& y, double& z,
                              int& mark, int* result);

    /// The text as the inside of a quoted macro string: every double quote doubled.
    static CString QuoteForMacro(const CString& text);

private:
    int m_nMacroRunStatus = 0;
    int m_nMacroPlaybackStatus = 0;
};

/// A replayed command is running in the application's journal manager (its macro run status is 1).
KORVAXFUNC_API bool IsReplayedCommandRunning();
