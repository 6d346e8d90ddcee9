// CDC: a device context of a headless window. It keeps the colours and modes that drawing
// code sets, so that colour handlers can be run and checked; nothing is drawn.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/Gdi.h"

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
    HWND m_hWnd = nullptr;
    COLORREF m_background = RGB(255, 255, 255);
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_lastFill = RGB(255, 255, 255);
    int m_backgroundMode = OPAQUE;
};
