// Subclassing a window's procedure, mouse capture, and the lines drawn on a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/CDC.h"
#include "platform/classlib/CView.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/Gdi.h"

namespace {

// Checks how a window's procedure is replaced and restored, who holds the mouse capture, how XOR
// lines cancel out, and when a window is erased and painted. The hook tests share a recorder
// window, created for each test, whose log shows what got past the hook. The hook is a plain
// function, so the saved procedure and the list of messages it saw are globals that the fixture
// resets. The paint tests use a view that notes each draw and compare it with the paint log kept
// per window.
class MouseRecorder : public CWnd {
public:
    std::vector<std::string> log;
    void OnLButtonDown(UINT flags, CPoint at) { Note("down", flags, at); }
    void OnLButtonUp(UINT flags, CPoint at) { Note("up", flags, at); }
    void OnMouseMove(UINT flags, CPoint at) { Note("move", flags, at); }

private:
    // Writes the action, the flags in decimal and the position, for example "move 2 7,8".
    void Note(const char* what, UINT flags, CPoint at) {
        log.push_back(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(at.x) + "," +
                      std::to_string(at.y));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MouseRecorder, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

WNDPROC g_saved = nullptr;
std::vector<UINT> g_hooked;

// Swallows button-downs, passes everything else on with the key flags doubled.
LRESULT HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the filter below, so swallowed messages are listed too.
    g_hooked.push_back(message);
    if (message == WM_LBUTTONDOWN) return 0;
    // Doubling makes the hook's pass visible: MK_LBUTTON, which is 1, arrives at the window as 2.
    return CallWindowProcW(g_saved, hWnd, message, wParam * 2, lParam);
}

class ClasslibWindowHook : public ::testing::Test {
protected:
    void SetUp() override {
        g_saved = nullptr;
        g_hooked.clear();
        ASSERT_TRUE(view.CreateEx(0, L"View", L"view", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    }
    MouseRecorder view;
};

TEST_F(ClasslibWindowHook, AnInstalledProcedureSeesMessagesFirstAndTheSavedOneRestores) {
    const HWND hWnd = view.GetSafeHwnd();
    const LONG_PTR standard = GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
    ASSERT_NE(standard, 0);
    // The call returns the procedure it replaces. That value must be kept, as the hook forwards to
    // it and it is needed again to undo the hook.
    g_saved = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc)));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(g_saved), standard);
    EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&HookProc));

    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    SendMessageW(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(7, 8));
    EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE}));
    // The button-down stopped at the hook, so only the move is logged, with its flags doubled from
    // 1 to 2.
    EXPECT_EQ(view.log, (std::vector<std::string>{"move 2 7,8"}));

    EXPECT_EQ(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, standard), reinterpret_cast<LONG_PTR>(&HookProc));
    // Sent after the restore, so the window logs it while the hook's list stays at two messages.
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(9, 9));
    EXPECT_EQ(g_hooked.size(), 2u);
    EXPECT_EQ(view.log.back(), "up 0 9,9");
}

TEST_F(ClasslibWindowHook, BadSubclassRequestsChangeNothing) {
    const HWND hWnd = view.GetSafeHwnd();
    const LONG_PTR standard = GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
    // A refused request answers 0, whether the fault lies in the null procedure, the index or the
    // missing window. Reading the procedure afterwards proves that it was left alone.
    EXPECT_EQ(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(SetWindowLongPtrW(hWnd, -21, reinterpret_cast<LONG_PTR>(&HookProc)), 0);
    EXPECT_EQ(SetWindowLongPtrW(nullptr, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc)), 0);
    EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_WNDPROC), standard);
    // With no procedure to call the answer is 0, and the message does not reach the window's log.
    EXPECT_EQ(CallWindowProcW(nullptr, hWnd, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_TRUE(view.log.empty());
}

TEST_F(ClasslibWindowHook, CaptureIsHeldByOneWindowAndGoesWithIt) {
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(ReleaseCapture());
    // The answer is the previous holder. Null can mean that there was none or that the call was
    // refused, so GetCapture is asked after each call to tell the two apart.
    EXPECT_EQ(SetCapture(view.GetSafeHwnd()), nullptr);
    EXPECT_EQ(GetCapture(), view.GetSafeHwnd());
    EXPECT_EQ(SetCapture(reinterpret_cast<HWND>(0x1234)), nullptr);  // unknown: unchanged
    EXPECT_EQ(GetCapture(), view.GetSafeHwnd());
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);

    SetCapture(view.GetSafeHwnd());
    // Destroying the window gives up its capture without a call to ReleaseCapture.
    view.DestroyWindow();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ClasslibWindowHook, XorLinesDrawnTwiceLeaveNothingShown) {
    const HWND hWnd = view.GetSafeHwnd();
    const int objects = classlib::LiveGdiObjectCount();
    HDC dc = GetDC(hWnd);
    ASSERT_NE(dc, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    // Keeps the pen that was selected before, so that it can be put back and the new pen is free
    // to be deleted.
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
    // LineTo draws from the current position and moves it to the line's end, so the two calls give
    // (1,2) to (30,2) and then (30,2) to (30,20).
    MoveToEx(dc, 1, 2, nullptr);
    LineTo(dc, 30, 2);
    LineTo(dc, 30, 20);
    ASSERT_EQ(classlib::GetXorLinesShown(hWnd).size(), 2u);
    // The same lines drawn the other way round erase them.
    MoveToEx(dc, 30, 20, nullptr);
    LineTo(dc, 30, 2);
    LineTo(dc, 1, 2);
    EXPECT_TRUE(classlib::GetXorLinesShown(hWnd).empty());

    // This record keeps every line, erasing ones included: two drawn and two drawn back make four,
    // though none is shown.
    const auto lines = classlib::GetDrawnLines(hWnd);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].color, RGB(255, 255, 0));
    EXPECT_EQ(lines[0].width, 1);
    EXPECT_EQ(lines[0].rop, R2_XORPEN);
    EXPECT_EQ(lines[1].from.x, 30);
    EXPECT_EQ(lines[1].to.y, 20);

    // The pen must leave the context before it is deleted below.
    EXPECT_EQ(SelectObject(dc, old), pen);
    EXPECT_EQ(SetROP2(dc, R2_COPYPEN), R2_XORPEN);
    // 0 is not a drawing mode, and the call answers 0 for failure.
    EXPECT_EQ(SetROP2(dc, 0), 0);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);  // not the screen's
    // The context must be released with the window it was obtained from. Once that succeeds the
    // handle is dead, so a second release and a further LineTo both fail.
    EXPECT_EQ(ReleaseDC(hWnd, dc), 1);
    EXPECT_EQ(ReleaseDC(hWnd, dc), 0);
    EXPECT_FALSE(LineTo(dc, 3, 3));
    EXPECT_EQ(classlib::LiveWindowDcCount(), 0);
    EXPECT_TRUE(DeleteObject(pen));
    // Back to the count taken at the start, so the test left no drawing object behind.
    EXPECT_EQ(classlib::LiveGdiObjectCount(), objects);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
    classlib::ClearDrawnLines(hWnd);
    EXPECT_TRUE(classlib::GetDrawnLines(hWnd).empty());
}

} // namespace

namespace {

class DrawnView : public CView {
public:
    std::vector<CWnd*> drawnOn;  // the window of each context drawn on
    int erasedBeforeDraw = 0;
    void OnDraw(CDC* pDC) override {
        drawnOn.push_back(pDC != nullptr ? pDC->GetWindow() : nullptr);
        // Counts all log entries at the moment of drawing, not just erasures: an erase followed by
        // a begun paint gives 2.
        erasedBeforeDraw = static_cast<int>(classlib::GetPaintLog(GetSafeHwnd()).size());
    }
};

} // namespace

TEST(ClasslibPaint, AViewIsDrawnOnThePaintContextOnlyWhenInvalidAndAskedToUpdate) {
    DrawnView view;
    ASSERT_TRUE(view.CreateEx(0, L"View", L"view", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr));
    const HWND hWnd = view.GetSafeHwnd();
    view.UpdateWindow();  // nothing to paint yet
    EXPECT_TRUE(view.drawnOn.empty());

    // FALSE asks for no erasing, so the log below holds WM_PAINT alone.
    view.Invalidate(FALSE);
    EXPECT_TRUE(classlib::NeedsPaint(hWnd));
    view.UpdateWindow();
    ASSERT_EQ(view.drawnOn.size(), 1u);
    EXPECT_EQ(view.drawnOn[0], &view);
    EXPECT_EQ(classlib::GetPaintLog(hWnd), (std::vector<UINT>{WM_PAINT}));
    EXPECT_FALSE(classlib::NeedsPaint(hWnd));
    view.UpdateWindow();  // painted: nothing more
    EXPECT_EQ(view.drawnOn.size(), 1u);

    classlib::ClearPaintLog(hWnd);
    // RDW_UPDATENOW paints within the call, so the second draw has already happened when it
    // returns.
    EXPECT_TRUE(view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
    EXPECT_EQ(view.drawnOn.size(), 2u);
    EXPECT_EQ(view.erasedBeforeDraw, 2);  // erased, and the paint begun, before drawing
    EXPECT_EQ(classlib::GetPaintLog(hWnd), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));

    classlib::ClearPaintLog(hWnd);
    EXPECT_TRUE(view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE));  // marked, not painted
    EXPECT_EQ(view.drawnOn.size(), 2u);
    EXPECT_TRUE(classlib::GetPaintLog(hWnd).empty());
    // The window is still marked from the call above, so the message leads to the third draw.
    view.SendMessage(WM_PAINT);
    EXPECT_EQ(view.drawnOn.size(), 3u);
}

TEST(ClasslibPaint, AWindowWithoutAPaintHandlerIsPaintedByDefaultAndUnknownOnesNever) {
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, L"Plain", L"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // CWnd's default handling of WM_PAINT must clear the mark, or the window would go on asking to
    // be painted.
    plain.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(classlib::GetPaintLog(plain.GetSafeHwnd()), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
    EXPECT_FALSE(classlib::NeedsPaint(plain.GetSafeHwnd()));

    // Never created, so there is no window to redraw and the call answers FALSE.
    CWnd unattached;
    EXPECT_FALSE(unattached.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
    const HWND unknown = reinterpret_cast<HWND>(0x4321);
    // Marking a handle that belongs to no window must leave no trace, neither a pending paint nor
    // a log entry.
    classlib::detail::InvalidateWindow(unknown, true);
    EXPECT_FALSE(classlib::NeedsPaint(unknown));
    EXPECT_TRUE(classlib::GetPaintLog(unknown).empty());
}
