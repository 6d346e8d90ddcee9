// The document's small dialogs driven as a user would: the intermediate options with their
// check-box dependencies, Apply, help and remembered place; the feature details of the
// selected tree items; and the list of unsupported features of a multibody part.
#include "document/tests/ServicesTestSupport.h"

#include "core/SettingOperations.h"
#include "document/CFeatDetails.h"
#include "document/CKVIntermediateOption.h"
#include "document/CKvMdyUnsupportedFeatDlg.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/windows/HtmlHelp.h"

namespace {

using servicestest::DocumentServices;

// Fixture for the dialog tests. The recognition switches and the remembered dialog position are
// static members, so a value left by one test would reach the next. SetUp takes copies and
// TearDown puts them back, around the service set-up of the base class.
class SmallDialogs : public DocumentServices {
protected:
    void SetUp() override {
        DocumentServices::SetUp();
        // The copies are matched to their switches by position alone: m_saved[i] belongs to the
        // i-th pointer of Switches().
        for (int* flag : Switches()) m_saved.push_back(*flag);
        m_savedPosition = CKVIntermediateOption::m_rcSavedPosition;
        // The help test expects exactly one request, so requests left by earlier tests have to go
        // first.
        winplatform::ClearHelpRequests();
    }
    // Undoes SetUp in reverse: the statics are restored first, while the base class's services are
    // still up.
    void TearDown() override {
        const auto switches = Switches();
        for (std::size_t i = 0; i < switches.size(); ++i) *switches[i] = m_saved[i];
        CKVIntermediateOption::m_rcSavedPosition = m_savedPosition;
        DocumentServices::TearDown();
    }
    // One list serves both saving and restoring, so a switch added here is covered by both. The
    // order must be the same on each call, since it is what pairs a switch with its saved value.
    static std::vector<int*> Switches() {
        return {&KVDocument::m_bRecognizeBasicFeatures, &KVDocument::m_bRecognizeChamFil,
                &KVDocument::m_bRecognizeHoles,         &KVDocument::m_bAddRemoveVolumes,
                &KVDocument::m_bRecoginzeRibFeatures,   &KVDocument::m_bRecognizeSheetMetal};
    }
    static bool Enabled(CWnd& window, int id) { return window.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // The driver passes a plain CWnd, while the check state is asked of a CDialog. The cast is
    // unchecked, so the window must be a dialog. An indeterminate box counts as not checked.
    static bool Checked(CWnd& window, int id) {
        return static_cast<CDialog&>(window).IsDlgButtonChecked(id) == BST_CHECKED;
    }

    // Switch values in the order of Switches(), filled once per test.
    std::vector<int> m_saved;
    CRect m_savedPosition;
};

// Starts with basic features on and sheet metal off, then presses boxes and looks at what they
// enable.
TEST_F(SmallDialogs, TheOptionsDependOnBasicFeaturesAndSheetMetal) {
    KVDocument::m_bRecognizeBasicFeatures = 1;
    KVDocument::m_bRecognizeSheetMetal = 0;
    CKVIntermediateOption dialog;
    // The lambda plays the user while DoModal runs, so the driver has to be in place before that
    // call.
    CModalDriverScope driver([](CWnd& window) {
        EXPECT_TRUE(Checked(window, CKVIntermediateOption::IDC_BASIC_FEATURES));
        EXPECT_TRUE(Enabled(window, CKVIntermediateOption::IDC_HOLES));
        EXPECT_TRUE(Enabled(window, CKVIntermediateOption::IDC_CHAMFERS_FILLETS));
        // Sheet metal goes from off to on, which disables the chamfers and fillets box that was
        // enabled a moment before.
        AfxPressButton(window, CKVIntermediateOption::IDC_SHEET_METAL);
        EXPECT_FALSE(Enabled(window, CKVIntermediateOption::IDC_CHAMFERS_FILLETS));
        // Switching basic features off disables both the holes and the volumes boxes.
        AfxPressButton(window, CKVIntermediateOption::IDC_BASIC_FEATURES);
        EXPECT_FALSE(Enabled(window, CKVIntermediateOption::IDC_HOLES));
        EXPECT_FALSE(Enabled(window, CKVIntermediateOption::IDC_ADD_REMOVE_VOLUMES));
        // A second press switches basic features on again. Holes must come back even though sheet
        // metal is still checked, so the dependency works in both directions.
        AfxPressButton(window, CKVIntermediateOption::IDC_BASIC_FEATURES);
        EXPECT_TRUE(Enabled(window, CKVIntermediateOption::IDC_HOLES));
        AfxPressButton(window, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The sheet metal box was pressed once and so stood at 1 when the dialog was cancelled; a 0
    // here shows that the value was dropped.
    EXPECT_EQ(KVDocument::m_bRecognizeSheetMetal, 0) << "cancel changes no switch";
}

// Three sets of values are told apart: the boxes on screen, the dialog's members and the static
// switches. OK carries the boxes to the members; Apply carries them to the switches.
TEST_F(SmallDialogs, OnlyApplyChangesTheSwitchesAndLaterOpeningsShowTheLastValues) {
    KVDocument::m_bRecognizeBasicFeatures = 1;
    KVDocument::m_bRecoginzeRibFeatures = 0;
    KVDocument::m_bRecognizeHoles = 1;
    // The same object is opened twice, because the last values live in its members.
    CKVIntermediateOption dialog;
    {
        // The inner block ends this driver before the second opening installs its own.
        CModalDriverScope driver([](CWnd& window) {
            AfxPressButton(window, CKVIntermediateOption::IDC_RIBS);
            AfxPressButton(window, IDOK);
            return IDOK;
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_EQ(KVDocument::m_bRecoginzeRibFeatures, 0) << "OK keeps the switches";
    EXPECT_EQ(dialog.m_bRibs, 1);
    // The member still holds 1 from the first opening. With the switch now at 0, a checked box in
    // the next opening can only come from the member.
    KVDocument::m_bRecognizeHoles = 0;
    {
        CModalDriverScope driver([](CWnd& window) {
            EXPECT_TRUE(Checked(window, CKVIntermediateOption::IDC_RIBS)) << "the last values, not the switches";
            EXPECT_TRUE(Checked(window, CKVIntermediateOption::IDC_HOLES));
            AfxPressButton(window, CKVIntermediateOption::IDC_APPLY);
            // The modal loop must still be running here, or the Cancel that follows would have
            // nothing to close.
            EXPECT_TRUE(window.ContinueModal()) << "Apply leaves the dialog open";
            AfxPressButton(window, IDCANCEL);
            return IDCANCEL;
        });
        ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // Cancelling after Apply does not take the values back: ribs and holes both went from 0 to 1.
    EXPECT_EQ(KVDocument::m_bRecoginzeRibFeatures, 1);
    EXPECT_EQ(KVDocument::m_bRecognizeHoles, 1);
}

TEST_F(SmallDialogs, TheOptionsHelpShowsItsTopic) {
    CKVIntermediateOption dialog;
    CModalDriverScope driver([](CWnd& window) {
        AfxPressButton(window, IDHELP);
        AfxPressButton(window, IDCANCEL);
        return IDCANCEL;
    });
    dialog.DoModal();
    const auto requests = winplatform::HelpRequests();
    // Stops the test here if the count is wrong, since the checks below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data, CKVIntermediateOption::kHelpTopic);
    // Just the file name is looked for, so the folder of the help file does not matter.
    EXPECT_NE(requests[0].file.find(L"KORVAX.chm"), std::wstring::npos);
}

TEST_F(SmallDialogs, TheOptionsRememberWhereTheyWereMovedButNotTheirFirstPlacing) {
    // A position of (0, 0) counts as none stored, which makes the first opening centre the dialog.
    CKVIntermediateOption::m_rcSavedPosition = CRect(0, 0, 0, 0);
    CKVIntermediateOption dialog;
    CRect opened;
    {
        // Captured by reference, because the opening rectangle is needed again after the dialog
        // has closed.
        CModalDriverScope driver([&](CWnd& window) {
            window.GetWindowRect(&opened);
            AfxPressButton(window, IDCANCEL);
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    EXPECT_FALSE(opened.left == 0 && opened.top == 0) << "a stored (0, 0) centres the dialog";
    // The window's own rectangle is kept: a remembered move would have shifted its left side
    // alone.
    EXPECT_EQ(CKVIntermediateOption::m_rcSavedPosition.Width(), opened.Width()) << "the first move is not remembered";

    // With the flag cleared, the next move is taken as the user's and stored, unlike the placing
    // during the first opening.
    dialog.m_bIgnoreNextMove = 0;
    {
        CModalDriverScope driver([&](CWnd& window) {
            // The size stays as it was, so this is purely a change of position.
            window.MoveWindow(120, 80, opened.Width(), opened.Height());
            AfxPressButton(window, IDCANCEL);
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    EXPECT_NE(CKVIntermediateOption::m_rcSavedPosition.left, 0);
    CRect stored;
    // The place is kept twice, in the static member and in the named setting, and the two must
    // agree. A failed load stops the test before an unfilled rectangle is compared.
    ASSERT_NE(LoadDialogSetting(CString(L"uiCKVIntermediateOption_c"), stored), 0);
    EXPECT_EQ(stored.left, CKVIntermediateOption::m_rcSavedPosition.left);
    EXPECT_EQ(stored.top, CKVIntermediateOption::m_rcSavedPosition.top);
}

// Adds a real tree control to the fixture, with the items Plate, Holes, Hole1 and Pocket1 from top
// to bottom. Hole1 lies under Holes; Holes and Pocket1 lie under Plate.
class FeatureDetails : public SmallDialogs {
protected:
    void SetUp() override {
        SmallDialogs::SetUp();
        // The tree is a child control, so its parent window has to exist first.
        ASSERT_TRUE(m_panel.CreateEx(0, L"Panel", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
        ASSERT_TRUE(m_tree.Create(TVS_HASBUTTONS, CRect(0, 0, 300, 300), &m_panel, 20));
        // Parents go in before their children, whose insertion needs the parent's handle. TVI_LAST
        // keeps the order of insertion. The mask names text and item data only, so the image and
        // state zeros are ignored and 1 to 4 become the items' data.
        m_root = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Plate", 0, 0, 0, 0, 1, TVI_ROOT, TVI_LAST);
        m_holes = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Holes", 0, 0, 0, 0, 2, m_root, TVI_LAST);
        m_hole = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Hole1", 0, 0, 0, 0, 3, m_holes, TVI_LAST);
        m_pocket = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Pocket1", 0, 0, 0, 0, 4, m_root, TVI_LAST);
    }
    // The child window goes before its parent, and both before the base class ends its services.
    void TearDown() override {
        m_tree.DestroyWindow();
        m_panel.DestroyWindow();
        SmallDialogs::TearDown();
    }

    // Selects exactly the given items, opens the dialog on the tree and returns the text of its
    // details box.
    CString DetailsShown(std::initializer_list<HTREEITEM> selected) {
        // The tree keeps its selection between calls within a test, so the old one is cleared
        // first. Setting the state bit directly allows several selected items, where SelectItem
        // would keep one.
        for (HTREEITEM item : {m_root, m_holes, m_hole, m_pocket}) m_tree.SetItemState(item, 0, TVIS_SELECTED);
        for (HTREEITEM item : selected) m_tree.SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        CFeatDetails dialog(&m_tree);
        CString shown;
        CModalDriverScope driver([&](CWnd& window) {
            // The text has to be read before OK is pressed, while the control still exists.
            window.GetDlgItemText(CFeatDetails::IDC_DETAILS, shown);
            AfxPressButton(window, IDOK);
            return IDOK;
        });
        dialog.DoModal();
        return shown;
    }

    CWnd m_panel;
    CTreeCtrl m_tree;
    HTREEITEM m_root = nullptr;
    HTREEITEM m_holes = nullptr;
    HTREEITEM m_hole = nullptr;
    HTREEITEM m_pocket = nullptr;
};

// The root gives its name and a line break; another item gives its name, a colon between spaces,
// its details and a line break. With empty details, Hole1 becomes "Hole1 : " and the break.
TEST_F(FeatureDetails, EachSelectedItemHasALineAndOnlyTheRootGoesWithoutDetails) {
    EXPECT_EQ(DetailsShown({m_root}), L"Plate\r\n");
    // In tree order, whatever the order of selection; no tree feature gives details yet.
    EXPECT_EQ(DetailsShown({m_pocket, m_hole, m_root}), L"Plate\r\nHole1 : \r\nPocket1 : \r\n");
    EXPECT_EQ(DetailsShown({}), L"");
}

TEST_F(FeatureDetails, TheDetailsBoxIsWhite) {
    m_tree.SetItemState(m_root, TVIS_SELECTED, TVIS_SELECTED);
    CFeatDetails dialog(&m_tree);
    CModalDriverScope driver([&](CWnd& window) {
        CDC dc;
        CWnd* details = window.GetDlgItem(CFeatDetails::IDC_DETAILS);
        COLORREF colour = 0;
        // The handler is called directly with a device context of the test's own, so that the
        // background colour it sets can be read afterwards.
        const HBRUSH brush = dialog.OnCtlColor(&dc, details, CTLCOLOR_EDIT);
        EXPECT_TRUE(classlib::GetBrushColor(brush, colour));
        EXPECT_EQ(colour, 0xFFFFFFu);
        // The text background must match the brush, or the letters would stand on patches of
        // another colour.
        EXPECT_EQ(dc.GetBkColor(), 0xFFFFFFu);
        EXPECT_EQ(dialog.OnCtlColor(&dc, details, CTLCOLOR_EDIT), brush) << "one brush, not one per message";
        CDC other;
        // The OK button must not get the white brush, which shows that the handler tells controls
        // apart.
        EXPECT_NE(dialog.OnCtlColor(&other, window.GetDlgItem(IDOK), CTLCOLOR_BTN), brush);
        AfxPressButton(window, IDOK);
        return IDOK;
    });
    dialog.DoModal();
}

TEST_F(SmallDialogs, TheUnsupportedFeaturesAreListedOneALine) {
    CStringList features;
    features.AddTail(CString(L"Blend1 (Body 1)"));
    features.AddTail(CString(L"Folder2 (Body 2)"));
    // The text is built by the constructor, so it can be checked before the dialog opens. Each
    // feature is followed by a line break, the last one included.
    CKvMdyUnsupportedFeatDlg dialog(features);
    EXPECT_EQ(dialog.m_strFeatures, L"Blend1 (Body 1)\r\nFolder2 (Body 2)\r\n");
    CString shown;
    CModalDriverScope driver([&](CWnd& window) {
        window.GetDlgItemText(CKvMdyUnsupportedFeatDlg::IDC_FEATURES, shown);
        AfxPressButton(window, IDOK);
        return IDOK;
    });
    dialog.DoModal();
    EXPECT_EQ(shown, dialog.m_strFeatures);
    // The braces matter: with round brackets after CStringList this line would declare a function.
    // An empty list gives an empty text, without a stray line break.
    CKvMdyUnsupportedFeatDlg empty(CStringList{});
    EXPECT_TRUE(empty.m_strFeatures.IsEmpty());
}

}  // namespace
