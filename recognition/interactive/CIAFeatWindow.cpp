// CIAFeat: the window's own handlers. The window is headless: its controls are states the
// handlers set (enabled, checked, shown, the string of a caption), read by the code and by the
// tests the way the platform's controls would be.
#include "recognition/interactive/CIAFeat.h"

#include "core/CResourceSwitch.h"
#include "platform/classlib/CPoint.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "document/KVSelectionManager.h"
#include "environment/KVHelpSystem.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc2.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/WinUser.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/Gdi.h"

#include <string>

namespace {

// Controls of the dialog's template.
constexpr int kUndoButton = 1139;
constexpr int kRedoButton = 1140;
constexpr int kChainBox = 1184;
constexpr int kSheetMetalGroup = 1192;
constexpr int kRecognizeSimilarBox = 1269;
constexpr int kPartGroup = 1287;
// The ids have a gap, 1285 lying apart from 1230 to 1239, so the code that handles this group
// walks the array and not a range of ids.
constexpr int kPartTypeButtons[] = {1230, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1285};
constexpr int kSheetMetalTypeButtons[] = {1286, 1289, 1290};

// Captions.
constexpr unsigned kSecondListCaption = 26012;
constexpr unsigned kNeutralFaceCaption = 26013;
constexpr unsigned kChainFilletCaption = 32868;
constexpr unsigned kChainChamferCaption = 32869;
constexpr unsigned kChainRevolveCaption = 32870;
constexpr unsigned kChainRibCaption = 25105;

// Host selection filters.
constexpr long kFilterEdges = 1;
constexpr long kFilterFaces = 2;
constexpr long kFilterOther = 72;

constexpr unsigned long kDialogHelpTopic = 1001;

/// The interactive type of a radio button; -1 for an id that is not one.
int TypeOfButton(int id) {
    // The types do not follow the order of the ids: 1234 gives 9, 1235 gives 4 and 1239 gives 7,
    // so arithmetic on the id cannot replace the table. Types 10, 12 and 16 have no button here,
    // although other methods test for them.
    switch (id) {
        case 1230: return 0;
        case 1231: return 1;
        case 1232: return 2;
        case 1233: return 3;
        case 1234: return 9;
        case 1235: return 4;
        case 1236: return 5;
        case 1237: return 6;
        case 1238: return 8;
        case 1239: return 7;
        case 1285: return 11;
        case 1286: return 13;
        case 1289: return 14;
        case 1290: return 15;
        default: return -1;
    }
}

KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

// A missing application, document or manager comes out as the same null, so the handlers need a
// single test before they touch the selection filters.
KVSelectionManager* CurrentSelectionManager() {
    KVDocument* document = CurrentDocument();
    return document != nullptr ? document->GetSelectionManager() : nullptr;
}

/// The list's code in the journal; 0 for an id that has none.
int ListCode(int id) {
    // The codes are what the journal line carries in place of the control ids.
    // JournalActiveListBox takes 0 as a sign to keep the code it wrote last.
    switch (id) {
        case 1138: return 1;
        case 1142: return 2;
        case CIAFeat::IDC_THIRD_LIST: return 3;
        case CIAFeat::IDC_FIRST_LIST: return 4;
        default: return 0;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CIAFeat, KVModelessDlg)

// The buttons with their own handlers come before the range of the type buttons, so that a click
// on one of them reaches its own handler only.
BEGIN_MESSAGE_MAP(CIAFeat, KVModelessDlg)
    ON_BN_CLICKED(4, &CIAFeat::OnRecognizeClicked)
    ON_BN_CLICKED(1164, &CIAFeat::OnAutomaticRecognitionClicked)
    ON_BN_CLICKED(kRedoButton, &CIAFeat::OnRedoClicked)
    ON_BN_CLICKED(kUndoButton, &CIAFeat::OnUndoClicked)
    ON_BN_CLICKED(1144, &CIAFeat::OnClearAllSelectionClicked)
    ON_WM_CTLCOLOR()
    ON_LBN_SETFOCUS(IDC_FIRST_LIST, &CIAFeat::OnSetFocusFirstList)
    ON_LBN_SETFOCUS(IDC_THIRD_LIST, &CIAFeat::OnSetFocusSecondList)
    ON_WM_MOVE()
    ON_BN_CLICKED(1165, &CIAFeat::OnIntermediateOptions)
    ON_BN_CLICKED(kChainBox, &CIAFeat::OnChainFacesClicked)
    ON_WM_CLOSE()
    ON_BN_CLICKED(1187, &CIAFeat::OnDeleteFacesClicked)
    ON_BN_CLICKED(1224, &CIAFeat::OnShowFeaturesClicked)
    ON_BN_CLICKED(1166, &CIAFeat::OnLocalRecognitionClicked)
    ON_BN_CLICKED(kRecognizeSimilarBox, &CIAFeat::OnRecognizeSimilarClicked)
    ON_BN_CLICKED(kSheetMetalGroup, &CIAFeat::OnSheetMetalFeatures)
    ON_BN_CLICKED(kPartGroup, &CIAFeat::OnPartFeatures)
    ON_CONTROL_RANGE(BN_CLICKED, 1230, 1290, &CIAFeat::OnFeatureTypeClicked)
    ON_BN_CLICKED(IDC_REFRESH_LISTS, &CIAFeat::OnRefreshListsCommand)
    ON_BN_CLICKED(9, &CIAFeat::OnHelpClicked)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

void CIAFeat::RegisterTemplate() {
    // CreateModeless comes through here each time the dialog opens, so a template that is already
    // registered is left as it stands.
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    // The controls are the dialog's own states; the window carries its commands, and the two
    // selection lists are windows of their own that tell the dialog when they take the focus.
    DialogTemplate layout;
    layout.caption = L"Interactive Feature Recognition";
    layout.rect = {0, 0, 320, 480};
    // These ids tie the template to the message map: 4 leads to OnRecognizeClicked, and the two
    // list ids below lead to the focus handlers. An id changed on one side must change on the
    // other.
    DialogItemTemplate recognise = classlib::PushButton(4, L"Recognise", true);
    recognise.rect = {10, 440, 100, 465};
    DialogItemTemplate first = classlib::ListBoxControl(IDC_FIRST_LIST);
    first.rect = {10, 200, 310, 300};
    DialogItemTemplate second = classlib::ListBoxControl(IDC_THIRD_LIST);
    second.rect = {10, 320, 310, 420};
    layout.items = {recognise, first, second};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

int CIAFeat::CreateModeless() {
    // The template has to be registered before Create, which looks the dialog up by IDD. A failed
    // Create gives 0 and nothing is shown.
    RegisterTemplate();
    if (!Create(IDD, nullptr)) return 0;
    // While a recorded macro replays the dialog is there but not shown.
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // Without a journal no macro can be replaying, so the window is shown as in ordinary use.
    if (journal == nullptr || journal->GetMacroRunStatus() == 0) ShowWindow(SW_SHOW);
    return 1;
}

BOOL CIAFeat::PreTranslateMessage(MSG* pMsg) {
    // The delete key is offered to the dialog before the base class sees the message. An answer of
    // 1 means it was used up, and TRUE keeps it from being dispatched a second time.
    if (pMsg != nullptr && HandleDeleteKey(*pMsg) == 1) return TRUE;
    return KVModelessDlg::PreTranslateMessage(pMsg);
}

HBRUSH CIAFeat::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base class is asked first so that each path below has a brush to fall back on: other
    // kinds of control, no window, or a list without a colour of its own.
    const HBRUSH standard = KVModelessDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor != CTLCOLOR_LISTBOX) return standard;
    // The list is the window the context paints.
    CWnd* list = pDC != nullptr && pDC->GetWindow() != nullptr ? pDC->GetWindow() : pWnd;
    if (list == nullptr) return standard;
    switch (GetListBackground(list->GetDlgCtrlID())) {
        case 1:
            // The brush is a member made on first use, because the handle returned must stay valid
            // after this call while the list is painted.
            if (m_ActiveListBrush.GetSafeHandle() == nullptr) m_ActiveListBrush.CreateSolidBrush(kActiveListColour);
            // The background colour of the text is set along with the brush; otherwise the rows'
            // text would stand on a different colour from the rest of the list.
            if (pDC != nullptr) pDC->SetBkColor(kActiveListColour);
            return m_ActiveListBrush;
        case 2:
            if (m_GrayListBrush.GetSafeHandle() == nullptr) m_GrayListBrush.CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
            if (pDC != nullptr) pDC->SetBkColor(GetSysColor(COLOR_GRAYTEXT));
            return m_GrayListBrush;
        default: return standard;
    }
}

// No platform control flips itself here, so the handler turns the stored state over and then
// passes the new value on. A disabled or hidden box ignores the click.
void CIAFeat::OnChainFacesClicked() {
    ControlState& box = Control(kChainBox);
    if (box.enabled == 0 || box.visible == 0) return;
    box.checked = box.checked != 0 ? 0 : 1;
    OnChainFaces(box.checked);
}

void CIAFeat::OnRecognizeSimilarClicked() {
    ControlState& box = Control(kRecognizeSimilarBox);
    if (box.enabled == 0 || box.visible == 0) return;
    // The wanted state is passed on without changing the box here, since OnRecognizeSimilar writes
    // both the box and m_bRecognizeSimilar. Flipping the box first would make this expression ask
    // for the old state.
    OnRecognizeSimilar(box.checked != 0 ? 0 : 1);
}

// The message map sends the whole range 1230 to 1290 here, apart from ids with an earlier entry.
// An id in it that is no type button leaves the checks alone, and OnFeatureType then runs with the
// current type.
void CIAFeat::OnFeatureTypeClicked(UINT id) {
    const int button = static_cast<int>(id);
    ControlState& clicked = Control(button);
    if (clicked.enabled == 0 || clicked.visible == 0) return;
    // A type button clicked is the one checked of its group.
    if (TypeOfButton(button) >= 0) {
        const bool sheetMetal = button == 1286 || button == 1289 || button == 1290;
        if (sheetMetal) {
            // A click on 1289 leaves 1289 at 1 and both 1286 and 1290 at 0. The part group's
            // checks are not touched.
            for (const int other : kSheetMetalTypeButtons) Control(other).checked = other == button ? 1 : 0;
        } else {
            for (const int other : kPartTypeButtons) Control(other).checked = other == button ? 1 : 0;
        }
    }
    OnFeatureType(button);
}

int CIAFeat::IsControlChecked(int id) const {
    // The lookup uses find so that asking adds no entry to the map. A control no handler has set
    // counts as unchecked.
    const auto found = m_Controls.find(id);
    return found != m_Controls.end() ? found->second.checked : 0;
}

int CIAFeat::IsControlVisible(int id) const {
    const auto found = m_Controls.find(id);
    // The default is 1 here, unlike the other queries: a control counts as shown until a handler
    // hides it.
    return found != m_Controls.end() ? found->second.visible : 1;
}

unsigned CIAFeat::GetControlCaption(int id) const {
    const auto found = m_Controls.find(id);
    return found != m_Controls.end() ? found->second.caption : 0;
}

int CIAFeat::GetActiveListBox(int& id, void*& window) const {
    // The id is given even when there is no window yet, in which case the window pointer is null
    // and the answer is still 1.
    id = m_nActiveListId;
    window = m_hWnd != nullptr ? static_cast<void*>(GetDlgItem(m_nActiveListId)) : nullptr;
    return 1;
}

void CIAFeat::JournalActiveListBox() {
    // The code is brought up to date before the checks below, so it follows the active list during
    // a replay too. With the first list active the line written is "IAFeatActiveListBox 4".
    if (const int code = ListCode(m_nActiveListId); code != 0) m_nActiveListCode = code;
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // Nothing is written while a macro runs, or the replay would journal its own commands again.
    if (journal == nullptr || journal->GetMacroRunStatus() != 0) return;
    journal->WriteCommand(CString((L"IAFeatActiveListBox " + std::to_wstring(m_nActiveListCode)).c_str()));
}

void CIAFeat::SetListSelectionFilters(int listId) {
    KVSelectionManager* manager = CurrentSelectionManager();
    if (manager == nullptr) return;
    // Types 0 and 1 accept edges beside faces in the first list; in each other case the two lists
    // take faces alone. The earlier filters are cleared first, as each call switches a single one.
    // Another list id leaves the filters as they are.
    if (listId == IDC_FIRST_LIST && (m_nFeatureType == 0 || m_nFeatureType == 1)) {
        manager->ClearSelectionFilters();
        manager->SetSelectionFilter(kFilterFaces, 1);
        manager->SetSelectionFilter(kFilterEdges, 1);
    } else if (listId == IDC_FIRST_LIST || listId == IDC_THIRD_LIST) {
        manager->ClearSelectionFilters();
        manager->SetSelectionFilter(kFilterFaces, 1);
    }
}

void CIAFeat::OnSetFocusFirstList() {
    CResourceSwitch resources;
    // JournalActiveListBox and GetListBackground read the active list from this member, so it is
    // set before the line is journalled. OnInitDialog calls this handler directly to reach the
    // same starting state.
    m_nActiveListId = IDC_FIRST_LIST;
    m_nFocusListId = IDC_FIRST_LIST;
    SetListSelection(IDC_THIRD_LIST, -1);
    JournalActiveListBox();
    SetListSelectionFilters(IDC_FIRST_LIST);
}

void CIAFeat::OnSetFocusSecondList() {
    CResourceSwitch resources;
    m_nActiveListId = IDC_THIRD_LIST;
    m_nFocusListId = IDC_THIRD_LIST;
    SetListSelection(IDC_FIRST_LIST, -1);
    JournalActiveListBox();
    SetListSelectionFilters(IDC_THIRD_LIST);
}

// Showing the group starts it again at button 1230 and type 0, the pair TypeOfButton gives; a type
// picked earlier in the group is not brought back.
void CIAFeat::ShowPartFeatureTypes() {
    for (const int id : kPartTypeButtons) Control(id).visible = 1;
    Control(1230).checked = 1;
    m_nFeatureType = 0;
}

void CIAFeat::HidePartFeatureTypes() {
    for (const int id : kPartTypeButtons) {
        Control(id).visible = 0;
        // The check goes together with the visibility, so a group that was hidden comes back with
        // just its first button checked.
        Control(id).checked = 0;
    }
}

void CIAFeat::ShowSheetMetalFeatureTypes() {
    for (const int id : kSheetMetalTypeButtons) Control(id).visible = 1;
    Control(1286).checked = 1;
    // 13 must stay the value TypeOfButton gives for 1286, the button checked above; otherwise the
    // marked button and the active type would disagree.
    m_nFeatureType = 13;
}

void CIAFeat::HideSheetMetalFeatureTypes() {
    for (const int id : kSheetMetalTypeButtons) {
        Control(id).visible = 0;
        Control(id).checked = 0;
    }
}

void CIAFeat::UpdateUndoRedoButtons() {
    KVDocument* document = CurrentDocument();
    // With no document the two buttons keep the state they had.
    if (document == nullptr) return;
    Control(kUndoButton).enabled = document->IsUndoPossible() != 0 ? 1 : 0;
    Control(kRedoButton).enabled = document->IsRedoPossible() != 0 ? 1 : 0;
}

BOOL CIAFeat::OnInitDialog() {
    CResourceSwitch resources;
    m_nActiveListId = IDC_FIRST_LIST;
    // The flag stays up through the base handler, the first focus and the selection taken over,
    // and drops once they are done.
    m_bInitializing = 1;
    m_bOpen = 1;
    KVModelessDlg::OnInitDialog();
    s_bBasicFeatures = KVDocument::m_bRecognizeBasicFeatures;
    s_bChamFil = KVDocument::m_bRecognizeChamFil;
    s_bHoles = KVDocument::m_bRecognizeHoles;
    s_bAddRemoveVolumes = KVDocument::m_bAddRemoveVolumes;
    s_bRibFeatures = KVDocument::m_bRecoginzeRibFeatures;
    s_bSheetMetal = KVDocument::m_bRecognizeSheetMetal;
    // The type has to be set before OnSetFocusFirstList below, which chooses its selection filters
    // from it.
    m_nFeatureType = 0;
    // One radio button of 1230 to 1286 checked: boss.
    for (int id = 1230; id <= 1286; ++id) Control(id).checked = id == 1230 ? 1 : 0;
    Control(IDC_THIRD_LIST_CAPTION).caption = kSecondListCaption;
    if (KVSelectionManager* manager = CurrentSelectionManager()) {
        // Saving comes before clearing, since the user's own filters are what DestroyWindow has to
        // restore. The flag lets it restore them just when they were saved here.
        manager->SaveSelectionFilters();
        m_bFiltersSaved = 1;
        manager->ClearSelectionFilters();
        for (const long filter : {kFilterFaces, kFilterEdges, kFilterOther}) manager->SetSelectionFilter(filter, 1);
    }
    // With type 0 and the first list this narrows the filters to faces and edges, and it journals
    // the list unless a macro is running.
    OnSetFocusFirstList();
    // A selection the host holds already is taken over.
    OnSelectionChanged();
    m_bInitializing = 0;
    KVDocument* document = CurrentDocument();
    if (document != nullptr) document->SaveAndDisableAutoSave();
    // The host's model document is held while the dialog is open: one hold with the mode of a
    // window that takes selections from it, given back by two releases as the window closes.
    if (IModelDoc2* model = document != nullptr ? document->GetModelDoc2() : nullptr) {
        // A hold that fails is not counted, so DestroyWindow does not release what was never held.
        if (model->HoldDocument(2) == S_OK) m_nDocumentHolds = 2;
    }
    UpdateUndoRedoButtons();
    // Where the dialog last was; with no such place it opens centred and remembers its place.
    const CPoint corner(m_rcSavedPosition.left, m_rcSavedPosition.top);
    if (corner.x != 0 || corner.y != 0) {
        const int width = m_rcWindow.Width();
        const int height = m_rcWindow.Height();
        m_rcWindow = CRect(corner.x, corner.y, corner.x + width, corner.y + height);
        m_bCentred = 0;
    } else {
        m_rcSavedPosition = m_rcWindow;
        m_bCentred = 1;
    }
    m_nHoleKind = 0;
    // The two boxes start as OnFeatureType would leave them for type 0: similar features can be
    // asked for, chains cannot.
    Control(kRecognizeSimilarBox).enabled = 1;
    Control(kRecognizeSimilarBox).checked = 0;
    m_bRecognizeSimilar = 0;
    Control(kChainBox).checked = 0;
    Control(kChainBox).enabled = 0;
    // The document takes the dialog's picks while it is open; its own setting comes back when
    // the window closes.
    if (IModelDoc2* model = document != nullptr ? document->GetModelDoc2() : nullptr) {
        LONG saved = 0;
        VARIANT_BOOL done = VARIANT_FALSE;
        // The old value is read before it is overwritten, and the flag is set just when both calls
        // succeed and the host reports the change as done. DestroyWindow then writes back a
        // setting that really was changed.
        if (model->GetDocumentSetting(hostapi::kDocumentSettingAddinPicking, &saved) == S_OK &&
            model->SetDocumentSetting(hostapi::kDocumentSettingAddinPicking, 1, &done) == S_OK && done != VARIANT_FALSE) {
            m_nSavedDocSetting = static_cast<int>(saved);
            m_bDocSettingSaved = 1;
        }
    }
    Control(kPartGroup).checked = 1;
    HideSheetMetalFeatureTypes();
    ShowPartFeatureTypes();
    return 1;
}

BOOL CIAFeat::DestroyWindow() {
    // The clean-up below belongs to one opening of the dialog. A second call finds the flag down
    // and goes straight to the base class, so holds and filters are not given back twice.
    if (m_bOpen == 0) return KVModelessDlg::DestroyWindow();
    m_bOpen = 0;
    KVDocument* document = CurrentDocument();
    IModelDoc2* model = document != nullptr ? document->GetModelDoc2() : nullptr;
    // The count runs down to 0 even when the model is gone, so no old holds are carried into the
    // next opening.
    for (; m_nDocumentHolds > 0; --m_nDocumentHolds)
        if (model != nullptr) model->ReleaseDocument();
    if (m_bFiltersSaved == 1) {
        m_bFiltersSaved = 0;
        if (KVSelectionManager* manager = CurrentSelectionManager()) {
            manager->SetSelectionFilter(kFilterOther, 0);
            manager->RestoreSelectionFilters();
        }
    }
    if (m_bDocSettingSaved == 1 && model != nullptr) {
        VARIANT_BOOL done = VARIANT_FALSE;
        model->SetDocumentSetting(hostapi::kDocumentSettingAddinPicking, m_nSavedDocSetting, &done);
        m_bDocSettingSaved = 0;
    }
    // The window goes last, after the holds, the filters and the document setting have been dealt
    // with.
    return KVModelessDlg::DestroyWindow();
}

void CIAFeat::OnFeatureType(int id) {
    CResourceSwitch resources;
    // An id without a type keeps the current one, so the rest of the method then applies the
    // present type again.
    if (const int type = TypeOfButton(id); type >= 0) m_nFeatureType = type;
    const int type = m_nFeatureType;
    Control(IDC_THIRD_LIST_CAPTION).caption = type == 4 ? kNeutralFaceCaption : kSecondListCaption;
    // Type 0 enables the similar box alone, type 2 the chain box alone, type 5 both, and types 4,
    // 8 and 13 neither.
    const bool similar = type == 0 || type == 1 || type == 5 || type == 6 || type == 7 || type == 9;
    Control(kRecognizeSimilarBox).enabled = similar ? 1 : 0;
    const bool chain = type == 2 || type == 3 || type == 5 || type == 6 || type == 7 || type == 9;
    Control(kChainBox).enabled = chain ? 1 : 0;
    if (chain) {
        Control(kChainBox).caption = type == 2   ? kChainFilletCaption
                                     : type == 3 ? kChainChamferCaption
                                     : type == 9 ? kChainRibCaption
                                                 : kChainRevolveCaption;
    }
    KVSelectionManager* manager = CurrentSelectionManager();
    // Without a selection manager the captions and boxes are already updated, but filters, picks
    // and posted commands are left alone.
    if (manager == nullptr) return;
    switch (type) {
        case 0:
        case 1:
            manager->ClearSelectionFilters();
            manager->SetSelectionFilter(kFilterFaces, 1);
            manager->SetSelectionFilter(kFilterEdges, 1);
            EnableEdgeNUptoFaceControls();
            break;
        // Type 4 is the one case that calls both enabling methods, since it takes a second face
        // next to its list of faces.
        case 4:
            manager->ClearSelectionFilters();
            manager->SetSelectionFilter(kFilterFaces, 1);
            EnableEdgeNUptoFaceControls();
            EnableFaceControl();
            break;
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 11:
        case 13:
        case 15:
        case 16:
            manager->ClearSelectionFilters();
            manager->SetSelectionFilter(kFilterFaces, 1);
            DisableEdgeNUptoFaceControls();
            EnableFaceControl();
            break;
        default: break;
    }
    // The picks grow to the new type's chains, unless a pick waits for its second snapshot.
    if (manager->m_bCaptured != 1 && s_bSnapshotTaken != 1) ExpandChainSelection();
    DispatchPostedCommands();
}

void CIAFeat::OnSelChangeHoleKind(int index) {
    // The position in the list does not equal the kind: index 1 gives 5 and index 6 gives 9. Each
    // kind from 0 to 9 appears once, and an index outside the table, such as -1 for no choice,
    // gives -1.
    static constexpr int kKinds[] = {0, 5, 1, 6, 2, 4, 9, 7, 3, 8};
    m_nHoleKind = index >= 0 && index < 10 ? kKinds[index] : -1;
}

void CIAFeat::OnRecognizeSimilar(int checked) {
    ControlState& box = Control(kRecognizeSimilarBox);
    // For a disabled box the flag is forced to 0 whatever was asked, while the box keeps its own
    // check.
    if (box.enabled == 0) {
        m_bRecognizeSimilar = 0;
        return;
    }
    box.checked = checked != 0 ? 1 : 0;
    m_bRecognizeSimilar = box.checked;
}

// This and OnPartFeatures mirror each other: one group is hidden and unchecked, the other starts
// at its first type, and the two group buttons are set so that one is checked and the other is
// not.
void CIAFeat::OnSheetMetalFeatures() {
    HidePartFeatureTypes();
    ShowSheetMetalFeatureTypes();
    Control(kPartGroup).checked = 0;
    Control(kSheetMetalGroup).checked = 1;
}

void CIAFeat::OnPartFeatures() {
    HideSheetMetalFeatureTypes();
    ShowPartFeatureTypes();
    Control(kSheetMetalGroup).checked = 0;
    Control(kPartGroup).checked = 1;
}

void CIAFeat::OnMove(int x, int y) {
    KVModelessDlg::OnMove(x, y);
    // One move is swallowed while the flag is up, leaving the window's place and the stored
    // setting untouched.
    if (m_bSkipFirstMove == 1) {
        m_bSkipFirstMove = 0;
        return;
    }
    const int width = m_rcWindow.Width();
    const int height = m_rcWindow.Height();
    m_rcWindow = CRect(x, y, x + width, y + height);
    // The corner alone is renewed, as that is what OnInitDialog reads when it places the dialog
    // again.
    m_rcSavedPosition = CRect(x, y, m_rcSavedPosition.right, m_rcSavedPosition.bottom);
    StoreDialogSetting(CString(L"uiCIAFeatDlg_c"), m_rcSavedPosition);
}

int CIAFeat::OnHelp() {
    KVHelpSystem::Instance()->ShowHelp(kDialogHelpTopic, 1);
    return 1;
}

int CIAFeat::OnHelpInfo() {
    KVHelpSystem::Instance()->ShowHelp(kDialogHelpTopic, 1);
    return 1;
}

int CIAFeat::GetListBackground(int listId) const {
    // The active list is tested first, so it keeps its own colour even for a type that would grey
    // it.
    if (listId == m_nActiveListId) return 1;
    const int type = m_nFeatureType;
    // With type 5 and the first list active the third list answers 2. Types 0, 1, 4, 10 and 12
    // leave it at 0.
    if (type >= 2 && type <= 16 && type != 4 && type != 10 && type != 12 && listId == IDC_THIRD_LIST) return 2;
    return 0;
}
