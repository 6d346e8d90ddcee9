// The interactive recognition dialog as the interactive stage opens it while the recognition
// page is not used: its opening state, what each feature type makes of its controls, the hole
// kinds of its hole-kind box, recognise-similar, the two groups of types, the active list and
// its journal line, where the window goes and is remembered, and the list colours.
#include "core/tests/AppCoreTestSupport.h"

#include "core/KVAPP.h"
#include "platform/host/IZanthec.h"
#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "recognition/interactive/CIAFeat.h"
#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "features/CIfrFeature.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "document/CKVIntermediateOption.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "core/KorvaxFuncEntryPoints.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVSelectedObject.h"
#include "document/KVSelectionManager.h"
#include "platform/classlib/WinUser.h"
#include "platform/classlib/AfxResource.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/Gdi.h"
#include "core/KVModelessDlg.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include <cmath>
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc2.h"
#include "platform/windows/HtmlHelp.h"
#include "platform/windows/MessageBox.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Each test opens a part, runs the recognition up to its interactive stage and works on the dialog
// that stage opens. The remembered window place is a static of CIAFeat and outlives any one
// dialog, so the fixture saves it and puts it back; otherwise one test's window moves would decide
// where the next test's dialog opens.
class IAFeatDialog : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        appcoretest::AppCoreEnvironment::SetUp();
        m_saved = CIAFeat::m_rcSavedPosition;
    }
    void TearDown() override {
        // OpenDialogOn switches the page mode to 0, so 1 is put back here, before the base
        // tear-down and only if the application object still exists.
        if (g_pKVApp != nullptr) g_pKVApp->SetPageMode(1);
        CIAFeat::m_rcSavedPosition = m_saved;
        appcoretest::AppCoreEnvironment::TearDown();
    }
    /// The part opened and recognised up to the interactive stage, which opens the dialog.
    CIAFeat* OpenDialog(const std::wstring& title, const CRect& place = CRect(0, 0, 0, 0)) {
        // The block is 0.1 by 0.08 by 0.02 and the boss on it 0.04 by 0.03 by 0.015. The boss's
        // top therefore lies at z = 0.02 + 0.015 = 0.035 and the boss holds 0.04 * 0.03 * 0.015 =
        // 1.8e-5 of the volume, the figure the tests subtract once it has been recognised.
        return OpenDialogOn(testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015), title, place);
    }
    // Gives null as soon as one step fails, so callers assert on the pointer before using it. An
    // empty place stands for no remembered position, and a picking setting of 0 leaves the host
    // document's own value alone.
    CIAFeat* OpenDialogOn(const kernel::Shape& part, const std::wstring& title, const CRect& place = CRect(0, 0, 0, 0),
                          long pickingSetting = 0) {
        // The part has to be open before Start runs; the short circuit skips Start when the part
        // could not be opened.
        if (!m_host.OpenPartFromShape(part, title).ok() || Start() != 1) return nullptr;
        // The hook needs the started application but must come before ExtractFeatures, which
        // creates the dialog. A test uses it to register dialog layouts in an order of its choice.
        if (m_beforeExtract) m_beforeExtract();
        if (pickingSetting != 0) {
            CComQIPtr<IModelDoc2> model(m_host.ActiveDocument().p);
            VARIANT_BOOL done = VARIANT_FALSE;
            if (!model || model->SetDocumentSetting(hostapi::kDocumentSettingAddinPicking, pickingSetting, &done) != S_OK)
                return nullptr;
        }
        // Where start-up found the dialog last.
        CIAFeat::m_rcSavedPosition = place;
        // These three settings have to stand before ExtractFeatures, because that one call runs as
        // far as the interactive stage and opens the dialog on the way. Page mode 0 is what brings
        // up the dialog instead of the recognition page.
        g_pKVApp->SetPageMode(0);
        g_pKVApp->SetRecognizeHolesOption(0);
        g_pKVApp->SetAutomaticFROption(0);
        // The call comes back with the dialog still open, so the tests can drive it directly
        // afterwards.
        if (g_pKVApp->ExtractFeatures() != 1) return nullptr;
        KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
        return document != nullptr ? document->GetIAFeatDlg() : nullptr;
    }
    // Looks for the text anywhere inside a line and through the whole journal, including lines
    // written while the dialog was opening. Tests that care about order or about one action alone
    // take the lines from a remembered count onwards instead.
    bool Journalled(const std::wstring& text) const {
        const std::vector<std::wstring> lines = m_host.MacroLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    }
    /// Picks the top face of the fixture's boss in the host.
    bool PickBossTop() {
        // The ray starts at z = 0.1 and runs straight down at x = 0.05, y = 0.04, so the first
        // face it meets is the boss's top at z = 0.035. The flag starts as false, so a call that
        // fails without writing it counts as no selection.
        VARIANT_BOOL selected = VARIANT_FALSE;
        m_host.ActiveDocument()->SelectByRay(0.05, 0.04, 0.1, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0,
                                             &selected);
        return selected != VARIANT_FALSE;
    }
    // The remembered rectangle as it was before the test.
    CRect m_saved;
    /// Run once the application has started, before the recognition opens the dialog.
    std::function<void()> m_beforeExtract;
};

// Pins down the state every other test starts from: type 0, the part group shown, the first list
// taking the picks, nothing to undo, and a window centred because no place was passed.
TEST_F(IAFeatDialog, ItOpensOnABossWithThePartTypesAndTheFirstListActive) {
    CIAFeat* dialog = OpenDialog(L"Opening");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFeatureType(), 0);
    EXPECT_EQ(dialog->IsControlChecked(1230), 1);
    EXPECT_EQ(dialog->IsControlChecked(1231), 0);
    EXPECT_EQ(dialog->IsControlChecked(1287), 1) << "the part group";
    EXPECT_EQ(dialog->IsControlVisible(1285), 1);
    EXPECT_EQ(dialog->IsControlVisible(1286), 0) << "the sheet-metal types hidden";
    // Box 1184 starts disabled because the boss type has no chain option, while 1269, the
    // recognise-similar box, starts enabled but unchecked.
    EXPECT_EQ(dialog->IsControlChecked(1184), 0);
    EXPECT_EQ(dialog->IsControlEnabled(1184), 0);
    EXPECT_EQ(dialog->IsControlEnabled(1269), 1);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 0);
    EXPECT_EQ(dialog->GetHoleKind(), 0);
    EXPECT_EQ(dialog->GetActiveListId(), CIAFeat::IDC_FIRST_LIST);
    EXPECT_EQ(dialog->GetListBackground(CIAFeat::IDC_FIRST_LIST), 1) << "the active list is red";
    EXPECT_EQ(dialog->GetControlCaption(CIAFeat::IDC_THIRD_LIST_CAPTION), 26012u);
    EXPECT_EQ(dialog->IsControlEnabled(1139), 0) << "nothing to undo yet";
    EXPECT_EQ(dialog->IsControlEnabled(1140), 0);
    // No remembered place: the window is centred on the application's window (the screen
    // without one), and the centring move is the first one remembered.
    CRect placed;
    // The qualified call takes the base class's window rectangle, in screen coordinates with frame
    // and caption, whatever CIAFeat itself declares under that name.
    dialog->CWnd::GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), 320);
    EXPECT_EQ(placed.Height(), 480);
    // The area the window is centred on: the screen at first, replaced by the main window's
    // rectangle only when there is a main window and it is visible.
    CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->IsWindowVisible()) main->GetWindowRect(&area);
    // The sum of two opposite edges is twice the centre, which avoids halving. One unit of
    // difference is allowed for rounding: in an area 1921 wide a 320 wide window starts at 800 and
    // ends at 1120, which sums to 1920 against 1921.
    EXPECT_LE(std::abs((placed.left + placed.right) - (area.left + area.right)), 1);
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (area.top + area.bottom)), 1);
    CPoint origin(0, 0);
    dialog->ClientToScreen(&origin);
    // The remembered rectangle was the window's as it opened, before the centring; the move
    // gave it its new corner.
    EXPECT_EQ(CIAFeat::m_rcSavedPosition, CRect(origin.x, origin.y, 320, 480));
    int id = 0;
    // Starts as a non-null dummy, so the comparison with the list's real window shows that the
    // call has written the pointer.
    void* window = reinterpret_cast<void*>(1);
    EXPECT_EQ(dialog->GetActiveListBox(id, window), 1);
    EXPECT_EQ(id, CIAFeat::IDC_FIRST_LIST);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, static_cast<void*>(dialog->GetDlgItem(CIAFeat::IDC_FIRST_LIST))) << "the list's own window";
    // A dialog never opened has no hole kind.
    CIAFeat fresh;
    EXPECT_EQ(fresh.GetHoleKind(), -1);
}

// Presses each type button in turn on one dialog and compares the whole set of controls with a
// table, so a type that forgets to reset what the previous one changed is caught.
TEST_F(IAFeatDialog, EachFeatureTypeSetsItsCaptionsBoxesAndLists) {
    CIAFeat* dialog = OpenDialog(L"Types");
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int button;
        int type;
        unsigned listCaption;
        int similar;
        int chain;
        unsigned chainCaption;
        int secondList;
        int background;
    };
    // The type code does not follow the button id: 1234 gives type 9 and 1239 gives 7. In each row
    // a disabled second list goes with background 2 and an enabled one with background 0. Rows
    // without a chain box carry 0 as their chain caption, which is never compared.
    const Case cases[] = {
        {1231, 1, 26012, 1, 0, 0, 1, 0},      {1232, 2, 26012, 0, 1, 32868, 0, 2},
        {1233, 3, 26012, 0, 1, 32869, 0, 2},  {1235, 4, 26013, 0, 0, 0, 1, 0},
        {1234, 9, 26012, 1, 1, 25105, 0, 2},  {1236, 5, 26012, 1, 1, 32870, 0, 2},
        {1239, 7, 26012, 1, 1, 32870, 0, 2},  {1285, 11, 26012, 0, 0, 0, 0, 2},
        {1230, 0, 26012, 1, 0, 0, 1, 0},
    };
    // The rows share the dialog, so their order matters: 1230 comes last and leaves type 0, which
    // the check after the loop relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dialog->OnFeatureType(c.button);
        EXPECT_EQ(dialog->GetFeatureType(), c.type);
        EXPECT_EQ(dialog->GetControlCaption(CIAFeat::IDC_THIRD_LIST_CAPTION), c.listCaption);
        EXPECT_EQ(dialog->IsControlEnabled(1269), c.similar);
        EXPECT_EQ(dialog->IsControlEnabled(1184), c.chain);
        // The caption is compared only where the box is enabled; for the other types the table has
        // no caption to expect.
        if (c.chain == 1) {
            EXPECT_EQ(dialog->GetControlCaption(1184), c.chainCaption);
        }
        EXPECT_EQ(dialog->IsControlEnabled(CIAFeat::IDC_THIRD_LIST), c.secondList);
        EXPECT_EQ(dialog->GetActiveListId(), CIAFeat::IDC_FIRST_LIST);
        EXPECT_EQ(dialog->GetListBackground(CIAFeat::IDC_THIRD_LIST), c.background);
    }
    // An id of the range that is no type button keeps the type.
    dialog->OnFeatureType(1250);
    EXPECT_EQ(dialog->GetFeatureType(), 0);
}

TEST_F(IAFeatDialog, HoleKindsSimilarFeaturesAndTypeGroupsFollowTheirControls) {
    CIAFeat* dialog = OpenDialog(L"Controls");
    ASSERT_NE(dialog, nullptr);
    // Positions in the box are not the kind codes: position 1 is kind 5 and position 6 is kind 9.
    // The table holds each code from 0 to 9 once, so an entry moved in the box has to be moved
    // here as well.
    const int kinds[] = {0, 5, 1, 6, 2, 4, 9, 7, 3, 8};
    for (int index = 0; index < 10; ++index) {
        dialog->OnSelChangeHoleKind(index);
        EXPECT_EQ(dialog->GetHoleKind(), kinds[index]) << index;
    }
    // Both ends outside the ten entries are tried, and each gives -1, the same value a dialog that
    // was never opened reports.
    dialog->OnSelChangeHoleKind(-1);
    EXPECT_EQ(dialog->GetHoleKind(), -1);
    dialog->OnSelChangeHoleKind(10);
    EXPECT_EQ(dialog->GetHoleKind(), -1);

    dialog->OnRecognizeSimilar(1);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
    dialog->OnFeatureType(1232);  // a fillet: the box is disabled, its check kept
    EXPECT_EQ(dialog->IsControlChecked(1269), 1);
    // The check in the box and the answer of GetRecognizeSimilar can differ: the box still shows
    // its check while the fillet type has it disabled, and the getter answers 0.
    dialog->OnRecognizeSimilar(1);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 0) << "a disabled box recognises nothing similar";

    // Switching to the sheet-metal group also changes the type, to 13, and hides the part types'
    // buttons. Just one of the two group buttons stays checked.
    dialog->OnSheetMetalFeatures();
    EXPECT_EQ(dialog->GetFeatureType(), 13);
    EXPECT_EQ(dialog->IsControlChecked(1286), 1);
    EXPECT_EQ(dialog->IsControlVisible(1230), 0);
    EXPECT_EQ(dialog->IsControlChecked(1287), 0);
    dialog->OnPartFeatures();
    // The fillet was chosen before the switch, yet the part group comes back with type 0: the
    // group starts again at its first type and does not remember the last one.
    EXPECT_EQ(dialog->GetFeatureType(), 0);
    EXPECT_EQ(dialog->IsControlVisible(1289), 0);
    EXPECT_EQ(dialog->IsControlChecked(1192), 0);
    EXPECT_EQ(dialog->IsControlChecked(1230), 1);
}

// The chain option and its check box are two separate values. UpdateData(FALSE) copies the option
// into the box and UpdateData(TRUE) copies the box into the option, so each step below first makes
// the two differ and then looks at which one won.
TEST_F(IAFeatDialog, TheDataExchangeMovesTheChainOptionIntoItsBoxAndBack) {
    CIAFeat* dialog = OpenDialog(L"Exchange");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    // The box is disabled for the boss type the dialog opens with, so a type that has a chain
    // option is chosen first.
    dialog->OnFeatureType(1232);
    ASSERT_EQ(dialog->IsControlEnabled(1184), 1);
    dialog->SetChainFaces(1);
    EXPECT_EQ(dialog->IsControlChecked(1184), 0) << "only the exchange moves the option into the box";
    ASSERT_TRUE(dialog->UpdateData(FALSE));
    EXPECT_EQ(dialog->IsControlChecked(1184), 1);
    // The option is set to 0 while the box is still checked, so the 1 read afterwards can only
    // have come from the box.
    dialog->SetChainFaces(0);
    ASSERT_TRUE(dialog->UpdateData(TRUE));
    EXPECT_EQ(dialog->GetChainFaces(), 1) << "the box's check is read back into the option";
    // A click on the box unchecks it; the exchange then reads 0.
    ::SendMessageW(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1184, BN_CLICKED), 0);
    // The click left the box unchecked; setting the option to 1 first makes sure that the 0 read
    // next comes from the box and not from an earlier value.
    dialog->SetChainFaces(1);
    ASSERT_TRUE(dialog->UpdateData(TRUE));
    EXPECT_EQ(dialog->GetChainFaces(), 0);
    dialog->OnCancel();
}

// Follows the window's place through its life: opened at a remembered corner, moved, kept in the
// static rectangle and written to the settings. The remembered corner is the client area's, while
// MoveWindow and GetWindowRect work with the outer frame, so the expectations convert between the
// two.
TEST_F(IAFeatDialog, TheActiveListIsJournalledAndTheWindowsPlaceRemembered) {
    CIAFeat* dialog = OpenDialog(L"Place", CRect(40, 50, 360, 530));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    // The remembered corner is the client area's origin: the window's frame and caption lie
    // outside it.
    const CPoint frame(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME));
    CRect window;
    dialog->CWnd::GetWindowRect(&window);
    // The outer corner lies up and to the left of the client area by the frame and caption. With a
    // border of 3 and a caption of 23, for instance, a remembered (40, 50) puts the window at (37,
    // 24).
    EXPECT_EQ(window.TopLeft(), CPoint(40 - frame.x, 50 - frame.y));
    EXPECT_EQ(window.Width(), 320) << "the window keeps its own size";
    CPoint origin(0, 0);
    dialog->ClientToScreen(&origin);
    EXPECT_EQ(origin, CPoint(40, 50));
    EXPECT_EQ(CIAFeat::m_ptSavedOrigin, CPoint(40, 50));

    // The handler of the second list activates the control called IDC_THIRD_LIST. Its journal code
    // is 3, while the first list has code 4, so the codes do not follow the order of the lists.
    dialog->OnSetFocusSecondList();
    EXPECT_EQ(dialog->GetActiveListId(), CIAFeat::IDC_THIRD_LIST);
    EXPECT_EQ(dialog->GetActiveListCode(), 3);
    EXPECT_TRUE(Journalled(L"IAFeatActiveListBox 3"));
    EXPECT_EQ(dialog->GetListBackground(CIAFeat::IDC_THIRD_LIST), 1);
    EXPECT_EQ(dialog->GetListBackground(CIAFeat::IDC_FIRST_LIST), 0);
    dialog->OnSetFocusFirstList();
    EXPECT_EQ(dialog->GetActiveListCode(), 4);

    // The user's moves are remembered and stored as the client area's origin, which the next
    // opening puts back where it was.
    EXPECT_EQ(CIAFeat::m_rcSavedPosition.left, 40);
    // The new position is given for the outer window, so the remembered corner has to come out
    // larger than (100, 120) by the frame and caption.
    dialog->MoveWindow(100, 120, window.Width(), window.Height());
    origin = CPoint(0, 0);
    dialog->ClientToScreen(&origin);
    EXPECT_EQ(origin, CPoint(100 + frame.x, 120 + frame.y));
    // Only the left and top follow the move. The right and bottom are still 360 and 530 from the
    // rectangle the dialog was opened with, so the rectangle's width and height are no longer the
    // window's size.
    EXPECT_EQ(CIAFeat::m_rcSavedPosition, CRect(origin.x, origin.y, 360, 530));
    EXPECT_EQ(CIAFeat::m_ptSavedOrigin, origin);
    CRect stored;
    // The place is also kept in the settings under the dialog's own key, and what is read back
    // must equal the static rectangle, stale right and bottom included.
    ASSERT_EQ(GetDialogSettingValue(CString(L"uiCIAFeatDlg_c"), stored), 1);
    EXPECT_EQ(stored, CIAFeat::m_rcSavedPosition);
    // The help button and the help key open the dialog's topic.
    winplatform::ClearHelpRequests();
    // The help button and the help key have separate handlers. The record was cleared just before,
    // so exactly two requests with the same topic number are expected.
    EXPECT_EQ(dialog->OnHelp(), 1);
    EXPECT_EQ(dialog->OnHelpInfo(), 1);
    const std::vector<winplatform::HelpRequest> help = winplatform::HelpRequests();
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].data, 1001u);
    EXPECT_EQ(help[1].data, 1001u);
    // The recorded requests are kept outside the fixture, so they are cleared again for the tests
    // that follow.
    winplatform::ClearHelpRequests();
}

}  // namespace

namespace {

// Asks the host itself and not the add-in. The flag starts as off, so a call that does not write
// it reads as a filter that is off.
bool HostFilterOn(long type) {
    VARIANT_BOOL on = VARIANT_FALSE;
    g_pKVApp->GetZanthec()->GetSelectionFilter(type, &on);
    return on != VARIANT_FALSE;
}

// The selection filters belong to the host and not to the dialog. The dialog narrows them as it
// opens, so it has to give back what it found, or the user could no longer pick vertices after
// closing it.
TEST_F(IAFeatDialog, ClosingTheWindowGivesBackTheSelectionFiltersItFound) {
    CIAFeat* dialog = OpenDialog(L"Filters");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(g_pKVApp->GetZanthec(), nullptr);
    // Open: faces, edges and the host's own kind 72 only.
    EXPECT_TRUE(HostFilterOn(2));
    EXPECT_TRUE(HostFilterOn(1));
    EXPECT_TRUE(HostFilterOn(72));
    EXPECT_FALSE(HostFilterOn(3));
    // Cancelling closes the window and ends the run; the filters are read afterwards through the
    // application object, which is still there.
    dialog->OnCancel();
    EXPECT_TRUE(HostFilterOn(3)) << "the vertices the opening found selectable";
    EXPECT_FALSE(HostFilterOn(72));
}

}  // namespace

namespace {

// A replayed journal has to set the recognise-similar choice before it starts the recognition, so
// the order of the two lines matters as much as their presence.
TEST_F(IAFeatDialog, ARecognitionJournalsWhetherSimilarFeaturesAreRecognisedAndTheReplayTakesIt) {
    CIAFeat* dialog = OpenDialog(L"Similar");
    ASSERT_NE(dialog, nullptr);
    dialog->OnRecognizeSimilar(1);
    ASSERT_TRUE(PickBossTop());
    // The number of lines so far marks where this recognition's own lines start; what opening the
    // dialog wrote is left out.
    const std::size_t from = m_host.MacroLines().size();
    ASSERT_EQ(dialog->OnRecognize(), 1);
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(from),
                                          m_host.MacroLines().end());
    // Gives the first line that contains the text, or the end when there is none. Both results are
    // checked against the end before they are compared, because a missing line would otherwise
    // count as coming last.
    const auto at = [&](const std::wstring& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    };
    ASSERT_NE(at(L"IARecogSimilarFeatStatus 1"), lines.end());
    ASSERT_NE(at(L"IARecognizeInteractiveFeature"), lines.end());
    EXPECT_LT(at(L"IARecogSimilarFeatStatus 1"), at(L"IARecognizeInteractiveFeature")) << "the status comes first";
    // The replayed line sets the dialog's choice; a value other than 0 or 1 is refused.
    dialog->OnRecognizeSimilar(0);
    // The dialog's choice was just set to 0, so the 1 read next shows that the replay changed it.
    // The refused value 2 then leaves that 1 in place.
    EXPECT_EQ(dialog->PlayRecogSimilarFeatStatus(1), 1);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
    EXPECT_EQ(dialog->PlayRecogSimilarFeatStatus(2), 0);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
}

}  // namespace

namespace {

/// The text of a string of the resource library.
std::wstring ResourceText(UINT id) {
    // The switch has to be created before LoadString and live until the text has been read, since
    // it decides which library the id is looked up in. Without it the same id could give another
    // library's text or none.
    CResourceSwitch resources;
    CString text;
    text.LoadString(id);
    return text.str();
}

// With nothing picked, each action must end in exactly one message and no recognition, and leave
// the dialog ready for another try. The message is compared by its text loaded from the resources,
// so the test does not depend on the wording.
TEST_F(IAFeatDialog, TheRecogniseActionAsksForASelectionOrTriesTheWholePartFirst) {
    struct Case {
        const char* name;
        int typeButton;
        int deleteFaces;
        UINT message;
    };
    // Only the boss type goes on without a selection, by trying the whole part. The fixture is a
    // block with a boss on it, which is not a single base shape, so that attempt fails with a
    // message of its own.
    const Case cases[] = {
        {"a cut needs a selection", 1231, 0, 32889},
        {"a boss with nothing picked is tried as the whole part: a block with a boss is none", 1230, 0, 25115},
        {"deleting faces with nothing picked", 1230, 1, 26010},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIAFeat* dialog = OpenDialog(L"Nothing" + std::to_wstring(n++));
        ASSERT_NE(dialog, nullptr);
        dialog->OnFeatureType(c.typeButton);
        // Earlier messages are dropped so that the count of one below belongs to this action
        // alone.
        winplatform::ClearMessageBoxRecords();
        const std::size_t from = m_host.MacroLines().size();
        EXPECT_EQ(c.deleteFaces == 1 ? dialog->OnDeleteFaces() : dialog->OnRecognize(), 0);
        const std::vector<std::wstring> messages = MessageTexts();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front(), ResourceText(c.message));
        EXPECT_EQ(dialog->IsOpen(), 1) << "the dialog stays as it was";
        // Control 4 is the recognise button; a run that fails must not leave it disabled, or the
        // user could not try again.
        EXPECT_EQ(dialog->IsControlEnabled(4), 1) << "the recognise button is enabled again";
        const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(from),
                                              m_host.MacroLines().end());
        const auto has = [&](const std::wstring& text) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
        };
        // The status line is written even when the action is refused. The line of the recognition
        // itself is not, so a replay does not repeat a recognition that never ran.
        EXPECT_TRUE(has(L"IARecogSimilarFeatStatus 0"));
        EXPECT_FALSE(has(L"IARecognizeInteractiveFeature"));
        EXPECT_FALSE(has(L"IAClearAllSelection")) << "no recognition ran";
        // Deleting faces writes its line even though nothing was picked, and the other two cases
        // must not write it.
        EXPECT_EQ(has(L"IADeleteFacesFromUI"), c.deleteFaces == 1);
        EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument()->GetInteractiveFeatureManager()->GetCount(), 0);
        dialog->OnCancel();
        // A fresh host and application for the next case. The calls stay paired: the last SetUp
        // made here is ended by the tear-down the test framework runs after the test.
        TearDown();
        SetUp();
    }
}

// A plain cube is the whole part, so one picked face is enough to make it the base feature.
// Nothing is left to recognise, so the dialog closes by itself and the run moves on to the feature
// tree without ending.
TEST_F(IAFeatDialog, ABoxPickedByOneFaceIsThePartsBaseFeatureAndTheRunGoesOnToTheTree) {
    CIAFeat* dialog = OpenDialogOn(testsupport::cube(0.05), L"Cube");
    ASSERT_NE(dialog, nullptr);
    // Taken before the recognition, so that the comparison afterwards shows that the same document
    // is still in use.
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_host.ActiveDocument()->SelectByRay(0.025, 0.025, 1, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0,
                                         &selected);
    ASSERT_NE(selected, VARIANT_FALSE);
    const std::size_t from = m_host.MacroLines().size();
    ASSERT_EQ(dialog->OnRecognize(), 1);
    ASSERT_EQ(g_pKVApp->GetCurrentActiveDocument(), document) << "the run waits in the feature tree";
    EXPECT_EQ(dialog->IsOpen(), 0);
    ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    // The base feature is kept in the document's own base list and carries its flag; the
    // interactive manager's list, checked below, stays empty.
    auto* base = dynamic_cast<CIfrFeature*>(document->m_BaseFeatureList.GetHead());
    ASSERT_NE(base, nullptr);
    int flag = 0;
    base->GetBaseFlag(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(document->m_nInteractiveEndCode, 3) << "the recognised features are kept";
    EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 0) << "nothing was recognised interactively";
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(from), m_host.MacroLines().end());
    // The whole line is compared here, with the callback's quoting and the argument 0, since this
    // is the exact form the journal replays.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"IARecognizeInteractiveFeature 0\")"),
              lines.end());
}

// Recognising the boss takes it out of the working body and leaves the dialog open; OnOK then ends
// the run, which builds the boss again as a feature. The part's volume therefore has to come back
// to the imported value.
TEST_F(IAFeatDialog, ARecognisedBossEmptiesTheListsAndFinishingWithNothingLeftStillJournalsTheFinish) {
    CIAFeat* dialog = OpenDialog(L"Finish");
    ASSERT_NE(dialog, nullptr);
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    const double imported = testsupport::HostPartVolume(m_host.ActiveDocument());
    ASSERT_TRUE(PickBossTop());
    const std::size_t from = m_host.MacroLines().size();
    ASSERT_EQ(dialog->OnRecognize(), 1);
    // The block and boss together hold 1.6e-4 + 1.8e-5 = 1.78e-4, so the working body should be
    // left with the block's 1.6e-4. The tolerance is a millionth of the imported volume, far below
    // the boss's share.
    EXPECT_NEAR(document->m_WorkingBody.volume(), imported - 0.04 * 0.03 * 0.015, 1e-6 * imported);
    EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 1);
    EXPECT_EQ(dialog->IsOpen(), 1);
    EXPECT_EQ(dialog->GetActiveListId(), CIAFeat::IDC_FIRST_LIST);
    CComPtr<ISelectionMgr> selection;
    m_host.ActiveDocument()->GetSelectionManager(&selection);
    // Starts at -1, so a call that does not write the count cannot pass for an empty selection.
    LONG count = -1;
    selection->GetSelectedObjectCount(&count);
    EXPECT_EQ(count, 0) << "the recognised selection is dropped";
    EXPECT_EQ(dialog->IsControlEnabled(1139), 1) << "the recognition can be undone";
    dialog->OnOK();
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(from), m_host.MacroLines().end());
    // Compares whole lines, so the line for the recognition and the longer one for the finish are
    // told apart although one name begins with the other.
    const auto at = [&](const std::wstring& text) {
        return std::find(lines.begin(), lines.end(),
                         L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"" + text + L"\")");
    };
    ASSERT_NE(at(L"IARecognizeInteractiveFeature 0"), lines.end());
    ASSERT_NE(at(L"IARecognizeInteractiveFeatureOnFinish 0"), lines.end());
    EXPECT_LT(at(L"IARecognizeInteractiveFeature 0"), at(L"IARecognizeInteractiveFeatureOnFinish 0"));
    // The finished run created the boss again: the part is what was imported.
    EXPECT_NEAR(testsupport::HostPartVolume(m_host.ActiveDocument()), imported, 1e-6 * imported);
}

// The dialog borrows two things from the host document, a hold and the picking setting. Both are
// checked while the window is open and after it closes, for two different starting values of the
// setting.
TEST_F(IAFeatDialog, WhileOpenTheDialogHoldsTheHostDocumentAndTakesItsPickingSetting) {
    CIAFeat* dialog = OpenDialog(L"Held");
    ASSERT_NE(dialog, nullptr);
    // The test's own reference to the host document keeps it usable while the dialog's window is
    // destroyed and opened again.
    CComPtr<IModelDoc2> model(g_pKVApp->GetCurrentActiveDocument()->GetModelDoc2());
    ASSERT_TRUE(model);
    BSTR name = nullptr;
    model->GetTitle(&name);
    const std::wstring title = korvath::com::BstrToWString(name);
    // GetTitle hands over a string the caller owns, so it is freed once its text has been copied.
    SysFreeString(name);
    const auto setting = [&] {
        LONG value = -1;
        model->GetDocumentSetting(hostapi::kDocumentSettingAddinPicking, &value);
        return value;
    };
    EXPECT_EQ(m_host.DocumentHolds(title), std::vector<long>{2}) << "one hold, with the mode of a window that takes selections";
    EXPECT_EQ(setting(), 1);
    // Destroys the window only. The run is still alive, which is why the dialog can be opened a
    // second time below and is cancelled at the end.
    dialog->DestroyWindow();
    EXPECT_TRUE(m_host.DocumentHolds(title).empty()) << "the hold is given back as the window closes";
    EXPECT_EQ(setting(), 0) << "the setting it found";
    // Opened again on a document whose setting is 7: 1 while open, 7 again once closed.
    VARIANT_BOOL done = VARIANT_FALSE;
    // 7 is neither the value the dialog sets nor the one found the first time, so seeing it again
    // proves that the dialog restores what it read and not a fixed value.
    ASSERT_EQ(model->SetDocumentSetting(hostapi::kDocumentSettingAddinPicking, 7, &done), S_OK);
    // The opening step is called directly on the same dialog object, so whatever it remembered
    // from the first opening has to be taken afresh.
    ASSERT_EQ(dialog->OnInitDialog(), 1);
    EXPECT_EQ(setting(), 1);
    EXPECT_EQ(m_host.DocumentHolds(title), std::vector<long>{2}) << "one hold, with the mode of a window that takes selections";
    dialog->DestroyWindow();
    EXPECT_EQ(setting(), 7);
    EXPECT_TRUE(m_host.DocumentHolds(title).empty());
    dialog->OnCancel();
}

// The imported body can be replaced in two ways, and the host's call log shows which was taken:
// SetBody with the body's display turned off in the normal run, SetBody2 with the body as it is
// during an edit.
TEST_F(IAFeatDialog, TheImportedBodyIsReplacedWithTheBodyNotDrawnAndAsItStandsWhileAFeatureIsEdited) {
    CIAFeat* dialog = OpenDialog(L"Imported");
    ASSERT_NE(dialog, nullptr);
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    const double imported = testsupport::HostPartVolume(m_host.ActiveDocument());
    ASSERT_TRUE(PickBossTop());
    // Cleared after the pick, so the counts below cover the recognition alone.
    m_host.ClearCallLog();
    ASSERT_EQ(dialog->OnRecognize(), 1);
    EXPECT_GE(m_host.CallCount("IBody2::Display"), 1u) << "the temporary body is not drawn once handed over";
    EXPECT_GE(m_host.CallCount("IFeature::SetBody"), 1u);
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody2"), 0u);
    CInteractiveFeature* boss = nullptr;
    // 0 is the expected result here and not a failure; whether an entry was delivered is checked
    // on the pointer.
    ASSERT_EQ(document->GetInteractiveFeatureManager()->GetCurrent(boss), 0);
    ASSERT_NE(boss, nullptr);
    MOD_BODY without = boss->GetBodyWithoutFeature();
    // Starts as shown, so the 0 expected below has to be written by the call.
    SHORT shown = 1;
    ASSERT_EQ(without.data()->IsDisplayed(&shown), S_OK);
    EXPECT_EQ(shown, 0);
    // While a feature is edited the body goes over as it stands.
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    // The flag sits on a shared instance and not on this document, so it is set just around the
    // one call and cleared before any check of the result.
    controls->SetDoingEditFeature(1);
    m_host.ClearCallLog();
    const int replaced = boss->UpdateImportedBody(without);
    controls->SetDoingEditFeature(0);
    EXPECT_NE(replaced, 0);
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody2"), 1u);
    EXPECT_EQ(m_host.CallCount("IFeature::SetBody"), 0u);
    // The body handed over lacks the boss, so the host's part now has the block's volume alone.
    EXPECT_NEAR(testsupport::HostPartVolume(m_host.ActiveDocument()), imported - 0.04 * 0.03 * 0.015, 1e-6 * imported);
    dialog->OnCancel();
}

}  // namespace

namespace {

/// The dialog's lists while the user picks in the host, which tells the add-in of each change of
/// its selection through the notification the loader registered.
class IAFeatLists : public IAFeatDialog {
protected:
    void SetUp() override {
        IAFeatDialog::SetUp();
        // Stands in for the registration the add-in's loader makes, so a simulated click reaches
        // the dialog by the same route as a real one. It comes after the base SetUp, which
        // prepares the host and the application.
        m_host.SetSelectionNotification([] { OnNewPartSelectionNotify(); });
    }
    void TearDown() override {
        // Removed first, so that selection changes during the tear-down no longer call into an
        // application that is being taken apart.
        m_host.SetSelectionNotification({});
        IAFeatDialog::TearDown();
    }
    // Acts as the user's click, which sends the notification. The append flag says whether the
    // click adds to the host's selection or replaces it.
    bool Pick(double x, double y, double z, double dx, double dy, double dz, bool append) {
        return m_host.UserSelectByRay(x, y, z, dx, dy, dz, 0.0001, hostapi::kSelectFace, append);
    }
    /// The boss's top and the block's top, looked at from above.
    bool PickBossTop(bool append = false) { return Pick(0.05, 0.04, 1, 0, 0, -1, append); }
    // The point (0.005, 0.005) lies outside the boss, whose footprint begins at y = 0.04 - 0.015 =
    // 0.025, so the ray passes it and meets the block's top at z = 0.02.
    bool PickBlockTop(bool append = false) { return Pick(0.005, 0.005, 1, 0, 0, -1, append); }
    void ClearInHost() { m_host.UserClearSelection(); }
    // Counts what the host shows as selected, which is a different thing from the add-in's
    // records; the tests compare the two.
    LONG HostCount() {
        CComPtr<ISelectionMgr> selection;
        m_host.ActiveDocument()->GetSelectionManager(&selection);
        LONG count = 0;
        if (selection) selection->GetSelectedObjectCount(&count);
        return count;
    }
    // The number is given to the record as it is picked and is not its position in the list: with
    // the first face taken off, the remaining one still reads 2.
    static std::wstring FaceLabel(int number) { return ResourceText(26006) + L" <" + std::to_wstring(number) + L">"; }
    // A record that was taken off stays in the document's list and is only marked inactive, so the
    // active ones are added up instead of taking the list's length.
    static int ActiveRecords() {
        int active = 0;
        const CObList& records = g_pKVApp->GetCurrentActiveDocument()->GetSelectionManager()->GetRecords();
        for (POSITION at = records.GetHeadPosition(); at != nullptr;)
            active += static_cast<KVSelectedObject*>(records.GetNext(at))->IsActive();
        return active;
    }
    // Only the message and the key are filled in. The tests hand this straight to
    // PreTranslateMessage, whose result 1 means the dialog used the key and 0 that the key goes
    // on.
    static MSG DeleteKey() {
        MSG message;
        message.message = WM_KEYDOWN;
        message.wParam = VK_DELETE;
        return message;
    }
};

// The add-in's records are the real selection and the host's selection only mirrors them. Each
// click replaces the host's selection with one face; the dialog turns that face's record on or off
// and then puts all active records back into the host.
TEST_F(IAFeatLists, PicksBecomeEntriesOfTheFirstListAndTheHostShowsExactlyThem) {
    CIAFeat* dialog = OpenDialog(L"Picks");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PickBossTop());
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST), std::vector<std::wstring>{FaceLabel(1)});
    // Each click adds its face: the host's selection holds the one face clicked.
    ASSERT_TRUE(PickBlockTop());
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST), (std::vector<std::wstring>{FaceLabel(1), FaceLabel(2)}));
    EXPECT_TRUE(dialog->GetListLabels(CIAFeat::IDC_THIRD_LIST).empty());
    MODENT_LIST faces;
    EXPECT_EQ(dialog->GetSelectedFaces(faces), 2);
    EXPECT_EQ(HostCount(), 2) << "the host shows the active records";
    // The boss clicked again: its record goes off, the block's stays.
    ASSERT_TRUE(PickBossTop());
    // The second click on the same face works as a switch: its entry goes, and the block's face
    // keeps its label 2.
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST), std::vector<std::wstring>{FaceLabel(2)});
    EXPECT_EQ(ActiveRecords(), 1);
    EXPECT_EQ(HostCount(), 1);
    // The host told the add-in once per click: the selection the dialog puts back while it
    // takes a pick is no click of the user's.
    EXPECT_EQ(m_host.SelectionNotificationCount(), 3u);
    dialog->OnCancel();
}

// An empty host selection means the user clicked into empty space, so the lists are cleared too.
// That is written to the journal as a block of its own, framed by a comment line and a condition.
TEST_F(IAFeatLists, ASelectionEmptiedInTheHostClearsTheListsInAJournalledBlockAndAQuickRepickClearsToo) {
    CIAFeat* dialog = OpenDialog(L"Emptied");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PickBossTop());
    ASSERT_EQ(ActiveRecords(), 1);
    const std::size_t from = m_host.MacroLines().size();
    ClearInHost();
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(from), m_host.MacroLines().end());
    const std::vector<std::wstring> block{L"'Korvath Block Clear Selection", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN",
                                          L"#END IF", L"'Korvath Block Clear Selection"};
    // The frame alone takes four lines, two before and two after, so at least five are needed for
    // the block to hold the clearing call as well.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.front(), block[0]);
    EXPECT_EQ(lines[1], block[1]);
    EXPECT_EQ(lines[lines.size() - 2], block[2]);
    EXPECT_EQ(lines.back(), block[3]);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"IAClearAllSelection\")"),
              lines.end());
    EXPECT_EQ(ActiveRecords(), 0);
    EXPECT_TRUE(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).empty());
    // The moment of clearing is kept; it is what lets the dialog recognise a selection arriving
    // right afterwards as part of the same click.
    EXPECT_NE(dialog->GetLastClearTime(), 0);
    // The host, within the second, selects the entry that was the list's only one: the same
    // click, which leaves every record off.
    ASSERT_TRUE(PickBossTop());
    EXPECT_EQ(ActiveRecords(), 0);
    EXPECT_TRUE(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).empty());
    dialog->OnCancel();
}

// The second list holds one face at a time. A new pick turns the old record off and takes its
// place, while in the first list picks add up.
TEST_F(IAFeatLists, AFacePickedForTheSecondListReplacesTheOneItShowedAndIsAnEndFace) {
    CIAFeat* dialog = OpenDialog(L"Second");
    ASSERT_NE(dialog, nullptr);
    dialog->OnSetFocusSecondList();
    ASSERT_TRUE(PickBossTop());
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_THIRD_LIST), std::vector<std::wstring>{FaceLabel(1)});
    ASSERT_TRUE(PickBlockTop());
    // The replacing face is labelled 2: the numbering goes on although the face numbered 1 is no
    // longer listed.
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_THIRD_LIST), std::vector<std::wstring>{FaceLabel(2)});
    EXPECT_TRUE(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).empty());
    EXPECT_EQ(ActiveRecords(), 1) << "the replaced face is off";
    MODENT_LIST ends;
    EXPECT_EQ(dialog->GetSecondSelectionFaces(ends), 1);
    MODENT_LIST firsts;
    EXPECT_EQ(dialog->GetSelectedFaces(firsts), 0);
    // The host shows it as an end face, which the recognisers read as such.
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    // Reads the selection back from the host, as the recognisers do, and so shows that the
    // end-face mark made the trip through the host and was not just kept in the dialog.
    ASSERT_EQ(selection->ReadHostSelection(), 1);
    MODENT_LIST marked;
    EXPECT_EQ(selection->GetMarkedFaces(marked), 1);
    EXPECT_EQ(MOD_FACE(marked[0]), MOD_FACE(ends[0]));
    dialog->OnCancel();
}

// The key is used only if the focused list has an entry selected and the key is Delete. Each
// condition is first broken on its own and the key must then go on with both records still active.
TEST_F(IAFeatLists, DeleteOnTheFocusedListsSelectedEntryTakesItsRecordOff) {
    CIAFeat* dialog = OpenDialog(L"Delete");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PickBossTop());
    ASSERT_TRUE(PickBlockTop());
    const MSG key = DeleteKey();
    // No entry selected: the key goes on.
    EXPECT_EQ(dialog->PreTranslateMessage(key), 0);
    dialog->SetListSelection(CIAFeat::IDC_FIRST_LIST, 0);
    // The list that takes the picks has no keyboard focus: the key goes on.
    dialog->OnSetFocusSecondList();
    dialog->EnableFaceControl();
    EXPECT_EQ(dialog->PreTranslateMessage(key), 0);
    EXPECT_EQ(ActiveRecords(), 2);
    dialog->OnSetFocusFirstList();
    // The selection is set again because the focus has moved between the lists since the first
    // time.
    dialog->SetListSelection(CIAFeat::IDC_FIRST_LIST, 0);
    MSG other = key;
    other.wParam = VK_DELETE + 1;
    EXPECT_EQ(dialog->PreTranslateMessage(other), 0) << "another key";
    EXPECT_EQ(dialog->PreTranslateMessage(key), 1);
    // The lists are refreshed by the command the key posted, once the queue delivers it.
    EXPECT_GE(AfxPumpMessages(), 1);
    // The removed entry was the first, the boss's face, so the block's face is what stays, in the
    // list, in the records and in the host.
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST), std::vector<std::wstring>{FaceLabel(2)});
    EXPECT_EQ(ActiveRecords(), 1);
    EXPECT_EQ(HostCount(), 1) << "the host shows what is left";
    dialog->OnCancel();
}

// One picked fillet face must bring in all the faces its chain reaches. The expected number is not
// written down but computed by running the expansion separately on the same face.
TEST_F(IAFeatLists, WithTheChainOnOneFilletFacePickedBringsInItsWholeChain) {
    const double l = 0.1, w = 0.08, h = 0.03, r = 0.005;
    CIAFeat* dialog = OpenDialogOn(testsupport::blockWithFilletedTopEdges(l, w, h, r), L"Chain");
    ASSERT_NE(dialog, nullptr);
    dialog->OnFeatureType(1232);
    // The option has to be on before the pick, since the pick is what gets expanded.
    dialog->OnChainFaces(1);
    // A point halfway round the fillet of the edge along x at y = 0, looked at along the
    // fillet's normal there.
    const double s = std::sqrt(0.5);
    // The fillet's axis along x lies at y = r and z = h - r. Half way round, the point is r *
    // 0.7071 = 0.0035355 from it in each direction: (0.05, 0.0014645, 0.0285355). The ray starts
    // 0.05 further out along the normal and runs back to this point.
    const double at[3] = {l / 2, r - r * s, h - r + r * s};
    ASSERT_TRUE(Pick(at[0], at[1] - 0.05 * s, at[2] + 0.05 * s, 0, s, -s, false));
    MODENT_LIST picked;
    KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
    MODENT_LIST seed;
    // The head of the record list serves as the seed of the separate expansion. It is wrapped as a
    // face, since records hold the host's entity.
    seed.add(MOD_FACE(static_cast<IUnknown*>(
        static_cast<KVSelectedObject*>(document->GetSelectionManager()->GetRecords().GetHead())->GetEntity())));
    MODENT_LIST chain;
    ASSERT_EQ(ExpandFilletSelection(seed, chain), 1);
    // A chain of one face would make the comparisons below pass without any expansion, so at least
    // two are required.
    ASSERT_GE(chain.num_ents(), 2);
    EXPECT_EQ(dialog->GetSelectedFaces(picked), chain.num_ents());
    EXPECT_EQ(static_cast<int>(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size()), chain.num_ents());
    EXPECT_EQ(HostCount(), chain.num_ents());
    dialog->OnCancel();
}

}  // namespace

namespace {

// The options dialog changes the document's options, yet the journal lines are written from the
// dialog's own static copies. The test gives the copies known values, lets the options dialog
// change the ribs option, and checks that the two do not mix.
TEST_F(IAFeatDialog, TheIntermediateOptionsAreAskedThenTheDialogsCopiesJournalledInOrder) {
    CIAFeat* dialog = OpenDialog(L"Options");
    ASSERT_NE(dialog, nullptr);
    // Alternating values 1, 0, 1, 0, 1 make a swapped or shifted line visible in the journal.
    CIAFeat::s_bBasicFeatures = 1;
    CIAFeat::s_bChamFil = 0;
    CIAFeat::s_bHoles = 1;
    CIAFeat::s_bAddRemoveVolumes = 0;
    CIAFeat::s_bRibFeatures = 1;
    // The ribs option is a static of the document class, so its value is kept both for comparing
    // and for putting back at the end.
    const int ribs = KVDocument::m_bRecoginzeRibFeatures;
    int shown = 0;
    const std::size_t from = m_host.MacroLines().size();
    {
        // The options dialog is modal and would wait for a user, so a driver presses its buttons.
        // It is kept in a block of its own, so it is in force only for this one call.
        CModalDriverScope driver([&](CWnd& window) {
            ++shown;
            AfxPressButton(window, CKVIntermediateOption::IDC_RIBS);
            AfxPressButton(window, CKVIntermediateOption::IDC_APPLY);
            AfxPressButton(window, IDOK);
            return IDOK;
        });
        dialog->OnIntermediateOptions();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_NE(KVDocument::m_bRecoginzeRibFeatures, ribs) << "the options dialog sets the document's options";
    std::vector<std::wstring> lines;
    for (auto at = m_host.MacroLines().begin() + static_cast<long>(from); at != m_host.MacroLines().end(); ++at)
        if (at->find(L"IAIntermediateOptions") != std::wstring::npos) lines.push_back(*at);
    const std::vector<std::wstring> expected{L"IAIntermediateOptionsBasic 1", L"IAIntermediateOptionsChamfil 0",
                                             L"IAIntermediateOptionsHoles 1", L"IAIntermediateOptionsAddRemoveVolumes 0",
                                             L"IAIntermediateOptionsRib 1"};
    // The count is checked first: it rules out extra lines and keeps the loop below inside both
    // lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(lines[i].find(L"zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"" + expected[i] + L"\")"),
                  std::wstring::npos)
            << i;
    // The ribs box was pressed and the document's option has changed, but the dialog's copy still
    // has the 1 set above.
    EXPECT_EQ(CIAFeat::s_bRibFeatures, 1) << "the copies are the dialog's own";
    KVDocument::m_bRecoginzeRibFeatures = ribs;
    dialog->OnCancel();
}

}  // namespace

namespace {

// Closing is not finishing: the recognised boss is given up, the part keeps its imported shape and
// no callback is journalled, so a replay has nothing to repeat for the close.
TEST_F(IAFeatDialog, CloseAndTheApplicationsCloseEndTheRunWithoutAJournalLine) {
    for (const bool application : {false, true}) {
        SCOPED_TRACE(application ? "the application closes it" : "the close button");
        CIAFeat* dialog = OpenDialog(application ? L"AppClose" : L"Close");
        ASSERT_NE(dialog, nullptr);
        const double imported = testsupport::HostPartVolume(m_host.ActiveDocument());
        ASSERT_TRUE(PickBossTop());
        ASSERT_EQ(dialog->OnRecognize(), 1);
        // Counted after the recognition, whose own callback lines are allowed; only what the
        // closing writes is examined.
        const std::size_t from = m_host.MacroLines().size();
        if (application)
            EXPECT_EQ(OnPartDestroy(), 0);
        else
            ::SendMessageW(dialog->GetSafeHwnd(), WM_CLOSE, 0, 0);
        EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the command has ended";
        EXPECT_NEAR(testsupport::HostPartVolume(m_host.ActiveDocument()), imported, 1e-6 * imported)
            << "the part as it was";
        for (auto at = m_host.MacroLines().begin() + static_cast<long>(from); at != m_host.MacroLines().end(); ++at)
            EXPECT_EQ(at->find(L"KVPlaybackManager"), std::wstring::npos) << winplatform::WideToUtf8(*at);
        // Closing has ended the command, so the second way of closing starts from a fresh host and
        // application.
        TearDown();
        SetUp();
    }
}

}  // namespace

namespace {

// A face together with an edge on its border is read as the loop of edges around that face. The
// two records give one list entry, four edges for the recognisers and two selected objects in the
// host.
TEST_F(IAFeatLists, AFaceAndAnEdgeOfItsLoopShowAsOneLoopWhoseEdgesTheRecognisersRead) {
    CIAFeat* dialog = OpenDialog(L"Loop");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PickBossTop());
    // An edge of the boss's top, picked at a point of it.
    ASSERT_TRUE(m_host.UserSelectByID(L"", L"EDGE", 0.05, 0.025, 0.035));
    // The edge was picked at y = 0.04 - 0.015 = 0.025 and z = 0.02 + 0.015 = 0.035, the middle of
    // one side of the boss's top.
    const std::vector<std::wstring> labels = dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST);
    ASSERT_EQ(labels, std::vector<std::wstring>{ResourceText(26007) + L" <1>"}) << "the face and the edge are the loop's";
    MODENT_LIST edges;
    EXPECT_EQ(dialog->GetSelectedEdges(edges), 4) << "the loop's four edges";
    MODENT_LIST faces;
    // The face's record is still active, but it counts as part of the loop; listing it as well
    // would hand it to the recognisers twice.
    EXPECT_EQ(dialog->GetSelectedFaces(faces), 0) << "the loop holds the face";
    EXPECT_EQ(HostCount(), 2) << "the host shows the face and the edge";
    // Delete on the loop takes its edge off: what is left is no loop, and the face is listed
    // again.
    dialog->OnSetFocusFirstList();
    dialog->SetListSelection(CIAFeat::IDC_FIRST_LIST, 0);
    // The loop entry stands for two records and Delete takes off only the edge's, which is why the
    // face shows up again under its old label.
    EXPECT_EQ(dialog->PreTranslateMessage(DeleteKey()), 1);
    AfxPumpMessages();
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST), std::vector<std::wstring>{FaceLabel(1)});
    EXPECT_EQ(dialog->GetSelectedFaces(faces), 1);
    dialog->OnCancel();
}

}  // namespace

namespace {

// The list can be out of step with the records when something other than the dialog removes them.
// Delete must then find no entry to act on, let the key go on, and leave the list empty rather
// than reach for records that are gone.
TEST_F(IAFeatLists, EntriesWhoseRecordsWentWithTheSelectionAreNoEntriesForDelete) {
    CIAFeat* dialog = OpenDialog(L"Stale");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PickBossTop());
    ASSERT_TRUE(PickBlockTop());
    ASSERT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size(), 2u);
    // The face records go (as the automatic run's first step takes them) while the list shows them.
    g_pKVApp->GetCurrentActiveDocument()->GetSelectionManager()->RemoveSelectionsOfType(KVSelectionFace);
    dialog->OnSetFocusFirstList();
    dialog->SetListSelection(CIAFeat::IDC_FIRST_LIST, 0);
    EXPECT_EQ(dialog->PreTranslateMessage(DeleteKey()), 0) << "no entry is selected any more";
    EXPECT_TRUE(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).empty());
    dialog->OnCancel();
}

}  // namespace

namespace {

constexpr UINT kOtherDialogTemplate = 7141;

/// Another modeless dialog of the application, which counts the selection changes it is told of.
class OtherModelessDlg : public KVModelessDlg {
public:
    // The template id is registered only inside the test that uses the dialog, so Create works
    // only between that registration and its removal.
    OtherModelessDlg() : KVModelessDlg(kOtherDialogTemplate, nullptr) {}
    void OnSelectionChanged() override { ++changes; }
    int changes = 0;
};

// Sends the click as the window command a real button sends, so the routing and the checks for
// disabled or hidden controls are tested too, which calling the handler directly would skip.
void Click(CIAFeat& dialog, int id) {
    ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

// The user's picks go to whichever modeless dialog is active. The test first follows a pick to
// this dialog, then takes the steps apart by sending the command by hand, and last puts another
// dialog in front.
TEST_F(IAFeatLists, TheOpenDialogIsTheActiveModelessDialogThatTheUsersPicksReach) {
    CIAFeat* dialog = OpenDialog(L"Routed");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr) << "the dialog has its window";
    EXPECT_TRUE(dialog->IsWindowVisible()) << "shown to the user, no macro replaying";
    EXPECT_EQ(GetActiveModelessDlg()->m_pDialog, dialog);
    // A pick by the user goes to the open modeless dialog as its selection-changed command.
    ASSERT_TRUE(m_host.UserSelectByID(L"", L"FACE", 0.05, 0.04, 0.1));
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST), std::vector<std::wstring>{FaceLabel(1)});
    // The same command sent straight to the window takes the host's selection as well.
    m_host.SetSelectionNotification({});
    // With the notification off, the host's selection changes but the dialog hears nothing, so the
    // list still has one entry.
    ASSERT_TRUE(PickBlockTop());
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size(), 1u) << "nobody told the dialog yet";
    ::SendMessageW(dialog->GetSafeHwnd(), WM_COMMAND, KVModelessCmdSelectionChanged, 0);
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size(), 1u)
        << "the lists' refresh waits in the queue until the command has been handled";
    MSG posted{};
    // Looks at the waiting command without removing it, so that the pump below still finds it and
    // refreshes the lists.
    ASSERT_TRUE(::PeekMessageW(&posted, dialog->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(LOWORD(posted.wParam), CIAFeat::IDC_REFRESH_LISTS);
    EXPECT_GE(AfxPumpMessages(), 1);
    EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST), (std::vector<std::wstring>{FaceLabel(1), FaceLabel(2)}));
    // Put back for the second half, where it must be the active dialog and not a missing
    // notification that keeps the pick away.
    m_host.SetSelectionNotification([] { OnNewPartSelectionNotify(); });

    // While another modeless dialog is the active one, the picks are its own.
    AfxRegisterDialogTemplate(kOtherDialogTemplate, DialogTemplate{});
    {
        // Creating the second dialog makes it the active one. It is destroyed explicitly inside
        // this block, before its template is unregistered.
        OtherModelessDlg other;
        ASSERT_TRUE(other.Create(kOtherDialogTemplate));
        ASSERT_EQ(GetActiveModelessDlg()->m_pDialog, &other);
        ASSERT_TRUE(m_host.UserSelectByID(L"", L"FACE", 0.005, 0.005, 0.04));
        EXPECT_EQ(other.changes, 1);
        // The count can tell the difference: this pick meets the block's top, which is already
        // listed, so had the dialog been told, it would have switched that face off and left one
        // entry.
        EXPECT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size(), 2u) << "the interactive dialog is not told";
        other.DestroyWindow();
    }
    AfxUnregisterDialogTemplate(kOtherDialogTemplate);
    dialog->OnCancel();
}

/// The developer library holds a settings dialog of its own under this dialog's template id;
/// the parameter says whether its layout is registered before this dialog's or after.
class IAFeatTemplateOwners : public IAFeatLists, public ::testing::WithParamInterface<bool> {
protected:
    // The switch is created before the registration, so the layout is filed under the developer
    // library's handle. The same id is then in use twice, told apart only by the library.
    static void RegisterSettings() {
        DialogTemplate settings;
        settings.items = {classlib::CheckBox(1301, L"Dump statistics")};
        CTestResourceSwitch resources;
        AfxRegisterDialogTemplate(CIAFeat::IDD, std::move(settings));
    }
    // Removes the layout from both libraries. The inner block ends the first switch before the
    // second is created, so each handle is read while its own library is selected.
    static void ForgetLayouts() {
        {
            CTestResourceSwitch resources;
            AfxUnregisterDialogTemplate(AfxGetResourceHandle(), CIAFeat::IDD);
        }
        CResourceSwitch resources;
        AfxUnregisterDialogTemplate(AfxGetResourceHandle(), CIAFeat::IDD);
    }
};

// Both libraries register a layout under the same template id. Whichever comes last, this window
// must get its own lists and not the other library's check box.
TEST_P(IAFeatTemplateOwners, EachLibraryKeepsItsOwnLayoutOfTheSharedIdAndThisWindowHasItsLists) {
    const bool settingsFirst = GetParam();
    // Runs inside OpenDialog, after the application has started and before the dialog exists. A
    // failed assertion in here leaves only this function; the opening itself goes on.
    m_beforeExtract = [&] {
        if (g_pKVApp->GetTestResourceHandle() == nullptr) g_pKVApp->loadTestResources();
        ASSERT_NE(g_pKVApp->GetTestResourceHandle(), nullptr);
        ASSERT_NE(g_pKVApp->GetTestResourceHandle(), g_pKVApp->GetResourceHandle());
        // Layouts registered earlier are dropped first, so that the order made in the next lines
        // is the only one that counts.
        ForgetLayouts();
        if (settingsFirst) RegisterSettings();
        CIAFeat::RegisterTemplate();
        if (!settingsFirst) RegisterSettings();
    };
    CIAFeat* dialog = OpenDialog(L"Two libraries");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    EXPECT_NE(dialog->GetDlgItem(CIAFeat::IDC_FIRST_LIST), nullptr);
    EXPECT_NE(dialog->GetDlgItem(CIAFeat::IDC_THIRD_LIST), nullptr);
    EXPECT_EQ(dialog->GetDlgItem(1301), nullptr) << "none of the settings dialog's controls";
    {
        // The settings layout must still be found under its own library with its single control,
        // and is then unregistered so that it does not stay behind for other tests.
        CTestResourceSwitch resources;
        const DialogTemplate* settings = AfxFindDialogTemplate(CIAFeat::IDD);
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(settings->items.size(), 1u);
        EXPECT_EQ(settings->items.front().id, 1301u) << "the settings dialog keeps its layout";
        AfxUnregisterDialogTemplate(AfxGetResourceHandle(), CIAFeat::IDD);
    }
    dialog->OnCancel();
}

// Gives the parameter the values false and true, so the test runs once for each order of
// registration.
INSTANTIATE_TEST_SUITE_P(RegistrationOrder, IAFeatTemplateOwners, ::testing::Bool());

// Goes through one whole session by window messages alone: types, boxes, groups, focus,
// recognising, clearing and cancelling. The steps build on each other, so each one starts from the
// state the last has left.
TEST_F(IAFeatLists, TheUserDrivesTheDialogThroughItsWindowsCommands) {
    CIAFeat* dialog = OpenDialog(L"Clicks");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    const double imported = testsupport::HostPartVolume(m_host.ActiveDocument());
    // The fillet's radio button: checked alone, the type follows with its boxes.
    Click(*dialog, 1232);
    EXPECT_EQ(dialog->GetFeatureType(), 2);
    EXPECT_EQ(dialog->IsControlChecked(1232), 1);
    EXPECT_EQ(dialog->IsControlChecked(1230), 0);
    EXPECT_EQ(dialog->IsControlEnabled(1184), 1);
    // The chain box turns over with each click; the recognise-similar box is disabled for a
    // fillet and takes no click.
    Click(*dialog, 1184);
    EXPECT_EQ(dialog->GetChainFaces(), 1);
    Click(*dialog, 1184);
    EXPECT_EQ(dialog->GetChainFaces(), 0);
    // Called directly, the handler for this box still sets the check aside; sent as a click, a
    // disabled box does not even change its check.
    Click(*dialog, 1269);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 0);
    EXPECT_EQ(dialog->IsControlChecked(1269), 0);
    // Back to the boss; the box now follows its clicks.
    Click(*dialog, 1230);
    Click(*dialog, 1269);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
    Click(*dialog, 1269);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 0);
    // The sheet-metal group hides the part types; a click on a hidden type button does nothing.
    Click(*dialog, 1192);
    EXPECT_EQ(dialog->GetFeatureType(), 13);
    // This button belongs to the hidden part group, so the type has to stay 13.
    Click(*dialog, 1232);
    EXPECT_EQ(dialog->GetFeatureType(), 13);
    Click(*dialog, 1287);
    EXPECT_EQ(dialog->GetFeatureType(), 0);
    // The second list taking the focus makes it the list of the picks, and the first back.
    const auto focus = [&](int list) {
        CWnd* control = dialog->GetDlgItem(list);
        ASSERT_NE(control, nullptr);
        ::SetFocus(control->GetSafeHwnd());
    };
    focus(CIAFeat::IDC_THIRD_LIST);
    EXPECT_EQ(dialog->GetActiveListId(), CIAFeat::IDC_THIRD_LIST);
    EXPECT_TRUE(Journalled(L"IAFeatActiveListBox 3"));
    focus(CIAFeat::IDC_FIRST_LIST);
    EXPECT_EQ(dialog->GetActiveListId(), CIAFeat::IDC_FIRST_LIST);
    // The recognise button with the boss picked recognises it.
    ASSERT_TRUE(PickBossTop());
    ASSERT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size(), 1u);
    Click(*dialog, 4);
    // One entry is recognised and the dialog stays open, so the next pick starts a new selection
    // in an emptied list.
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument()->GetInteractiveFeatureManager()->GetCount(), 1);
    EXPECT_EQ(dialog->IsOpen(), 1);
    // A pick, then the clear button.
    ASSERT_TRUE(PickBlockTop());
    ASSERT_EQ(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).size(), 1u);
    Click(*dialog, 1144);
    EXPECT_TRUE(dialog->GetListLabels(CIAFeat::IDC_FIRST_LIST).empty());
    EXPECT_EQ(ActiveRecords(), 0);
    // Cancel ends the command: the window goes and no modeless dialog is active any more.
    ::SendMessageW(dialog->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the command has ended";
    EXPECT_EQ(HasActiveModelessDlg(), 0);
    EXPECT_NEAR(testsupport::HostPartVolume(m_host.ActiveDocument()), imported, 1e-6 * imported) << "the part as it was";
}

// Before a list box draws itself it asks its parent for colours. The test sends the same request
// and looks at both answers, the background set on the device context and the brush returned.
TEST_F(IAFeatLists, TheListsArePaintedOnTheActiveColourOrGreyedByTheType) {
    CIAFeat* dialog = OpenDialog(L"Colours");
    ASSERT_NE(dialog, nullptr);
    // The colour and brush a list is painted with, as the list asks its dialog.
    const auto paint = [&](int id, COLORREF& background, COLORREF& brush) {
        CWnd* list = dialog->GetDlgItem(id);
        ASSERT_NE(list, nullptr);
        CDC* dc = list->GetDC();
        ASSERT_NE(dc, nullptr);
        // A marker colour set beforehand: if it is still there afterwards, the dialog left this
        // list's colours alone, which the table calls untouched.
        dc->SetBkColor(RGB(1, 2, 3));
        const auto handle = reinterpret_cast<HBRUSH>(::SendMessageW(
            dialog->GetSafeHwnd(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
            reinterpret_cast<LPARAM>(list->GetSafeHwnd())));
        background = dc->GetBkColor();
        // Stays 0 when no brush comes back.
        brush = 0;
        if (handle != nullptr) classlib::GetBrushColor(handle, brush);
        list->ReleaseDC(dc);
    };
    struct Case {
        int typeButton;
        int list;
        COLORREF colour;
    };
    const COLORREF active = CIAFeat::kActiveListColour;
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF untouched = RGB(1, 2, 3);
    // The active colour belongs to the list taking the picks. The second list is grey for types
    // that do not use it, such as 1232 and 1285, and keeps its normal colours for 1230 and 1235,
    // which do.
    const Case cases[] = {
        {1230, CIAFeat::IDC_FIRST_LIST, active}, {1230, CIAFeat::IDC_THIRD_LIST, untouched},
        {1232, CIAFeat::IDC_THIRD_LIST, grey},   {1285, CIAFeat::IDC_THIRD_LIST, grey},
        {1235, CIAFeat::IDC_THIRD_LIST, untouched},
    };
    for (const Case& c : cases) {
        // Packs the button and the list into one number for the failure message; the last digits
        // are the list's id.
        SCOPED_TRACE(c.typeButton * 10000 + c.list);
        Click(*dialog, c.typeButton);
        COLORREF background = 0, brush = 0;
        paint(c.list, background, brush);
        EXPECT_EQ(background, c.colour);
        // The brush is compared only for coloured lists; for an untouched one the test leaves open
        // which brush is returned.
        if (c.colour != untouched) {
            EXPECT_EQ(brush, c.colour);
        }
    }
    dialog->OnCancel();
}

// The application's own close command reaches the dialog as a window command. Afterwards the
// notification is still registered, so a further pick has to pass through it without a document or
// dialog to receive it.
TEST_F(IAFeatLists, TheApplicationsCloseCommandEndsTheRunAndLaterPicksReachNoDialog) {
    CIAFeat* dialog = OpenDialog(L"Closed");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PickBossTop());
    ::SendMessageW(dialog->GetSafeHwnd(), WM_COMMAND, KVModelessCmdClose, 0);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the command has ended";
    EXPECT_EQ(HasActiveModelessDlg(), 0);
    // The host still tells of picks; nothing is left to take them.
    EXPECT_TRUE(PickBlockTop());
}

}  // namespace
