// The loader's entry points: the update handlers' results 0 to 3 for each of their cases, the
// translation and open notifications with their file kinds and the host's open-state flag,
// the feature-edit notification's journal lines, and the queries on the document switches.
#include "core/tests/AppCoreTestSupport.h"
#include "verification/KVFeatureCopier.h"

#include "platform/classlib/DialogTemplate.h"
#include "platform/com/ComTypes.h"

#include <functional>

namespace {

using appcoretest::AppCoreEnvironment;

// Links the registration in SetUp() with the dialog member and its Create() call: all three have
// to use the same id, or the dialog finds no template.
constexpr UINT kDialogTemplate = 7301;

// Adds one modeless dialog to the application environment. The registered template is empty
// because the tests need only an open window, not its controls.
class EntryPoints : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        AfxRegisterDialogTemplate(kDialogTemplate, DialogTemplate{});
    }
    void TearDown() override {
        // The handle is null when a test never opened the dialog or when an entry point has closed
        // it already. A window still open has to go first, while the environment and its template
        // exist.
        if (m_dialog.m_hWnd != nullptr) m_dialog.DestroyWindow();
        AppCoreEnvironment::TearDown();
        AfxUnregisterDialogTemplate(kDialogTemplate);
    }
    /// A modeless dialog open, and so the active one.
    void OpenModelessDialog() { ASSERT_TRUE(m_dialog.Create(kDialogTemplate, nullptr)); }

    // Constructing the member makes no window, since that is left to OpenModelessDialog(). The
    // object outlives TearDown(), so the window cannot be left to the destructor.
    KVModelessDlg m_dialog{kDialogTemplate, nullptr};
};

// One row of the truth table for the two option handlers. The expected result is twice the option,
// plus one when no dialog is open: option 1 with the dialog closed gives 2 + 1 = 3.
struct OptionUpdateCase {
    int option;
    bool dialogOpen;
    int expected;
};

class OptionUpdates : public EntryPoints, public ::testing::WithParamInterface<OptionUpdateCase> {};

// Start() is not called here, so the answers come from the static document flags and the open
// dialog alone.
TEST_P(OptionUpdates, AnswerByOptionAndOpenDialog) {
    const OptionUpdateCase& c = GetParam();
    if (c.dialogOpen) OpenModelessDialog();
    // Both flags take the same value, so that one expected number serves both handlers and neither
    // depends on what an earlier case left behind.
    KVDocument::m_bRecognizeAutomaticFeatures = c.option;
    KVDocument::m_bRecognizeInteractiveFeatures = c.option;
    EXPECT_EQ(UI_OnAutomaticFROptionUpdate(), c.expected);
    EXPECT_EQ(UI_OnInteractiveFROptionUpdate(), c.expected);
}

// The rows cover all four combinations of option and dialog, giving 0, 1, 2 and 3 once each.
INSTANTIATE_TEST_SUITE_P(Table, OptionUpdates,
                         ::testing::Values(OptionUpdateCase{0, true, 0}, OptionUpdateCase{0, false, 1},
                                           OptionUpdateCase{1, true, 2}, OptionUpdateCase{1, false, 3}));

/// The host as the command and toolbar handlers find it, and what each answers.
struct CommandUpdateCase {
    // Streamed into each expectation, because a failing row could otherwise be told only by its
    // index.
    const char* name;
    bool started;
    // Brings the host into the row's state. It takes the base fixture because CommandUpdates is
    // declared further down and itself needs this struct as its parameter type; the rows cast back
    // down.
    std::function<void(EntryPoints&, hoststandin::HostController&)> arrange;
    int command;  ///< UI_OnExtractUpdate and UI_OnOptionsUpdate
    int toolbar;  ///< the three toolbar handlers
};

// The using declarations make the fixture's helpers public, since the lambdas in the table are not
// members of the class and could not call them otherwise.
class CommandUpdates : public EntryPoints, public ::testing::WithParamInterface<CommandUpdateCase> {
public:
    using EntryPoints::OpenModelessDialog;
    using EntryPoints::OpenPlate;
};

TEST_P(CommandUpdates, AnswerByHostState) {
    const CommandUpdateCase& c = GetParam();
    // Start-up comes before the arrangement, so that documents and dialogs appear to an
    // application that is already running. The first row skips it to read the handlers' answers
    // with no application.
    if (c.started) {
        ASSERT_EQ(Start(), 1);
    }
    c.arrange(*this, m_host);
    EXPECT_EQ(UI_OnExtractUpdate(), c.command) << c.name;
    EXPECT_EQ(UI_OnOptionsUpdate(), c.command) << c.name;
    EXPECT_EQ(UI_OnUpdate_TB_ExtractFeatures(), c.toolbar) << c.name;
    EXPECT_EQ(UI_OnUpdate_TB_Options(), c.toolbar) << c.name;
    EXPECT_EQ(UI_OnUpdate_ToolBar(), c.toolbar) << c.name;
}

// The two result columns part only where the host has no known part to offer: no document, an
// assembly, or a failed type query. There the commands answer 1 and the toolbar 0. In the other
// rows both columns are equal.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandUpdates,
    ::testing::Values(
        CommandUpdateCase{"before start-up", false, [](EntryPoints&, hoststandin::HostController&) {}, 1, 1},
        CommandUpdateCase{"no active document", true, [](EntryPoints&, hoststandin::HostController&) {}, 1, 0},
        CommandUpdateCase{"editable part", true,
                          [](EntryPoints& test, hoststandin::HostController&) {
                              // The downcast holds because the table is instantiated for
                              // CommandUpdates alone, so the object passed in is of that class.
                              static_cast<CommandUpdates&>(test).OpenPlate();
                          },
                          1, 1},
        CommandUpdateCase{"part open view-only", true,
                          [](EntryPoints& test, hoststandin::HostController& host) {
                              // OpenPlate() returns the title of the new part, which is the key by
                              // which the host finds the document to mark.
                              host.SetViewOnly(static_cast<CommandUpdates&>(test).OpenPlate(), true);
                          },
                          0, 0},
        CommandUpdateCase{"assembly", true,
                          [](EntryPoints&, hoststandin::HostController& host) {
                              host.NewDocument(hostapi::kDocumentAssembly, L"Assembly");
                          },
                          1, 0},
        CommandUpdateCase{"view-only query fails", true,
                          [](EntryPoints& test, hoststandin::HostController& host) {
                              static_cast<CommandUpdates&>(test).OpenPlate();
                              // Set after the part is open, so that opening it is not disturbed. A
                              // failed query is answered like a view-only part: 0 in both columns.
                              host.FailCall("IModelDoc::IsViewOnly", E_FAIL);
                          },
                          0, 0},
        CommandUpdateCase{"type query fails", true,
                          [](EntryPoints& test, hoststandin::HostController& host) {
                              static_cast<CommandUpdates&>(test).OpenPlate();
                              // With the type unknown the handlers answer as they do for an
                              // assembly, 1 and 0, and not as for a part.
                              host.FailCall("IModelDoc::GetType", E_FAIL);
                          },
                          1, 0},
        CommandUpdateCase{"modeless dialog open", true,
                          [](EntryPoints& test, hoststandin::HostController&) {
                              static_cast<CommandUpdates&>(test).OpenPlate();
                              // The part is opened first, as in the \"editable part\" row, so the
                              // dialog is the only difference and accounts for the change from 1,
                              // 1 to 0, 0.
                              static_cast<CommandUpdates&>(test).OpenModelessDialog();
                          },
                          0, 0}));

// A file name and whether the notification should pass it on to the open handling.
struct TranslationCase {
    const wchar_t* fileName;
    bool handled;
};

class TranslationNotify : public EntryPoints, public ::testing::WithParamInterface<TranslationCase> {};

// The notification returns 0 either way, so the static flag serves as the marker. It is preset to
// 1 and the call passes false as the recognise argument: a handled file turns it to 0, an ignored
// one leaves 1.
TEST_P(TranslationNotify, HandsKernelFilesToTheOpenHandling) {
    ASSERT_EQ(Start(), 1);
    OpenPlate();
    KVAPP::m_bExtractFeaturesOnOpenPart = 1;
    // The open handling stores the recognise flag: false here.
    EXPECT_EQ(OnEndTranslationNotify(GetParam().fileName, 0, true, false), 0);
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, GetParam().handled ? 0 : 1) << GetParam().fileName;
}

// The kind is read from the text after the last dot, whatever its case, so \"a.b.XMT_BIN\" counts.
// A name that is nothing but an extension does not count, nor does a dot in a folder name, as in
// the last row.
INSTANTIATE_TEST_SUITE_P(Table, TranslationNotify,
                         ::testing::Values(TranslationCase{L"C:\\parts\\bracket.x_t", true},
                                           TranslationCase{L"bracket.X_B", true},
                                           TranslationCase{L"bracket.xmt_txt", true},
                                           TranslationCase{L"a.b.XMT_BIN", true},
                                           TranslationCase{L"bracket.step", false},
                                           TranslationCase{L"bracket", false},
                                           TranslationCase{L".x_t", false},
                                           TranslationCase{L"C:\\v1.x_t\\bracket", false}));

TEST_F(EntryPoints, TheHostsLeaveAloneFlagStopsTranslationAndOpenHandling) {
    ASSERT_EQ(Start(), 1);
    OpenPlate();
    // The second value is the one that matters: 1 stops both entry points, which still return 0
    // but leave the marker at 1.
    m_host.SetOpenStateFlags(0, 1);
    KVAPP::m_bExtractFeaturesOnOpenPart = 1;
    EXPECT_EQ(OnEndTranslationNotify(L"bracket.x_t", 0, true, false), 0);
    EXPECT_EQ(OnDocumentOpen(L"Plate", true, false), 0);
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, 1);

    // With 2 the same open call goes through and stores false. The handling therefore looks for
    // one particular flag, and a plain test for non-zero would fail here.
    m_host.SetOpenStateFlags(0, 2);
    EXPECT_EQ(OnDocumentOpen(L"Plate", true, false), 0);
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, 0);
}

TEST_F(EntryPoints, OpeningADocumentClosesTheModelessDialog) {
    ASSERT_EQ(Start(), 1);
    OpenPlate();
    OpenModelessDialog();
    // Confirms that the dialog counts as open beforehand; without this the final check could pass
    // with no dialog ever shown.
    ASSERT_EQ(IsModelessDialogOpen(), 1);
    OnDocumentOpen(L"Plate", true, false);
    EXPECT_EQ(IsModelessDialogOpen(), 0);
}

TEST_F(EntryPoints, FeatureEditWithPartNotificationsOffWritesNothing) {
    ASSERT_EQ(Start(), 1);
    OpenPlate();
    // Start-up and opening the part may have journaled lines of their own, so the comparison is
    // against the count at this point and not against zero.
    const std::size_t lines = m_host.MacroLines().size();
    KVDocument::m_bArePartNotificationsEnabled = false;
    EXPECT_EQ(OnFeatureEditPreNotify(nullptr), 0);
    EXPECT_EQ(m_host.MacroLines().size(), lines);
    EXPECT_EQ(FC_IsDoingEditFeature(), 0);
}

TEST_F(EntryPoints, FeatureEditJournalsItsOptionsAroundTheEdit) {
    ASSERT_EQ(Start(), 1);
    OpenPlate();
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    // The four dimension values appear in this order in the first journal line as \"1 2 1 0\".
    // Horizontal and vertical placement differ, so swapping them would show.
    options->SetAutoDim(1);
    options->SetAutoDimScheme(2);
    options->SetAutoDimPlacementHoz(1);
    options->SetAutoDimPlacementVert(0);
    options->SetAddConstraintsToSketch(0);
    const std::size_t before = m_host.MacroLines().size();

    // Traxel is not bound: the edit is refused.
    ASSERT_EQ(g_pKVApp->GetFeatureCopier()->Unload(), 1);
    EXPECT_EQ(OnFeatureEditPreNotify(nullptr), 0);
    // Copies only the lines written since the count was taken, leaving out those of start-up and
    // of opening the part.
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(before),
                                          m_host.MacroLines().end());
    // The comparison is exact in order and text. The option lines come before the command that
    // uses them, and the ResizeFeature line alone ends in a line break.
    const std::vector<std::wstring> expected = {
        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"SetAutoDimOptions 1 2 1 0\")",
        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"SetAutoRelOptions 0\")",
        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"ResizeFeature\")\n",
        L"'Korvath Block ClearSelection",
        L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN",
        L"#END IF",
        L"'Korvath Block ForceRebuild"};
    EXPECT_EQ(lines, expected);
    // The refusal has to leave the state as after a finished edit: journaling on and no edit
    // marked as running.
    EXPECT_EQ(KVAPP::m_bControlJournaling, 1);
    EXPECT_EQ(FC_IsDoingEditFeature(), 0);
}

TEST_F(EntryPoints, TheDocumentSwitchQueriesWorkWithoutAnApplication) {
    // Sets the switch before it is queried, so that the 0 expected from the next call has a known
    // origin.
    EXPECT_EQ(KVDoc_SetToolBarActive(0), 0);
    EXPECT_EQ(KVDoc_IsToolBarActive(), 0);
    EXPECT_EQ(KVDoc_IsKVTreeEnabled(), 0);
    EXPECT_EQ(KVDoc_IsPropPageActive(), 0);
    // The sense is the reverse of its neighbours: 1 says that there is no copier, as is so before
    // start-up.
    EXPECT_EQ(FeatureCopier_IsNULL(), 1);
    EXPECT_EQ(FC_IsDoingEditFeature(), 0);
    EXPECT_EQ(OnBeginRecordNotify(), 1);
    EXPECT_EQ(OnEndRecordNotify(), 0);
    EXPECT_EQ(OnBeginTranslationNotify(L"a.x_t", 0), 0);
}

TEST_F(EntryPoints, TheRecognitionCommandLeavesTheApiGateShut) {
    ASSERT_EQ(Start(), 1);
    OpenPlate();
    // Start-up leaves the gate at 1. Reading it here shows that the 0 after the command is the
    // command's doing.
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 1);
    UI_OnExtractFeatures();
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 0);
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 0);
    EXPECT_EQ(KVDocument::m_bRecognizeInteractiveFeatures, 1);
    // The body preparation is refused: no document is left behind.
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
}

TEST_F(EntryPoints, PartNotificationsCloseTheModelessDialogOnlyWhileEnabled) {
    ASSERT_EQ(Start(), 1);
    OpenModelessDialog();
    // With notifications off both calls still return 0, but the dialog survives them. The same
    // dialog then serves for the second half, where one call with notifications on closes it.
    KVDocument::m_bArePartNotificationsEnabled = false;
    EXPECT_EQ(OnRegen(), 0);
    EXPECT_EQ(OnPartDestroy(), 0);
    EXPECT_EQ(IsModelessDialogOpen(), 1);
    KVDocument::m_bArePartNotificationsEnabled = true;
    EXPECT_EQ(OnRegenPostNotify(), 0);
    EXPECT_EQ(IsModelessDialogOpen(), 0);
}

}  // namespace

namespace {

// Uses the plain environment, since no dialog takes part in these tests.
class PopUpMenus : public appcoretest::AppCoreEnvironment {};

TEST_F(PopUpMenus, AddingPutsEightItemsForPartsAndShutDownTakesThemOutWhileTheOptionIsOn) {
    ASSERT_EQ(Start(), 1);
    g_pKVApp->AddEditFeaturePopUpMenus();
    const auto& items = m_host.PopupMenuItems();
    // An assertion and not an expectation, because the lines below index up to item 7.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].selectionType, hostapi::kSelectFace);
    EXPECT_EQ(items[1].selectionType, hostapi::kSelectBodyFeature);
    EXPECT_EQ(items[1].callback, L"KORVAX.DLL@OnMergeBackIntoSolid@OnMergeBackIntoSolid_Update");
    EXPECT_EQ(items[2].callback, L"KORVAX.DLL@OnExtractHole@OnExtractEditMenuUpdate");
    EXPECT_NE(items[7].item.find(L"Extract ...@Revolve"), std::wstring::npos) << items[7].item;
    for (const auto& item : items) EXPECT_EQ(item.documentType, hostapi::kDocumentPart);

    // Switched on only after the items were added: the option is what makes shut-down take them
    // out again.
    CKVFeatureControls::GetInstance()->SetEditFeaturePopUpMenus(1);
    // Empties the log so that the count covers shut-down alone; one removal is expected for each
    // of the eight items.
    m_host.ClearCallLog();
    EXPECT_EQ(UnInitializeApp(), 1);
    EXPECT_EQ(m_host.CallCount("IZanthec::RemovePopupMenuItem"), 8u);
}

TEST_F(PopUpMenus, ShutDownWithTheOptionOffMakesNoMenuCall) {
    ASSERT_EQ(Start(), 1);
    // The test neither switches the option on nor adds menus, so shut-down should leave the host's
    // menus untouched.
    m_host.ClearCallLog();
    EXPECT_EQ(UnInitializeApp(), 1);
    EXPECT_EQ(m_host.CallCount("IZanthec::RemovePopupMenuItem"), 0u);
}

}  // namespace
