// CView: a document view, a window that draws itself in OnDraw whenever it is painted.
#pragma once

#include "platform/classlib/CWnd.h"

class CDC;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    /// Draws the view on the context of its paint.
    virtual void OnDraw(CDC* pDC) = 0;

protected:
    /// WM_PAINT: begins the paint and draws the view on its context.
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
