// The older recognition page driven on the host page as a user drives it: its build, its four
// modes and the feature types, interactive recognition from picked faces mapped into a rebuilt
// part, automatic recognition refused without a kind, closing and the saved options.
#include "core/tests/AppCoreTestSupport.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "core/KVPlaybackManager.h"
#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "platform/host/PropertyManagerPage.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostSessionSupport.h"
#include "tests/support/PatternFixtures.h"
#include "ui/CPropertyPageDialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using hoststandin::PropertyManagerPageUser;

// Three equal pockets in a row, 30 mm apart, centred at x = 20, 50 and 80 mm, 5 mm deep.
kernel::Shape PocketRow() { return testsupport::plateWithPocketGrid(0.1, 0.06, 0.01, 1, 3, 0.03, 0.01, 0.005); }
// The pocket centres in metres, indexed 0 to 2. They must match PocketRow: the middle of the 0.1 m
// plate is 0.05, and the neighbours lie 0.03 to either side.
constexpr double kPocketX[] = {0.02, 0.05, 0.08};

// The tolerance is relative, one millionth of the expected volume: for a solid of 6e-5 cubic
// metres that is 6e-11. An expected volume of zero fails, so a part that could not be measured
// does not pass as equal to another.
bool SameVolume(double expected, double actual) { return expected > 0.0 && std::fabs(expected - actual) <= 1e-6 * expected; }

// Expected texts come from the string resources by id, so rewording a string does not break the
// tests.
std::wstring StringText(int id) {
    CResourceSwitch resources;
    CString text;
    text.LoadString(static_cast<UINT>(id));
    return std::wstring(static_cast<const wchar_t*>(text));
}

int StoredSetting(const wchar_t* key) {
    // None of the tests expects -1, so a load that leaves the value alone cannot be mistaken for a
    // stored 0 or 1.
    int value = -1;
    LoadIntegerSetting(CString(key), value);
    return value;
}

// Runs the add-in with the older page switched on. A test opens a part through OpenWithPage, or
// prepares one itself and calls RunWithPage, and then acts on the page through the returned user
// while Document and Page show the add-in's side.
class OlderRecognitionPage : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        appcoretest::AppCoreEnvironment::SetUp();
        // Set before the add-in starts, which happens later in RunWithPage.
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
    }
    void TearDown() override {
        // Switched back so that tests outside this fixture do not get the older page.
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        appcoretest::AppCoreEnvironment::TearDown();
    }

    /// Opens the part, starts the add-in and runs the command with the older page; its user.
    PropertyManagerPageUser OpenWithPage(const kernel::Shape& shape, const std::wstring& title) {
        const auto opened = m_host.OpenPartFromShape(shape, title);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void. A test therefore goes on after a failure here and checks IsOpen itself.
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        return RunWithPage(title);
    }

    /// A part that makes a 100 x 60 x 10 mm plate with an extrusion of its own and then takes
    /// the shape from an imported piece, as a part left by a run that could not make every
    /// feature: the imported body that a run works on comes after a feature of the part's.
    void MakePartWithAFeatureAheadOfItsImportedBody(const kernel::Shape& shape, const std::wstring& title) {
        CComPtr<IModelDoc> model = m_host.NewDocument(hostapi::kDocumentPart, title);
        ASSERT_TRUE(model);
        VARIANT_BOOL selected = VARIANT_FALSE;
        // InsertSketch puts the sketch on what is selected, so the plane has to be picked first.
        ASSERT_EQ(model->SelectByID(CComBSTR(L"Front Plane"), CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_FALSE, 0, &selected), S_OK);
        ASSERT_NE(selected, VARIANT_FALSE);
        ASSERT_EQ(model->InsertSketch(), S_OK);
        CComPtr<ISketch> sketch;
        ASSERT_EQ(model->GetActiveSketch(&sketch), S_OK);
        ASSERT_TRUE(sketch);
        double t[13] = {};
        sketch->GetTransform(t);
        const auto local = [&](double x, double y) {
            // Takes a model point in the plane z = 0 into sketch coordinates. Elements 0 to 2 and
            // 3 to 5 are the rows for x and y, 9 to 11 the translation and 12 the scale. With an
            // identity transform and scale 1, (0.1, 0.06) stays (0.1, 0.06, 0).
            std::array<double, 3> out{};
            for (int j = 0; j < 3; ++j) out[j] = (x * t[j] + y * t[3 + j]) * t[12] + t[9 + j];
            return out;
        };
        // The first corner is repeated at the end so that four lines, each from corner i to i + 1,
        // close the outline.
        const double corners[5][2] = {{0, 0}, {0.1, 0}, {0.1, 0.06}, {0, 0.06}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            const auto a = local(corners[i][0], corners[i][1]);
            const auto b = local(corners[i + 1][0], corners[i + 1][1]);
            CComPtr<ISketchSegment> line;
            ASSERT_EQ(model->CreateSketchLine(a[0], a[1], a[2], b[0], b[1], b[2], &line), S_OK);
        }
        // A blind extrusion 0.01 m deep gives the plate its 10 mm. It is the feature that has to
        // stand ahead of the imported body.
        ASSERT_EQ(model->InsertBossExtrusion(1, 0, 0, hostapi::kEndBlind, hostapi::kEndBlind, 0.01, 0.0, 0, 0, 0, 0, 0.0,
                                             0.0, 0, 0),
                  S_OK)
            << m_host.LastCreationFailure(title);
        // Has to follow the extrusion: the order of the two features is what the base flange test
        // depends on.
        const auto kept = m_host.KeepUnmadeAsImported(title, shape);
        ASSERT_TRUE(kept.ok()) << kept.error().message;
        ASSERT_FALSE(kept->empty());
    }

    /// Starts the add-in and runs the command with the older page on the open part; its user.
    PropertyManagerPageUser RunWithPage(const std::wstring& title) {
        m_model = m_host.FindDocument(title);
        // Measured before the command runs, so that later tests can compare the rebuilt or
        // returned part with the untouched one.
        m_imported = testsupport::HostPartVolume(m_model);
        EXPECT_EQ(Start(), 1);
        // The place matters: the settings go in after the start and before ExtractFeatures opens
        // the page, so the page finds them when it is built.
        for (const auto& [key, value] : m_settingsBeforeRun) EXPECT_EQ(StoreIntegerSetting(CString(key), value), 1) << key;
        KVAPP& app = *g_pKVApp;
        app.SetPageMode(1);
        // Holes are turned off here, which is why the page first shows its hole box, 303,
        // unchecked.
        app.SetRecognizeHolesOption(0);
        app.SetCombineHolesAutomatic(0);
        app.SetAutomaticFROption(0);
        // The call returns with the page still open, so its user can be fetched right afterwards.
        EXPECT_EQ(app.ExtractFeatures(), 1);
        return PropertyManagerPageUser::Current();
    }

    // Null before the add-in starts and again once a run has ended; several tests use that to see
    // the end of the run.
    static KVDocument* Document() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }
    // Looked up anew on each call, through the document and its recognition manager, and null when
    // a link is missing. The tests use the result directly only after they have seen the page
    // open.
    static CPropertyPageDialog* Page() {
        KVDocument* document = Document();
        CInteractiveRecogMgr* manager = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
        return manager != nullptr ? manager->GetOldPage() : nullptr;
    }

    /// Picks the floor of the pocket into the box.
    static bool PickPocketFloor(PropertyManagerPageUser& user, int pocket, LONG box) {
        // The ray starts 50 mm up, over the middle of the plate's 60 mm side, and goes straight
        // down. Above a pocket it meets the floor first, as there is no top face there. The pocket
        // index is not checked and must be 0 to 2.
        return user.PickFaceByRay(kPocketX[pocket], 0.03, 0.05, 0, 0, -1, box);
    }

    /// The text of the last message box shown, empty for none.
    static std::wstring LastMessage() {
        // The records pile up over a test. A test that must tell a new message from an earlier one
        // clears them before the press.
        const auto records = winplatform::MessageBoxRecords();
        return records.empty() ? std::wstring() : records.back().text;
    }

    long RebuiltCount(const std::wstring& type) const {
        long count = 0;
        // The rebuilt part is looked up by the name the host gives the new document, Part1, so
        // this holds for the first rebuilt part of a test.
        for (const auto& feature : m_host.FeatureHistory(L"Part1")) count += feature.typeName == type ? 1 : 0;
        return count;
    }

    CComPtr<IModelDoc> m_model;
    // Set by RunWithPage and zero until then, which SameVolume refuses as an expected value.
    double m_imported = 0.0;
    /// Settings stored once the add-in has started, before the run.
    std::vector<std::pair<const wchar_t*, int>> m_settingsBeforeRun;
};

TEST_F(OlderRecognitionPage, ThePageIsBuiltWithItsGroupsControlsAndBoxesAndOpensInAutomaticStandardMode) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Built");
    ASSERT_TRUE(user.IsOpen()) << "the older page shows on the interactive stage";
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(KVDocument::m_bPropertyPageActive, 1);
    EXPECT_EQ(user.Title(), StringText(32890));
    // First use: automatic standard mode with the default kinds.
    EXPECT_TRUE(user.IsChecked(101));
    EXPECT_FALSE(user.IsChecked(102));
    EXPECT_TRUE(user.IsChecked(201));
    // Group 300 belongs to the automatic mode and group 401 to the interactive one, so only one of
    // them shows.
    EXPECT_TRUE(user.IsGroupVisible(300));
    EXPECT_FALSE(user.IsGroupVisible(401));
    EXPECT_FALSE(user.IsVisible(504));
    EXPECT_TRUE(user.IsChecked(302));
    EXPECT_TRUE(user.IsChecked(305));
    // The other kinds show what the settings hold (the fixture turned holes off).
    EXPECT_FALSE(user.IsChecked(303));
    // Compared with the stored setting instead of a fixed value, so the check holds whatever the
    // default is.
    EXPECT_EQ(user.IsChecked(304), StoredSetting(L"AddRemoveVolumes") == 1);
    EXPECT_EQ(user.IsChecked(306), StoredSetting(L"RecognizeRibFeatures") == 1);
    for (LONG id : {316, 312, 313, 602, 603}) EXPECT_FALSE(user.IsChecked(id)) << id;
    EXPECT_TRUE(user.IsVisible(309));
    EXPECT_FALSE(user.IsVisible(314)) << "the fixed face belongs to sheet metal";
    EXPECT_FALSE(user.IsVisible(312));
    // The focused box is the one ready for picks: the local faces on a fresh page.
    EXPECT_EQ(user.FocusedBox(), 309);
    // The combos, the boxes' filters and single-entity switches.
    EXPECT_EQ(user.Items(403).size(), 12u);
    EXPECT_EQ(user.Items(404).size(), 5u);
    // The combo's positions count from zero, so index 10 is the eleventh entry.
    EXPECT_EQ(user.Items(403)[10], StringText(32946)) << "sweep is the eleventh standard type";
    EXPECT_EQ(user.BoxFilters(406), (std::vector<LONG>{2, 1}));
    EXPECT_EQ(user.BoxFilters(309), (std::vector<LONG>{2}));
    EXPECT_TRUE(user.IsSingleEntityBox(314));
    EXPECT_TRUE(user.IsSingleEntityBox(408));
    EXPECT_FALSE(user.IsSingleEntityBox(406));
    // Nothing recognised yet: no undo, redo, map or tree.
    for (LONG id : {500, 501, 503, 505}) EXPECT_FALSE(user.IsVisible(id)) << id;
    EXPECT_EQ(user.Tip(503), StringText(32936));
    // Unchecking the basic features disables the volumes.
    ASSERT_TRUE(user.Check(302, false));
    // Box 304 depends on 302: it is greyed out while the basic features are off and comes back
    // with them.
    EXPECT_FALSE(user.IsEnabled(304));
    ASSERT_TRUE(user.Check(302, true));
    EXPECT_TRUE(user.IsEnabled(304));
}

// The picks travel from box to box as the modes change: 309 to 314 when sheet metal is chosen,
// then 314 to 406 when interactive is chosen. After that the test goes through the standard types
// and checks what each one shows.
TEST_F(OlderRecognitionPage, TheModeAndTypeSwitchesShowTheirControlsAndCarryTheFacesOver) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Modes");
    ASSERT_TRUE(user.IsOpen());
    // Three faces for local recognition; the sheet-metal kind keeps only the first as fixed face.
    for (int pocket = 0; pocket < 3; ++pocket) ASSERT_TRUE(PickPocketFloor(user, pocket, 309)) << pocket;
    EXPECT_EQ(user.BoxCount(309), 3);
    ASSERT_TRUE(user.ChooseOption(202));
    EXPECT_TRUE(user.IsChecked(202));
    EXPECT_FALSE(user.IsChecked(201));
    EXPECT_TRUE(user.IsVisible(314));
    EXPECT_FALSE(user.IsVisible(309));
    EXPECT_TRUE(user.IsVisible(312));
    EXPECT_FALSE(user.IsVisible(305)) << "chamfers and fillets are not offered for sheet metal";
    // Box 314 takes a single entity, so of the three faces carried over one remains.
    EXPECT_EQ(user.BoxCount(314), 1);
    // The box left behind is emptied; picks hidden in it could otherwise still count in a later
    // run.
    EXPECT_EQ(user.BoxCount(309), 0);
    EXPECT_EQ(user.FocusedBox(), 314);
    // Interactive sheet metal: the sheet-metal combo and the base flange; the face goes to 406.
    ASSERT_TRUE(user.ChooseOption(102));
    EXPECT_TRUE(user.IsGroupVisible(401));
    EXPECT_FALSE(user.IsGroupVisible(300));
    EXPECT_TRUE(user.IsVisible(504));
    // The two type combos replace each other: 404 lists the sheet-metal types and 403 the standard
    // ones.
    EXPECT_TRUE(user.IsVisible(404));
    EXPECT_FALSE(user.IsVisible(403));
    EXPECT_EQ(Page()->GetFeatureType(), 13);
    EXPECT_EQ(user.BoxCount(406), 1);
    EXPECT_EQ(user.FocusedBox(), 406);
    // Interactive standard: the standard combo; its types show their own controls.
    ASSERT_TRUE(user.ChooseOption(201));
    EXPECT_TRUE(user.IsVisible(403));
    EXPECT_FALSE(user.IsVisible(404));
    // Links a position in combo 403 with the type code the page stores and with the controls that
    // type shows. Position and code are numbered separately: the fillet is item 4 but code 2,
    // while item 2 has code 5.
    struct Case {
        LONG item;
        int code;
        std::vector<LONG> shown;
    };
    // Item 11 has to stay last, because the filter check after the loop looks at the state it
    // leaves.
    const Case cases[] = {{0, 0, {413, 407, 408}}, {4, 2, {409}},       {5, 3, {410}}, {7, 4, {414, 408}},
                          {2, 5, {411, 413}},      {6, 9, {412, 413}}, {11, 8, {}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(user.ChooseItem(403, c.item)) << c.item;
        EXPECT_EQ(Page()->GetFeatureType(), c.code) << c.item;
        // The full set of type controls is checked for each case, so one left over from the type
        // before is caught as well. Control 416 is in none of the lists and must stay hidden
        // throughout.
        for (LONG id : {407L, 408L, 409L, 410L, 411L, 412L, 413L, 414L, 416L}) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
            EXPECT_EQ(user.IsVisible(id), shown) << "item " << c.item << " control " << id;
        }
    }
    EXPECT_EQ(user.BoxFilters(406), (std::vector<LONG>{2})) << "a thicken takes faces only";
    // A sweep makes box 406 take one entity, and a later boss extrude leaves it so.
    ASSERT_TRUE(user.ChooseItem(403, 10));
    EXPECT_EQ(Page()->GetFeatureType(), 17);
    EXPECT_TRUE(user.IsSingleEntityBox(406));
    ASSERT_TRUE(user.ChooseItem(403, 0));
    // Switching back restores the box's filters but not its single-entity switch, so what the box
    // accepts depends on the types chosen before.
    EXPECT_TRUE(user.IsSingleEntityBox(406));
    EXPECT_EQ(user.BoxFilters(406), (std::vector<LONG>{2, 1}));
}

// Follows one pocket all the way: picked into box 406, recognised with button 502, found in the
// document's list and in the journal, then mapped with button 505 into a new part that is
// measured.
TEST_F(OlderRecognitionPage, AFeatureRecognisedFromPickedFacesIsMappedIntoTheRebuiltPart) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Pockets");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.ChooseItem(403, 1));
    EXPECT_EQ(Page()->GetFeatureType(), 1) << "cut extrude";
    ASSERT_TRUE(PickPocketFloor(user, 0, 406));
    ASSERT_TRUE(user.PressButton(502));
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    // One pick gives one feature; the two other pockets are not touched.
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    EXPECT_EQ(static_cast<KVFeature*>(document->GetFeatureList().GetHead())->GetType(), KVFeatureCutExtrude);
    ASSERT_TRUE(user.IsOpen()) << "an interactive recognition keeps the page for the next feature";
    // The recognition's journal: the box's face by its mark, the type, the options, the command.
    {
        const std::vector<std::wstring> lines = m_host.MacroLines();
        const auto at = [&](const std::wstring& start) {
            // rfind from position 0 compares the start of the line only. The result is the first
            // line that begins so, or the end of the list.
            return std::find_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(start, 0) == 0; });
        };
        const std::wstring callback = L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"";
        const auto clear = at(L"Part.ClearSelection");
        const auto face = at(L"Part.AndSelectByMark \"\", \"FACE\", ");
        const auto type = at(callback + L"CPropertyPageDialog::m_FeatureType 1\")");
        const auto similar = at(callback + L"CPropertyPageOptions::m_bRecognizeSimilarIAFeats 0\")");
        const auto command = at(callback + L"CPropertyPageDialog::OnRecognizeFeature\")");
        // This one check covers the other lines too. A missing line would give the end iterator,
        // which is not less than what follows, so the ordered comparison below would fail.
        ASSERT_NE(command, lines.end());
        EXPECT_TRUE(clear < face && face < type && type < similar && similar < command);
        EXPECT_EQ(at(callback + L"CPropertyPageOptions::m_bRecogBasicFeatures"), lines.end())
            << "an interactive recognition journals only the interactive options";
    }
    // These buttons were hidden on the fresh page and appear only once there is a feature to work
    // with.
    EXPECT_TRUE(user.IsVisible(505)) << "a recognised feature can be mapped";
    EXPECT_TRUE(user.IsVisible(503));
    EXPECT_TRUE(user.IsVisible(500)) << "and undone";
    ASSERT_TRUE(user.PressButton(505));
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the run ended";
    EXPECT_EQ(KVDocument::m_bPropertyPageActive, 0);
    // The rebuilt part: the imported body, its pocket cut again.
    ASSERT_TRUE(m_host.FindDocument(L"Part1"));
    // The volume is the one measured before the run, so the cut must take away just what the
    // recognition had filled in.
    EXPECT_TRUE(SameVolume(m_imported, testsupport::HostPartVolume(m_host.FindDocument(L"Part1"))));
    // Only the recognised pocket comes back as a feature; the other two remain part of the
    // imported body.
    EXPECT_EQ(RebuiltCount(L"Cut"), 1);
    // A page command closed the page: the options were saved, the interactive mode with them.
    EXPECT_EQ(StoredSetting(L"IsInteractiveRadioChecked"), 1);
    EXPECT_EQ(StoredSetting(L"IsSheetMetalRadioChecked"), 0);
}

// Walks through the refusals one after another on the same page. Each must show its own message,
// leave the page open and add nothing to the feature list.
TEST_F(OlderRecognitionPage, RecognitionWithoutWhatItNeedsShowsItsMessageAndKeepsThePage) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Refused");
    ASSERT_TRUE(user.IsOpen());
    // Automatic standard with every kind unchecked.
    for (LONG id : {302, 303, 305, 306}) ASSERT_TRUE(user.Check(id, false)) << id;
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), StringText(32998));
    EXPECT_TRUE(user.IsOpen());
    // Sheet metal does not count chamfers and fillets; without a fixed face it refuses too.
    ASSERT_TRUE(user.ChooseOption(202));
    // With one kind checked the run gets past the first refusal and reaches the check for the
    // fixed face.
    ASSERT_TRUE(user.Check(302, true));
    // Cleared so that a press that shows nothing cannot pass on the message before it.
    winplatform::ClearMessageBoxRecords();
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), StringText(32887)) << "no fixed face";
    EXPECT_TRUE(user.IsOpen());
    // Interactive fillet with nothing picked, then the same as deleted faces.
    ASSERT_TRUE(user.ChooseOption(201));
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.ChooseItem(403, 4));
    winplatform::ClearMessageBoxRecords();
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), StringText(32889));
    // Button 504 asks for the same faces as a deletion. Its message differs from the one just
    // shown, so the records need no clearing here.
    ASSERT_TRUE(user.PressButton(504));
    EXPECT_EQ(LastMessage(), StringText(32963));
    // The mode is switched off even though the request was refused, so the next press of 502 is an
    // ordinary recognition again.
    EXPECT_EQ(Page()->IsDeleteFacesMode(), 0) << "the delete-faces mode lasts one recognition";
    // A draft wants exactly one further face.
    ASSERT_TRUE(user.ChooseItem(403, 7));
    // One face in box 406 gets past the nothing-picked check, and so the draft's own requirement
    // is what refuses.
    ASSERT_TRUE(PickPocketFloor(user, 1, 406));
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), StringText(32981));
    EXPECT_TRUE(user.IsOpen());
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->GetFeatureList().GetCount(), 0);
}

// The counterpart of mapping: the tree button closes the page too, but the document lives on and
// waits in its next stage.
TEST_F(OlderRecognitionPage, TheTreeButtonClosesThePageAndSendsTheDocumentToTheTreeStage) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Tree");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.ChooseItem(403, 1));
    ASSERT_TRUE(PickPocketFloor(user, 2, 406));
    ASSERT_TRUE(user.PressButton(502));
    ASSERT_NE(Document(), nullptr);
    ASSERT_EQ(Document()->GetFeatureList().GetCount(), 1);
    ASSERT_TRUE(user.PressButton(503));
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(KVDocument::m_bPropertyPageActive, 0);
    EXPECT_EQ(StoredSetting(L"IsInteractiveRadioChecked"), 1) << "a page command saves the options";
    KVDocument* document = Document();
    // After a map the same lookup gives null; here the document must survive the closing of the
    // page.
    ASSERT_NE(document, nullptr) << "the tree waits for the user";
    EXPECT_EQ(document->m_nStageAfterTree, static_cast<KvStage_e>(5));
}

TEST_F(OlderRecognitionPage, ABaseFeatureRecognisedFromTheSelectionEndsTheRunAndClosesThePage) {
    PropertyManagerPageUser user = OpenWithPage(testsupport::cube(0.02), L"Block");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.ChooseItem(403, 0));
    ASSERT_EQ(Page()->GetFeatureType(), 0) << "boss extrude";
    // The ray comes down on the middle of the 20 mm cube's top face. That one face is enough for
    // the whole block to be taken as an extrusion.
    ASSERT_TRUE(user.PickFaceByRay(0.01, 0.01, 0.05, 0, 0, -1, 406));
    ASSERT_TRUE(user.PressButton(502));
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetInteractiveRecogMgr()->m_bEditBase, 1) << "the whole block is the base extrude";
    // A base feature goes into a list of its own and not into the list the pocket tests read.
    EXPECT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    EXPECT_FALSE(user.IsOpen()) << "the run has ended: the page closed itself";
    EXPECT_EQ(KVDocument::m_bPropertyPageActive, 0);
    EXPECT_EQ(StoredSetting(L"IsInteractiveRadioChecked"), 1) << "a page command saves the options";
    EXPECT_EQ(document->m_nStageAfterTree, static_cast<KvStage_e>(5)) << "the tree follows";
}

// Sends the same empty request twice, before and after the run counts as ended, and expects
// opposite outcomes: first a message with the page kept, then a silent close.
TEST_F(OlderRecognitionPage, AfterTheRunEndedABaseKindWithNothingPickedStillClosesThePage) {
    PropertyManagerPageUser user = OpenWithPage(testsupport::cube(0.02), L"Ended");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.ChooseItem(403, 0));
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    // Nothing picked before the run ended: the message, and the page stays.
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), StringText(32889));
    EXPECT_TRUE(user.IsOpen());
    // Once it has ended, the same empty request closes the page without a message.
    document->GetInteractiveRecogMgr()->m_bEditBase = 1;
    winplatform::ClearMessageBoxRecords();
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), std::wstring());
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(document->m_BaseFeatureList.GetCount(), 0) << "nothing was recognised again";
}

TEST_F(OlderRecognitionPage, ReplayedModeTypeAndOptionLinesSetThePageAsTheUserDid) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Replayed");
    ASSERT_TRUE(user.IsOpen());
    // The number of journal lines before the replay, compared again afterwards.
    const std::size_t recorded = m_host.MacroLines().size();
    // Outside a replay the page's replay entry points do nothing.
    EXPECT_EQ(Page()->SetInteractiveStandardFeaturesControls(), 0);
    EXPECT_TRUE(user.IsGroupVisible(300));
    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    // The replay entry points work only between this call and ResetMacroRunStatus, so the status
    // has to be reset before the test acts as a user again.
    journal->SetMacroRunStatus();
    KVPlaybackManager(L"CPropertyPageDialog::SetInteractiveStandardFeaturesControls");
    // A value line is the member's name, a space and the number, in the form the recognition
    // journals it. The mode line comes before it, since the type belongs to the interactive
    // standard mode.
    KVPlaybackManager(L"CPropertyPageDialog::m_FeatureType 2");
    KVPlaybackManager(L"CPropertyPageOptions::m_bChainfillets 1");
    KVPlaybackManager(L"CPropertyPageOptions::m_bRecogHoles 1");
    journal->ResetMacroRunStatus();
    EXPECT_TRUE(user.IsGroupVisible(401));
    EXPECT_FALSE(user.IsGroupVisible(300));
    EXPECT_TRUE(user.IsChecked(102));
    EXPECT_EQ(Page()->GetFeatureType(), 2) << "fillet";
    EXPECT_TRUE(user.IsVisible(409));
    EXPECT_FALSE(user.IsVisible(408));
    EXPECT_TRUE(user.IsChecked(409)) << "the replayed chain option shows on its check box";
    EXPECT_EQ(Page()->GetOptions().m_bChainfillets, 1);
    EXPECT_EQ(Page()->GetOptions().m_bRecogHoles, 1);
    // The hole option has two homes: the page's own options and the static flag of the document
    // class. A replayed line must set both.
    EXPECT_EQ(KVDocument::m_bRecognizeHoles, 1);
    EXPECT_EQ(m_host.MacroLines().size(), recorded) << "a replay records no line of its own";
    // A replayed map runs the map itself and closes the page; the close does not map again.
    ASSERT_TRUE(user.ChooseItem(403, 1));
    ASSERT_TRUE(PickPocketFloor(user, 0, 406));
    ASSERT_TRUE(user.PressButton(502));
    ASSERT_EQ(Document()->GetFeatureList().GetCount(), 1);
    journal->SetMacroRunStatus();
    KVPlaybackManager(L"CPropertyPageDialog::OnMapFeatures");
    journal->ResetMacroRunStatus();
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    EXPECT_EQ(RebuiltCount(L"Cut"), 1) << "mapped once";
    // If the closing page mapped a second time, another new document would appear under this name.
    EXPECT_EQ(m_host.FindDocument(L"Part2"), nullptr) << "no second rebuilt part";
}

// With box 411 checked, a picked face grows to the faces connected with it. The test tries that on
// an empty box, on a pick, on a second click into the filled box and with the option off.
TEST_F(OlderRecognitionPage, AWallPickedWithTheChainCheckedGrowsToItsRevolvedChain) {
    PropertyManagerPageUser user =
        OpenWithPage(testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.008), L"Bored");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.ChooseItem(403, 3));
    ASSERT_EQ(Page()->GetFeatureType(), 6) << "cut revolve";
    ASSERT_TRUE(user.IsVisible(411));
    ASSERT_TRUE(user.Check(411, true));
    EXPECT_EQ(Page()->IsExpandSelection(), 1);
    EXPECT_EQ(user.BoxCount(406), 0) << "an empty box grows to nothing";
    // The counterbore's wall, met from the hole's axis.
    ASSERT_TRUE(user.PickFaceByRay(0.04, 0.03, 0.016, 1, 0, 0, 406));
    const LONG grown = user.BoxCount(406);
    // The exact number of faces is left open; it only has to be more than the one that was picked.
    EXPECT_GT(grown, 1) << "the counterbore's floor and the hole below join the wall";
    // A click into the box grows it again; the faces there already are not selected twice.
    ASSERT_TRUE(user.FocusBox(406));
    EXPECT_EQ(user.BoxCount(406), grown);
    // Unchecked, a new pick stays as it is picked.
    ASSERT_TRUE(user.Check(411, false));
    EXPECT_EQ(Page()->IsExpandSelection(), 0);
    // Emptied first, otherwise the earlier chain would still be counted after the new pick.
    ASSERT_TRUE(user.ClearBox(406));
    ASSERT_TRUE(user.PickFaceByRay(0.04, 0.03, 0.016, 1, 0, 0, 406));
    EXPECT_EQ(user.BoxCount(406), 1);
}

// The page adds the chained faces itself, and each addition is reported to the same handler that
// does the growing. The recorded counts show that the handler hears them without starting over.
TEST_F(OlderRecognitionPage, TheFacesThePageAddsToAPickedWallReachItsBoxHandlerWithoutGrowingAgain) {
    PropertyManagerPageUser user =
        OpenWithPage(testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.008), L"BoredNotices");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.ChooseItem(403, 3));
    ASSERT_TRUE(user.Check(411, true));
    ASSERT_TRUE(user.PickFaceByRay(0.04, 0.03, 0.016, 1, 0, 0, 406));
    const LONG grown = user.BoxCount(406);
    ASSERT_GT(grown, 1);
    std::vector<LONG> expected;
    // One notice per face, each with the count reached so far: for a chain of three the list is 1,
    // 2, 3. A repeated or skipped notice makes the lists differ.
    for (LONG count = 1; count <= grown; ++count) expected.push_back(count);
    EXPECT_EQ(user.BoxChanges(406), expected);
}

TEST_F(OlderRecognitionPage, AnAutomaticRunRecognisesTheWholePartAndClosesThePageForTheTree) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Automatic");
    ASSERT_TRUE(user.IsOpen());
    // Nothing has been picked into box 309, so the run works on the whole body.
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_FALSE(user.IsOpen()) << "a whole-body run closes the page";
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr) << "the tree waits for the user";
    EXPECT_EQ(document->m_nStageAfterTree, static_cast<KvStage_e>(5));
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 1);
    long cuts = 0;
    // GetNext returns the current entry and moves the position on, and the loop ends when the
    // position is null. Entries that are not a KVFeature come back null from the cast and are
    // passed over.
    for (POSITION at = document->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        auto* feature = dynamic_cast<KVFeature*>(document->GetFeatureList().GetNext(at));
        if (feature != nullptr && feature->GetType() == KVFeatureCutExtrude) ++cuts;
    }
    EXPECT_GE(cuts, 1) << "the pockets are recognised";
    EXPECT_EQ(StoredSetting(L"ExtractBasicFeatures"), 1) << "the command's close saved the options";
    // The page's run repeats the recognition: the journal keeps the one line that started the
    // extraction, whose replay would start a whole new extraction.
    EXPECT_EQ(document->m_bRepeatRun, 1);
    const std::vector<std::wstring> lines = m_host.MacroLines();
    const long starts = std::count_if(lines.begin(), lines.end(), [](const std::wstring& l) {
        return l.find(L"\"RecognizeFeatures\")") != std::wstring::npos;
    });
    // The page's own run must not add a second line of this kind to the one from the command.
    EXPECT_EQ(starts, 1);
}

TEST_F(OlderRecognitionPage, ASheetMetalBaseFlangeIsRefusedWhenHostFeaturesPrecedeTheEditedOne) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Flange");
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.ChooseOption(202));
    ASSERT_TRUE(user.Check(312, true));
    // A point 5 mm in from the corner is clear of the pockets, the nearest of which is centred at
    // 20 mm, so the ray meets the plate's top.
    ASSERT_TRUE(user.PickFaceByRay(0.005, 0.005, 0.05, 0, 0, -1, 314)) << "the top as the fixed face";
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->m_nFeaturesBeforeEdited, 0) << "the imported body is the part's first feature";
    // The count is forced here to bring about the refusal; the next test gets it from a real part.
    document->m_nFeaturesBeforeEdited = 2;
    winplatform::ClearMessageBoxRecords();
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), StringText(32956));
    EXPECT_TRUE(user.IsOpen());
    // Separates a refusal from a run that also showed the message: the flag would be set once a
    // recognition had begun.
    EXPECT_EQ(document->m_bRepeatRun, 0) << "nothing was recognised";
    // Without the base flange the same run is not refused for it.
    ASSERT_TRUE(user.Check(312, false));
    winplatform::ClearMessageBoxRecords();
    ASSERT_TRUE(user.PressButton(502));
    // Says only that this refusal is gone. The run may still end with some other message, as the
    // part is no sheet metal.
    EXPECT_NE(LastMessage(), StringText(32956));
}

TEST_F(OlderRecognitionPage, ABaseFlangeIsRefusedOnAPartWhoseImportedBodyComesAfterAFeatureOfItsOwn) {
    MakePartWithAFeatureAheadOfItsImportedBody(PocketRow(), L"Ahead");
    // The part is already open in the host, so the run starts directly instead of through
    // OpenWithPage.
    PropertyManagerPageUser user = RunWithPage(L"Ahead");
    ASSERT_TRUE(user.IsOpen());
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->m_nFeaturesBeforeEdited, 1) << "the extrusion; its sketch does not count";
    ASSERT_TRUE(user.ChooseOption(202));
    ASSERT_TRUE(user.Check(312, true));
    ASSERT_TRUE(user.PickFaceByRay(0.005, 0.005, 0.05, 0, 0, -1, 314)) << "the top as the fixed face";
    winplatform::ClearMessageBoxRecords();
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_EQ(LastMessage(), StringText(32956));
    EXPECT_TRUE(user.IsOpen());
    EXPECT_EQ(document->m_bRepeatRun, 0) << "nothing was recognised";
}

// Calls the close handler directly for each reason, which leaves the page itself open, and only
// then has the host close it for real.
TEST_F(OlderRecognitionPage, TheHostsClosesForItsDocumentClearTheCopyPartFlag) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Closed");
    ASSERT_TRUE(user.IsOpen());
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    // The host's close notifications as it sends them, reason by reason.
    const std::pair<long, int> cases[] = {{2, 1}, {5, 1}, {4, 0}, {3, 0}};
    for (const auto& [reason, kept] : cases) {
        SCOPED_TRACE(reason);
        // Set again for each reason, because one that clears the flag would otherwise hide what
        // the next does.
        document->m_bRestoreOnClose = 1;
        Page()->OnPageClose(reason);
        EXPECT_EQ(document->m_bRestoreOnClose, kept);
    }
    ASSERT_TRUE(user.Close(3));
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the run ended";
}

TEST_F(OlderRecognitionPage, FacesInTheLocalBoxRecogniseOnlyTheirFeature) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Local");
    ASSERT_TRUE(user.IsOpen());
    // The middle pocket goes into the local box of the automatic mode, so button 502 runs on that
    // face and not on the whole body.
    ASSERT_TRUE(PickPocketFloor(user, 1, 309));
    ASSERT_TRUE(user.PressButton(502));
    EXPECT_FALSE(user.IsOpen()) << "a local run closes the page too";
    KVDocument* document = Document();
    ASSERT_NE(document, nullptr);
    long cuts = 0;
    for (POSITION at = document->GetFeatureList().GetHeadPosition(); at != nullptr;) {
        auto* feature = dynamic_cast<KVFeature*>(document->GetFeatureList().GetNext(at));
        if (feature != nullptr && feature->GetType() == KVFeatureCutExtrude) ++cuts;
    }
    // An exact count, unlike the lower bound of the whole-body run: either of the other pockets
    // would make it 2.
    EXPECT_EQ(cuts, 1) << "only the picked pocket";
}

TEST_F(OlderRecognitionPage, ClosingThePageByTheHostEndsTheRunWithoutSavingTheOptions) {
    PropertyManagerPageUser user = OpenWithPage(PocketRow(), L"Cancelled");
    ASSERT_TRUE(user.IsOpen());
    // Chosen so that a save would show: it would store 1 for the interactive mode.
    ASSERT_TRUE(user.ChooseOption(102));
    ASSERT_TRUE(user.PressCancel());
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the run ended";
    // The original document is measured again; the run worked on it, and a cancel must leave its
    // volume as it was.
    EXPECT_TRUE(SameVolume(m_imported, testsupport::HostPartVolume(m_model))) << "the part is given back";
    EXPECT_EQ(RebuiltCount(L"Cut"), 0);
    // Asked as "not 1" because the key may never have been stored, in which case the helper
    // answers -1 and not 0.
    EXPECT_NE(StoredSetting(L"IsInteractiveRadioChecked"), 1) << "the host's close saves nothing";
}

TEST_F(OlderRecognitionPage, APartOfTwoBodiesOffersNoSheetMetalEvenWhenTheSettingHoldsIt) {
    // Has to be set before OpenWithPage, which stores these settings on its way to the page.
    m_settingsBeforeRun = {{L"IsSheetMetalRadioChecked", 1}};
    const auto left = kernel::makeBox({0, 0, 0}, 0.02, 0.02, 0.02);
    const auto right = kernel::makeBox({0.05, 0, 0}, 0.02, 0.02, 0.02);
    ASSERT_TRUE(left.ok() && right.ok());
    // The boxes span x = 0 to 20 mm and 50 to 70 mm. With 30 mm between them the union is one
    // shape of two separate bodies.
    const auto both = kernel::fuse(left.value(), right.value());
    ASSERT_TRUE(both.ok());
    PropertyManagerPageUser user = OpenWithPage(both.value(), L"TwoBodies");
    ASSERT_TRUE(user.IsOpen());
    EXPECT_FALSE(user.IsEnabled(202));
    EXPECT_TRUE(user.IsChecked(201)) << "the page starts in the standard kind";
    // The stored 1 is overruled by the part: the page falls back to the standard kind instead of
    // opening in one it has disabled.
    EXPECT_EQ(Page()->IsSheetMetalMode(), 0);
    EXPECT_FALSE(user.ChooseOption(202)) << "a disabled option cannot be chosen";
}

TEST_F(OlderRecognitionPage, WithoutAHostThereIsNoPageAndShowingItFails) {
    // No part is opened and Start is not called in this test, so there is no application object
    // for the page to reach.
    ASSERT_EQ(g_pKVApp, nullptr);
    CPropertyPageDialog page;
    EXPECT_EQ(page.ShowPage(), 0);
    EXPECT_EQ(page.IsShown(), 0);
    EXPECT_EQ(page.OnMapFeatures(), 0) << "a replay entry point outside a replay does nothing";
    // A refused code answers 0 and an accepted one 1; the accepted one is kept even though no page
    // is on screen.
    EXPECT_EQ(page.SelectFeatureType(10), 0) << "delete faces is no type of the page";
    EXPECT_EQ(page.SelectFeatureType(19), 1);
    EXPECT_EQ(page.GetFeatureType(), 19);
}

}  // namespace
