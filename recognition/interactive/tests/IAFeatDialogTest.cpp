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
#include "tests/support/Fixtures.h"

#include <algorithm>
#include <string>

namespace {

class IAFeatDialog : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        appcoretest::AppCoreEnvironment::SetUp();
        m_saved = CIAFeat::m_rcSavedPosition;
    }
    void TearDown() override {
        if (g_pKVApp != nullptr) g_pKVApp->SetPageMode(1);
        CIAFeat::m_rcSavedPosition = m_saved;
        appcoretest::AppCoreEnvironment::TearDown();
    }
    /// The part opened and recognised up to the interactive stage, which opens the dialog.
    CIAFeat* OpenDialog(const std::wstring& title, const CRect& place = CRect(0, 0, 0, 0)) {
        if (!m_host.OpenPartFromShape(testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015), title)
                 .ok() ||
            Start() != 1)
            return nullptr;
        // Where start-up found the dialog last.
        CIAFeat::m_rcSavedPosition = place;
        g_pKVApp->SetPageMode(0);
        g_pKVApp->SetRecognizeHolesOption(0);
        g_pKVApp->SetAutomaticFROption(0);
        if (g_pKVApp->ExtractFeatures() != 1) return nullptr;
        KVDocument* document = g_pKVApp->GetCurrentActiveDocument();
        return document != nullptr ? document->GetIAFeatDlg() : nullptr;
    }
    bool Journalled(const std::wstring& text) const {
        const std::vector<std::wstring> lines = m_host.MacroLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    }
    CRect m_saved;
};

TEST_F(IAFeatDialog, ItOpensOnABossWithThePartTypesAndTheFirstListActive) {
    CIAFeat* dialog = OpenDialog(L"Opening");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFeatureType(), 0);
    EXPECT_EQ(dialog->IsControlChecked(1230), 1);
    EXPECT_EQ(dialog->IsControlChecked(1231), 0);
    EXPECT_EQ(dialog->IsControlChecked(1287), 1) << "the part group";
    EXPECT_EQ(dialog->IsControlVisible(1285), 1);
    EXPECT_EQ(dialog->IsControlVisible(1286), 0) << "the sheet-metal types hidden";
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
    // No remembered place: centred, and the place is remembered.
    EXPECT_EQ(dialog->IsCentred(), 1);
    EXPECT_EQ(CIAFeat::m_rcSavedPosition, dialog->GetWindowRect());
    int id = 0;
    void* window = reinterpret_cast<void*>(1);
    EXPECT_EQ(dialog->GetActiveListBox(id, window), 1);
    EXPECT_EQ(id, CIAFeat::IDC_FIRST_LIST);
    EXPECT_EQ(window, nullptr);
    // A dialog never opened has no hole kind.
    CIAFeat fresh;
    EXPECT_EQ(fresh.GetHoleKind(), -1);
}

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
    const Case cases[] = {
        {1231, 1, 26012, 1, 0, 0, 1, 0},      {1232, 2, 26012, 0, 1, 32868, 0, 2},
        {1233, 3, 26012, 0, 1, 32869, 0, 2},  {1235, 4, 26013, 0, 0, 0, 1, 0},
        {1234, 9, 26012, 1, 1, 25105, 0, 2},  {1236, 5, 26012, 1, 1, 32870, 0, 2},
        {1239, 7, 26012, 1, 1, 32870, 0, 2},  {1285, 11, 26012, 0, 0, 0, 0, 2},
        {1230, 0, 26012, 1, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dialog->OnFeatureType(c.button);
        EXPECT_EQ(dialog->GetFeatureType(), c.type);
        EXPECT_EQ(dialog->GetControlCaption(CIAFeat::IDC_THIRD_LIST_CAPTION), c.listCaption);
        EXPECT_EQ(dialog->IsControlEnabled(1269), c.similar);
        EXPECT_EQ(dialog->IsControlEnabled(1184), c.chain);
        if (c.chain == 1) EXPECT_EQ(dialog->GetControlCaption(1184), c.chainCaption);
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
    const int kinds[] = {0, 5, 1, 6, 2, 4, 9, 7, 3, 8};
    for (int index = 0; index < 10; ++index) {
        dialog->OnSelChangeHoleKind(index);
        EXPECT_EQ(dialog->GetHoleKind(), kinds[index]) << index;
    }
    dialog->OnSelChangeHoleKind(-1);
    EXPECT_EQ(dialog->GetHoleKind(), -1);
    dialog->OnSelChangeHoleKind(10);
    EXPECT_EQ(dialog->GetHoleKind(), -1);

    dialog->OnRecognizeSimilar(1);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
    dialog->OnFeatureType(1232);  // a fillet: the box is disabled, its check kept
    EXPECT_EQ(dialog->IsControlChecked(1269), 1);
    dialog->OnRecognizeSimilar(1);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 0) << "a disabled box recognises nothing similar";

    dialog->OnSheetMetalFeatures();
    EXPECT_EQ(dialog->GetFeatureType(), 13);
    EXPECT_EQ(dialog->IsControlChecked(1286), 1);
    EXPECT_EQ(dialog->IsControlVisible(1230), 0);
    EXPECT_EQ(dialog->IsControlChecked(1287), 0);
    dialog->OnPartFeatures();
    EXPECT_EQ(dialog->GetFeatureType(), 0);
    EXPECT_EQ(dialog->IsControlVisible(1289), 0);
    EXPECT_EQ(dialog->IsControlChecked(1192), 0);
    EXPECT_EQ(dialog->IsControlChecked(1230), 1);
}

TEST_F(IAFeatDialog, TheActiveListIsJournalledAndTheWindowsPlaceRemembered) {
    CIAFeat* dialog = OpenDialog(L"Place", CRect(40, 50, 360, 530));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->IsCentred(), 0);
    EXPECT_EQ(dialog->GetWindowRect().left, 40);
    EXPECT_EQ(dialog->GetWindowRect().top, 50);

    dialog->OnSetFocusSecondList();
    EXPECT_EQ(dialog->GetActiveListId(), CIAFeat::IDC_THIRD_LIST);
    EXPECT_EQ(dialog->GetActiveListCode(), 3);
    EXPECT_TRUE(Journalled(L"IAFeatActiveListBox 3"));
    EXPECT_EQ(dialog->GetListBackground(CIAFeat::IDC_THIRD_LIST), 1);
    EXPECT_EQ(dialog->GetListBackground(CIAFeat::IDC_FIRST_LIST), 0);
    dialog->OnSetFocusFirstList();
    EXPECT_EQ(dialog->GetActiveListCode(), 4);

    // The first move after the window was made is not remembered; later ones are, and stored.
    dialog->OnMove(100, 120);
    EXPECT_EQ(CIAFeat::m_rcSavedPosition.left, 40);
    dialog->OnMove(100, 120);
    EXPECT_EQ(CIAFeat::m_rcSavedPosition.left, 100);
    EXPECT_EQ(CIAFeat::m_rcSavedPosition.top, 120);
    EXPECT_EQ(CIAFeat::m_rcSavedPosition.right, 360);
    CRect stored;
    ASSERT_EQ(GetDialogSettingValue(CString(L"uiCIAFeatDlg_c"), stored), 1);
    EXPECT_EQ(stored, CIAFeat::m_rcSavedPosition);
    EXPECT_EQ(dialog->OnHelp(), 1);
}

}  // namespace

namespace {

bool HostFilterOn(long type) {
    VARIANT_BOOL on = VARIANT_FALSE;
    g_pKVApp->GetZanthec()->GetSelectionFilter(type, &on);
    return on != VARIANT_FALSE;
}

TEST_F(IAFeatDialog, ClosingTheWindowGivesBackTheSelectionFiltersItFound) {
    CIAFeat* dialog = OpenDialog(L"Filters");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(g_pKVApp->GetZanthec(), nullptr);
    // Open: faces, edges and the host's own kind 72 only.
    EXPECT_TRUE(HostFilterOn(2));
    EXPECT_TRUE(HostFilterOn(1));
    EXPECT_TRUE(HostFilterOn(72));
    EXPECT_FALSE(HostFilterOn(3));
    ASSERT_EQ(dialog->OnCancel(), 1);
    EXPECT_TRUE(HostFilterOn(3)) << "the vertices the opening found selectable";
    EXPECT_FALSE(HostFilterOn(72));
}

}  // namespace

namespace {

TEST_F(IAFeatDialog, ARecognitionJournalsWhetherSimilarFeaturesAreRecognisedAndTheReplayTakesIt) {
    CIAFeat* dialog = OpenDialog(L"Similar");
    ASSERT_NE(dialog, nullptr);
    dialog->OnRecognizeSimilar(1);
    const std::size_t from = m_host.MacroLines().size();
    dialog->OnRecognizeFeature();
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(from),
                                          m_host.MacroLines().end());
    const auto at = [&](const std::wstring& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    };
    ASSERT_NE(at(L"IARecogSimilarFeatStatus 1"), lines.end());
    ASSERT_NE(at(L"IARecognizeInteractiveFeature"), lines.end());
    EXPECT_LT(at(L"IARecogSimilarFeatStatus 1"), at(L"IARecognizeInteractiveFeature")) << "the status comes first";
    // The replayed line sets the dialog's choice; a value other than 0 or 1 is refused.
    dialog->OnRecognizeSimilar(0);
    EXPECT_EQ(dialog->PlayRecogSimilarFeatStatus(1), 1);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
    EXPECT_EQ(dialog->PlayRecogSimilarFeatStatus(2), 0);
    EXPECT_EQ(dialog->GetRecognizeSimilar(), 1);
}

}  // namespace
