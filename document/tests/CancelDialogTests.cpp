// The cancel dialog of automatic recognition: the cancel poll that dispatches the pending
// window messages, the question or the in-dialog confirmation, the stage texts, the API mode
// and the placement it remembers.
#include "document/tests/ServicesTestSupport.h"

#include "core/CResourceSwitch.h"
#include "document/CProgressIndicatorInKV.h"
#include "platform/classlib/CProgressCtrl.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CStatic.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/Gdi.h"
#include "ui/CKVProgressBarTipsHelper.h"

#include <set>

namespace {

using servicestest::DocumentServices;

// The dialog is one shared instance, and its saved rectangle and the tips setting are shared as
// well, so whatever a test changes there would reach the next one. SetUp stores the saved
// rectangle and zeroes it, so that each test starts without a remembered position, and TearDown
// puts the old one back.
class CancelDialog : public DocumentServices {
protected:
    void SetUp() override {
        DocumentServices::SetUp();
        m_savedPosition = KVCancelDialog::m_rcSavedPosition;
        KVCancelDialog::m_rcSavedPosition = CRect(0, 0, 0, 0);
    }
    void TearDown() override {
        // Both calls are needed: a dialog cancelled through the message box has lost its window
        // but still answers cancelled, and one cancelled through the panel keeps both the window
        // and the answer.
        Dialog().DestroyWindow();
        Dialog().ResetCancelled();
        KVCancelDialog::m_rcSavedPosition = m_savedPosition;
        CKVFeatureControls::GetInstance()->SetShowTipsMessages(0);
        DocumentServices::TearDown();
    }

    static KVCancelDialog& Dialog() { return KVCancelDialog::GetInstance(); }

    // The tips setting is written before the dialog is created, and the message box records are
    // cleared last, so that a test counts only the boxes raised after the opening. A failed ASSERT
    // here leaves this helper only; the calling test runs on.
    void Open(int tips) {
        CKVFeatureControls::GetInstance()->SetShowTipsMessages(tips);
        ASSERT_EQ(Dialog().CreateModeless(AfxGetMainWnd()), 1);
        Dialog().ShowWindow(SW_SHOW);
        winplatform::ClearMessageBoxRecords();
    }

    /// Queues a click of the button, as the user would make it while recognition runs.
    static void Click(int id) { Dialog().PostMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }

    static std::wstring StageText() {
        CString text;
        Dialog().GetDlgItemText(KVCancelDialog::IDC_STAGE_TEXT, text);
        return std::wstring(text);
    }

    CRect m_savedPosition;
};

// Without tips the question is a message box. The click is only posted, so nothing happens until
// the poll dispatches it, and a confirmed cancel holds for later polls until it is reset.
TEST_F(CancelDialog, ThePollDispatchesTheCancelClickAndTheConfirmedCancelSticks) {
    Open(0);
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    Click(IDCANCEL);
    // The answer has to be queued before the poll, because the box is raised and answered inside
    // the IsCancelRequested call that follows.
    winplatform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(Dialog().IsCancelRequested(), 1);
    // Confirming through the message box destroys the window, unlike the confirmation inside the
    // dialog, which leaves it open but disabled.
    EXPECT_EQ(Dialog().GetSafeHwnd(), nullptr);
    // Polled again, the confirmed cancel reaches the operation controls.
    EXPECT_EQ(Dialog().IsCancelRequested(), 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetOperationControls()->IsCancelRequested(), 1);
    Dialog().ResetCancelled();
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    // The operation controls are shared and hold their own cancel request, so it is taken back
    // here; the TearDown of this fixture changes only the tips setting.
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetCancelRequested(0);
}

TEST_F(CancelDialog, AnsweringNoKeepsTheRecognitionRunning) {
    Open(0);
    Click(IDCANCEL);
    winplatform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    EXPECT_NE(Dialog().GetSafeHwnd(), nullptr);
    // The one recorded box shows that the 0 above came from the answered question and not from a
    // click that was never dispatched.
    ASSERT_EQ(winplatform::MessageBoxRecords().size(), 1u);
}

// With tips on, the cancel click opens a confirmation panel in the dialog instead of a message
// box. IDNO closes the panel and brings the stage text back, IDYES confirms, and both arrive as
// posted commands that the next poll dispatches.
TEST_F(CancelDialog, WithTipsTheCancelAsksInsideTheDialogOnce) {
    Open(1);
    // Stage 4 is set first so that its text can be compared with what the dialog shows once the
    // question has been declined.
    ASSERT_EQ(Dialog().SetStageMessage(4), 1);
    const std::wstring holes = StageText();
    // Two clicks are queued for a single poll: the second is dispatched with the panel already
    // open and must neither close it nor raise another question.
    Click(IDCANCEL);
    Click(IDCANCEL);
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    EXPECT_EQ(Dialog().IsConfirmPanelShown(), 1);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
    // The stage text stays the question while the panel is shown.
    EXPECT_EQ(Dialog().SetStageMessage(1), 1);
    // SetStageMessage(1) answered 1 although nothing was taken over: the index stays 4. A caller
    // cannot tell from the result that its stage was passed over.
    EXPECT_EQ(Dialog().GetStageIndex(), 4);
    Click(IDNO);
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    EXPECT_EQ(Dialog().IsConfirmPanelShown(), 0);
    EXPECT_EQ(StageText(), holes);
    Click(IDCANCEL);
    Click(IDYES);
    EXPECT_EQ(Dialog().IsCancelRequested(), 1);
    // The window stays up, disabled and with the cancelling text, so a null handle is no test for
    // a cancel when tips are on.
    EXPECT_NE(Dialog().GetSafeHwnd(), nullptr);
    EXPECT_EQ(StageText(), L"Cancelling ....");
    EXPECT_FALSE(Dialog().IsWindowEnabled());
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetCancelRequested(0);
}

TEST_F(CancelDialog, ATipStaysItsTimeAndTheNextIsAnotherTipWithItsPicture) {
    long now = 0;
    // The helper reads the time through the function it is given. The lambda captures now by
    // reference, so assigning to now moves the helper's clock without any waiting.
    CKVProgressBarTipsHelper helper([&now] { return now; });
    const std::map<int, int> pictures = {{33043, 350}, {33044, 349}, {33045, 357}, {33046, 347},
                                         {33047, 348}, {33048, 348}, {33049, 358}, {33050, 354},
                                         {33051, 346}, {33052, 356}, {33053, 346}};
    for (const auto& [tip, picture] : pictures) EXPECT_EQ(helper.GetBitmapOf(tip), picture) << tip;
    // The ids directly below and above the table, 33042 and 33054, have no picture and answer 0.
    EXPECT_EQ(helper.GetBitmapOf(33042), 0);
    EXPECT_EQ(helper.GetBitmapOf(33054), 0);

    CString text;
    int tip = 0;
    int picture = 0;
    ASSERT_EQ(helper.GetTip(text, &tip, &picture), 1);
    EXPECT_GE(tip, 33043);
    // Tips are drawn from 33043 to 33052, ten ids. 33053 has a picture in the table above but lies
    // outside the range that GetTip may return.
    EXPECT_LE(tip, 33052);
    EXPECT_EQ(picture, pictures.at(tip));
    CString expected;
    {
        // The expected string is loaded while the CResourceSwitch object is alive, and the block
        // ends it before the texts are compared.
        CResourceSwitch resources;
        ASSERT_TRUE(expected.LoadString(static_cast<UINT>(tip)));
    }
    EXPECT_EQ(text, expected);

    // Up to and at the tip's time the tip stays; past it another of the first ten follows.
    std::set<int> seen = {tip};
    // The first tip was taken at time 0, so these are its ages. The picture pointer may be null
    // when the caller does not need it.
    for (long step : {5000L, 10000L}) {
        now = step;
        int again = 0;
        helper.GetTip(text, &again, nullptr);
        EXPECT_EQ(again, tip) << step;
    }
    int previous = tip;
    for (int i = 0; i < 40; ++i) {
        // A tip still stands when its time is exactly used up, so one tick more is the smallest
        // step that brings the next one.
        now += CKVProgressBarTipsHelper::kTipTicks + 1;
        int next = 0;
        ASSERT_EQ(helper.GetTip(text, &next, nullptr), 1);
        EXPECT_NE(next, previous);
        EXPECT_GE(next, 33043);
        EXPECT_LE(next, 33052);
        seen.insert(next);
        previous = next;
    }
    // Differing from the previous tip is not enough: two tips taking turns would pass every check
    // in the loop and leave just 2 ids in the set.
    EXPECT_GT(seen.size(), 2u);
}

TEST_F(CancelDialog, TheOpenTipsPanelShowsTheCurrentTipWithItsPicture) {
    Open(1);
    ASSERT_NE(Dialog().GetTipsHelper(), nullptr);
    // The poll also brings the caption up to date while the tips panel is open, so it has to run
    // before the caption is read.
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    CString caption;
    Dialog().GetDlgItemText(KVCancelDialog::IDC_TIP_CAPTION, caption);
    CString tip;
    int picture = 0;
    // This asks the dialog's own helper, which still gives the tip the poll has shown as long as
    // that tip's time has not run out.
    Dialog().GetTipsHelper()->GetTip(tip, nullptr, &picture);
    EXPECT_EQ(caption, CString(L"\u2022 ") + tip);
    // STM_GETIMAGE hands out the handle the control is using without passing on ownership, so the
    // test must not delete it.
    const auto shown = reinterpret_cast<HBITMAP>(
        Dialog().SendDlgItemMessage(KVCancelDialog::IDC_TIP_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(shown, nullptr);
    BITMAP info{};
    // GetObjectW returns 0 for a handle that is no longer valid, so this shows that the bitmap
    // still exists and not merely that the handle is set.
    EXPECT_GT(::GetObjectW(shown, sizeof info, &info), 0);

    // With the panel closed the caption is left as it stands.
    Dialog().SendMessage(WM_COMMAND, KVCancelDialog::IDC_TIPS_CHECK, 0);
    Dialog().SetDlgItemText(KVCancelDialog::IDC_TIP_CAPTION, L"kept");
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    Dialog().GetDlgItemText(KVCancelDialog::IDC_TIP_CAPTION, caption);
    EXPECT_EQ(std::wstring(caption), L"kept");
    Dialog().SendMessage(WM_COMMAND, KVCancelDialog::IDC_TIPS_CHECK, 0);
}

TEST_F(CancelDialog, AStageIndexOutsideTheTableShowsAnEmptyText) {
    Open(0);
    ASSERT_EQ(Dialog().SetStageMessage(0), 1);
    EXPECT_FALSE(StageText().empty());
    // An index past the table is no error: the call answers 1, the index is stored as given and
    // only the text becomes empty.
    ASSERT_EQ(Dialog().SetStageMessage(9), 1);
    EXPECT_TRUE(StageText().empty());
    EXPECT_EQ(Dialog().GetStageIndex(), 9);
}

TEST_F(CancelDialog, TogglingTheTipsTwiceRestoresTheHeight) {
    Open(1);
    CRect before;
    Dialog().GetWindowRect(&before);
    Dialog().SendMessage(WM_COMMAND, KVCancelDialog::IDC_TIPS_CHECK, 0);
    CRect shorter;
    Dialog().GetWindowRect(&shorter);
    // Closing the tips takes exactly 230 off the window height and reopening adds the same again:
    // a height of 430 would go to 200 and back to 430, with no drift.
    EXPECT_EQ(shorter.Height(), before.Height() - 230);
    Dialog().SendMessage(WM_COMMAND, KVCancelDialog::IDC_TIPS_CHECK, 0);
    CRect after;
    Dialog().GetWindowRect(&after);
    EXPECT_EQ(after.Height(), before.Height());
}

// No dialog is opened here. With the API flag set the three setters still report success without a
// window, whereas without a current document they answer 0.
TEST_F(CancelDialog, InApiModeNoWindowIsTouchedAndNothingIsDispatched) {
    KVDocument::m_IsApiCall = 1;
    EXPECT_EQ(Dialog().SetProgressPos(40), 1);
    EXPECT_EQ(Dialog().SetStageMessage(2), 1);
    EXPECT_EQ(Dialog().SetCaptionForLocal(1), 1);
    Dialog().PostMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Dialog().IsCancelRequested(), 0);
    // The flag is static and this fixture's TearDown leaves it alone. The checks above are
    // EXPECTs, which do not end the test, so this line is reached even when one of them fails.
    KVDocument::m_IsApiCall = 0;
}

TEST_F(CancelDialog, WithoutACurrentDocumentTheStageCallsRefuse) {
    g_pKVApp->removeDoc();
    // Removing the document ends its life, so the fixture's pointer would dangle if it were kept.
    m_document = nullptr;
    EXPECT_EQ(Dialog().SetStageMessage(0), 0);
    EXPECT_EQ(Dialog().SetProgressPos(10), 0);
    EXPECT_EQ(Dialog().SetCaptionForLocal(0), 0);
}

TEST_F(CancelDialog, ANegativeStoredTopOpensTheClientAreaAtFifty) {
    // Only the negative top is replaced: the left edge of 120 is used as stored, while -30 becomes
    // 50. Both are measured on the client area, not on the window frame.
    KVCancelDialog::m_rcSavedPosition = CRect(120, -30, 480, 100);
    Open(0);
    CRect client;
    // GetClientRect gives a rectangle whose corner is 0, 0, so it has to be converted to screen
    // coordinates before it can be compared with the stored position.
    Dialog().GetClientRect(&client);
    Dialog().ClientToScreen(&client);
    EXPECT_EQ(client.top, 50);
    EXPECT_EQ(client.left, 120);
}

TEST_F(CancelDialog, AStoredOriginCentresTheDialogAndTheFirstMoveIsNotRemembered) {
    // SetUp left an all-zero rectangle, which stands for no stored position. Opening the dialog
    // replaces it with the place the dialog was given.
    Open(0);
    const CRect remembered = KVCancelDialog::m_rcSavedPosition;
    EXPECT_NE(remembered, CRect(0, 0, 0, 0));
    Dialog().MoveWindow(300, 200, remembered.Width(), remembered.Height());
    CRect client;
    Dialog().GetClientRect(&client);
    Dialog().ClientToScreen(&client);
    // The stored corner is the client area's in screen coordinates, not the 300, 200 given to
    // MoveWindow, which place the outer frame.
    EXPECT_EQ(KVCancelDialog::m_rcSavedPosition.left, client.left);
    EXPECT_EQ(KVCancelDialog::m_rcSavedPosition.top, client.top);
}

TEST_F(CancelDialog, TheDocumentPollMarksTheCancelAsErrorOne) {
    // No window is needed: marking the dialog as cancelling is enough for the document's poll to
    // answer 1 and to set its error code to 1.
    Dialog().MarkCancelling();
    EXPECT_EQ(m_document->IsAFRCancelRequested(), 1);
    EXPECT_EQ(m_document->m_nErrorCode, 1);
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetCancelRequested(0);
}

}  // namespace

namespace {

using servicestest::DocumentServices;

class ProgressDialog : public DocumentServices {
protected:
    void TearDown() override {
        // The dialog is ended while the document still exists, before the base class tears down.
        // Some tests get here with no dialog open, so the call has to bear that too.
        m_document->EndProgressIndicatorDlg();
        DocumentServices::TearDown();
    }
};

// A missing dialog counts as cancelled, so a loop that polls after the dialog has gone is told to
// stop, while the calls that would update it answer 0.
TEST_F(ProgressDialog, WithoutADialogTheCancelQueryAnswersCancelled) {
    EXPECT_EQ(m_document->GetActiveKVProgressDlg(), nullptr);
    EXPECT_EQ(m_document->IsKVProgressDlgCancelRequested(), 1);
    EXPECT_EQ(m_document->UpdateProgressIndicatorValue(5), 0);
    EXPECT_EQ(m_document->SetProgressIndicatorState(1, CString(L"text"), 0, 0), 0);
}

TEST_F(ProgressDialog, OneDialogRunsFromStartToTheCancelClick) {
    ASSERT_EQ(m_document->StartProgressIndicatorDlg(), 1);
    // Only one dialog can be open for a document: a second start is refused and the first stays
    // active.
    EXPECT_EQ(m_document->StartProgressIndicatorDlg(), 0);
    CProgressIndicatorInKV* dialog = m_document->GetActiveKVProgressDlg();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);

    EXPECT_EQ(m_document->SetProgressIndicatorState(1, CString(L"Searching"), 0, 0), 1);
    CString text;
    dialog->GetDlgItemText(CProgressIndicatorInKV::IDC_MESSAGE, text);
    EXPECT_EQ(std::wstring(text), L"Searching");
    EXPECT_EQ(m_document->SetProgressIndicatorValToMax(), 0);

    // With 0 as its first argument the state call sets up a bar with an upper bound of 20, so the
    // value 50 ends at 20 and setting it to the maximum succeeds. After the call with 1 above, the
    // same request was refused.
    EXPECT_EQ(m_document->SetProgressIndicatorState(0, CString(L"Faces"), -4, 20), 1);
    EXPECT_EQ(m_document->UpdateProgressIndicatorValue(50), 1);
    const LRESULT position = dialog->SendDlgItemMessage(CProgressIndicatorInKV::IDC_PROGRESS, PBM_GETPOS, 0, 0);
    EXPECT_EQ(position, 20);
    EXPECT_EQ(m_document->SetProgressIndicatorValToMax(), 1);

    EXPECT_EQ(m_document->IsKVProgressDlgCancelRequested(), 0);
    dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
    // The poll dispatches the posted click, closes the dialog without a question and answers 1.
    // The next query finds no dialog and therefore answers 1 as well.
    EXPECT_EQ(m_document->IsKVProgressDlgCancelRequested(), 1);
    EXPECT_EQ(m_document->GetActiveKVProgressDlg(), nullptr);
    EXPECT_EQ(m_document->IsKVProgressDlgCancelRequested(), 1);
    ASSERT_EQ(m_document->StartProgressIndicatorDlg(), 1);
    // A new dialog starts with no cancel pending; the earlier click does not carry over.
    EXPECT_EQ(m_document->IsKVProgressDlgCancelRequested(), 0);
}

TEST_F(ProgressDialog, DuringMacroPlaybackNoDialogOpens) {
    g_pKVApp->GetJournalManager()->SetMacroPlaybackStatus();
    EXPECT_EQ(m_document->StartProgressIndicatorDlg(), 0);
    // The playback status is held by the application's journal manager and not by the document, so
    // it is taken back before the test ends.
    g_pKVApp->GetJournalManager()->ResetMacroPlaybackStatus();
    EXPECT_EQ(m_document->GetActiveKVProgressDlg(), nullptr);
}

}  // namespace
