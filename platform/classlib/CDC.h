// CDC: a device context of a headless window. It keeps the colours and modes that drawing
// code sets, so that colour handlers can be run and checked; nothing is drawn.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/Gdi.h"

#include <vector>

class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    /// The object of a device context handle; null for an unknown one.
    static CDC* FromHandle(HDC hDC);

    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_background; }
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_text; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_backgroundMode; }
    /// Records the colour as the last one filled.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    COLORREF GetLastFillColor() const { return m_lastFill; }
    /// The window the context belongs to, or null.
    CWnd* GetWindow() const;

private:
    friend class CWnd;
    friend class CPaintDC;
    HWND m_hWnd = nullptr;
    COLORREF m_background = RGB(255, 255, 255);
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_lastFill = RGB(255, 255, 255);
    int m_backgroundMode = OPAQUE;
};

/// The context of a window's paint, made in answer to WM_PAINT: it first has the window
/// erased (WM_ERASEBKGND with this context) when an erase was asked for, and leaves the
/// window with nothing left to paint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    /// Whether the window was sent WM_ERASEBKGND as the paint began.
    BOOL m_bErased = FALSE;
};

namespace classlib {
/// What the window was sent as its paints began since it was created or last cleared, in
/// order: WM_ERASEBKGND when an erase was asked for, then WM_PAINT.
std::vector<UINT> GetPaintLog(HWND window);
void ClearPaintLog(HWND window);
/// Whether the window was invalidated and has not been painted since.
bool NeedsPaint(HWND window);
} // namespace classlib

namespace classlib::detail {
/// Marks the window for painting, and for erasing first when erase is true.
void InvalidateWindow(HWND window, bool erase);
/// The default handling of WM_PAINT: the paint begins and ends with nothing drawn.
void PaintWindowDefault(HWND window);
} // namespace classlib::detail
