// The developer dialogs driven as a developer drives them, the ExtractAll dispatcher, the
// mass-property check of the developer recognition, the view-orientation and body dumps, and
// the small helpers of the developer tests, against the host stand-in with the add-in started.
#include "core/CResourceSwitch.h"
#include "core/KorvaxFuncEntryPoints.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "core/tests/AppCoreTestSupport.h"
#include "diagnostics/CDebugSettings.h"
#include "diagnostics/CKVDebugVariableDialog.h"
#include "diagnostics/CRefPlane.h"
#include "diagnostics/KVTestSelMgr.h"
#include "document/KVSelectedObject.h"
#include "document/KVSelectionManager.h"
#include "platform/classlib/CWnd.h"
#include "platform/windows/TextConversion.h"
#include "diagnostics/CSelectByIDTest.h"
#include "diagnostics/DeveloperCommands.h"
#include "diagnostics/EdgeChainCurves.h"
#include "diagnostics/FurtherDeveloperTests.h"
#include "diagnostics/MassPropertyCheck.h"
#include "diagnostics/TestPickers.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IAssemblyDoc.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/windows/Paths.h"
#include "platform/windows/MessageBox.h"
#include "platform/com/Bstr.h"
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/Fixtures.h"
#include "recognition/families/RevolveGeometry.h"
#include "ui/CPatternDlg.h"
#include "document/KVDocument.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IDimension.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/host/IAttribute.h"
#include "platform/host/IAttributeDef.h"
#include "platform/host/IVertex.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISurface.h"
#include "platform/host/IFace.h"
#include "platform/host/IEntity.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/HostSessionSupport.h"
#include "tests/support/SavedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cwchar>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// One name registered by three units: one box, three cells.
int* const g_firstCell = RegisterDebugVariable(L"DIAGNOSTICS_TEST_SWITCH");
// The registrations run while the program's statics are initialised, so the name is in the table
// before any test starts. The cells keep their values between tests, which is why the dialog test
// sets all three to 0 before it opens anything.
int* const g_secondCell = RegisterDebugVariable(L"DIAGNOSTICS_TEST_SWITCH");
int* const g_thirdCell = RegisterDebugVariable(L"DIAGNOSTICS_TEST_SWITCH");

// A file that cannot be opened gives an empty string rather than an error, so a missing dump shows
// up as a wrong count or a wrong prefix in the calling test.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts occurrences that do not overlap, because the search resumes after the whole match: six
// newlines in a row hold "\n\n\n" twice, not four times. The text looked for must not be empty,
// since an empty match would never move the search forward.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// Common ground of most tests here: the plate is open in the host, the add-in is started and told
// of the document, and TMPDIR points into a scratch folder. Derived fixtures call this SetUp first
// and this TearDown last, so that they save and restore their own globals while the add-in is
// still up.
class DeveloperTools : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        // Redirected before the add-in starts, so that what it writes under the temporary folder
        // lands in the scratch folder, where DiagnosticFile looks for it.
        m_temp.Set(m_scratch.Path());
        OpenPlate();
        // A failed assertion here leaves SetUp at once, and the framework then skips the test body
        // instead of running it without an add-in.
        ASSERT_EQ(Start(), 1);
        OnDocumentOpen(L"Plate", true, false);
        // Cleared last, so that the tests which count message boxes see only those of their own
        // actions and none from the start or from opening the document.
        winplatform::ClearMessageBoxRecords();
    }
    void TearDown() override {
        m_temp.Restore();
        AppCoreEnvironment::TearDown();
    }

    CComPtr<IModelDoc> Part() const { return m_host.FindDocument(L"Plate"); }

    // Only builds the path; it creates neither the "korvax" folder nor the file. A test that needs
    // the folder before the add-in has written to it must make it.
    fs::path DiagnosticFile(const char* name) const { return fs::path(m_scratch.Path()) / "korvax" / name; }

    // Declared before m_temp and therefore destroyed after it: the folder still exists for as long
    // as the environment variable may point into it.
    ScratchFolder m_scratch;
    testsupport::SavedEnvironmentVariable m_temp{"TMPDIR"};
};

// ---- the debug settings dialog -------------------------------------------------------------------

class DebugSettingsDialog : public DeveloperTools {
protected:
    // The seven switches are globals of the process that the dialog writes, so they are copied
    // before a test can touch them. Without this, one test's clicks would decide what the next
    // test's dialog opens with.
    void SetUp() override {
        DeveloperTools::SetUp();
        // The order of this list is the contract with TearDown, which reads it back by position 0
        // to 6. A switch added here needs its line there at the same position.
        m_saved = {gPerformExtrudableTest, gRejectExtrudables, gAlternativeStageOrder, g_bContinueOnError,
                   gEngineState300Switch, gEngineState0Switch, gIntermediateSolidDumpSwitch};
    }
    void TearDown() override {
        gPerformExtrudableTest = m_saved[0];
        gRejectExtrudables = m_saved[1];
        gAlternativeStageOrder = m_saved[2];
        g_bContinueOnError = m_saved[3];
        gEngineState300Switch = m_saved[4];
        gEngineState0Switch = m_saved[5];
        gIntermediateSolidDumpSwitch = m_saved[6];
        DeveloperTools::TearDown();
    }

    /// Opens the dialog, lets the developer act on it, and ends it with the button.
    void Show(const std::function<void(CWnd&)>& act, int button) {
        // The driver acts in the developer's place while the modal dialog runs: first the given
        // clicks, then the button that ends it. It must be alive when DebugSettings is called,
        // hence the scope object above the call.
        CModalDriverScope driver([&](CWnd& dialog) {
            act(dialog);
            AfxPressButton(dialog, button);
            return button;
        });
        // The command answers 1 for Cancel as well as for OK, so the tests judge the outcome by
        // the switches. The assertion leaves only this helper when it fails; the calling test goes
        // on.
        ASSERT_EQ(g_pKVApp->DebugSettings(), 1);
    }

    // Static, so that the lambdas handed to Show can call it without capturing the fixture.
    static UINT Checked(CWnd& dialog, int id) { return dialog.IsDlgButtonChecked(id); }

    std::vector<int> m_saved;
};

TEST_F(DebugSettingsDialog, OpensOnTheSwitchesAndOkWritesThem) {
    Show(
        [](CWnd& dialog) {
            // These four expectations rest on the switches' values at start: normal stage order,
            // the extrudable test on, rejection off and engine state 300 on. A changed default
            // breaks this test before any click is made.
            EXPECT_EQ(Checked(dialog, CDebugSettings::IDC_NORMAL_ORDER), BST_CHECKED);
            EXPECT_EQ(Checked(dialog, CDebugSettings::IDC_EXTRUDABLE_TEST), BST_CHECKED);
            EXPECT_EQ(Checked(dialog, CDebugSettings::IDC_REJECT_EXTRUDABLES), BST_UNCHECKED);
            EXPECT_EQ(Checked(dialog, CDebugSettings::IDC_ENGINE_STATE_300), BST_CHECKED);
            // Each press turns a control over from its opening state: the extrudable test goes
            // from 1 to 0, rejection from 0 to 1. The press on the alternative order takes the
            // choice away from the normal order.
            AfxPressButton(dialog, CDebugSettings::IDC_EXTRUDABLE_TEST);
            AfxPressButton(dialog, CDebugSettings::IDC_REJECT_EXTRUDABLES);
            AfxPressButton(dialog, CDebugSettings::IDC_ALTERNATIVE_ORDER);
            AfxPressButton(dialog, CDebugSettings::IDC_CONTINUE_ON_ERROR);
        },
        IDOK);
    // Read only after the dialog has ended with OK, which is when these switches are written. The
    // same values must also reach the second set checked below: test off gives shape check 0,
    // rejection on gives suppression 1.
    EXPECT_EQ(gPerformExtrudableTest, 0);
    EXPECT_EQ(gRejectExtrudables, 1);
    EXPECT_EQ(gAlternativeStageOrder, 1);
    EXPECT_EQ(g_bContinueOnError, 1);
    // The switches the extrudable test and the modeller stage read.
    EXPECT_EQ(g_bExtrudeShapeCheck, 0);
    EXPECT_EQ(g_bSuppressExtrudes, 1);
    EXPECT_EQ(g_nDebugStageOrder, 1);
    // The next opening shows what the last one set.
    Show([](CWnd& dialog) { EXPECT_EQ(Checked(dialog, CDebugSettings::IDC_ALTERNATIVE_ORDER), BST_CHECKED); }, IDOK);
}

// The dialog holds two sorts of control. The extrudable test is kept in the dialog until OK and
// lost on Cancel, while an engine state is written by the click itself and outlives Cancel.
TEST_F(DebugSettingsDialog, CancelKeepsTheSwitchesButNotTheEngineClicks) {
    Show(
        [](CWnd& dialog) {
            AfxPressButton(dialog, CDebugSettings::IDC_EXTRUDABLE_TEST);
            AfxPressButton(dialog, CDebugSettings::IDC_ENGINE_STATE_300);
        },
        IDCANCEL);
    EXPECT_EQ(gPerformExtrudableTest, 1);
    EXPECT_EQ(gEngineState300Switch, 0) << "the engine states switch on the click";
    Show(
        [](CWnd& dialog) {
            // The second opening must show the state the cancelled first one left, that is 0. The
            // click that follows turns it on again, and once more Cancel does not take it back, so
            // the global ends at 1.
            EXPECT_EQ(Checked(dialog, CDebugSettings::IDC_ENGINE_STATE_300), BST_UNCHECKED);
            AfxPressButton(dialog, CDebugSettings::IDC_ENGINE_STATE_300);
        },
        IDCANCEL);
    EXPECT_EQ(gEngineState300Switch, 1);
}

TEST_F(DebugSettingsDialog, AFieldOfAnotherValueFlipsToZero) {
    // 2 is neither of the two values a check box stands for. The flip is "any value but 0 becomes
    // 0", so 2 gives 0; arithmetic such as 1 minus the value would give -1.
    KVDocument::m_bPerformMassPropertiesCheck = 2;
    Show([](CWnd& dialog) { AfxPressButton(dialog, CDebugSettings::IDC_MASS_CHECK); }, IDOK);
    EXPECT_EQ(KVDocument::m_bPerformMassPropertiesCheck, 0);
}

// ---- the debug-variable dialog ----------------------------------------------------------------------

TEST_F(DeveloperTools, DebugVariableBoxesWriteEveryCellOfTheirNameOnAMouseClick) {
    // The table is a fixed array of pointers whose used part ends at the first null. The loop
    // checks the bound before it reads the entry, so a completely full table is not read past its
    // end.
    KVDebugVariableEntry* const* table = GetDebugVariableTable();
    int used = 0;
    int ours = -1;
    while (used < KV_MAX_DEBUG_VARIABLES && table[used] != nullptr) {
        // The position in the table is also the box's number in the dialog, so it is kept to find
        // the box later.
        if (table[used]->m_strName == CString(L"DIAGNOSTICS_TEST_SWITCH")) ours = used;
        ++used;
    }
    // Asserted before the dialog opens, because the box's id is computed from this index; at -1
    // the lookup would ask for the id before the first box.
    ASSERT_GE(ours, 0);
    *g_firstCell = *g_secondCell = *g_thirdCell = 0;
    // The first opening: a box per name, ten to a column, all unchecked.
    {
        CModalDriverScope driver([&](CWnd& dialog) {
            // Goes over the whole used table and not only our entry, so the mapping "entry i is
            // box i" and the captions are checked for each name registered in the process.
            for (int i = 0; i < used; ++i) {
                CWnd* box = dialog.GetDlgItem(CKVDebugVariableDialog::IDC_FIRST_BOX + i);
                // Reported with ADD_FAILURE and skipped, since the lambda returns a value and the
                // ASSERT macros, which return nothing, cannot be used in it.
                if (box == nullptr) {
                    ADD_FAILURE() << "no box " << i;
                    continue;
                }
                CString caption;
                box->GetWindowText(caption);
                EXPECT_EQ(caption, table[i]->m_strName);
                // Holds for the other names too: no debug variable may be set when this test runs.
                // A test that sets one has to put it back to 0, as PatternTestDialog does in its
                // TearDown.
                EXPECT_EQ(static_cast<CButton*>(box)->GetCheck(), BST_UNCHECKED);
            }
            CWnd* box = dialog.GetDlgItem(CKVDebugVariableDialog::IDC_FIRST_BOX + ours);
            // A keyboard toggle changes the mark, not the cells.
            ::SendMessageW(box->m_hWnd, BM_CLICK, 0, 0);
            // The mark is on here although the cell is still 0. The second BM_CLICK takes the mark
            // off again, so that the mouse click which follows starts from an unchecked box and
            // ends with 1 in the cells.
            EXPECT_EQ(*g_firstCell, 0);
            ::SendMessageW(box->m_hWnd, BM_CLICK, 0, 0);
            // A mouse click writes all three cells.
            ::SendMessageW(box->m_hWnd, WM_LBUTTONDOWN, 0, 0);
            ::SendMessageW(box->m_hWnd, WM_LBUTTONUP, 0, 0);
            EXPECT_EQ(*g_firstCell, 1);
            EXPECT_EQ(*g_secondCell, 1);
            EXPECT_EQ(*g_thirdCell, 1);
            AfxPressButton(dialog, IDOK);
            return IDOK;
        });
        // Blocks until the driver has ended the dialog. The braces around driver and call end this
        // driver's life before the second opening installs its own.
        OnDebug_KorvathVariable();
    }
    // The next opening shows the box checked.
    {
        // Set only when the loop meets our caption. Without it a dialog lacking the box would skip
        // every check in the driver and the test would still pass.
        bool found = false;
        CModalDriverScope driver([&](CWnd& dialog) {
            for (int i = 0; i < used; ++i) {
                auto* box = static_cast<CButton*>(dialog.GetDlgItem(CKVDebugVariableDialog::IDC_FIRST_BOX + i));
                if (box == nullptr) continue;
                CString caption;
                box->GetWindowText(caption);
                // This time the box is found by its caption rather than by its index, so the
                // second opening does not depend on the position found in the table above.
                if (caption != CString(L"DIAGNOSTICS_TEST_SWITCH")) continue;
                found = true;
                EXPECT_EQ(box->GetCheck(), BST_CHECKED);
                ::SendMessageW(box->m_hWnd, WM_LBUTTONUP, 0, 0);
            }
            // Cancel does not undo the click: the button-up alone has already turned the box off
            // and written 0 to the cells, as the checks after the dialog show.
            AfxPressButton(dialog, IDCANCEL);
            return IDCANCEL;
        });
        OnDebug_KorvathVariable();
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(*g_firstCell, 0) << "clicked off again";
    EXPECT_EQ(*g_thirdCell, 0);
}

// The rectangle follows from the index alone. Rows are 15 apart and columns 200: box 9 is in row
// 9, top 2 + 9 * 15 = 137, and box 10 starts the second column at left 2 + 200 = 202, top 2. A box
// is 13 high, which leaves a gap of 2 to the next.
TEST(DebugVariableLayout, TenBoxesToAColumn) {
    const RECT first = CKVDebugVariableDialog::BoxRect(0);
    EXPECT_EQ(first.left, 2);
    EXPECT_EQ(first.top, 2);
    EXPECT_EQ(first.bottom, 15);
    const RECT tenth = CKVDebugVariableDialog::BoxRect(9);
    EXPECT_EQ(tenth.left, 2);
    EXPECT_EQ(tenth.top, 137);
    const RECT eleventh = CKVDebugVariableDialog::BoxRect(10);
    EXPECT_EQ(eleventh.left, 202);
    EXPECT_EQ(eleventh.top, 2);
    EXPECT_EQ(eleventh.right, 402);
}

// ---- the delete-faces options dialog ------------------------------------------------------------------

TEST_F(DeveloperTools, DeleteFacesOptionsAreReadAtOk) {
    // One sequence of clicks and the four values expected after OK. The rows cover the untouched
    // dialog, a choice taken back by a later click and a box clicked twice, which must end as it
    // began.
    struct Case {
        std::vector<int> clicks;
        int option;
        // A SHORT and not an int because the checked value is -1, the form VARIANT_TRUE has; the
        // two dump flags use 1.
        SHORT localCheck;
        int differenceDump;
        int resultDump;
    };
    const Case cases[] = {{{}, 0, 0, 0, 0},
                          {{1139, 1140}, 1, -1, 0, 0},
                          {{1139, 1138, 1145, 1146}, 0, 0, 1, 1},
                          {{1140, 1140}, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // A fresh dialog for each row, so a row starts from the opening state and not from the
        // clicks of the row before.
        CSetDelfacesOptions dialog(nullptr);
        CModalDriverScope driver([&](CWnd& window) {
            for (int id : c.clicks) AfxPressButton(window, id);
            AfxPressButton(window, IDOK);
            return IDOK;
        });
        CTestResourceSwitch resources;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // The members are read after DoModal has returned, when the window is gone; OK must have
        // copied the controls into them by then.
        EXPECT_EQ(dialog.m_nDeleteOption, c.option);
        EXPECT_EQ(dialog.m_bLocalCheck, c.localCheck);
        EXPECT_EQ(dialog.m_bDifferenceDump, c.differenceDump);
        EXPECT_EQ(dialog.m_bResultDump, c.resultDump);
    }
}

// ---- the reference-plane dialog ---------------------------------------------------------------------

TEST_F(DeveloperTools, ReferencePlaneDialogOffersWhatWasTypedAndRefusesAnOffsetOutOfRange) {
    // The rows probe the edge of the allowed offset: 500000 is taken and 500001 refused, so the
    // upper limit itself belongs to the range. A negative offset is refused, while a negative
    // number such as -2 is taken.
    struct Case {
        const wchar_t* offset;
        const wchar_t* number;
        bool accepted;
        double expectedOffset;
        int expectedNumber;
    };
    const Case cases[] = {{L"0.025", L"3", true, 0.025, 3},
                          {L"500000", L"-2", true, 500000.0, -2},
                          {L"500001", L"1", false, 0.0, 0},
                          {L"-0.5", L"1", false, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(winplatform::WideToUtf8(c.offset));
        winplatform::ClearMessageBoxRecords();
        CRefPlane dialog(nullptr);
        CModalDriverScope driver([&](CWnd& window) {
            AfxTypeText(*window.GetDlgItem(CRefPlane::IDC_OFFSET), c.offset);
            AfxTypeText(*window.GetDlgItem(CRefPlane::IDC_NUMBER), c.number);
            AfxPressButton(window, IDOK);
            // OK has ended the dialog when the input was accepted, so nothing more may be pressed
            // in it. Only a refused input leaves it open and needs the Cancel below.
            if (c.accepted) return IDOK;
            // Refused: the dialog is still open; the developer gives up.
            AfxPressButton(window, IDCANCEL);
            return IDCANCEL;
        });
        CTestResourceSwitch resources;
        const INT_PTR ended = dialog.DoModal();
        EXPECT_EQ(ended, c.accepted ? IDOK : IDCANCEL);
        // A refusal tells the developer exactly once, and an accepted input shows nothing. The
        // records are cleared at the top of each pass, so the count belongs to this row.
        EXPECT_EQ(winplatform::MessageBoxRecords().size(), c.accepted ? 0u : 1u);
        // After a refusal there is no result to compare; the zeros in those rows only fill the
        // columns.
        if (!c.accepted) continue;
        EXPECT_DOUBLE_EQ(dialog.GetOffset(), c.expectedOffset);
        EXPECT_EQ(dialog.GetNumber(), c.expectedNumber);
    }
}

// ---- the ExtractAll dispatcher ---------------------------------------------------------------------

class ExtractAllDispatcher : public DeveloperTools {
protected:
    // Every switch is saved and then put to 0, so that a test runs just what it turns on. Switches
    // are numbered from 1 and the array from 0: switch 10 is gExtractAllSwitches[9].
    void SetUp() override {
        DeveloperTools::SetUp();
        std::copy(std::begin(gExtractAllSwitches), std::end(gExtractAllSwitches), m_saved);
        std::fill(std::begin(gExtractAllSwitches), std::end(gExtractAllSwitches), 0);
    }
    // Restored for the same reason as the debug settings: the array is global to the process and
    // would otherwise carry a test's switches into the next one.
    void TearDown() override {
        std::copy(std::begin(m_saved), std::end(m_saved), gExtractAllSwitches);
        DeveloperTools::TearDown();
    }
    int m_saved[kExtractAllSwitchCount] = {};
};

TEST_F(ExtractAllDispatcher, AnExclusiveSwitchRunsAloneTheOthersRunInTurn) {
    // Switch 10 counts the features; 40 shows an empty box; 12 renames the sixth feature.
    const auto history = m_host.FeatureHistory(L"Plate");
    // Switches 10 and 12 are on together. Switch 10 is exclusive, so its message is the only one
    // and the rename of switch 12 must not have happened.
    gExtractAllSwitches[9] = 1;
    gExtractAllSwitches[11] = 1;
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    std::vector<std::wstring> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind(L"Number of features = ", 0), 0u) << texts[0].c_str();
    // Position 5 is the sixth feature; a shorter history uses its last one instead. Comparing with
    // the name saved before the run shows that the rename was held back.
    EXPECT_EQ(m_host.FeatureHistory(L"Plate").at(std::min<std::size_t>(5, history.size() - 1)).name,
              history.at(std::min<std::size_t>(5, history.size() - 1)).name)
        << "the cumulative switch did not run";

    winplatform::ClearMessageBoxRecords();
    // With the exclusive switch off, 12 and 40 are both cumulative and run in one call: the empty
    // box proves the one, the changed feature name the other.
    gExtractAllSwitches[9] = 0;
    gExtractAllSwitches[39] = 1;
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    texts = MessageTexts();
    // An empty text still counts as a message that was shown, so the list holds one empty string
    // and is not itself empty.
    EXPECT_EQ(texts, std::vector<std::wstring>{L""});
    EXPECT_EQ(m_host.FeatureHistory(L"Plate").at(std::min<std::size_t>(5, history.size() - 1)).name, L"Imported");
}

TEST_F(ExtractAllDispatcher, TheClosestPointTestGivesThePointAndItsSurfaceParameters) {
    // The bottom face of the plate runs through the origin.
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(Part())->GetBody(&body);
    ASSERT_TRUE(body);
    CComPtr<IFace2> bottom;
    // A face runs through a point when its closest point to it is that point. The walk stops at
    // the first such face; if there is none, it runs off the end with a null pointer, which the
    // assertion after the loop reports.
    for (body->GetFirstFace(&bottom); bottom;) {
        double closest[3] = {};
        if (bottom->GetClosestPoint(0.02, 0.02, 0.0, closest) == S_OK &&
            std::hypot(closest[0] - 0.02, closest[1] - 0.02, closest[2]) < 1e-9)
            break;
        // Each round takes the next face into a new, empty pointer; the assignment below then
        // releases the face just left.
        CComPtr<IFace2> next;
        bottom->GetNextFace(&next);
        bottom = next;
    }
    ASSERT_TRUE(bottom);
    CComQIPtr<IEntity> entity(bottom);
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_TRUE(entity);
    entity->Select(VARIANT_FALSE, 0, &selected);
    ASSERT_TRUE(selected == VARIANT_TRUE);
    // Switch 21. It works on the selection, so the face must already be selected when ExtractAll
    // is called.
    gExtractAllSwitches[20] = 1;
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    const std::vector<std::wstring> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The test is asked for the point closest to the origin, and the bottom face holds the origin
    // itself, hence three zeros. The two parameters behind the prefix are not fixed here; they are
    // read from the text and judged against the surface.
    const std::wstring prefix = L"Closest point = 0.000000, 0.000000, 0.000000\n UVParams = ";
    ASSERT_EQ(texts[0].rfind(prefix, 0), 0u) << winplatform::WideToUtf8(texts[0]);
    double u = 0.0;
    double v = 0.0;
    ASSERT_EQ(std::swscanf(texts[0].c_str() + prefix.size(), L"%lf, %lf", &u, &v), 2);
    // The parameters are the surface's own at that point.
    CComPtr<ISelectionMgr> selection;
    Part()->GetSelectionManager(&selection);
    CComPtr<IDispatch> object;
    // Host selections are numbered from 1. The face is fetched again from the selection, which
    // also shows that the run left it selected.
    ASSERT_EQ(selection->GetSelectedObject(1, &object), S_OK);
    CComQIPtr<IFace> picked(object);
    ASSERT_TRUE(picked);
    CComPtr<ISurface> surface;
    ASSERT_EQ(picked->GetSurface(&surface), S_OK);
    double point[3] = {};
    double normal[3] = {};
    ASSERT_EQ(surface->Evaluate(u, v, point, normal), S_OK);
    // Evaluating the surface at the printed parameters must lead back to the origin. The tolerance
    // is wider than the 1e-9 used to find the face, because u and v have been through text.
    EXPECT_NEAR(std::hypot(point[0], point[1], point[2]), 0.0, 1e-6);
}

TEST_F(ExtractAllDispatcher, TheSingleRequestTestsAskTheHostWhatTheySay) {
    // Each row names a switch by its number from 1, a host call and how often the run must make
    // it. Switch 14 has two rows, so that both the adding and the removing of its 1024 menu items
    // are counted.
    struct Case {
        int switchNumber;
        const char* call;
        std::size_t times;
    };
    const Case cases[] = {{3, "IModelDoc2::EditRebuild", 1},
                          {6, "IModelDoc::FeatureLinearPattern", 1},
                          {14, "IZanthec::AddMenuItem", 1024},
                          {14, "IZanthec::RemoveMenuItem", 1024},
                          {16, "IModelDoc::InsertRib", 1},
                          {32, "IEntity::FindAttribute", 2},
                          {39, "IUserProgressBar::End", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switchNumber);
        // All switches go off before the row's own is set; otherwise the switch of the row before
        // would run again and spoil the counts.
        std::fill(std::begin(gExtractAllSwitches), std::end(gExtractAllSwitches), 0);
        gExtractAllSwitches[c.switchNumber - 1] = 1;
        winplatform::ClearMessageBoxRecords();
        // Cleared as late as possible before the run, so that the counts hold only what this one
        // switch asks of the host.
        m_host.ClearCallLog();
        const auto history = m_host.FeatureHistory(L"Plate");
        ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
        const auto& log = m_host.CallLog();
        EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), std::string(c.call))), c.times);
        EXPECT_TRUE(MessageTexts().empty()) << "every menu item added is removed again";
        // Nothing was selected to pattern and no rib sketch is open; the feature names under
        // the dispatcher are copied onto themselves.
        const auto after = m_host.FeatureHistory(L"Plate");
        ASSERT_EQ(after.size(), history.size());
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].name, history[i].name);
    }
}

namespace {

/// A counterbore of the given radius and depth cut by a full turn about the plate's hole; the
/// name of the revolved cut, or in brackets the step that failed.
std::wstring CutCounterbore(IModelDoc* document, double radius, double depth) {
    // The three points span the plane y = 0.03, which contains the axis of the plate's hole at
    // (0.05, 0.03). The profile is drawn in that plane and turned about that axis.
    const double first[3] = {0.05, 0.03, 0.0};
    const double second[3] = {0.06, 0.03, 0.0};
    const double third[3] = {0.05, 0.03, 0.01};
    CComPtr<IFeature> plane;
    if (document->CreatePlaneThroughPoints(first, second, third, 0, &plane) != S_OK) return L"(no plane)";
    if (document->InsertSketch() != S_OK) return L"(no sketch)";
    CComPtr<ISketch> sketch;
    // Used below as a model-to-sketch transform: entries 0 to 8 turn, 9 to 11 shift and entry 12
    // scales.
    double t[13] = {};
    if (document->GetActiveSketch(&sketch) != S_OK || !sketch || sketch->GetTransform(t) != S_OK) return L"(no sketch transform)";
    // Model points in the sketch's own coordinates.
    const auto local = [&](double x, double y, double z) {
        // Each output coordinate is the point multiplied by one column of the rotation, then
        // scaled, then shifted. The shift is added after the scaling and is not scaled itself.
        std::array<double, 3> out{};
        for (int j = 0; j < 3; ++j) out[j] = (x * t[j] + y * t[3 + j] + z * t[6 + j]) * t[12] + t[9 + j];
        return out;
    };
    const double top = 0.01;
    // The profile starts at x = 0.052, inside the hole of radius 0.005, so it overlaps empty space
    // and never touches the axis at 0.05. For radius 0.012 and depth 0.003 it runs from x = 0.052
    // to 0.062 and from z = 0.007 to the top at 0.01.
    const double corners[4][2] = {{0.052, top - depth}, {0.05 + radius, top - depth}, {0.05 + radius, top}, {0.052, top}};
    // The index wraps with % 4, so the fourth line ends at the first corner and the profile is
    // closed.
    for (int i = 0; i < 4; ++i) {
        CComPtr<ISketchSegment> line;
        const auto a = local(corners[i][0], 0.03, corners[i][1]);
        const auto b = local(corners[(i + 1) % 4][0], 0.03, corners[(i + 1) % 4][1]);
        if (document->CreateSketchLine(a[0], a[1], a[2], b[0], b[1], b[2], &line) != S_OK) return L"(no line)";
    }
    // The centre line is the hole's own axis from the bottom to the top of the plate; the revolve
    // turns about it. It has to be drawn before the cut is asked for.
    const auto from = local(0.05, 0.03, 0.0);
    const auto to = local(0.05, 0.03, top);
    if (document->CreateSketchCentreLine(from[0], from[1], from[2], to[0], to[1], to[2]) != S_OK) return L"(no centre line)";
    CComQIPtr<IPartDoc> part(document);
    if (!part || part->FeatureRevolveCut(2 * std::numbers::pi, 1, 0.0, hostapi::kRevolveOneDirection) != S_OK)
        return L"(no revolved cut)";
    CComPtr<IFeature> feature;
    CComBSTR name;
    if (document->GetFirstFeature(&feature) != S_OK) return L"(no feature)";
    // The new cut is the last feature of the tree. The loop keeps the last feature that existed
    // while `next` runs ahead to null, and `next` is released before it is used as an output
    // again.
    for (CComPtr<IFeature> next = feature; next;) {
        feature = next;
        next.Release();
        feature->GetNextFeature(&next);
    }
    feature->GetName(&name);
    return korvath::com::BstrToWString(name);
}

// Gives -1 when the dimension is missing or cannot be read. No full turn compares equal to that,
// so the caller's check fails instead of passing on a leftover 0.
double FirstAngle(IModelDoc* document, const wchar_t* dimensionName) {
    CComPtr<IDimension> dimension;
    double value = 0.0;
    if (CComQIPtr<IModelDoc2>(document)->Parameter(CComBSTR(dimensionName), &dimension) != S_OK ||
        dimension->GetSystemValue(&value) != S_OK)
        return -1.0;
    return value;
}

}  // namespace

TEST_F(ExtractAllDispatcher, TheDimensionTestSetsBothRevolvesAndRebuildsOnlyWhenItFoundBoth) {
    // 234 is no angle a revolve can turn by: the host refuses it and both cuts keep their full
    // turn, whatever the test asks.
    const std::wstring first = CutCounterbore(Part(), 0.012, 0.003);
    ASSERT_EQ(first, L"Cut-Revolve1");
    CComPtr<IFeature> base;
    // The first cut is renamed so that the part has a "Base-Revolve". That frees the host's name,
    // and the second cut made later is again called "Cut-Revolve1", which completes the pair of
    // names this test reads its angles from.
    ASSERT_EQ(Part()->GetFeatureByName(CComBSTR(first.c_str()), &base), S_OK);
    VARIANT_BOOL renamed = VARIANT_FALSE;
    ASSERT_EQ(base->SetName(CComBSTR(L"Base-Revolve"), &renamed), S_OK);
    ASSERT_TRUE(renamed == VARIANT_TRUE);

    // How often a run must look up a dimension, set one and rebuild. The lookups are counted apart
    // from the settings because a failed lookup is still a call.
    struct Expected {
        std::size_t lookUps, settings, rebuilds;
    };
    // Runs switch 31 alone and compares the three counts. The lambda returns nothing, so a failed
    // assertion inside it ends only that run.
    const auto run = [&](const Expected& expected) {
        std::fill(std::begin(gExtractAllSwitches), std::end(gExtractAllSwitches), 0);
        gExtractAllSwitches[30] = 1;
        m_host.ClearCallLog();
        ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
        const auto& log = m_host.CallLog();
        const auto count = [&](const char* call) {
            return static_cast<std::size_t>(std::count(log.begin(), log.end(), std::string(call)));
        };
        EXPECT_EQ(count("IModelDoc2::Parameter"), expected.lookUps);
        EXPECT_EQ(count("IDimension::SetSystemValue"), expected.settings);
        EXPECT_EQ(count("IModelDoc::ForceRebuild"), expected.rebuilds);
        EXPECT_TRUE(MessageTexts().empty());
    };
    {
        SCOPED_TRACE("the base revolve alone: it is set, and with no revolved cut no rebuild follows");
        // Two lookups but one setting: the base dimension is found and set, the second lookup
        // finds nothing, and the rebuild is left out.
        run({2, 1, 0});
    }
    const std::wstring second = CutCounterbore(Part(), 0.009, 0.005);
    ASSERT_EQ(second, L"Cut-Revolve1");
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(Part())->GetBody(&body);
    double before[12] = {};
    // Taken after the second cut and before the run, so the comparison at the end covers the
    // effect of the dimension test alone.
    ASSERT_TRUE(body && body->GetMassProperties(1.0, before) == S_OK);
    {
        SCOPED_TRACE("both: both are set and the part is rebuilt");
        run({2, 2, 1});
    }
    EXPECT_NEAR(FirstAngle(Part(), L"d1@Base-Revolve"), 2 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(FirstAngle(Part(), L"d1@Cut-Revolve1"), 2 * std::numbers::pi, 1e-12);
    // The old body is let go and asked for again, so that the figures come from the part as it
    // stands after the rebuild.
    body.Release();
    CComQIPtr<IPartDoc>(Part())->GetBody(&body);
    double after[12] = {};
    ASSERT_TRUE(body && body->GetMassProperties(1.0, after) == S_OK);
    // Entry 3 of the mass properties is the volume. The tolerance is a billionth of the value
    // itself, since the volume of this small part is far below 1.
    EXPECT_NEAR(after[3], before[3], before[3] * 1e-9);
}

// The base dimension is looked up first, and when it is missing the second is not even tried: one
// lookup here, against two in the test above where the base exists.
TEST_F(ExtractAllDispatcher, TheDimensionTestOnAPartWithoutRevolvesStopsAtTheFirstLookUp) {
    const auto history = m_host.FeatureHistory(L"Plate");
    gExtractAllSwitches[30] = 1;
    m_host.ClearCallLog();
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    const auto& log = m_host.CallLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IModelDoc2::Parameter")), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IModelDoc::ForceRebuild")), 0);
    EXPECT_EQ(m_host.FeatureHistory(L"Plate").size(), history.size());
}

TEST_F(ExtractAllDispatcher, TheSplineTestNeedsTheCurrentDocument) {
    CComBSTR none(L"");
    CComBSTR edge(L"EDGE");
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(Part()->SelectByID(none, edge, 0.05, 0.0, 0.01, VARIANT_FALSE, 0, &selected), S_OK);
    ASSERT_TRUE(selected == VARIANT_TRUE);
    // An edge is selected and the host has an active document, but the add-in has no current one.
    // This is the condition under test, so it is asserted and not assumed.
    ASSERT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    gExtractAllSwitches[25] = 1;
    m_host.ClearCallLog();
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    const auto& log = m_host.CallLog();
    // Looks for "Spline" anywhere in the name of a call, so that any spline request counts,
    // whichever interface it is made on.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& call) { return call.find("Spline") != std::string::npos; }),
              0);
}

TEST_F(ExtractAllDispatcher, WithEverySwitchOffNothingRuns) {
    const auto before = m_host.CallLog().size();
    EXPECT_EQ(g_pKVApp->ExtractAll(), 1);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_GE(m_host.CallLog().size(), before);
    // A switch is turned on before the document is closed, so the 0 that follows comes from the
    // missing document and not from having nothing to run. With a document and no switch the
    // answer was 1.
    gExtractAllSwitches[0] = 1;
    ASSERT_TRUE(m_host.CloseDocument(L"Plate"));
    EXPECT_EQ(g_pKVApp->ExtractAll(), 0) << "no active document";
    EXPECT_TRUE(MessageTexts().empty());
}

// ---- the dumps ------------------------------------------------------------------------------------------

TEST_F(DeveloperTools, OrientationDumpsHoldOneBlockPerSampledView) {
    ASSERT_EQ(g_pKVApp->DumpOrientationData(), 1);
    const std::string text = Read(DiagnosticFile("orient.dat"));
    // Each block ends with three newlines and has six in all, which gives 144 * 6 = 864 newlines.
    // The two counts together fix both the number of the blocks and their shape.
    EXPECT_EQ(Count(text, "\n\n\n"), 144u);
    EXPECT_EQ(Count(text, "\n"), 144u * 6);

    // The second dump belongs to a document object and goes to a file of its own. createDoc is
    // paired with removeDoc, so the add-in has no current document afterwards.
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->DumpOrientationData(), 1);
    g_pKVApp->removeDoc();
    const std::string turned = Read(DiagnosticFile("orientnew.dat"));
    EXPECT_EQ(Count(turned, "\n\n\n"), 144u);
    // The view turned between the samples: the first two blocks differ.
    const std::size_t end = turned.find("\n\n\n");
    // `end` is the length of the first block, and the second starts three newlines further on.
    // Taking the same length from there compares block with block.
    EXPECT_NE(turned.substr(0, end), turned.substr(end + 3, end));
    EXPECT_FALSE(fs::exists(fs::current_path() / "e:")) << "nothing relative to the current folder";
}

TEST_F(DeveloperTools, AnOrientationDumpNeverWritesThroughAPlantedLink) {
    const fs::path victim = fs::path(m_scratch.Path()) / "victim.txt";
    std::ofstream(victim) << "keep me\n";
    // The folder must be there before the link can be put into it, as the add-in has not written
    // anything yet.
    fs::create_directories(DiagnosticFile("orientnew.dat").parent_path());
    fs::create_symlink(victim, DiagnosticFile("orientnew.dat"));
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    // The dump itself succeeds. What changes is the name in the folder: the link is replaced by a
    // regular file, and the file it pointed to keeps its text.
    EXPECT_EQ(document->DumpOrientationData(), 1);
    g_pKVApp->removeDoc();
    EXPECT_EQ(Read(victim), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(DiagnosticFile("orientnew.dat")));
    // No temporary file is left behind.
    std::size_t files = 0;
    // The folder held only the link before the dump, so exactly one entry must remain, the dump
    // under its final name.
    for (const auto& entry : fs::directory_iterator(DiagnosticFile("orientnew.dat").parent_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(DeveloperTools, BodyDumpWalksFacesLoopsAndCoedges) {
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(Part())->GetBody(&body);
    ASSERT_TRUE(body);
    const fs::path path = fs::path(m_scratch.Path()) / "body.txt";
    ASSERT_EQ(g_pKVApp->AnalyseBody(body, path.string().c_str()), 1);
    const std::string text = Read(path);
    // Six flat sides and the wall of the hole make seven faces. The text must be found at position
    // 0, so nothing may come before this line.
    EXPECT_EQ(text.rfind("Number of faces = 7\n", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(Count(text, "FACE # "), 7u);
    // The top and the bottom each have an outer loop and the hole's loop.
    EXPECT_EQ(Count(text, "     LOOP # 2\n"), 2u);
    // The number of coedges is taken from the dump itself, and the samples are judged against it:
    // ten per coedge, with 9 as the last index once in each block.
    const std::size_t coedges = Count(text, "          COEDGE # ");
    EXPECT_EQ(Count(text, "ptIndex = "), 10 * coedges) << "ten samples per edge block";
    EXPECT_EQ(Count(text, "ptIndex = 9, "), coedges);
}

// ---- the mass-property check --------------------------------------------------------------------------

TEST(MassPropertyCheck, JudgesEveryFigureOfThePart) {
    // The figures fit a plate of 0.1 by 0.06 by 0.01: volume 6e-5, area 2 * (0.006 + 0.001 +
    // 0.0006) = 0.0152, centre at half of each side. The size 0.117 is the length of its diagonal.
    HostMassSnapshot before;
    before.values = {0.05, 0.03, 0.005, 6e-5, 0.0152, 6e-5, 2e-8, 5e-8, 7e-8, 0.0, 0.0, 0.0};
    before.size = 0.117;
    struct Case {
        const char* name;
        // The entry of `values` that is disturbed. By the rows below, 0 is part of the centre of
        // mass, 3 the volume, 4 the area, 8 a moment and 9 a product of inertia.
        int index;
        double change;
        int differs;
    };
    const Case cases[] = {
        {"the same", 0, 0.0, 0},
        {"noise in the volume", 3, 1e-14, 0},
        {"the volume", 3, 1e-9, 1},
        {"the area", 4, 1e-6, 1},
        {"the centre of mass moved", 0, 1e-5, 1},
        {"a product of inertia alone", 9, 1e-11, 1},  // what the former check did not look at
        {"a moment alone", 8, 1e-11, 1},
        {"no number", 3, std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) {
        HostMassSnapshot after = before;
        // One figure at a time is changed in a copy. For the volume of 6e-5, 1e-14 must pass as
        // noise while 1e-9 must be seen. Adding NaN makes the figure NaN, for which every "greater
        // than" test is false, so the check has to catch it in another way.
        after.values[c.index] += c.change;
        EXPECT_EQ(CompareHostMassSnapshots(before, after), c.differs) << c.name;
    }
    // Two missing snapshots count as no difference, and one missing beside one present counts as a
    // difference.
    EXPECT_EQ(CompareHostMassSnapshots(std::nullopt, std::nullopt), 0);
    EXPECT_EQ(CompareHostMassSnapshots(before, std::nullopt), 1);
}

// ---- helpers of the developer tests -------------------------------------------------------------------------

TEST(DeveloperHelpers, AnalyticCodesMapToTheHostsKinds) {
    // Codes 1 to 5 map to 0 to 4, and everything else in the range, 0, 6 and 7, falls to 5.
    const int expected[8] = {5, 0, 1, 2, 3, 4, 5, 5};
    for (short code = 0; code < 8; ++code) EXPECT_EQ(KVAPP::MapSimGeomFaceToKVFace(code), expected[code]) << code;
}

TEST(DeveloperHelpers, ALockedArrayIsUnlockedOnceAndDestroyed) {
    VARIANT packed = MakeTypedDispatchArrayVariant(nullptr, 0);
    EXPECT_EQ(packed.vt, VT_ARRAY | VT_DISPATCH);
    ASSERT_NE(packed.parray, nullptr);
    // SafeArrayDestroy refuses an array that is still locked, so this lock makes the helper show
    // that it unlocks before it destroys. Without the lock the test could not tell the difference.
    ASSERT_EQ(SafeArrayLock(packed.parray), S_OK);
    EXPECT_EQ(DestroyVariantArray(packed), 1);
    // The other packer leaves out the element type and sets VT_ARRAY alone. The destroying helper
    // must therefore go by the array flag and not by the full type.
    VARIANT plain = MakeDispatchArrayVariant(nullptr, 0);
    EXPECT_EQ(plain.vt, VT_ARRAY);
    EXPECT_EQ(DestroyVariantArray(plain), 1);
}

TEST_F(DeveloperTools, TheHoleCommandsCutAHoleOfTheGivenSizeWhereTheFaceIsPicked) {
    // The plate is 0.1 by 0.06 by 0.01 with a through hole of radius 0.005 at (0.05, 0.03).
    const double radius = 0.004;
    // Less than the plate's thickness of 0.01, so the hole is blind and its volume is that of a
    // plain cylinder.
    const double depth = 0.006;
    for (const bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard hole" : "simple hole");
        KVDocument* document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        const double before = testsupport::HostPartVolume(Part().p);
        // Both holes go into the same plate, one after the other. x = 0.02 and x = 0.08 keep them
        // clear of the through hole at 0.05 and of each other, so each pass removes a full
        // cylinder.
        FRPosition point(wizard ? 0.02 : 0.08, 0.03, 0.01);
        const int made = wizard ? document->CreateHWSimpleHole(0, depth, point, radius)
                                : document->CreateModifiedSimpleHole(0, depth, point, radius);
        EXPECT_EQ(made, 1);
        // The loss must be pi * 0.004 * 0.004 * 0.006, about 3.0e-7. The volume before is read
        // anew in each pass, so the second hole is not charged with the first.
        EXPECT_NEAR(before - testsupport::HostPartVolume(Part().p), std::numbers::pi * radius * radius * depth, 1e-9);
        FRPosition away(0.5, 0.5, 0.5);
        EXPECT_EQ(wizard ? document->CreateHWSimpleHole(0, depth, away, radius)
                         : document->CreateModifiedSimpleHole(0, depth, away, radius),
                  0)
            << "no face at the point";
        g_pKVApp->removeDoc();
    }
}

}  // namespace

// ---- the pattern test dialog ---------------------------------------------------------------------

namespace {

// Gives -1 when there is no document or no selection manager, so that a count of 0 means an empty
// selection and nothing else.
int SelectedCount(IModelDoc* document) {
    CComPtr<ISelectionMgr> selection;
    if (document == nullptr || FAILED(document->GetSelectionManager(&selection)) || !selection) return -1;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    return static_cast<int>(count);
}



TEST_F(DeveloperTools, ThePatternTestOffersByDefaultOnlyAndItsSecondDirectionFollowsTheCheckBox) {
    // With an active document, choosing "BY DEFAULT" clears the host's selection.
    const bool created = g_pKVApp->GetCurrentActiveDocument() == nullptr;
    if (created) {
        ASSERT_NE(g_pKVApp->createDoc(), nullptr);
    }
    ASSERT_NE(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    int opened = 0;
    // The same driver serves both openings further down, so all its expectations are checked
    // twice, and the second opening must start from the defaults again whatever the first one
    // changed.
    CModalDriverScope driver([&](CWnd& window) {
        // The cast to a reference throws if another dialog is running, so a wrong window cannot
        // pass unnoticed.
        auto& dialog = dynamic_cast<CPatternDlg&>(window);
        ++opened;
        EXPECT_EQ(dialog.m_Features.GetCount(), 1);
        CString text;
        dialog.m_Features.GetLBText(0, text);
        EXPECT_EQ(text, CString(L"BY DEFAULT"));
        EXPECT_EQ(dialog.m_Features.GetCurSel(), 0);
        EXPECT_EQ(dialog.m_nFirstCount, -1);
        EXPECT_DOUBLE_EQ(dialog.m_dFirstSpacing, -0.001);
        // The second kind disables the check box without changing its value.
        AfxPressButton(dialog, CPatternDlg::IDC_SECOND_DIRECTION);
        EXPECT_EQ(dialog.m_bSecondDirection, 1);
        EXPECT_TRUE(dialog.GetDlgItem(CPatternDlg::IDC_SECOND_COUNT)->IsWindowEnabled());
        AfxPressButton(dialog, CPatternDlg::IDC_KIND_SECOND);
        EXPECT_FALSE(dialog.GetDlgItem(CPatternDlg::IDC_SECOND_DIRECTION)->IsWindowEnabled());
        EXPECT_EQ(dialog.IsDlgButtonChecked(CPatternDlg::IDC_SECOND_DIRECTION), BST_CHECKED);
        EXPECT_EQ(dialog.m_nKind, 1);
        // The second kind leaves the three fields of the second direction enabled, because the
        // check box, though disabled, still holds its mark.
        for (const int id : {CPatternDlg::IDC_SCROLL_SECOND, CPatternDlg::IDC_SECOND_SPACING, CPatternDlg::IDC_SECOND_COUNT})
            EXPECT_TRUE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
        // Going back to the first kind gives the check box back. Taking its mark off then disables
        // the same three fields, so they follow the mark and not the kind alone.
        AfxPressButton(dialog, CPatternDlg::IDC_KIND_FIRST);
        EXPECT_TRUE(dialog.GetDlgItem(CPatternDlg::IDC_SECOND_DIRECTION)->IsWindowEnabled());
        AfxPressButton(dialog, CPatternDlg::IDC_SECOND_DIRECTION);
        for (const int id : {CPatternDlg::IDC_SCROLL_SECOND, CPatternDlg::IDC_SECOND_SPACING, CPatternDlg::IDC_SECOND_COUNT})
            EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
        // Choosing "BY DEFAULT" clears the highlight and highlights nothing.
        VARIANT_BOOL selected = VARIANT_FALSE;
        // Puts a face into the selection first; otherwise a count of 0 after the choice would
        // prove nothing.
        Part()->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), 0.0, 0.0, 0.01, VARIANT_FALSE, 0, &selected);
        AfxSelectListItem(dialog.m_Features, 0);
        EXPECT_EQ(SelectedCount(Part()), 0);
        AfxPressButton(dialog, CPatternDlg::IDC_NOTHING);
        AfxPressButton(dialog, IDOK);
        return IDOK;
    });
    UI_OnTestPattern();
    EXPECT_EQ(opened, 1);
    // The command handler and the application's method open the same dialog, so the count goes
    // from 1 to 2.
    EXPECT_EQ(g_pKVApp->TestPatternManager(), 1);
    EXPECT_EQ(opened, 2);
    if (created) g_pKVApp->removeDoc();
}

// Built on the plain environment and not on DeveloperTools, because the test must set a debug
// variable and open a plate of its own before the add-in starts.
class PatternTestDialog : public appcoretest::AppCoreEnvironment {
protected:
    // The variable is a global cell, so it goes back to 0 here even when the test has stopped at a
    // failed assertion.
    void TearDown() override {
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        AppCoreEnvironment::TearDown();
    }
};

TEST_F(PatternTestDialog, AFeatureOfTheTreeIsFoundByItsExactNameAndHighlighted) {
    SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
    auto& host = m_host;
    ASSERT_TRUE(host.OpenPartFromShape(testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01), L"Plate").ok());
    ASSERT_EQ(Start(), 1);
    KVAPP& app = *g_pKVApp;
    // The options are set before the extraction, which reads them while it runs. The run must
    // leave a feature tree with "Hole-1" in it for the rest of the test.
    app.SetRecognizeHolesOption(1);
    app.SetInteractiveFROption(0);
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    KVDocument* document = app.GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr);
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    CPFTreeFeat* hole = FindTreeFeatureByName(L"Hole-1");
    ASSERT_NE(hole, nullptr);
    // The name must match exactly: a different case and a trailing blank both fail. "BY DEFAULT"
    // is an entry of the dialog's list and not a feature, so it is not found either.
    EXPECT_EQ(FindTreeFeatureByName(L"hole-1"), nullptr);
    EXPECT_EQ(FindTreeFeatureByName(L"Hole-1 "), nullptr);
    EXPECT_EQ(FindTreeFeatureByName(L"BY DEFAULT"), nullptr);

    CComPtr<IModelDoc> part = host.FindDocument(L"Plate");
    // What the driver sees is carried out of the dialog and judged afterwards. The two counts
    // start at -1, which stays visible if the driver never ran or never got that far.
    std::vector<std::wstring> offered;
    int highlighted = -1;
    int cleared = -1;
    CModalDriverScope driver([&](CWnd& window) {
        auto& dialog = dynamic_cast<CPatternDlg&>(window);
        for (int i = 0; i < dialog.m_Features.GetCount(); ++i) {
            CString text;
            dialog.m_Features.GetLBText(i, text);
            offered.emplace_back(static_cast<const wchar_t*>(text));
        }
        // The names were copied in list order from 0, so the position in the vector is also the
        // index to select in the dialog.
        const auto at = std::find(offered.begin(), offered.end(), L"Hole-1");
        if (at != offered.end()) AfxSelectListItem(dialog.m_Features, static_cast<int>(at - offered.begin()));
        highlighted = SelectedCount(part);
        AfxSelectListItem(dialog.m_Features, 0);
        cleared = SelectedCount(part);
        return IDCANCEL;
    });
    // The dialog takes the address of the tree's own list, so the tree has to live until DoModal
    // has returned.
    CPatternDlg dialog(&tree->GetFeatureList());
    dialog.DoModal();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), L"BY DEFAULT");
    // One entry more than the tree has features, for the "BY DEFAULT" that stands in front.
    EXPECT_EQ(offered.size(), static_cast<std::size_t>(tree->GetFeatureList().GetCount()) + 1);
    EXPECT_NE(std::find(offered.begin(), offered.end(), L"Hole-1"), offered.end());
    EXPECT_GT(highlighted, 0) << "the hole's faces are selected";
    EXPECT_EQ(cleared, 0);
}

// ---- the assembly walk ---------------------------------------------------------------------------

/// An assembly "top.x" holding the plate and a sub-assembly "outer" that holds a second part,
/// "inner", saved to a part file.
class AssemblyWalk : public DeveloperTools {
protected:
    void SetUp() override {
        DeveloperTools::SetUp();
        const fs::path file = fs::path(m_scratch.Path()) / "inner.zqtprt";
        // The part is opened from a shape, saved, closed and opened again from its file, so that
        // the component placed below is a document with a path. The walk closes the part through
        // that path.
        ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.05, 0.04, 0.01, 0.004), L"inner").ok());
        CComBSTR path(winplatform::ToWindowsPath(file.string()).c_str());
        VARIANT_BOOL saved = VARIANT_FALSE;
        ASSERT_EQ(m_host.FindDocument(L"inner")->SaveAs(path, &saved), S_OK);
        ASSERT_TRUE(saved == VARIANT_TRUE);
        ASSERT_TRUE(m_host.CloseDocument(L"inner"));
        auto inner = m_host.OpenPart(file);
        ASSERT_TRUE(inner.ok());
        m_inner = *inner;
        CComQIPtr<IAssemblyDoc> outer(m_host.NewDocument(hostapi::kDocumentAssembly, L"outer"));
        ASSERT_TRUE(outer);
        // Built from the inside out: the part goes into "outer", then the plate and "outer" into
        // the top. The offsets of 0.1 and 0.2 put the components at different places.
        ASSERT_EQ(outer->AddComponent(m_inner, 0.1, 0, 0, nullptr), S_OK);
        m_top = m_host.NewDocument(hostapi::kDocumentAssembly, L"top.x");
        CComQIPtr<IAssemblyDoc> top(m_top);
        ASSERT_TRUE(top);
        ASSERT_EQ(top->AddComponent(Part(), 0, 0, 0, nullptr), S_OK);
        ASSERT_EQ(top->AddComponent(CComQIPtr<IModelDoc>(outer), 0, 0.2, 0, nullptr), S_OK);
        // The refusal can only be tested once "outer" is in the top assembly; adding the top to
        // "outer" would then close a circle.
        EXPECT_NE(outer->AddComponent(m_top, 0, 0, 0, nullptr), S_OK) << "an assembly cannot hold itself";
        winplatform::ClearMessageBoxRecords();
    }

    /// The name of the component selected in the top assembly; empty when none is.
    std::wstring SelectedComponent() const {
        // Looks only at the first selected object. No selection, an object of another type and a
        // failed read all end in the empty name.
        CComPtr<ISelectionMgr> selection;
        m_top->GetSelectionManager(&selection);
        LONG type = 0;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObjectType(1, &type) != S_OK || type != hostapi::kSelectComponent ||
            selection->GetSelectedObject(1, &object) != S_OK)
            return {};
        CComQIPtr<IComponent> component(object);
        CComBSTR name;
        if (component) component->GetName(&name);
        return korvath::com::BstrToWString(name.m_str);
    }

    CComPtr<IModelDoc> m_inner;
    CComPtr<IModelDoc> m_top;
};

TEST_F(AssemblyWalk, AsksAboutEachPartComponentAndWalksEveryLevel) {
    // The answers are queued before the call, since the walk asks while it runs. They are used in
    // the order of the questions, one for each part component.
    winplatform::QueueMessageBoxAnswer(IDNO);
    winplatform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(g_pKVApp->TestSelectionManager(), 1);
    // The plate, then the part inside the sub-assembly; the sub-assembly is never asked about.
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 2u);
    EXPECT_EQ(SelectedComponent(), L"") << "a declined part is not selected";
}

TEST_F(AssemblyWalk, APartTakenIsSelectedByItsQualifiedNameOpenedRecognisedAndClosed) {
    // No for the plate and yes for the nested part, so the test reaches a component that is not a
    // direct child of the active assembly and needs its qualified name.
    winplatform::QueueMessageBoxAnswer(IDNO);
    winplatform::QueueMessageBoxAnswer(IDYES);
    m_host.ClearCallLog();
    EXPECT_EQ(g_pKVApp->TestSelectionManager(), 1);
    // "outer-1@top/inner-1@outer" named the nested component.
    EXPECT_EQ(SelectedComponent(), L"outer-1/inner-1");
    const auto& log = m_host.CallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "IAssemblyDoc::OpenCompFile"), log.end());
    // The part was open when the test began, so its absence shows that the walk closed it after
    // the recognition.
    EXPECT_FALSE(m_host.FindDocument(L"inner")) << "the part is closed through its path";
}

TEST_F(AssemblyWalk, OnAPartOrWithoutADocumentThereIsNothingToWalk) {
    ASSERT_TRUE(m_host.ActivateDocument(L"Plate"));
    EXPECT_EQ(g_pKVApp->TestSelectionManager(), 0);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
}

// Calls the recursive step directly on the two children of the root: the plate has no children and
// gives 0, the sub-assembly has one and gives 1. The two answers queued are for the plate and for
// the part inside the sub-assembly.
TEST_F(AssemblyWalk, AComponentWithoutChildrenEndsTheWalkWithNone) {
    CComQIPtr<IAssemblyDoc> top(m_top);
    CComPtr<IConfiguration> configuration;
    ASSERT_EQ(top->GetActiveConfiguration(&configuration), S_OK);
    CComPtr<IComponent> root;
    ASSERT_EQ(configuration->GetRootComponent(&root), S_OK);
    // Plain pointers filled by the host. Each carries a reference that the caller has to release,
    // which the loop at the end does.
    IComponent* children[2] = {};
    LONG written = 0;
    ASSERT_EQ(root->GetChildren(2, children, &written), S_OK);
    ASSERT_EQ(written, 2);
    winplatform::QueueMessageBoxAnswer(IDNO);
    winplatform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(g_pKVApp->TraverseChildren(children[0], root), 0) << "the plate";
    EXPECT_EQ(g_pKVApp->TraverseChildren(children[1], root), 1) << "the sub-assembly and its part";
    for (IComponent* child : children) child->Release();
}

}  // namespace

namespace {

TEST_F(DeveloperTools, TheFeatureSolidsGoBackOntoACopyOfTheBody) {
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(Part())->GetBody(&body);
    ASSERT_TRUE(body);
    const MOD_BODY part(body.p);
    const double volume = part.volume();
    // The engine is started on a copy, so that `part` still describes the original body when the
    // feature solids are added to it and its volume is compared.
    const MOD_BODY work = part.copy();
    ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
    MOD_BODY remaining;
    FEAT_SET* raw = nullptr;
    ASSERT_GT(afr_recog_atomic_features(work.data(), remaining, raw), 0);
    // Takes over the set the recognition handed out through a plain pointer, so it is freed
    // however the test ends.
    std::unique_ptr<FEAT_SET> set(raw);
    ASSERT_NE(set, nullptr);
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->add_feature_solids_to_original_body(part, set.get(), set->num_feat()), 1);
    EXPECT_EQ(document->add_feature_solids_to_original_body(part, set.get(), set->num_feat() + 3), 1)
        << "indices past the set are passed over";
    // Without a set, or with an empty body, there is nothing to add and the answer is 0. An index
    // past the set, tried above, is not such an error.
    EXPECT_EQ(document->add_feature_solids_to_original_body(part, nullptr, 1), 0);
    EXPECT_EQ(document->add_feature_solids_to_original_body(MOD_BODY(), set.get(), 1), 0);
    g_pKVApp->removeDoc();
    EXPECT_DOUBLE_EQ(part.volume(), volume) << "the body given is not changed";
}

}  // namespace

namespace {

/// The face of the active part's sheet or solid selected at the point.
CComPtr<IFace2> FaceSelectedAt(IModelDoc* document, double x, double y, double z) {
    // The selection is replaced and not extended, so the object read back at position 1 is the one
    // found at this point. A failed pick returns a null face.
    CComBSTR none(L"");
    CComBSTR type(L"FACE");
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(none, type, x, y, z, VARIANT_FALSE, 0, &selected);
    CComPtr<ISelectionMgr> selection;
    CComPtr<IDispatch> object;
    if (selected != VARIANT_TRUE || document->GetSelectionManager(&selection) != S_OK ||
        selection->GetSelectedObject(1, &object) != S_OK)
        return {};
    return CComQIPtr<IFace2>(object);
}

TEST_F(DeveloperTools, TheSplineProbeReadsTheSheetsPatchAndEvaluatesItsMiddle) {
    ASSERT_EQ(g_pKVApp->BuildSheetBody(), 1);
    // The middle of the patch lies beside the plate, at the average of its control points.
    const double middle[3] = {-0.003713268, 0.0188315725, 0.01};
    CComPtr<IFace2> patch = FaceSelectedAt(Part(), middle[0], middle[1], middle[2]);
    ASSERT_TRUE(patch);
    CComPtr<ISurface> surface;
    ASSERT_EQ(patch->GetSurface(&surface), S_OK);
    FRPosition point;
    FRUnitVector normal;
    ASSERT_EQ(ProbeBSplineSurface(surface, patch, &point, &normal), 1);
    EXPECT_NEAR(point.x(), middle[0], 1e-9);
    EXPECT_NEAR(point.y(), middle[1], 1e-9);
    EXPECT_NEAR(point.z(), middle[2], 1e-9);
    // Only the size of the z part is checked: the patch is flat there, and which way its normal
    // points is left open.
    EXPECT_NEAR(std::abs(normal.z()), 1.0, 1e-9);
    // The definition the modeler layer reads is the one the sheet was made from.
    int* header = nullptr;
    double* uKnots = nullptr;
    double* vKnots = nullptr;
    double* controls = nullptr;
    // The four arrays come from new[] and belong to the caller from here on, hence the four
    // delete[] after the checks.
    ASSERT_EQ(MOD_SURFACE(surface, patch).get_bspline_params(header, uKnots, vKnots, controls), 1);
    EXPECT_EQ(std::vector<int>(header, header + 7), (std::vector<int>{4, 4, 4, 4, 3, 0, 0}));
    // Eight knots, four at each end, and four control points each way: 16 points of three numbers.
    // Index 3 * 15 + 1 is therefore the y of the last point.
    EXPECT_EQ(std::vector<double>(uKnots, uKnots + 8), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(controls[0], 0.105032432);
    EXPECT_DOUBLE_EQ(controls[1], -0.053311916);
    EXPECT_DOUBLE_EQ(controls[3 * 15 + 1], 0.090975061);
    delete[] header;
    delete[] uKnots;
    delete[] vKnots;
    delete[] controls;

    // A plane is no B-spline.
    CComPtr<IFace2> top = FaceSelectedAt(Part(), 0.02, 0.02, 0.01);
    ASSERT_TRUE(top);
    CComPtr<ISurface> plane;
    ASSERT_EQ(top->GetSurface(&plane), S_OK);
    // A surface of another kind and missing pointers both give 0, so a caller can probe any picked
    // face without testing its kind first.
    EXPECT_EQ(ProbeBSplineSurface(plane, top), 0);
    EXPECT_EQ(ProbeBSplineSurface(nullptr, nullptr), 0);
}

}  // namespace

namespace {

class SelectionManagerDialog : public DeveloperTools {
protected:
    /// Selects the face (or edge) through the point, appending when asked, as the developer does.
    void Pick(const wchar_t* type, double x, double y, double z, bool append) {
        // Also asserts that something was picked, but a failed assertion leaves only this helper
        // and not the calling test.
        CComBSTR none(L"");
        CComBSTR kind(type);
        VARIANT_BOOL selected = VARIANT_FALSE;
        Part()->SelectByID(none, kind, x, y, z, append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
        ASSERT_TRUE(selected == VARIANT_TRUE);
    }

    // Packs each record into one number, type * 10 + active: 11 is an active record of type 1, 10
    // the same one switched off, 1 an active record of type 0 and 21 an active one of type 2.
    static std::vector<int> States(KVSelectionManager& manager) {
        std::vector<int> states;
        const CObList& records = manager.GetRecords();
        // GetNext returns the current entry and moves the position on, so it may be called only
        // once per round. Entries that are not selection records are left out.
        for (POSITION at = records.GetHeadPosition(); at != nullptr;)
            if (auto* record = dynamic_cast<KVSelectedObject*>(records.GetNext(at)))
                states.push_back(record->Type() * 10 + record->IsActive());
        return states;
    }

    static LONG HostSelectionCount(IModelDoc* document) {
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        LONG count = 0;
        selection->GetSelectedObjectCount(&count);
        return count;
    }
};

TEST_F(SelectionManagerDialog, EachHostSelectionChangeReachesTheManagerAndTheList) {
    Pick(L"FACE", 0.02, 0.02, 0.01, false);
    KVTestSelMgr dialog(nullptr);
    {
        CTestResourceSwitch resources;
        ASSERT_EQ(dialog.Open(), 1);
    }
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    ASSERT_NE(document, nullptr) << "the dialog makes the document";
    KVSelectionManager& manager = *document->GetSelectionManager();
    // Lets the messages waiting in the queue be handled before the records are read; this is
    // repeated after each change below.
    AfxPumpMessages();
    // The face picked before the dialog opened is its first record, listed and selected again.
    EXPECT_EQ(States(manager), (std::vector<int>{11}));
    EXPECT_EQ(dialog.m_Records.GetCount(), 1);
    CString text;
    dialog.m_Records.GetText(0, text);
    EXPECT_EQ(std::wstring(text.GetString()).back(), L'>');
    EXPECT_EQ(HostSelectionCount(Part()), 1);

    // An edge of the same face joins it: the two make a loop record.
    Pick(L"EDGE", 0.05, 0.0, 0.01, true);
    // Called by hand here in the place of the host's notice that the selection has changed.
    dialog.OnSelectionChanged();
    AfxPumpMessages();
    const std::vector<int> linked = States(manager);
    // Three records from two picks: the face, the edge and the loop the two make together. The
    // assertion comes first because the lines after it read entries 0 to 2.
    ASSERT_EQ(linked.size(), 3u);
    EXPECT_EQ(linked[0], 11);
    EXPECT_EQ(linked[1], 1) << "the edge record";
    EXPECT_EQ(linked[2], 21) << "the loop record";

    // The face let go in the host goes off in the manager.
    Part()->ClearSelection(0);
    Pick(L"EDGE", 0.05, 0.0, 0.01, false);
    dialog.OnSelectionChanged();
    AfxPumpMessages();
    // The record of the face stays in the list at its old place and only loses its active mark, so
    // 11 becomes 10.
    EXPECT_EQ(States(manager)[0], 10);

    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "closing removes the document";
}

}  // namespace

namespace {

TEST_F(ExtractAllDispatcher, DeletingAFilletFaceFromACopyFindsTheEdgeItsNeighboursMakeAndFilletsIt) {
    constexpr double kRadius = 0.005;
    auto rounded = m_host.OpenPartFromShape(testsupport::filletedBlock(0.06, 0.04, 0.02, kRadius), L"Rounded");
    ASSERT_TRUE(rounded.ok());
    CComPtr<IModelDoc> part = *rounded;
    // The round of the vertical edge at x = 0, y = 0.
    const double inset = kRadius * (1.0 - std::sqrt(0.5));
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(part)->GetBody(&body);
    ASSERT_TRUE(body);
    CComPtr<IFace2> round;
    for (body->GetFirstFace(&round); round;) {
        double closest[3] = {};
        if (round->GetClosestPoint(inset, inset, 0.01, closest) == S_OK &&
            std::hypot(closest[0] - inset, closest[1] - inset, closest[2] - 0.01) < 1e-7)
            break;
        CComPtr<IFace2> next;
        round->GetNextFace(&next);
        round = next;
    }
    ASSERT_TRUE(round);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(round)->Select(VARIANT_FALSE, 0, &selected);
    ASSERT_TRUE(selected == VARIANT_TRUE);
    const double volume = MOD_BODY(body.p).volume();
    // Switch 23 takes its face from the selection made just above.
    gExtractAllSwitches[22] = 1;
    m_host.ClearCallLog();
    // The copy's numbered part dump goes to the current folder: the scratch folder here.
    const fs::path former = fs::current_path();
    fs::current_path(m_scratch.Path());
    const int ran = g_pKVApp->ExtractAll();
    // The folder is put back before the result is asserted, so a failure does not leave the
    // process in a folder that is about to be deleted.
    fs::current_path(former);
    ASSERT_EQ(ran, 1);
    std::size_t dumps = 0;
    for (const auto& entry : fs::directory_iterator(m_scratch.Path()))
        if (entry.path().filename().string().rfind("DUMPZQT#", 0) == 0) ++dumps;
    EXPECT_EQ(dumps, 1u) << "the copy without the face";
    const auto& log = m_host.CallLog();
    // The copy loses the face, the neighbours' new edge is picked and the fillet asked for.
    const std::vector<std::string> expected = {"IBody::DeleteFaces", "IModelDoc::SelectByID",
                                               "IModelDoc::FeatureFillet"};
    // Each call is searched for from the place where the one before was found, which checks the
    // order and not only the presence. Other calls may stand between them.
    auto at = log.begin();
    for (const std::string& call : expected) {
        at = std::find(at, log.end(), call);
        EXPECT_NE(at, log.end()) << call << " in this order";
    }
    CComPtr<IBody2> same;
    CComQIPtr<IPartDoc>(part)->GetBody(&same);
    EXPECT_NEAR(MOD_BODY(same.p).volume(), volume, 1e-12) << "the face went from a copy only";
}

}  // namespace

namespace {

// A block whose four top edges are rounded alike, with switch 19 already on. The tests pick a
// face, run the colouring and then ask the faces at known points whether they are red.
class FilletChainColouring : public ExtractAllDispatcher {
protected:
    void SetUp() override {
        ExtractAllDispatcher::SetUp();
        auto rounded = m_host.OpenPartFromShape(
            testsupport::blockWithFilletedTopEdges(kLength, kWidth, kHeight, kRadius), L"Rounded");
        ASSERT_TRUE(rounded.ok());
        m_part = *rounded;
        gExtractAllSwitches[18] = 1;
    }

    // Asks the part for its body each time and walks its faces, so the caller sees the part as it
    // is after the run. No face at the point gives null.
    CComPtr<IFace2> FaceThrough(double x, double y, double z) {
        CComPtr<IBody2> body;
        CComQIPtr<IPartDoc>(m_part)->GetBody(&body);
        CComPtr<IFace2> face;
        for (body->GetFirstFace(&face); face;) {
            double closest[3] = {};
            if (face->GetClosestPoint(x, y, z, closest) == S_OK &&
                std::hypot(closest[0] - x, closest[1] - y, closest[2] - z) < 1e-7)
                return face;
            CComPtr<IFace2> next;
            face->GetNextFace(&next);
            face = next;
        }
        return {};
    }

    bool IsRed(double x, double y, double z) {
        CComPtr<IFace2> face = FaceThrough(x, y, z);
        double values[9] = {};
        // The first three of the nine values are the colour. They are compared exactly, as pure
        // red is 1, 0, 0. A missing face counts as not red.
        return face && face->GetMaterialPropertyValues(values) == S_OK && values[0] == 1.0 && values[1] == 0.0 &&
               values[2] == 0.0;
    }

    void Pick(double x, double y, double z) {
        CComPtr<IFace2> face = FaceThrough(x, y, z);
        ASSERT_TRUE(face);
        VARIANT_BOOL selected = VARIANT_FALSE;
        CComQIPtr<IEntity>(face)->Select(VARIANT_FALSE, 0, &selected);
        ASSERT_TRUE(selected == VARIANT_TRUE);
    }

    static constexpr double kLength = 0.08;
    static constexpr double kWidth = 0.05;
    static constexpr double kHeight = 0.03;
    static constexpr double kRadius = 0.004;
    CComPtr<IModelDoc> m_part;
};

TEST_F(FilletChainColouring, TheRingOfEqualRoundsIsPaintedOnceRound) {
    const double inset = kRadius * (1.0 - std::sqrt(0.5));
    // A point on the round along y = 0, half way along the block: inset about 0.00117 from the
    // side and as much below the top. The other three rounds are reached by mirroring this point.
    Pick(0.5 * kLength, inset, kHeight - inset);
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    // The four rounds of the top edges, the picked one first, each across a mitre.
    EXPECT_TRUE(IsRed(0.5 * kLength, inset, kHeight - inset));
    EXPECT_TRUE(IsRed(0.5 * kLength, kWidth - inset, kHeight - inset));
    EXPECT_TRUE(IsRed(inset, 0.5 * kWidth, kHeight - inset));
    EXPECT_TRUE(IsRed(kLength - inset, 0.5 * kWidth, kHeight - inset));
    EXPECT_FALSE(IsRed(0.5 * kLength, 0.5 * kWidth, kHeight)) << "the flat top";
    EXPECT_FALSE(IsRed(0.5 * kLength, 0.0, 0.5 * kHeight)) << "a side";
}

TEST_F(FilletChainColouring, TheSetOfEqualRoundsGrowsFromTheSelectedOnesAndAFlatOneStopsIt) {
    const double inset = kRadius * (1.0 - std::sqrt(0.5));
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> picks;
        int result;
    };
    const Case cases[] = {{"one round", {{0.5 * kLength, inset, kHeight - inset}}, 1},
                          {"a round and the flat top", {{0.5 * kLength, inset, kHeight - inset},
                                                         {0.5 * kLength, 0.5 * kWidth, kHeight}}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new part for each row, under its own title, so paint from the first row cannot be seen
        // in the second.
        auto rounded = m_host.OpenPartFromShape(
            testsupport::blockWithFilletedTopEdges(kLength, kWidth, kHeight, kRadius), std::wstring(L"Set") + (c.result == 1 ? L"1" : L"0"));
        ASSERT_TRUE(rounded.ok());
        m_part = *rounded;
        for (std::size_t i = 0; i < c.picks.size(); ++i) {
            CComPtr<IFace2> face = FaceThrough(c.picks[i][0], c.picks[i][1], c.picks[i][2]);
            ASSERT_TRUE(face);
            VARIANT_BOOL selected = VARIANT_FALSE;
            // The first face replaces the selection and the later ones join it, so the second row
            // has the round and the flat top selected together.
            CComQIPtr<IEntity>(face)->Select(i == 0 ? VARIANT_FALSE : VARIANT_TRUE, 0, &selected);
            ASSERT_TRUE(selected == VARIANT_TRUE);
        }
        // Called directly and not through the dispatcher, because its own result is what the rows
        // compare: 1 when the set was painted and 0 when a flat face was among the picks.
        EXPECT_EQ(ColorFilletFaceSet(), c.result);
        EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the document goes at the end";
        const bool painted = c.result == 1;
        // All four rounds or none. In the second row even the round that was picked stays
        // unpainted, so the check on the faces comes before any painting.
        EXPECT_EQ(IsRed(0.5 * kLength, inset, kHeight - inset), painted);
        EXPECT_EQ(IsRed(0.5 * kLength, kWidth - inset, kHeight - inset), painted);
        EXPECT_EQ(IsRed(inset, 0.5 * kWidth, kHeight - inset), painted);
        EXPECT_EQ(IsRed(kLength - inset, 0.5 * kWidth, kHeight - inset), painted);
        EXPECT_FALSE(IsRed(0.5 * kLength, 0.5 * kWidth, kHeight)) << "the flat top";
        EXPECT_FALSE(IsRed(0.5 * kLength, 0.0, 0.5 * kHeight)) << "a side";
    }
}

TEST_F(FilletChainColouring, APlanarFacePaintsNothing) {
    Pick(0.5 * kLength, 0.5 * kWidth, kHeight);
    // A flat face is no error for the dispatcher, which still answers 1; only the colours show
    // that nothing was done.
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    EXPECT_FALSE(IsRed(0.5 * kLength, 0.5 * kWidth, kHeight));
    const double inset = kRadius * (1.0 - std::sqrt(0.5));
    EXPECT_FALSE(IsRed(0.5 * kLength, inset, kHeight - inset));
}

}  // namespace

namespace {

// Gives -1 when the part has no body, a value no real volume can be equal to.
double PlateVolume(IModelDoc* part) {
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(part)->GetBody(&body);
    return body ? MOD_BODY(body.p).volume() : -1.0;
}

TEST_F(ExtractAllDispatcher, TheBodyFaceTestMakesItsBodiesFromThePickedFaceAndCopiesOnly) {
    CComBSTR none(L"");
    CComBSTR face(L"FACE");
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(Part()->SelectByID(none, face, 0.02, 0.02, 0.01, VARIANT_FALSE, 0, &selected), S_OK);
    ASSERT_TRUE(selected == VARIANT_TRUE);
    const double volume = PlateVolume(Part());
    const auto history = m_host.FeatureHistory(L"Plate");
    gExtractAllSwitches[32] = 1;
    m_host.ClearCallLog();
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    const auto& log = m_host.CallLog();
    // The face's own body is asked of the part body, the subtraction of a copy of a copy.
    const std::vector<std::string> expected = {"IBody::Copy", "IBody::CreateBodyFromFaces", "IBody::Copy",
                                               "IBody::Copy", "IBody::Operations"};
    // The list holds "IBody::Copy" three times, so the search must step past each hit; otherwise
    // one copy in the log would satisfy several entries. The assertion before the step keeps it
    // from moving past the end of the log.
    auto at = log.begin();
    for (const std::string& call : expected) {
        at = std::find(at, log.end(), call);
        ASSERT_NE(at, log.end()) << call << " in this order";
        ++at;
    }
    EXPECT_NEAR(PlateVolume(Part()), volume, 1e-12);
    EXPECT_EQ(m_host.FeatureHistory(L"Plate").size(), history.size());
    EXPECT_TRUE(MessageTexts().empty());

    // Without a picked face nothing is made.
    Part()->ClearSelection(0);
    // The switch is still on, so the second run differs from the first only in the empty
    // selection. The dispatcher answers 1 again, yet no body is made.
    m_host.ClearCallLog();
    winplatform::ClearMessageBoxRecords();
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    EXPECT_EQ(m_host.CallCount("IBody::CreateBodyFromFaces"), 0u);
    EXPECT_EQ(m_host.CallCount("IBody::Operations"), 0u);
}

}  // namespace

namespace {

TEST_F(SelectionManagerDialog, TheDialogHoldsTheDocumentWhileOpenAndGivesItBackOnEveryWayOut) {
    // Both ways of closing are tried in turn on the same plate. The second pass also shows that
    // the dialog can be opened again after the first has given the document back.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        KVTestSelMgr dialog(nullptr);
        {
            CTestResourceSwitch resources;
            ASSERT_EQ(dialog.Open(), 1);
        }
        // Exactly one hold, with the value 2, is on the document while the dialog is open, and
        // none after it has closed.
        EXPECT_EQ(m_host.DocumentHolds(L"Plate"), std::vector<long>{2}) << "the modeless dialogs' hold";
        if (closeBox)
            dialog.SendMessage(WM_CLOSE, 0, 0);
        else
            dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(m_host.DocumentHolds(L"Plate").empty());
        EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    }
}

TEST_F(ExtractAllDispatcher, TheDialogModeMessageIsShownWhileTheDocumentIsHeld) {
    gExtractAllSwitches[21] = 1;
    m_host.ClearCallLog();
    ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
    EXPECT_EQ(MessageTexts().size(), 1u);
    const auto& log = m_host.CallLog();
    // The releases are counted from the first hold onwards, so a release made before it would not
    // be taken for its partner. That no hold remains is checked on the document itself.
    const auto held = std::find(log.begin(), log.end(), std::string("IModelDoc2::HoldDocument"));
    ASSERT_NE(held, log.end());
    EXPECT_EQ(std::count(held, log.end(), std::string("IModelDoc2::ReleaseDocument")), 2);
    EXPECT_TRUE(m_host.DocumentHolds(L"Plate").empty());
}

}  // namespace

namespace {

/// The numbered part dumps in the folder, in the order they were written.
std::vector<fs::path> PartDumps(const fs::path& folder) {
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("DUMPZQT#", 0) == 0) dumps.push_back(entry.path());
    // The order in which a folder is read is not defined, so the names are sorted. They are
    // compared as text, which follows the numbers as long as these have the same number of digits.
    std::sort(dumps.begin(), dumps.end());
    return dumps;
}

TEST_F(ExtractAllDispatcher, TheModelerBodiesTestWritesThePinAndThenTheCone) {
    const fs::path former = fs::current_path();
    fs::current_path(m_scratch.Path());
    gExtractAllSwitches[17] = 1;
    const int ran = g_pKVApp->ExtractAll();
    fs::current_path(former);
    ASSERT_EQ(ran, 1);
    const std::vector<fs::path> dumps = PartDumps(m_scratch.Path());
    ASSERT_EQ(dumps.size(), 2u);
    const double pi = std::numbers::pi;
    // The pin is a cylinder of radius 0.0005 and length 0.009, about 7.1e-9; the cone has radius
    // and height 0.001, about 1.05e-9. At this size the tolerance has to be relative, as a fixed
    // one such as 1e-6 would accept anything.
    const double volumes[2] = {pi * 0.0005 * 0.0005 * 0.009, pi * 0.001 * 0.001 * 0.001 / 3.0};
    // A cylinder has its wall and two ends; a cone that runs to a point has its wall and one end.
    const LONG faces[2] = {3, 2};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CComBSTR path(dumps[i].wstring().c_str());
        LONG error = 0;
        CComPtr<IModelDoc> dump;
        ASSERT_EQ(m_host.Application()->OpenDocument(path, hostapi::kDocumentPart, 0, &error, &dump), S_OK);
        CComPtr<IBody2> body;
        ASSERT_EQ(CComQIPtr<IPartDoc>(dump)->GetBody(&body), S_OK);
        EXPECT_NEAR(MOD_BODY(body.p).volume(), volumes[i], volumes[i] * 1e-6);
        LONG count = 0;
        body->GetFaceCount(&count);
        EXPECT_EQ(count, faces[i]);
    }
}

TEST(ModelerCone, AFlatConeOrOneOfEqualRadiiIsRefused) {
    hoststandin::HostController host;
    CComPtr<IModeler> modeler;
    ASSERT_EQ(host.Application()->GetModeler(&modeler), S_OK);
    // Base radius, height and top radius with the expected status. A cone may point either way or
    // be cut off. Refused are a height of 0, two equal radii, 0 and 0 included, and a negative
    // radius.
    struct Case {
        double base, height, top;
        HRESULT status;
    };
    const Case cases[] = {{0.001, 0.001, 0.0, S_OK},    {0.0, 0.001, 0.002, S_OK}, {0.001, 0.001, 0.0005, S_OK},
                          {0.001, 0.0, 0.0, E_INVALIDARG}, {0.001, 0.001, 0.001, E_INVALIDARG},
                          {0.0, 0.001, 0.0, E_INVALIDARG}, {-0.001, 0.001, 0.0, E_INVALIDARG}};
    for (const Case& c : cases) {
        CComPtr<IBody2> cone;
        EXPECT_EQ(modeler->CreateCone(0, 0, 0, 0, 0, 1, c.base, c.height, c.top, &cone), c.status)
            << c.base << " " << c.height << " " << c.top;
        // The output must agree with the status: a body on success and null on refusal, never one
        // without the other.
        EXPECT_EQ(cone != nullptr, c.status == S_OK);
    }
}

}  // namespace

namespace {

/// Selects the plate's face through the point, as the developer picks it.
void PickFaceThrough(IModelDoc* part, const double* point) {
    // Finds the face by its distance to the point and selects it through its entity, replacing
    // what was selected. The wanted point must not lie on an edge, where the first of two faces in
    // body order would be taken.
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(part)->GetBody(&body);
    ASSERT_TRUE(body);
    CComPtr<IFace2> face;
    for (body->GetFirstFace(&face); face;) {
        double closest[3] = {};
        if (face->GetClosestPoint(point[0], point[1], point[2], closest) == S_OK &&
            std::hypot(closest[0] - point[0], closest[1] - point[1], closest[2] - point[2]) < 1e-9)
            break;
        CComPtr<IFace2> next;
        face->GetNextFace(&next);
        face = next;
    }
    ASSERT_TRUE(face);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(face)->Select(VARIANT_FALSE, 0, &selected);
    ASSERT_TRUE(selected == VARIANT_TRUE);
}

TEST_F(ExtractAllDispatcher, TheRevolvedSurfaceTestWritesTheSolidThePickedFaceSweepsAboutY) {
    // A face parallel to the Y axis sweeps 2 pi times its first moment about the axis's plane
    // square to it: the top (z = 0.01) its moment about x = 0, the end (x = 0.1) its moment
    // about z = 0. The side at y = 0 lies square to the axis and sweeps nothing.
    struct Case {
        const char* name;
        double point[3];
        std::size_t dumps;
        double volume;
    };
    const double pi = std::numbers::pi;
    // The rectangle less the hole, about 0.00592. The hole sits at the centre, so the centroid
    // stays at x = 0.05 and the top sweeps 2 * pi * 0.05 * 0.00592, about 0.00186. The end's
    // moment is 0.06 * 0.01 * 0.01 / 2 = 3e-6, which gives about 1.9e-5.
    const double topArea = 0.1 * 0.06 - pi * 0.005 * 0.005;
    const Case cases[] = {{"the top", {0.02, 0.02, 0.01}, 1, 2 * pi * 0.05 * topArea},
                          {"the end", {0.1, 0.03, 0.005}, 1, 2 * pi * 0.06 * 0.01 * 0.01 / 2},
                          {"the side", {0.05, 0.0, 0.005}, 0, 0.0}};
    gExtractAllSwitches[27] = 1;
    const double volume = PlateVolume(Part());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dumps of the row before are removed, so the count after the run belongs to this face
        // alone.
        for (const fs::path& dump : PartDumps(m_scratch.Path())) fs::remove(dump);
        PickFaceThrough(Part(), c.point);
        const fs::path former = fs::current_path();
        fs::current_path(m_scratch.Path());
        const int ran = g_pKVApp->ExtractAll();
        fs::current_path(former);
        ASSERT_EQ(ran, 1);
        const std::vector<fs::path> dumps = PartDumps(m_scratch.Path());
        ASSERT_EQ(dumps.size(), c.dumps);
        EXPECT_NEAR(PlateVolume(Part()), volume, 1e-12) << "the part is not touched";
        if (c.dumps == 0) continue;
        CComBSTR path(dumps[0].wstring().c_str());
        LONG error = 0;
        CComPtr<IModelDoc> dump;
        ASSERT_EQ(m_host.Application()->OpenDocument(path, hostapi::kDocumentPart, 0, &error, &dump), S_OK);
        EXPECT_NEAR(PlateVolume(dump), c.volume, c.volume * 1e-6);
        // The dump was opened in the same host. It is closed and the plate made active again, so
        // that the next row picks and runs on the plate.
        m_host.CloseDocument(dumps[0].wstring());
        ASSERT_TRUE(m_host.ActivateDocument(L"Plate"));
    }
}

}  // namespace

namespace {

/// Runs ExtractAll with the current folder in the scratch folder, where the part dumps go.
int ExtractAllIn(const fs::path& folder) {
    // The folder is put back before the result is returned, so no caller can fail an assertion
    // while the process still stands in the scratch folder.
    const fs::path former = fs::current_path();
    fs::current_path(folder);
    const int ran = g_pKVApp->ExtractAll();
    fs::current_path(former);
    return ran;
}

/// The one body of the part file, opened in the host; null when it cannot be read.
CComPtr<IBody2> BodyOfFile(hoststandin::HostController& host, const fs::path& path) {
    // The dump's document stays open in the host, so a caller that goes on with the plate has to
    // activate it again.
    CComBSTR name(path.wstring().c_str());
    LONG error = 0;
    CComPtr<IModelDoc> dump;
    CComPtr<IBody2> body;
    if (host.Application()->OpenDocument(name, hostapi::kDocumentPart, 0, &error, &dump) == S_OK && dump)
        CComQIPtr<IPartDoc>(dump)->GetBody(&body);
    return body;
}

/// The lowest and highest corners of a body's box.
std::array<double, 6> BoxOf(IBody2* body) {
    // Ordered as low x, y, z and then high x, y, z, so that two boxes can be compared entry by
    // entry.
    std::array<double, 6> box{};
    const FRBox bounds = MOD_BODY(body).get_box();
    box = {bounds.low().x(), bounds.low().y(), bounds.low().z(), bounds.high().x(), bounds.high().y(), bounds.high().z()};
    return box;
}

TEST_F(ExtractAllDispatcher, TheScaleTestWritesTheBodyAtTwiceItsSizeAndHalvesThePart) {
    CComPtr<IBody2> before;
    CComQIPtr<IPartDoc>(Part())->GetBody(&before);
    ASSERT_TRUE(before);
    const double volume = MOD_BODY(before.p).volume();
    const std::array<double, 6> box = BoxOf(before);
    const std::size_t features = m_host.FeatureHistory(L"Plate").size();
    gExtractAllSwitches[3] = 1;
    ASSERT_EQ(ExtractAllIn(m_scratch.Path()), 1);
    const std::vector<fs::path> dumps = PartDumps(m_scratch.Path());
    ASSERT_EQ(dumps.size(), 1u);
    CComPtr<IBody2> doubled = BodyOfFile(m_host, dumps[0]);
    ASSERT_TRUE(doubled);
    // Twice the length in each direction gives 2 * 2 * 2 = 8 times the volume.
    EXPECT_NEAR(MOD_BODY(doubled.p).volume(), 8.0 * volume, 8.0 * volume * 1e-9);
    const std::array<double, 6> twice = BoxOf(doubled);
    // The volume does not show where the scaling is centred. That each corner doubles its
    // coordinates does: the fixed point is the origin.
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(twice[j], 2.0 * box[j], 1e-9) << j;
    // The part itself is scaled to half its size about the origin by a feature of its own.
    ASSERT_TRUE(m_host.ActivateDocument(L"Plate"));
    const auto history = m_host.FeatureHistory(L"Plate");
    ASSERT_EQ(history.size(), features + 1);
    EXPECT_EQ(history.back().typeName, hostapi::kTypeScale);
    CComPtr<IBody2> after;
    CComQIPtr<IPartDoc>(Part())->GetBody(&after);
    ASSERT_TRUE(after);
    // Half the length gives an eighth of the volume. The part is scaled from its own size, not
    // from the doubled copy.
    EXPECT_NEAR(MOD_BODY(after.p).volume(), volume / 8.0, volume * 1e-9);
    const std::array<double, 6> half = BoxOf(after);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(half[j], 0.5 * box[j], 1e-9) << j;
}

}  // namespace

namespace {

/// A block 0.06 x 0.04 x 0.02 whose upright edges are rounded: the top's outer
/// loop runs along y = 0, round the arc and up x = 0.
class EdgeChain : public ExtractAllDispatcher {
protected:
    static constexpr double kR = 0.005;
    static constexpr double kTop = 0.02;
    void SetUp() override {
        ExtractAllDispatcher::SetUp();
        auto rounded = m_host.OpenPartFromShape(testsupport::filletedBlock(0.06, 0.04, kTop, kR), L"Rounded");
        ASSERT_TRUE(rounded.ok());
        m_part = *rounded;
    }
    /// Selects the edges nearest to the points, in order.
    void SelectEdges(const std::vector<std::array<double, 3>>& points) {
        // The selection is emptied once and each edge is then appended, so the host keeps them in
        // the order of the points. The chain tests rely on that order.
        m_part->ClearSelection(hostapi::kClearWholeSelection);
        for (const auto& p : points) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            m_part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), p[0], p[1], p[2], VARIANT_TRUE, 0, &selected);
            ASSERT_EQ(selected, VARIANT_TRUE) << p[0] << " " << p[1] << " " << p[2];
        }
    }
    std::vector<CComPtr<IEdge>> SelectedEdges() {
        CComPtr<ISelectionMgr> selection;
        m_part->GetSelectionManager(&selection);
        LONG count = 0;
        selection->GetSelectedObjectCount(&count);
        std::vector<CComPtr<IEdge>> edges;
        // Selections count from 1. An object that is no edge would enter as a null pointer, so the
        // vector has as many entries as the selection in any case.
        for (LONG i = 1; i <= count; ++i) {
            CComPtr<IDispatch> object;
            selection->GetSelectedObject(i, &object);
            edges.push_back(CComPtr<IEdge>(CComQIPtr<IEdge>(object)));
        }
        return edges;
    }
    /// The arc's middle.
    static std::array<double, 3> ArcMiddle() {
        // The same middle of a quarter round as for the fillet tests, here on the top face at z =
        // kTop.
        const double inset = kR * (1.0 - std::sqrt(0.5));
        return {inset, inset, kTop};
    }
    CComPtr<IModelDoc> m_part;
};

// Evaluates the curve at the first or last parameter of its own range, so the result also tells
// the direction in which the curve runs.
std::array<double, 3> CurveEnd(ICurve* curve, bool end) {
    double first = 0.0, last = 0.0, tangent[3] = {};
    SHORT closed = 0, periodic = 0, reversed = 0;
    std::array<double, 3> point{};
    curve->GetEndParams(&first, &last, &closed, &periodic, &reversed);
    curve->Evaluate(end ? last : first, point.data(), tangent);
    return point;
}

double Apart(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST_F(EdgeChain, TwoLinesAndAnArcOfTheTopGiveFourCurvesClosingBackToTheFirstPoint) {
    SelectEdges({{0.03, 0.0, kTop}, ArcMiddle(), {0.0, 0.02, kTop}});
    std::vector<CComPtr<IEdge>> held = SelectedEdges();
    ASSERT_EQ(held.size(), 3u);
    std::vector<IEdge*> edges;
    // The plain pointers are only lent: `held` owns the edges and has to outlive every use of this
    // list.
    for (const auto& edge : held) edges.push_back(edge.p);
    CComPtr<ICoEdge> coedges[3];
    CComPtr<IFace2> face;
    ASSERT_EQ(GetCoEdgesOnCommonFace(3, edges.data(), coedges, face), 1);
    FRUnitVector normal;
    ASSERT_EQ(GetFaceNormal(face, normal), 1);
    EXPECT_NEAR(normal.z(), 1.0, 1e-12) << "the chain's common face is the top";

    ICoEdge* chain[3] = {coedges[0], coedges[1], coedges[2]};
    LONGLONG planes[2] = {};
    // A chain of n edges has n + 1 points and, with the closing line, n + 1 curves. Three edges
    // therefore need room for four curves and 4 * 3 = 12 coordinates.
    CComPtr<ICurve> curves[4];
    double coordinates[12] = {};
    ASSERT_EQ(BuildChainCurves(3, chain, CComQIPtr<IPartDoc>(m_part), planes, curves, coordinates), 1);
    EXPECT_NE(planes[0], 0);
    EXPECT_NE(planes[1], 0);
    EXPECT_NE(planes[0], planes[1]);
    // The chain's points: the far end of the line along y = 0, the arc's ends, the far end of x = 0.
    const std::array<double, 3> expected[4] = {{0.06 - kR, 0, kTop}, {kR, 0, kTop}, {0, kR, kTop}, {0, 0.04 - kR, kTop}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Apart({coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]}, expected[i]), 1e-9);
        ASSERT_TRUE(curves[i]);
        // Curve i runs from point i to the next; the last closes the chain with a line.
        EXPECT_LT(Apart(CurveEnd(curves[i], false), expected[i]), 1e-9);
        EXPECT_LT(Apart(CurveEnd(curves[i], true), expected[(i + 1) % 4]), 1e-9);
        SHORT isCircle = 0;
        curves[i]->IsCircle(&isCircle);
        EXPECT_EQ(isCircle, i == 1 ? 1 : 0);
    }
    double circle[7] = {};
    // The seven numbers hold the centre first and the radius last, at index 6. The centre lies one
    // radius inside both sides, at (0.005, 0.005).
    ASSERT_EQ(curves[1]->GetCircleParameters(circle), S_OK);
    EXPECT_LT(Apart({circle[0], circle[1], circle[2]}, {kR, kR, kTop}), 1e-9);
    EXPECT_NEAR(circle[6], kR, 1e-12);
    // The arc keeps the round's side: its middle is the edge's.
    double closest[3] = {}, t = 0.0;
    // Two arcs of the same circle join the same two end points. Only the short one passes through
    // the middle of the edge, so this point settles which of them was made.
    const auto middle = ArcMiddle();
    ASSERT_EQ(curves[1]->GetClosestPoint(middle[0], middle[1], middle[2], closest, &t), S_OK);
    EXPECT_LT(Apart({closest[0], closest[1], closest[2]}, middle), 1e-9);
}

TEST_F(EdgeChain, AChainNeedsOnePlanarFaceItsEdgesShare) {
    // An edge of two flat faces leaves the choice open and gives 0. The arc has one flat
    // neighbour, so it is enough alone. Two lines decide it through the one face they share, and
    // without a shared face there is no chain.
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;
        int found;
        double normalZ;  ///< of the common face, when found
    };
    const Case cases[] = {
        {"one line between two planes", {{0.03, 0.0, kTop}}, 0, 0.0},
        {"the arc between the top and the round", {ArcMiddle()}, 1, 1.0},
        {"two lines of the side y = 0", {{0.03, 0.0, kTop}, {0.03, 0.0, 0.0}}, 1, 0.0},
        {"two lines sharing no face", {{0.03, 0.0, kTop}, {0.0, 0.02, 0.0}}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectEdges(c.points);
        std::vector<CComPtr<IEdge>> held = SelectedEdges();
        std::vector<IEdge*> edges;
        for (const auto& edge : held) edges.push_back(edge.p);
        // Sized before the call, since the function writes one coedge for each edge into the array
        // it is given.
        std::vector<CComPtr<ICoEdge>> coedges(edges.size());
        CComPtr<IFace2> face;
        ASSERT_EQ(GetCoEdgesOnCommonFace(static_cast<int>(edges.size()), edges.data(), coedges.data(), face), c.found);
        if (c.found == 0) continue;
        FRUnitVector normal;
        ASSERT_EQ(GetFaceNormal(face, normal), 1);
        EXPECT_NEAR(normal.z(), c.normalZ, 1e-12);
        for (const auto& coedge : coedges) {
            CComPtr<IFace2> own;
            ASSERT_EQ(GetCoEdgeFace(coedge, own), 1);
            EXPECT_TRUE(own == face) << "each coedge lies on the common face";
        }
    }
    // No edges at all give 0, and the null arrays are not used. The pointer made here only serves
    // as an output to pass.
    EXPECT_EQ(GetCoEdgesOnCommonFace(0, nullptr, nullptr, *std::make_unique<CComPtr<IFace2>>()), 0);
}

TEST_F(EdgeChain, TheChainTestAsksTheGeometryObjectsForItsPlanesAndCurves) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;
        std::size_t planes, lines, arcs;
    };
    // For the top's chain: two planes, three lines, of which one closes the chain, and one arc.
    // The single edge between two planes has no common face, so nothing at all is asked for.
    const Case cases[] = {{"the top's chain", {{0.03, 0.0, kTop}, ArcMiddle(), {0.0, 0.02, kTop}}, 2, 3, 1},
                          {"an edge between two planes", {{0.03, 0.0, kTop}}, 0, 0, 0}};
    gExtractAllSwitches[29] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectEdges(c.points);
        m_host.ClearCallLog();
        ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
        const auto& log = m_host.CallLog();
        const auto count = [&](const char* call) {
            return static_cast<std::size_t>(std::count(log.begin(), log.end(), std::string(call)));
        };
        EXPECT_EQ(count("IModeler::CreatePlanarSurface"), c.planes);
        EXPECT_EQ(count("ISurface::GetHandle"), c.planes);
        EXPECT_EQ(count("IModeler::CreateLine"), c.lines);
        EXPECT_EQ(count("IModeler::CreateArc"), c.arcs);
    }
}

TEST_F(ExtractAllDispatcher, TheSurfaceTestAsksThePickedFacesSurfaceForItsParameterCurves) {
    gExtractAllSwitches[26] = 1;
    for (const bool picked : {true, false}) {
        SCOPED_TRACE(picked ? "a face picked" : "nothing picked");
        // The selection is emptied in both passes, so the second pass does not work on the face
        // picked in the first.
        Part()->ClearSelection(hostapi::kClearWholeSelection);
        if (picked) {
            const double top[3] = {0.02, 0.02, 0.01};
            PickFaceThrough(Part(), top);
        }
        m_host.ClearCallLog();
        ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
        const auto& log = m_host.CallLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("ISurface::CreateIsoCurves")), picked ? 1 : 0);
    }
}

TEST_F(ExtractAllDispatcher, TheFirstTwoSingleRequestTestsPatternAndRebuild) {
    // Nothing is selected to pattern, so the pattern request changes nothing; the rebuild
    // clears the selection.
    struct Case {
        int switchNumber;
        const char* call;
        bool selectionCleared;
    };
    const Case cases[] = {{25, "IModelDoc2::FeatureLinearPattern2", false}, {2, "IModelDoc2::ForceRebuild2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::fill(std::begin(gExtractAllSwitches), std::end(gExtractAllSwitches), 0);
        gExtractAllSwitches[c.switchNumber - 1] = 1;
        const double top[3] = {0.02, 0.02, 0.01};
        PickFaceThrough(Part(), top);
        const auto history = m_host.FeatureHistory(L"Plate");
        m_host.ClearCallLog();
        ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
        const auto& log = m_host.CallLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.call)), 1);
        EXPECT_EQ(m_host.FeatureHistory(L"Plate").size(), history.size());
        CComPtr<ISelectionMgr> selection;
        Part()->GetSelectionManager(&selection);
        LONG count = -1;
        selection->GetSelectedObjectCount(&count);
        // Starts from one picked face: the pattern request leaves it selected and the rebuild
        // drops it. The count is set to -1 before the call, so a failed read matches neither.
        EXPECT_EQ(count, c.selectionCleared ? 0 : 1);
    }
}

}  // namespace

namespace {

/// The feature-creation test by its mode, on a fresh plate with a rectangle sketched on its top.
class CreateFeatureByMode : public ExtractAllDispatcher {
protected:
    void SetUp() override {
        ExtractAllDispatcher::SetUp();
        // The mode is a global like the switches and is saved beside them. Switch 7 is turned on
        // here, so the tests only have to choose the mode.
        m_savedMode = gCreateFeatureModeSwitch;
        gExtractAllSwitches[6] = 1;
    }
    void TearDown() override {
        gCreateFeatureModeSwitch = m_savedMode;
        ExtractAllDispatcher::TearDown();
    }
    /// A plate 0.1 x 0.06 x 0.01 (hole of radius 0.005 in its middle) with the rectangle from
    /// (x0, y0) to (x1, y1) sketched on its top; the sketch is left open.
    CComPtr<IModelDoc> PlateWithRectangle(const wchar_t* title, double x0, double y0, double x1, double y1) {
        // The checks are EXPECT and not ASSERT because the function returns a value. A failure
        // gives back null, which the caller asserts on.
        auto opened = m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), title);
        EXPECT_TRUE(opened.ok());
        if (!opened.ok()) return nullptr;
        CComPtr<IModelDoc> part = *opened;
        const double top[3] = {0.02, 0.02, 0.01};
        PickFaceThrough(part, top);
        EXPECT_EQ(part->InsertSketch(), S_OK);
        CComPtr<ISketch> sketch;
        double t[13] = {};
        EXPECT_EQ(part->GetActiveSketch(&sketch), S_OK);
        if (!sketch || sketch->GetTransform(t) != S_OK) return nullptr;
        const auto local = [&](double x, double y) {
            std::array<double, 3> out{};
            // The same transform as for the counterbore, with z fixed at 0.01, the height of the
            // top on which the sketch lies.
            for (int j = 0; j < 3; ++j) out[j] = (x * t[j] + y * t[3 + j] + 0.01 * t[6 + j]) * t[12] + t[9 + j];
            return out;
        };
        const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            const auto a = local(corners[i][0], corners[i][1]);
            const auto b = local(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1]);
            CComPtr<ISketchSegment> line;
            EXPECT_EQ(part->CreateSketchLine(a[0], a[1], a[2], b[0], b[1], b[2], &line), S_OK);
        }
        return part;
    }
    int m_savedMode = 2;
};

TEST_F(CreateFeatureByMode, EachModeMakesItsFeatureFromTheSketch) {
    // The rectangle 0.015 x 0.01 at (0.015, 0.015): its wall 0.01 outside stays on the plate.
    const double a = 0.015, b = 0.01, wall = 0.01, depth = 0.01;
    // Bosses add and cuts take away: mode 1 gives 0.015 * 0.01 * 0.01 = 1.5e-6 and mode 2 gives
    // 0.035 * 0.03 * 0.01 = 1.05e-5. The depth is the plate's thickness, so the cuts remove their
    // whole prism.
    struct Case {
        int mode;
        const char* call;
        const wchar_t* type;   ///< of the feature made; null for none
        double change;        ///< in the plate's volume
    };
    const Case cases[] = {
        {1, "IModelDoc::InsertBossExtrusion", hostapi::kTypeBoss, a * b * depth},
        // The caps meet half way: the walls and the region make one block.
        {2, "IModelDoc2::InsertBossExtrusionThin", hostapi::kTypeBoss, (a + 2 * wall) * (b + 2 * wall) * depth},
        {3, "IModelDoc::InsertCutExtrusion", hostapi::kTypeCut, -a * b * depth},
        {4, "IModelDoc2::InsertCutExtrusionThin", hostapi::kTypeCut, -(a + 2 * wall) * (b + 2 * wall) * depth},
        // No centre line: the revolves are asked for and refused.
        {5, "IModelDoc2::InsertRevolve", nullptr, 0.0},
        {7, "IModelDoc2::InsertRevolveCut", nullptr, 0.0},
        {6, "IPartDoc::FeatureRevolveThin", nullptr, 0.0},
        {8, "IPartDoc::FeatureRevolveThinCut", nullptr, 0.0},
        {9, nullptr, nullptr, 0.0},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A plate and a title of its own for each mode, so that a feature made by one mode cannot
        // change the volume the next one starts from.
        const std::wstring title = L"Modes" + std::to_wstring(++opened);
        CComPtr<IModelDoc> part = PlateWithRectangle(title.c_str(), 0.015, 0.015, 0.015 + a, 0.015 + b);
        ASSERT_TRUE(part);
        const double before = PlateVolume(part);
        const std::size_t features = m_host.FeatureHistory(title).size();
        gCreateFeatureModeSwitch = c.mode;
        m_host.ClearCallLog();
        ASSERT_EQ(g_pKVApp->ExtractAll(), 1);
        const auto& log = m_host.CallLog();
        if (c.call != nullptr) {
            EXPECT_EQ(std::count(log.begin(), log.end(), std::string(c.call)), 1);
        }
        const auto history = m_host.FeatureHistory(title);
        if (c.type == nullptr) {
            // A refused or unknown mode must add no feature and change no volume, while the
            // dispatcher still answers 1.
            EXPECT_EQ(history.size(), features);
        } else {
            ASSERT_FALSE(history.empty());
            EXPECT_EQ(history.back().typeName, c.type);
        }
        EXPECT_NEAR(PlateVolume(part), before + c.change, 1e-12);
    }
}

}  // namespace

namespace {

TEST_F(EdgeChain, DeletingTheMarkedRoundFromACopyWritesTheCopyWithASharpCorner) {
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(m_part)->GetBody(&body);
    ASSERT_TRUE(body);
    const double volume = MOD_BODY(body.p).volume();
    // The round of the upright edge at the origin, picked half way up.
    const double inset = kR * (1.0 - std::sqrt(0.5));
    const double through[3] = {inset, inset, kTop / 2};
    PickFaceThrough(m_part, through);
    ASSERT_EQ(ExtractAllIn(m_scratch.Path()), 1);  // every switch off: nothing is written
    const fs::path former = fs::current_path();
    fs::current_path(m_scratch.Path());
    // Called with the part directly and not through a switch; the run above has just shown that
    // ExtractAll writes no dump by itself. The folder is changed by hand for the same reason.
    const int ran = TestDeleteMarkedFaces(m_part);
    fs::current_path(former);
    ASSERT_EQ(ran, 1);
    const std::vector<fs::path> dumps = PartDumps(m_scratch.Path());
    ASSERT_EQ(dumps.size(), 1u);
    CComPtr<IBody2> sharp = BodyOfFile(m_host, dumps[0]);
    ASSERT_TRUE(sharp);
    // The corner the round took away is back: a square of the radius less a quarter disc, full height.
    const double corner = (kR * kR - std::numbers::pi * kR * kR / 4) * kTop;
    EXPECT_NEAR(MOD_BODY(sharp.p).volume(), volume + corner, volume * 1e-9);
    CComPtr<IBody2> same;
    CComQIPtr<IPartDoc>(m_part)->GetBody(&same);
    EXPECT_NEAR(MOD_BODY(same.p).volume(), volume, 1e-15) << "only the copy lost its face";
}

TEST_F(EdgeChain, TheCommonVertexOfThreeEdgesIsTheCornerTheyMeetAt) {
    // The top's edge along y = 0, the round's top arc and the round's upright edge meet at (kR, 0, kTop).
    SelectEdges({{0.03, 0.0, kTop}, ArcMiddle(), {kR, 0.0, kTop / 2}});
    std::vector<CComPtr<IEdge>> edges = SelectedEdges();
    ASSERT_EQ(edges.size(), 3u);
    CComPtr<IVertex> vertex = GetCommonVertexOfThreeEdges(edges);
    ASSERT_TRUE(vertex);
    double point[3] = {};
    vertex->GetPoint(point);
    EXPECT_LT(Apart({point[0], point[1], point[2]}, {kR, 0.0, kTop}), 1e-9);
    // One edge is dropped from the same list, so the two that remain still meet at the corner. The
    // null answer is due to their number alone.
    edges.pop_back();
    EXPECT_FALSE(GetCommonVertexOfThreeEdges(edges)) << "two edges are not three";
}

TEST_F(ExtractAllDispatcher, TheRaySelectionsTakeTheFaceTheRayMeets) {
    struct Case {
        const char* name;
        FRPosition point;
        FRUnitVector direction;
        int selected;
    };
    const Case cases[] = {{"up through the top from just below it", FRPosition(0.02, 0.02, 0.01), FRUnitVector(0, 0, 1), 1},
                          {"up from above the plate", FRPosition(0.02, 0.02, 0.05), FRUnitVector(0, 0, 1), 0},
                          {"down onto the bottom", FRPosition(0.02, 0.02, 0.0), FRUnitVector(0, 0, -1), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part()->ClearSelection(hostapi::kClearWholeSelection);
        // The answer and the host's selection count must agree: 1 with one face selected and 0
        // with none. The selection is emptied before each row.
        EXPECT_EQ(SelectByRayBehindPoint(Part(), c.point, c.direction), c.selected);
        CComPtr<ISelectionMgr> selection;
        Part()->GetSelectionManager(&selection);
        LONG count = -1;
        selection->GetSelectedObjectCount(&count);
        EXPECT_EQ(count, c.selected);
    }
    // From the middle of the picked top along its normal the ray starts on the top itself.
    const double top[3] = {0.02, 0.02, 0.01};
    PickFaceThrough(Part(), top);
    m_host.ClearCallLog();
    ASSERT_EQ(TestSelectFaceByRay(), 1);
    const auto& log = m_host.CallLog();
    // The ray is asked for exactly once, with its start and direction taken from the picked face.
    // Without a face there is nothing to take them from, and the test answers 0.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IModelDoc::SelectByRay")), 1);
    Part()->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(TestSelectFaceByRay(), 0) << "without a face picked";
}

TEST_F(ExtractAllDispatcher, TheEdgeAttributeTestPutsOneInstanceOnThePickedEdge) {
    // Emptied and picked anew for each run, so both runs start from the same single edge whatever
    // the first one left selected.
    const auto pickEdge = [&] {
        Part()->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        Part()->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.05, 0.0, 0.01, VARIANT_FALSE, 0, &selected);
        ASSERT_EQ(selected, VARIANT_TRUE);
    };
    // The first run makes the instance; the second finds it and makes none.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        pickEdge();
        m_host.ClearCallLog();
        EXPECT_EQ(TestChamFilAttribute(g_pKVApp->GetZanthec(), Part()), 1);
        const auto& log = m_host.CallLog();
        // The instance made in the first run stays on the edge, and the second run must find it
        // instead of adding another. A missing application object gives 0 before any of this.
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IAttributeDef::CreateInstance")), run == 0 ? 1 : 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IAttributeDef::Register")), run == 0 ? 1 : 0)
            << "the definition is registered once";
    }
    EXPECT_EQ(TestChamFilAttribute(nullptr, Part()), 0);
}

TEST_F(ExtractAllDispatcher, TheBodyAttributeTestAsksTheBodyTwice) {
    m_host.ClearCallLog();
    const int ran = TestFaceLinkAttributeOnBody(Part());
    const auto& log = m_host.CallLog();
    const auto asked = std::count(log.begin(), log.end(), std::string("IEntity::FindAttribute"));
    // The result and the log must tell the same: an answer of 1 goes with two questions to the
    // body, any other answer with none.
    EXPECT_EQ(ran == 1 ? 2 : 0, asked);
    EXPECT_EQ(TestPickVertex(), 0);
}

TEST_F(ExtractAllDispatcher, TheSplineDataOfAnEdgeComesInTheActiveSketchsFrame) {
    const double top[3] = {0.02, 0.02, 0.01};
    // The sketch is opened on the top, so its frame has z = 0 where the model has z = 0.01. That
    // shift is what makes the result distinguishable from plain model coordinates.
    PickFaceThrough(Part(), top);
    ASSERT_EQ(Part()->InsertSketch(), S_OK);
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(Part())->GetBody(&body);
    MODENT_LIST edges;
    MOD_BODY(body.p).all_edges(edges);
    int read = 0;
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        const FRPosition middle = edge.mid_pos();
        // Edges of the bottom and the upright ones are passed over by the height of their middle,
        // as their points do not lie in the sketch's plane.
        if (std::abs(middle.z() - 0.01) > 1e-9) continue;  // edges of the top only
        std::vector<int> header;
        std::vector<double> knots, controls;
        ASSERT_EQ(ReadCurveSplineData(Part(), edge.curve(), header, knots, controls), 1);
        ASSERT_EQ(header.size(), 4u);
        // header[0] is the number of values per control point and header[2] the number of control
        // points. There are header[1] + header[2] knots, and the third value of each control point
        // is its height above the sketch.
        const int dimension = header[0];
        ASSERT_GE(dimension, 3);
        EXPECT_EQ(knots.size(), static_cast<std::size_t>(header[1] + header[2]));
        ASSERT_EQ(controls.size(), static_cast<std::size_t>(header[2] * dimension));
        // In the sketch's frame the top's edges lie in its plane.
        for (int k = 0; k < header[2]; ++k) EXPECT_NEAR(controls[k * dimension + 2], 0.0, 1e-9);
        ++read;
    }
    EXPECT_GE(read, 5) << "the top's four sides and its hole";
    std::vector<int> header;
    std::vector<double> knots, controls;
    // An empty curve gives -1, apart from the 1 of a successful read, and leaves the header empty.
    EXPECT_EQ(ReadCurveSplineData(Part(), MOD_CURVE(), header, knots, controls), -1);
    EXPECT_TRUE(header.empty());
    // The same call that opened the sketch closes it, so the plate is not left in sketch mode.
    Part()->InsertSketch();
}

// ---- the coaxial test of the selected faces and the values of a selected plane -------------------

// Surface kinds as the revolve analysis names them: 2 a cylinder, 3 a cone; 0 a plane or
// anything without an axis.
int FaceAxisKind(IFace2* face) {
    // The kind counts only when the axis could be read; otherwise the face is treated as having
    // none, whatever was written to `kind`.
    FRUnitVector axis;
    FRPosition point;
    int kind = 0;
    return GetFaceAxisFromHostSurface(MOD_FACE(face), axis, point, kind) == 1 ? kind : 0;
}

// Selects, in body order, up to limit faces of the part of each asked kind (0 a plane).
int SelectFacesOfKinds(IModelDoc* part, const std::vector<std::pair<int, int>>& kindsAndLimits) {
    // Takes the kinds one after the other and walks all faces for each. The first face replaces
    // the selection and the others join it, and the limit applies to each kind by itself, counting
    // only faces the host really selected.
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>(part)->GetBody(&body);
    int selected = 0;
    for (const auto& [kind, limit] : kindsAndLimits) {
        int taken = 0;
        CComPtr<IFace2> face;
        for (body->GetFirstFace(&face); face && taken < limit;) {
            // A flat face has a normal of length 1 and any other a null vector, so a threshold of
            // 0.5 separates the two without an exact comparison.
            const bool planar = MOD_FACE(face.p).planar_normal().len() > 0.5;
            if (kind == 0 ? planar : FaceAxisKind(face) == kind) {
                VARIANT_BOOL done = VARIANT_FALSE;
                CComQIPtr<IEntity>(face)->Select(selected == 0 ? VARIANT_FALSE : VARIANT_TRUE, 0, &done);
                if (done == VARIANT_TRUE) {
                    ++selected;
                    ++taken;
                }
            }
            CComPtr<IFace2> next;
            face->GetNextFace(&next);
            face = next;
        }
    }
    return selected;
}

TEST_F(ExtractAllDispatcher, TheCoaxialTestSaysWhetherTheSelectedFacesTurnAboutOneAxis) {
    // `result` says whether the test had faces to judge, and the verdict is in the message: two
    // holes side by side give 1 with "not CoAxial", while an empty selection gives 0 and no
    // message.
    struct Case {
        const char* name;
        bool steppedHole;
        std::vector<std::pair<int, int>> kinds;
        int selected;
        int result;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {"two coaxial cylinders and a cone", true, {{2, 9}, {3, 1}}, 3, 1, {L"Faces CoAxial and Revolved"}},
        {"the cylinders of two holes (two halves each)", false, {{2, 9}}, 4, 1, {L"Faces not CoAxial Revolved"}},
        {"a cylinder and a plane", true, {{2, 1}, {0, 1}}, 2, 1, {L"Faces not CoAxial Revolved"}},
        {"nothing selected", true, {}, 0, 0, {}},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stepped hole is one profile turned about one axis: straight walls make its cylinders
        // and the slope from radius 0.008 to 0.012 its cone. The grid has two holes 0.03 apart,
        // each wall split into halves, hence four cylinders.
        const kernel::Shape shape =
            c.steppedHole ? testsupport::plateWithRevolvedHole(0.1, 0.06, 0.012,
                                                               {{0.0, 0.01}, {0.004, 0.01}, {0.004, 0.006},
                                                                {0.008, 0.006}, {0.012, 0.003}})
                          : testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.004, 2, 0.03);
        auto part = m_host.OpenPartFromShape(shape, L"Turned" + std::to_wstring(++opened));
        ASSERT_TRUE(part.ok());
        // The number of faces selected is asserted first; with a wrong selection the verdict below
        // would say nothing about the coaxial test. The limit of 9 is simply more than the part
        // has.
        ASSERT_EQ(SelectFacesOfKinds(*part, c.kinds), c.selected);
        winplatform::ClearMessageBoxRecords();
        EXPECT_EQ(TestCoaxialRevolve(), c.result);
        EXPECT_EQ(MessageTexts(), c.messages);
        EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the document goes at the end";
    }
}

TEST_F(ExtractAllDispatcher, TheSelectedObjectValueIsThatOfASelectedReferencePlane) {
    struct Case {
        const char* name;
        const wchar_t* selectName;
        const wchar_t* selectType;
        double x;
        int result;
    };
    const Case cases[] = {
        {"the top plane", L"Top Plane", L"PLANE", 0.0, 1},
        {"a face", L"", L"FACE", 0.02, 0},
        {"nothing", nullptr, nullptr, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part()->ClearSelection(hostapi::kClearWholeSelection);
        if (c.selectName != nullptr) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            ASSERT_EQ(Part()->SelectByID(CComBSTR(c.selectName), CComBSTR(c.selectType), c.x, c.x, 0.01, VARIANT_FALSE,
                                         0, &selected),
                      S_OK);
            ASSERT_TRUE(selected == VARIANT_TRUE);
        }
        CComPtr<ISelectionMgr> selection;
        ASSERT_EQ(Part()->GetSelectionManager(&selection), S_OK);
        std::array<double, 9> values;
        // 7 appears in no expected result, so it marks entries that were not written. After a
        // refusal all nine must still be 7.
        values.fill(7.0);
        EXPECT_EQ(GetSelectedObjectValue(selection, values.data()), c.result);
        const std::array<double, 9> expected =
            c.result == 1 ? std::array<double, 9>{0, 0, 0, 1, 0, 0, 0, 1, 0}
                          : std::array<double, 9>{7, 7, 7, 7, 7, 7, 7, 7, 7};
        for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(values[i], expected[i], 1e-12) << "value " << i;
    }
    double values[9] = {};
    // A missing selection manager is answered with 0, like a selection that is no plane.
    EXPECT_EQ(GetSelectedObjectValue(nullptr, values), 0);
}

}  // namespace
