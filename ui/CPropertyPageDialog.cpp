// CPropertyPageDialog: the older recognition page. Its build, its handler object, the host's
// notifications, the four modes and the type handlers, the selection boxes read from and put
// into the host's selection by their marks, the recognition commands with their journal and
// performance records, and the options record.
#include "ui/CPropertyPageDialog.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/SettingOperations.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "document/KVSelectionManager.h"
#include "environment/KVHelpSystem.h"
#include "environment/Outcome.h"
#include "modeler/FacePredicates.h"
#include "modeler/PartLinks.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/ComObject.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"

#include <algorithm>
#include <exception>

namespace {

/// The host model-document setting the page holds at 1 while it lives.
constexpr LONG kPageModelSwitch = 41;
/// The option flags the page is made with.
constexpr LONG kPageOptions = 6;

// Short local names that keep the control calls of BuildPage on one line each.
constexpr LONG kLabel = hostapi::kPageControlLabel;
constexpr LONG kCheck = hostapi::kPageControlCheckbox;
constexpr LONG kButton = hostapi::kPageControlButton;
constexpr LONG kOption = hostapi::kPageControlOption;
constexpr LONG kCombo = hostapi::kPageControlCombobox;
constexpr LONG kBox = hostapi::kPageControlSelectionbox;

// These two values serve in three places: the filters of the page's selection boxes, the selection
// manager's filters, and the type argument of GetSelectedEntities, where -1 stands for both.
constexpr long kFaces = 2;
constexpr long kEdges = 1;

/// Combo 403's items: string id and interactive type code.
constexpr int kStandardItems[][2] = {{32910, 0}, {32911, 1}, {32912, 5}, {32913, 6}, {32914, 2},  {32915, 3},
                                     {32916, 9}, {32917, 4}, {32918, 7}, {32919, 11}, {32946, 17}, {32920, 8}};
/// Combo 404's items.
constexpr int kSheetMetalItems[][2] = {{32921, 13}, {32922, 14}, {32923, 15}, {32937, 16}, {32970, 19}};

/// What each type handler shows of the nine type controls, its box-406 filter and whether it
/// re-selects the box's faces.
struct TypeRow {
    // The interactive type code, as in the second column of the two item tables and in
    // m_FeatureType.
    int code;
    // The ids from kTypeControls that are visible for this type; ApplyFeatureType hides the
    // others.
    std::vector<long> shown;
    // True when box 406 takes edges besides faces, which holds for the two extrudes, 0 and 1.
    bool edges;
    // True when ApplyFeatureType ends by clearing the selection and putting only the first box's
    // faces back.
    bool reselect;
};
// Built on the first call and kept. Each code of the two item tables has a row here; a new combo
// item without one would be chosen with no effect, because ApplyFeatureType returns on an unknown
// code.
const std::vector<TypeRow>& TypeRows() {
    static const std::vector<TypeRow> rows = {
        {0, {413, 407, 408}, true, false}, {1, {413, 407, 408}, true, false}, {2, {409}, false, true},
        {3, {410}, false, true},           {4, {414, 408}, false, false},     {5, {411, 413}, false, true},
        {6, {411, 413}, false, true},      {7, {411, 413}, false, true},      {8, {}, false, true},
        {9, {412, 413}, false, true},      {11, {}, false, true},             {13, {}, false, false},
        {14, {}, false, true},             {15, {}, false, true},             {16, {}, false, true},
        {17, {407, 408}, false, false},    {19, {416, 408}, false, false}};
    return rows;
}
// An id named in a row's shown list must stand here too, since ApplyFeatureType walks this list
// and touches no other control. Box 406 is absent because it stays visible for each type.
constexpr long kTypeControls[] = {407, 408, 409, 410, 411, 412, 413, 414, 416};

// Null for a code without a row, for example 10, 12 or 18.
const TypeRow* FindTypeRow(int code) {
    for (const TypeRow& row : TypeRows())
        if (row.code == code) return &row;
    return nullptr;
}

// Turns a combo position into a type code, or -1 for a position outside the table, including the
// -1 that CurrentItem gives when nothing is chosen. In the standard table item 2 gives 5, a boss
// revolve, and item 4 gives 2, a fillet.
int ItemCode(const int (*items)[2], int count, long item) { return item >= 0 && item < count ? items[item][1] : -1; }

// Null without the application object; callers test the result before they write.
KVJournalManager* Journal() { return g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr; }

// True while a recorded command is being replayed. The commands then write no journal lines of
// their own, and the replay-only methods become active.
bool MacroRuns() { return IsReplayedCommandRunning(); }

// An id of 0 means no text and gives an empty string, which BuildPage uses for controls without a
// caption or tip. The string comes from the resources current at the call, so BuildPage holds a
// CResourceSwitch meanwhile.
CString Text(int id) {
    CString text;
    if (id > 0) text.LoadString(static_cast<UINT>(id));
    return text;
}

/// A BSTR of a text for one host call.
class HostText {
public:
    // Used as a temporary in the argument list, the object lives to the end of the full
    // expression, so the BSTR outlasts the host call. Copying is ruled out because two objects
    // would free the same BSTR.
    explicit HostText(const CString& text) : m_text(SysAllocString(static_cast<const wchar_t*>(text))) {}
    ~HostText() { SysFreeString(m_text); }
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

/// The text up to its first blank, the whole text without one.
CString UpToBlank(const CString& text) {
    // "Map Features" gives "Map"; a text of one word comes back whole.
    const int blank = text.Find(L' ');
    return blank < 0 ? text : text.Left(blank);
}

/// The names of the twelve saved members, in their order of loading and saving.
struct SavedField {
    // The name under which the setting is stored. Changing it would make Load miss the values
    // saved before.
    const wchar_t* key;
    // A pointer to member, so one loop in Load and one in Save serve the whole table.
    int CPropertyPageOptions::*field;
};
constexpr SavedField kSavedFields[] = {
    {L"IsInteractiveRadioChecked", &CPropertyPageOptions::m_bIsInteractiveRadioChecked},
    {L"IsSheetMetalRadioChecked", &CPropertyPageOptions::m_bIsSheetMetalRadioChecked},
    {L"ExtractBasicFeatures", &CPropertyPageOptions::m_bRecogBasicFeatures},
    {L"ExtractChamferFillets", &CPropertyPageOptions::m_bRecogChamfilFeatures},
    {L"RecognizeRibFeatures", &CPropertyPageOptions::m_bRecogRibFeatures},
    {L"AddRemoveVolumes", &CPropertyPageOptions::m_bAddRemoveVolumes},
    {L"ExtractHoles", &CPropertyPageOptions::m_bRecogHoles},
    {L"RecognizeRevolveFeatures", &CPropertyPageOptions::m_bRecogRevolves},
    {L"ExtractBaseFlangeFeatures", &CPropertyPageOptions::m_bRecogBaseFlange},
    {L"ExtractSketchedBendsFeatures", &CPropertyPageOptions::m_bRecogSketchedBends},
    {L"ExtractAutoHemFlangeFeatures", &CPropertyPageOptions::m_bRecogAutoHemBends},
    {L"ExtractAutoEdgeFlangeFeatures", &CPropertyPageOptions::m_bRecogAutoEdgeBends},
};

/// The check boxes of the record.
struct CheckField {
    // The id of the page's check box whose state goes into the field.
    long id;
    int CPropertyPageOptions::*field;
};
// ReadControls and ApplyOptionsToControls both walk this table, so a box added here is read and
// set alike. The last five, 413 and 409 to 412, have no entry in kSavedFields and so are not
// stored between pages. The mode and part-kind choices are option buttons and are handled by
// ArrangeMode instead.
constexpr CheckField kCheckFields[] = {
    {302, &CPropertyPageOptions::m_bRecogBasicFeatures},  {305, &CPropertyPageOptions::m_bRecogChamfilFeatures},
    {303, &CPropertyPageOptions::m_bRecogHoles},          {316, &CPropertyPageOptions::m_bRecogRevolves},
    {304, &CPropertyPageOptions::m_bAddRemoveVolumes},    {306, &CPropertyPageOptions::m_bRecogRibFeatures},
    {313, &CPropertyPageOptions::m_bRecogSketchedBends},  {602, &CPropertyPageOptions::m_bRecogAutoHemBends},
    {603, &CPropertyPageOptions::m_bRecogAutoEdgeBends},  {312, &CPropertyPageOptions::m_bRecogBaseFlange},
    {413, &CPropertyPageOptions::m_bRecognizeSimilarIAFeats}, {409, &CPropertyPageOptions::m_bChainfillets},
    {410, &CPropertyPageOptions::m_bChainChamfers},       {411, &CPropertyPageOptions::m_bChainRevolved},
    {412, &CPropertyPageOptions::m_bRibNormalToSketch},
};

/// The interactive type's name in the performance record.
const wchar_t* TypeLogName(int code) {
    // The codes are those of TypeRows. The names go into the performance record, so they are data
    // for whoever reads that log rather than text for the user.
    switch (code) {
    case 0: return L"BossExtrude";
    case 1: return L"CutExtrude";
    case 2: return L"Fillet";
    case 3: return L"Chamfer";
    case 4: return L"Draft";
    case 5: return L"BossRevolve";
    case 6: return L"CutRevolve";
    case 7: return L"HoleWizard";
    case 8: return L"Thicken";
    case 9: return L"Rib";
    case 11: return L"Shell";
    case 13: return L"BaseFlange";
    case 14: return L"SketchedBend";
    case 15: return L"EdgeFlange";
    case 16: return L"Hem";
    case 17: return L"Sweep";
    case 19: return L"MiterFlange";
    default: return L"None";
    }
}

}  // namespace

// ---- the handler object --------------------------------------------------------------------------

/// The host's handler: forwards each notification to its page while the page lives and
/// answers E_FAIL whatever it did. The host may hold it past the page's end.
class CPropertyPageDialog::XDispatch : public korvath::com::ComObject<IPropertyManagerPage2Handler> {
public:
    // The page pointer is borrowed. The page's destructor calls Detach, after which each forwarded
    // notification is answered without touching the page.
    explicit XDispatch(CPropertyPageDialog* page) : m_pPage(page) {}
    void Detach() { m_pPage = nullptr; }

    // Each override with work to do wraps one page method in a lambda, so the test for a live page
    // and the exception handling stand once, in Forward.
    HRESULT OnPageClose(LONG reason) override { return Forward([&](CPropertyPageDialog& p) { p.OnPageClose(reason); }); }
    HRESULT AfterPageClose() override { return Forward([&](CPropertyPageDialog& p) { p.AfterPageClose(); }); }
    HRESULT OnPageHelp(VARIANT_BOOL* handled) override {
        return Forward([&](CPropertyPageDialog& p) { p.OnPageHelp(handled); });
    }
    HRESULT OnPreview(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnWhatsNew(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnCheckBox(LONG id, VARIANT_BOOL checked) override {
        return Forward([&](CPropertyPageDialog& p) { p.OnCheckBox(id, checked); });
    }
    HRESULT OnOption(LONG id) override { return Forward([&](CPropertyPageDialog& p) { p.OnOption(id); }); }
    HRESULT OnButton(LONG id) override { return Forward([&](CPropertyPageDialog& p) { p.OnButton(id); }); }
    HRESULT OnTextboxChanged(LONG, BSTR) override { return E_FAIL; }
    HRESULT OnNumberboxChanged(LONG, double) override { return E_FAIL; }
    HRESULT OnComboSelection(LONG id, LONG item) override {
        return Forward([&](CPropertyPageDialog& p) { p.OnComboSelection(id, item); });
    }
    HRESULT OnListboxSelection(LONG, LONG) override { return E_FAIL; }
    HRESULT OnControlActivated(LONG) override { return E_FAIL; }
    HRESULT OnSelectionListChanged(LONG id, LONG count) override {
        return Forward([&](CPropertyPageDialog& p) { p.OnSelectionListChanged(id, count); });
    }
    HRESULT OnGroupExpand(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnGroupCheck(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnSelectionBoxFocus(LONG id) override {
        return Forward([&](CPropertyPageDialog& p) { p.OnSelectionBoxFocus(id); });
    }

private:
    template <class Call>
    HRESULT Forward(Call call) {
        // Null once the page has been destroyed while the host still holds this object.
        if (m_pPage == nullptr) return E_FAIL;
        try {
            // A C++ exception must not travel through the host's COM call, so a std::exception
            // ends here and the notification counts as dealt with. Nothing of the page is read
            // after the call.
            call(*m_pPage);
        } catch (const std::exception&) {
        }
        return E_FAIL;
    }

    CPropertyPageDialog* m_pPage;
};

// ---- construction, build, show ---------------------------------------------------------------------

CPropertyPageDialog::CPropertyPageDialog() {
    // The document is taken once and kept for the page's life. A null document is allowed: the
    // methods test for it and leave out the work that needs it.
    m_pDocument = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (m_pDocument != nullptr) {
        // Paired with RestoreAutoSave in the destructor, so automatic saving stays off while the
        // page object lives.
        m_pDocument->SaveAndDisableAutoSave();
        m_pModelDoc = m_pDocument->GetModelDoc();
    }
    // The options must be loaded before BuildPage, which takes the first state of several check
    // boxes from them.
    m_Options.Load();
    if (m_pDocument != nullptr && m_pDocument->GetSelectionManager() != nullptr)
        m_pDocument->GetSelectionManager()->SaveSelectionFilters();
    if (m_pModelDoc) {
        // The setting's old value is read before it is set to 1, so that the destructor can put it
        // back.
        SHORT value = 0;
        m_pModelDoc->GetToggle(kPageModelSwitch, &value);
        m_nSavedModelSwitch = value;
        VARIANT_BOOL set = VARIANT_FALSE;
        m_pModelDoc->SetToggle(kPageModelSwitch, 1, &set);
        // Tells the destructor that there is a saved value to restore.
        m_bModelSwitchSaved = 1;
    }
    // The handler must exist before BuildPage, which hands it to the host when it creates the
    // page. The AddRef below is the page's own reference, given back in the destructor.
    m_pHandler = new XDispatch(this);
    m_pHandler->AddRef();
    BuildPage();
}

// Undoes the constructor's changes: automatic saving, the model setting and the selection filters.
// The host setting is put back while m_pModelDoc is still held. The document must still exist at
// this point, as the page keeps only a plain pointer to it.
CPropertyPageDialog::~CPropertyPageDialog() {
    if (m_pDocument != nullptr) m_pDocument->RestoreAutoSave();
    if (m_bModelSwitchSaved == 1 && m_pModelDoc) {
        VARIANT_BOOL set = VARIANT_FALSE;
        m_pModelDoc->SetToggle(kPageModelSwitch, static_cast<SHORT>(m_nSavedModelSwitch), &set);
        m_bModelSwitchSaved = 0;
    }
    if (m_pDocument != nullptr && m_pDocument->GetSelectionManager() != nullptr)
        m_pDocument->GetSelectionManager()->RestoreSelectionFilters();
    // The controls and groups are let go before the page they belong to.
    m_Controls.clear();
    m_Groups.clear();
    m_pPage.Release();
    m_pModelDoc.Release();
    if (m_pHandler != nullptr) {
        // Detach comes before Release because the host may keep its own reference; a notification
        // that arrives later then finds no page.
        m_pHandler->Detach();
        m_pHandler->Release();
        m_pHandler = nullptr;
    }
}

// Returns a borrowed pointer, or null when the host refuses the group. The reference is kept in
// m_Groups, and the pointer stays good when that vector grows, because it points at the COM object
// and not at the vector's element.
IPropertyManagerPageGroup* CPropertyPageDialog::AddGroup(long id, int caption, long options) {
    if (!m_pPage) return nullptr;
    CComPtr<IPropertyManagerPageGroup> group;
    // Only S_OK counts; a group that came with another result is not recorded.
    if (m_pPage->AddGroupBox(id, HostText(Text(caption)), options, &group) != S_OK || !group) return nullptr;
    m_Groups.push_back({id, group});
    return group.p;
}

// Creates a control in the group or, when group is null, directly on the page. On success
// m_Controls keeps the reference under the id, which is how Find reaches it later; on failure
// nothing is recorded and callers that look the id up get null.
IPropertyManagerPageControl* CPropertyPageDialog::AddControl(IPropertyManagerPageGroup* group, long id, long kind,
                                                             const CString& caption, long alignment, long options,
                                                             const CString& tip) {
    CComPtr<IPropertyManagerPageControl> control;
    HRESULT result = E_FAIL;
    if (group != nullptr)
        result = group->AddControl(id, kind, HostText(caption), alignment, options, HostText(tip), &control);
    else if (m_pPage)
        result = m_pPage->AddControl(id, kind, HostText(caption), alignment, options, HostText(tip), &control);
    if (result != S_OK || !control) return nullptr;
    m_Controls.push_back({id, control});
    return control.p;
}

void CPropertyPageDialog::BuildPage() {
    CResourceSwitch resources;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    // Without a host m_pPage stays empty, and Show answers 0.
    if (host == nullptr) return;
    LONG error = 0;
    IPropertyManagerPage2* page = nullptr;
    // The handler goes in here, so notifications can arrive from this call on. Attach takes over
    // the reference the host returned without adding another.
    if (host->CreatePropertyManagerPage(HostText(Text(32890)), kPageOptions, m_pHandler, &error, &page) == S_OK &&
        page != nullptr)
        m_pPage.Attach(page);
    if (!m_pPage) return;
    // The handle is borrowed: GetModuleHandleW does not raise the library's load count, and gives
    // null when the library is not loaded.
    const HMODULE module = GetModuleHandleW(L"KVRESUD.dll");
    m_pPage->SetTitleBitmap(static_cast<LONG>(reinterpret_cast<intptr_t>(module)), 243);

    auto control = [&](IPropertyManagerPageGroup* group, long id, long kind, int caption, long align, long options,
                       int tip) {
        // AddControl takes a null group to mean the page itself. Without this test the controls of
        // a group the host refused would land directly on the page.
        if (group == nullptr) return static_cast<IPropertyManagerPageControl*>(nullptr);
        return AddControl(group, id, kind, Text(caption), align, options, Text(tip));
    };
    // The query gives an empty pointer both for a control that was not made and for one of another
    // kind, so the state is set only on a real check box.
    auto check = [&](IPropertyManagerPageGroup* group, long id, int caption, long options, bool checked) {
        CComQIPtr<IPropertyManagerPageCheckbox> box(control(group, id, kCheck, caption, 2, options, 0));
        if (box) box->SetChecked(checked ? VARIANT_TRUE : VARIANT_FALSE);
    };
    auto option = [&](IPropertyManagerPageGroup* group, long id, int caption) {
        CComQIPtr<IPropertyManagerPageOption> made(control(group, id, kOption, caption, 2, 3, 0));
        (void)made;
    };
    // Makes a selection box. The filter array holds faces and then edges, and the count passed
    // decides how much of it applies: 1 gives faces only, 2 gives both.
    auto box = [&](IPropertyManagerPageGroup* group, long id, long options, int tip, long height, bool single,
                   bool edges, long picture) {
        CComQIPtr<IPropertyManagerPageSelectionbox> made(control(group, id, kBox, 0, 2, options, tip));
        if (!made) return;
        made->SetHeight(height);
        made->SetSingleEntityOnly(single ? VARIANT_TRUE : VARIANT_FALSE);
        const LONG filters[] = {kFaces, kEdges};
        made->SetSelectionFilters(edges ? 2 : 1, filters);
        made->SetBoxSetting(picture, 0);
    };
    // The items are added in table order, so a position in the combo equals the row's index.
    // ItemCode relies on that when it turns a selection back into a type code.
    auto combo = [&](IPropertyManagerPageGroup* group, long id, const int (*items)[2], int count) {
        CComQIPtr<IPropertyManagerPageCombobox> made(control(group, id, kCombo, 0, 2, 7, 32943));
        if (!made) return;
        for (int i = 0; i < count; ++i) made->AddItem(HostText(Text(items[i][0])));
    };

    // Groups 100 and 200 hold the option buttons that choose automatic or interactive and standard
    // or sheet metal. Groups 300 and 401 hold the controls of the automatic and the interactive
    // mode; ArrangeMode shows one of these two at a time.
    IPropertyManagerPageGroup* mode = AddGroup(100, 32891, 12);
    option(mode, 101, 32892);
    option(mode, 102, 32893);
    IPropertyManagerPageGroup* kind = AddGroup(200, 32894, 4);
    option(kind, 201, 32895);
    option(kind, 202, 32896);
    IPropertyManagerPageGroup* automatic = AddGroup(300, 32897, 12);
    // The states given here last only until Show, where ApplyOptionsToControls sets each of these
    // boxes from the options.
    check(automatic, 302, 32898, 3, true);
    check(automatic, 304, 32900, 3, true);
    check(automatic, 316, 32949, 3, m_Options.m_bRecogRevolves == 1);
    check(automatic, 303, 32899, 3, m_Options.m_bRecogHoles == 1);
    check(automatic, 305, 32901, 3, m_Options.m_bRecogChamfilFeatures == 1);
    check(automatic, 306, 32902, 3, m_Options.m_bRecogRibFeatures == 1);
    check(automatic, 312, 32903, 2, true);
    check(automatic, 313, 32904, 2, true);
    check(automatic, 602, 32986, 2, true);
    check(automatic, 603, 32985, 2, true);
    control(automatic, 308, kLabel, 32905, 2, 3, 32938);
    control(automatic, 315, kLabel, 32906, 4, 7, 32938);
    control(automatic, 415, kLabel, 32907, 2, 2, 0);
    // Box 309 takes any number of faces for a local run on a standard part. Box 314 takes a single
    // face, the fixed face of a sheet metal part.
    box(automatic, 309, 7, 32942, 40, false, false, 4);
    box(automatic, 314, 6, 32941, 20, true, false, 4);
    IPropertyManagerPageGroup* interactive = AddGroup(401, 32908, 8);
    control(interactive, 402, kLabel, 32909, 2, 3, 0);
    combo(interactive, 403, kStandardItems, 12);
    combo(interactive, 404, kSheetMetalItems, 5);
    control(interactive, 405, kLabel, 32906, 2, 3, 0);
    // Box 406 is the main box of the interactive mode and starts with edges allowed, as type 0
    // needs. Box 408 further down holds the one second face that some types ask for.
    box(interactive, 406, 7, 32939, 40, false, true, 8);
    control(interactive, 407, kLabel, 32924, 2, 3, 0);
    control(interactive, 416, kLabel, 32907, 2, 3, 0);
    control(interactive, 414, kLabel, 32925, 2, 3, 0);
    box(interactive, 408, 7, 32940, 20, true, false, 4);
    check(interactive, 409, 32926, 3, false);
    check(interactive, 410, 32927, 3, false);
    check(interactive, 411, 32928, 3, false);
    check(interactive, 412, 32929, 3, false);
    check(interactive, 413, 32930, 3, false);
    // The six buttons belong to no group, so they stay on the page whichever mode group is
    // visible.
    AddControl(nullptr, 502, kButton, Text(32931), 2, 3, CString());
    AddControl(nullptr, 505, kButton, UpToBlank(Text(32932)), 2, 3, Text(32948));
    const CString tree = Text(32936);
    // The button shows the first word, with "..." added only when something was cut off, and the
    // whole string as its tip. "Feature Tree" would become "Feature..."; a single word stays as it
    // is.
    CString treeCaption = UpToBlank(tree);
    if (treeCaption != tree) treeCaption += L"...";
    AddControl(nullptr, 503, kButton, treeCaption, 2, 3, tree);
    AddControl(nullptr, 500, kButton, Text(32933), 2, 2, CString());
    AddControl(nullptr, 501, kButton, Text(32934), 2, 2, CString());
    AddControl(nullptr, 504, kButton, Text(32935), 2, 3, CString());
}

// Prepares the controls while the page is still hidden, shows it, and then restores what depends
// on the shown page. Returns 1 when the host showed it and 0 otherwise, also when BuildPage made
// no page.
int CPropertyPageDialog::Show() {
    if (!m_pPage) return 0;
    UpdateUndoRedoButtons();
    UpdateTreeButtons();
    ApplyOptionsToControls();
    if (m_pDocument != nullptr) {
        CComQIPtr<IPartDoc> part(m_pModelDoc.p);
        // The larger of the document's and the host's body count decides: 1 and 3 count as 3. The
        // document's figure alone serves when the host gives none.
        LONG bodies = m_pDocument->m_nBodyCount;
        LONG hostBodies = 0;
        if (part && part->GetBodyCount(&hostBodies) == S_OK) bodies = std::max(bodies, hostBodies);
        // Sheet metal is offered only for a single body. The option is cleared as well as the
        // button disabled, because the saved options may ask for sheet metal and ArrangeMode below
        // goes by the option.
        if (bodies > 1) {
            if (IPropertyManagerPageControl* sheetMetal = Find(202)) {
                sheetMetal->SetEnabled(VARIANT_FALSE);
                m_Options.m_bIsSheetMetalRadioChecked = 0;
            }
        }
    }
    ArrangeMode(m_Options.m_bIsInteractiveRadioChecked, m_Options.m_bIsSheetMetalRadioChecked);
    int shown = 0;
    {
        // The host shows the page under its own resources; the braces end the switch straight
        // after the call.
        CHostResourceSwitch hostResources;
        if (m_pPage->Show() == S_OK) {
            shown = 1;
            // A flag shared by all documents; AfterPageClose clears it.
            KVDocument::m_bPropertyPageActive = 1;
        }
    }
    m_bShown = shown;
    // ArrangeMode has applied the default type of the mode, so the type kept in the options is put
    // back now, together with the focus. The boxes' marks are then read from the host for the
    // selections to come.
    RestoreFeatureType();
    ReadSelectionMarks();
    return shown;
}

int CPropertyPageDialog::IsShown() const { return m_bShown; }

// ---- control access ------------------------------------------------------------------------------

IPropertyManagerPageControl* CPropertyPageDialog::Find(long id) const {
    // The result is borrowed from m_Controls and is null for an id that was never made. The
    // helpers below rely on that and pass over missing controls.
    for (const Control& control : m_Controls)
        if (control.id == id) return control.control.p;
    return nullptr;
}

IPropertyManagerPageGroup* CPropertyPageDialog::FindGroup(long id) const {
    for (const Group& group : m_Groups)
        if (group.id == id) return group.group.p;
    return nullptr;
}

void CPropertyPageDialog::SetVisible(long id, bool visible) {
    if (IPropertyManagerPageControl* control = Find(id)) control->SetVisible(visible ? VARIANT_TRUE : VARIANT_FALSE);
}

void CPropertyPageDialog::SetGroupVisible(long id, bool visible) {
    if (IPropertyManagerPageGroup* group = FindGroup(id)) group->SetVisible(visible ? VARIANT_TRUE : VARIANT_FALSE);
}

// An id may stand for a check box or an option button, so both interfaces are tried. For a missing
// control both queries come back empty and nothing happens.
void CPropertyPageDialog::SetChecked(long id, bool checked) {
    IPropertyManagerPageControl* control = Find(id);
    const VARIANT_BOOL value = checked ? VARIANT_TRUE : VARIANT_FALSE;
    if (CComQIPtr<IPropertyManagerPageCheckbox> box(control); box) box->SetChecked(value);
    else if (CComQIPtr<IPropertyManagerPageOption> option(control); option) option->SetChecked(value);
}

bool CPropertyPageDialog::IsChecked(long id) const {
    IPropertyManagerPageControl* control = Find(id);
    // The answer stays false when the control is missing or is neither a check box nor an option
    // button.
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (CComQIPtr<IPropertyManagerPageCheckbox> box(control); box) box->GetChecked(&checked);
    else if (CComQIPtr<IPropertyManagerPageOption> option(control); option) option->GetChecked(&checked);
    return checked != VARIANT_FALSE;
}

int CPropertyPageDialog::CurrentItem(long id) const {
    CComQIPtr<IPropertyManagerPageCombobox> combo(Find(id));
    // -1 stands for no choice or no such combo; ItemCode turns it into -1 again, so callers need
    // only one test.
    LONG item = -1;
    if (combo) combo->GetCurrentSelection(&item);
    return static_cast<int>(item);
}

void CPropertyPageDialog::SetCurrentItem(long id, int item) {
    CComQIPtr<IPropertyManagerPageCombobox> combo(Find(id));
    if (combo) combo->SetCurrentSelection(item);
}

void CPropertyPageDialog::FocusBox(long id) {
    CComQIPtr<IPropertyManagerPageSelectionbox> box(Find(id));
    if (box) box->SetSelectionFocus();
}

// Works on box 406 alone. As in BuildPage, the count picks faces only or faces and edges out of
// the same array.
void CPropertyPageDialog::SetFirstBoxFilter(bool edges) {
    CComQIPtr<IPropertyManagerPageSelectionbox> box(Find(406));
    const LONG filters[] = {kFaces, kEdges};
    if (box) box->SetSelectionFilters(edges ? 2 : 1, filters);
}

// ---- the host's notifications --------------------------------------------------------------------

void CPropertyPageDialog::OnPageClose(long reason) {
    // A reason above 5 changes nothing: neither the action after closing nor the options are
    // touched.
    if (m_pDocument == nullptr || reason > 5) return;
    // The page was closed by one of its own commands, which has already put its follow-up into
    // m_pfnAfterClose. The controls are read for the last time here and the options saved. On the
    // other paths nothing is saved and the follow-up becomes EndRecognition.
    if (reason == 1 && m_bCloseByCommand == 1) {
        ReadControls();
        m_Options.Save();
        return;
    }
    // For these two reasons the document's m_bRestoreOnClose is cleared before the run is ended.
    if (reason == 3 || reason == 4) m_pDocument->m_bRestoreOnClose = 0;
    m_pfnAfterClose = AfterClose::EndRecognition;
}

void CPropertyPageDialog::AfterPageClose() {
    KVDocument::m_bPropertyPageActive = 0;
    m_bShown = 0;
    // A replayed command that closes the page and then does the work itself sets m_bRunAfterClose
    // to 0, as otherwise the work would be done twice. The skip holds for one close: the flag goes
    // back to 1 here.
    if (m_bRunAfterClose == 0) {
        m_bRunAfterClose = 1;
        return;
    }
    RunAfterClose();
}

void CPropertyPageDialog::RunAfterClose() {
    // The value was set before the page closed, by CloseByCommand or by OnPageClose.
    switch (m_pfnAfterClose) {
    case AfterClose::ShowFeatureTree: RunShowFeatureTree(); break;
    case AfterClose::MapFeatures: RunMapFeatures(); break;
    case AfterClose::EndRecognition: EndRecognition(); break;
    case AfterClose::None: break;
    }
}

void CPropertyPageDialog::OnPageHelp(VARIANT_BOOL* handled) {
    if (KVHelpSystem* help = KVHelpSystem::Instance()) help->ShowHelp(1006, 1);
    // Reported as handled even when there is no help system.
    if (handled != nullptr) *handled = VARIANT_TRUE;
}

void CPropertyPageDialog::OnCheckBox(long id, VARIANT_BOOL checked) {
    const bool on = checked != VARIANT_FALSE;
    // Volumes are added or removed only along with basic features, so box 304 is usable only while
    // 302 is ticked.
    if (id == 302) {
        EnableAddRemoveVolumes(on ? 1 : 0);
    } else if (id >= 409 && id <= 412) {
        // The four boxes share one flag, which therefore holds the state of the box clicked last:
        // ticking 409 and then clearing 410 leaves it at 0.
        m_bExpandSelection = on ? 1 : 0;
        if (on) ExpandSelection();
    }
}

void CPropertyPageDialog::OnOption(long id) {
    switch (id) {
    // Each button changes one of the two choices and passes the other on unchanged from the
    // options, which ArrangeMode keeps up to date.
    case 101: ArrangeMode(0, m_Options.m_bIsSheetMetalRadioChecked); break;
    case 102: ArrangeMode(1, m_Options.m_bIsSheetMetalRadioChecked); break;
    case 201: ArrangeMode(m_Options.m_bIsInteractiveRadioChecked, 0); break;
    case 202: ArrangeMode(m_Options.m_bIsInteractiveRadioChecked, 1); break;
    default: break;
    }
    // ArrangeMode has just applied type 0 or 13; this returns to the combo positions held in the
    // options.
    RestoreFeatureType();
}

void CPropertyPageDialog::OnButton(long id) {
    switch (id) {
    case 500: RunUndo(false); break;
    case 501: RunUndo(true); break;
    case 502:
        // One button serves both modes; the option set by ArrangeMode decides which recognition
        // runs.
        if (m_Options.m_bIsInteractiveRadioChecked == 1) RunRecognizeFeature();
        else RunAutomaticRecognition();
        break;
    case 503: {
        // The raw callback line of the tree command, recorded whatever the run status.
        if (KVJournalManager* journal = Journal()) {
            CString line;
            line.Format(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"%s\")\n",
                        L"CPropertyPageDialog::OnShowFeatureTree");
            journal->RecordLine(line, nullptr);
        }
        // The tree is not opened here: the close leads through OnPageClose and AfterPageClose to
        // RunShowFeatureTree.
        CloseByCommand(AfterClose::ShowFeatureTree);
        break;
    }
    case 504: RunRecognizeDeleteFaces(); break;
    case 505: CloseByCommand(AfterClose::MapFeatures); break;
    default: break;
    }
}

void CPropertyPageDialog::OnComboSelection(long id, long item) {
    if (id == 403) {
        const int code = ItemCode(kStandardItems, 12, item);
        if (code < 0) return;
        ApplyFeatureType(code);
        // These positions are the types that ExpandSelection can grow: boss revolve, cut revolve,
        // fillet, chamfer and hole. Item 4, for instance, is code 2, the fillet.
        if ((item == 2 || item == 3 || item == 4 || item == 5 || item == 8) && m_bExpandSelection == 1) ExpandSelection();
    } else if (id == 404) {
        const int code = ItemCode(kSheetMetalItems, 5, item);
        if (code < 0) return;
        ApplyFeatureType(code);
        // The row of the base flange, code 13, has reselect off, so its faces are selected again
        // here. For the other items ApplyFeatureType follows the row.
        if (item == 0) ReselectFirstBoxFaces();
    }
}

void CPropertyPageDialog::OnSelectionListChanged(long id, long count) {
    // Expands only when box 406 has grown: going from 2 to 3 entities does it, removing one does
    // not. The accept flag is 0 while SelectEntityWithMark runs, so the faces added by an
    // expansion do not set off another one.
    if (m_bAcceptSelectionChange == 1 && count != 0 && id == 406 && count > m_nFirstBoxCount) {
        const int item = CurrentItem(403);
        // Each type asks its own box: fillets 409, chamfers 410, and revolves and holes share 411.
        if ((item == 4 && IsChecked(409)) || (item == 5 && IsChecked(410)) ||
            ((item == 2 || item == 3 || item == 8) && IsChecked(411)))
            ExpandSelection();
    }
    // The count is also stored when nothing was expanded and while the page itself selects, so the
    // next change is compared with the selection as it then stands.
    m_nFirstBoxCount = static_cast<int>(count);
}

void CPropertyPageDialog::OnSelectionBoxFocus(long id) {
    // Entering the box catches up on faces that were selected while the focus was elsewhere.
    if (id == 406 && m_bExpandSelection == 1) ExpandSelection();
}

// ---- modes and types -----------------------------------------------------------------------------

void CPropertyPageDialog::ArrangeMode(int interactive, int sheetMetal) {
    // Puts the page into one of the four modes. The faces already picked are collected from the
    // boxes, the selection is cleared, and the faces are selected again with the mark of the new
    // mode's box. Both choices are stored first, since OnOption and RestoreFeatureType read them
    // from the options.
    m_Options.m_bIsInteractiveRadioChecked = interactive;
    m_Options.m_bIsSheetMetalRadioChecked = sheetMetal;
    SetGroupVisible(300, interactive == 0);
    SetGroupVisible(401, interactive == 1);
    SetVisible(504, interactive == 1);
    KVSelectionManager* selection = m_pDocument != nullptr ? m_pDocument->GetSelectionManager() : nullptr;
    MODENT_LIST faces;
    MODENT_LIST secondFaces;
    if (interactive == 0) {
        // Standard parts get the local-face box 309 with its labels, sheet metal gets the
        // fixed-face box 314 with its label and the four bend and flange boxes.
        for (long id : {308L, 315L, 309L}) SetVisible(id, sheetMetal == 0);
        for (long id : {415L, 314L}) SetVisible(id, sheetMetal == 1);
        for (long id : {312L, 313L, 602L, 603L}) SetVisible(id, sheetMetal == 1);
        // Fillets and chamfers are offered for standard parts only, which matches the test for a
        // chosen feature in RunAutomaticRecognition.
        SetVisible(305, sheetMetal == 0);
        for (long id : {302L, 303L, 304L, 306L, 316L}) SetVisible(id, true);
        if (selection != nullptr) {
            selection->ClearSelectionFilters();
            selection->SetSelectionFilter(kFaces, 1);
        }
        // The three calls append to one list, so their order decides which face comes first. That
        // matters for sheet metal, where only the first face is kept: a face from the interactive
        // box goes before one from box 314 or 309.
        GetSelectedFaces(faces);
        GetFourthSelectionFaces(faces);
        GetThirdSelectionFaces(faces);
    } else {
        SetVisible(403, sheetMetal == 0);
        SetVisible(404, sheetMetal == 1);
        // Each mode starts with its first type. Rows 0 and 13 have reselect off, so this call
        // leaves the selection alone and the boxes can still be read below.
        ApplyFeatureType(sheetMetal == 1 ? 13 : 0);
        GetThirdSelectionFaces(faces);
        GetSelectedFaces(faces);
        GetFourthSelectionFaces(faces);
        // The second box's face is carried over only in interactive sheet metal; otherwise it goes
        // with the clearing.
        if (sheetMetal == 1) GetSecondSelectionFaces(secondFaces);
    }
    // The faces go over into the box of the new mode; the page's own clearing is no journal line.
    if (m_pDocument != nullptr) {
        KVJournalManager* journal = Journal();
        if (journal != nullptr) journal->BlockKvCommand();
        m_pDocument->ClearSelection2();
        if (journal != nullptr) journal->UnBlockKvCommand();
    }
    if (interactive == 0) {
        const long mark = sheetMetal == 1 ? m_nFourthSelectionMark : m_nThirdSelectionMark;
        // Box 314 holds one face, so of, say, three collected faces only the first is selected
        // again. A standard part keeps them all.
        const int count = sheetMetal == 1 ? std::min(faces.num_ents(), 1) : faces.num_ents();
        for (int i = 0; i < count; ++i) SelectEntityWithMark(static_cast<IDispatch*>(faces[i]), 1, mark);
    } else {
        for (int i = 0; i < faces.num_ents(); ++i) {
            // Select is called directly here and not through SelectEntityWithMark, so the accept
            // flag stays up and OnSelectionListChanged treats these faces like the user's own
            // picks.
            CComQIPtr<IEntity> entity(static_cast<IDispatch*>(faces[i]));
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (entity) entity->Select(VARIANT_TRUE, m_nFirstSelectionMark, &selected);
        }
        if (sheetMetal == 1 && secondFaces.num_ents() > 0)
            SelectEntityWithMark(static_cast<IDispatch*>(secondFaces[0]), 1, m_nSecondSelectionMark);
    }
    // Set last and by code, because a replayed command gets here without a click on the option
    // buttons.
    SetChecked(101, interactive == 0);
    SetChecked(102, interactive == 1);
    SetChecked(201, sheetMetal == 0);
    SetChecked(202, sheetMetal == 1);
}

// Switches the interactive type: which extra controls are visible, what box 406 and the document's
// selection accept, and whether the faces are selected again. An unknown code leaves the current
// type and the controls as they were.
void CPropertyPageDialog::ApplyFeatureType(int code) {
    const TypeRow* row = FindTypeRow(code);
    if (row == nullptr) return;
    m_FeatureType = code;
    for (long id : kTypeControls)
        SetVisible(id, std::find(row->shown.begin(), row->shown.end(), id) != row->shown.end());
    SetFirstBoxFilter(row->edges);
    // The document's filters are set to the same kinds as the box, starting from none so that
    // nothing of the previous type stays allowed.
    if (KVSelectionManager* selection = m_pDocument != nullptr ? m_pDocument->GetSelectionManager() : nullptr) {
        selection->ClearSelectionFilters();
        selection->SetSelectionFilter(kFaces, 1);
        if (row->edges) selection->SetSelectionFilter(kEdges, 1);
    }
    if (code == 17) {
        // A sweep takes one path face; the box keeps to one entity from then on.
        CComQIPtr<IPropertyManagerPageSelectionbox> box(Find(406));
        if (box) box->SetSingleEntityOnly(VARIANT_TRUE);
    }
    // Comes after the filters, so the faces are selected under the new type's rules.
    if (row->reselect) ReselectFirstBoxFaces();
}

void CPropertyPageDialog::RestoreFeatureType() {
    // Only the interactive mode has a type to restore. In the automatic mode just the focus below
    // is set.
    if (IsChecked(102)) {
        SetCurrentItem(403, m_Options.m_nStandardTypeIndex);
        SetCurrentItem(404, m_Options.m_nSheetMetalTypeIndex);
        if (m_Options.m_bIsSheetMetalRadioChecked == 1) {
            const int code = ItemCode(kSheetMetalItems, 5, m_Options.m_nSheetMetalTypeIndex);
            // A stored position of -1, when no item was chosen, leaves the type that ArrangeMode
            // applied.
            if (code >= 0) {
                ApplyFeatureType(code);
                if (m_Options.m_nSheetMetalTypeIndex == 0) ReselectFirstBoxFaces();
            }
        } else {
            const int code = ItemCode(kStandardItems, 12, m_Options.m_nStandardTypeIndex);
            if (code >= 0) ApplyFeatureType(code);
        }
    }
    // The focus goes to the box of the current mode: 406 for interactive, 314 for automatic sheet
    // metal, 309 for automatic standard.
    if (m_Options.m_bIsInteractiveRadioChecked == 1) FocusBox(406);
    else if (m_Options.m_bIsSheetMetalRadioChecked == 1) FocusBox(314);
    else FocusBox(309);
}

void CPropertyPageDialog::ReadSelectionMarks() {
    // The mark is the number the host gives to each entity picked into a box. The GetSelected and
    // Select methods use it to tell the boxes apart, so each field must go with its own box.
    const std::pair<long, long*> boxes[] = {{309, &m_nThirdSelectionMark},
                                            {406, &m_nFirstSelectionMark},
                                            {408, &m_nSecondSelectionMark},
                                            {314, &m_nFourthSelectionMark}};
    for (const auto& [id, field] : boxes) {
        CComQIPtr<IPropertyManagerPageSelectionbox> box(Find(id));
        LONG mark = -1;
        // The old value stays when the box is missing or the host gives no mark.
        if (box && box->GetMark(&mark) == S_OK) *field = mark;
    }
}

void CPropertyPageDialog::ReselectFirstBoxFaces() {
    MODENT_LIST faces;
    // The faces are read before the selection is cleared and then put back with the first box's
    // mark. Edges, and entities with other marks, are not put back, so edges picked for an extrude
    // are gone once a faces-only type is chosen.
    GetSelectedFaces(faces);
    if (m_pDocument != nullptr) {
        KVJournalManager* journal = Journal();
        // The page's own clearing is kept out of the journal, which would otherwise repeat it as a
        // user's step.
        if (journal != nullptr) journal->BlockKvCommand();
        m_pDocument->ClearSelection2();
        if (journal != nullptr) journal->UnBlockKvCommand();
    }
    for (int i = 0; i < faces.num_ents(); ++i) {
        CComQIPtr<IEntity> entity(static_cast<IDispatch*>(faces[i]));
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (entity) entity->Select(VARIANT_TRUE, m_nFirstSelectionMark, &selected);
    }
    FocusBox(406);
}

void CPropertyPageDialog::ExpandSelection() {
    if (m_pDocument == nullptr || m_pDocument->GetSelectionManager() == nullptr) return;
    MODENT_LIST faces;
    // The list was empty before the call, so 0 means that the box holds no face to start from.
    if (GetSelectedFaces(faces) == 0) return;
    MODENT_LIST chain;
    MODENT_LIST ends;
    MODENT_LIST seeds;
    // The search gets its own copy, so that faces still lists what was selected before when the
    // result is compared with it.
    seeds.add(faces);
    // Stays 1 for types without a case. They pass the test below with nothing to add, and the
    // shared set then receives an empty list.
    int expanded = 1;
    switch (m_FeatureType) {
    case 5:
    case 6:
    // Revolves and holes grow along the chain of revolved faces, and the faces at the ends of the
    // chain come back in a list of their own.
    case 7: expanded = GetRevolvedChainFaces(seeds, chain, ends); break;
    case 2: expanded = ExpandFilletSelection(seeds, chain); break;
    case 3: expanded = ExpandChamferSelection(seeds, chain); break;
    default: break;
    }
    if (expanded == 0) return;
    MODENT_LIST grown;
    grown.add(chain);
    grown.add(ends);
    // Only faces not yet in the box are selected. With faces A and B picked and A, B and C found,
    // just C is added.
    for (int i = 0; i < grown.num_ents(); ++i)
        if (faces.find(grown[i]) == 0) SelectEntityWithMark(static_cast<IDispatch*>(grown[i]), 1, m_nFirstSelectionMark);
    // The shared set gets everything that was found, including faces that were selected already.
    if (CInteractiveSelectionSet* shared = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr)
        shared->SetMarkedFaces(grown);
}

void CPropertyPageDialog::EnableAddRemoveVolumes(int enable) {
    if (IPropertyManagerPageControl* control = Find(304)) control->SetEnabled(enable != 0 ? VARIANT_TRUE : VARIANT_FALSE);
}

// ---- selection boxes -----------------------------------------------------------------------------

int CPropertyPageDialog::GetSelectedEntities(MODENT_LIST& list, long mark, long type) const {
    IModelDoc* model = m_pModelDoc.p;
    CComPtr<IModelDoc> active;
    if (model == nullptr) {
        // Without a model of its own the page asks the host for the active document. Attach takes
        // over that reference, and active holds it until the method ends.
        active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
        model = active.p;
    }
    CComPtr<ISelectionMgr> selection;
    if (model == nullptr || model->GetSelectionManager(&selection) != S_OK || !selection) return list.num_ents();
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    // The host counts the selected objects from 1.
    for (LONG i = 1; i <= count; ++i) {
        LONG objectMark = 0;
        selection->GetSelectedObjectMark(i, &objectMark);
        if (mark != -1 && objectMark != mark) continue;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) continue;
        if (type == kFaces || type == -1) {
            CComQIPtr<IFace2> face(object.p);
            if (face) {
                list.push(face.p);
                // An object taken as a face is not tried as an edge as well.
                continue;
            }
        }
        if (type == kEdges || type == -1) {
            CComQIPtr<IEdge> edge(object.p);
            if (edge) list.push(edge.p);
        }
    }
    return list.num_ents();
}

// The six methods below differ only in the box, given by its mark, and in the kind of entity.
// Edges are read from the first box alone.
int CPropertyPageDialog::GetSelectedFaces(MODENT_LIST& faces) const {
    return GetSelectedEntities(faces, m_nFirstSelectionMark, kFaces);
}
int CPropertyPageDialog::GetSelectedEdges(MODENT_LIST& edges) const {
    return GetSelectedEntities(edges, m_nFirstSelectionMark, kEdges);
}
int CPropertyPageDialog::GetSecondSelectionFaces(MODENT_LIST& faces) const {
    return GetSelectedEntities(faces, m_nSecondSelectionMark, kFaces);
}
int CPropertyPageDialog::GetThirdSelectionFaces(MODENT_LIST& faces) const {
    return GetSelectedEntities(faces, m_nThirdSelectionMark, kFaces);
}
int CPropertyPageDialog::GetFourthSelectionFaces(MODENT_LIST& faces) const {
    return GetSelectedEntities(faces, m_nFourthSelectionMark, kFaces);
}

int CPropertyPageDialog::SelectEntityWithMark(IDispatch* entity, int append, long mark) {
    // The host may report the change while Select is still running, so the flag is lowered around
    // the call and OnSelectionListChanged does not expand a selection the page made itself.
    m_bAcceptSelectionChange = 0;
    CComQIPtr<IEntity> selectable(entity);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (selectable) selectable->Select(append != 0 ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
    m_bAcceptSelectionChange = 1;
    // 0 in each case, so it does not tell whether the host accepted the entity.
    return 0;
}

namespace {
template <class Page>
int SelectAll(Page& page, const MODENT_LIST& entities, long mark) {
    // The entities are added to the existing selection; nothing is cleared first. The count
    // returned is the length of the list, whether or not the host took each entity.
    for (int i = 0; i < entities.num_ents(); ++i) page.SelectEntityWithMark(static_cast<IDispatch*>(entities[i]), 1, mark);
    return entities.num_ents();
}
}  // namespace

int CPropertyPageDialog::SelectFirstBoxFaces(const MODENT_LIST& faces) { return SelectAll(*this, faces, m_nFirstSelectionMark); }
int CPropertyPageDialog::SelectFirstBoxEdges(const MODENT_LIST& edges) { return SelectAll(*this, edges, m_nFirstSelectionMark); }
int CPropertyPageDialog::SelectSecondBoxFaces(const MODENT_LIST& faces) { return SelectAll(*this, faces, m_nSecondSelectionMark); }
int CPropertyPageDialog::SelectThirdBoxFaces(const MODENT_LIST& faces) { return SelectAll(*this, faces, m_nThirdSelectionMark); }
int CPropertyPageDialog::SelectFourthBoxFaces(const MODENT_LIST& faces) { return SelectAll(*this, faces, m_nFourthSelectionMark); }

// ---- commands ------------------------------------------------------------------------------------

void CPropertyPageDialog::Message(int textId) {
    // The message text comes from the resource library, so the switch must last through Display.
    CResourceSwitch resources;
    Outcome(0, SeverityInformation).Display(static_cast<UINT>(textId), 26000);
}

void CPropertyPageDialog::JournalCommand(const wchar_t* name) {
    // A command that is being replayed is not written a second time. The line reads, for example,
    // "CPropertyPageDialog::OnUndo"; the names passed in are those of the replay methods further
    // down, so a renamed method needs the same change here.
    if (MacroRuns()) return;
    if (KVJournalManager* journal = Journal()) journal->WriteCommand(CString(L"CPropertyPageDialog") + L"::" + name);
}

void CPropertyPageDialog::CloseByCommand(AfterClose action) {
    // Both fields are set before Close, because the host's closing notifications read them:
    // OnPageClose looks at the flag, and RunAfterClose at the action.
    m_pfnAfterClose = action;
    m_bCloseByCommand = 1;
    if (m_pPage) m_pPage->Close(VARIANT_TRUE);
}

void CPropertyPageDialog::JournalSelection() {
    if (MacroRuns()) return;
    KVJournalManager* journal = Journal();
    if (journal == nullptr) return;
    // Recorded first, so that a replay starts from an empty selection and not from whatever is
    // selected at that moment.
    CString clear(L"Part.ClearSelection");
    journal->RecordLine(clear, nullptr);
    auto record = [&](const MODENT_LIST& list, bool edges, long mark) {
        for (int i = 0; i < list.num_ents(); ++i) {
            FRPosition point;
            if (edges) {
                // An entity is recorded without a name, as a kind, a point and a mark. An edge is
                // given by its middle and a face by a point on it, which is what lets the replay
                // find it again.
                MOD_EDGE edge(list[i]);
                point = edge.mid_pos();
            } else {
                MOD_FACE face(list[i]);
                point = face.get_point_on_face();
            }
            double x = point.x(), y = point.y(), z = point.z();
            int boxMark = static_cast<int>(mark);
            journal->RecordSelectionByMark(L"Part.AndSelectByMark", L"\"\"", edges ? L"\"EDGE\"" : L"\"FACE\"", x, y, z,
                                           boxMark, nullptr);
        }
    };
    MODENT_LIST firstFaces, firstEdges, second, third, fourth;
    GetSelectedFaces(firstFaces);
    GetSelectedEdges(firstEdges);
    GetSecondSelectionFaces(second);
    GetThirdSelectionFaces(third);
    GetFourthSelectionFaces(fourth);
    // The first box's faces and edges share one mark; the kind written in the line tells them
    // apart.
    record(firstFaces, false, m_nFirstSelectionMark);
    record(firstEdges, true, m_nFirstSelectionMark);
    record(second, false, m_nSecondSelectionMark);
    record(third, false, m_nThirdSelectionMark);
    record(fourth, false, m_nFourthSelectionMark);
}

CString CPropertyPageDialog::BuildFeatureKindList() {
    CString list;
    // Works from the document's flags and not from the page's options, so ReadControls or the
    // replayed setters must have filled them before.
    const bool sheetMetal = KVDocument::m_bRecognizeSheetMetal == 1;
    if (KVDocument::m_bRecognizeBasicFeatures == 1) list += L"Extrudes,";
    // Volumes count only together with basic features.
    if (KVDocument::m_bAddRemoveVolumes == 1 && KVDocument::m_bRecognizeBasicFeatures == 1) list += L"Volume,";
    if (KVDocument::m_bRecognizeRevolves == 1) list += L"Revolves,";
    if (KVDocument::m_bRecognizeHoles == 1) list += L"Holes,";
    if (KVDocument::m_bRecognizeChamFil == 1 && !sheetMetal) list += L"Fillets_Chamfers,";
    if (KVDocument::m_bRecoginzeRibFeatures == 1) list += L"Ribs,";
    if (KVDocument::m_bRecognizeBaseFlange == 1 && sheetMetal) list += L"BaseFlange,";
    if (KVDocument::m_bRecognizeSketchedBends == 1 && sheetMetal) list += L"Sketched-Bends,";
    if (list.IsEmpty()) return CString(L"None");
    // Drops the trailing comma. Basic features, volumes and holes build "Extrudes,Volume,Holes,",
    // 22 characters, of which 21 are kept.
    return list.Left(list.GetLength() - 1);
}

void CPropertyPageDialog::RunAutomaticRecognition() {
    // In a replay the options come from the recorded setters, and reading the controls would
    // overwrite them with what the page shows.
    if (!MacroRuns()) {
        ReadControls();
        m_Options.JournalAutomaticOptions();
    }
    // The journal gets the options, then the selection, then the command, so that a replay has
    // everything in place when the command runs.
    JournalSelection();
    JournalCommand(L"OnAutomaticRecognition");
    const CPropertyPageOptions& o = m_Options;
    const bool sheetMetal = o.m_bIsSheetMetalRadioChecked == 1;
    // At least one kind that applies to the mode must be ticked. Adding and removing volumes does
    // not count by itself, and fillets and chamfers do not count for sheet metal.
    const bool chosen =
        sheetMetal ? (o.m_bRecogBasicFeatures || o.m_bRecogHoles || o.m_bRecogRevolves || o.m_bRecogRibFeatures ||
                      o.m_bRecogBaseFlange || o.m_bRecogSketchedBends || o.m_bRecogAutoHemBends || o.m_bRecogAutoEdgeBends)
                   : (o.m_bRecogBasicFeatures || o.m_bRecogChamfilFeatures || o.m_bRecogHoles || o.m_bRecogRevolves ||
                      o.m_bRecogRibFeatures);
    if (!chosen) {
        Message(32998);
        return;
    }
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    if (sheetMetal) document->SynchronizeSheetMetalFixedFace();
    if (CInteractiveSelectionSet* shared = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr) shared->FillFromPage();
    MODENT_LIST localFaces;
    MODENT_LIST fixedFaces;
    // Box 309 gives the faces of a local run, box 314 the fixed face of a sheet metal run.
    GetThirdSelectionFaces(localFaces);
    GetFourthSelectionFaces(fixedFaces);
    // A sheet metal run needs a fixed face. The same message answers a fixed face that is not
    // planar, further down.
    if (sheetMetal && fixedFaces.num_ents() == 0) {
        Message(32887);
        return;
    }
    if (sheetMetal && KVDocument::m_bRecognizeBaseFlange == 1 && document->m_nFeaturesBeforeEdited > 0) {
        // A base flange must be the part's first feature.
        Message(32956);
        return;
    }
    if (sheetMetal && fixedFaces.num_ents() > 0 && !IsPlanarFace(MOD_FACE(fixedFaces[0]))) {
        Message(32887);
        return;
    }
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    // ReadControls leaves this flag out, because only an automatic run uses the option;
    // RunRecognizeFeature sets it to 0.
    KVDocument::m_bRecognizeRevolves = o.m_bRecogRevolves == 1 ? 1 : 0;
    // Gives, for example, "<KORVATH>CMD:RecognizeFeatures OPTION:Automatic OPTION:Standard
    // OPTION:Extrudes,Holes</KORVATH>". The blanks at the ends of the parts separate the fields.
    CString record = CString(L"<KORVATH>") + L"CMD:RecognizeFeatures " + L"OPTION:Automatic " + L"OPTION:" +
                     (KVDocument::m_bRecognizeSheetMetal == 1 ? L"SheetMetal " : L"Standard ") + L"OPTION:" +
                     BuildFeatureKindList() + L"</KORVATH>";
    if (g_pKVApp != nullptr) g_pKVApp->LogPerformance(record);
    // Faces in box 309 limit the run to those faces, for standard parts only. Everything below is
    // the run over the whole part.
    if (localFaces.num_ents() > 0 && !sheetMetal) {
        RecognizeLocalFeatures(localFaces);
        return;
    }
    CWaitCursor wait;
    // The manager is reset and the undo records are cleared before the new run, so that nothing of
    // an earlier recognition is left for it to build on.
    if (document->m_pAutomaticRecogMgr != nullptr) document->m_pAutomaticRecogMgr->ReInitAutomaticRecogMgr();
    document->m_bRepeatRun = 1;
    document->NotifyPFTreeMgrOnTailClearUndo();
    document->TailClearUndo();
    document->DestroyGraphicsView();
    if (document->m_pAutomaticRecogMgr != nullptr) document->m_pAutomaticRecogMgr->AddPassSeparator();
    document->RecognizeFeaturesInModeller();
    // Makes sure that AfterPageClose opens the feature tree even if an earlier close had been told
    // to skip its action.
    m_bRunAfterClose = 1;
    CloseByCommand(AfterClose::ShowFeatureTree);
}

void CPropertyPageDialog::RecognizeLocalFeatures(const MODENT_LIST& localFaces) {
    // The caller has already tested the document for null.
    KVDocument* document = m_pDocument;
    if (CLocalFeatureRecogMgr* manager = document->GetLocalRecogMgr()) {
        // The manager keeps its list between runs, so the faces of the last run are removed first.
        manager->GetLocalFaceList().clear();
        MODENT_LIST sources;
        for (int i = 0; i < localFaces.num_ents(); ++i) {
            // Each picked face is replaced by the face it is linked to; where there is no link the
            // picked face itself is used.
            const MOD_FACE source = GetPartLinkFace(MOD_FACE(localFaces[i]));
            sources.add(source.isNULL() ? MOD_FACE(localFaces[i]) : source);
        }
        manager->GetLocalFaceList().add(sources);
    }
    document->ClearSelection();
    document->RecognizeLocalFeaturesInModeller();
    CloseByCommand(AfterClose::ShowFeatureTree);
}

void CPropertyPageDialog::RunRecognizeFeature() {
    // Read in a replay as well, unlike in the automatic run. The replayed setters for the options
    // used here therefore tick the check boxes too.
    ReadControls();
    // With the count back at 0 the next pick is seen as growth and can be expanded.
    m_nFirstBoxCount = 0;
    JournalSelection();
    if (!MacroRuns()) {
        if (KVJournalManager* journal = Journal()) {
            CString line;
            // A fillet, for instance, is recorded as "CPropertyPageDialog::m_FeatureType 2".
            line.Format(L"CPropertyPageDialog::m_FeatureType %d", m_FeatureType);
            journal->WriteCommand(line);
        }
        m_Options.JournalInteractiveOptions();
    }
    JournalCommand(L"OnRecognizeFeature");
    if (CInteractiveSelectionSet* shared = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr) shared->FillFromPage();
    MODENT_LIST faces, edges, second;
    GetSelectedFaces(faces);
    GetSelectedEdges(edges);
    GetSecondSelectionFaces(second);
    // Both flags belong to the automatic run and may still be set from one; ReadControls does not
    // touch them.
    KVDocument::m_bRecognizeRevolves = 0;
    KVDocument::m_bRecognizeAutomaticFeatures = 0;
    CString record = CString(L"<KORVATH>") + L"CMD:RecognizeFeatures " + L"OPTION:Interactive " + L"OPTION:" +
                     (KVDocument::m_bRecognizeSheetMetal == 1 ? L"SheetMetal " : L"Standard ") + L"OPTION:" +
                     TypeLogName(m_FeatureType) + L"</KORVATH>";
    if (g_pKVApp != nullptr) g_pKVApp->LogPerformance(record);
    const bool nothing = faces.num_ents() == 0 && edges.num_ents() == 0;
    // With nothing picked, only types 0, 5 and 13 get past this point, since a base feature from
    // an earlier request may be waiting in the manager. If none is, the test under m_bEditBase
    // below refuses them too.
    if (nothing && m_FeatureType != 0 && m_FeatureType != 5 && m_FeatureType != 13) {
        Message(m_bDeleteFacesMode == 1 ? 32963 : 32889);
        return;
    }
    // Sweep, miter flange and draft need exactly one face in the second box, so none is refused as
    // well as two. Deleting faces does not use that box.
    if (m_bDeleteFacesMode != 1 && second.num_ents() != 1) {
        if (m_FeatureType == 17) return Message(32947);
        if (m_FeatureType == 19) return Message(32979);
        if (m_FeatureType == 4) return Message(32981);
    }
    CInteractiveRecogMgr* manager = m_pDocument != nullptr ? m_pDocument->GetInteractiveRecogMgr() : nullptr;
    if (manager == nullptr) return;
    // Recognition runs only while no base feature is held. It may set the flag itself, which is
    // why the flag is tested again below and not in an else branch.
    if (manager->m_bEditBase == 0) {
        // Deleting works on faces, so a selection of edges alone is not enough.
        if (m_bDeleteFacesMode == 1 && faces.num_ents() == 0) return Message(32963);
        if (nothing) return Message(32889);
        CWaitCursor wait;
        manager->RecognizeInteractiveFeature();
    }
    // A base feature recognised from the selection (now or by an earlier request) ends the
    // interactive run: the page closes and the feature tree follows.
    if (manager->m_bEditBase == 1) {
        CloseByCommand(AfterClose::ShowFeatureTree);
        return;
    }
    // After any other feature the page stays open, and the buttons are brought up to date with the
    // new undo state and feature list.
    UpdateUndoRedoButtons();
    UpdateTreeButtons();
}

void CPropertyPageDialog::RunRecognizeDeleteFaces() {
    // RunRecognizeFeature reads the mode to choose its messages and tests. It is cleared here,
    // after the call, so that each early return inside also ends the mode.
    m_bDeleteFacesMode = 1;
    RunRecognizeFeature();
    m_bDeleteFacesMode = 0;
}

void CPropertyPageDialog::RunUndo(bool redo) {
    // Written before the document is tested, under the name of the matching replay method.
    JournalCommand(redo ? L"OnRedo" : L"OnUndo");
    if (m_pDocument == nullptr) return;
    if (redo) m_pDocument->Redo();
    else m_pDocument->Undo();
    // One step can change both whether undo and redo are possible and whether any feature is
    // listed, so both pairs of buttons are refreshed.
    UpdateUndoRedoButtons();
    UpdateTreeButtons();
    m_pDocument->ClearSelection2();
}

void CPropertyPageDialog::UpdateUndoRedoButtons() {
    if (m_pDocument == nullptr) return;
    // The buttons are hidden, not greyed, when there is no step to take.
    SetVisible(500, m_pDocument->IsUndoPossible() == 1);
    SetVisible(501, m_pDocument->IsRedoPossible() == 1);
}

void CPropertyPageDialog::UpdateTreeButtons() {
    if (m_pDocument == nullptr) return;
    // The tree and map buttons make sense only once at least one feature has been recognised.
    const bool listed = !m_pDocument->GetFeatureList().IsEmpty();
    SetVisible(503, listed);
    SetVisible(505, listed);
}

void CPropertyPageDialog::RunShowFeatureTree() {
    // Normally this runs from AfterPageClose with the page already closed. A replayed command
    // calls it directly, so the page is closed here: the first flag makes OnPageClose save the
    // options, the second keeps AfterPageClose from starting the action again.
    if (MacroRuns()) {
        m_bCloseByCommand = 1;
        m_bRunAfterClose = 0;
        if (m_pPage) m_pPage->Close(VARIANT_TRUE);
    }
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    document->DestroyGraphicsView();
    // Both stages must be set before ProcessNextStage, which takes the document on from there; the
    // second is kept for the time after the tree.
    document->m_nStage = static_cast<KvStage_e>(10);
    document->m_nStageAfterTree = static_cast<KvStage_e>(5);
    document->ProcessNextStage();
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
}

void CPropertyPageDialog::RunMapFeatures() {
    // Recorded here because the map button only closes the page. The tree button, in contrast,
    // writes its line in OnButton.
    JournalCommand(L"OnMapFeatures");
    if (MacroRuns()) {
        // The same closing as in RunShowFeatureTree, with the follow-up switched off because this
        // method goes on with it.
        m_bCloseByCommand = 1;
        m_bRunAfterClose = 0;
        if (m_pPage) m_pPage->Close(VARIANT_TRUE);
    }
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    CWaitCursor wait;
    document->DestroyGraphicsView();
    // The stage and the end code go in before ProcessNextStage; the code is 3 here and 2 in
    // EndRecognition.
    document->m_nStage = KvStageMapFeatures;
    document->m_nInteractiveEndCode = 3;
    document->ProcessNextStage();
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
}

// The follow-up of a close that did not come from one of the page's commands: it takes the
// document to its final stage.
void CPropertyPageDialog::EndRecognition() {
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    document->DestroyGraphicsView();
    document->m_nStage = KvStageTerminate;
    document->m_nInteractiveEndCode = 2;
    document->ProcessNextStage();
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
}

// ---- replayed commands ---------------------------------------------------------------------------

#define KV_REPLAYED(name, body)            \
    int CPropertyPageDialog::name() {      \
        if (!MacroRuns()) return 0;        \
        body;                              \
        return 1;                          \
    }

// Each of these methods does nothing and answers 0 outside a replay. Within one it answers 1 once
// its body has run, also when the body stopped early with a message. The On names must match those
// that JournalCommand writes.
KV_REPLAYED(OnAutomaticRecognition, RunAutomaticRecognition())
KV_REPLAYED(OnRecognizeFeature, RunRecognizeFeature())
KV_REPLAYED(OnShowFeatureTree, RunShowFeatureTree())
KV_REPLAYED(OnMapFeatures, RunMapFeatures())
KV_REPLAYED(OnUndo, RunUndo(false))
KV_REPLAYED(OnRedo, RunUndo(true))
KV_REPLAYED(SetAutomaticStandardFeaturesControls, ArrangeMode(0, 0))
KV_REPLAYED(SetAutomaticSheetMetalFeaturesControls, ArrangeMode(0, 1))
KV_REPLAYED(SetInteractiveStandardFeaturesControls, ArrangeMode(1, 0))
KV_REPLAYED(SetInteractiveSheetMetalMode, ArrangeMode(1, 1))

#undef KV_REPLAYED

int CPropertyPageDialog::SelectFeatureType(int code) {
    // Tested here because ApplyFeatureType ignores an unknown code silently, while the caller is
    // told 0. Works outside a replay too.
    if (FindTypeRow(code) == nullptr) return 0;
    ApplyFeatureType(code);
    return 1;
}

// ---- options -------------------------------------------------------------------------------------

int CPropertyPageDialog::ReadControls() {
    // An option whose check box was not made keeps its value, where IsChecked alone would turn it
    // into 0.
    for (const CheckField& check : kCheckFields)
        if (CComQIPtr<IPropertyManagerPageCheckbox> box(Find(check.id)); box) m_Options.*check.field = IsChecked(check.id) ? 1 : 0;
    // The sheet metal choice goes to the document's flag only; the option of the same meaning is
    // kept by ArrangeMode.
    if (Find(202) != nullptr) KVDocument::m_bRecognizeSheetMetal = IsChecked(202) ? 1 : 0;
    // These positions are what RestoreFeatureType goes back to after a change of mode.
    if (Find(403) != nullptr) m_Options.m_nStandardTypeIndex = CurrentItem(403);
    if (Find(404) != nullptr) m_Options.m_nSheetMetalTypeIndex = CurrentItem(404);
    if (IPropertyManagerPageGroup* group = FindGroup(200)) {
        VARIANT_BOOL expanded = VARIANT_FALSE;
        group->GetExpanded(&expanded);
        m_Options.m_bPartKindGroupExpanded = expanded != VARIANT_FALSE ? 1 : 0;
    }
    // The options are copied to the document's shared flags, which BuildFeatureKindList reads. The
    // revolve flag is missing here because each recognition command sets it for itself.
    KVDocument::m_bRecognizeBasicFeatures = m_Options.m_bRecogBasicFeatures;
    KVDocument::m_bRecognizeChamFil = m_Options.m_bRecogChamfilFeatures;
    KVDocument::m_bRecognizeHoles = m_Options.m_bRecogHoles;
    KVDocument::m_bAddRemoveVolumes = m_Options.m_bAddRemoveVolumes;
    KVDocument::m_bRecoginzeRibFeatures = m_Options.m_bRecogRibFeatures;
    KVDocument::m_bRecognizeSketchedBends = m_Options.m_bRecogSketchedBends;
    KVDocument::m_bRecognizeAutoHemBends = m_Options.m_bRecogAutoHemBends;
    KVDocument::m_bRecognizeAutoEdgeBends = m_Options.m_bRecogAutoEdgeBends;
    KVDocument::m_bRecognizeBaseFlange = m_Options.m_bRecogBaseFlange;
    // The sheet metal combo's position, -1 when nothing is chosen.
    return CurrentItem(404);
}

void CPropertyPageDialog::ApplyOptionsToControls() {
    // The reverse of ReadControls, over the same table, so a page shown again starts with the
    // states last read or loaded.
    for (const CheckField& check : kCheckFields) SetChecked(check.id, m_Options.*check.field != 0);
    // Setting the check box by code is not relied on to bring a notification, so box 304 is
    // brought in line with 302 here.
    EnableAddRemoveVolumes(m_Options.m_bRecogBasicFeatures != 0 ? 1 : 0);
    if (IPropertyManagerPageGroup* group = FindGroup(200))
        group->SetExpanded(m_Options.m_bPartKindGroupExpanded != 0 ? VARIANT_TRUE : VARIANT_FALSE);
}

void CPropertyPageOptions::Load() {
    for (const SavedField& saved : kSavedFields) {
        // Starts from the field's default, which stays when the setting is not stored.
        int value = this->*saved.field;
        if (LoadIntegerSetting(CString(saved.key), value) == 1) this->*saved.field = value;
    }
}

void CPropertyPageOptions::Save() const {
    // Stores each field of the table, changed or not.
    for (const SavedField& saved : kSavedFields) StoreIntegerSetting(CString(saved.key), this->*saved.field);
}

void CPropertyPageOptions::JournalOption(const wchar_t* name, int value) {
    // While a replay runs the options come from the journal and are not written back to it.
    if (MacroRuns()) return;
    KVJournalManager* journal = Journal();
    if (journal == nullptr) return;
    CString command;
    // With the name in front this gives, for example, "CPropertyPageOptions::m_bRecogHoles 1"; the
    // blank in the format separates the name from the value.
    command.Format(L" %d", value);
    journal->WriteCommand(CString(L"CPropertyPageOptions") + L"::" + name + command);
}

// Turns the member's name into a wide string beside its value, so the journal line carries the
// name used in the code. Renaming a member changes what is recorded.
#define KV_JOURNAL(member) JournalOption(L## #member, member)

void CPropertyPageOptions::JournalAutomaticOptions() const {
    // The two mode choices are recorded with the check boxes, so that a replay knows which kind of
    // part the run was for.
    KV_JOURNAL(m_bRecogBasicFeatures);
    KV_JOURNAL(m_bRecogChamfilFeatures);
    KV_JOURNAL(m_bRecogHoles);
    KV_JOURNAL(m_bAddRemoveVolumes);
    KV_JOURNAL(m_bRecogRevolves);
    KV_JOURNAL(m_bRecogRibFeatures);
    KV_JOURNAL(m_bRecogSketchedBends);
    KV_JOURNAL(m_bRecogAutoHemBends);
    KV_JOURNAL(m_bRecogAutoEdgeBends);
    KV_JOURNAL(m_bRecogBaseFlange);
    KV_JOURNAL(m_bIsInteractiveRadioChecked);
    KV_JOURNAL(m_bIsSheetMetalRadioChecked);
    KV_JOURNAL(m_bRecognizeSimilarIAFeats);
}

void CPropertyPageOptions::JournalInteractiveOptions() const {
    // Only the options an interactive run uses, and the kind of part; the feature type is recorded
    // by RunRecognizeFeature just before.
    KV_JOURNAL(m_bRecognizeSimilarIAFeats);
    KV_JOURNAL(m_bChainfillets);
    KV_JOURNAL(m_bChainChamfers);
    KV_JOURNAL(m_bChainRevolved);
    KV_JOURNAL(m_bRibNormalToSketch);
    KV_JOURNAL(m_bIsSheetMetalRadioChecked);
}

#undef KV_JOURNAL

// This setter and the five after it write the option and the document's flag together, because a
// replayed automatic run skips ReadControls, which would otherwise copy one to the other. They
// leave the page's controls as they are and return the value given.
int CPropertyPageDialog::SetRecogBasicFeatures(int value) {
    m_Options.m_bRecogBasicFeatures = value;
    KVDocument::m_bRecognizeBasicFeatures = value;
    return value;
}

int CPropertyPageDialog::SetAddRemoveVolumes(int value) {
    m_Options.m_bAddRemoveVolumes = value;
    KVDocument::m_bAddRemoveVolumes = value;
    return value;
}

int CPropertyPageDialog::SetRecogHoles(int value) {
    m_Options.m_bRecogHoles = value;
    KVDocument::m_bRecognizeHoles = value;
    return value;
}

int CPropertyPageDialog::SetRecogChamfilFeatures(int value) {
    m_Options.m_bRecogChamfilFeatures = value;
    KVDocument::m_bRecognizeChamFil = value;
    return value;
}

int CPropertyPageDialog::SetRecogRibFeatures(int value) {
    m_Options.m_bRecogRibFeatures = value;
    KVDocument::m_bRecoginzeRibFeatures = value;
    return value;
}

// Changes the two values only. Which controls are visible is the work of ArrangeMode, which in
// turn does not set the document's flag.
int CPropertyPageDialog::SetIsSheetMetalRadioChecked(int value) {
    m_Options.m_bIsSheetMetalRadioChecked = value;
    KVDocument::m_bRecognizeSheetMetal = value;
    return value;
}

// These setters also tick the control. An interactive run reads the check boxes again even in a
// replay, and a value put only into the options would be lost there. Any value other than 0 counts
// as ticked, and the answer is 1.
#define KV_CHECK_SETTER(name, member, id)         \
    int CPropertyPageDialog::name(int value) {    \
        m_Options.member = value;                 \
        SetChecked(id, value != 0);               \
        return 1;                                 \
    }

// Revolves need no document flag here, as RunAutomaticRecognition copies the option to it just
// before the run.
KV_CHECK_SETTER(SetRecogRevolves, m_bRecogRevolves, 316)
KV_CHECK_SETTER(SetRecognizeSimilarIAFeats, m_bRecognizeSimilarIAFeats, 413)
KV_CHECK_SETTER(SetChainfillets, m_bChainfillets, 409)
KV_CHECK_SETTER(SetChainChamfers, m_bChainChamfers, 410)
KV_CHECK_SETTER(SetChainRevolved, m_bChainRevolved, 411)
KV_CHECK_SETTER(SetRibNormalToSketch, m_bRibNormalToSketch, 412)

#undef KV_CHECK_SETTER
