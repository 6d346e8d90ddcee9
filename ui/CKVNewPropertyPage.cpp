// The recognition page: its singleton, the host page with its groups and controls, the central
// refresh with the group rules, the page buttons and the selection focus, and the selection
// kept across a recognition.
#include "ui/CKVNewPropertyPage.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/zqxMouseEvents.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/com/Bstr.h"
#include "modeler/PartLinks.h"
#include "platform/host/IEntity.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelView.h"
#include "platform/host/IMouse.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/LibraryLoader.h"
#include "ui/kvControlLibraryEvents.h"

namespace {

// Must stay equal to kControlProgId of the control library. With another text SetClassID finds no
// such class and the page falls back to host controls.
constexpr wchar_t kTreeControlProgId[] = L"KVACTIVEXLIB.kvactvTreeCtrlCtrl.28";

CKVPropertyPageControls* PageControls() { return CKVFeatureControls::GetInstance()->GetPropertyPageControls(); }
CKVKorvathModelDocOperationControls* Operations() { return CKVFeatureControls::GetInstance()->GetOperationControls(); }
// Null when there is no application object; the callers take null as having no document.
KVDocument* ActiveDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

/// A host string for one call.
class HostText {
public:
    // Empty text becomes a null BSTR, which COM treats as an empty string. A temporary is freed at
    // the end of the statement that makes the host call.
    explicit HostText(const CString& text) : m_text(text.IsEmpty() ? nullptr : SysAllocString(static_cast<const wchar_t*>(text))) {}
    ~HostText() { SysFreeString(m_text); }
    // Two copies would free the same string twice.
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

/// The option bits the page is made with (an options word, not a string).
constexpr LONG ID_PAGE_OPTIONS = 27159;

/// The eleven feature-kind check boxes of the automatic group, in their order.
constexpr LONG kKindChecks[] = {302, 304, 317, 316, 303, 305, 306, 312, 313, 602, 603};

}  // namespace

// ---- the singleton -------------------------------------------------------------------------------

CKVNewPropertyPage* CKVNewPropertyPage::s_pInstance = nullptr;

// With create 0 this only asks and may return null. The cell is set after the constructor has
// returned, so code that runs during the build and asks with 0 still gets null.
CKVNewPropertyPage* CKVNewPropertyPage::GetInstance(int create) {
    if (s_pInstance == nullptr && create != 0) s_pInstance = new CKVNewPropertyPage();
    return s_pInstance;
}

// Empties the cell first, so whatever the releases below call back finds no page. The host objects
// go before the cell's reference, because the host may hold the page as its handler; the page is
// deleted when the last holder lets go, perhaps inside InternalRelease.
void CKVNewPropertyPage::DestroyInstance() {
    CKVNewPropertyPage* page = s_pInstance;
    s_pInstance = nullptr;
    if (page == nullptr) return;
    page->ReleaseHostObjects();
    page->InternalRelease();
}

// Only swaps the pointer: the former page is not released and the new one gets no extra reference.
void CKVNewPropertyPage::SetInstance(CKVNewPropertyPage* page) { s_pInstance = page; }

// The host's handler interface is answered with the same dispatch part as IDispatch, so the host's
// calls arrive by dispatch id.
BEGIN_INTERFACE_MAP(CKVNewPropertyPage, CCmdTarget)
    INTERFACE_PART(CKVNewPropertyPage, korvath::com::uuidof<IPropertyManagerPage2Handler6>(), Dispatch)
END_INTERFACE_MAP()

CKVNewPropertyPage::CKVNewPropertyPage() {
    // The command target's first reference is the cell's: the page lives while the cell or
    // the host holds it.
    EnableAutomation();
    // Needs EnableAutomation before it, as CreatePage hands the page's IDispatch to the host.
    CreatePage();
    // The view's mouse tells the page of clicks in the graphics area.
    KVDocument* document = ActiveDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    CComPtr<IModelView> view;
    CComPtr<IMouse> mouse;
    // Stops at the first step that fails. Without a document, view or mouse the page is built all
    // the same and just hears no clicks in the graphics area.
    if (model != nullptr && model->GetActiveView(&view) == S_OK && view && view->GetMouse(&mouse) == S_OK && mouse) {
        m_pMouseEvents = new zqxMouseEvents();
        m_pMouseEvents->Connect(mouse.p);
    }
}

// Clears the cell only if it still names this page, since DestroyInstance or SetInstance may have
// changed it already.
CKVNewPropertyPage::~CKVNewPropertyPage() {
    if (s_pInstance == this) s_pInstance = nullptr;
    ReleaseHostObjects();
}

// Runs from DestroyInstance and again from the destructor. The pointers are set to null after the
// deletes, so the second run finds nothing to free. Controls and groups are dropped before the
// page they belong to.
void CKVNewPropertyPage::ReleaseHostObjects() {
    m_pListTree.Release();
    m_pSelectAllTree.Release();
    delete m_pListTreeEvents;
    delete m_pSelectAllEvents;
    delete m_pMouseEvents;
    m_pListTreeEvents = m_pSelectAllEvents = nullptr;
    m_pMouseEvents = nullptr;
    m_Controls.clear();
    m_Groups.clear();
    m_pPage.Release();
}

// ---- the build -----------------------------------------------------------------------------------

CString CKVNewPropertyPage::LoadText(int id) const {
    CString text;
    // An id of 0 stands for no caption and gives an empty text.
    if (id > 0) text.LoadString(static_cast<UINT>(id));
    return text;
}

// Builds the groups in the order they take on the page. The order also fixes the occurrence
// numbers of ids used more than once: group 100 is first the mode group and then the feature list,
// and label 3004 belongs to the message group first if that exists. Moving a call here changes
// what Find and FindGroup return.
void CKVNewPropertyPage::CreatePage() {
    CResourceSwitch resources;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return;
    // TRUE adds a reference for this function. It is given back right after the page is made; the
    // host holds its own if it keeps the handler.
    IDispatch* handler = GetIDispatch(TRUE);
    LONG error = 0;
    HostText title(LoadText(32890));
    IPropertyManagerPage2* page = nullptr;
    // Attach takes over the reference the host returns, without adding another.
    if (host->CreatePropertyManagerPage(title, ID_PAGE_OPTIONS, handler, &error, &page) == S_OK && page != nullptr)
        m_pPage.Attach(page);
    if (handler != nullptr) handler->Release();
    if (!m_pPage) return;
    const HMODULE module = GetModuleHandleW(L"KVRESUD.dll");
    m_pPage->SetTitleBitmap(static_cast<LONG>(reinterpret_cast<intptr_t>(module)), 243);
    // Optional, which is why UpdatePatternSelectionGroup has to ask whether group 5000 exists
    // before it counts the 3004 labels.
    if (CKVFeatureControls::GetInstance()->GetShowMessageBoxPMP() == 1) CreateMessageGroup();
    CreateModeGroup();
    CreateFamilyGroup();
    CreateAutomaticGroup();
    CreateInteractiveGroup();
    CreatePatternModeGroup();
    CreatePatternKindGroup();
    CreateFeatureListGroup();
    CreatePatternSelectionGroup();
    AddOperationGroup();
}

// The result points into m_Groups, so use it before the next group is added. Null on failure;
// AddControl accepts a null group and then makes nothing, so a builder may pass the result on
// unchecked.
CKVNewPropertyPage::Group* CKVNewPropertyPage::AddGroup(LONG id, int caption) {
    if (!m_pPage) return nullptr;
    HostText text(LoadText(caption));
    CComPtr<IPropertyManagerPageGroup> group;
    if (m_pPage->AddGroupBox(id, text, 8, &group) != S_OK || !group) return nullptr;
    m_Groups.push_back({id, group});
    return &m_Groups.back();
}

// A quoted text goes before the caption id. The returned pointer is borrowed: m_Controls holds the
// reference, so callers must not release it. Null if the group is missing or the host refuses.
IPropertyManagerPageControl* CKVNewPropertyPage::AddControl(Group* group, LONG id, LONG kind, int caption,
                                                            const wchar_t* quoted, LONG alignment, LONG options) {
    if (group == nullptr || !group->group) return nullptr;
    HostText text(quoted != nullptr ? CString(quoted) : LoadText(caption));
    CComPtr<IPropertyManagerPageControl> control;
    if (group->group->AddControl(id, kind, text, alignment, options, nullptr, &control) != S_OK || !control) return nullptr;
    // Counts the earlier controls with the same id. With a message group the three 3004 labels get
    // 0, 1 and 2; without it the two pattern labels get 0 and 1.
    int occurrence = 0;
    for (const Control& c : m_Controls)
        if (c.id == id) ++occurrence;
    m_Controls.push_back({id, kind, occurrence, control});
    return control.p;
}

// The option flagged as first gets style 1 and starts out checked; the rest of its set are added
// plain. A group may hold several sets, as 420 with 421 and 904 to 906 in the interactive group.
void CKVNewPropertyPage::AddOption(Group* group, LONG id, int caption, LONG alignment, LONG options, bool first) {
    IPropertyManagerPageControl* control = AddControl(group, id, hostapi::kPageControlOption, caption, nullptr, alignment, options);
    CComQIPtr<IPropertyManagerPageOption> option(control);
    if (!option || !first) return;
    option->SetStyle(1);
    option->SetChecked(VARIANT_TRUE);
}

// The mark ties the box to its picks: CollectSelection asks for entities by the same number, and
// RestoreSelection selects them with it again. A changed mark has to change in those places too.
void CKVNewPropertyPage::AddSelectionBox(Group* group, LONG id, int caption, LONG alignment, LONG options, LONG height,
                                         bool edges, bool single, LONG mark, bool boxSetting, LONG setting) {
    IPropertyManagerPageControl* control =
        AddControl(group, id, hostapi::kPageControlSelectionbox, caption, nullptr, alignment, options);
    CComQIPtr<IPropertyManagerPageSelectionbox> box(control);
    if (!box) return;
    if (height > 0) box->SetHeight(height);
    // Faces stand first, so a count of 1 lets in faces only and a count of 2 faces and edges.
    const LONG filters[] = {hostapi::kPageFilterFaces, hostapi::kPageFilterEdges};
    box->SetSelectionFilters(edges ? 2 : 1, filters);
    box->SetSingleEntityOnly(single ? VARIANT_TRUE : VARIANT_FALSE);
    box->SetMark(mark);
    if (boxSetting) box->SetBoxSetting(1, 106);
    if (setting != 0) control->SetOptionsSetting(setting);
}

// Tries to host the tree control. If the class cannot be set, it hides the empty host control,
// forgets it and turns the ActiveX setting to 0, so that the caller can add a plain host control
// under the same id.
bool CKVNewPropertyPage::AddTreeControl(Group* group, LONG id, LONG alignment, LONG options, LONG height,
                                        const wchar_t* caption) {
    IPropertyManagerPageControl* control =
        AddControl(group, id, hostapi::kPageControlActiveX, 0, caption, alignment, options);
    CComQIPtr<IPropertyManagerPageActiveX> activeX(control);
    // Starts as false, so a SetClassID that fails without writing its answer counts as a failure.
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (activeX) activeX->SetClassID(HostText(CString(kTreeControlProgId)), nullptr, &ok);
    if (activeX && ok != VARIANT_FALSE) {
        activeX->SetHeight(height);
        return true;
    }
    // Without the control class the page lists and selects with host controls of its own; the
    // empty hosted control is hidden.
    if (control != nullptr) {
        control->SetVisible(VARIANT_FALSE);
        // AddControl has just put this entry last. It must go, or the replacement would get
        // occurrence 1 and a plain Find by id would still return the hidden control.
        m_Controls.pop_back();
    }
    // The setting holds for the whole page: after a failure in the automatic group, the feature
    // list built later does not try the tree either.
    PageControls()->SetActiveXControl(0);
    return false;
}

// Uses label id 3004 again. Being built first, it is occurrence 0, the one ShowMessage writes to.
void CKVNewPropertyPage::CreateMessageGroup() {
    Group* group = AddGroup(5000, 33038);
    AddControl(group, 3004, hostapi::kPageControlLabel, 0, nullptr, 1, 3);
}

void CKVNewPropertyPage::CreateModeGroup() {
    Group* group = AddGroup(100, 32891);
    AddOption(group, 101, 32892, 1, 3, true);
    AddOption(group, 102, 32893, 1, 3, false);
}

void CKVNewPropertyPage::CreateFamilyGroup() {
    Group* group = AddGroup(200, 32894);
    AddOption(group, 201, 32895, 1, 3, true);
    AddOption(group, 202, 32896, 1, 3, false);
}

void CKVNewPropertyPage::CreateAutomaticGroup() {
    Group* group = AddGroup(300, 32897);
    if (group == nullptr) return;
    // Control id and caption id, in page order. The control ids are those of kKindChecks, so a new
    // kind belongs in both lists.
    const std::pair<LONG, int> checks[] = {{302, 32898}, {304, 32900}, {317, 33345}, {316, 32949},
                                           {303, 32899}, {305, 32901}, {306, 32902}, {312, 32903},
                                           {313, 32904}, {602, 32986}, {603, 32985}};
    for (const auto& [id, caption] : checks) AddControl(group, id, hostapi::kPageControlCheckbox, caption, nullptr, 2, 3);
    // Two separate tests and not an else: AddTreeControl may turn the setting from 1 to 0, and the
    // second test then adds the check box under the same id, 5001.
    if (PageControls()->GetActiveXControl() == 1) AddTreeControl(group, 5001, 3, 3, 15, L"(De)Select All");
    if (PageControls()->GetActiveXControl() == 0)
        AddControl(group, 5001, hostapi::kPageControlCheckbox, 0, L"(De)Select All", 3, 3);
    AddControl(group, 315, hostapi::kPageControlLabel, 33322, nullptr, 2, 7);
    AddControl(group, 415, hostapi::kPageControlLabel, 32907, nullptr, 2, 3);
    // Two boxes for the two feature families, of which UpdateAutomaticGroup shows one: 309 takes
    // several faces with mark 1, 314 a single face with mark 2.
    AddSelectionBox(group, 309, 32907, 2, 3, 40, false, false, 1, false, 6);
    AddSelectionBox(group, 314, 32907, 2, 3, 0, false, true, 2, true, 6);
}

// Makes the controls for all feature kinds at once; UpdateInteractiveGroup then shows the ones
// that fit the chosen kind. Boxes that never show together may share a mark: 406 and 422 both use
// 4, 408 and 423 both use 8.
void CKVNewPropertyPage::CreateInteractiveGroup() {
    Group* group = AddGroup(401, 32908);
    if (group == nullptr) return;
    AddControl(group, 402, hostapi::kPageControlLabel, 32909, nullptr, 2, 3);
    CComQIPtr<IPropertyManagerPageCombobox> standard(AddControl(group, 403, hostapi::kPageControlCombobox, 0, nullptr, 2, 2));
    // The position of an entry is its meaning: SetTypeFromCombo turns the index into a type
    // through kStandard, which has the same fourteen places. Add or move entries in both.
    if (standard)
        for (int id : {32910, 32911, 32912, 32913, 32914, 32915, 32916, 32917, 32918, 32919, 32946, 33054, 33310, 32920})
            standard->AddItem(HostText(LoadText(id)));
    CComQIPtr<IPropertyManagerPageCombobox> sheet(AddControl(group, 404, hostapi::kPageControlCombobox, 0, nullptr, 2, 2));
    // Goes by position too, with the five places of kSheetMetal.
    if (sheet)
        for (int id : {32921, 32922, 32923, 32937, 32970}) sheet->AddItem(HostText(LoadText(id)));
    AddOption(group, 420, 33346, 1, 2, true);
    AddControl(group, 424, hostapi::kPageControlLabel, 33315, nullptr, 2, 2);
    AddSelectionBox(group, 417, 33315, 2, 6, 0, false, true, 1024, false, 6);
    AddControl(group, 425, hostapi::kPageControlLabel, 33316, nullptr, 2, 2);
    AddSelectionBox(group, 423, 33316, 2, 6, 0, false, true, 8, false, 6);
    AddOption(group, 421, 33347, 1, 2, false);
    AddControl(group, 419, hostapi::kPageControlCheckbox, 33329, nullptr, 2, 2);
    AddControl(group, 414, hostapi::kPageControlLabel, 32925, nullptr, 2, 2);
    AddSelectionBox(group, 4001, 32925, 2, 6, 0, false, true, 32, false, 6);
    AddControl(group, 405, hostapi::kPageControlLabel, 32906, nullptr, 2, 3);
    // The only box here that lets in edges as well as faces; UpdateInteractiveGroup narrows it to
    // faces for the kinds that take no edges.
    AddSelectionBox(group, 406, 32906, 2, 7, 40, true, false, 4, false, 8);
    AddSelectionBox(group, 422, 32906, 2, 7, 40, false, false, 4, false, 6);
    AddControl(group, 407, hostapi::kPageControlLabel, 32924, nullptr, 2, 2);
    AddSelectionBox(group, 408, 32925, 2, 6, 0, false, true, 8, false, 6);
    AddControl(group, 416, hostapi::kPageControlLabel, 32907, nullptr, 2, 2);
    AddSelectionBox(group, 4000, 32907, 2, 6, 0, false, true, 16, true, 6);
    for (const auto& [id, caption] : {std::pair<LONG, int>{409, 32926}, {410, 32927}, {411, 32928}, {418, 33328}, {903, 33041}})
        AddControl(group, id, hostapi::kPageControlCheckbox, caption, nullptr, 2, 2);
    AddOption(group, 904, 33008, 3, 2, true);
    AddOption(group, 905, 33009, 3, 2, false);
    AddOption(group, 906, 33010, 3, 2, false);
    AddControl(group, 412, hostapi::kPageControlCheckbox, 32929, nullptr, 2, 2);
    AddControl(group, 413, hostapi::kPageControlCheckbox, 32930, nullptr, 2, 2);
    AddControl(group, 502, hostapi::kPageControlButton, 32931, nullptr, 2, 3);
    AddControl(group, 504, hostapi::kPageControlButton, 32935, nullptr, 2, 3);
}

void CKVNewPropertyPage::CreatePatternModeGroup() {
    Group* group = AddGroup(900, 33019);
    AddOption(group, 901, 32892, 1, 3, true);
    AddOption(group, 902, 32893, 1, 3, false);
}

void CKVNewPropertyPage::CreatePatternKindGroup() {
    Group* group = AddGroup(1000, 33007);
    AddOption(group, 1001, 33008, 1, 3, true);
    AddOption(group, 1002, 33009, 1, 3, false);
    AddOption(group, 1003, 33010, 1, 3, false);
    AddOption(group, 1004, 33011, 1, 3, false);
    AddOption(group, 1005, 33012, 1, 3, false);
}

// Has the same id as the mode group and is built after it, so it is reached as occurrence 1 of
// group 100.
void CKVNewPropertyPage::CreateFeatureListGroup() {
    Group* group = AddGroup(100, 33017);
    if (group == nullptr) return;
    if (PageControls()->GetActiveXControl() == 1) AddTreeControl(group, 2000, 2, 7, 125, nullptr);
    // Asked anew after the tree attempt, so a failed attempt leads to a list box under the same
    // id.
    if (PageControls()->GetActiveXControl() == 0) {
        CComQIPtr<IPropertyManagerPageListbox> list(AddControl(group, 2000, hostapi::kPageControlListbox, 33017, nullptr, 2, 3));
        if (list) list->SetHeight(100);
    }
    AddControl(group, 2002, hostapi::kPageControlButton, 33018, nullptr, 2, 3);
    AddControl(group, 2005, hostapi::kPageControlButton, 33303, nullptr, 2, 3);
}

// Labels 3004, 3005 and 3006 are made in pairs under one id, with different texts.
// UpdatePatternSelectionGroup shows at most one of each pair, by occurrence.
void CKVNewPropertyPage::CreatePatternSelectionGroup() {
    Group* group = AddGroup(3000, 33013);
    if (group == nullptr) return;
    AddControl(group, 3004, hostapi::kPageControlLabel, 33014, nullptr, 1, 3);
    AddControl(group, 3004, hostapi::kPageControlLabel, 33312, nullptr, 1, 3);
    AddSelectionBox(group, 3001, 0, 1, 3, 13, false, true, 64, false, 0);
    AddControl(group, 3005, hostapi::kPageControlLabel, 33015, nullptr, 1, 3);
    AddControl(group, 3005, hostapi::kPageControlLabel, 33313, nullptr, 1, 3);
    AddSelectionBox(group, 3002, 0, 1, 3, 13, false, true, 128, false, 0);
    AddControl(group, 3006, hostapi::kPageControlLabel, 33016, nullptr, 1, 3);
    AddControl(group, 3006, hostapi::kPageControlLabel, 33314, nullptr, 1, 3);
    AddSelectionBox(group, 3003, 0, 1, 3, 50, false, true, 256, false, 0);
    AddControl(group, 3007, hostapi::kPageControlCheckbox, 33035, nullptr, 1, 3);
}

void CKVNewPropertyPage::AddOperationGroup() {
    Group* group = AddGroup(6000, 33036);
    CComQIPtr<IPropertyManagerPageCombobox> combo(AddControl(group, 2003, hostapi::kPageControlCombobox, 0, nullptr, 2, 3));
    if (combo) combo->SetStyle(4);
    AddControl(group, 6001, hostapi::kPageControlButton, 33036, nullptr, 2, 3);
}

// ---- control access ------------------------------------------------------------------------------

IPropertyManagerPageControl* CKVNewPropertyPage::Find(LONG id, int occurrence) const {
    // Null for a control that was not made, which is a normal case: the message group is optional
    // and a host call may have failed. Show, Enable and the checked-state helpers then do nothing
    // or read false.
    for (const Control& c : m_Controls)
        if (c.id == id && c.occurrence == occurrence) return c.control.p;
    return nullptr;
}

// Asks the control for one specific interface and returns an owning pointer, which is empty if the
// control is missing or of another kind. This is how IsChecked tells a check box from an option.
template <class I>
CComPtr<I> CKVNewPropertyPage::As(LONG id, int occurrence) const {
    CComQIPtr<I> typed(Find(id, occurrence));
    return CComPtr<I>(typed.p);
}

IPropertyManagerPageGroup* CKVNewPropertyPage::FindGroup(LONG id, int occurrence) const {
    // The count goes down only on a matching id, because the id is compared first: FindGroup(100,
    // 1) passes the mode group and returns the feature list.
    for (const Group& g : m_Groups)
        if (g.id == id && occurrence-- == 0) return g.group.p;
    return nullptr;
}

// Serves check boxes and options alike. A missing control reads as unchecked, so ReadControls
// stores its setting as off.
bool CKVNewPropertyPage::IsChecked(LONG id) const {
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (auto check = As<IPropertyManagerPageCheckbox>(id)) check->GetChecked(&checked);
    else if (auto option = As<IPropertyManagerPageOption>(id)) option->GetChecked(&checked);
    return checked != VARIANT_FALSE;
}

void CKVNewPropertyPage::SetChecked(LONG id, bool checked) {
    const VARIANT_BOOL value = checked ? VARIANT_TRUE : VARIANT_FALSE;
    if (auto check = As<IPropertyManagerPageCheckbox>(id)) check->SetChecked(value);
    else if (auto option = As<IPropertyManagerPageOption>(id)) option->SetChecked(value);
}

void CKVNewPropertyPage::Show(LONG id, bool visible, int occurrence) {
    if (IPropertyManagerPageControl* control = Find(id, occurrence)) control->SetVisible(visible ? VARIANT_TRUE : VARIANT_FALSE);
}

void CKVNewPropertyPage::Enable(LONG id, bool enabled) {
    if (IPropertyManagerPageControl* control = Find(id)) control->SetEnabled(enabled ? VARIANT_TRUE : VARIANT_FALSE);
}

void CKVNewPropertyPage::ShowGroup(LONG id, bool visible, int occurrence) {
    if (IPropertyManagerPageGroup* group = FindGroup(id, occurrence)) group->SetVisible(visible ? VARIANT_TRUE : VARIANT_FALSE);
}

// Gives -1 when there is no combo box; SetTypeFromCombo then leaves the type alone.
LONG CKVNewPropertyPage::ComboIndex(LONG id) const {
    LONG index = -1;
    if (auto combo = As<IPropertyManagerPageCombobox>(id)) combo->GetCurrentSelection(&index);
    return index;
}

void CKVNewPropertyPage::FocusBox(LONG id) {
    if (auto box = As<IPropertyManagerPageSelectionbox>(id)) box->SetSelectionFocus();
}

bool CKVNewPropertyPage::HasFocus(LONG id) const {
    VARIANT_BOOL focused = VARIANT_FALSE;
    if (auto box = As<IPropertyManagerPageSelectionbox>(id)) box->GetSelectionFocus(&focused);
    return focused != VARIANT_FALSE;
}

// ---- showing and refreshing ----------------------------------------------------------------------

int CKVNewPropertyPage::ShowPage(int show, int) {
    if (!m_pPage) return 0;
    // Runs before m_bShown changes, so during the refresh the flag still tells the former state.
    UpdatePage(show, 0);
    m_bShown = show != 0 ? 1 : 0;
    return 1;
}

// The central refresh. Showing first writes the stored settings into the controls; after that the
// controls are the source and are read back, the groups are hidden and shown again for the stage,
// and title, buttons and focus follow. The later steps use the settings that ReadControls has
// stored, so it has to stay ahead of them.
void CKVNewPropertyPage::UpdatePage(int show, int focus) {
    if (show != 0 && m_pPage) {
        m_pPage->Show();
        // Must come before ReadControls: otherwise the states the controls were built with would
        // overwrite the stored settings.
        WriteControls();
    }
    // While a recognition started from the page is running, the settings and groups stay as they
    // are.
    if (Operations()->IsPageRecognitionRunning() == 1) return;
    ReadControls();
    // Hides every group, and the updates below bring back those of the current stage. A new group
    // stays hidden until one of them shows it.
    CollapseGroups();
    UpdateModeGroup();
    UpdateFeatureGroupGroup();
    UpdateAutomaticGroup();
    UpdateInteractiveGroup();
    UpdatePatternModeGroup();
    UpdatePatternKindGroup();
    UpdatePatternSelectionGroup();
    UpdateTreeGroup();
    if (CKVFeatureControls::GetInstance()->GetShowMessageBoxPMP() == 1) UpdateTitleAndMessage();
    FillOperationCombo(-1);
    UpdatePageButtons();
    // Showing the page or an explicit request moves the focus to a selection box; a plain refresh
    // leaves it where the user has it.
    SetSelectionFocus(show != 0 || focus != 0 ? 1 : 0);
}

// Copies the state of the controls into the shared settings that the rest of the page and the
// recognition options go by. Mode and family are stored only if their first option exists; the
// remaining settings are stored regardless, a missing control counting as unchecked.
void CKVNewPropertyPage::ReadControls() {
    CKVPropertyPageControls* page = PageControls();
    if (Find(101) != nullptr) {
        if (IsChecked(101)) {
            page->SetRecognitionMode(0);
            // Automatic mode has no single chosen kind, so the type goes to 21, the value
            // SetTypeFromCombo also starts from.
            page->SetFeatureType(21);
        } else {
            page->SetRecognitionMode(1);
        }
    }
    if (Find(201) != nullptr) page->SetFeatureGroup(IsChecked(201) ? 0 : 1);
    page->SetExtrude(IsChecked(302));
    page->SetVolume(IsChecked(304));
    page->SetDraft(IsChecked(317));
    page->SetRevolve(IsChecked(316));
    page->SetHoles(IsChecked(303));
    page->SetChamfil(IsChecked(305));
    page->SetRibs(IsChecked(306));
    page->SetBaseFlange(IsChecked(312));
    page->SetSketchBend(IsChecked(313));
    page->SetHem(IsChecked(602));
    page->SetEdgeFlange(IsChecked(603));
    page->SetPatternRecognitionMode(IsChecked(901) ? 0 : 1);
    // The numbers do not follow the ids: option 1004 stands for 4 and 1005 for 3, which is also
    // the result when none is checked. kKindOptions in WriteControls is the inverse and must
    // match.
    page->SetPatternFeatureGroup(IsChecked(1001) ? 0 : IsChecked(1002) ? 1 : IsChecked(1003) ? 2 : IsChecked(1004) ? 4 : 3);
    page->SetPatternCheckWithinSelected(IsChecked(3007));
    page->SetRecognizeSimilar(IsChecked(413));
    page->SetRecognizeRibNormalToSketch(IsChecked(412));
    page->SetInteractiveRecognizePattern(IsChecked(903));
    page->SetInteractivePatternFeatureGroup(IsChecked(904) ? 0 : IsChecked(905) ? 1 : 2);
}

// The way back from ReadControls: puts stored settings into the controls when the page is shown.
// Only the settings written here are restored; the interactive ones are not among them.
void CKVNewPropertyPage::WriteControls() {
    CKVPropertyPageControls* page = PageControls();
    SetChecked(page->GetRecognitionMode() == 0 ? 101 : 102, true);
    SetChecked(302, page->GetExtrude() != 0);
    SetChecked(304, page->GetVolume() != 0);
    SetChecked(317, page->GetDraft() != 0);
    SetChecked(316, page->GetRevolve() != 0);
    SetChecked(303, page->GetHoles() != 0);
    SetChecked(305, page->IsChamfilSelected() != 0);
    SetChecked(306, page->GetRibs() != 0);
    SetChecked(312, page->IsBaseFlangeSelected() != 0);
    SetChecked(313, page->IsSketchBendSelected() != 0);
    SetChecked(602, page->IsHemSelected() != 0);
    SetChecked(603, page->IsEdgeFlangeSelected() != 0);
    SetChecked(page->GetPatternRecognitionMode() == 0 ? 901 : 902, true);
    // Indexed by the stored pattern kind, hence 1005 before 1004: kind 3 checks 1005 and kind 4
    // checks 1004.
    static constexpr LONG kKindOptions[] = {1001, 1002, 1003, 1005, 1004};
    const int kind = page->GetPatternFeatureGroup();
    if (kind >= 0 && kind <= 4) SetChecked(kKindOptions[kind], true);
    SetChecked(3007, page->GetPatternCheckWithinSelected() != 0);
    KVDocument* document = ActiveDocument();
    // Having no document counts as a single body. With two or more, option 201 is forced, and the
    // ReadControls that follows in UpdatePage stores family 0.
    if (document == nullptr || document->m_nBodyCount < 2) {
        Enable(202, true);
        SetChecked(page->GetFeatureGroup() == 0 ? 201 : 202, true);
    } else {
        // Sheet-metal recognition works on a single body.
        SetChecked(201, true);
        SetChecked(202, false);
        Enable(202, false);
    }
}

void CKVNewPropertyPage::CollapseGroups() {
    for (const Group& g : m_Groups) g.group->SetVisible(VARIANT_FALSE);
}

void CKVNewPropertyPage::UpdateModeGroup() {
    ShowGroup(100, m_iStage == 0, 0);
    // The buttons are initialised on each refresh in this stage; the control makes them once and
    // only redraws on later calls.
    if (m_iStage == 0 && m_pSelectAllTree) m_pSelectAllTree.InitSelectDeselectButtonControl();
}

void CKVNewPropertyPage::UpdateFeatureGroupGroup() { ShowGroup(200, m_iStage == 0); }

// Within the group, check box 304 depends on 302, and the family option 201 decides which of the
// two sets of kinds, labels and boxes is seen. Hidden check boxes keep their state.
void CKVNewPropertyPage::UpdateAutomaticGroup() {
    ShowGroup(300, m_iStage == 0 && IsChecked(101));
    Enable(304, IsChecked(302));
    const bool standard = IsChecked(201);
    for (LONG id : {305L, 315L, 309L}) Show(id, standard);
    for (LONG id : {312L, 313L, 603L, 602L, 415L, 314L}) Show(id, !standard);
}

// Turns a combo position into the type stored in the settings. With nothing chosen, index -1, the
// stored type stays as it was.
void CKVNewPropertyPage::SetTypeFromCombo(int sheetMetal, LONG index) {
    if (index < 0) return;
    // In the order of the entries of combo 403: entry 7 gives type 4, entry 11 gives type 18.
    static constexpr int kStandard[] = {0, 1, 5, 6, 2, 3, 9, 4, 7, 11, 17, 18, 20, 8};
    // In the order of combo 404: entry 4 gives type 19, the one that also needs a pick in box
    // 4000.
    static constexpr int kSheetMetal[] = {13, 14, 15, 16, 19};
    int type = 21;
    if (sheetMetal != 0 && index < 5) type = kSheetMetal[index];
    else if (index <= 13) type = kStandard[index];
    PageControls()->SetFeatureType(type);
}

// Fits the interactive group to the chosen kind. The family option picks the branch: without 201
// the sheet-metal combo 404 counts and most controls are hidden, with it the entry of combo 403
// decides control by control. Options that do not apply are unchecked as well as hidden, since
// ReadControls would otherwise go on storing them.
void CKVNewPropertyPage::UpdateInteractiveGroup() {
    ShowGroup(401, m_iStage == 0 && IsChecked(102));
    CKVPropertyPageControls* page = PageControls();
    KVDocument* document = ActiveDocument();
    if (!IsChecked(201)) {
        const LONG j = ComboIndex(404);
        // Hides what belongs to the standard kinds in one go; box 406, its label and combo 404 are
        // shown after it.
        for (LONG id : {424L, 425L, 417L, 422L, 423L, 408L, 407L, 403L, 409L, 410L, 411L, 412L, 413L, 903L, 904L, 905L,
                        906L, 414L, 4001L, 419L, 420L, 421L, 418L})
            Show(id, false);
        Show(405, true);
        Enable(405, true);
        Show(406, true);
        Enable(406, true);
        SetChecked(419, false);
        page->SetPointSelectionOption(0);
        SetChecked(420, true);
        SetChecked(421, false);
        SetChecked(418, false);
        page->SetRecognizeOther(0);
        Show(404, true);
        // Entry 4 is type 19, whose extra box 4000 UpdatePageButtons requires to be filled.
        Show(416, j == 4);
        Show(4000, j == 4);
        if (auto box = As<IPropertyManagerPageSelectionbox>(406)) {
            const LONG faces[] = {hostapi::kPageFilterFaces};
            box->SetSelectionFilters(1, faces);
        }
        SetTypeFromCombo(1, j);
        return;
    }
    // Is -1 with nothing chosen; none of the entry tests below then matches, and the controls for
    // particular kinds stay hidden.
    const LONG i = ComboIndex(403);
    Show(403, true);
    Show(404, false);
    Show(416, false);
    Show(4000, false);
    SetTypeFromCombo(0, i);
    // Entry 11 is type 18, which can be picked in two ways: option 420 uses boxes 417 and 423,
    // option 421 uses box 422. Only the boxes of the chosen way are enabled.
    if (i == 11) {
        const int option = IsChecked(420) ? 0 : 1;
        // Compares with the stored value before that is replaced, so the document's selection is
        // cleared only on a real switch and not on each refresh. The picks of one way do not fit
        // the boxes of the other.
        if (option != page->GetTypeSpecificOption() && document != nullptr) document->ClearSelection2();
        page->SetTypeSpecificOption(option);
        for (LONG id : {424L, 417L, 425L, 423L}) Enable(id, option == 0);
        Enable(405, option == 1);
        Enable(422, option == 1);
    } else {
        for (LONG id : {424L, 417L, 425L, 423L, 405L, 406L}) Enable(id, true);
    }
    const auto in = [i](std::initializer_list<LONG> indexes) {
        for (LONG k : indexes)
            if (k == i) return true;
        return false;
    };
    for (LONG id : {420L, 421L, 422L}) Show(id, i == 11);
    for (LONG id : {424L, 417L, 425L, 423L}) Show(id, in({10, 11, 12}));
    // Label 425 serves three entries; entry 10 has a caption of its own and the others get the
    // first one back.
    if (in({10, 11, 12}))
        if (auto label = As<IPropertyManagerPageLabel>(425, 0)) {
            CResourceSwitch resources;
            label->SetCaption(HostText(LoadText(i == 10 ? 33344 : 33316)));
        }
    // Entries 10 to 12 have boxes of their own, so the general box 406 goes away for them.
    Show(405, !in({10, 11, 12}));
    Show(406, !in({10, 11, 12}));
    Show(407, in({0, 1}));
    Show(408, in({0, 1}));
    Show(411, in({2, 3, 8}));
    Show(409, i == 4);
    Show(410, i == 5);
    Show(412, i == 6);
    const bool similar = in({0, 1, 2, 3, 6, 8, 10, 11});
    Show(413, similar);
    if (similar) Enable(413, true);
    for (LONG id : {419L, 414L, 4001L}) Show(id, i == 7);
    const bool pattern = in({0, 1, 2, 3, 8, 10, 11});
    Show(903, pattern);
    if (pattern) Enable(903, true);
    for (LONG id : {904L, 905L, 906L}) Show(id, pattern && IsChecked(903));
    Show(418, in({0, 1}));
    // Entry 7 is type 4. With check box 419 on, it works from the point box 4001 alone, so the
    // face box goes and button 504 is disabled.
    if (i == 7) {
        page->SetPointSelectionOption(IsChecked(419) ? 1 : 0);
        Show(405, page->GetPointSelectionOption() == 0);
        Show(406, page->GetPointSelectionOption() == 0);
        Enable(504, page->GetPointSelectionOption() == 0);
    } else {
        SetChecked(419, false);
        page->SetPointSelectionOption(0);
        Enable(504, true);
    }
    // Kinds without pattern support must not keep the setting from an earlier kind, or the next
    // test would lock check box 413 for them.
    if (!pattern) {
        SetChecked(903, false);
        page->SetInteractiveRecognizePattern(0);
    }
    // Pattern recognition includes similar features here, so 413 is forced on and cannot be
    // changed.
    if (page->GetInteractiveRecognizePattern() == 1) {
        Enable(413, false);
        SetChecked(413, true);
    }
    // Check box 418 is offered for entries 0 and 1 only, and only while nothing is picked with
    // mark 8 and the picks with mark 4 are at most one planar face and no edge. No pick or one
    // plane leaves it enabled; two faces, a cylinder or an edge turn it off.
    if (in({0, 1}) && Find(418) != nullptr) {
        MODENT_LIST marked;
        CollectSelection(8, &marked, nullptr, nullptr);
        if (marked.num_ents() > 0) {
            Enable(418, false);
            SetChecked(418, false);
            page->SetRecognizeOther(0);
        } else {
            Enable(418, true);
            page->SetRecognizeOther(IsChecked(418) ? 1 : 0);
            MODENT_LIST faces;
            MODENT_LIST edges;
            CollectSelection(4, &faces, &edges, nullptr);
            FRPosition point;
            FRUnitVector normal;
            // The count is tested first, so faces[0] is read only when there is exactly one face.
            const bool planarOne = faces.num_ents() <= 1 &&
                                   (faces.num_ents() == 0 || MOD_FACE(faces[0]).get_analytic_plane_params(point, normal) == 1);
            if (edges.num_ents() > 0 || !planarOne) {
                Enable(418, false);
                SetChecked(418, false);
                page->SetRecognizeOther(0);
            }
        }
        // With 418 on, 413 is forced on and the pattern choice is taken away. This comes after the
        // pattern rules above and so has the last word on 413 and 903.
        if (page->GetRecognizeOther() == 1) {
            Enable(413, false);
            SetChecked(413, true);
            SetChecked(903, false);
            Enable(903, false);
            for (LONG id : {904L, 905L, 906L}) Show(id, false);
        }
    } else {
        Show(418, false);
        SetChecked(418, false);
        page->SetRecognizeOther(0);
    }
    // Edges are let in for entries 0 and 1 only. Set on each refresh, as the sheet-metal branch
    // may have left the box with faces alone.
    if (auto box = As<IPropertyManagerPageSelectionbox>(406)) {
        const LONG filters[] = {hostapi::kPageFilterFaces, hostapi::kPageFilterEdges};
        box->SetSelectionFilters(in({0, 1}) ? 2 : 1, filters);
    }
    SetTypeFromCombo(0, i);
}

void CKVNewPropertyPage::UpdatePatternModeGroup() { ShowGroup(900, m_iStage == 2); }

void CKVNewPropertyPage::UpdatePatternKindGroup() {
    ShowGroup(1000, m_iStage == 2);
    const bool interactive = IsChecked(902);
    // Option 1005 exists only in interactive mode. When the user goes back to automatic with it
    // checked, the choice falls back to 1001, so that no hidden option stays in force.
    Show(1005, interactive);
    if (!interactive && IsChecked(1005)) {
        SetChecked(1001, true);
        SetChecked(1005, false);
    }
}

// Three layouts: mirror (option 1004) shows boxes 3001 and 3002, and 3003 too if interactive; any
// other interactive kind shows 3003 alone; the remaining case hides the group and leaves its
// controls as they are. With a message group m is 1, so an interactive mirror shows 3004 at
// occurrence 1 and hides occurrence 2.
void CKVNewPropertyPage::UpdatePatternSelectionGroup() {
    const bool interactive = IsChecked(902);
    const bool mirror = IsChecked(1004);
    // Label 3004 exists once more, first, in the message group.
    const int m = FindGroup(5000) != nullptr ? 1 : 0;
    ShowGroup(3000, m_iStage == 2 && (interactive || mirror));
    if (mirror) {
        Show(3001, true);
        Show(3002, true);
        Show(3004, interactive, m);
        Show(3005, interactive, 0);
        Show(3004, !interactive, m + 1);
        Show(3005, !interactive, 1);
        Show(3003, interactive);
        Show(3006, false, 0);
        Show(3006, interactive, 1);
        Show(3007, false);
        if (auto box = As<IPropertyManagerPageSelectionbox>(3003)) box->SetSingleEntityOnly(VARIANT_FALSE);
    } else if (interactive) {
        for (LONG id : {3001L, 3002L}) Show(id, false);
        for (int k : {0, 1}) {
            Show(3004, false, m + k);
            Show(3005, false, k);
        }
        Show(3003, true);
        Show(3006, true, 0);
        Show(3006, false, 1);
        Show(3007, true);
        // One entity unless check box 3007 is on; a mirror lets in several in any case.
        if (auto box = As<IPropertyManagerPageSelectionbox>(3003))
            box->SetSingleEntityOnly(IsChecked(3007) ? VARIANT_FALSE : VARIANT_TRUE);
    }
}

void CKVNewPropertyPage::UpdateTreeGroup() {
    ShowGroup(100, m_iStage == 1, 1);
    ShowGroup(6000, m_iStage == 1);
    if (m_iStage != 1) return;
    KVDocument* document = ActiveDocument();
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    // Button 2002 leads on to patterns, so it needs a feature tree that has candidates for them.
    Enable(2002, tree != nullptr && tree->HasPatternCandidates() == 1);
    LONG selected = 0;
    if (m_pListTree) selected = m_pListTree.TreeControlGetCurSelCount();
    // Needs two or more marked entries. The control counts marked items that are visible, so those
    // under a collapsed parent do not help.
    Enable(2005, selected >= 2);
}

void CKVNewPropertyPage::UpdateTitleAndMessage() {
    ShowGroup(5000, true);
    CKVPropertyPageControls* page = PageControls();
    int title = 32890;
    int message = 2;
    if (m_iStage == 0) {
        MODENT_LIST baseFaces;
        if (page->GetFeatureGroup() == 1) CollectSelection(2, &baseFaces, nullptr, nullptr);
        // The first rule that fits wins: interactive mode gives 1, automatic with no kind checked
        // gives 0, sheet metal without a base face gives 9, anything else 2. The base faces, mark
        // 2, are collected only for the sheet-metal family.
        message = page->GetRecognitionMode() == 1 ? 1
                  : page->IsNoFeatureSelected() == 1 ? 0
                  : page->GetFeatureGroup() == 1 && baseFaces.num_ents() == 0 ? 9
                                                                                : 2;
    } else if (m_iStage == 1) {
        title = 33033;
        KVDocument* document = ActiveDocument();
        CPFTreeMgr* tree = nullptr;
        if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
        message = tree != nullptr && tree->HasPatternCandidates() == 1 ? 3 : 4;
    } else {
        title = 33034;
        const bool mirror = page->GetPatternFeatureGroup() == 4;
        // Interactive adds 2 and mirror adds 1 to message 5: an interactive mirror gives 8, which
        // is string 33031.
        message = page->GetPatternRecognitionMode() == 1 ? (mirror ? 8 : 7) : (mirror ? 6 : 5);
    }
    if (m_pPage) m_pPage->SetTitle(HostText(LoadText(title)));
    ShowMessage(message);
}

void CKVNewPropertyPage::ShowMessage(int index) {
    // A table and not an offset, because the string ids have gaps: message 4 is string 33042 and
    // message 5 is 33028.
    static constexpr int kMessages[] = {33024, 33025, 33026, 33027, 33042, 33028, 33029, 33030, 33031, 33032};
    if (index < 0 || index > 9) return;
    // Occurrence 0 belongs to the message only if group 5000 was made; otherwise it is the first
    // pattern label. UpdatePage checks the setting before it comes here.
    if (auto label = As<IPropertyManagerPageLabel>(3004, 0)) {
        // Label 3004 of the message group is the first one made when the group exists.
        label->SetCaption(HostText(LoadText(kMessages[index])));
        label->SetBackgroundColor(0x00FFFF);
    }
    if (IPropertyManagerPageGroup* group = FindGroup(5000)) group->SetBackgroundColor(0x00FFFF);
}

// Works out which page buttons can be used in the current stage. It reads the controls again, so
// it can also be called on its own after a single change. The array is indexed by the host's
// button number; a button no rule turns on is disabled, as 10 is in every stage.
void CKVNewPropertyPage::UpdatePageButtons() {
    if (!m_pPage) return;
    ReadControls();
    CKVPropertyPageControls* page = PageControls();
    bool enabled[11] = {};
    // Returns the numbers of faces and edges picked with one mark. Edges are asked for with mark 4
    // only, so for other marks the second number is 0.
    const auto count = [this](unsigned mark) {
        MODENT_LIST faces;
        MODENT_LIST edges;
        CollectSelection(mark, &faces, mark == 4 ? &edges : nullptr, nullptr);
        return std::pair<int, int>(faces.num_ents(), edges.num_ents());
    };
    KVDocument* document = ActiveDocument();
    if (m_iStage == 0) {
        if (page->GetRecognitionMode() == 1) {
            const int type = page->GetFeatureType();
            const auto [faces, edges] = count(4);
            // Three ways to have enough picks: any face or edge in the general box; exactly one
            // mark-32 pick when working from a point; or exactly one pick in each of boxes 417 and
            // 423 for types 17 and 20, and for 18 with option 0.
            bool on = faces > 0 || edges > 0;
            if (page->GetPointSelectionOption() == 1 && count(32).first == 1) on = true;
            if ((type == 17 || type == 20 || (type == 18 && page->GetTypeSpecificOption() == 0)) && count(1024).first == 1 &&
                count(8).first == 1)
                on = true;
            // Two kinds need one more pick on top: type 19 a face with mark 16, type 4 one with
            // mark 32. So two faces with mark 4 are not enough for type 4.
            if (on && ((type == 19 && count(16).first == 0) || (type == 4 && count(32).first == 0))) on = false;
            enabled[1] = enabled[4] = on;
        } else {
            bool on = page->IsNoFeatureSelected() == 0;
            // The sheet-metal family also needs its base face, mark 2, besides a checked kind.
            if (on && page->GetFeatureGroup() == 1 && count(2).first == 0) on = false;
            enabled[1] = enabled[4] = on;
        }
        // Features already listed allow going on whatever is picked now, so this overrides the
        // rules above.
        if (HasListedFeatures() == 1) enabled[1] = enabled[4] = true;
        // In this stage undo and redo come from the document; in the list stage the same two
        // buttons follow the feature tree.
        enabled[6] = document != nullptr && document->IsUndoPossible() == 1;
        enabled[9] = document != nullptr && document->IsRedoPossible() == 1;
    } else if (m_iStage == 1) {
        CPFTreeMgr* tree = nullptr;
        if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
        enabled[1] = true;
        // With a single recognised feature this button stays off.
        enabled[5] = IsSingleRecognizedFeature() == 0;
        enabled[6] = tree != nullptr && tree->CanUndo() == 1;
        enabled[9] = tree != nullptr && tree->CanRedo() == 1;
    } else if (m_iStage == 2) {
        enabled[4] = enabled[5] = true;
        const int kind = page->GetPatternFeatureGroup();
        // Automatic search for the other kinds needs no picks. A mirror needs them in either mode.
        if (page->GetPatternRecognitionMode() == 1 || kind == 4) {
            CObList seeds;
            CObList seconds;
            CObList candidates;
            CollectSelection(64, nullptr, nullptr, &seeds);
            CollectSelection(128, nullptr, nullptr, &seconds);
            CollectSelection(256, nullptr, nullptr, &candidates);
            // A mirror needs a pick in both 64 and 128; the other kinds need at least one in 256.
            if (kind == 4 ? seeds.IsEmpty() || seconds.IsEmpty() : candidates.IsEmpty()) enabled[4] = false;
        }
    }
    for (LONG button : {1L, 4L, 5L, 6L, 9L, 10L})
        m_pPage->EnableButton(button, enabled[button] ? VARIANT_TRUE : VARIANT_FALSE);
}

// Puts the focus on the box the user has to fill next for this stage and kind. The list stage and
// the automatic pattern search, mirror aside, have no such box and keep the focus where it is. The
// chosen box must be one that UpdateInteractiveGroup shows for the type.
void CKVNewPropertyPage::SetSelectionFocus(int focus) {
    if (focus == 0) return;
    ReadControls();
    CKVPropertyPageControls* page = PageControls();
    if (m_iStage == 0 && page->GetRecognitionMode() == 1) {
        const int type = page->GetFeatureType();
        FocusBox(type == 17 || type == 20 ? 417
                 : type == 18             ? (page->GetTypeSpecificOption() == 1 ? 422 : 417)
                 : type == 4              ? 4001
                                          : 406);
    } else if (m_iStage == 0) {
        FocusBox(page->GetFeatureGroup() == 1 ? 314 : 309);
    } else if (m_iStage == 2 && (page->GetPatternRecognitionMode() == 1 || page->GetPatternFeatureGroup() == 4)) {
        FocusBox(page->GetPatternFeatureGroup() == 4 ? 3001 : 3003);
    }
}

// ---- selection keeping ---------------------------------------------------------------------------

void CKVNewPropertyPage::SaveSelection(const MOD_BODY& body) {
    // Cleared before the selection set is looked at, so without one an older selection is not kept
    // by mistake.
    m_SavedFaces.clear();
    m_SavedEdges.clear();
    m_SavedSecondFaces.clear();
    m_SavedBaseFaces.clear();
    m_SavedThirdFaces.clear();
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr) return;
    const auto keepFaces = [&](const MODENT_LIST& from, std::vector<MOD_FACE>& kept) {
        // Keeps the face of the given body that is linked to the picked one. A pick without a
        // counterpart leaves a null entry, which RestoreSelection skips.
        for (int i = 0; i < from.num_ents(); ++i) kept.push_back(FindBodyFaceLocallyLinkedTo(body, MOD_FACE(from[i])));
    };
    MODENT_LIST faces, edges, second, base, third;
    selection->GetFaces(faces);
    selection->GetEdges(edges);
    selection->GetMarkedFaces(second);
    selection->GetBaseFaces(base);
    selection->GetThirdFaces(third);
    keepFaces(faces, m_SavedFaces);
    for (int i = 0; i < edges.num_ents(); ++i)
        m_SavedEdges.push_back(FindBodyEdgeLocallyLinkedTo(body, MOD_EDGE(edges[i])));
    keepFaces(second, m_SavedSecondFaces);
    keepFaces(base, m_SavedBaseFaces);
    keepFaces(third, m_SavedThirdFaces);
}

int CKVNewPropertyPage::RecordSelectionOnBody(const MOD_BODY& body) {
    SaveSelection(body);
    return 1;
}

// Selects the kept entities again on the part's present body, after a recognition may have
// replaced the geometry. Without a part or a body it returns 0 and keeps the saved lists, so a
// later call can still use them.
int CKVNewPropertyPage::RestoreSelection() {
    KVDocument* document = ActiveDocument();
    IPartDoc* part = document != nullptr ? document->GetPartDoc() : nullptr;
    CComPtr<IBody2> partBody;
    if (part == nullptr || part->GetBody(&partBody) != S_OK || !partBody) return 0;
    const MOD_BODY body(partBody.p);
    CKVPropertyPageControls* page = PageControls();
    const int type = page->GetFeatureType();
    // These marks have to equal those of the boxes the picks came from: 1024 is box 417, 4 is 406
    // or 422, 32 is 4001, 8 is 408 or 423, 16 is 4000 and 2 is 314. With another mark the pick
    // would land in no box or the wrong one.
    const long firstMark = type == 17 || type == 20 ? 1024 : type == 18 ? (page->GetTypeSpecificOption() == 1 ? 4 : 1024) : 4;
    const long secondMark = type == 4 ? 32 : 8;
    const long baseMark = page->GetRecognitionMode() == 1 ? 16 : 2;
    // Each entity is selected on its own, apart from the user's picks: the box's handler does
    // not grow it as it grows what the user picks.
    const auto select = [&](IUnknown* entity, long mark) {
        CComQIPtr<IEntity> selectable(entity);
        if (!selectable) return;
        // Off for just this one selection and on again right after it, so the next pick by the
        // user is treated as such.
        m_bUserSelection = 0;
        VARIANT_BOOL done = VARIANT_FALSE;
        selectable->Select(VARIANT_TRUE, mark, &done);
        m_bUserSelection = 1;
    };
    const auto again = [&](const std::vector<MOD_FACE>& kept, long mark) {
        for (const MOD_FACE& face : kept) {
            if (face.isNULL()) continue;
            // Goes in two steps: from the kept face back to the source it is linked to, then from
            // that source to the face linked to it on the present body. If either step finds
            // nothing, this face is left out and the others go on.
            const MOD_FACE source = GetLocalPartLinkFace(face);
            const MOD_FACE now = source.notNULL() ? FindBodyFaceLocallyLinkedTo(body, source) : MOD_FACE();
            if (now.notNULL()) select(static_cast<IUnknown*>(now.data()), mark);
        }
    };
    again(m_SavedFaces, firstMark);
    for (const MOD_EDGE& edge : m_SavedEdges) {
        if (edge.isNULL()) continue;
        const MOD_EDGE source = GetLocalPartLinkEdge(edge);
        const MOD_EDGE now = source.notNULL() ? FindBodyEdgeLocallyLinkedTo(body, source) : MOD_EDGE();
        // Edges go back with mark 4, as box 406 alone takes them.
        if (now.notNULL()) select(static_cast<IUnknown*>(now.data()), 4);
    }
    again(m_SavedSecondFaces, secondMark);
    // Mark 1 is that of box 309 in the automatic group.
    again(m_SavedThirdFaces, 1);
    again(m_SavedBaseFaces, baseMark);
    // Used up: a second call without a new SaveSelection selects nothing.
    m_SavedFaces.clear();
    m_SavedEdges.clear();
    m_SavedSecondFaces.clear();
    m_SavedBaseFaces.clear();
    m_SavedThirdFaces.clear();
    return 1;
}

void CKVNewPropertyPage::CheckAllAutomaticTypes(VARIANT_BOOL state) {
    // Changes only the eleven check boxes, hidden ones included. The settings follow with the next
    // ReadControls, so a refresh has to come after this.
    for (LONG id : kKindChecks) SetChecked(id, state != VARIANT_FALSE);
}
