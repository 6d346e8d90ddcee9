// Progress bars: their window class and the CProgressCtrl wrapper.
#include "platform/classlib/CProgressCtrl.h"

#include <algorithm>

#include "platform/classlib/detail/WindowTable.h"

// Keeps a progress bar's range, position and step in its window's control data and changes them
// through PBM_ messages. Apart from Create, the CProgressCtrl methods hold no state: they send a
// message to m_hWnd, and ProgressProc finds the window and reads or updates its ProgressData. New
// positions and range changes pass through Clamp, which keeps the position inside the range.
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace classlib::detail {
namespace {

struct ProgressData : ControlData {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

// Takes a long long so that the sum of two ints can arrive without overflowing. The bounds are
// sorted because std::clamp needs the lower one first and a range may be set reversed: with low
// 100 and high 0, a position of 120 becomes 100.
int Clamp(const ProgressData& data, long long position) {
    return static_cast<int>(std::clamp<long long>(position, std::min(data.low, data.high), std::max(data.low, data.high)));
}

LRESULT SetRange(ProgressData& data, int low, int high) {
    LRESULT previous = MAKELONG(static_cast<WORD>(data.low), static_cast<WORD>(data.high));
    data.low = low;
    data.high = high;
    // A narrower range pulls the position in at once: 80 becomes 50 when the range changes to
    // 0..50.
    data.position = Clamp(data, data.position);
    return previous;
}

} // namespace

LRESULT ProgressProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    auto& data = window->Data<ProgressData>();
    switch (message) {
        case PBM_SETRANGE:
            // The SHORT casts restore the sign of each half, so a lower limit of -10, packed as
            // 0xFFF6, does not arrive as 65526.
            return SetRange(data, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                            static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
        case PBM_SETRANGE32: return SetRange(data, static_cast<int>(wParam), static_cast<int>(lParam));
        case PBM_GETRANGE: {
            if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
                range->iLow = data.low;
                range->iHigh = data.high;
            }
            return wParam ? data.low : data.high;
        }
        case PBM_SETPOS: {
            int previous = data.position;
            data.position = Clamp(data, static_cast<int>(wParam));
            return previous;
        }
        case PBM_GETPOS: return data.position;
        case PBM_DELTAPOS: {
            int previous = data.position;
            // The cast to int brings back the sign of a negative offset: position 5 moved by -10
            // gives -5, which Clamp raises to 0 in the default range.
            data.position = Clamp(data, static_cast<long long>(data.position) + static_cast<int>(wParam));
            return previous;
        }
        case PBM_SETSTEP: {
            int previous = data.step;
            data.step = static_cast<int>(wParam);
            return previous;
        }
        case PBM_STEPIT: {
            int previous = data.position;
            long long next = static_cast<long long>(data.position) + data.step;
            long long span = static_cast<long long>(data.high) - data.low;
            // Wrapping keeps the overshoot: in 0..100, position 95 with step 10 gives 105, which
            // becomes 0 + 5 % 100 = 5. Landing exactly on the upper end does not wrap, so the full
            // bar is reached first. The span test also prevents a remainder by zero for an empty
            // range.
            if (span > 0 && next > data.high) next = data.low + (next - data.high) % span;
            data.position = Clamp(data, next);
            return previous;
        }
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

} // namespace classlib::detail

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange(short nLower, short nUpper) {
    ::SendMessageW(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    ::SendMessageW(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    // Starts as 0..0, so both outputs are defined even if no window fills the record.
    PBRANGE range;
    ::SendMessageW(m_hWnd, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(::SendMessageW(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(nPos), 0)); }
int CProgressCtrl::GetPos() const { return static_cast<int>(::SendMessageW(m_hWnd, PBM_GETPOS, 0, 0)); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(::SendMessageW(m_hWnd, PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0)); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(::SendMessageW(m_hWnd, PBM_SETSTEP, static_cast<WPARAM>(nStep), 0)); }
int CProgressCtrl::StepIt() { return static_cast<int>(::SendMessageW(m_hWnd, PBM_STEPIT, 0, 0)); }
