// The headless property-manager page: the page, its groups and controls as COM objects, the
// one shown page, and the user's actions on it turned into the handler's notifications.
#include "platform/host/PropertyManagerPage.h"

#include "platform/classlib/CRect.h"
#include "platform/classlib/CWnd.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComPtr.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComObject.h"
#include "platform/com/OleControl.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEntity.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IZanthec.h"
#include "platform/host/detail/HostDocument.h"

#include <algorithm>
#include <memory>

namespace hoststandin {

/// What a control shows and holds, whatever its kind.
struct ControlData {
    // Controls in different groups may carry the same number, which is why the user's lookups take
    // an occurrence or pass over hidden controls.
    LONG id = 0;
    LONG kind = 0;
    std::wstring caption;
    std::wstring tip;
    bool visible = true;
    bool enabled = true;
    LONG setting = 0;
    LONG color = 0;
    bool checked = false;
    LONG style = 0;
    std::vector<std::wstring> items;
    // Index into items, -1 while none is chosen. SetCurrentSelection and ChooseItem keep it below
    // the item count.
    LONG current = -1;
    LONG height = 0;
    std::vector<LONG> filters;
    bool single = false;
    // Ties entities of the document's selection to this box. 0 means that no mark was given, and
    // Show then assigns one.
    LONG mark = 0;
    LONG boxFirst = 0;
    LONG boxSecond = 0;
    // One text for each entity the user picked into the box, as the handler gave it. The box's
    // count does not come from here but from the document's selection.
    std::vector<std::wstring> boxTexts;
    /// The counts the handler was told for this box, in order.
    std::vector<LONG> toldCounts;
    // The hosted object of an ActiveX control; null for the other kinds and after a failed
    // SetClassID.
    CComPtr<IUnknown> object;
    // Set once Show has placed the hosted object and told the handler, so a later Show does
    // neither again.
    bool created = false;
    // This pointer and the two after it are not counted. The page holds its groups and the groups
    // hold their controls, so counted pointers back would form a ring that is never released.
    class GroupImpl* group = nullptr;
    PageImpl* page = nullptr;
    IPropertyManagerPageControl* self = nullptr;
};

namespace {

std::wstring FromBstr(BSTR text) { return korvath::com::BstrToWString(text); }

/// The dispatch part of the page's objects: they are called through their own interfaces only.
template <class I>
class NoDispatch : public korvath::com::ComObject<I> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (count != nullptr) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

}  // namespace

/// The common part of every control kind.
template <class I>
class ControlImpl : public NoDispatch<I> {
public:
    // Public because the group fills it in after construction, and the page and the user's actions
    // then work on it directly, past the COM interface.
    ControlData data;

    HRESULT GetID(LONG* id) override { return Out(id, data.id); }
    HRESULT GetKind(LONG* kind) override { return Out(kind, data.kind); }
    HRESULT GetVisible(VARIANT_BOOL* visible) override { return OutBool(visible, data.visible); }
    // Any non-zero value counts as true, so a 1 set here reads back as VARIANT_TRUE. The handler
    // is not told of changes made through these setters.
    HRESULT SetVisible(VARIANT_BOOL visible) override {
        data.visible = visible != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT GetEnabled(VARIANT_BOOL* enabled) override { return OutBool(enabled, data.enabled); }
    HRESULT SetEnabled(VARIANT_BOOL enabled) override {
        data.enabled = enabled != VARIANT_FALSE;
        return S_OK;
    }
    // Hands out a newly allocated text, which the caller frees.
    HRESULT GetCaption(BSTR* caption) override {
        if (caption == nullptr) return E_POINTER;
        *caption = SysAllocString(data.caption.c_str());
        return S_OK;
    }
    HRESULT SetOptionsSetting(LONG value) override {
        data.setting = value;
        return S_OK;
    }
    HRESULT GetOptionsSetting(LONG* value) override { return Out(value, data.setting); }
    HRESULT SetBackgroundColor(LONG color) override {
        data.color = color;
        return S_OK;
    }

protected:
    static HRESULT Out(LONG* out, LONG value) {
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
    static HRESULT OutBool(VARIANT_BOOL* out, bool value) {
        if (out == nullptr) return E_POINTER;
        *out = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
};

namespace {

class LabelControl : public ControlImpl<IPropertyManagerPageLabel> {
public:
    // A label alone can change its caption later; the other kinds keep the text given to
    // AddControl.
    HRESULT SetCaption(BSTR caption) override {
        data.caption = FromBstr(caption);
        return S_OK;
    }
};

class CheckboxControl : public ControlImpl<IPropertyManagerPageCheckbox> {
public:
    HRESULT GetChecked(VARIANT_BOOL* checked) override { return OutBool(checked, data.checked); }
    // Changes the state silently. The handler's OnCheckBox comes from
    // PropertyManagerPageUser::Check, so an add-in that sets a box from within that notification
    // does not call itself again.
    HRESULT SetChecked(VARIANT_BOOL checked) override {
        data.checked = checked != VARIANT_FALSE;
        return S_OK;
    }
};

class ButtonControl : public ControlImpl<IPropertyManagerPageButton> {};

/// What a combo box and a list box share: their items and the current one.
template <class Interface>
class ItemsControl : public ControlImpl<Interface> {
public:
    // The current index goes with the items, since it would otherwise point past the end of the
    // empty list.
    HRESULT Clear() override {
        this->data.items.clear();
        this->data.current = -1;
        return S_OK;
    }
    HRESULT GetItemCount(LONG* count) override { return this->Out(count, static_cast<LONG>(this->data.items.size())); }
    HRESULT GetItemText(LONG index, BSTR* text) override {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        if (index < 0 || index >= static_cast<LONG>(this->data.items.size())) return E_INVALIDARG;
        *text = SysAllocString(this->data.items[static_cast<size_t>(index)].c_str());
        return S_OK;
    }
    HRESULT GetCurrentSelection(LONG* index) override { return this->Out(index, this->data.current); }
    // -1 is accepted and takes the choice away; with three items the valid range is -1 to 2. A
    // refused index leaves the old choice in place.
    HRESULT SetCurrentSelection(LONG index) override {
        if (index < -1 || index >= static_cast<LONG>(this->data.items.size())) return E_INVALIDARG;
        this->data.current = index;
        return S_OK;
    }
};

class ComboControl : public ItemsControl<IPropertyManagerPageCombobox> {
public:
    HRESULT AddItem(BSTR text) override {
        data.items.push_back(FromBstr(text));
        return S_OK;
    }
    HRESULT SetStyle(LONG style) override {
        data.style = style;
        return S_OK;
    }
};

class ListControl : public ItemsControl<IPropertyManagerPageListbox> {
public:
    // The new item goes to the end, so its index is the size less one: the third item gets 2. The
    // index may be null when the caller does not want it. The current choice stays as it was.
    HRESULT AddItem(BSTR text, LONG* index) override {
        data.items.push_back(FromBstr(text));
        if (index != nullptr) *index = static_cast<LONG>(data.items.size()) - 1;
        return S_OK;
    }
    HRESULT SetHeight(LONG height) override {
        data.height = height;
        return S_OK;
    }
};

}  // namespace

/// The page: its groups, buttons, handler and the one window its hosted controls live in.
class PageImpl : public NoDispatch<IPropertyManagerPage2> {
public:
    // Only stores its arguments. Window, selection hook and marks wait for Show, because the
    // add-in adds its groups and controls in between.
    PageImpl(IZanthec* application, std::wstring title, LONG options, IPropertyManagerPage2Handler6* handler)
        : m_application(application), m_title(std::move(title)), m_options(options), m_handler(handler) {}
    // s_pShown is not counted, so a page destroyed while shown must take itself out, or the
    // selection hook and the user's actions would go on using the dead object.
    ~PageImpl() override {
        if (s_pShown == this) s_pShown = nullptr;
    }

    HRESULT SetTitle(BSTR title) override {
        m_title = FromBstr(title);
        return S_OK;
    }
    HRESULT GetTitle(BSTR* title) override {
        if (title == nullptr) return E_POINTER;
        *title = SysAllocString(m_title.c_str());
        return S_OK;
    }
    HRESULT SetTitleBitmap(LONG module, LONG bitmapId) override {
        m_bitmapModule = module;
        m_bitmapId = bitmapId;
        return S_OK;
    }
    HRESULT AddGroupBox(LONG id, BSTR caption, LONG options, IPropertyManagerPageGroup** group) override;
    HRESULT Show() override;
    // The number is removed before it may be added again, so it stands in the list at most once:
    // after disabling a button twice, a single enabling call switches it on.
    HRESULT EnableButton(LONG button, VARIANT_BOOL enabled) override {
        m_disabledButtons.erase(std::remove(m_disabledButtons.begin(), m_disabledButtons.end(), button),
                                m_disabledButtons.end());
        if (enabled == VARIANT_FALSE) m_disabledButtons.push_back(button);
        return S_OK;
    }
    HRESULT GetButtonEnabled(LONG button, VARIANT_BOOL* enabled) override {
        if (enabled == nullptr) return E_POINTER;
        *enabled = IsButtonEnabled(button) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT AddControl(LONG id, LONG kind, BSTR caption, LONG alignment, LONG options, BSTR tip,
                       IPropertyManagerPageControl** control) override;
    // The add-in's request to close. Within a notification the reason is only noted, and the
    // outermost Notify acts on it; otherwise the page closes at once. A later request replaces an
    // earlier one that still waits. S_OK means that the request was taken, not that the page is
    // gone, for the handler may still refuse an accepted close.
    HRESULT Close(VARIANT_BOOL okay) override {
        if (!m_bShown || m_bClosed || !m_handler) return E_FAIL;
        if (m_closing) return S_OK;
        m_pendingClose = okay != VARIANT_FALSE ? hostapi::kPageCloseOkay : hostapi::kPageCloseCancel;
        if (m_notifying == 0) RunPendingClose();
        return S_OK;
    }

    /// A notification to the handler: a close the handler asked for meanwhile follows it.
    template <class Call>
    void Notify(Call call) {
        // The handler may drop the last outside reference to the page during the call; this one
        // keeps the members used after it alive.
        CComPtr<IPropertyManagerPage2> keep(this);
        // Notifications can nest, as when a handler selects an entity while it hears of a click.
        // The depth goes 1, 2, 1, 0, and a waiting close runs at 0, when no handler call made
        // through Notify is still on the stack.
        ++m_notifying;
        call(*m_handler);
        --m_notifying;
        if (m_notifying == 0) RunPendingClose();
    }
    /// Tells the handler the box's new count.
    void TellBoxChanged(ControlData* box, LONG count) {
        // Recorded before the call, so that the counts of notifications nested in it come after
        // this one.
        box->toldCounts.push_back(count);
        const LONG id = box->id;
        Notify([&](IPropertyManagerPage2Handler6& h) { h.OnSelectionListChanged(id, count); });
    }
    void RunPendingClose() {
        // The field is cleared before closing, so that the request is used once. The LONG type
        // matters: it picks the overload that ends the page, where a VARIANT_BOOL would pick the
        // interface's Close, which queues a request again.
        const LONG reason = m_pendingClose;
        m_pendingClose = 0;
        if (reason != 0) Close(reason);
    }

    // Buttons are enabled unless listed, so a number the add-in has not mentioned answers true.
    bool IsButtonEnabled(LONG button) const {
        return std::find(m_disabledButtons.begin(), m_disabledButtons.end(), button) == m_disabledButtons.end();
    }

    /// Every control in creation order, group after group.
    std::vector<ControlData*> Controls() const;
    std::vector<class GroupImpl*> Groups() const;

    /// The document the page's selections go to.
    CComPtr<IModelDoc> Document() const {
        // Asked of the application each time, so the page follows a change of the active document.
        // The result is null without an application or an open document.
        CComPtr<IModelDoc> model;
        if (m_application) m_application->GetActiveDocument(&model);
        return model;
    }

    /// Closes the page with the reason: the handler's answer keeps an accepted page open.
    bool Close(LONG reason);

    /// The older handler's box-focus notification; nothing for a current handler.
    void NotifyBoxFocus(LONG id);

    /// An entity joined a document's selection with a mark: the box of the shown page that
    /// holds that mark tells its handler, as it does when the user picks into it.
    static void SelectedWithMark(const detail::PartModel& part, LONG mark);

    // The page the user's actions and the selection hook work on, or null. Show puts a page here;
    // Close and the destructor take it out. It holds no reference.
    static PageImpl* s_pShown;

    CComPtr<IZanthec> m_application;
    std::wstring m_title;
    LONG m_options = 0;
    LONG m_bitmapModule = 0;
    LONG m_bitmapId = 0;
    CComPtr<IPropertyManagerPage2Handler6> m_handler;
    // Groups casts these back to GroupImpl, so nothing but objects made by AddGroupBox may be put
    // here.
    std::vector<CComPtr<IPropertyManagerPageGroup>> m_groups;
    /// The controls placed on the page itself live in a group of their own, listed last.
    CComPtr<IPropertyManagerPageGroup> m_pageControls;
    /// An older handler, kept across closes so that the page can be shown again.
    CComPtr<IPropertyManagerPage2Handler> m_older;
    // The same object that m_handler holds at first. Since Close releases m_handler, Show takes
    // the handler from here again; null marks a page with a current handler, which cannot be shown
    // twice.
    CComPtr<IPropertyManagerPage2Handler6> m_olderAdapter;
    // The reason of a close that waits for the running notifications to end; 0 when none waits.
    LONG m_pendingClose = 0;
    // How many Notify calls are on the stack.
    int m_notifying = 0;
    // True while the handler's OnPageClose runs, which turns further close requests into no-ops.
    bool m_closing = false;
    // The numbers of the buttons switched off.
    std::vector<LONG> m_disabledButtons;
    // Points into a control that one of the page's groups holds; null until a box is given the
    // focus by the add-in or the user.
    ControlData* m_pFocus = nullptr;
    bool m_bShown = false;
    // False before the first Show as well, which is what tells a page not yet shown from one that
    // was closed.
    bool m_bClosed = false;
    // Made by Show for the first hosted object and shared by the others; a page without hosted
    // objects has none.
    std::unique_ptr<CWnd> m_window;
};

PageImpl* PageImpl::s_pShown = nullptr;

namespace {

class OptionControl : public ControlImpl<IPropertyManagerPageOption> {
public:
    HRESULT GetChecked(VARIANT_BOOL* checked) override { return OutBool(checked, data.checked); }
    HRESULT SetChecked(VARIANT_BOOL checked) override;
    HRESULT SetStyle(LONG style) override {
        data.style = style;
        return S_OK;
    }
};

class SelectionBoxControl : public ControlImpl<IPropertyManagerPageSelectionbox> {
public:
    HRESULT SetHeight(LONG height) override {
        data.height = height;
        return S_OK;
    }
    // Replaces the whole list. A count of 0 or less empties it, and an empty list lets every kind
    // of entity in; a null array is refused only when the count asks for elements.
    HRESULT SetSelectionFilters(LONG count, const LONG* types) override {
        if (count > 0 && types == nullptr) return E_POINTER;
        data.filters.assign(types, types + std::max<LONG>(count, 0));
        return S_OK;
    }
    HRESULT SetSingleEntityOnly(VARIANT_BOOL single) override {
        data.single = single != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT GetSingleEntityOnly(VARIANT_BOOL* single) override { return OutBool(single, data.single); }
    // Entities already selected keep the mark they were selected with, so after a change they no
    // longer count as this box's.
    HRESULT SetMark(LONG mark) override {
        data.mark = mark;
        return S_OK;
    }
    HRESULT GetMark(LONG* mark) override { return Out(mark, data.mark); }
    // Moves the focus without telling the handler. The focus is one pointer on the page, so the
    // box that had it before loses it.
    HRESULT SetSelectionFocus() override {
        if (data.page != nullptr) data.page->m_pFocus = &data;
        return S_OK;
    }
    HRESULT GetSelectionFocus(VARIANT_BOOL* focused) override {
        return OutBool(focused, data.page != nullptr && data.page->m_pFocus == &data);
    }
    HRESULT SetBoxSetting(LONG first, LONG second) override {
        data.boxFirst = first;
        data.boxSecond = second;
        return S_OK;
    }
    HRESULT GetItemCount(LONG* count) override;
};

class ActiveXControl : public ControlImpl<IPropertyManagerPageActiveX> {
public:
    // The old object is released first, so a failed call leaves the control empty. Failure shows
    // in ok alone: an unknown program id and an object that cannot be created both return S_OK
    // with ok false. Show hosts the object later.
    HRESULT SetClassID(BSTR progId, BSTR, VARIANT_BOOL* ok) override {
        if (ok != nullptr) *ok = VARIANT_FALSE;
        data.object.Release();
        CLSID clsid{};
        if (progId == nullptr || CLSIDFromProgID(progId, &clsid) != S_OK) return S_OK;
        CComPtr<IUnknown> object;
        if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)) != S_OK)
            return S_OK;
        data.object = object;
        if (ok != nullptr) *ok = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT SetHeight(LONG height) override {
        data.height = height;
        return S_OK;
    }
    // The caller receives a reference of its own. A control without an object gives S_OK and null,
    // so the pointer must be tested.
    HRESULT GetControlObject(IUnknown** object) override {
        if (object == nullptr) return E_POINTER;
        *object = data.object.p;
        if (*object != nullptr) (*object)->AddRef();
        return S_OK;
    }
};

/// Above 0 while the page itself writes the document's selection: a box it fills for a pick
/// tells its handler itself, and a selection it only puts back tells nothing.
int g_pageSelecting = 0;

// A counter rather than a flag lets scopes nest, and the destructor restores it on early returns
// too. Copying is barred because each copy would lower the count once more.
struct PageSelecting {
    PageSelecting() { ++g_pageSelecting; }
    ~PageSelecting() { --g_pageSelecting; }
    PageSelecting(const PageSelecting&) = delete;
    PageSelecting& operator=(const PageSelecting&) = delete;
};

/// The entities of the document's selection, with their marks.
struct SelectedEntity {
    CComPtr<IDispatch> object;
    LONG mark = 0;
};

// Returns counted references, so the entities can be selected again after the document's selection
// has been cleared. A missing document or selection manager gives an empty list.
std::vector<SelectedEntity> ReadSelection(IModelDoc* model) {
    std::vector<SelectedEntity> entities;
    CComPtr<ISelectionMgr> selection;
    if (model == nullptr || model->GetSelectionManager(&selection) != S_OK || !selection) return entities;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    // The selection manager counts from 1, so the last index is count itself. An entry that yields
    // no object stays in the list with a null pointer, and WriteSelection passes over it.
    for (LONG i = 1; i <= count; ++i) {
        SelectedEntity entity;
        selection->GetSelectedObject(i, &entity.object);
        selection->GetSelectedObjectMark(i, &entity.mark);
        entities.push_back(std::move(entity));
    }
    return entities;
}

/// Makes the document's selection the entities given, in order.
void WriteSelection(IModelDoc* model, const std::vector<SelectedEntity>& entities) {
    if (model == nullptr) return;
    // Must stand before the first change: the entities are selected with their marks again, and
    // without the guard the handler would hear of each one as if it were a new pick.
    const PageSelecting quiet;
    model->ClearSelection(hostapi::kClearWholeSelection);
    for (const SelectedEntity& entity : entities) {
        CComQIPtr<IEntity> selectable(entity.object.p);
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (selectable) selectable->Select(VARIANT_TRUE, entity.mark, &selected);
    }
}

// Answers -1 for null or for an object that is no IEntity, the same value SubmitInto uses for a
// kind no filter names.
LONG SelectionType(IDispatch* entity) {
    CComQIPtr<IEntity> selectable(entity);
    LONG type = -1;
    if (selectable) selectable->GetSelectionType(&type);
    return type;
}

}  // namespace

class GroupImpl : public NoDispatch<IPropertyManagerPageGroup> {
public:
    // The page pointer is not counted, since the page holds the group. AddControl passes it on to
    // each control.
    GroupImpl(PageImpl* page, LONG id, std::wstring caption, LONG options)
        : m_pPage(page), m_id(id), m_caption(std::move(caption)), m_options(options) {}

    HRESULT GetID(LONG* id) override {
        if (id == nullptr) return E_POINTER;
        *id = m_id;
        return S_OK;
    }
    // An unknown kind is refused before anything is stored, so a failed call leaves the group
    // unchanged. Alignment and options are accepted without effect, as there is no layout to draw.
    HRESULT AddControl(LONG id, LONG kind, BSTR caption, LONG alignment, LONG options, BSTR tip,
                       IPropertyManagerPageControl** control) override {
        if (control == nullptr) return E_POINTER;
        *control = nullptr;
        CComPtr<IPropertyManagerPageControl> made;
        ControlData* data = nullptr;
        // Being generic, the lambda still sees the concrete class and can take the address of its
        // data; after the switch only the common control interface is left.
        auto make = [&](auto* object) {
            made = object;
            data = &object->data;
        };
        switch (kind) {
        case hostapi::kPageControlLabel: make(new LabelControl()); break;
        case hostapi::kPageControlCheckbox: make(new CheckboxControl()); break;
        case hostapi::kPageControlButton: make(new ButtonControl()); break;
        case hostapi::kPageControlOption: make(new OptionControl()); break;
        case hostapi::kPageControlListbox: make(new ListControl()); break;
        case hostapi::kPageControlCombobox: make(new ComboControl()); break;
        case hostapi::kPageControlSelectionbox: make(new SelectionBoxControl()); break;
        case hostapi::kPageControlActiveX: make(new ActiveXControl()); break;
        default: return E_INVALIDARG;
        }
        data->id = id;
        data->kind = kind;
        data->caption = FromBstr(caption);
        data->tip = FromBstr(tip);
        data->group = this;
        data->page = m_pPage;
        data->self = made.p;
        (void)alignment;
        (void)options;
        // The two lists grow together. The counted pointer in m_controls keeps the object alive
        // that the plain pointer in m_data points into, so neither may lose an entry without the
        // other.
        m_controls.push_back(made);
        m_data.push_back(data);
        *control = made.p;
        // The caller's reference, beside the one the group keeps.
        made.p->AddRef();
        return S_OK;
    }
    HRESULT GetVisible(VARIANT_BOOL* visible) override {
        if (visible == nullptr) return E_POINTER;
        *visible = m_visible ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // The flags of the controls stay as they are. IsVisible and Usable combine both, so a control
    // hidden by its group is back when the group is shown, unless it is hidden itself.
    HRESULT SetVisible(VARIANT_BOOL visible) override {
        m_visible = visible != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT GetExpanded(VARIANT_BOOL* expanded) override {
        if (expanded == nullptr) return E_POINTER;
        *expanded = m_expanded ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // Stored for GetExpanded only: a collapsed group does not keep the user's actions from
    // reaching its controls.
    HRESULT SetExpanded(VARIANT_BOOL expanded) override {
        m_expanded = expanded != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT SetBackgroundColor(LONG color) override {
        m_color = color;
        return S_OK;
    }

    PageImpl* m_pPage;
    LONG m_id;
    std::wstring m_caption;
    LONG m_options;
    bool m_visible = true;
    bool m_expanded = true;
    LONG m_color = 0;
    std::vector<CComPtr<IPropertyManagerPageControl>> m_controls;
    std::vector<ControlData*> m_data;
};

namespace {

// Unchecking touches this option alone. Checking clears the rest of its set. With options A (style
// 1), B, C (style 1) and D, checking B walks back to A, clears A and stops at C, so C and D keep
// their state; checking C starts at C itself and clears D. Controls of other kinds in between are
// stepped over, and without any style 1 the whole group is one set.
HRESULT OptionControl::SetChecked(VARIANT_BOOL checked) {
    data.checked = checked != VARIANT_FALSE;
    if (!data.checked || data.group == nullptr) return S_OK;
    // The set of this option: from the nearest first option (style 1) at or before it to the
    // next first option of the group.
    const std::vector<ControlData*>& all = data.group->m_data;
    const auto at = std::find(all.begin(), all.end(), &data);
    if (at == all.end()) return S_OK;
    auto start = at;
    while (start != all.begin() && !((*start)->kind == hostapi::kPageControlOption && (*start)->style == 1)) --start;
    for (auto it = start; it != all.end(); ++it) {
        if (it != start && (*it)->kind == hostapi::kPageControlOption && (*it)->style == 1) break;
        if ((*it)->kind == hostapi::kPageControlOption && *it != &data) (*it)->checked = false;
    }
    return S_OK;
}

// Counts afresh from the active document: with marks 1, 2, 1 selected, a box of mark 1 answers 2.
// Nothing is cached, so selections made outside the page count too, and boxes that share a mark
// report the same number.
HRESULT SelectionBoxControl::GetItemCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (data.page == nullptr) return S_OK;
    for (const SelectedEntity& entity : ReadSelection(data.page->Document()))
        if (entity.mark == data.mark) ++*count;
    return S_OK;
}

}  // namespace

// The page keeps one reference and the caller gets another. Group numbers are not checked for
// duplicates; IsGroupVisible tells equal ones apart by occurrence.
HRESULT PageImpl::AddGroupBox(LONG id, BSTR caption, LONG options, IPropertyManagerPageGroup** group) {
    if (group == nullptr) return E_POINTER;
    CComPtr<IPropertyManagerPageGroup> made(new GroupImpl(this, id, FromBstr(caption), options));
    m_groups.push_back(made);
    *group = made.p;
    made.p->AddRef();
    return S_OK;
}

// The group that holds the page's own controls is left out here, so IsGroupVisible does not find
// it.
std::vector<GroupImpl*> PageImpl::Groups() const {
    std::vector<GroupImpl*> groups;
    for (const auto& group : m_groups) groups.push_back(static_cast<GroupImpl*>(group.p));
    return groups;
}

// The list is a copy made for the call. A loop over it is not upset when a handler adds controls
// meanwhile, but it does not visit them either.
std::vector<ControlData*> PageImpl::Controls() const {
    std::vector<ControlData*> controls;
    for (GroupImpl* group : Groups()) controls.insert(controls.end(), group->m_data.begin(), group->m_data.end());
    if (m_pageControls) {
        const auto* own = static_cast<GroupImpl*>(m_pageControls.p);
        controls.insert(controls.end(), own->m_data.begin(), own->m_data.end());
    }
    return controls;
}

// The inner group is made for the first such control. It gets number 0 and is visible from the
// start, so Usable treats its controls like those of any other group.
HRESULT PageImpl::AddControl(LONG id, LONG kind, BSTR caption, LONG alignment, LONG options, BSTR tip,
                             IPropertyManagerPageControl** control) {
    if (!m_pageControls) m_pageControls = new GroupImpl(this, 0, std::wstring(), 0);
    return m_pageControls->AddControl(id, kind, caption, alignment, options, tip, control);
}

HRESULT PageImpl::Show() {
    // A page of an older handler may be shown again after it was closed.
    if (m_bClosed && m_olderAdapter) {
        m_bClosed = false;
        m_handler = m_olderAdapter;
    }
    // Reached with the flag still set only by a page of a current handler, which has been told
    // that the page is gone and was let go.
    if (m_bClosed) return E_FAIL;
    CComPtr<IPropertyManagerPage2> keep(this);
    m_bShown = true;
    s_pShown = this;
    // The hook is a static function that finds its page through s_pShown, so setting it again for
    // another page does no harm.
    detail::SetMarkedSelectionHook(&PageImpl::SelectedWithMark);
    // The host gives each selection box without a mark one of its own, one bit per box.
    LONG nextMark = 1;
    for (ControlData* control : Controls()) {
        if (control->kind != hostapi::kPageControlSelectionbox) continue;
        if (control->mark == 0) control->mark = nextMark;
        // Shifted for marked boxes as well, so a box's bit follows from its place: of three boxes
        // where the second came with mark 8, the first gets 1, the second keeps 8 and the third
        // gets 4. On a later Show the boxes have marks already and keep them.
        nextMark <<= 1;
    }
    // The hosted controls get their window inside the page's and the handler hears of each.
    for (ControlData* control : Controls()) {
        // Skips controls whose object was not created and those announced by an earlier Show.
        if (control->kind != hostapi::kPageControlActiveX || !control->object || control->created) continue;
        if (!m_window) {
            m_window = std::make_unique<CWnd>();
            m_window->CreateEx(0, nullptr, L"property manager page", WS_POPUP, CRect(0, 0, 300, 800), nullptr, 0);
        }
        CComQIPtr<IOleObject> ole(control->object.p);
        const RECT place{0, 0, 280, std::max<LONG>(control->height, 15)};
        // The object counts as active only when it offers IOleObject, the window exists and
        // in-place activation succeeds. A failure does not stop Show; the handler learns of it
        // through the flag.
        const bool active = ole && m_window->GetSafeHwnd() != nullptr &&
                            ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, m_window->GetSafeHwnd(), &place) == S_OK;
        // Set before the handler is called, so that a Show from within the notification does not
        // announce this control twice.
        control->created = true;
        if (m_handler) m_handler->OnActiveXControlCreated(control->id, active ? VARIANT_TRUE : VARIANT_FALSE);
    }
    return S_OK;
}

void PageImpl::SelectedWithMark(const detail::PartModel& part, LONG mark) {
    PageImpl* page = s_pShown;
    // Nothing is told while the page writes the selection itself, nor without a shown page that
    // still has its handler.
    if (page == nullptr || g_pageSelecting > 0 || !page->m_bShown || page->m_bClosed || !page->m_handler) return;
    CComPtr<IModelDoc> model = page->Document();
    const auto* document = dynamic_cast<const detail::HostDocument*>(model.p);
    // Only a selection in the page's own document counts; one made in another open part may carry
    // the same mark by chance.
    if (document == nullptr || document->Part().get() != &part) return;
    // Boxes may share a mark: the one with the focus, else the first one shown, takes it.
    ControlData* target = nullptr;
    for (ControlData* control : page->Controls()) {
        if (control->kind != hostapi::kPageControlSelectionbox || control->mark != mark) continue;
        if (control == page->m_pFocus) {
            target = control;
            break;
        }
        // The first match is taken, but a hidden one gives way to the next visible one: with
        // hidden A, visible B and visible C on one mark, B hears of it. The focused box ends the
        // search at once, even when it is hidden.
        if (target == nullptr || (!target->visible && control->visible)) target = control;
    }
    if (target == nullptr) return;
    CComPtr<IPropertyManagerPage2> keep(page);
    LONG count = 0;
    CComQIPtr<IPropertyManagerPageSelectionbox> box(target->self);
    // Counted through the box's own interface, so the handler hears the total now selected under
    // the mark, the new entity included.
    if (box) box->GetItemCount(&count);
    page->TellBoxChanged(target, count);
}

bool PageImpl::Close(LONG reason) {
    // Ends the page in a fixed order: ask the handler, mark the page closed, close the hosted
    // objects, release the handler, tell it afterwards. False means that the page was closed
    // already, is closing now, or was kept open by the handler.
    if (m_bClosed || !m_handler || m_closing) return false;
    CComPtr<IPropertyManagerPage2> keep(this);
    // A close the handler asks for while it hears of this one is this one.
    m_closing = true;
    const LONG answer = m_handler->OnPageClose(reason);
    m_closing = false;
    // Drops a request noted earlier, since the handler has just decided on a close; otherwise it
    // would run after the current notification.
    m_pendingClose = 0;
    // Only an accepted close can be refused, by the answer 1. On cancel and other reasons the
    // answer is ignored. Nothing has been changed up to here, so the page simply goes on.
    if (reason == hostapi::kPageCloseOkay && answer == 1) return false;
    m_bClosed = true;
    m_bShown = false;
    // Another page may have been shown from within OnPageClose; that one must stay the shown page.
    if (s_pShown == this) s_pShown = nullptr;
    for (ControlData* control : Controls()) {
        // Controls that host no OLE object are passed over.
        CComQIPtr<IOleObject> ole(control->object.p);
        if (ole) ole->Close(OLECLOSE_NOSAVE);
    }
    // The page lets go of its handler once it has told it the page is gone.
    CComPtr<IPropertyManagerPage2Handler6> handler = m_handler;
    // The local pointer keeps the handler alive for the last call. With m_handler empty and the
    // page marked closed, a request to close from within AfterPageClose is refused.
    m_handler.Release();
    handler->AfterPageClose();
    return true;
}

namespace {

/// An older handler seen through the current interface: its answers carry no meaning, so
/// every entity is accepted and no close is refused.
class OlderHandlerAdapter : public korvath::com::ComObject<IPropertyManagerPage2Handler6> {
public:
    explicit OlderHandlerAdapter(IPropertyManagerPage2Handler* older) : m_older(older) {}

    // The older handler's answer is dropped and 0 returned, so PageImpl::Close does not see the 1
    // that would keep the page open.
    LONG OnPageClose(LONG reason) override {
        m_older->OnPageClose(reason);
        return 0;
    }
    LONG AfterPageClose() override {
        m_older->AfterPageClose();
        return 0;
    }
    HRESULT OnPageHelp(VARIANT_BOOL* handled) override { return m_older->OnPageHelp(handled); }
    // The older handler is not called for this or for the other notifications that merely return 0
    // here.
    LONG OnPageBack() override { return 0; }
    LONG OnPageNext() override { return 0; }
    LONG OnPageHelpTopics() override { return 0; }
    LONG OnPageUndo() override { return 0; }
    LONG OnPageRedo() override { return 0; }
    LONG OnCheckBox(LONG id, VARIANT_BOOL checked) override {
        m_older->OnCheckBox(id, checked);
        return 0;
    }
    LONG OnOption(LONG id) override {
        m_older->OnOption(id);
        return 0;
    }
    LONG OnButton(LONG id) override {
        m_older->OnButton(id);
        return 0;
    }
    LONG OnComboSelection(LONG id, LONG item) override {
        m_older->OnComboSelection(id, item);
        return 0;
    }
    LONG OnListSelection(LONG id, LONG item) override {
        m_older->OnListboxSelection(id, item);
        return 0;
    }
    LONG OnSelectionListChanged(LONG id, LONG count) override {
        m_older->OnSelectionListChanged(id, count);
        return 0;
    }
    // Gives no text, so SubmitInto records an empty one for the entity.
    LONG OnSubmitSelection(LONG, IDispatch*, LONG, BSTR* itemText, VARIANT_BOOL* accept) override {
        if (itemText != nullptr) *itemText = nullptr;
        if (accept != nullptr) *accept = VARIANT_TRUE;
        return 0;
    }
    LONG OnActiveXControlCreated(LONG, VARIANT_BOOL) override { return 0; }

private:
    CComPtr<IPropertyManagerPage2Handler> m_older;
};

}  // namespace

// Goes through Notify although the lambda ignores the handler it is given: the older handler may
// ask to close the page while it hears of the focus, and that close must wait for the call to
// return.
void PageImpl::NotifyBoxFocus(LONG id) {
    if (!m_older || !m_handler) return;
    CComPtr<IPropertyManagerPage2Handler> older = m_older;
    Notify([&](IPropertyManagerPage2Handler6&) { older->OnSelectionBoxFocus(id); });
}

// Makes the page but does not show it. The current handler interface is asked for first, so an
// object that offers both is used as a current one, without an adapter and without focus
// notifications. The options are not passed on to the page.
HRESULT CreatePropertyManagerPage(IZanthec* application, BSTR title, LONG, IUnknown* handler,
                                  IPropertyManagerPage2** page, LONG* error) {
    if (page == nullptr) return E_POINTER;
    *page = nullptr;
    // Stays 1 on every early return below and becomes 0 only when the page is made.
    if (error != nullptr) *error = 1;
    if (handler == nullptr) return E_INVALIDARG;
    CComPtr<IPropertyManagerPage2Handler6> pageHandler;
    CComPtr<IPropertyManagerPage2Handler> older;
    if (handler->QueryInterface(korvath::com::uuidof<IPropertyManagerPage2Handler6>(),
                                reinterpret_cast<void**>(&pageHandler)) != S_OK) {
        if (handler->QueryInterface(korvath::com::uuidof<IPropertyManagerPage2Handler>(),
                                    reinterpret_cast<void**>(&older)) != S_OK || !older)
            return E_INVALIDARG;
        // From here on the page has one kind of handler to call; what differs for an older one is
        // the reopening and the box focus.
        pageHandler = new OlderHandlerAdapter(older);
    }
    auto* impl = new PageImpl(application, FromBstr(title), 0, pageHandler);
    if (older) {
        // Both are set only for an older handler. Show and NotifyBoxFocus test them to tell the
        // two cases apart.
        impl->m_older = older;
        impl->m_olderAdapter = pageHandler;
    }
    CComPtr<IPropertyManagerPage2> made(impl);
    *page = made.p;
    made.p->AddRef();
    if (error != nullptr) *error = 0;
    return S_OK;
}

// ---- the user -------------------------------------------------------------------------------------

PropertyManagerPageUser PropertyManagerPageUser::Current() { return PropertyManagerPageUser(PageImpl::s_pShown); }

// Compares addresses without following m_pPage, because the page may have been destroyed since
// Current. The other members test this before they use the pointer.
bool PropertyManagerPageUser::IsOpen() const { return m_pPage != nullptr && m_pPage == PageImpl::s_pShown; }

std::wstring PropertyManagerPageUser::Title() const { return IsOpen() ? m_pPage->m_title : std::wstring(); }

// The occurrence counts matching controls only, as the id is compared first: with ids 5, 7, 5 and
// occurrence 1, the first 5 lowers it to 0, the 7 leaves it, and the second 5 is returned.
ControlData* PropertyManagerPageUser::Find(LONG id, int occurrence) const {
    if (!IsOpen()) return nullptr;
    for (ControlData* control : m_pPage->Controls())
        if (control->id == id && occurrence-- == 0) return control;
    return nullptr;
}

// The control a user could operate: of several with the same id and kind, the first that is
// visible, enabled and in a visible group. Null makes the action fail without telling the handler.
ControlData* PropertyManagerPageUser::Usable(LONG id, LONG kind) const {
    if (!IsOpen()) return nullptr;
    for (ControlData* control : m_pPage->Controls()) {
        if (control->id != id || control->kind != kind) continue;
        if (control->visible && control->enabled && control->group->m_visible) return control;
    }
    return nullptr;
}

bool PropertyManagerPageUser::HasControl(LONG id, int occurrence) const { return Find(id, occurrence) != nullptr; }

LONG PropertyManagerPageUser::Kind(LONG id, int occurrence) const {
    ControlData* control = Find(id, occurrence);
    return control != nullptr ? control->kind : 0;
}

// Both flags must be set, for a control in a hidden group does not show. An unknown id answers
// false.
bool PropertyManagerPageUser::IsVisible(LONG id, int occurrence) const {
    ControlData* control = Find(id, occurrence);
    return control != nullptr && control->visible && control->group->m_visible;
}

bool PropertyManagerPageUser::IsEnabled(LONG id, int occurrence) const {
    ControlData* control = Find(id, occurrence);
    return control != nullptr && control->enabled;
}

bool PropertyManagerPageUser::IsChecked(LONG id, int occurrence) const {
    ControlData* control = Find(id, occurrence);
    return control != nullptr && control->checked;
}

std::wstring PropertyManagerPageUser::Caption(LONG id, int occurrence) const {
    ControlData* control = Find(id, occurrence);
    return control != nullptr ? control->caption : std::wstring();
}

std::wstring PropertyManagerPageUser::Tip(LONG id, int occurrence) const {
    ControlData* control = Find(id, occurrence);
    return control != nullptr ? control->tip : std::wstring();
}

// False also when the first control of that id is of another kind.
bool PropertyManagerPageUser::IsSingleEntityBox(LONG id) const {
    ControlData* box = Find(id, 0);
    return box != nullptr && box->kind == hostapi::kPageControlSelectionbox && box->single;
}

std::vector<LONG> PropertyManagerPageUser::BoxFilters(LONG id) const {
    ControlData* box = Find(id, 0);
    return box != nullptr ? box->filters : std::vector<LONG>();
}

// Looks past controls of other kinds with the same id, such as a label numbered like its list, and
// takes hidden lists as well.
ControlData* PropertyManagerPageUser::FindList(LONG id) const {
    if (!IsOpen()) return nullptr;
    for (ControlData* control : m_pPage->Controls())
        if (control->id == id &&
            (control->kind == hostapi::kPageControlListbox || control->kind == hostapi::kPageControlCombobox))
            return control;
    return nullptr;
}

std::vector<std::wstring> PropertyManagerPageUser::Items(LONG id) const {
    ControlData* control = FindList(id);
    return control != nullptr ? control->items : std::vector<std::wstring>();
}

LONG PropertyManagerPageUser::CurrentItem(LONG id) const {
    ControlData* control = FindList(id);
    return control != nullptr ? control->current : -1;
}

// Counts equal group numbers as Find counts equal control ids.
bool PropertyManagerPageUser::IsGroupVisible(LONG groupId, int occurrence) const {
    if (!IsOpen()) return false;
    for (GroupImpl* group : m_pPage->Groups())
        if (group->m_id == groupId && occurrence-- == 0) return group->m_visible;
    return false;
}

bool PropertyManagerPageUser::IsButtonEnabled(LONG button) const { return IsOpen() && m_pPage->IsButtonEnabled(button); }

// 0 when no box has the focus or the page is not open.
LONG PropertyManagerPageUser::FocusedBox() const {
    return IsOpen() && m_pPage->m_pFocus != nullptr ? m_pPage->m_pFocus->id : 0;
}

// Reads the count through the box's interface, thus from the document, not from the counts its
// handler was told.
LONG PropertyManagerPageUser::BoxCount(LONG id) const {
    ControlData* box = Find(id, 0);
    if (box == nullptr || box->kind != hostapi::kPageControlSelectionbox) return 0;
    CComQIPtr<IPropertyManagerPageSelectionbox> selection(box->self);
    LONG count = 0;
    if (selection) selection->GetItemCount(&count);
    return count;
}

std::vector<LONG> PropertyManagerPageUser::BoxChanges(LONG id) const {
    ControlData* box = Find(id, 0);
    if (box == nullptr || box->kind != hostapi::kPageControlSelectionbox) return {};
    return box->toldCounts;
}

std::vector<std::wstring> PropertyManagerPageUser::BoxTexts(LONG id) const {
    ControlData* box = Find(id, 0);
    return box != nullptr ? box->boxTexts : std::vector<std::wstring>();
}

// No reference is added: the pointer is good while the control holds the object, and a caller that
// keeps it longer must add its own.
IUnknown* PropertyManagerPageUser::ControlObject(LONG id) const {
    ControlData* control = Find(id, 0);
    return control != nullptr ? control->object.p : nullptr;
}

// The state is stored before the handler is told, so GetChecked gives the new value inside
// OnCheckBox. The handler is told even when the box already had that state.
bool PropertyManagerPageUser::Check(LONG id, bool checked) {
    ControlData* control = Usable(id, hostapi::kPageControlCheckbox);
    if (control == nullptr) return false;
    control->checked = checked;
    m_pPage->Notify([&](IPropertyManagerPage2Handler6& h) { h.OnCheckBox(id, checked ? VARIANT_TRUE : VARIANT_FALSE); });
    return true;
}

// Goes through SetChecked so that the other options of the set are cleared before the handler
// looks at them.
bool PropertyManagerPageUser::ChooseOption(LONG id) {
    ControlData* control = Usable(id, hostapi::kPageControlOption);
    if (control == nullptr) return false;
    CComQIPtr<IPropertyManagerPageOption> option(control->self);
    option->SetChecked(VARIANT_TRUE);
    m_pPage->Notify([&](IPropertyManagerPage2Handler6& h) { h.OnOption(id); });
    return true;
}

bool PropertyManagerPageUser::PressButton(LONG id) {
    ControlData* control = Usable(id, hostapi::kPageControlButton);
    if (control == nullptr) return false;
    m_pPage->Notify([&](IPropertyManagerPage2Handler6& h) { h.OnButton(id); });
    return true;
}

// Combo boxes are tried first, then list boxes, and the kind found decides which notification is
// sent. Unlike SetCurrentSelection it refuses -1, since a user picks an item that exists.
bool PropertyManagerPageUser::ChooseItem(LONG id, LONG index) {
    ControlData* control = Usable(id, hostapi::kPageControlCombobox);
    const bool combo = control != nullptr;
    if (control == nullptr) control = Usable(id, hostapi::kPageControlListbox);
    if (control == nullptr || index < 0 || index >= static_cast<LONG>(control->items.size())) return false;
    control->current = index;
    m_pPage->Notify([&](IPropertyManagerPage2Handler6& h) {
        if (combo)
            h.OnComboSelection(id, index);
        else
            h.OnListSelection(id, index);
    });
    return true;
}

// The focus decides where a pick with box 0 goes. A page with a current handler changes it without
// a notification.
bool PropertyManagerPageUser::FocusBox(LONG id) {
    ControlData* box = Usable(id, hostapi::kPageControlSelectionbox);
    if (box == nullptr) return false;
    m_pPage->m_pFocus = box;
    m_pPage->NotifyBoxFocus(id);
    return true;
}

// The common end of every pick: filter, handler's consent, then the document's selection. The
// box's lists and the focus change only after the document has taken the entity, except that a
// single-entity box is emptied just before.
bool PropertyManagerPageUser::SubmitInto(ControlData* box, IDispatch* entity, LONG type) {
    if (box == nullptr || entity == nullptr) return false;
    // Only faces and edges have a filter value here; another type becomes -1, which a box with
    // filters normally does not list, while a box without filters takes it.
    const LONG filter = type == hostapi::kSelectFace ? hostapi::kPageFilterFaces
                        : type == hostapi::kSelectEdge ? hostapi::kPageFilterEdges
                                                       : -1;
    if (!box->filters.empty() && std::find(box->filters.begin(), box->filters.end(), filter) == box->filters.end())
        return false;
    // The handler may close and release the page while it judges the entity; the box lives as long
    // as the page does.
    CComPtr<IPropertyManagerPage2> keep(m_pPage);
    BSTR text = nullptr;
    VARIANT_BOOL accept = VARIANT_TRUE;
    const LONG refused = m_pPage->m_handler->OnSubmitSelection(box->id, entity, type, &text, &accept);
    const std::wstring itemText = FromBstr(text);
    // The handler passes the text over to the page, which frees it after copying.
    if (text != nullptr) SysFreeString(text);
    // Either answer refuses the entity: a return of 1 or a false accept. The page is tested again
    // because the handler may have closed it in the call.
    if (refused == 1 || accept == VARIANT_FALSE || !IsOpen()) return false;
    CComPtr<IModelDoc> model = m_pPage->Document();
    if (!model) return false;
    if (box->single) {
        // Takes out what this box holds and keeps the entities of other marks, so a second pick
        // replaces the first without touching other boxes.
        std::vector<SelectedEntity> kept = ReadSelection(model);
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const SelectedEntity& e) { return e.mark == box->mark; }),
                   kept.end());
        WriteSelection(model, kept);
        box->boxTexts.clear();
    }
    CComQIPtr<IEntity> selectable(entity);
    VARIANT_BOOL selected = VARIANT_FALSE;
    {
        // The guard keeps the hook from telling the handler of this selection, which is told once
        // below. Its scope ends before that, so entities the handler selects in answer are
        // reported as usual.
        const PageSelecting quiet;
        if (!selectable || selectable->Select(VARIANT_TRUE, box->mark, &selected) != S_OK || selected == VARIANT_FALSE)
            return false;
    }
    box->boxTexts.push_back(itemText);
    m_pPage->m_pFocus = box;
    LONG count = 0;
    CComQIPtr<IPropertyManagerPageSelectionbox> selection(box->self);
    selection->GetItemCount(&count);
    m_pPage->TellBoxChanged(box, count);
    return true;
}

// Box 0 means the box with the focus. Returns false when the ray hits nothing or the box does not
// take the face.
bool PropertyManagerPageUser::PickFaceByRay(double x, double y, double z, double dx, double dy, double dz, LONG boxId) {
    if (!IsOpen()) return false;
    ControlData* box = boxId != 0 ? Usable(boxId, hostapi::kPageControlSelectionbox) : m_pPage->m_pFocus;
    if (box == nullptr || !box->visible || !box->enabled) return false;
    CComPtr<IModelDoc> model = m_pPage->Document();
    if (!model) return false;
    // The face under the cursor: what the ray selects, the selection as it was put back.
    const std::vector<SelectedEntity> before = ReadSelection(model);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Selecting is the way to learn what the ray hits, and it replaces the document's selection,
    // hence the copy taken before.
    model->SelectByRay(x, y, z, dx, dy, dz, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    std::vector<SelectedEntity> hit = ReadSelection(model);
    // Put back before the face is submitted, so that the handler and the box see the selection as
    // it was before the pick. The hit list holds references of its own and survives this.
    WriteSelection(model, before);
    if (selected == VARIANT_FALSE || hit.empty()) return false;
    return SubmitInto(box, hit.front().object, hostapi::kSelectFace);
}

// Like a pick by ray, but the entity is known, so the document's selection need not be disturbed
// to find it.
bool PropertyManagerPageUser::PickEntity(IDispatch* entity, LONG boxId) {
    if (!IsOpen()) return false;
    ControlData* box = boxId != 0 ? Usable(boxId, hostapi::kPageControlSelectionbox) : m_pPage->m_pFocus;
    if (box == nullptr || !box->visible || !box->enabled) return false;
    return SubmitInto(box, entity, SelectionType(entity));
}

// Rewrites the selection without the entities of this box's mark. A box that shares the mark is
// emptied with it, but only this one is reported, with the count 0, and that even when it was
// empty before.
bool PropertyManagerPageUser::ClearBox(LONG id) {
    ControlData* box = Usable(id, hostapi::kPageControlSelectionbox);
    if (box == nullptr) return false;
    CComPtr<IModelDoc> model = m_pPage->Document();
    std::vector<SelectedEntity> kept = ReadSelection(model);
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const SelectedEntity& e) { return e.mark == box->mark; }),
               kept.end());
    WriteSelection(model, kept);
    box->boxTexts.clear();
    m_pPage->TellBoxChanged(box, 0);
    return true;
}

// False when the button is disabled, and also when the handler keeps the page open.
bool PropertyManagerPageUser::PressOk() {
    if (!IsOpen() || !m_pPage->IsButtonEnabled(hostapi::kPageButtonOkay)) return false;
    return m_pPage->Close(hostapi::kPageCloseOkay);
}

// Cancel has no button test, and the handler cannot refuse it.
bool PropertyManagerPageUser::PressCancel() {
    if (!IsOpen()) return false;
    return m_pPage->Close(hostapi::kPageCloseCancel);
}

// Closes for any reason without looking at the buttons, for closes that come from the host and not
// from a click.
bool PropertyManagerPageUser::Close(LONG reason) {
    if (!IsOpen()) return false;
    return m_pPage->Close(reason);
}

// True means that the press reached the handler; its answer is not read, and the page itself does
// not change. Back, undo and redo work alike.
bool PropertyManagerPageUser::PressNext() {
    if (!IsOpen() || !m_pPage->IsButtonEnabled(hostapi::kPageButtonNext)) return false;
    m_pPage->m_handler->OnPageNext();
    return true;
}

bool PropertyManagerPageUser::PressBack() {
    if (!IsOpen() || !m_pPage->IsButtonEnabled(hostapi::kPageButtonBack)) return false;
    m_pPage->m_handler->OnPageBack();
    return true;
}

bool PropertyManagerPageUser::PressUndo() {
    if (!IsOpen() || !m_pPage->IsButtonEnabled(hostapi::kPageButtonUndo)) return false;
    m_pPage->m_handler->OnPageUndo();
    return true;
}

bool PropertyManagerPageUser::PressRedo() {
    if (!IsOpen() || !m_pPage->IsButtonEnabled(hostapi::kPageButtonRedo)) return false;
    m_pPage->m_handler->OnPageRedo();
    return true;
}

// Whether the handler dealt with the help is not passed on; true says only that it was asked.
bool PropertyManagerPageUser::PressHelp() {
    if (!IsOpen()) return false;
    VARIANT_BOOL handled = VARIANT_FALSE;
    m_pPage->m_handler->OnPageHelp(&handled);
    return true;
}

}  // namespace hoststandin
