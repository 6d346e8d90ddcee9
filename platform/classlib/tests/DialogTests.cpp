// Dialogs: modal runs under a test's driver, data exchange both ways and its failures,
// templates and resource modules, nesting, and modeless dialogs with posted messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CException.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/classlib/tests/ResourceFixture.h"
#include "platform/classlib/tests/TestPrinting.h"

namespace {

// The fixture registers both ids in SetUp and removes them in TearDown, so every test that opens
// one of these dialogs has to be a TEST_F on ClasslibDialog.
constexpr UINT kOptionsTemplate = 8011;
constexpr UINT kConfirmTemplate = 8012;

// Builds a fresh layout on each call. The ids are repeated as plain numbers in the data exchange,
// the message map and the tests, so changing one here means changing it in all those places.
DialogTemplate OptionsLayout() {
    DialogTemplate layout;
    layout.caption = L"Options";
    layout.rect = RECT{100, 100, 500, 400};
    // WS_GROUP on edit box 1200 starts a new group, which closes the radio group at 1112. The
    // radio index therefore runs over 1111 and 1112 only, as 0 and 1. OK carries the default flag
    // that the tests of Enter and of the default driver depend on.
    layout.items = {
        classlib::CheckBox(1166, L"Recognise on open"),
        classlib::RadioButton(1111, L"Overwrite", true),
        classlib::RadioButton(1112, L"New part"),
        classlib::EditBox(1200, WS_GROUP),
        classlib::EditBox(1201),
        classlib::EditBox(1202),
        classlib::ComboBoxControl(1240),
        classlib::ListBoxControl(1300),
        classlib::PushButton(500, L"More..."),
        classlib::PushButton(IDOK, L"OK", true),
        classlib::PushButton(IDCANCEL, L"Cancel"),
    };
    return layout;
}

// The test dialog with one member for each kind of exchanged field. Its handlers append to log,
// which lets a test check the order in which messages arrived after the run is over, when the
// window no longer exists.
class OptionsDialog : public CDialog {
public:
    explicit OptionsDialog(CWnd* parent = nullptr) : CDialog(kOptionsTemplate, parent) {}

    int m_bRecognizeOnOpen = 0;
    int m_iCreateMode = 0;
    int m_nCount = 0;
    double m_dTolerance = 0;
    CString m_strName;
    // An index of -1 stands for no selection, so a test that leaves it alone opens with nothing
    // chosen in the list.
    int m_iKind = -1;
    int m_iEntry = -1;
    CListBox m_list;
    std::vector<std::wstring> log;
    INT_PTR nestedResult = 0;

    // Both lists are filled before the base call because CDialog::OnInitDialog moves the members
    // into the controls. An index can only be selected once its entry exists: with m_iKind at 2,
    // the third string, countersink, must already be there.
    BOOL OnInitDialog() override {
        log.push_back(L"init");
        // The cast is unchecked, so the template has to keep a combo box at 1240 and a list box at
        // 1300.
        CComboBox* kinds = static_cast<CComboBox*>(GetDlgItem(1240));
        kinds->AddString(L"simple");
        kinds->AddString(L"counterbore");
        kinds->AddString(L"countersink");
        CListBox* entries = static_cast<CListBox*>(GetDlgItem(1300));
        entries->AddString(L"first");
        entries->AddString(L"second");
        return CDialog::OnInitDialog();
    }
    // Runs in both directions, as pDX says: members to controls when the dialog opens, controls to
    // members on OK. The order of the lines matters, since a field that fails to parse stops the
    // exchange there; fields above it have already been stored and those below are not reached.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Check(pDX, 1166, m_bRecognizeOnOpen);
        DDX_Radio(pDX, 1111, m_iCreateMode);
        DDX_Text(pDX, 1200, m_nCount);
        DDX_Text(pDX, 1201, m_dTolerance);
        DDX_Text(pDX, 1202, m_strName);
        DDX_CBIndex(pDX, 1240, m_iKind);
        DDX_LBIndex(pDX, 1300, m_iEntry);
        // Attaches m_list to the control, after which the member can be used like any other list
        // box. The index exchange above works by control id and does not need this.
        DDX_Control(pDX, 1300, m_list);
    }
    // Subtracting the first id gives the same numbering as the radio exchange: 1111 logs mode 0
    // and 1112 logs mode 1.
    void OnModeChanged(UINT id) { log.push_back(L"mode " + std::to_wstring(id - 1111)); }
    // Passing this as the parent makes the options dialog the owner, so it is disabled while the
    // nested one runs. DoModal returns only after the nested run has ended, so nestedResult is set
    // by the time the button press returns.
    void OnMore() { nestedResult = CDialog(kConfirmTemplate, this).DoModal(); }
    // The coordinates of WM_MOVE are those of the client area's top left corner, not of the
    // window's outer frame. The placement test relies on that difference.
    void OnMove(int x, int y) {
        CDialog::OnMove(x, y);
        log.push_back(L"move");
        lastMove = CPoint(x, y);
    }
    CPoint lastMove;

protected:
    DECLARE_MESSAGE_MAP()
};

// The range entry includes both ends, so one handler serves 1111 and 1112 and receives the id to
// tell them apart.
BEGIN_MESSAGE_MAP(OptionsDialog, CDialog)
    ON_COMMAND_RANGE(1111, 1112, &OptionsDialog::OnModeChanged)
    ON_BN_CLICKED(500, &OptionsDialog::OnMore)
    ON_WM_MOVE()
END_MESSAGE_MAP()

class ClasslibDialog : public ::testing::Test {
protected:
    // Registers both layouts again for each test. The confirm layout makes IDOK its default
    // button, which the tests without a driver of their own count on.
    void SetUp() override {
        AfxRegisterDialogTemplate(kOptionsTemplate, OptionsLayout());
        DialogTemplate confirm;
        confirm.items = {classlib::PushButton(IDOK, L"Yes", true), classlib::PushButton(IDCANCEL, L"No")};
        AfxRegisterDialogTemplate(kConfirmTemplate, confirm);
    }
    void TearDown() override {
        AfxUnregisterDialogTemplate(kOptionsTemplate);
        AfxUnregisterDialogTemplate(kConfirmTemplate);
    }
    // Being a member, it is constructed before SetUp and destroyed after TearDown, so it covers
    // every message box raised during a test.
    ScriptedMessageBoxes boxes;
};

// A cast to a reference throws std::bad_cast when the driver is handed some other dialog, so the
// mistake fails the test instead of reading the wrong object.
OptionsDialog& AsOptions(CWnd& window) { return dynamic_cast<OptionsDialog&>(window); }

TEST_F(ClasslibDialog, ModalRunMovesMembersIntoControlsAndBack) {
    OptionsDialog dialog;
    dialog.m_bRecognizeOnOpen = 1;
    dialog.m_iCreateMode = 1;
    dialog.m_nCount = -12;
    dialog.m_dTolerance = 0.001;
    dialog.m_strName = L"Bracket 1";
    dialog.m_iKind = 2;
    dialog.m_iEntry = 1;
    // Proves that the driver ran. Without it the expectations inside the lambda could be skipped
    // and the test would still get past them.
    bool driven = false;
    // DoModal calls the driver while the window exists and the members are already in the
    // controls. The first half checks that state, the second half plays the user.
    CModalDriverScope driver([&](CWnd& window) {
        driven = true;
        OptionsDialog& shown = AsOptions(window);
        CString text;
        EXPECT_EQ(shown.IsDlgButtonChecked(1166), BST_CHECKED);
        EXPECT_EQ(shown.GetCheckedRadioButton(1111, 1112), 1112);
        shown.GetDlgItemText(1200, text);
        EXPECT_EQ(text, L"-12");
        shown.GetDlgItemText(1201, text);
        EXPECT_EQ(text, L"0.001");
        shown.GetDlgItemText(1202, text);
        EXPECT_EQ(text, L"Bracket 1");
        EXPECT_EQ(static_cast<CComboBox*>(shown.GetDlgItem(1240))->GetCurSel(), 2);
        EXPECT_EQ(shown.m_list.GetCurSel(), 1) << "the member is attached to its control";
        EXPECT_TRUE(shown.IsWindowVisible());

        // The box starts checked, so one press clears it and the member comes back as 0.
        AfxPressButton(shown, 1166);
        AfxPressButton(shown, 1111);
        // Blanks around a number are accepted: this text comes back as 42, and the exponent form
        // below comes back as 0.0025.
        AfxTypeText(*shown.GetDlgItem(1200), L" 42 ");
        AfxTypeText(*shown.GetDlgItem(1201), L"2.5e-3");
        AfxTypeText(*shown.GetDlgItem(1202), L"Bracket");
        AfxSelectListItem(*shown.GetDlgItem(1240), 0);
        AfxSelectListItem(shown.m_list, 0);
        AfxPressButton(shown, IDOK);
        EXPECT_FALSE(shown.ContinueModal());
        // OK has already ended the run, so this value is ignored and DoModal still returns IDOK.
        // It differs on purpose, to show which of the two wins.
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driven);
    EXPECT_EQ(dialog.m_bRecognizeOnOpen, 0);
    EXPECT_EQ(dialog.m_iCreateMode, 0);
    EXPECT_EQ(dialog.m_nCount, 42);
    EXPECT_DOUBLE_EQ(dialog.m_dTolerance, 0.0025);
    EXPECT_EQ(dialog.m_strName, L"Bracket");
    EXPECT_EQ(dialog.m_iKind, 0);
    EXPECT_EQ(dialog.m_iEntry, 0);
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone after the run";
    EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
    EXPECT_EQ(dialog.log.back(), L"mode 0") << "the radio click reached the command range";
}

TEST_F(ClasslibDialog, CancelLeavesTheMembersAsTheyWere) {
    OptionsDialog dialog;
    dialog.m_nCount = 3;
    // Cancelling closes the dialog without moving the controls back, so the 99 typed here is
    // dropped. The IDOK returned afterwards comes too late to change the result.
    CModalDriverScope driver([](CWnd& window) {
        AfxTypeText(*window.GetDlgItem(1200), L"99");
        AfxPressButton(window, IDCANCEL);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nCount, 3);
}

TEST_F(ClasslibDialog, ATextThatDoesNotParseKeepsTheDialogOpenAndSaysWhy) {
    OptionsDialog dialog;
    dialog.m_nCount = 5;
    dialog.m_dTolerance = 1.5;
    CModalDriverScope driver([](CWnd& window) {
        // The exchange stops at 1200 with 12x, so this first OK stores nothing for the count,
        // which is still 5. The second OK reads 12 into m_nCount and then stops at 1201.
        AfxTypeText(*window.GetDlgItem(1200), L"12x");
        AfxPressButton(window, IDOK);
        EXPECT_TRUE(window.ContinueModal()) << "OK refused";
        EXPECT_EQ(CWnd::GetFocus(), window.GetDlgItem(1200)) << "the focus goes to the wrong field";
        AfxTypeText(*window.GetDlgItem(1200), L"12");
        AfxTypeText(*window.GetDlgItem(1201), L"1.0.0");
        AfxPressButton(window, IDOK);
        EXPECT_TRUE(window.ContinueModal());
        AfxPressButton(window, IDCANCEL);
        return IDOK;
    });
    // Cancel does not undo what a refused OK has stored: the count was 5 before the run and is 12
    // after it.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nCount, 12) << "fields before the failing one were exchanged, as the exchange runs in order";
    EXPECT_DOUBLE_EQ(dialog.m_dTolerance, 1.5) << "the failing field and those after it keep their members";
    // Each refused OK shows one box, so there are two records in the order of the attempts, the
    // integer field's first.
    auto records = winplatform::MessageBoxRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, L"Please enter an integer.");
    EXPECT_EQ(records[1].text, L"Please enter a number.");
}

TEST_F(ClasslibDialog, TheDefaultDriverPressesTheDefaultButton) {
    // No driver scope is set up here, so the run falls to the library's own driver. The name makes
    // the round trip into its control and back, as OK exchanges the data.
    OptionsDialog dialog;
    dialog.m_strName = L"kept";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strName, L"kept");
}

// OnOK does not call the base, so pressing the default button leaves the dialog open. OnCancel is
// left alone and remains the way out.
class RefusingDialog : public CDialog {
public:
    RefusingDialog() : CDialog(kConfirmTemplate) {}
    void OnOK() override {}
};

TEST_F(ClasslibDialog, TheDefaultDriverCancelsWhatRefusesToClose) {
    RefusingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ClasslibDialog, ADriverResultEndsADialogItLeftOpen) {
    OptionsDialog dialog;
    dialog.m_nCount = 1;
    // The driver presses nothing, so the dialog is still running when it returns. Only in that
    // case does the driver's own value become the result of DoModal.
    CModalDriverScope driver([](CWnd&) { return 42; });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_nCount, 1);
}

TEST_F(ClasslibDialog, AMissingTemplateFailsWithoutAskingTheDriver) {
    bool driven = false;
    CModalDriverScope driver([&](CWnd&) {
        driven = true;
        return IDOK;
    });
    // No layout is registered under this id. A modal run reports that as -1, which cannot be
    // mistaken for a button id, and Create reports it as FALSE.
    CDialog unknown(4711);
    EXPECT_EQ(unknown.DoModal(), -1);
    EXPECT_FALSE(unknown.Create(4711));
    EXPECT_FALSE(driven);
}

TEST_F(ClasslibDialog, TemplatesAreLookedUpInTheCurrentResourceModule) {
    {
        // The module declares only dialog 8012. The fixture has registered layouts for both ids,
        // yet 8011 is refused, because a current module must declare the dialog itself. The
        // block's end drops the module before the last check.
        ScopedResourceModule resources("dialog\t8012\n");
        OptionsDialog notDeclared;
        EXPECT_EQ(notDeclared.DoModal(), -1) << "the current resource module has no dialog 8011";
        CDialog declared(kConfirmTemplate);
        EXPECT_EQ(declared.DoModal(), IDOK);
    }
    OptionsDialog anyModule;
    EXPECT_EQ(anyModule.DoModal(), IDOK) << "without a current resource module the registered layout serves";
}

TEST_F(ClasslibDialog, EachModuleBuildsItsOwnLayoutOfASharedTemplateIdInEitherRegistrationOrder) {
    // The fixture does not register this id, so the test has to remove its own registrations.
    constexpr UINT kShared = 8013;
    DialogTemplate listsLayout;
    // The two layouts share no control id, so finding one control and missing the other shows
    // which layout was built.
    listsLayout.items = {classlib::ListBoxControl(1167), classlib::ListBoxControl(1143)};
    DialogTemplate boxesLayout;
    boxesLayout.items = {classlib::CheckBox(1301, L"Statistics"), classlib::CheckBox(1302, L"Mass check")};
    for (const bool listsFirst : {true, false}) {
        SCOPED_TRACE(listsFirst ? "the lists' module registers first" : "the boxes' module registers first");
        // The lists' module is loaded first in both passes; only the order of registration
        // changes. That is why the lookup without a current module expects 1167 each time.
        ScopedResourceModule lists("dialog\t8013\n");
        ScopedResourceModule boxes("dialog\t8013\n");
        ASSERT_NE(lists.Module(), nullptr);
        ASSERT_NE(boxes.Module(), nullptr);
        if (listsFirst) {
            AfxRegisterDialogTemplate(lists.Module(), kShared, listsLayout);
            AfxRegisterDialogTemplate(boxes.Module(), kShared, boxesLayout);
        } else {
            AfxRegisterDialogTemplate(boxes.Module(), kShared, boxesLayout);
            AfxRegisterDialogTemplate(lists.Module(), kShared, listsLayout);
        }
        // Each row names a module, a control from its own layout and one from the other module's
        // layout.
        const struct {
            HMODULE module;
            UINT present;
            UINT absent;
        } cases[] = {{lists.Module(), 1167, 1301}, {boxes.Module(), 1301, 1167}};
        for (const auto& c : cases) {
            AfxSetResourceHandle(c.module);
            CDialog dialog(kShared);
            ASSERT_TRUE(dialog.Create(kShared));
            EXPECT_NE(dialog.GetDlgItem(static_cast<int>(c.present)), nullptr);
            EXPECT_EQ(dialog.GetDlgItem(static_cast<int>(c.absent)), nullptr);
            dialog.DestroyWindow();
        }
        AfxSetResourceHandle(nullptr);
        const DialogTemplate* anyModule = AfxFindDialogTemplate(kShared);
        ASSERT_NE(anyModule, nullptr) << "with no module current a module's layout serves";
        EXPECT_EQ(anyModule->items.front().id, 1167u) << "the earliest loaded module's";
        // Registering under the current module is the same as naming it.
        AfxSetResourceHandle(boxes.Module());
        AfxRegisterDialogTemplate(kShared, listsLayout);
        EXPECT_EQ(AfxFindDialogTemplate(boxes.Module(), kShared)->items.front().id, 1167u);
        // The overload without a module acts on the current one, which is the boxes' module here.
        EXPECT_TRUE(AfxUnregisterDialogTemplate(kShared));
        // The lists' layout is still registered, as its removal below succeeds, but a current
        // module is not served another module's layout.
        EXPECT_EQ(AfxFindDialogTemplate(kShared), nullptr);
        AfxSetResourceHandle(nullptr);
        EXPECT_TRUE(AfxUnregisterDialogTemplate(lists.Module(), kShared));
        EXPECT_FALSE(AfxIsDialogTemplateRegistered(lists.Module(), kShared));
    }
}

TEST_F(ClasslibDialog, TheOwnerIsDisabledWhileTheDialogRuns) {
    CWnd mainWindow;
    ASSERT_TRUE(mainWindow.CreateEx(0, L"Main", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    // The application object outlives this test while mainWindow is a local, so the old pointer is
    // put back at the end. Otherwise later tests would find a pointer to a destroyed window.
    CWnd* previousMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &mainWindow;
    OptionsDialog dialog;
    // The dialog was given no parent, so the application's main window becomes its owner and is
    // disabled for the length of the run.
    CModalDriverScope driver([&](CWnd& window) {
        EXPECT_FALSE(mainWindow.IsWindowEnabled());
        EXPECT_EQ(window.GetParent(), &mainWindow);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(mainWindow.IsWindowEnabled());
    AfxGetApp()->m_pMainWnd = previousMain;
}

TEST_F(ClasslibDialog, AnExceptionInsideTheRunStillEndsItCleanly) {
    CWnd mainWindow;
    ASSERT_TRUE(mainWindow.CreateEx(0, L"Main", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    CWnd* previousMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &mainWindow;
    OptionsDialog dialog;
    {
        // The return type is spelled out because the body ends in a throw; without a return
        // statement it would be deduced as void. The inner block ends the scope early, so the
        // second DoModal meets the default driver and returns IDOK.
        CModalDriverScope driver([](CWnd& window) -> int {
            // No handler is mapped for this message. Sending it first gives the run a current
            // message to clear before the exception unwinds it.
            window.SendMessage(WM_APP + 9);
            AfxThrowInvalidArgException();
        });
        EXPECT_THROW(dialog.DoModal(), CInvalidArgException);
    }
    EXPECT_TRUE(mainWindow.IsWindowEnabled());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::GetCurrentMessage(), nullptr) << "no message is left as the current one";
    EXPECT_EQ(dialog.DoModal(), IDOK) << "the dialog can run again";
    AfxGetApp()->m_pMainWnd = previousMain;
}

/// A modeless dialog that lives on the heap and deletes itself when its window goes.
class SelfDeletingDialog : public CDialog {
public:
    explicit SelfDeletingDialog(bool* gone) : CDialog(kConfirmTemplate), m_gone(gone) {}
    // Writes through the caller's pointer, so that flag has to outlive the dialog.
    ~SelfDeletingDialog() override { *m_gone = true; }
    // A modeless dialog has no modal loop to end, and the base handler would only hide it.
    // Destroying the window is what leads on to PostNcDestroy.
    void OnCancel() override { DestroyWindow(); }
    // This is the last call a window makes on its object, so deleting here is possible as long as
    // nothing touches a member afterwards. The object has to come from new; one on the stack must
    // not use this class.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_gone;
};

TEST_F(ClasslibDialog, AModelessDialogMayDeleteItselfWhenItsWindowGoes) {
    bool gone = false;
    auto* dialog = new SelfDeletingDialog(&gone);
    ASSERT_TRUE(dialog->Create(kConfirmTemplate));
    // The handle is copied first because the pump deletes the dialog: WM_CLOSE leads to OnCancel,
    // DestroyWindow, PostNcDestroy and the delete. After that the pointer must not be used.
    HWND hWnd = dialog->m_hWnd;
    ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    AfxPumpMessages();
    EXPECT_TRUE(gone);
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(ClasslibDialog, ANestedModalDialogMeetsTheSameDriver) {
    OptionsDialog dialog;
    std::vector<UINT> seen;
    CModalDriverScope driver([&](CWnd& window) {
        auto& shown = dynamic_cast<CDialog&>(window);
        seen.push_back(shown.GetTemplateID());
        if (shown.GetTemplateID() == kConfirmTemplate) {
            EXPECT_FALSE(shown.GetParent()->IsWindowEnabled()) << "the outer dialog is disabled";
            AfxPressButton(shown, IDCANCEL);
        } else {
            // The press runs OnMore, whose DoModal enters this same lambda again with the confirm
            // dialog before the call returns. That gives the order 8011, 8012 in seen, and the
            // owner is enabled again on the next line.
            AfxPressButton(shown, 500);
            EXPECT_TRUE(shown.IsWindowEnabled());
            AfxPressButton(shown, IDOK);
        }
        // Both dialogs have been closed by a button at this point, so -1 is never used as a
        // result.
        return -1;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.nestedResult, IDCANCEL);
    EXPECT_EQ(seen, (std::vector<UINT>{kOptionsTemplate, kConfirmTemplate}));
}

TEST_F(ClasslibDialog, PlacingByTheFrameMetricsPutsTheClientOriginWhereAMoveReportedIt) {
    OptionsDialog dialog;
    CModalDriverScope driver([&](CWnd& window) {
        CPoint remembered(400, 300);
        CRect rect;
        window.GetWindowRect(&rect);
        // Turns a remembered client origin into the outer corner that MoveWindow expects. With a
        // frame 3 wide and a caption 20 high, for example, 400, 300 becomes 397, 277, and the
        // client area lands on 400, 300 again.
        window.MoveWindow(remembered.x - GetSystemMetrics(SM_CXDLGFRAME),
                          remembered.y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME), rect.Width(),
                          rect.Height());
        EXPECT_EQ(dialog.lastMove, remembered);
        CPoint origin(0, 0);
        window.ClientToScreen(&origin);
        EXPECT_EQ(origin, remembered);
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(ClasslibDialog, TheFirstMoveComesBeforeInitialisation) {
    OptionsDialog dialog;
    CModalDriverScope driver([](CWnd& window) {
        window.MoveWindow(10, 10, 400, 300);
        return IDCANCEL;
    });
    dialog.DoModal();
    // Creating the window already sends a move, before OnInitDialog has filled the lists or
    // attached m_list. A move handler must therefore not rely on either.
    EXPECT_EQ(dialog.log, (std::vector<std::wstring>{L"move", L"init", L"move"}));
}

// Logs each handler so that sent, posted and keyboard input can be told apart by order. OnOK
// passes on to the base, which hides the dialog, while OnCancel destroys the window.
class ProgressDialog : public CDialog {
public:
    ProgressDialog() : CDialog(kConfirmTemplate) {}
    std::vector<std::wstring> log;
    void OnStep() { log.push_back(L"step"); }
    LRESULT OnRefresh(WPARAM, LPARAM) {
        log.push_back(L"refresh");
        return 0;
    }
    void OnOK() override {
        log.push_back(L"ok");
        CDialog::OnOK();
    }
    void OnCancel() override {
        log.push_back(L"cancel");
        DestroyWindow();
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProgressDialog, CDialog)
    ON_COMMAND(33000, &ProgressDialog::OnStep)
    ON_MESSAGE(WM_APP + 5, &ProgressDialog::OnRefresh)
END_MESSAGE_MAP()

TEST_F(ClasslibDialog, AModelessDialogHandlesSentAndPumpedMessages) {
    ProgressDialog dialog;
    ASSERT_TRUE(dialog.Create(kConfirmTemplate));
    EXPECT_FALSE(dialog.IsWindowVisible()) << "a template without WS_VISIBLE opens hidden";
    dialog.ShowWindow(SW_SHOW);
    // A sent message is handled before SendMessage returns, so the log shows the step at once.
    dialog.SendMessage(WM_COMMAND, 33000);
    EXPECT_EQ(dialog.log, (std::vector<std::wstring>{L"step"}));

    // Posted messages only wait in the queue: the log stays at one entry until the pump runs, and
    // the pump returns how many it handled, here 2.
    dialog.PostMessage(WM_COMMAND, 33000);
    dialog.PostMessage(WM_APP + 5);
    EXPECT_EQ(dialog.log.size(), 1u);
    EXPECT_EQ(AfxPumpMessages(), 2);
    EXPECT_EQ(dialog.log, (std::vector<std::wstring>{L"step", L"step", L"refresh"}));

    MSG enter;
    // The key goes to the Cancel button, yet the entry that follows is ok, so it is the default
    // button that answers Enter and not the control that received the key.
    enter.hwnd = ::GetDlgItem(dialog.m_hWnd, IDCANCEL);
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    ::PostMessageW(enter.hwnd, enter.message, enter.wParam, 0);
    AfxPumpMessages();
    EXPECT_EQ(dialog.log.back(), L"ok") << "Enter in a dialog presses its default button";
    EXPECT_FALSE(dialog.IsWindowVisible()) << "ending a modeless dialog hides it";

    // The dialog is only hidden after OK and its window still exists, so it can still take this
    // message. OnCancel then destroys it, which clears m_hWnd.
    dialog.SendMessage(WM_CLOSE);
    EXPECT_EQ(dialog.log.back(), L"cancel") << "closing a dialog cancels it";
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

} // namespace
