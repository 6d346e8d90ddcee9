// Document views.
#include "platform/classlib/CView.h"

#include "platform/classlib/CDC.h"

// Routes WM_PAINT to the derived view's OnDraw, through a paint context that lasts for the call.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}
