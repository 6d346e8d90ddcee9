// The view mouse hook over a view window: presses, drags and releases as a user makes them,
// what the host's view still sees, the band drawn on the view, and the rectangle that reaches
// the active modeless dialog.
#include "core/KVModelessDlg.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/Gdi.h"
#include "ui/ui_GraphicsView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture registers an empty template under this id in SetUp and removes it in TearDown, so an
// AreaPickDlg can be created only while a fixture test runs.
constexpr UINT kTemplate = 7131;

/// The host's view window: it records the mouse messages that reach it.
class HostView : public CWnd {
public:
    // One entry per message in order of arrival. The tests compare the complete list, so a message
    // too many fails them as surely as a missing one.
    std::vector<std::string> log;
    void OnLButtonDown(UINT flags, CPoint at) { Note("down", flags, at); }
    void OnLButtonUp(UINT flags, CPoint at) { Note("up", flags, at); }
    void OnMouseMove(UINT flags, CPoint at) { Note("move", flags, at); }

private:
    void Note(const char* what, UINT flags, CPoint at) {
        // The flags are written as a decimal number: a move with MK_LBUTTON to 30,20 gives "move 1
        // 30,20", and MK_LBUTTON with MK_SHIFT gives 1 + 4 = 5.
        log.push_back(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(at.x) + "," +
                      std::to_string(at.y));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// The handlers run only through these entries; without one the message would go to the base class
// and the log would stay empty.
BEGIN_MESSAGE_MAP(HostView, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

/// A modeless dialog that picks by area: it records the rectangles it is handed.
class AreaPickDlg : public KVModelessDlg {
public:
    AreaPickDlg() : KVModelessDlg(kTemplate, nullptr) {}
    // Answered from a field, so a test can have a dialog that hears the press but refuses the
    // band.
    int WantsViewMouseInput() override { return wants; }
    void OnViewMouseDown(UINT, CPoint) override {
        ++downs;
        // Counted first, then dropped: the hook that is calling this method no longer exists when
        // the method returns.
        if (dropOnDown) DropHook();
    }
    void OnViewMouseMove(UINT, CPoint) override { ++moves; }
    void OnViewMouseUp(UINT flags, CRect* rect) override {
        // The rectangle is copied before the hook may be deleted, so the record does not depend on
        // how long the caller's pointer stays valid.
        rectangles.push_back(*rect);
        upFlags.push_back(flags);
        if (dropOnUp) DropHook();
    }
    // The dialog closes the view's hook while it handles the view's message.
    void DropHook() {
        delete hookToDrop;
        // Cleared so that a second call deletes nothing, and so that a test can tell from the null
        // pointer that the drop really took place.
        hookToDrop = nullptr;
    }
    // Owned by the dialog once a test sets it; DropHook is what frees it.
    ui_GraphicsView* hookToDrop = nullptr;
    bool dropOnDown = false;
    bool dropOnUp = false;
    int wants = 1;
    int downs = 0;
    int moves = 0;
    std::vector<CRect> rectangles;
    std::vector<UINT> upFlags;
};

// Packs the point as a mouse message carries it, x in the low word and y in the high word: 350,120
// becomes 0x0078015E.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The four sides of the band's outline, as GetXorLinesShown reports them.
std::vector<std::string> Outline(int left, int top, int right, int bottom) {
    // Writes a side as "x1,y1-x2,y2", the form Shown also uses, so the two lists can be compared
    // directly.
    auto side = [](int x1, int y1, int x2, int y2) {
        return std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," + std::to_string(y2);
    };
    // The order is left, top, bottom, right and it matters in the comparison. Outline(10, 10, 50,
    // 40) gives "10,10-10,40", "10,10-50,10", "10,40-50,40" and "50,10-50,40".
    return {side(left, top, left, bottom), side(left, top, right, top), side(left, bottom, right, bottom),
            side(right, top, right, bottom)};
}

// Lists the lines still visible on the window. Drawing with XOR twice in the same place restores
// the pixels, so a band that was erased properly leaves nothing here.
std::vector<std::string> Shown(HWND window) {
    std::vector<std::string> sides;
    for (const auto& line : classlib::GetXorLinesShown(window)) {
        // Checked here so that each test that looks at the band also checks its pen: yellow as a
        // COLORREF, one pixel wide.
        EXPECT_EQ(line.color, 0x0000FFFFu);
        EXPECT_EQ(line.width, 1);
        sides.push_back(std::to_string(line.from.x) + "," + std::to_string(line.from.y) + "-" +
                        std::to_string(line.to.x) + "," + std::to_string(line.to.y));
    }
    return sides;
}

// The hook is declared after the view and therefore destroyed before it. TearDown detaches it
// earlier still, while the window exists.
class ViewMouseHook : public ::testing::Test {
protected:
    void SetUp() override {
        AfxRegisterDialogTemplate(kTemplate, DialogTemplate{});
        // Drops a dialog that may still be active from before, since the hook's behaviour depends
        // on whether there is one.
        FreeActiveModelessDlg();
        // The size matters: with a width of 300, a release at x = 350 lies outside the view.
        ASSERT_TRUE(view.CreateEx(0, L"View", L"view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        window = view.GetSafeHwnd();
        ASSERT_EQ(hook.AttachWindow(window), 1);
    }
    void TearDown() override {
        // Comes before DestroyWindow so that the window gets its own procedure back first. Some
        // tests have detached already, so Detach must bear a second call.
        hook.Detach();
        view.DestroyWindow();
        FreeActiveModelessDlg();
        AfxUnregisterDialogTemplate(kTemplate);
    }
    // SendMessageW returns only after the message has been handled, so the effects can be checked
    // on the next line.
    LRESULT Send(UINT message, UINT flags, int x, int y) { return SendMessageW(window, message, flags, At(x, y)); }

    HostView view;
    HWND window = nullptr;
    ui_GraphicsView hook;
};

TEST_F(ViewMouseHook, ADragWhileTheDialogWantsInputDrawsTheBandAndHandsOverTheRectangle) {
    AreaPickDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    // Taken after the dialog exists, so that the comparison at the end measures the drag alone.
    const int dcs = classlib::LiveWindowDcCount();
    const int objects = classlib::LiveGdiObjectCount();

    EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 50, 40), 0);
    EXPECT_EQ(hook.IsDragging(), 1);
    // The capture keeps the moves and the release coming to this window even when the mouse leaves
    // it.
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(hook.GetShiftDown(), 1);
    EXPECT_EQ(hook.GetCtrlDown(), 0);

    Send(WM_MOUSEMOVE, MK_LBUTTON, 30, 20);
    // The press at 50,40 is the fixed corner. Dragging up and to the left makes it the lower right
    // one, so the outline runs from 30,20 to 50,40.
    EXPECT_EQ(Shown(window), Outline(30, 20, 50, 40));
    Send(WM_MOUSEMOVE, MK_LBUTTON, 10, 10);
    EXPECT_EQ(Shown(window), Outline(10, 10, 50, 40));  // the earlier band is gone

    Send(WM_LBUTTONUP, MK_SHIFT, 10, 10);
    EXPECT_TRUE(Shown(window).empty());
    ASSERT_EQ(dialog.rectangles.size(), 1u);
    // The corners arrive in order although the drag ran backwards, from 50,40 to 10,10.
    EXPECT_EQ(dialog.rectangles[0], CRect(10, 10, 50, 40));
    EXPECT_EQ(dialog.upFlags[0], static_cast<UINT>(MK_SHIFT));
    EXPECT_EQ(hook.IsDragging(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The key state lasts as long as the drag: it is cleared even though the release itself
    // carried MK_SHIFT.
    EXPECT_EQ(hook.GetShiftDown(), 0);
    EXPECT_EQ(dialog.downs, 1);
    EXPECT_EQ(dialog.moves, 2);

    // The host view never saw the press; it saw the moves and the release unchanged.
    EXPECT_EQ(view.log, (std::vector<std::string>{"move 1 30,20", "move 1 10,10", "up 4 10,10"}));
    // Whatever device contexts and pens the band needed have been given back.
    EXPECT_EQ(classlib::LiveWindowDcCount(), dcs);
    EXPECT_EQ(classlib::LiveGdiObjectCount(), objects);
    dialog.DestroyWindow();
}

TEST_F(ViewMouseHook, AReleaseOutsideTheViewErasesTheBandAndSendsNoRectangle) {
    AreaPickDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    // The band follows the mouse past the view's edge; only the place of the release decides
    // whether a rectangle is sent.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 350, 120);
    EXPECT_EQ(Shown(window), Outline(20, 20, 350, 120));
    Send(WM_LBUTTONUP, 0, 350, 120);
    EXPECT_TRUE(Shown(window).empty());
    EXPECT_TRUE(dialog.rectangles.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(hook.IsDragging(), 0);
    dialog.DestroyWindow();
}

TEST_F(ViewMouseHook, AClickWithoutAMoveHandsOverAnEmptyRectangleAndLeavesNoBand) {
    AreaPickDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 70, 80);
    EXPECT_EQ(hook.GetCtrlDown(), 1);
    Send(WM_LBUTTONUP, 0, 70, 80);
    ASSERT_EQ(dialog.rectangles.size(), 1u);
    // A plain click still sends a rectangle, one without width or height, so a dialog that picks
    // by area has to expect it.
    EXPECT_EQ(dialog.rectangles[0], CRect(70, 80, 70, 80));
    // The release draws the band once more; a single point's outline is four empty lines
    // drawn once each, nothing the eye sees, and no earlier band is left.
    for (const auto& line : classlib::GetXorLinesShown(window)) {
        EXPECT_EQ(line.from.x, line.to.x);
        EXPECT_EQ(line.from.y, line.to.y);
    }
    dialog.DestroyWindow();
}

TEST_F(ViewMouseHook, ADialogThatDoesNotWantInputLetsTheViewHaveThePressWithoutKeys) {
    AreaPickDlg dialog;
    dialog.wants = 0;
    ASSERT_TRUE(dialog.Create(kTemplate));
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, 5, 6);
    EXPECT_EQ(hook.GetShiftDown(), 1);
    EXPECT_EQ(hook.GetCtrlDown(), 1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 9, 9);
    Send(WM_LBUTTONUP, 0, 9, 9);
    // The hook keeps Shift and Ctrl for itself and strips the press: 1 + 4 + 8 = 13 goes in and 0
    // reaches the view. The move keeps its flags.
    EXPECT_EQ(view.log, (std::vector<std::string>{"down 0 5,6", "move 1 9,9", "up 0 9,9"}));
    EXPECT_TRUE(classlib::GetDrawnLines(window).empty());
    EXPECT_TRUE(dialog.rectangles.empty());
    EXPECT_EQ(dialog.downs, 1);  // it hears the press, it just draws no band
    EXPECT_EQ(GetCapture(), nullptr);
    dialog.DestroyWindow();
}

TEST_F(ViewMouseHook, WithoutAnActiveDialogEveryMessageReachesTheViewUnchanged) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 5, 6);
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 7, 8);
    Send(WM_LBUTTONUP, MK_SHIFT, 7, 8);
    // Without a dialog the press keeps its flags, 1 + 4 = 5, where the same press with a dialog
    // would reach the view without them or not at all.
    EXPECT_EQ(view.log, (std::vector<std::string>{"down 5 5,6", "move 5 7,8", "up 4 7,8"}));
    EXPECT_EQ(hook.GetShiftDown(), 0);
    EXPECT_TRUE(classlib::GetDrawnLines(window).empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ViewMouseHook, ASecondHookDoesNotTakeTheWindowAgainAndDetachRestoresTheView) {
    const LONG_PTR installed = GetWindowLongPtrW(window, GWLP_WNDPROC);
    EXPECT_EQ(installed, reinterpret_cast<LONG_PTR>(&GraphicsViewWndProc));
    {
        ui_GraphicsView second;
        // The call reports success for a window that is hooked already, so its result does not
        // tell who owns the window; IsSubclassing does.
        EXPECT_EQ(second.AttachWindow(window), 1);
        EXPECT_EQ(second.IsSubclassing(), 0);
        // A hook that has taken no window has no earlier procedure to call and answers 0.
        EXPECT_EQ(second.CallPreviousWndProc(window, WM_MOUSEMOVE, 0, 0), 0);
    }  // the second one goes: the first keeps the window
    EXPECT_EQ(ui_GraphicsView::FromWindow(window), &hook);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), installed);

    hook.Detach();
    EXPECT_EQ(hook.IsSubclassing(), 0);
    EXPECT_EQ(ui_GraphicsView::FromWindow(window), nullptr);
    EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), installed);
    AreaPickDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 1, 2);  // no hook: the view hears it as it is
    EXPECT_EQ(view.log, (std::vector<std::string>{"down 1 1,2"}));
    EXPECT_EQ(dialog.downs, 0);
    dialog.DestroyWindow();

    // A handle that names no window is refused, and the hook does not keep it.
    EXPECT_EQ(hook.AttachWindow(reinterpret_cast<HWND>(0x4321)), 0);
    EXPECT_EQ(hook.GetWindowHandle(), nullptr);
}

TEST_F(ViewMouseHook, AWindowWithoutItsHookGetsTheStandardProcedure) {
    HostView other;
    ASSERT_TRUE(other.CreateEx(0, L"View", L"other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    SetWindowTextW(other.GetSafeHwnd(), L"named");
    // The procedure is called directly on a window no hook belongs to. The length of "named", 5,
    // shows that the standard handling answered.
    EXPECT_EQ(GraphicsViewWndProc(other.GetSafeHwnd(), WM_GETTEXTLENGTH, 0, 0), 5);
    EXPECT_EQ(GraphicsViewWndProc(other.GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_TRUE(other.log.empty());
    other.DestroyWindow();
}

TEST_F(ViewMouseHook, DeletingADraggingHookGivesTheCaptureAndTheWindowBack) {
    AreaPickDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    // The fixture's hook has to let go first; otherwise the new one would attach without taking
    // the window over.
    hook.Detach();
    auto* dragging = new ui_GraphicsView;
    ASSERT_EQ(dragging->AttachWindow(window), 1);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    EXPECT_EQ(GetCapture(), window);
    delete dragging;
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ui_GraphicsView::FromWindow(window), nullptr);
    Send(WM_LBUTTONUP, 0, 10, 10);
    // The press was swallowed by the hook while it lived, so the release, sent after the deletion,
    // is the first message the view hears.
    EXPECT_EQ(view.log, (std::vector<std::string>{"up 0 10,10"}));
    dialog.DestroyWindow();
}

TEST_F(ViewMouseHook, AHookDeletedByTheDialogDuringAMessageEndsTheDragSafely) {
    hook.Detach();
    // One pass deletes the hook inside the press handler, the other inside the release handler.
    // View and window are shared by both passes.
    for (const bool onDown : {true, false}) {
        SCOPED_TRACE(onDown ? "deleted on the press" : "deleted on the release");
        view.log.clear();
        AreaPickDlg dialog;
        ASSERT_TRUE(dialog.Create(kTemplate));
        dialog.hookToDrop = new ui_GraphicsView;
        ASSERT_EQ(dialog.hookToDrop->AttachWindow(window), 1);
        dialog.dropOnDown = onDown;
        dialog.dropOnUp = !onDown;
        EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10), 0);
        Send(WM_MOUSEMOVE, MK_LBUTTON, 40, 30);
        Send(WM_LBUTTONUP, 0, 40, 30);
        EXPECT_EQ(dialog.hookToDrop, nullptr);
        EXPECT_EQ(ui_GraphicsView::FromWindow(window), nullptr);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_TRUE(Shown(window).empty());
        // Both passes give the same log: after a deletion on the press the messages go straight to
        // the view, and after one on the release the message in progress is still passed on.
        EXPECT_EQ(view.log, (std::vector<std::string>{"move 1 40,30", "up 0 40,30"}));
        // A hook deleted on the press never reports the release to the dialog, so only the second
        // pass yields a rectangle.
        EXPECT_EQ(dialog.rectangles.size(), onDown ? 0u : 1u);
        dialog.DestroyWindow();
        // The window outlives the pass, so its drawing record is emptied for the next one.
        classlib::ClearDrawnLines(window);
    }
}

TEST(DialogItemSwitches, TheUndoAndRedoButtonsAreSwitchedByIdAndAMissingChildIsLeftAlone) {
    constexpr UINT kButtons = 7132;
    DialogTemplate layout;
    // No child has the id 1141, which the missing-child checks below rely on.
    layout.items = {classlib::PushButton(1139, L"Undo"), classlib::PushButton(1140, L"Redo")};
    AfxRegisterDialogTemplate(kButtons, std::move(layout));
    CDialog dialog(kButtons, nullptr);
    ASSERT_TRUE(dialog.Create(kButtons, nullptr));
    HWND window = dialog.GetSafeHwnd();
    HWND undo = ::GetDlgItem(window, 1139);
    HWND redo = ::GetDlgItem(window, 1140);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // The result tells whether the child was disabled before, as with EnableWindow, and not
    // whether the call worked: a successful first disable returns FALSE.
    EXPECT_FALSE(DisableDlgItem(window, 1139)) << "it was enabled";
    EXPECT_FALSE(::IsWindowEnabled(undo));
    EXPECT_TRUE(::IsWindowEnabled(redo)) << "only the named child";
    EXPECT_TRUE(DisableDlgItem(window, 1139)) << "disabled already";
    EXPECT_TRUE(EnableDlgItem(window, 1139)) << "it was disabled";
    EXPECT_TRUE(::IsWindowEnabled(undo));
    // FALSE also stands for a missing child or window, so a caller cannot tell that from a child
    // that was enabled.
    EXPECT_FALSE(EnableDlgItem(window, 1141));
    EXPECT_FALSE(DisableDlgItem(window, 1141));
    EXPECT_FALSE(DisableDlgItem(nullptr, 1139));
    EXPECT_TRUE(::IsWindowEnabled(undo) && ::IsWindowEnabled(redo));
    dialog.DestroyWindow();
    AfxUnregisterDialogTemplate(kButtons);
}

} // namespace
