// Headless windows: message maps with base-class chaining, synchronous and posted
// messages, reflection, geometry, destruction, timers and focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/UserInput.h"
#include "platform/classlib/tests/TestPrinting.h"

namespace {

// Drives headless windows through the class library and checks what their message maps do.
// Handlers in a recording window append a short text to its log, so a test sends, posts or
// triggers something and then compares the log with the expected entries in order. Two small
// controls count the notifications they reflect to themselves instead. The fixture creates a fresh
// top-level window per test and clears the log afterwards, so expected logs start after creation.
// Posted messages and timers take effect only when a test pumps or fires them itself.
constexpr UINT WM_APP_PING = WM_APP + 1;

// Every handler here writes one log entry, so the log shows both which map entry matched and in
// what order. It serves as the fixture's base and also directly as child and owned windows, each
// object keeping its own log.
class Recorder : public CWnd {
public:
    std::vector<std::wstring> log;
    void Note(const std::wstring& entry) { log.push_back(entry); }

    void OnSave() { Note(L"save"); }
    void OnTool(UINT id) { Note(L"tool " + std::to_wstring(id)); }
    void OnButtonClicked() { Note(L"button"); }
    void OnMove(int x, int y) { Note(L"move " + std::to_wstring(x) + L"," + std::to_wstring(y)); }
    void OnTimer(UINT_PTR id) { Note(L"timer " + std::to_wstring(id)); }
    void OnDestroy() { Note(L"destroy"); }
    // Posts a smaller count to itself while w is above zero, so one message with w = 2 leads to
    // three runs: 2, 1 and 0. The zero case ends the chain; without it the pump would never run
    // dry. The result 7 is a value a test can recognise when it comes back from SendMessage.
    LRESULT OnPing(WPARAM w, LPARAM) {
        Note(L"ping " + std::to_wstring(w));
        if (w > 0) PostMessage(WM_APP_PING, w - 1);
        return 7;
    }
    void OnListFocus() { Note(L"list focus"); }
    void OnListLostFocus() { Note(L"list lost focus"); }
    void OnListChange() { Note(L"list change"); }
    void OnTreeChanged(NMHDR* header, LRESULT* result) {
        // The cast holds because NMHDR is the first member of NMTREEVIEW and the map routes only
        // TVN_SELCHANGED here. Adding a notification with another structure to this handler would
        // make the read of action invalid.
        Note(L"tree changed " + std::to_wstring(reinterpret_cast<NMTREEVIEW*>(header)->action));
        *result = 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// The ON_WM_ entries take no handler argument and bind by method name, so OnMove, OnTimer and
// OnDestroy can't be renamed freely. Ids 310 and 320 are also given to reflecting controls in the
// tests, which is how those tests show that the parent's entry is passed over.
BEGIN_MESSAGE_MAP(Recorder, CWnd)
    ON_COMMAND(100, &Recorder::OnSave)
    ON_COMMAND_RANGE(200, 210, &Recorder::OnTool)
    ON_BN_CLICKED(300, &Recorder::OnButtonClicked)
    ON_LBN_SETFOCUS(310, &Recorder::OnListFocus)
    ON_LBN_KILLFOCUS(310, &Recorder::OnListLostFocus)
    ON_LBN_SELCHANGE(310, &Recorder::OnListChange)
    ON_NOTIFY(TVN_SELCHANGED, 320, &Recorder::OnTreeChanged)
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_APP_PING, &Recorder::OnPing)
END_MESSAGE_MAP()

/// Its own entry for 205 comes first; the rest of the base's map still applies.
class OverridingRecorder : public Recorder {
public:
    void OnOwnTool() { Note(L"own tool"); }

protected:
    DECLARE_MESSAGE_MAP()
};

// The second argument names the map searched next. With CWnd there instead of Recorder, ids such
// as 100 and 203 would find no handler.
BEGIN_MESSAGE_MAP(OverridingRecorder, Recorder)
    ON_COMMAND(205, &OverridingRecorder::OnOwnTool)
END_MESSAGE_MAP()

class ReflectingList : public CListBox {
public:
    // Counts reflected selection changes; the parent's log can't show them, since the parent is
    // not told.
    int changes = 0;
    void OnSelChange() { ++changes; }

protected:
    DECLARE_MESSAGE_MAP()
};

// The entry carries no control id, because the notification comes from this very control. Handling
// it here keeps it from the parent's LBN_SELCHANGE entry.
BEGIN_MESSAGE_MAP(ReflectingList, CListBox)
    ON_CONTROL_REFLECT(LBN_SELCHANGE, &ReflectingList::OnSelChange)
END_MESSAGE_MAP()

class ReflectingTree : public CTreeCtrl {
public:
    int changes = 0;
    // Has the WM_NOTIFY handler shape, with a header and a result to fill, while the list's
    // reflected handler takes no arguments.
    void OnSelChanged(NMHDR*, LRESULT* result) {
        ++changes;
        *result = 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &ReflectingTree::OnSelChanged)
END_MESSAGE_MAP()

class ClasslibWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // WS_VISIBLE is left out, so the window starts hidden; the visibility test depends on
        // that. A failed ASSERT in SetUp keeps the test body from running on a window that doesn't
        // exist.
        ASSERT_TRUE(window.CreateEx(0, L"Frame", L"Recorder", WS_POPUP | WS_CAPTION | WS_DLGFRAME, 100, 50, 400, 300,
                                    nullptr, nullptr));
        // Creation itself logs a move, as the child log in the parent destruction test shows.
        // Without this clear, tests that compare the whole log would find an extra first entry.
        window.log.clear();
    }
    OverridingRecorder window;
};

// Covers the three outcomes of the map search: 203 falls through to the base's 200 to 210 range,
// 205 lies in that range too but is caught by the derived entry first, and 211 is one past the end
// and adds nothing to the log.
TEST_F(ClasslibWindow, SentCommandsRunTheirHandlerAtOnce) {
    EXPECT_EQ(window.SendMessage(WM_COMMAND, 100), 1);
    window.SendMessage(WM_COMMAND, 203);
    window.SendMessage(WM_COMMAND, 205);
    window.SendMessage(WM_COMMAND, 211);
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"save", L"tool 203", L"own tool"}))
        << "the derived class's own entry wins; an id outside every entry is not handled";
}

TEST_F(ClasslibWindow, PostedMessagesWaitForThePump) {
    EXPECT_TRUE(window.PostMessage(WM_APP_PING, 2));
    EXPECT_TRUE(window.log.empty());
    // Only one message was posted by the test; the other two are posted by OnPing during this
    // call. The count is therefore 3, and the next pump finds an empty queue.
    EXPECT_EQ(AfxPumpMessages(), 3) << "messages posted while pumping are delivered too";
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"ping 2", L"ping 1", L"ping 0"}));
    EXPECT_EQ(AfxPumpMessages(), 0);
    EXPECT_EQ(window.SendMessage(WM_APP_PING, 0), 7) << "a handler's result is the send's result";
}

TEST_F(ClasslibWindow, MessagesForADestroyedWindowAreDropped) {
    window.PostMessage(WM_APP_PING, 0);
    // The handle is saved because DestroyWindow clears m_hWnd, and the later calls need the stale
    // value.
    HWND hWnd = window.m_hWnd;
    window.DestroyWindow();
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(window.m_hWnd, nullptr) << "the object is detached";
    EXPECT_EQ(AfxPumpMessages(), 0);
    EXPECT_EQ(::SendMessageW(hWnd, WM_APP_PING, 0, 0), 0);
    EXPECT_FALSE(::PostMessageW(hWnd, WM_APP_PING, 0, 0));
    // No ping entry appears, so the message posted before destruction was discarded and not
    // delivered late.
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"destroy"}));
}

TEST_F(ClasslibWindow, ControlNotificationsReachTheParentMap) {
    CButton button;
    ASSERT_TRUE(button.Create(L"Go", BS_PUSHBUTTON, CRect(0, 0, 50, 20), &window, 300));
    button.SendMessage(BM_CLICK);
    button.EnableWindow(FALSE);
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"button"})) << "a disabled button is not clicked";

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(0, CRect(0, 30, 100, 200), &window, 320));
    HTREEITEM item = tree.InsertItem(L"node");
    tree.SelectItem(item);
    // Clears the selection by way of the user input helper. The log tells the two routes apart by
    // the action field: 0 for SelectItem called from code, 1 for this helper.
    AfxSelectTreeItem(tree, nullptr);
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"button", L"tree changed 0", L"tree changed 1"}));
}

TEST_F(ClasslibWindow, ReflectedNotificationsStayWithTheControl) {
    ReflectingList list;
    ASSERT_TRUE(list.Create(LBS_NOTIFY, CRect(0, 0, 100, 100), &window, 310));
    list.AddString(L"a");
    AfxSelectListItem(list, 0);
    EXPECT_EQ(list.changes, 1);
    EXPECT_TRUE(std::find(window.log.begin(), window.log.end(), L"list change") == window.log.end());

    CListBox plain;
    ASSERT_TRUE(plain.Create(LBS_NOTIFY, CRect(0, 0, 100, 100), &window, 311));
    // Swapping ids gives the plain list the 310 that the parent's map listens for. The same
    // selection step now reaches the parent, which shows that the reflecting class, not the id or
    // the helper, held it back before.
    plain.SetDlgCtrlID(310);
    list.SetDlgCtrlID(312);
    plain.AddString(L"b");
    AfxSelectListItem(plain, 0);
    EXPECT_EQ(window.log.back(), L"list change");
}

// Uses id 320, for which the parent has its own TVN_SELCHANGED entry, so an empty parent log
// really means the notification stopped at the tree.
TEST_F(ClasslibWindow, ATreeKeepsItsReflectedSelectionNotification) {
    ReflectingTree tree;
    ASSERT_TRUE(tree.Create(0, CRect(0, 0, 100, 100), &window, 320));
    tree.SelectItem(tree.InsertItem(L"General"));
    EXPECT_EQ(tree.changes, 1);
    EXPECT_TRUE(window.log.empty()) << "the parent's handler for the same control does not run";
}

TEST_F(ClasslibWindow, FocusChangesNotifyAListBoxParent) {
    CListBox list;
    // The style passed is 0, without LBS_NOTIFY, and focus notifications are still expected.
    ASSERT_TRUE(list.Create(0, CRect(0, 0, 100, 100), &window, 310));
    CButton other;
    ASSERT_TRUE(other.Create(L"x", BS_PUSHBUTTON, CRect(0, 0, 10, 10), &window, 301));
    list.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &list);
    other.SetFocus();
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"list focus", L"list lost focus"}));
    other.EnableWindow(FALSE);
    // SetFocus returns the window that had focus before. Getting other back shows that disabling a
    // window doesn't take the focus away from it.
    EXPECT_EQ(list.SetFocus(), &other);
    EXPECT_EQ(other.SetFocus(), nullptr) << "a disabled window takes no focus";
}

// Window positions include the frame and caption, while a move reports the client corner. With a
// frame of 3 and a caption of 20, for example, moving to 200,100 logs "move 203,123", and a 300 by
// 300 window has a client area of 294 by 274.
TEST_F(ClasslibWindow, MoveReportsTheClientOriginAndGeometryConverts) {
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    window.MoveWindow(200, 100, 400, 300);
    ASSERT_EQ(window.log.size(), 1u);
    EXPECT_EQ(window.log[0], L"move " + std::to_wstring(200 + frame) + L"," + std::to_wstring(100 + frame + caption));
    window.MoveWindow(200, 100, 300, 300);
    EXPECT_EQ(window.log.size(), 1u) << "a resize in place does not move the client area";

    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 300 - 2 * frame, 300 - 2 * frame - caption));
    CPoint point(200 + frame + 5, 100 + frame + caption + 6);
    window.ScreenToClient(&point);
    EXPECT_EQ(point, CPoint(5, 6));

    CWnd child;
    ASSERT_TRUE(child.Create(L"Pane", nullptr, WS_VISIBLE, CRect(10, 20, 60, 70), &window, 1));
    CRect onScreen;
    child.GetWindowRect(&onScreen);
    // The child's rectangle is given in client coordinates of its parent, so its screen position
    // adds the parent's client origin to both corners.
    EXPECT_EQ(onScreen, CRect(200 + frame + 10, 100 + frame + caption + 20, 200 + frame + 60, 100 + frame + caption + 70));
    window.ScreenToClient(&onScreen);
    EXPECT_EQ(onScreen, CRect(10, 20, 60, 70));
    child.SetWindowPos(nullptr, 0, 0, 5, 5, SWP_NOMOVE | SWP_NOZORDER);
    child.GetWindowRect(&onScreen);
    EXPECT_EQ(onScreen.Size(), CSize(5, 5));
}

TEST_F(ClasslibWindow, CenteringUsesTheMainWindowOrTheScreen) {
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, L"Popup", nullptr, WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    popup.CenterWindow();
    CRect rect;
    popup.GetWindowRect(&rect);
    // Implies a 1920 by 1080 screen: (1920 - 200) / 2 = 860 and (1080 - 100) / 2 = 490.
    EXPECT_EQ(rect, CRect(860, 490, 1060, 590)) << "no main window: the centre of the screen";

    window.ShowWindow(SW_SHOW);
    CWnd* previousMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &window;
    // The main window now spans -100 to 300 across and 0 to 300 down, so its centre is 100,150.
    // Half the popup's size, 100 and 50, taken from that gives the corner 0,100.
    window.MoveWindow(-100, 0, 400, 300);
    popup.CenterWindow();
    popup.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(0, 100, 200, 200)) << "over the main window, kept on the screen";
    // The application object outlives this test but the window doesn't, so leaving the pointer in
    // place would let later tests reach a destroyed object.
    AfxGetApp()->m_pMainWnd = previousMain;
}

TEST_F(ClasslibWindow, DestroyingAParentDestroysChildrenAndOwnedWindows) {
    Recorder child;
    ASSERT_TRUE(child.Create(L"Child", nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), &window, 5));
    Recorder owned;
    // With WS_POPUP the handle passed as parent becomes the owner, which is why GetOwner is
    // checked here and GetDlgItem for the child.
    ASSERT_TRUE(owned.CreateEx(0, L"Owned", nullptr, WS_POPUP, 0, 0, 10, 10, window.m_hWnd, nullptr));
    EXPECT_EQ(owned.GetOwner(), &window);
    EXPECT_EQ(window.GetDlgItem(5), &child);
    window.DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(owned.m_hWnd, nullptr);
    EXPECT_EQ(child.log, (std::vector<std::wstring>{L"move 0,0", L"destroy"}));
    EXPECT_EQ(owned.log.back(), L"destroy");
}

TEST_F(ClasslibWindow, AnObjectGoingAwayTakesItsWindowWithIt) {
    HWND hWnd = nullptr;
    {
        // The inner scope ends the object's life without a DestroyWindow call, so its destructor
        // alone must remove the window and the parent's link to it.
        Recorder transient;
        ASSERT_TRUE(transient.Create(L"Child", nullptr, 0, CRect(0, 0, 10, 10), &window, 6));
        hWnd = transient.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(window.GetDlgItem(6), nullptr);
}

TEST_F(ClasslibWindow, WrappersOfUnattachedControlsHaveTheControlsClass) {
    // Creates the control through the raw API, so no C++ object is attached to it. For a child
    // window the menu argument carries the control id, here 7.
    HWND button = CreateWindowExW(0, L"button", L"b", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, window.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    CWnd* wrapper = window.GetDlgItem(7);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
    // The downcast relies on the runtime class checked above.
    static_cast<CButton*>(wrapper)->SetCheck(BST_CHECKED);
    EXPECT_EQ(window.IsDlgButtonChecked(7), BST_CHECKED);
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(0x12345)), nullptr);
}

// The 500 interval is never waited for: the timer runs only through AfxFireTimer, and both firing
// and killing report failure once it is gone.
TEST_F(ClasslibWindow, TimersAreRecordedAndFireOnlyWhenAsked) {
    EXPECT_EQ(window.SetTimer(9, 500), 9u);
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(AfxFireTimer(window.m_hWnd, 9));
    EXPECT_TRUE(window.KillTimer(9));
    EXPECT_FALSE(AfxFireTimer(window.m_hWnd, 9));
    EXPECT_FALSE(window.KillTimer(9));
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"timer 9"}));
}

TEST_F(ClasslibWindow, VisibilityAndEnablingFollowTheFamily) {
    CWnd child;
    ASSERT_TRUE(child.Create(L"Child", nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), &window, 8));
    EXPECT_FALSE(child.IsWindowVisible()) << "the hidden parent hides its child";
    window.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());
    // The result describes the earlier state, not success: the child was enabled, so this gives
    // FALSE, and the next call gives TRUE.
    EXPECT_FALSE(child.EnableWindow(FALSE)) << "answers whether it was disabled before";
    EXPECT_TRUE(child.EnableWindow(TRUE));
    EXPECT_TRUE(child.IsWindowEnabled());
    CString text;
    child.SetWindowText(L"caption");
    child.GetWindowText(text);
    EXPECT_EQ(text, L"caption");
    EXPECT_EQ(child.GetWindowTextLength(), 7);
}

} // namespace
