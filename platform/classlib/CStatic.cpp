// Labels and pictures: their window class and the CStatic wrapper.
#include "platform/classlib/CStatic.h"

#include "platform/classlib/CButton.h"
#include "platform/classlib/detail/WindowTable.h"

// Keeps the picture handles of a label window and gives callers typed access to them. CStatic
// holds no image itself: SetBitmap and GetBitmap send messages to the window, and StaticProc
// answers them from the StaticData stored with it. Other messages go to the default procedure.
IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace classlib::detail {
namespace {
struct StaticData : ControlData {
    HANDLE bitmap = nullptr;
    HANDLE icon = nullptr;
};
} // namespace

LRESULT StaticProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    auto& data = window->Data<StaticData>();
    switch (message) {
        case STM_SETIMAGE: {
            // Any type other than IMAGE_ICON uses the bitmap slot, and the two slots do not affect
            // each other.
            HANDLE& slot = wParam == IMAGE_ICON ? data.icon : data.bitmap;
            HANDLE previous = slot;
            slot = reinterpret_cast<HANDLE>(lParam);
            // The old handle is handed back and not deleted, so freeing it is left to the sender.
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETIMAGE: return reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? data.icon : data.bitmap);
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

} // namespace classlib::detail

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(
        ::SendMessageW(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}
