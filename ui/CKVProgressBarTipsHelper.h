// CKVProgressBarTipsHelper: chooses the tip that the progress dialogs show while recognition
// runs, a text with its picture, and moves on to another tip once the current one has been
// shown long enough.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

#include <ctime>
#include <functional>
#include <map>

class KORVAXFUNC_API CKVProgressBarTipsHelper {
public:
    /// The tip texts are the strings from this id on.
    static constexpr int kFirstTipId = 33043;
    static constexpr int kTipCount = 11;
    /// A tip stays at least this many clock ticks.
    static constexpr long kTipTicks = 10000;

    /// The clock is the process's clock unless a test gives its own.
    explicit CKVProgressBarTipsHelper(std::function<long()> clock = [] { return static_cast<long>(std::clock()); });

    /// The current tip's text from the resource library, and when asked its string and
    /// bitmap ids; a new tip, other than the current one, is chosen on the first call and
    /// once more than kTipTicks passed since the last choice. 1, or 0 when the text is missing.
    int GetTip(CString& text, int* stringId = nullptr, int* bitmapId = nullptr);
    /// The picture of a tip; 0 for an id that is no tip.
    int GetBitmapOf(int stringId) const;

private:
    std::map<int, int> m_Bitmaps;
    std::function<long()> m_Clock;
    int m_nCurrentTip = 0;
    long m_LastChoice = 0;
};
