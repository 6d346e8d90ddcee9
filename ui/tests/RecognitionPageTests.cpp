// The recognition page driven on the host page as a user drives it: interactive recognition
// from picked faces, the feature list, combination in the tree control, and closing the page,
// on real parts whose rebuilt solid must be the imported one.
#include "core/tests/AppCoreTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "feature_tree/CCombinedFeature.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "recognition/patterns/CMirrorPatternFeature.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/CWnd.h"
#include "platform/com/OleControl.h"
#include "platform/host/HostConstants.h"
#include "platform/host/PropertyManagerPage.h"
#include "platform/windows/LibraryLoader.h"
#include "tests/support/HostSessionSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PatternFixtures.h"
#include "platform/classlib/UserInput.h"
#include "platform/windows/MessageBox.h"
#include "ui/CKVNewPropertyPage.h"
#include "ui/KVRestoreAfterBDiffDlg.h"
#include "recognition/patterns/CPatternMgr.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using hoststandin::PropertyManagerPageUser;

// Three equal pockets in a row, 30 mm apart, centred at x = 20, 50 and 80 mm, 5 mm deep.
kernel::Shape PocketRow() { return testsupport::plateWithPocketGrid(0.1, 0.06, 0.01, 1, 3, 0.03, 0.01, 0.005); }
// These must follow the plate in PocketRow: the middle pocket lies at half the 0.1 m length and
// the others one 0.03 m pitch to either side. Change the length or the pitch there and the rays
// aimed from this table miss the floors.
constexpr double kPocketX[] = {0.02, 0.05, 0.08};

// The allowance is one millionth of the expected volume. A plate of 100 x 60 x 10 mm holds 6e-5
// cubic metres, so about 6e-11, or 0.06 cubic millimetres, may differ. An expected volume of zero
// fails outright, so a part that was never measured cannot pass as equal to an empty one.
bool SameVolume(double expected, double actual) { return expected > 0.0 && std::fabs(expected - actual) <= 1e-6 * expected; }

// A null module handle asks for the path of the running executable, so the result does not depend
// on the current directory. The last backslash is cut off with the file name, and the caller adds
// its own.
std::wstring ProgramFolder() {
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    // The returned length leaves out the terminating null and is 0 on failure. The text is then
    // empty, no backslash is found, and the function returns an empty string.
    std::wstring text(path, length);
    return text.substr(0, text.rfind(L'\\'));
}

// Drives one recognition run per test through the page. OpenWithPage measures the imported part
// before the run and ExpectTheImportedPartRebuilt compares the rebuilt one with it, so m_imported
// and m_rebuiltTitle must belong to the latest run.
class RecognitionPage : public appcoretest::AppCoreEnvironment {
protected:
    void TearDown() override {
        // The flag is static and outlives the test. A test that switches it on and then stops at a
        // failed assertion would otherwise leave the body comparison on for the next one.
        KVDocument::m_bPerformBodyDiff = 0;
        // Several tests end with the page still open. The single page instance is ended here,
        // before the base class takes down the environment under it.
        CKVNewPropertyPage::DestroyInstance();
        appcoretest::AppCoreEnvironment::TearDown();
    }

    /// Opens the part, starts the add-in and runs the command with the page; the page's user.
    PropertyManagerPageUser OpenWithPage(const kernel::Shape& shape, const std::wstring& title) {
        const auto opened = m_host.OpenPartFromShape(shape, title);
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        m_model = m_host.FindDocument(title);
        // Taken before the command runs, so that the later comparison is with the untouched import
        // and not with anything the run has done to the part.
        m_imported = testsupport::HostPartVolume(m_model);
        EXPECT_EQ(Start(), 1);
        KVAPP& app = *g_pKVApp;
        // The options are set once Start has run and before ExtractFeatures begins the run. With
        // the hole, combination and automatic options off, the lists hold what the test itself
        // recognises, which the exact feature counts further down rely on.
        app.SetPageMode(1);
        app.SetRecognizeHolesOption(0);
        app.SetCombineHolesAutomatic(0);
        app.SetAutomaticFROption(0);
        EXPECT_EQ(app.ExtractFeatures(), 1);
        // A function that returns a value cannot use the fatal ASSERT macros, so a failed start is
        // only recorded above. Tests that go on to use the page therefore assert IsOpen
        // themselves.
        return PropertyManagerPageUser::Current();
    }

    /// Chooses interactive recognition of the combo's type index.
    static void ChooseInteractiveType(PropertyManagerPageUser& user, LONG index) {
        // The mode comes first because the combo is looked for in the group that interactive mode
        // shows. The index is the combo's position and not the feature type: index 1 gives type 1,
        // but index 3 gives type 6, as the tests below check.
        ASSERT_TRUE(user.ChooseOption(102));
        ASSERT_TRUE(user.IsVisible(403)) << "the interactive group shows";
        ASSERT_TRUE(user.ChooseItem(403, index));
    }

    /// Picks the floor met straight down at (x, y) into the feature's box and presses recognise.
    static void RecogniseFloorAt(PropertyManagerPageUser& user, double x, double y) {
        // The ray starts at z = 50 mm, above plates that are 10 or 20 mm thick, and runs straight
        // down, so the first face it meets over a pocket is the floor. The last argument, 406, is
        // the box that receives the face.
        ASSERT_TRUE(user.PickFaceByRay(x, y, 0.05, 0, 0, -1, 406));
        ASSERT_TRUE(user.IsButtonEnabled(hostapi::kPageButtonOkay)) << "a face in the box enables OK";
        // A fatal failure in a static helper like this one ends the helper alone. A caller that
        // must not go on wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(user.PressButton(502));
    }
    /// Picks the floor of the pocket into the feature's box and presses recognise.
    static void RecognisePocket(PropertyManagerPageUser& user, int pocket) {
        // y = 0.03 m is the middle of the 60 mm plate width, where the single row of pockets lies.
        RecogniseFloorAt(user, kPocketX[pocket], 0.03);
    }

    /// Goes on from the feature stage to the pattern stage and there chooses the mode (901
    /// automatic, 902 interactive) and the kind of pattern.
    static void ChoosePatternKind(PropertyManagerPageUser& user, LONG mode, LONG kind) {
        CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0);
        ASSERT_NE(page, nullptr);
        // After a recognition the page may stand on stage 0 or already on stage 1. Next is pressed
        // only from stage 0, since a further press from stage 1 would not be the step wanted here.
        if (page->GetStage() == 0) {
            ASSERT_TRUE(user.PressNext());
        }
        ASSERT_EQ(page->GetStage(), 1);
        ASSERT_TRUE(user.IsEnabled(2002)) << "the features may form a pattern";
        // Button 2002 leads from the feature list on stage 1 to the pattern stage, 2. The mode is
        // then chosen before the kind, so 902 followed by 1004 asks for an interactive mirror.
        ASSERT_TRUE(user.PressButton(2002));
        ASSERT_EQ(page->GetStage(), 2);
        ASSERT_TRUE(user.ChooseOption(mode)) << "mode " << mode;
        ASSERT_TRUE(user.ChooseOption(kind)) << "kind " << kind;
    }

    /// The run rebuilt a part, of the imported part's volume.
    void ExpectTheImportedPartRebuilt() const {
        // The assertion stops here when no document carries the rebuilt title, so that the volume
        // below is never asked of a null part.
        ASSERT_TRUE(Rebuilt());
        EXPECT_TRUE(SameVolume(m_imported, testsupport::HostPartVolume(Rebuilt())))
            << testsupport::HostPartVolume(Rebuilt()) << " instead of " << m_imported;
    }

    // Null means either that the add-in is not started or that no run is active. Fetch the
    // document again after another OpenWithPage, and do not use an earlier pointer once OK or
    // Cancel has ended its run.
    static KVDocument* Document() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

    /// The part the run rebuilt: the fresh document it created.
    CComPtr<IModelDoc> Rebuilt() const { return m_host.FindDocument(m_rebuiltTitle); }
    /// The type names of the rebuilt part's history, in order.
    std::vector<std::wstring> RebuiltTypes() const {
        std::vector<std::wstring> types;
        // The history also holds what a fresh part starts with, the planes and the origin, so its
        // length is larger than the number of rebuilt features.
        for (const auto& feature : m_host.FeatureHistory(m_rebuiltTitle)) types.push_back(feature.typeName);
        return types;
    }
    /// How many features of the rebuilt part have that type name.
    long RebuiltCount(const std::wstring& type) const {
        // The list is kept in a local because begin and end must come from the same vector. Two
        // calls of RebuiltTypes would give iterators into two different temporaries.
        const auto types = RebuiltTypes();
        return static_cast<long>(std::count(types.begin(), types.end(), type));
    }

    // Held for the whole test, so that the imported part can still be measured after the page is
    // closed, as the cancel test does.
    CComPtr<IModelDoc> m_model;
    double m_imported = 0.0;
    /// The title of the part the run rebuilds; a second run in one test makes "Part2".
    std::wstring m_rebuiltTitle = L"Part1";
};

TEST_F(RecognitionPage, ThePageShowsOnTheInteractiveStageWithTheModeAndFamilyGroupsFirst) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Shown");
    ASSERT_TRUE(user.IsOpen()) << "the interactive stage shows the page";
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->m_nStage, KvStageWait);
    // Two groups share the number 100 and the second argument tells them apart: 0 is shown on the
    // recognition stage, 1 is the feature list. Control number 5001 is shared in the same way.
    EXPECT_TRUE(user.IsGroupVisible(100, 0));
    EXPECT_TRUE(user.IsGroupVisible(200));
    EXPECT_FALSE(user.IsGroupVisible(100, 1)) << "the feature list waits for stage 1";
    EXPECT_FALSE(user.IsGroupVisible(900));
    // Without the tree control's class the feature list is a list box.
    EXPECT_EQ(user.Kind(2000), hostapi::kPageControlListbox) << "after the failed 5001 no hosted control is tried";
    // The second control numbered 5001 is the check box that stands in for the hosted control when
    // its class cannot be created. Tests without the tree control uncheck the kinds through it.
    EXPECT_EQ(user.Kind(5001, 1), hostapi::kPageControlCheckbox);
    EXPECT_FALSE(user.IsVisible(5001, 0)) << "the hosted control that could not be made is hidden";
    // Fourteen entries make 0 to 13 the valid indices for ChooseInteractiveType; the highest used
    // in these tests is 12.
    EXPECT_EQ(user.Items(403).size(), 14u);
    EXPECT_EQ(user.Items(404).size(), 5u);
    // Automatic mode with the kinds unchecked offers no OK; interactive mode with an empty box neither.
    ASSERT_TRUE(user.ChooseOption(101));
    ASSERT_TRUE(user.Check(5001, false));
    EXPECT_FALSE(user.IsButtonEnabled(hostapi::kPageButtonOkay));
    ASSERT_TRUE(user.ChooseOption(102));
    EXPECT_TRUE(user.IsGroupVisible(401));
    EXPECT_FALSE(user.IsGroupVisible(300));
    EXPECT_FALSE(user.IsButtonEnabled(hostapi::kPageButtonOkay));
}

TEST_F(RecognitionPage, AFeatureRecognisedFromPickedFacesIsListedAndOkRebuildsThePart) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Pockets");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetFeatureType(), 1) << "cut extrude";
    RecognisePocket(user, 0);
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    // This has to be fatal: the next line takes the head of the list, which must not be asked of
    // an empty list.
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    EXPECT_EQ(static_cast<KVFeature*>(document->GetFeatureList().GetHead())->GetType(), KVFeatureCutExtrude);
    const std::vector<std::wstring> listed = user.Items(2000);
    ASSERT_FALSE(listed.empty()) << "the list holds the tree's nodes";
    EXPECT_EQ(user.BoxCount(406), 0) << "the recognised faces leave the box";
    ASSERT_TRUE(user.PressOk());
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(CKVNewPropertyPage::GetInstance(0), nullptr) << "closing ends the page";
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the run ended";
    // The rebuilt part: the imported body without the pocket, and the pocket cut again.
    ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
    // One cut is enough for the full volume. The other two pockets were not recognised and remain
    // in the imported body, so only the first is filled there and cut out again.
    EXPECT_EQ(RebuiltCount(L"Cut"), 1);
}

TEST_F(RecognitionPage, CancelAbandonsTheRunAndGivesThePartBack) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Abandoned");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    RecognisePocket(user, 1);
    ASSERT_TRUE(user.PressCancel());
    EXPECT_EQ(CKVNewPropertyPage::GetInstance(0), nullptr);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    // Measured on the opened part itself and not on Rebuilt(), since an abandoned run leaves no
    // rebuilt part to compare.
    EXPECT_TRUE(SameVolume(m_imported, testsupport::HostPartVolume(m_model)));
    EXPECT_EQ(RebuiltCount(L"Cut"), 0) << "nothing was rebuilt";
}

TEST_F(RecognitionPage, FacesPickedForLocalRecognitionRecogniseOnlyTheirFeature) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Local");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(101));
    ASSERT_TRUE(user.IsVisible(309)) << "the standard group offers the box of local faces";
    ASSERT_TRUE(user.PickFaceByRay(kPocketX[1], 0.03, 0.05, 0, 0, -1, 309));
    EXPECT_EQ(user.BoxCount(309), 1);
    // No recognise button is pressed in this test. In automatic mode OK itself starts the
    // recognition, limited here to the one face in box 309, then rebuilds and ends the run.
    ASSERT_TRUE(user.PressOk());
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the run ended";
    // The type names are gathered before the checks, so that a wrong count prints the whole
    // history. The conversion to a narrow string further down copies character by character, which
    // is enough for plain ASCII type names.
    std::wstring shown;
    for (const auto& type : RebuiltTypes()) shown += type + L" ";
    ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
    EXPECT_EQ(RebuiltCount(L"Cut"), 1) << "one pocket recognised, the other two stay in the body: "
                                       << std::string(shown.begin(), shown.end());
    EXPECT_EQ(RebuiltCount(L"Imported"), 1);
    // Seven is three planes, the origin, the imported body, one sketch and one cut. Had all three
    // pockets been recognised, each with its own sketch and cut, there would be eleven entries.
    EXPECT_EQ(RebuiltTypes().size(), 7u) << "the planes, the origin, the imported body, the sketch and the cut: "
                                         << std::string(shown.begin(), shown.end());
}

TEST_F(RecognitionPage, TheChainBoxGrowsAPickedWallToItsRevolvedChain) {
    PropertyManagerPageUser user = OpenWithPage(testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.008),
                                                L"Bored");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 3);
    ASSERT_EQ(CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetFeatureType(), 6) << "cut revolve";
    ASSERT_TRUE(user.IsVisible(411));
    // Growing is switched off first, so that the pick puts a single face into the box. Ticking it
    // again afterwards shows that the faces already there are grown too. The ray starts on the
    // hole's axis 4 mm below the 20 mm top, where the wide upper wall is met and not the narrower
    // hole beneath.
    ASSERT_TRUE(user.Check(411, false));
    // The counterbore's wall, met from the hole's axis.
    ASSERT_TRUE(user.PickFaceByRay(0.04, 0.03, 0.016, 1, 0, 0, 406));
    ASSERT_EQ(user.BoxCount(406), 1);
    ASSERT_TRUE(user.Check(411, true));
    const LONG grown = user.BoxCount(406);
    EXPECT_GT(grown, 1) << "the counterbore's floor and the hole below join the wall";
    ASSERT_TRUE(user.PressButton(502));
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    int revolves = 0;
    // GetNext returns the current entry and moves the position on, so the loop header has no step
    // of its own. The checked cast skips an entry that is not a KVFeature.
    for (POSITION at = document->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        auto* feature = dynamic_cast<KVFeature*>(document->GetFeatureList().GetNext(at));
        if (feature != nullptr && feature->GetType() == KVFeatureCutRevolve) ++revolves;
    }
    // The box held several faces when the button was pressed. A count above one would mean that
    // the chain had been split into separate features.
    EXPECT_EQ(revolves, 1) << "one cut revolve of the whole chain";
    ASSERT_TRUE(user.PressOk());
    ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
}

TEST_F(RecognitionPage, ABaseFaceBoxTakesOnlyAPlanarFaceAndTheStatusBarSaysWhy) {
    PropertyManagerPageUser user = OpenWithPage(testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.008),
                                                L"BaseFaces");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(101)) << "automatic";
    ASSERT_TRUE(user.ChooseOption(202)) << "sheet metal";
    ASSERT_TRUE(user.IsVisible(314));
    // Message texts gather over the whole test, so the check is against the number so far and not
    // against zero.
    const std::size_t shownBefore = MessageTexts().size();
    // The counterbore's wall is curved: refused, with the reason in the status bar only.
    EXPECT_FALSE(user.PickFaceByRay(0.04, 0.03, 0.016, 1, 0, 0, 314));
    EXPECT_EQ(user.BoxCount(314), 0);
    CString why;
    {
        // LoadString searches the current resource module, so this object must be alive during the
        // call. The braces end it straight afterwards.
        CResourceSwitch resources;
        why.LoadString(33335);
    }
    // Without this, a string that failed to load would equal an empty status bar and the
    // comparison below would pass for nothing.
    ASSERT_FALSE(why.IsEmpty());
    EXPECT_EQ(m_host.StatusBarText(), std::wstring(static_cast<const wchar_t*>(why)));
    EXPECT_EQ(MessageTexts().size(), shownBefore) << "no message box";
    // The plate's top is planar: taken.
    EXPECT_TRUE(user.PickFaceByRay(0.005, 0.005, 0.05, 0, 0, -1, 314));
    EXPECT_EQ(user.BoxCount(314), 1);
}

TEST_F(RecognitionPage, TheSecondFacesLabelNamesWhatTheSweepOrLoftTakes) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Sweeps");
    ASSERT_TRUE(user.IsOpen());
    // Each pair is a combo index and the string the label must then show. Index 10 differs from 11
    // and 12, which share a text, so going from 10 to 11 on the same page proves that the caption
    // is refreshed and not set only once.
    const UINT expected[][2] = {{10, 33344}, {11, 33316}, {12, 33316}};
    for (const auto& [index, text] : expected) {
        ChooseInteractiveType(user, static_cast<LONG>(index));
        ASSERT_TRUE(user.IsVisible(425)) << index;
        CString caption;
        {
            CResourceSwitch resources;
            caption.LoadString(text);
        }
        EXPECT_EQ(user.Caption(425), std::wstring(static_cast<const wchar_t*>(caption))) << "combo index " << index;
    }
}

TEST_F(RecognitionPage, AFailedRecognitionGivesThePickedFaceBackToItsBox) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Failed");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    // The plate's top is no pocket's face: nothing is recognised from it.
    ASSERT_TRUE(user.PickFaceByRay(0.005, 0.005, 0.05, 0, 0, -1, 406));
    // BoxChanges is a running record of the number of faces at each call of the box's handler. A
    // copy is kept because the count is 1 both before and after the failed attempt; only a longer
    // record shows that the handler was called in between.
    const std::vector<LONG> picked = user.BoxChanges(406);
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    // Counted relative to the present length, so the test does not depend on what the list holds
    // before the attempt.
    const int listed = static_cast<int>(document->GetFeatureList().GetCount());
    ASSERT_TRUE(user.PressButton(502));
    ASSERT_EQ(static_cast<int>(document->GetFeatureList().GetCount()), listed) << "nothing was recognised";
    EXPECT_EQ(user.BoxCount(406), 1) << "the user's face is selected again on the part's body";
    const std::vector<LONG> changes = user.BoxChanges(406);
    ASSERT_GT(changes.size(), picked.size());
    EXPECT_EQ(changes.back(), 1) << "the box's handler heard of it";
    EXPECT_EQ(user.FocusedBox(), 406);
    // The face given back is the top again: recognising a pocket from the box still works.
    ASSERT_TRUE(user.ClearBox(406));
    // The box is cleared before this pick because recognition works on everything in it, and the
    // plate's top would otherwise go in along with the pocket's floor.
    RecognisePocket(user, 0);
    EXPECT_EQ(static_cast<int>(document->GetFeatureList().GetCount()), listed + 1);
}

TEST_F(RecognitionPage, TheFacesThePageAddsToAPickedWallReachItsBoxHandlerWithoutGrowingAgain) {
    PropertyManagerPageUser user = OpenWithPage(testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.008),
                                                L"BoredNotices");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 3);
    ASSERT_TRUE(user.Check(411, true));
    // The record has to be empty before the pick, as the test compares it in full and not only its
    // last entry.
    ASSERT_TRUE(user.BoxChanges(406).empty());
    // The user's pick of the wall grows to its chain; each face the page adds is told to the
    // box's handler, which does not grow the chain again for it.
    ASSERT_TRUE(user.PickFaceByRay(0.04, 0.03, 0.016, 1, 0, 0, 406));
    const LONG grown = user.BoxCount(406);
    ASSERT_GT(grown, 1);
    // One notice is expected for each face, with a rising count. If the chain has three faces, the
    // record must read 1, 2, 3; a handler that grew the chain again would add further entries or
    // break the order.
    std::vector<LONG> expected;
    for (LONG count = 1; count <= grown; ++count) expected.push_back(count);
    EXPECT_EQ(user.BoxChanges(406), expected);
    EXPECT_EQ(user.FocusedBox(), 406);
    EXPECT_TRUE(user.IsButtonEnabled(hostapi::kPageButtonOkay));
}

TEST_F(RecognitionPage, OkWithNothingRecognisedKeepsThePageOpen) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Nothing");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(101));
    // With the kinds unchecked the OK button is disabled, so the test calls the page's close
    // handler directly to reach its refusal. The result of 1 is the refusal.
    ASSERT_TRUE(user.Check(5001, false));
    // Every kind unchecked: the page refuses OK with its warning and stays.
    EXPECT_EQ(CKVNewPropertyPage::GetInstance(0)->OnPageClose(hostapi::kPageCloseOkay), 1);
    EXPECT_TRUE(user.IsOpen());
    EXPECT_FALSE(MessageTexts().empty());
}

// Two pockets turned by 30 degrees, mirror images in the plane x = 60 mm; their floors at 6 mm.
kernel::Shape MirroredPockets() { return testsupport::plateWithMirroredPockets(0.12, 0.06, 0.01, 0.02, 0.008, 0.004, std::numbers::pi / 6); }

TEST_F(RecognitionPage, AMirrorGivenByAFeatureAndItsImageOnThePatternStageRebuildsAsOneMirrorPattern) {
    PropertyManagerPageUser user = OpenWithPage(MirroredPockets(), L"Mirrored");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    // Both centres lie 30 mm from the plane at x = 60 mm, so either pocket is the exact image of
    // the other. Both must be recognised first, because the pattern stage works on listed features
    // and not on bare faces.
    for (const double x : {0.03, 0.09}) ASSERT_NO_FATAL_FAILURE(RecogniseFloorAt(user, x, 0.03));
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 2);
    ASSERT_NO_FATAL_FAILURE(ChoosePatternKind(user, 902, 1004));  // interactive, mirror
    CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0);
    // Without the mirror image the page keeps waiting.
    ASSERT_TRUE(user.PickFaceByRay(0.03, 0.03, 0.05, 0, 0, -1, 3001));
    ASSERT_EQ(user.BoxCount(3001), 1) << "the pocket's floor names its feature";
    // Box 3001 takes the feature and 3002 its image. Next stays disabled until both are filled, so
    // a pattern cannot be asked for from one feature alone.
    EXPECT_FALSE(user.IsButtonEnabled(hostapi::kPageButtonNext)) << "the mirror image is still to be given";
    ASSERT_TRUE(user.PickFaceByRay(0.09, 0.03, 0.05, 0, 0, -1, 3002));
    ASSERT_EQ(user.BoxCount(3002), 1);
    const std::size_t shownBefore = MessageTexts().size();
    ASSERT_TRUE(user.PressNext());
    // Exactly one message is expected, so that the text checked next is surely the answer to this
    // press of Next.
    ASSERT_EQ(MessageTexts().size(), shownBefore + 1);
    EXPECT_EQ(MessageTexts().back(), L"1 mirror pattern(s) recognised.");
    EXPECT_EQ(page->GetStage(), 1);
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    int mirrors = 0;
    for (POSITION at = tree->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        auto* node = static_cast<CPFTreeFeat*>(tree->GetFeatureList().GetNext(at));
        // Only nodes in state 0 count. A mirror node in any other state would leave the count at
        // zero and fail the test.
        if (node->GetState() == 0 && node->GetType() == KVFeatureMirrorPattern) ++mirrors;
    }
    EXPECT_EQ(mirrors, 1);
    ASSERT_TRUE(user.PressOk());
    ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
    // Two pockets come back as one cut and one mirror pattern. Two cuts would give the same
    // volume, so the volume check alone could not tell whether the pattern was used.
    EXPECT_EQ(RebuiltCount(L"Cut"), 1) << "the seed";
    EXPECT_EQ(RebuiltCount(L"MirrorPattern"), 1) << "its image";
}

TEST_F(RecognitionPage, AnAutomaticMirrorOnThePatternStageRebuildsAsOneMirrorPattern) {
    PropertyManagerPageUser user = OpenWithPage(MirroredPockets(), L"AutoMirrored");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    for (const double x : {0.03, 0.09}) ASSERT_NO_FATAL_FAILURE(RecogniseFloorAt(user, x, 0.03));
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChoosePatternKind(user, 901, 1004));  // automatic, mirror
    ASSERT_TRUE(user.PickFaceByRay(0.03, 0.03, 0.05, 0, 0, -1, 3001));
    ASSERT_TRUE(user.PickFaceByRay(0.09, 0.03, 0.05, 0, 0, -1, 3002));
    const std::size_t shownBefore = MessageTexts().size();
    ASSERT_TRUE(user.PressNext());
    // The automatic mode is held only to its last message here, while the interactive test above
    // demands exactly one.
    ASSERT_GT(MessageTexts().size(), shownBefore);
    EXPECT_EQ(MessageTexts().back(), L"1 mirror pattern(s) recognised.");
    EXPECT_TRUE(document->GetPatternManager()->m_autoMirrorNodeList.IsEmpty()) << "the page empties what it gave";
    ASSERT_TRUE(user.PressOk());
    ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
    EXPECT_EQ(RebuiltCount(L"Cut"), 1) << "the seed";
    EXPECT_EQ(RebuiltCount(L"MirrorPattern"), 1) << "its image";
}

TEST_F(RecognitionPage, ALinearPatternFromTheFirstPocketIsListedWithItsSeedsName) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Row");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    for (int pocket = 0; pocket < 3; ++pocket) RecognisePocket(user, pocket);
    ASSERT_NO_FATAL_FAILURE(ChoosePatternKind(user, 902, 1001));  // interactive, linear
    // Only the seed is given. The test enters neither a direction nor a spacing, so the pattern
    // has to be found from the three listed pockets.
    ASSERT_TRUE(user.PickFaceByRay(kPocketX[0], 0.03, 0.05, 0, 0, -1, 3003));
    ASSERT_TRUE(user.PressNext());
    ASSERT_FALSE(MessageTexts().empty());
    // The text is searched for its ending only, since the number at its front is not what this
    // test is about.
    EXPECT_NE(MessageTexts().back().find(L"pattern(s) recognised."), std::wstring::npos) << MessageTexts().back();
    CString linear, cut;
    {
        CResourceSwitch resources;
        GetPFTreeTypeName(17, linear);
        GetPFTreeTypeName(KVFeatureCutExtrude, cut);
    }
    // The expected entry begins with the pattern's name and ends with the seed in brackets: a
    // dash, an opening bracket, the cut's name, its number and a closing bracket. Both names come
    // from the resources, so the test holds in whatever language they are in.
    const std::wstring seedPart = L" - (" + std::wstring(static_cast<const wchar_t*>(cut));
    int patterns = 0;
    for (const std::wstring& item : user.Items(2000)) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. Entries that merely contain the name are passed over.
        if (item.rfind(static_cast<const wchar_t*>(linear), 0) != 0) continue;
        ++patterns;
        const std::size_t at = item.find(seedPart);
        ASSERT_NE(at, std::wstring::npos) << "the pattern names its seed: " << testing::PrintToString(item);
        EXPECT_EQ(item.back(), L')');
        // The position plus the length of the searched text is the index just after the cut's
        // name. One more is the closing bracket, so a strictly larger size leaves at least one
        // character between them for the number.
        EXPECT_GT(item.size(), at + seedPart.size() + 1) << "the seed's number follows its name";
    }
    EXPECT_EQ(patterns, 1);
}

TEST_F(RecognitionPage, AnAutomaticMirrorTakesItsPlaneFromTheTwoFeaturesTheUserGave) {
    // A pocket with one image across x = 60 mm and another across y = 40 mm; the user gives the
    // pocket and its image across y, so the pattern mirrors in y = 40 mm and the image across x
    // stays a feature of its own.
    constexpr double kLength = 0.12, kWidth = 0.08;
    PropertyManagerPageUser user = OpenWithPage(
        testsupport::plateWithPocketMirroredTwice(kLength, kWidth, 0.01, 0.02, 0.008, 0.004, std::numbers::pi / 6),
        L"MirroredTwice");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    // In millimetres the centres are (30, 20), (90, 20) and (30, 60). Entry 1 is the image across
    // x = 60 and entry 2 the image across y = 40; entries 0 and 2 are the pair given below.
    const double centres[3][2] = {{kLength / 4, kWidth / 4}, {3 * kLength / 4, kWidth / 4}, {kLength / 4, 3 * kWidth / 4}};
    for (const auto& centre : centres) ASSERT_NO_FATAL_FAILURE(RecogniseFloorAt(user, centre[0], centre[1]));
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChoosePatternKind(user, 901, 1004));  // automatic, mirror
    ASSERT_TRUE(user.PickFaceByRay(centres[0][0], centres[0][1], 0.05, 0, 0, -1, 3001));
    ASSERT_TRUE(user.PickFaceByRay(centres[2][0], centres[2][1], 0.05, 0, 0, -1, 3002));
    const std::size_t shownBefore = MessageTexts().size();
    ASSERT_TRUE(user.PressNext());
    ASSERT_GT(MessageTexts().size(), shownBefore);
    EXPECT_EQ(MessageTexts().back(), L"1 mirror pattern(s) recognised.");
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    std::vector<CMirrorPatternFeature*> mirrors;
    for (POSITION at = tree->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        // The checked cast yields null for nodes that are no patterns, which the next line skips.
        // The mirror itself is then reached through the node's pattern feature.
        auto* node = dynamic_cast<CPatternTreeFeat*>(tree->GetFeatureList().GetNext(at));
        if (node == nullptr || node->GetState() != 0) continue;
        if (auto* mirror = dynamic_cast<CMirrorPatternFeature*>(node->GetPatternFeature())) mirrors.push_back(mirror);
    }
    ASSERT_EQ(mirrors.size(), 1u);
    // Three points fix the plane, and y = 40 mm in all of them identifies it. In the other
    // possible plane, x = 60 mm, y would vary across the points and the check would fail.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mirrors[0]->GetPoint(i).y(), kWidth / 2, 1e-9) << "plane point " << i << " lies in y = 40 mm";
    ASSERT_TRUE(user.PressOk());
    ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
    // Three pockets in all: two cuts and one mirrored image. The volume would also match had the
    // wrong pair been mirrored, which is why the plane is checked above.
    EXPECT_EQ(RebuiltCount(L"Cut"), 2) << "the seed and the image across x";
    EXPECT_EQ(RebuiltCount(L"MirrorPattern"), 1) << "the image across y";
}

TEST_F(RecognitionPage, TheBaseFallbackExtrudesThePartFromItsLargestSquarePlanarFace) {
    // A cube: each face has its neighbours square to it, and the extrude from the first of the
    // largest is the whole part.
    PropertyManagerPageUser user = OpenWithPage(testsupport::cube(0.02), L"Fallback");
    ASSERT_TRUE(user.IsOpen());
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->m_WorkingBody.notNULL());
    CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0);
    ASSERT_NE(page, nullptr);
    CKVPropertyPageControls* controls = CKVFeatureControls::GetInstance()->GetPropertyPageControls();
    // Both settings start at the opposite of what is expected afterwards, type 1 against 0 and the
    // other flag 0 against 1, so the checks can pass only if the call changed them.
    controls->SetFeatureType(1);
    controls->SetRecognizeOther(0);
    // Both lists are added up, because the recognised extrude may go into the ordinary list or
    // into the base features.
    const int listed = static_cast<int>(document->GetFeatureList().GetCount() + document->m_BaseFeatureList.GetCount());
    // This flag is static too, so it is set for the one call and put back at once; no assertion in
    // between can leave it on.
    KVDocument::m_IsApiCall = 1;
    page->RecognizeBaseFromPlanarFace(*document);
    KVDocument::m_IsApiCall = 0;
    EXPECT_EQ(controls->GetFeatureType(), 0) << "a boss extrude was asked for";
    EXPECT_EQ(controls->GetRecognizeOther(), 1) << "the rest of the part is recognised too";
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetOperationControls()->IsRecognizeOtherRunning(), 0);
    EXPECT_GT(static_cast<int>(document->GetFeatureList().GetCount() + document->m_BaseFeatureList.GetCount()), listed)
        << "the extrude from the bottom face was recognised";

    // A body without a planar face gives no seed, and nothing is asked.
    [[maybe_unused]] PropertyManagerPageUser round = OpenWithPage(testsupport::sphere(0.02), L"Ball");
    // The second OpenWithPage started another run, so the document and the page are fetched anew
    // before use.
    document = Document();
    ASSERT_NE(document, nullptr);
    page = CKVNewPropertyPage::GetInstance(0);
    ASSERT_NE(page, nullptr);
    // The starting values are the same as for the cube. This time they must come out unchanged,
    // which shows that the function returned before it asked for a recognition.
    controls->SetFeatureType(1);
    controls->SetRecognizeOther(0);
    page->RecognizeBaseFromPlanarFace(*document);
    EXPECT_EQ(controls->GetFeatureType(), 1);
    EXPECT_EQ(controls->GetRecognizeOther(), 0);
}

TEST_F(RecognitionPage, ReleasesOfTheViewsMouseMoveTheFocusBetweenTheFeaturesBoxes) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Focused");
    ASSERT_TRUE(user.IsOpen());
    // The run's part is the one whose view the page listens to.
    CComBSTR title;
    // The title is read from the run's own document and not taken from the name given to
    // OpenWithPage, because the events below must be fired at the part whose view has the
    // listener.
    ASSERT_EQ(Document()->GetModelDoc()->GetTitle(&title), S_OK);
    const std::wstring part = title.ToWString();
    ASSERT_EQ(m_host.MouseSinkCount(part), 1u) << "the page listens to the view's mouse";
    ChooseInteractiveType(user, 1);
    // This pick and the next name no box, so they land wherever the focus is. That makes the box
    // count evidence of the focus, besides FocusedBox itself.
    ASSERT_TRUE(user.FocusBox(406));
    ASSERT_TRUE(user.PickFaceByRay(kPocketX[0], 0.03, 0.05, 0, 0, -1));
    EXPECT_EQ(user.BoxCount(406), 1) << "the pick went to the box holding the focus";
    const std::vector<CComVariant> at{CComVariant(120), CComVariant(80), CComVariant(1)};
    ASSERT_EQ(m_host.FireMouseEvent(part, hostapi::kMouseEventLeftButtonUp, at), S_OK);
    EXPECT_EQ(user.FocusedBox(), 408) << "the release hands the focus to the marked faces' box";
    // The pick the user makes next, the plate's top, goes to the box the release chose.
    ASSERT_TRUE(user.PickFaceByRay(0.005, 0.005, 0.05, 0, 0, -1));
    EXPECT_EQ(user.BoxCount(408), 1);
    // Each release swaps the two boxes: 406 to 408 the first time, 408 back to 406 now. The same
    // arguments serve every event in this test.
    ASSERT_EQ(m_host.FireMouseEvent(part, hostapi::kMouseEventLeftButtonUp, at), S_OK);
    EXPECT_EQ(user.FocusedBox(), 406) << "and back";
    // Presses and moves change nothing on the recognition stage.
    ASSERT_EQ(m_host.FireMouseEvent(part, hostapi::kMouseEventLeftButtonDown, at), S_OK);
    EXPECT_EQ(user.FocusedBox(), 406);
    EXPECT_EQ(user.BoxCount(406), 1);
}

TEST_F(RecognitionPage, AfterADeleteFacesRecognitionTheRestoreDialogHoldsThePartUntilItIsLeft) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Compared");
    ASSERT_TRUE(user.IsOpen());
    // Switched on before the recognition and off again after OK; TearDown covers the case in which
    // an assertion stops the test in between.
    KVDocument::m_bPerformBodyDiff = 1;
    ChooseInteractiveType(user, 1);
    ASSERT_TRUE(user.PickFaceByRay(kPocketX[0], 0.03, 0.05, 0, 0, -1, 406));
    ASSERT_TRUE(user.PressButton(504)) << "recognise with delete faces";
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    // OK rebuilds the part; the comparison is asked for and the dialog shows the differences.
    winplatform::QueueMessageBoxAnswer(IDYES);
    // The answer is queued beforehand because the question comes up inside this call, while the
    // rebuild is running, and the test could not answer it from here.
    ASSERT_TRUE(user.PressOk());
    KVDocument::m_bPerformBodyDiff = 0;
    // In the other tests the current document is null after OK. Here the same document must stay
    // current, since the dialog belongs to it and still needs it.
    ASSERT_EQ(g_pKVApp->GetCurrentActiveDocument(), document) << "the run waits on the restore dialog";
    KVRestoreAfterBDiffDlg* dialog = document->m_pRestoreDialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_hWnd, nullptr);
    EXPECT_EQ(m_host.DocumentHolds(L"Part1"), std::vector<long>{2}) << "the rebuilt part is held while it is looked at";
    // The log is emptied so that the counts below cover only what leaving the dialog does, and not
    // the holds placed when it opened.
    m_host.ClearCallLog();
    AfxPressButton(*dialog, IDOK);
    // From here on neither the document nor the dialog is used; the checks that follow go through
    // the application and the host.
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "leaving the dialog ends the run";
    EXPECT_EQ(g_pKVApp->GetBodyDiffStatus(), 1);
    EXPECT_TRUE(m_host.DocumentHolds(L"Part1").empty());
    const auto& log = m_host.CallLog();
    // Two releases match the hold value of 2 seen above, and no new hold is placed, so the rebuilt
    // part ends up free.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IModelDoc2::ReleaseDocument")), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("IModelDoc2::HoldDocument")), 0);
}

}  // namespace

namespace {

using ServerEntry = HRESULT (*)();

/// The page with the tree control registered, as on a system that has it.
class RecognitionPageWithTree : public RecognitionPage {
protected:
    void SetUp() override {
        // The base set-up comes first. Registration must be done before a test calls OpenWithPage,
        // because the page decides between the hosted control and the list box when it is created.
        RecognitionPage::SetUp();
        const std::wstring path = ProgramFolder() + L"\\kvactivexlib.dll";
        m_module = LoadLibraryW(path.c_str());
        ASSERT_NE(m_module, nullptr);
        // The entry point is found by its exported name and cast to a function without arguments
        // that returns an HRESULT. Each step is fatal, since a later one would use a null handle
        // or pointer.
        auto registerServer = reinterpret_cast<ServerEntry>(GetProcAddress(m_module, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
    }

    /// The tree window inside the feature list's hosted control.
    CTreeCtrl* ListTree(PropertyManagerPageUser& user) {
        // The query gives a null pointer when the control does not offer IOleWindow, as when the
        // page fell back to the list box. Every failure in this function ends in null, which
        // ClickItem checks.
        CComQIPtr<IOleWindow> window(user.ControlObject(2000));
        HWND handle = nullptr;
        if (!window || window->GetWindow(&handle) != S_OK) return nullptr;
        HWND tree = ::GetDlgItem(handle, 201);
        // The wrapper is looked up from the window handle on each call and not kept between
        // clicks.
        return tree != nullptr ? static_cast<CTreeCtrl*>(CWnd::FromHandle(tree)) : nullptr;
    }

    /// Clicks the item numbered so in the feature list, with the keys held.
    void ClickItem(PropertyManagerPageUser& user, LONG number, UINT keys) {
        CTreeCtrl* tree = ListTree(user);
        ASSERT_NE(tree, nullptr);
        HTREEITEM item = nullptr;
        // Only visible items are walked, so one under a closed branch is not found and fails the
        // assertion below. The number is matched against the item data, which holds the same
        // numbers as GetListItemFeatures.
        for (HTREEITEM at = tree->GetFirstVisibleItem(); at != nullptr; at = tree->GetNextVisibleItem(at))
            if (static_cast<LONG>(tree->GetItemData(at)) == number) item = at;
        ASSERT_NE(item, nullptr) << "item " << number;
        CRect rect;
        // TRUE asks for the rectangle of the text alone, so the click lands on the label and not
        // on the indentation or an expand button beside it.
        tree->GetItemRect(item, &rect, TRUE);
        // The click goes two pixels inside the left edge at half height: a top of 16 and a bottom
        // of 32 give y = 24. The keys are passed as the message's key state, which is how
        // MK_CONTROL reaches the tree.
        const LPARAM place = MAKELPARAM(static_cast<WORD>(rect.left + 2), static_cast<WORD>((rect.top + rect.bottom) / 2));
        ::SendMessageW(tree->GetSafeHwnd(), WM_LBUTTONDOWN, keys, place);
        ::SendMessageW(tree->GetSafeHwnd(), WM_LBUTTONUP, keys, place);
    }

    /// The item numbers of the listed cut extrudes, in list order.
    static std::vector<LONG> CutItems() {
        std::vector<LONG> items;
        // An entry can carry a null node, so that is tested before the type is read.
        for (const auto& [number, node] : GetListItemFeatures())
            if (node != nullptr && node->GetType() == KVFeatureCutExtrude) items.push_back(number);
        return items;
    }

    HMODULE m_module = nullptr;
};

TEST_F(RecognitionPageWithTree, TwoRecognisedPocketsCombinedInTheTreeRebuildThePartOnOk) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Combined");
    ASSERT_TRUE(user.IsOpen());
    // This fixture must have the hosted tree here. With the list box, which is what the base
    // fixture gets, there would be no tree window to click in.
    ASSERT_EQ(user.Kind(2000), hostapi::kPageControlActiveX);
    ASSERT_NE(user.ControlObject(2000), nullptr);
    ChooseInteractiveType(user, 1);
    RecognisePocket(user, 0);
    CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetStage(), 0) << "more than the base feature was recognised: the page stays on recognition";
    RecognisePocket(user, 1);
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 2);
    ASSERT_TRUE(user.PressNext());
    ASSERT_EQ(page->GetStage(), 1);
    EXPECT_TRUE(user.IsGroupVisible(100, 1)) << "the feature list shows";
    const std::vector<LONG> cuts = CutItems();
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_FALSE(user.IsEnabled(2005)) << "combining needs two chosen features";
    ClickItem(user, cuts[0], 0);
    // The control key adds the second cut to the choice. A plain click would replace the first,
    // leaving one chosen feature and the combine button disabled.
    ClickItem(user, cuts[1], MK_CONTROL);
    ASSERT_TRUE(user.IsEnabled(2005));
    ASSERT_TRUE(user.PressButton(2005));
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    int combined = 0;
    for (POSITION at = tree->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        auto* node = static_cast<CPFTreeFeat*>(tree->GetFeatureList().GetNext(at));
        // Both conditions are needed: the node must be a combination and must be in state 0.
        if (dynamic_cast<CCombinedFeature*>(node) != nullptr && node->GetState() == 0) ++combined;
    }
    EXPECT_EQ(combined, 1) << "one combined cut takes the two pockets' place";
    EXPECT_EQ(CutItems().size(), 1u) << "the list shows the combination alone";
    ASSERT_TRUE(user.PressOk());
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    // The rebuilt part: one cut makes both pockets.
    ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
    // One cut for two pockets proves that the combination was rebuilt as a whole. The third pocket
    // was never recognised and stays in the imported body.
    EXPECT_EQ(RebuiltCount(L"Cut"), 1);
}

}  // namespace

namespace {

TEST_F(RecognitionPageWithTree, APressInTheViewOnTheFeatureListClearsTheFeatureChosenInTheList) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Pressed");
    ASSERT_TRUE(user.IsOpen());
    ChooseInteractiveType(user, 1);
    RecognisePocket(user, 0);
    RecognisePocket(user, 1);
    CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(user.PressNext());
    ASSERT_EQ(page->GetStage(), 1);
    const std::vector<LONG> cuts = CutItems();
    ASSERT_EQ(cuts.size(), 2u);
    ClickItem(user, cuts[0], 0);
    CObList chosen;
    page->GetSelectedListFeatures(chosen);
    // The choice must be there before the press, or finding it empty afterwards would prove
    // nothing.
    ASSERT_FALSE(chosen.IsEmpty());
    CComBSTR title;
    ASSERT_EQ(Document()->GetModelDoc()->GetTitle(&title), S_OK);
    const std::vector<CComVariant> at{CComVariant(40), CComVariant(30), CComVariant(1)};
    ASSERT_EQ(m_host.FireMouseEvent(title.ToWString(), hostapi::kMouseEventLeftButtonDown, at), S_OK);
    // Emptied by hand, so that whatever the list holds after the next call comes from that call
    // alone.
    chosen.RemoveAll();
    page->GetSelectedListFeatures(chosen);
    EXPECT_TRUE(chosen.IsEmpty()) << "the press in the view clears the list's choice, and nothing is read of it";
    EXPECT_EQ(CutItems().size(), 2u) << "the features stay listed";
}

TEST_F(RecognitionPageWithTree, AListedCutIsRecognisedAgainAsARevolveOrAHoleFromTheOperationGroup) {
    // One row for each way of recognising the cut again: the position in combo 2003, the feature
    // type expected in the list and the type name expected in the rebuilt part.
    struct Case {
        const char* name;
        LONG item;
        int type;
        const wchar_t* rebuilt;
    };
    const Case cases[] = {{"as a cut revolve", 1, KVFeatureCutRevolve, L"RevCut"},
                          {"as a hole-wizard hole", 2, KVFeatureHole, L"HoleWzd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round opens its own part, so the titles must differ: Holed1 and then Holed2.
        const std::wstring title = L"Holed" + std::to_wstring(c.item);
        // A blind round hole, recognised from its floor as a cut extrude.
        PropertyManagerPageUser user =
            OpenWithPage(testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01), title);
        ASSERT_TRUE(user.IsOpen());
        ChooseInteractiveType(user, 1);
        ASSERT_NO_FATAL_FAILURE(RecogniseFloorAt(user, 0.04, 0.03));
        KVDocument* document = Document();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
        CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0);
        ASSERT_NE(page, nullptr);
        if (page->GetStage() == 0) {
            ASSERT_TRUE(user.PressNext());
        }
        ASSERT_EQ(page->GetStage(), 1);
        EXPECT_FALSE(user.IsEnabled(2003)) << "nothing chosen: no operation";
        const std::vector<LONG> cuts = CutItems();
        ASSERT_EQ(cuts.size(), 1u);
        ClickItem(user, cuts[0], 0);
        // The cut's own type first, then what it may become.
        const std::vector<std::wstring> offered = user.Items(2003);
        // The size check is fatal because entries 1 and 2 are read straight after it. The same
        // positions are the item values in the case table.
        ASSERT_EQ(offered.size(), 3u);
        EXPECT_EQ(offered[1], L"Cut-Revolve");
        EXPECT_EQ(offered[2], L"Hole-");
        ASSERT_TRUE(user.IsEnabled(2003));
        // Entry 0 is the type the cut already has, so there is nothing to carry out until another
        // entry is chosen.
        EXPECT_FALSE(user.IsEnabled(6001)) << "the own type is chosen";
        ASSERT_TRUE(user.ChooseItem(2003, c.item));
        ASSERT_TRUE(user.IsEnabled(6001));
        const std::size_t shownBefore = MessageTexts().size();
        ASSERT_TRUE(user.PressButton(6001));
        // A failure would be told in a message box, so an unchanged count is the sign of success.
        EXPECT_EQ(MessageTexts().size(), shownBefore) << "the re-recognition succeeded";
        int recognised = 0;
        for (const auto& [number, node] : GetListItemFeatures())
            if (node != nullptr && node->GetType() == c.type) ++recognised;
        EXPECT_EQ(recognised, 1) << "the list shows the new feature in the cut's place";
        // The cut has been replaced and not merely joined by the new feature; otherwise the hole
        // would be listed twice.
        EXPECT_TRUE(CutItems().empty());
        ASSERT_TRUE(user.PressOk());
        ASSERT_NO_FATAL_FAILURE(ExpectTheImportedPartRebuilt());
        EXPECT_EQ(RebuiltCount(L"Cut"), 0) << "the hole does not come back as an extrude";
        EXPECT_EQ(RebuiltCount(c.rebuilt), 1);
        // Both parts and the page are closed here because TearDown runs only after the last round,
        // and the next OpenWithPage needs a fresh start.
        ASSERT_TRUE(m_host.CloseDocument(m_rebuiltTitle));
        ASSERT_TRUE(m_host.CloseDocument(title));
        CKVNewPropertyPage::DestroyInstance();
        // The host goes on counting although Part1 is closed, so the second round's rebuilt part
        // is looked up under this title.
        m_rebuiltTitle = L"Part2";
    }
}

}  // namespace
