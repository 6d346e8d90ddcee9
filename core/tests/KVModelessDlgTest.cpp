// The modeless dialog base: the active-dialog cell as dialogs open, close and go, the private
// commands 2001 to 2007 and their blocks, and the results of OK, Cancel and the close button.
#include "core/KVModelessDlg.h"

#include "platform/classlib/DialogTemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The id has to be registered before Create can use it. SetUp does that with an empty
// DialogTemplate, so the dialogs here have no controls of their own.
constexpr UINT kTemplate = 7101;
constexpr UINT kOtherCommand = 3000;

/// A dialog that records what reaches it.
class RecordingDlg : public KVModelessDlg {
public:
    RecordingDlg() : KVModelessDlg(kTemplate, nullptr) {}

    void SetValue(int value) override { values.push_back(value); }
    // Counts the call and then passes it on, because it is the base version that destroys the
    // window. Without that second step the tests that expect a null handle after closing would
    // fail.
    void CloseDialog() override {
        ++closes;
        KVModelessDlg::CloseDialog();
    }
    void OnSelectionChanged() override { ++selections; }
    // Down and move carry only a point, so it is kept as a rectangle with both corners on that
    // point. The tests read it back with TopLeft.
    void OnViewMouseDown(UINT nFlags, CPoint point) override { events.push_back({2004, nFlags, CRect(point, point)}); }
    void OnViewMouseMove(UINT nFlags, CPoint point) override { events.push_back({2005, nFlags, CRect(point, point)}); }
    // The rectangle is recorded before it is zeroed. Zeroing it lets the test see whether the
    // handler was given the sender's own rectangle or a copy.
    void OnViewMouseUp(UINT nFlags, CRect* rect) override {
        events.push_back({2006, nFlags, *rect});
        rect->SetRect(0, 0, 0, 0);  // a copy: the sender's rectangle must not change
    }
    int WantsViewMouseInput() override { return wantsMouse; }
    void OnOther() { ++others; }

    struct Event {
        UINT command;
        UINT flags;
        CRect where;
    };
    std::vector<int> values;
    std::vector<Event> events;
    int closes = 0;
    int selections = 0;
    int others = 0;
    // Starts at 1 because the base dialog answers 0: a 1 from the query therefore proves that it
    // reached this override.
    int wantsMouse = 1;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingDlg, KVModelessDlg)
    ON_COMMAND(kOtherCommand, &RecordingDlg::OnOther)
END_MESSAGE_MAP()

class ModelessDialogs : public ::testing::Test {
protected:
    // The active-dialog cell is shared by the whole process, so it is freed on both sides of a
    // test. Neither a dialog from before nor one from this test can then show up as active in
    // another.
    void SetUp() override {
        AfxRegisterDialogTemplate(kTemplate, DialogTemplate{});
        FreeActiveModelessDlg();
    }
    void TearDown() override {
        FreeActiveModelessDlg();
        AfxUnregisterDialogTemplate(kTemplate);
    }
    // GetActiveModelessDlg makes a new empty cell when the old one was freed, so the result can be
    // read through without a null check.
    static KVModelessDlg* Active() { return GetActiveModelessDlg()->m_pDialog; }
};

TEST_F(ModelessDialogs, WithoutActiveDialogTheSendersDoNothing) {
    EXPECT_EQ(HasActiveModelessDlg(), 0);
    CloseActiveModelessDlg();
    SendActiveModelessDlgValue(5);
    NotifyActiveModelessDlgSelection();
    SendViewMouseDown(MK_LBUTTON, CPoint(1, 2));
    SendViewMouseMove(MK_LBUTTON, CPoint(1, 2));
    CRect box(1, 2, 3, 4);
    SendViewMouseUp(MK_LBUTTON, &box);
    // With nobody to ask, the query answers 0, the same as a dialog that does not want the mouse.
    EXPECT_EQ(QueryActiveDialogWantsViewMouseInput(), 0);
    EXPECT_EQ(HasActiveModelessDlg(), 0);
}

TEST_F(ModelessDialogs, OpeningADialogMakesItTheActiveOneAndDestroyingItEmptiesTheCell) {
    RecordingDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    EXPECT_EQ(Active(), &dialog);
    EXPECT_EQ(HasActiveModelessDlg(), 1);
    // Destroying the window is enough to empty the cell; the dialog object itself still exists at
    // this point.
    dialog.DestroyWindow();
    EXPECT_EQ(HasActiveModelessDlg(), 0);
}

TEST_F(ModelessDialogs, DestroyingAnInactiveDialogKeepsTheActiveOne) {
    RecordingDlg first;
    RecordingDlg second;
    ASSERT_TRUE(first.Create(kTemplate));
    ASSERT_TRUE(second.Create(kTemplate));
    EXPECT_EQ(Active(), &second);  // the later dialog replaced the earlier one
    // The first dialog is no longer the active one, so its end must compare itself with the cell
    // before clearing it. Clearing it regardless would cut off the second dialog.
    first.DestroyWindow();
    EXPECT_EQ(Active(), &second);
    second.DestroyWindow();
    EXPECT_EQ(Active(), nullptr);
}

TEST_F(ModelessDialogs, ADialogObjectThatGoesWhileActiveLeavesTheCellEmpty) {
    {
        // No DestroyWindow is called here: the object just leaves its scope, and that alone must
        // take its pointer out of the cell.
        RecordingDlg dialog;
        ASSERT_TRUE(dialog.Create(kTemplate));
    }
    EXPECT_EQ(HasActiveModelessDlg(), 0);
    CloseActiveModelessDlg();  // nothing dangling to send to
}

TEST_F(ModelessDialogs, CloseActiveSendsTheCloseCommandAndEmptiesTheCell) {
    RecordingDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    CloseActiveModelessDlg();
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);  // the default close destroys the window
    EXPECT_EQ(HasActiveModelessDlg(), 0);
}

TEST_F(ModelessDialogs, PrivateCommandsCallTheOperationsWithTheBlockContents) {
    RecordingDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    SendActiveModelessDlgValue(42);
    NotifyActiveModelessDlgSelection();
    SendViewMouseDown(MK_LBUTTON, CPoint(10, 20));
    // The negative x checks that coordinates stay signed on their way through the block, as for a
    // mouse dragged out past the left edge of the view.
    SendViewMouseMove(MK_LBUTTON | MK_SHIFT, CPoint(-5, 7));
    CRect box(1, 2, 30, 40);
    SendViewMouseUp(MK_CONTROL, &box);

    EXPECT_EQ(dialog.values, std::vector<int>{42});
    EXPECT_EQ(dialog.selections, 1);
    ASSERT_EQ(dialog.events.size(), 3u);
    EXPECT_EQ(dialog.events[0].command, 2004u);
    EXPECT_EQ(dialog.events[0].flags, MK_LBUTTON);
    EXPECT_EQ(dialog.events[0].where.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(dialog.events[1].command, 2005u);
    EXPECT_EQ(dialog.events[1].flags, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(dialog.events[1].where.TopLeft(), CPoint(-5, 7));
    EXPECT_EQ(dialog.events[2].command, 2006u);
    EXPECT_EQ(dialog.events[2].flags, MK_CONTROL);
    EXPECT_EQ(dialog.events[2].where, CRect(1, 2, 30, 40));
    // The handler set its rectangle to zeros, yet the sender's box still reads 1, 2, 30, 40.
    EXPECT_EQ(box, CRect(1, 2, 30, 40));

    EXPECT_EQ(QueryActiveDialogWantsViewMouseInput(), 1);
    // Changing the answer while the dialog is open shows that each query asks the dialog afresh
    // and keeps no earlier reply.
    dialog.wantsMouse = 0;
    EXPECT_EQ(QueryActiveDialogWantsViewMouseInput(), 0);
    dialog.DestroyWindow();
}

TEST_F(ModelessDialogs, BaseDialogAnswersNoViewMouseInputAndIgnoresTheOthers) {
    KVModelessDlg dialog(kTemplate, nullptr);
    ASSERT_TRUE(dialog.Create(kTemplate));
    SendActiveModelessDlgValue(3);
    NotifyActiveModelessDlgSelection();
    SendViewMouseDown(0, CPoint(1, 1));
    // This 0 is the base dialog's own answer and not that of an empty cell, as the next check
    // shows: a dialog is still active.
    EXPECT_EQ(QueryActiveDialogWantsViewMouseInput(), 0);
    EXPECT_EQ(HasActiveModelessDlg(), 1);
    CloseActiveModelessDlg();
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(ModelessDialogs, OtherCommandsTakeTheNormalCommandRoute) {
    RecordingDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    // 3000 lies outside the private range 2001 to 2007, so it must reach the message map. The
    // result 1 says that a handler there took it.
    EXPECT_EQ(dialog.SendMessage(WM_COMMAND, kOtherCommand, 0), 1);
    EXPECT_EQ(dialog.others, 1);
    EXPECT_TRUE(dialog.values.empty());
    EXPECT_EQ(dialog.closes, 0);
    dialog.DestroyWindow();
}

TEST_F(ModelessDialogs, ResultIs1AfterOkAnd2AfterCancelOrTheCloseButton) {
    struct Case {
        UINT message;
        WPARAM wParam;
        int result;
    };
    // The close button arrives as WM_CLOSE and not as a command, but must end with the same result
    // as Cancel, 2. A new dialog is made for each case, since each one destroys its window.
    for (const Case c : {Case{WM_COMMAND, IDOK, 1}, Case{WM_COMMAND, IDCANCEL, 2}, Case{WM_CLOSE, 0, 2}}) {
        RecordingDlg dialog;
        ASSERT_TRUE(dialog.Create(kTemplate));
        // Until the dialog is closed the result is 0, which neither OK nor Cancel gives, so an
        // open dialog can be told from an answered one.
        EXPECT_EQ(dialog.m_nResult, 0);
        dialog.SendMessage(c.message, c.wParam, 0);
        EXPECT_EQ(dialog.m_nResult, c.result) << c.message << " " << c.wParam;
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
        EXPECT_EQ(HasActiveModelessDlg(), 0);
    }
}

TEST_F(ModelessDialogs, AfterFreeingTheCellANewEmptyOneIsMade) {
    RecordingDlg dialog;
    ASSERT_TRUE(dialog.Create(kTemplate));
    // The dialog's window is still open here, but the new cell knows nothing of it. Destroying the
    // window afterwards has to cope with a cell that does not hold this dialog.
    FreeActiveModelessDlg();
    EXPECT_EQ(GetActiveModelessDlg()->m_pDialog, nullptr);
    EXPECT_EQ(HasActiveModelessDlg(), 0);
    dialog.DestroyWindow();
}

} // namespace
