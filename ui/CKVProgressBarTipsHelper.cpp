// The tip chooser of the progress dialogs.
#include "ui/CKVProgressBarTipsHelper.h"

#include "core/CResourceSwitch.h"

#include <cstdlib>
#include <utility>

namespace {

/// The picture of each tip, in the order of the tip strings.
constexpr int kTipBitmaps[CKVProgressBarTipsHelper::kTipCount] = {350, 349, 357, 347, 348, 348,
                                                                   358, 354, 346, 356, 346};
/// The tips the chooser picks from: the first ten.
constexpr int kChosenTips = 10;

}  // namespace

CKVProgressBarTipsHelper::CKVProgressBarTipsHelper(std::function<long()> clock) : m_Clock(std::move(clock)) {
    for (int i = 0; i < kTipCount; ++i) m_Bitmaps[kFirstTipId + i] = kTipBitmaps[i];
}

int CKVProgressBarTipsHelper::GetBitmapOf(int stringId) const {
    const auto found = m_Bitmaps.find(stringId);
    return found != m_Bitmaps.end() ? found->second : 0;
}

int CKVProgressBarTipsHelper::GetTip(CString& text, int* stringId, int* bitmapId) {
    const long now = m_Clock();
    if (m_nCurrentTip == 0 || now - m_LastChoice > kTipTicks) {
        int chosen = m_nCurrentTip;
        while (chosen == m_nCurrentTip) chosen = std::rand() % kChosenTips + kFirstTipId;
        m_nCurrentTip = chosen;
        m_LastChoice = now;
    }
    if (stringId != nullptr) *stringId = m_nCurrentTip;
    if (bitmapId != nullptr) *bitmapId = GetBitmapOf(m_nCurrentTip);
    CResourceSwitch resources;
    return text.LoadString(static_cast<UINT>(m_nCurrentTip)) ? 1 : 0;
}
