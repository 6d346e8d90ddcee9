// The options dialogs, driven as the user drives them: the older single page and the sheet of
// four pages with its tree. Each loads the options, changes them through its controls and
// stores them: the option flags, the options object and the registry values they end in.
#include "core/tests/AppCoreTestSupport.h"

#include "core/CKVOption.h"
#include "core/KVDebugVariables.h"
#include "core/KVOptionsDlg.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CStringList.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "platform/windows/HtmlHelp.h"
#include "platform/windows/Registry.h"
#include "platform/windows/WinError.h"

#include <functional>

namespace {

using appcoretest::AppCoreEnvironment;
using appcoretest::kDialogs;
using appcoretest::kGeneral;

/// The option flags the dialogs write, put back after each test.
std::vector<int*> DialogFlags() {
    using D = KVDocument;
    // SetUp and TearDown pair saved values with flags by position, so both depend on this one list
    // and its order. A flag that a dialog newly writes has to be added here, or its value leaks
    // into later tests.
    return {&D::m_bCreateFreshPartDocument, &D::m_bAllowFailedFeatureCreation, &D::m_bAddConstraintsToSketch,
            &D::m_bPerformBodyDiff,         &D::m_bPerformBodyCheck,           &D::m_bPerformFeatureIntrusionCheck,
            &D::m_bAllowWizardHoleRecognition, &D::m_bCombineFilletsAutomatic, &D::m_bCombineChamfersAutomatic,
            &D::m_bCombineHolesAutomatic};
}

// Each test runs against a started application with the plate part open. The dialogs write to
// static flags, to the single options object and to the registry, so the fixture has to put shared
// state back as well as its own.
class OptionsDialogs : public AppCoreEnvironment {
protected:
    void SetUp() override {
        // The flags are saved before the base set-up and Start run, so that TearDown brings back
        // the values from before the application was started.
        for (int* flag : DialogFlags()) m_saved.push_back(*flag);
        AppCoreEnvironment::SetUp();
        OpenPlate();
        ASSERT_EQ(Start(), 1);
        // Boxes and help requests from the start are dropped, so that a test counts only its own.
        winplatform::ClearMessageBoxRecords();
        winplatform::ClearHelpRequests();
        // The host's usage log is not emptied but its length remembered; NewUsageRecords leaves
        // out that many entries.
        m_usageRecords = m_host.UsageLogRecords().size();
    }
    void TearDown() override {
        SetDebugVariable(L"KV_PMP_HELP_TIPS_CHECKBOX", 0);
        SetDebugVariable(L"KV_OLD_OPTIONS_PAGE", 0);
        CKVOption::m_rcSavedPosition = CRect(0, 0, 0, 0);
        // The base fixture ends first and the flags are written last, so nothing done while it
        // shuts down can overwrite the restored values.
        AppCoreEnvironment::TearDown();
        const auto flags = DialogFlags();
        for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = m_saved[i];
    }

    /// Runs the dialog modally with the user's actions; OK unless the actions close it.
    template <class Dialog>
    INT_PTR Run(Dialog& dialog, const std::function<void(Dialog&)>& actions) {
        // DoModal does not return until the dialog ends, so the user's actions must run from
        // inside it, through this driver.
        CModalDriverScope driver([&](CWnd&) {
            actions(dialog);
            // OK is pressed only if the actions left the dialog open. After a Cancel the window
            // may be gone or the modal loop over, and a second button would act on a finished
            // dialog.
            if (dialog.GetSafeHwnd() != nullptr && dialog.ContinueModal()) AfxPressButton(dialog, IDOK);
            // Only a fallback: a button has ended the dialog by now, and its result is the one
            // DoModal gives, as the tests that expect IDOK show.
            return IDCANCEL;
        });
        return dialog.DoModal();
    }

    // True only for a full check mark; a three-state button in its grey state would count as not
    // checked.
    static bool Checked(CWnd& window, int id) { return window.IsDlgButtonChecked(id) == BST_CHECKED; }
    // The control must exist on the given window. For the sheet that means passing the page that
    // holds it, not the dialog around it.
    static bool Enabled(CWnd& window, int id) { return window.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    std::vector<std::wstring> NewUsageRecords() const {
        const auto& all = m_host.UsageLogRecords();
        // With 3 records noted in SetUp and 4 in the log now, this gives just the last one.
        return {all.begin() + static_cast<std::ptrdiff_t>(m_usageRecords), all.end()};
    }

    std::size_t m_usageRecords = 0;

private:
    std::vector<int> m_saved;
};

// ---- the older options dialog ------------------------------------------------------------------

TEST_F(OptionsDialogs, TheOlderDialogShowsTheFlagsAndStoresWhatTheUserChanged) {
    KVDocument::m_bCreateFreshPartDocument = 1;
    KVDocument::m_bPerformBodyCheck = 1;
    KVDocument::m_bAllowWizardHoleRecognition = 1;
    CKVOption dialog(m_host.ActiveDocument(), nullptr);
    EXPECT_EQ(Run<CKVOption>(dialog,
                             [&](CKVOption& shown) {
                                 EXPECT_TRUE(shown.IsDlgButtonChecked(1112));
                                 // The box works the other way round from the flag: checked means
                                 // skip the body check, so a flag of 1 shows as unchecked.
                                 EXPECT_FALSE(Checked(shown, 1208)) << "the body check is on";
                                 EXPECT_TRUE(Checked(shown, 1212));
                                 // Three clicks, one for each flag checked below: 1208 turns the
                                 // body check off, 1209 turns sketch constraints on, and 1111 is
                                 // the radio button for overwriting, the opposite of 1112.
                                 AfxPressButton(shown, 1208);
                                 AfxPressButton(shown, 1209);
                                 AfxPressButton(shown, 1111);
                             }),
              IDOK);
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 0);
    EXPECT_EQ(KVDocument::m_bAddConstraintsToSketch, 1);
    EXPECT_EQ(KVDocument::m_bCreateFreshPartDocument, 0);
    EXPECT_EQ(StoredValue(kGeneral, L"PerformBodyCheck"), L"dword 0");
    EXPECT_EQ(StoredValue(kGeneral, L"AddConstraintsToSketch"), L"dword 1");
    EXPECT_EQ(StoredValue(kGeneral, L"CreateNewPart"), L"dword 0");
    // One OK gives one record, whatever number of options changed. It lists the state of the
    // options and not the clicks: wizard holes appear although the user never touched them.
    EXPECT_EQ(NewUsageRecords(),
              std::vector<std::wstring>{L"<KORVATH>CMD:SetOptions OPTION:OverwriteFile  OPTION:AddSketchConstraints,"
                                        L"AllowFailedFeatureCreation,AllowWizardHoleRecognition OPTION:NoBodyCheck "
                                        L"OPTION:PromptFeatureRecognitionOnOpenPart</KORVATH>"});
}

TEST_F(OptionsDialogs, CancelInTheOlderDialogChangesNoOption) {
    KVDocument::m_bPerformBodyCheck = 1;
    // Read beforehand and compared later, so the test holds whether or not the start had already
    // written this setting.
    const std::wstring stored = StoredValue(kGeneral, L"PerformBodyCheck");
    CKVOption dialog(m_host.ActiveDocument(), nullptr);
    EXPECT_EQ(Run<CKVOption>(dialog,
                             [](CKVOption& shown) {
                                 AfxPressButton(shown, 1208);
                                 // The actions close the dialog themselves, so Run presses no OK
                                 // after them.
                                 AfxPressButton(shown, IDCANCEL);
                             }),
              IDCANCEL);
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 1);
    EXPECT_EQ(StoredValue(kGeneral, L"PerformBodyCheck"), stored);
    EXPECT_TRUE(NewUsageRecords().empty());
}

TEST_F(OptionsDialogs, TheBodyDifferenceNeedsANewPartOfOneBodyAndWizardHolesTheDatabase) {
    // The box 1210 is enabled only with one body and the new-part choice together. In the second
    // row the dialog opens on overwriting, the user clicks 1112 and the box becomes enabled; with
    // two bodies, in the fifth row, the same click leaves it disabled.
    struct Case {
        bool twoBodies;
        int createMode;  ///< before the user's choice
        int chosen;      ///< the radio the user clicks, 0 for none
        bool bodyDiffEnabled;
    };
    const Case cases[] = {
        {false, 0, 0, false}, {false, 0, 1112, true}, {false, 1, 0, true},
        {false, 1, 1111, false}, {true, 0, 1112, false}, {true, 1, 0, false},
    };
    // The first box covers x from 0 to 0.01 and the second from 0.1 to 0.11. They do not touch, so
    // fusing them gives one shape with two separate bodies.
    const auto first = kernel::makeBox({0, 0, 0}, 0.01, 0.01, 0.01);
    const auto second = kernel::makeBox({0.1, 0, 0}, 0.01, 0.01, 0.01);
    ASSERT_TRUE(first.ok() && second.ok());
    const auto both = kernel::fuse(*first, *second);
    ASSERT_TRUE(both.ok());
    ASSERT_TRUE(m_host.OpenPartFromShape(*both, L"Two").ok());
    for (const Case& c : cases) {
        // Set before the dialog is made, because the dialog takes its opening state from the flag.
        KVDocument::m_bCreateFreshPartDocument = c.createMode;
        CKVOption dialog(c.twoBodies ? m_host.FindDocument(L"Two") : m_host.FindDocument(L"Plate"), nullptr);
        Run<CKVOption>(dialog, [&](CKVOption& shown) {
            if (c.chosen != 0) AfxPressButton(shown, c.chosen);
            EXPECT_EQ(Enabled(shown, 1210), c.bodyDiffEnabled) << c.twoBodies << c.createMode << c.chosen;
            AfxPressButton(shown, IDCANCEL);
        });
    }
    for (int database : {0, 1}) {
        KVAPP::m_bZQDataBase = database;
        // No document is passed, so whether 1212 is enabled here depends on the database flag
        // alone.
        CKVOption dialog(nullptr, nullptr);
        Run<CKVOption>(dialog, [&](CKVOption& shown) {
            EXPECT_EQ(Enabled(shown, 1212), database == 1);
            AfxPressButton(shown, IDCANCEL);
        });
    }
}

TEST_F(OptionsDialogs, TheOlderDialogOpensWhereTheUserLeftIt) {
    {
        CKVOption dialog(nullptr, nullptr);
        Run<CKVOption>(dialog, [&](CKVOption& shown) {
            CRect placed;
            shown.GetWindowRect(&placed);
            // Moves the outer window and keeps its size. Closing then stores the client area,
            // which starts further in because of border and caption; that is why the saved left
            // edge is greater than 200.
            shown.MoveWindow(200, 150, placed.Width(), placed.Height());
            AfxPressButton(shown, IDCANCEL);
        });
    }
    const CRect left = CKVOption::m_rcSavedPosition;
    CRect client;
    {
        CKVOption dialog(nullptr, nullptr);
        Run<CKVOption>(dialog, [&](CKVOption& shown) {
            shown.GetClientRect(&client);
            shown.ClientToScreen(&client);
            AfxPressButton(shown, IDCANCEL);
        });
    }
    // Outer and client corner must not be mixed up when the position is restored. If the saved
    // corner were used for the outer window, the dialog would creep right and down each time it
    // was opened.
    EXPECT_EQ(client.TopLeft(), left.TopLeft()) << "the remembered corner is the client area's";
    EXPECT_GT(left.left, 200);
    // StoredValue puts the type in front, here sz for text. Only left and top are compared, as a
    // prefix, so the size that follows is left open.
    const std::wstring expected = L"sz " + std::to_wstring(left.left) + L"," + std::to_wstring(left.top) + L",";
    EXPECT_EQ(StoredValue(kDialogs, L"uiCKVOption_c").substr(0, expected.size()), expected);
}

TEST_F(OptionsDialogs, HelpByButtonOrKeyShowsTopic1003) {
    CKVOption dialog(nullptr, nullptr);
    Run<CKVOption>(dialog, [](CKVOption& shown) {
        AfxPressButton(shown, IDHELP);
        HELPINFO info{};
        // Sends the message that the F1 key leads to. It takes another way into the dialog than
        // the Help button but must end at the same topic.
        shown.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        AfxPressButton(shown, IDCANCEL);
    });
    const auto requests = winplatform::HelpRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) EXPECT_EQ(request.data, 1003u);
}

// ---- the options sheet -------------------------------------------------------------------------------

HTREEITEM TreeItem(KVOptionsDlg& dialog, int index) {
    // Steps along the top level of the tree: 0 is General, 1 Dimensioning, 2 Resize Tool and 3
    // Advanced Settings. An index past the end gives null.
    HTREEITEM item = dialog.m_Tree.GetRootItem();
    for (int i = 0; i < index && item != nullptr; ++i) item = dialog.m_Tree.GetNextSiblingItem(item);
    return item;
}

TEST_F(OptionsDialogs, TheSheetOpensOnTheGeneralPageWithTheTreeOfItsFourPages) {
    KVOptionsDlg dialog;
    Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
        std::vector<std::wstring> titles;
        for (int i = 0; i < 4; ++i) titles.push_back(shown.m_Tree.GetItemText(TreeItem(shown, i)).str());
        EXPECT_EQ(titles, (std::vector<std::wstring>{L"General", L"Dimensioning", L"Resize Tool", L"Advanced Settings"}));
        EXPECT_EQ(shown.m_Sheet.GetActivePage(), &shown.m_GeneralPage);
        // The tree takes the place of the tabs, so the tab control is hidden and the sheet is a
        // child window inside the dialog.
        EXPECT_FALSE(shown.m_Sheet.GetTabControl()->IsWindowVisible());
        EXPECT_TRUE(shown.m_Sheet.GetStyle() & WS_CHILD);
        CRect frame;
        shown.GetDlgItem(KVOptionsDlg::IDC_SHEET_FRAME)->GetWindowRect(&frame);
        CRect sheet;
        shown.m_Sheet.GetWindowRect(&sheet);
        // The sheet starts 7 to the left of the placeholder frame and 27 above it: a frame at 100,
        // 100 puts the sheet at 93, 73.
        EXPECT_EQ(sheet.left, frame.left - 7);
        EXPECT_EQ(sheet.top, frame.top - 27);
        // The tree chooses the page; a text of none of the four leaves it.
        const std::pair<int, CPropertyPage*> choices[] = {{3, &shown.m_AdvSettingPage},
                                                          {2, &shown.m_EditFeatPage},
                                                          {1, &shown.m_DimPage},
                                                          {0, &shown.m_GeneralPage}};
        // Goes from the last page back to the first. The sheet opens on General, so each selection
        // is a real change, and the loop ends on General for the check below.
        for (const auto& [index, page] : choices) {
            AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, index));
            EXPECT_EQ(shown.m_Sheet.GetActivePage(), page) << index;
        }
        HTREEITEM other = shown.m_Tree.InsertItem(L"Something else");
        AfxSelectTreeItem(shown.m_Tree, other);
        EXPECT_EQ(shown.m_Sheet.GetActivePage(), &shown.m_GeneralPage);
        AfxPressButton(shown, IDCANCEL);
    });
}

TEST_F(OptionsDialogs, TheSheetStoresWhatTheUserChangedOnEveryPage) {
    // The three boxes 1272 to 1274 of the General page are hidden unless this variable is set, and
    // 1273 is pressed below.
    SetDebugVariable(L"KV_PMP_HELP_TIPS_CHECKBOX", 1);
    KVOptionsDlg dialog;
    Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
        AfxPressButton(shown.m_GeneralPage, 1166);  // recognise on open: off
        AfxPressButton(shown.m_GeneralPage, 1273);  // tips: on
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 3));
        AfxPressButton(shown.m_AdvSettingPage, 1208);  // skip the body check
        AfxPressButton(shown.m_AdvSettingPage, 1331);  // combine holes: off
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 2));
        // The combo box folds two options into one choice. Entry 0 stands for prompt 1 with option
        // 0, entry 1 for prompt 0 with option 1, and entry 2 for 0 in both, which is what the
        // checks below expect.
        shown.m_EditFeatPage.m_PromptCombo.SetCurSel(2);
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 1));
        AfxPressButton(shown.m_DimPage, 1327);
        AfxPressButton(shown.m_DimPage, 1326);
        AfxPressButton(shown.m_DimPage, 1312);
        // Returning to General means that every changed page has been left before OK, and leaving
        // a page hands its controls over. The page still on show is the next test's subject.
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 0));
    });
    const CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    EXPECT_EQ(options.GetPromptFileOpen(), 0);
    EXPECT_EQ(options.GetShowTipsMessages(), 1);
    EXPECT_EQ(options.GetPerformBodyCheck(), 0);
    EXPECT_EQ(options.GetCombineHolesAutomatic(), 0);
    EXPECT_EQ(options.GetEFLocalRecognitionPrompt(), 0);
    EXPECT_EQ(options.GetEFLocalRecognitionPromptOption(), 0);
    EXPECT_EQ(options.GetAutoDim(), 1);
    EXPECT_EQ(options.GetAutoDimScheme(), 2);
    EXPECT_EQ(options.GetAutoDimPlacementVert(), 1);
    // The setting names differ from those of the options object: the prompt on opening, for one,
    // is stored as ExtractFeaturesOnOpenPart.
    const std::pair<const wchar_t*, const wchar_t*> stored[] = {
        {L"ExtractFeaturesOnOpenPart", L"dword 0"}, {L"PerformBodyCheck", L"dword 0"},
        {L"CombineHolesAutomatic", L"dword 0"},     {L"EnableAutoDimension", L"dword 1"},
        {L"DimensionScheme", L"dword 2"},           {L"VerticalPlacement", L"dword 1"},
        {L"HorizontalPlacement", L"dword 0"},       {L"EFLocalRecognitionPrompt", L"dword 0"},
        {L"EFLocalRecognitionPromptOption", L"dword 0"}};
    for (const auto& [name, value] : stored) EXPECT_EQ(StoredValue(kGeneral, name), value) << name;
    // The recognition code's static flags must follow as well, not only the options object and the
    // registry.
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 0);
    EXPECT_EQ(KVDocument::m_bCombineHolesAutomatic, 0);
}

TEST_F(OptionsDialogs, ThePageShownWhenOkIsPressedKeepsItsChanges) {
    // OK activates the pages in turn, which hands a page's controls over only when it is left:
    // the page still shown must hand them over itself.
    KVOptionsDlg dialog;
    Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 1));
        AfxPressButton(shown.m_DimPage, 1327);
        // 1325 selects scheme 1 and 1326 scheme 2. Dimensioning is still the active page when Run
        // presses OK.
        AfxPressButton(shown.m_DimPage, 1325);
    });
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetAutoDim(), 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetAutoDimScheme(), 1);
    EXPECT_EQ(StoredValue(kGeneral, L"EnableAutoDimension"), L"dword 1");
    EXPECT_EQ(StoredValue(kGeneral, L"DimensionScheme"), L"dword 1");
}

TEST_F(OptionsDialogs, TheSheetShowsTheSettingsASessionLoadedAndStoresWhatTheUserChanged) {
    // A new session that finds the user's settings of an earlier one in the registry.
    ASSERT_EQ(UnInitializeApp(), 1);
    // The options object would otherwise outlive the session and keep its old values, and the test
    // could not tell whether the registry was read.
    CKVFeatureControls::DiscardInstance();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kGeneral, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::pair<const wchar_t*, DWORD> stored[] = {
        {L"PerformBodyCheck", 0}, {L"EnableAutoDimension", 1}, {L"DimensionScheme", 2}, {L"CombineHolesAutomatic", 0}};
    // The values are written straight to the registry, past the setters, so neither flags nor
    // options object know of them until Start loads them. The 4 is the size of a DWORD.
    for (const auto& [name, value] : stored)
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(Start(), 1);

    KVOptionsDlg dialog;
    Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 1));
        EXPECT_TRUE(Checked(shown.m_DimPage, 1327)) << "automatic dimensions on";
        EXPECT_TRUE(Checked(shown.m_DimPage, 1326)) << "the stored scheme";
        AfxPressButton(shown.m_DimPage, 1325);
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 3));
        // A stored PerformBodyCheck of 0 shows as a checked box, since the box means skip.
        // Pressing it below therefore ends in 1.
        EXPECT_TRUE(Checked(shown.m_AdvSettingPage, 1208)) << "the body check is skipped";
        EXPECT_FALSE(Checked(shown.m_AdvSettingPage, 1331)) << "holes are not combined";
        AfxPressButton(shown.m_AdvSettingPage, 1208);
    });
    EXPECT_EQ(KVDocument::m_bPerformBodyCheck, 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetAutoDimScheme(), 1);
    EXPECT_EQ(StoredValue(kGeneral, L"PerformBodyCheck"), L"dword 1");
    EXPECT_EQ(StoredValue(kGeneral, L"DimensionScheme"), L"dword 1");
    EXPECT_EQ(StoredValue(kGeneral, L"EnableAutoDimension"), L"dword 1");
    EXPECT_EQ(StoredValue(kGeneral, L"CombineHolesAutomatic"), L"dword 0") << "left as it was loaded";
}

TEST_F(OptionsDialogs, HiddenGeneralCheckBoxesStillHandTheirValuesOn) {
    // The options object starts at 1 and the page at 0, so the 0 read at the end can only have
    // come through the page.
    CKVFeatureControls::GetInstance()->SetShowMessageBoxPMP(1);
    KVOptionsDlg dialog;
    // The member is set before the dialog opens. It passes into the hidden box when the page
    // appears and back out on OK, which works only if the box exists although it cannot be seen.
    dialog.m_GeneralPage.m_bShowMessageBoxPMP = 0;
    Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
        for (int id : {1272, 1273, 1274}) EXPECT_FALSE(shown.m_GeneralPage.GetDlgItem(id)->IsWindowVisible()) << id;
    });
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetShowMessageBoxPMP(), 0);
}

TEST_F(OptionsDialogs, OverwritingTheImportedPartClearsAndDisablesTheBodyDifference) {
    // 0 means a new part and 1 overwriting, the reverse of the stored CreateNewPart: the 1
    // expected at the end goes with a stored 0.
    CKVFeatureControls::GetInstance()->SetFileOverwriteOrNew(0);
    CKVFeatureControls::GetInstance()->SetPerformBodyDiffCheck(1);
    KVOptionsDlg dialog;
    Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 3));
        EXPECT_TRUE(Checked(shown.m_AdvSettingPage, 1210));
        EXPECT_TRUE(Enabled(shown.m_AdvSettingPage, 1210));
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 0));
        // The choice is made on one page and takes effect on another. The advanced page was
        // already shown once, so it has to refresh its box each time it is entered, not just when
        // it is first made.
        AfxPressButton(shown.m_GeneralPage, 1111);
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 3));
        EXPECT_FALSE(Checked(shown.m_AdvSettingPage, 1210));
        EXPECT_FALSE(Enabled(shown.m_AdvSettingPage, 1210));
    });
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetFileOverwriteOrNew(), 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPerformBodyDiffCheck(), 0);
    EXPECT_EQ(StoredValue(kGeneral, L"CreateNewPart"), L"dword 0");
    EXPECT_EQ(StoredValue(kGeneral, L"PerformBodyDiffInKV"), L"dword 0");
}

TEST_F(OptionsDialogs, ThePopUpMenuItemsFollowTheGeneralPagesChoice) {
    SetDebugVariable(L"KV_PMP_HELP_TIPS_CHECKBOX", 1);
    struct Case {
        bool click;
        std::size_t items;
    };
    // On: eight items added; unchanged: nothing; off: the eight removed.
    const Case cases[] = {{true, 8}, {false, 8}, {true, 0}};
    // The cases build on each other, since the choice and the menu items stay between dialogs. The
    // order of the rows matters: the third click removes only because the first one added.
    for (const Case& c : cases) {
        KVOptionsDlg dialog;
        Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
            if (c.click) AfxPressButton(shown.m_GeneralPage, 1274);
        });
        EXPECT_EQ(m_host.PopupMenuItems().size(), c.items);
    }
    // Counted over all three dialogs: eight additions and eight removals mean that the unchanged
    // OK in the middle called neither.
    EXPECT_EQ(m_host.CallCount("IZanthec::RemovePopupMenuItem"), 8u);
    EXPECT_EQ(m_host.CallCount("IMenuManager::AddPopupMenuItem"), 8u);
}

TEST_F(OptionsDialogs, TheOrderListMovesExactlyOneSelectedEntry) {
    KVOptionsDlg dialog;
    std::vector<std::wstring> order;
    Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
        AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 2));
        KVListBox& list = shown.m_EditFeatPage.m_OrderList;
        // Reads the list afresh on each call, so the order can be compared after every move.
        auto entries = [&] {
            std::vector<std::wstring> texts;
            for (int i = 0; i < list.GetCount(); ++i) {
                CString text;
                list.GetText(i, text);
                texts.push_back(text.str());
            }
            return texts;
        };
        const auto first = entries();
        ASSERT_EQ(first.size(), 9u);
        EXPECT_EQ(first[0], L"Hole");
        EXPECT_EQ(list.GetSel(0), 1) << "the first entry is selected";
        // 1 moves up and -1 moves down. At either end the call still answers 1 but leaves the
        // order alone; 0 is kept for a selection of none or more than one.
        EXPECT_EQ(list.MoveSelection(1), 1) << "up on the first entry";
        EXPECT_EQ(entries(), first);
        AfxPressButton(shown.m_EditFeatPage, 1323);  // down
        // Hole goes from place 0 to place 1, and the selection moves with it, so pressing the
        // button again would move the same entry.
        EXPECT_EQ(entries()[1], L"Hole");
        EXPECT_EQ(list.GetSel(1), 1);
        list.SetSel(0, TRUE);
        EXPECT_EQ(list.MoveSelection(-1), 0) << "two entries selected";
        list.SetSel(0, FALSE);
        list.SetSel(1, FALSE);
        EXPECT_EQ(list.MoveSelection(-1), 0) << "none selected";
        // The last of the nine entries.
        list.SetSel(8, TRUE);
        EXPECT_EQ(list.MoveSelection(-1), 1) << "down on the last entry";
        EXPECT_EQ(entries()[8], first[8]);
        // Taken while the list still exists; the window is gone once Run returns. The order kept
        // by OK is compared with it below.
        order = entries();
    });
    CStringList stored;
    CKVFeatureControls::GetInstance()->GetRecognitionOrder(stored);
    std::vector<std::wstring> kept;
    for (POSITION p = stored.GetHeadPosition(); p != nullptr;) kept.push_back(stored.GetNext(p).str());
    EXPECT_EQ(kept, order);
}

TEST_F(OptionsDialogs, UncheckingSketchConstraintsWarnsOnlyWhileTheHostTogglesItsRelations) {
    for (SHORT toggle : {SHORT(0), SHORT(1)}) {
        m_host.SetToggle(11, toggle);
        winplatform::ClearMessageBoxRecords();
        // Starts checked, so that the click on 1209 is an unchecking. It is set again in each
        // round to make both start alike.
        CKVFeatureControls::GetInstance()->SetAddConstraintsToSketch(1);
        KVOptionsDlg dialog;
        Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
            AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 1));
            AfxPressButton(shown.m_DimPage, 1209);
            AfxPressButton(shown, IDCANCEL);
        });
        // The warning comes at the moment of the click, before any OK: the dialog is cancelled and
        // the text is still there.
        EXPECT_EQ(MessageTexts(), toggle == 1 ? std::vector<std::wstring>{L"Concentric relations will not be added"}
                                              : std::vector<std::wstring>{});
    }
}

TEST_F(OptionsDialogs, RestoringTheDefaultsAsksAndShowsThemOnEveryPage) {
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    for (int answer : {IDNO, IDYES}) {
        // Each value differs from its default, so restoring changes all four. They are set again
        // for every answer, because a confirmed restore leaves the defaults behind.
        options.SetAutoDim(1);
        options.SetPerformBodyCheck(1);
        options.SetEFLocalRecognitionPrompt(0);
        options.SetEFLocalRecognitionPromptOption(1);
        // Queued before the button is pressed, because the question is asked and answered within
        // that press.
        winplatform::QueueMessageBoxAnswer(answer);
        KVOptionsDlg dialog;
        Run<KVOptionsDlg>(dialog, [&](KVOptionsDlg& shown) {
            // A property page creates its controls when it is first shown. This page is visited
            // first so that its combo box exists and can be checked after the restore, even while
            // another page is on show.
            AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 2));
            EXPECT_EQ(shown.m_EditFeatPage.m_PromptCombo.GetCurSel(), 1);
            AfxSelectTreeItem(shown.m_Tree, TreeItem(shown, 1));
            AfxPressButton(shown, KVOptionsDlg::IDC_RESTORE_DEFAULTS);
            EXPECT_EQ(Checked(shown.m_DimPage, 1327), answer == IDNO) << "the shown page shows the defaults";
            // After Yes the combo box goes to entry 0, for prompt 1 with option 0. After No it
            // stays at entry 1.
            EXPECT_EQ(shown.m_EditFeatPage.m_PromptCombo.GetCurSel(), answer == IDYES ? 0 : 1);
            AfxPressButton(shown, IDCANCEL);
        });
        // Confirmed, the defaults stay even though the dialog was cancelled.
        EXPECT_EQ(options.GetAutoDim(), answer == IDYES ? 0 : 1);
        EXPECT_EQ(options.GetPerformBodyCheck(), answer == IDYES ? 0 : 1);
        EXPECT_EQ(options.GetEFLocalRecognitionPrompt(), answer == IDYES ? 1 : 0);
        EXPECT_EQ(options.GetEFLocalRecognitionPromptOption(), answer == IDYES ? 0 : 1);
    }
    // One question in each round, since the recorded boxes are not cleared between the two
    // answers.
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(MessageTexts()[0], L"Do you want to restore the default options?");
}

TEST_F(OptionsDialogs, ThePreferencesCommandOpensTheSheetOrTheOlderDialog) {
    for (int older : {0, 1}) {
        SetDebugVariable(L"KV_OLD_OPTIONS_PAGE", older);
        std::string shown;
        // Run cannot be used here because the command makes the dialog itself. The driver only
        // notes the class of the window it is given and cancels it, which lets UI_OnOptions
        // return.
        CModalDriverScope driver([&](CWnd& window) {
            shown = window.GetRuntimeClass()->m_lpszClassName;
            return IDCANCEL;
        });
        EXPECT_EQ(UI_OnOptions(), 1);
        EXPECT_EQ(shown, older == 1 ? "CKVOption" : "KVOptionsDlg");
    }
}

}  // namespace
