// Property sheets: pages built when first shown, activation with validation, OK, Cancel
// and Apply over the built pages, and a sheet placed as a child inside a dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CPropertySheet.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/classlib/tests/ResourceFixture.h"
#include "platform/classlib/tests/TestPrinting.h"

namespace {

// Runs property sheets through scripted modal sessions and checks which page callbacks ran and in
// what order. The two page classes append to one shared log, which the fixture clears before each
// test while registering the page templates. A CModalDriverScope is set up before DoModal, and its
// lambda acts as the user on the open window. The lambda returns a different code from the one the
// test expects, so the result must come from the button pressed inside it. The last test places a
// sheet inside a dialog whose own OK walks through the pages.
constexpr UINT kGeneralPage = 341;
constexpr UINT kAdvancedPage = 334;
constexpr UINT kHostDialog = 338;

// One log for both pages, so the entries show the order of calls across pages and not just within
// one.
std::vector<std::wstring> g_log;

class GeneralPage : public CPropertyPage {
public:
    GeneralPage() : CPropertyPage(kGeneralPage) {}
    int m_bRecognizeOnOpen = 0;
    // The exchange works both ways: the member sets the check box when the page is initialised,
    // and the box is stored back when the page's data is saved on leaving.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 1166, m_bRecognizeOnOpen); }
    BOOL OnInitDialog() override {
        g_log.push_back(L"general init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        g_log.push_back(L"general active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        g_log.push_back(L"general leave");
        return CPropertyPage::OnKillActive();
    }
    // Only logs. The member is already up to date by now, because the base OnKillActive saves the
    // page's data before OK reaches the page.
    void OnOK() override { g_log.push_back(L"general ok"); }
    void OnCancel() override { g_log.push_back(L"general cancel"); }
};

// Logs only its initialisation and OK. Activating or leaving this page adds no entry, which
// matters when reading the expected logs below.
class AdvancedPage : public CPropertyPage {
public:
    AdvancedPage() : CPropertyPage(kAdvancedPage) {}
    int m_nLimit = 10;
    // The int overload needs text that parses as a number. Otherwise it shows a message box and
    // the exchange fails, which keeps the page active.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 1400, m_nLimit); }
    BOOL OnInitDialog() override {
        g_log.push_back(L"advanced init");
        return CPropertyPage::OnInitDialog();
    }
    void OnOK() override { g_log.push_back(L"advanced ok"); }
};

class ClasslibPropertySheet : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        DialogTemplate general;
        general.caption = L"General";
        general.style = WS_CHILD | DS_CONTROL;
        general.rect = RECT{0, 0, 250, 180};
        general.items = {classlib::CheckBox(1166, L"Recognise on open")};
        AfxRegisterDialogTemplate(kGeneralPage, general);
        DialogTemplate advanced;
        advanced.caption = L"Advanced";
        advanced.style = WS_CHILD | DS_CONTROL;
        advanced.items = {classlib::EditBox(1400)};
        AfxRegisterDialogTemplate(kAdvancedPage, advanced);
    }
    void TearDown() override {
        AfxUnregisterDialogTemplate(kGeneralPage);
        AfxUnregisterDialogTemplate(kAdvancedPage);
    }
    // Built with the fixture, so the message box of a failed validation is recorded instead of
    // waiting for a person.
    ScriptedMessageBoxes boxes;
};

TEST_F(ClasslibPropertySheet, OnlyShownPagesAreBuiltAndApplied) {
    GeneralPage general;
    AdvancedPage advanced;
    // Set before the page is built, so the box starts checked. The press in the driver unchecks
    // it, and OK brings back 0.
    general.m_bRecognizeOnOpen = 1;
    CPropertySheet sheet(L"Options");
    sheet.AddPage(&general);
    sheet.AddPage(&advanced);
    CModalDriverScope driver([&](CWnd& window) {
        // The cast to a reference throws if the modal window is not the sheet.
        auto& shown = dynamic_cast<CPropertySheet&>(window);
        EXPECT_EQ(shown.GetActivePage(), &general);
        EXPECT_EQ(general.IsDlgButtonChecked(1166), BST_CHECKED);
        EXPECT_EQ(advanced.m_hWnd, nullptr) << "a page not shown yet is not built";
        AfxPressButton(general, 1166);
        shown.PressButton(PSBTN_OK);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(general.m_bRecognizeOnOpen, 0);
    // The second page was never shown, so it has no entries, not even for OK.
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"general init", L"general active", L"general leave", L"general ok"}));
    // The page's window goes with the sheet, but the page object and its members remain for the
    // caller to read.
    EXPECT_EQ(general.m_hWnd, nullptr);
}

TEST_F(ClasslibPropertySheet, AnInvalidPageKeepsTheFocusAndTheSheetOpen) {
    GeneralPage general;
    AdvancedPage advanced;
    // The last argument picks the page shown first. Index 1 is the advanced page, so the general
    // page stays unbuilt until it is activated.
    CPropertySheet sheet(L"Options", nullptr, 1);
    sheet.AddPage(&general);
    sheet.AddPage(&advanced);
    CModalDriverScope driver([&](CWnd& window) {
        auto& shown = dynamic_cast<CPropertySheet&>(window);
        EXPECT_EQ(shown.GetActiveIndex(), 1) << "the chosen first page";
        // "many" is not a number, so each try at leaving the page fails until the text is
        // replaced.
        AfxTypeText(*advanced.GetDlgItem(1400), L"many");
        EXPECT_FALSE(shown.SetActivePage(&general)) << "leaving validates the page";
        EXPECT_EQ(shown.GetActivePage(), &advanced);
        shown.PressButton(PSBTN_OK);
        EXPECT_TRUE(shown.ContinueModal());
        AfxTypeText(*advanced.GetDlgItem(1400), L"25");
        // "25" parses, so the switch goes through and the general page is built only now.
        EXPECT_TRUE(shown.SetActivePage(0));
        EXPECT_FALSE(advanced.IsWindowVisible());
        EXPECT_TRUE(general.IsWindowVisible());
        shown.PressButton(PSBTN_OK);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(advanced.m_nLimit, 25);
    // One box for the refused page switch and one for the refused OK.
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 2u);
    // OK goes through the pages in the order they were added, not the order they were built: the
    // advanced page was built first, yet its OK comes last.
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"advanced init", L"general init", L"general active", L"general leave",
                                                L"general ok", L"advanced ok"}));
}

TEST_F(ClasslibPropertySheet, CancelResetsBuiltPagesAndApplyFollowsTheModifiedFlag) {
    GeneralPage general;
    AdvancedPage advanced;
    CPropertySheet sheet(L"Options");
    sheet.AddPage(&general);
    sheet.AddPage(&advanced);
    CModalDriverScope driver([&](CWnd& window) {
        auto& shown = dynamic_cast<CPropertySheet&>(window);
        CWnd* apply = shown.GetDlgItem(static_cast<int>(ID_APPLY_NOW));
        EXPECT_FALSE(apply->IsWindowEnabled());
        shown.PressButton(PSBTN_APPLYNOW);
        // The two entries are the general page's init and activation.
        EXPECT_EQ(g_log.size(), 2u) << "a disabled Apply does nothing";
        // Marking the page as changed is what enables the sheet's Apply button.
        general.SetModified();
        EXPECT_TRUE(apply->IsWindowEnabled());
        shown.PressButton(PSBTN_APPLYNOW);
        EXPECT_FALSE(apply->IsWindowEnabled()) << "applying clears the changes";
        EXPECT_TRUE(shown.ContinueModal()) << "Apply leaves the sheet open";
        shown.PressButton(PSBTN_CANCEL);
        return IDOK;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Apply accounts for "general leave" and "general ok", with no new activation after them.
    // Cancel adds only its own entry, as it does not validate the page.
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"general init", L"general active", L"general leave", L"general ok",
                                                L"general cancel"}));
}

/// An options dialog that shows a property sheet as a child and its own OK drives the pages.
class OptionsHost : public CDialog {
public:
    OptionsHost() : CDialog(kHostDialog) {}
    CPropertySheet m_sheet;
    GeneralPage m_general;
    AdvancedPage m_advanced;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_sheet.AddPage(&m_general);
        m_sheet.AddPage(&m_advanced);
        // The pages must be added before this call, because creating the sheet builds and
        // activates the first one. WS_EX_CONTROLPARENT lets the Tab key move into the child
        // sheet's controls.
        m_sheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
        m_sheet.ModifyStyle(WS_BORDER, 0);
        // With the tabs hidden the user cannot switch pages, so the dialog decides which one is
        // active.
        m_sheet.GetTabControl()->ShowWindow(SW_HIDE);
        return TRUE;
    }
    void OnOK() override {
        // The casts give both pointers a common type, without which the braced list would not
        // compile.
        for (CPropertyPage* page : {static_cast<CPropertyPage*>(&m_advanced), static_cast<CPropertyPage*>(&m_general)}) {
            // Activation comes before the page's OnOK because it builds a page that has not been
            // shown yet, and it also runs the leave step of the page before it.
            m_sheet.SetActivePage(page);
            page->OnOK();
        }
        // Ends the dialog with IDOK, so it comes after the pages have been handled.
        CDialog::OnOK();
    }
};

TEST_F(ClasslibPropertySheet, AChildSheetInsideADialogBuildsPagesWhenTheDialogActivatesThem) {
    DialogTemplate host;
    host.items = {classlib::PushButton(IDOK, L"OK", true), classlib::PushButton(IDCANCEL, L"Cancel")};
    AfxRegisterDialogTemplate(kHostDialog, host);
    OptionsHost dialog;
    CModalDriverScope driver([&](CWnd& window) {
        EXPECT_TRUE(dialog.m_sheet.GetStyle() & WS_CHILD);
        EXPECT_EQ(dialog.m_sheet.GetParent(), &window);
        EXPECT_FALSE(dialog.m_sheet.GetTabControl()->IsWindowVisible());
        EXPECT_EQ(dialog.m_sheet.GetDlgItem(IDOK), nullptr) << "a child sheet has no buttons of its own";
        AfxPressButton(window, IDOK);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Creating the sheet gives the first two entries. The dialog's OK then leaves the general
    // page, builds the advanced one and confirms it. The general page is already built, so
    // returning to it logs an activation but no second init.
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"general init", L"general active", L"general leave", L"advanced init",
                                                L"advanced ok", L"general active", L"general ok"}));
    AfxUnregisterDialogTemplate(kHostDialog);
}

} // namespace
