// CkvactvTreeCtrlCtrl: the dispatch methods, the events, activation in a parent window, the
// buttons and the dialogs of the library.
#include "treecontrol/CkvactvTreeCtrlCtrl.h"

#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/com/Bstr.h"
#include "treecontrol/CSelectButton.h"
#include "treecontrol/kvTreeControl.h"

using korvath::com::DispatchArguments;

namespace {

// The tree: window edge, child with border and tab stop, buttons, lines, lines at the root and
// the selection shown always.
constexpr DWORD kTreeStyle = 0x40810027;
constexpr DWORD kTreeExStyle = 0x100;
// The buttons: child, visible, notify and icon.
constexpr DWORD kButtonStyle = 0x50004040;

}  // namespace

// The two tips get default texts because InitSelectDeselectButtonControl reads them when it makes
// the buttons. The connection point is tied to this object and to the events interface, the same
// interface that GetGUID names to a container.
CkvactvTreeCtrlCtrl::CkvactvTreeCtrlCtrl()
    : m_strSelectTip(L"Chekck all filters"),
      m_strDeselectTip(L"Uncheck all filters"),
      m_Events(*this, korvath::com::uuidof<_DkvactivexlibEvents>()) {
    // The handlers capture this and reach the tree, the buttons and the window, so they are added
    // in the body, when all members exist.
    RegisterMethods();
}

// The tree and the buttons are released before the window, since they are its children and
// destroying a parent window takes its child windows with it. After Close the pointers are already
// empty.
CkvactvTreeCtrlCtrl::~CkvactvTreeCtrlCtrl() {
    m_pTree.reset();
    m_pSelectButton.reset();
    m_pDeselectButton.reset();
    if (m_Window.GetSafeHwnd() != nullptr) m_Window.DestroyWindow();
}

// An entry holds the name, the dispatch id, the argument types, the result type and the handler.
// The declared types must agree with what the handler reads: TreeControlAddItem declares a string
// and then a long, and reads String(0) and Long(1). A new method needs its entry here to be
// reachable by name or id.
void CkvactvTreeCtrlCtrl::RegisterMethods() {
    m_dispatch.Add(L"AboutBox", kvactivexlib::kDispAboutBox, {}, VT_EMPTY,
                   [this](const DispatchArguments&, CComVariant&) {
                       AboutBox();
                       return S_OK;
                   });
    m_dispatch.Add(L"TreeControlAddItem", kvactivexlib::kDispTreeControlAddItem, {VT_BSTR, VT_I4}, VT_I4,
                   [this](const DispatchArguments& arguments, CComVariant& result) {
                       // A failed add is told through the value (-1 or 0) while the call itself
                       // succeeds, so a script client sees a number and no error.
                       result = CComVariant(TreeControlAddItem(CString(arguments.String(0).c_str()), arguments.Long(1)));
                       return S_OK;
                   });
    m_dispatch.Add(L"TreeControlGetCurSel", kvactivexlib::kDispTreeControlGetCurSel, {}, VT_I4,
                   [this](const DispatchArguments&, CComVariant& result) {
                       result = CComVariant(TreeControlGetCurSel());
                       return S_OK;
                   });
    m_dispatch.Add(L"InitTreeControl", kvactivexlib::kDispInitTreeControl, {}, VT_EMPTY,
                   [this](const DispatchArguments&, CComVariant&) {
                       InitTreeControl();
                       return S_OK;
                   });
    m_dispatch.Add(L"InitSelectDeselectButtonControl", kvactivexlib::kDispInitSelectDeselectButtonControl, {},
                   VT_EMPTY, [this](const DispatchArguments&, CComVariant&) {
                       InitSelectDeselectButtonControl();
                       return S_OK;
                   });
    m_dispatch.Add(L"TreeControlGetCurSelCount", kvactivexlib::kDispTreeControlGetCurSelCount, {}, VT_I4,
                   [this](const DispatchArguments&, CComVariant& result) {
                       result = CComVariant(TreeControlGetCurSelCount());
                       return S_OK;
                   });
    m_dispatch.Add(L"TreeControlGetCurSelItems", kvactivexlib::kDispTreeControlGetCurSelItems, {VT_BYREF | VT_I4},
                   VT_EMPTY, [this](const DispatchArguments& arguments, CComVariant&) {
                       TreeControlGetCurSelItems(arguments[0].plVal);
                       return S_OK;
                   });
    // The list may be left out (a null pointer or no value): the caret selection is removed.
    m_dispatch.Add(L"TreeControlSetSelItems", kvactivexlib::kDispTreeControlSetSelItems, {VT_I4, VT_VARIANT},
                   VT_EMPTY, [this](const DispatchArguments& arguments, CComVariant&) {
                       const VARIANT& list = arguments[1];
                       // plVal is a member of a union and holds a pointer to longs only when the
                       // type says so. The type is therefore tested first, and a list of another
                       // type counts as left out.
                       TreeControlSetSelItems(arguments.Long(0), list.vt == (VT_BYREF | VT_I4) ? list.plVal : nullptr);
                       return S_OK;
                   });
    m_dispatch.Add(L"TreeControlSetFocus", kvactivexlib::kDispTreeControlSetFocus, {}, VT_EMPTY,
                   [this](const DispatchArguments&, CComVariant&) {
                       TreeControlSetFocus();
                       return S_OK;
                   });
    m_dispatch.Add(L"SelDeSelButtonSetToolTip", kvactivexlib::kDispSelDeSelButtonSetToolTip, {VT_BOOL, VT_BSTR},
                   VT_EMPTY, [this](const DispatchArguments& arguments, CComVariant&) {
                       SelDeSelButtonSetToolTip(arguments.Bool(0) ? TRUE : FALSE, CString(arguments.String(1).c_str()));
                       return S_OK;
                   });
    m_dispatch.Add(L"TreeControlGetSelectionsUptoLastSelection",
                   kvactivexlib::kDispTreeControlGetSelectionsUptoLastSelection, {VT_BYREF | VT_I4}, VT_EMPTY,
                   [this](const DispatchArguments& arguments, CComVariant&) {
                       // Clients ask only while an item is marked; without one nothing is written
                       // and the call fails.
                       return TreeControlGetSelectionsUptoLastSelection(arguments[0].plVal) ? S_OK : E_FAIL;
                   });
    m_dispatch.Add(L"TreeControlGetSelectionsCountUptoLastSelection",
                   kvactivexlib::kDispTreeControlGetSelectionsCountUptoLastSelection, {}, VT_I4,
                   [this](const DispatchArguments&, CComVariant& result) {
                       result = CComVariant(TreeControlGetSelectionsCountUptoLastSelection());
                       return S_OK;
                   });
}

void CkvactvTreeCtrlCtrl::AboutBox() {
    // The library's own layouts, whatever resource module the container has made current.
    const HINSTANCE previous = AfxGetResourceHandle();
    // The handle is shared state, so it is changed just for the time of the dialog.
    AfxSetResourceHandle(nullptr);
    CDialog about(kvactivexlib::kAboutDialogId, m_Window.GetSafeHwnd() != nullptr ? &m_Window : nullptr);
    about.DoModal();
    // DoModal returns after the dialog has closed. Restoring the handle then lets later resource
    // lookups go to the container's module again.
    AfxSetResourceHandle(previous);
}

LONG CkvactvTreeCtrlCtrl::TreeControlAddItem(const CString& name, LONG parentId) {
    if (m_pTree == nullptr) return -1;
    return m_pTree->AddItem(name, parentId);
}

LONG CkvactvTreeCtrlCtrl::TreeControlGetCurSel() {
    if (m_pTree == nullptr) return -1;
    return m_pTree->GetCaretNumber();
}

// The container calls this after activation, because the tree needs the control window as its
// parent. The counter for item numbers belongs to the tree object, so numbering starts again at 1
// and numbers kept from the old tree no longer apply.
void CkvactvTreeCtrlCtrl::InitTreeControl() {
    if (m_pTree != nullptr) {
        // The window goes first, while the object that handles its messages still exists.
        if (m_pTree->GetSafeHwnd() != nullptr) m_pTree->DestroyWindow();
        m_pTree.reset();
    }
    // Without a window the old tree is gone and no new one is made. Until a later call succeeds,
    // the methods that test m_pTree give their no-tree results, such as -1 from
    // TreeControlGetCurSel.
    if (m_Window.GetSafeHwnd() == nullptr) return;
    CRect client;
    m_Window.GetClientRect(&client);
    // The tree gets this control as its owner, which it calls back with FireClick, FireDblClick
    // and Redraw. It stays in a local pointer until its window exists, so a failed creation leaves
    // m_pTree null.
    auto tree = std::make_unique<kvTreeControl>(this);
    if (!tree->CreateEx(kTreeExStyle, L"SysTreeView32", nullptr, kTreeStyle, CRect(0, 0, client.Width(), client.Height()),
                        &m_Window, kvactivexlib::kTreeWindowId))
        return;
    tree->ShowWindow(SW_SHOW);
    m_pTree = std::move(tree);
}

void CkvactvTreeCtrlCtrl::InitSelectDeselectButtonControl() {
    // Both buttons are made in the same call, so testing one pointer is enough to tell that the
    // setup has been done.
    if (m_pSelectButton != nullptr || m_Window.GetSafeHwnd() == nullptr) {
        Redraw();
        return;
    }
    // A button whose window cannot be created is returned without icon and tip, so both pointers
    // are set in either case and a later call takes the redraw path.
    auto makeButton = [this](int kind, const CRect& place, UINT icon, const CString& tip) {
        auto button = std::make_unique<CSelectButton>(this, kind);
        if (!button->Create(L"My button", kButtonStyle, place, &m_Window, kvactivexlib::kButtonWindowId)) return button;
        button->SetIconId(icon);
        button->GetToolTip().AddTool(button->GetSafeHwnd(), tip);
        return button;
    };
    // Both buttons are 24 by 24 pixels. The first ends at 24 and the second starts at 35, which
    // leaves a gap of 11 pixels.
    m_pSelectButton = makeButton(1, CRect(0, 0, 24, 24), kvactivexlib::kSelectIconId, m_strSelectTip);
    m_pDeselectButton = makeButton(0, CRect(35, 0, 59, 24), kvactivexlib::kDeselectIconId, m_strDeselectTip);
    m_pSelectButton->GetToolTip().Activate(TRUE);
    m_pDeselectButton->GetToolTip().Activate(TRUE);
}

// This counts the same list that TreeControlGetCurSelItems writes, so the two agree as long as no
// mark, expansion or scroll position changes in between.
LONG CkvactvTreeCtrlCtrl::TreeControlGetCurSelCount() {
    if (m_pTree == nullptr) return 0;
    return static_cast<LONG>(m_pTree->MarkedItems().size());
}

// The caller provides the space: no length is passed, so the array must hold at least
// TreeControlGetCurSelCount values. With visible items 4, 2 and 7 from top to bottom, and 4 and 7
// marked, items[0] becomes 4 and items[1] becomes 7. No end mark is written.
void CkvactvTreeCtrlCtrl::TreeControlGetCurSelItems(LONG* items) {
    if (m_pTree == nullptr || items == nullptr) return;
    LONG* out = items;
    for (HTREEITEM item : m_pTree->MarkedItems()) *out++ = m_pTree->NumberOf(item);
}

void CkvactvTreeCtrlCtrl::TreeControlSetSelItems(LONG numItems, LONG* items) {
    if (m_pTree == nullptr) return;
    // A count of 0 leads to the caret removal even when a list is given. A negative count with a
    // list goes on to MarkNumbers, which treats it as an empty list.
    if (numItems != 0 && items != nullptr) {
        m_pTree->MarkNumbers(items, numItems);
        return;
    }
    m_pTree->RemoveCaretSelection();
}

void CkvactvTreeCtrlCtrl::TreeControlSetFocus() {
    if (m_pTree == nullptr) return;
    m_pTree->SetFocus();
    Redraw();
}

// This changes the stored text alone. The buttons take their tips from it when they are made, so a
// container sets its texts before the first InitSelectDeselectButtonControl call.
void CkvactvTreeCtrlCtrl::SelDeSelButtonSetToolTip(BOOL selectAll, const CString& text) {
    if (selectAll)
        m_strSelectTip = text;
    else
        m_strDeselectTip = text;
}

// The walk goes down the visible items and stops at the last marked one, which is left out. Items
// above it are written whether marked or not: with 1, 2, 3 and 4 visible and 1 and 3 marked, the
// array receives 1 and 2. It must have room for the number that
// TreeControlGetSelectionsCountUptoLastSelection returns.
bool CkvactvTreeCtrlCtrl::TreeControlGetSelectionsUptoLastSelection(LONG* items) {
    if (m_pTree == nullptr || items == nullptr) return false;
    HTREEITEM last = m_pTree->GetLastSelectedItem();
    if (last == nullptr) return false;
    LONG* out = items;
    for (HTREEITEM item : m_pTree->VisibleItems()) {
        if (item == last) break;
        *out++ = m_pTree->NumberOf(item);
    }
    return true;
}

// The same walk as above without the writing, giving 2 in that example. With no marked item, last
// is null and matches nothing, so the result is the number of all visible items.
LONG CkvactvTreeCtrlCtrl::TreeControlGetSelectionsCountUptoLastSelection() {
    if (m_pTree == nullptr) return 0;
    HTREEITEM last = m_pTree->GetLastSelectedItem();
    LONG count = 0;
    for (HTREEITEM item : m_pTree->VisibleItems()) {
        if (item == last) break;
        ++count;
    }
    return count;
}

void CkvactvTreeCtrlCtrl::FireClick(LONG item) {
    // Item numbers start at 1, so 0 stands for no item and raises no event.
    if (item != 0) m_Events.Fire(kvactivexlib::kEventClick, {CComVariant(item)});
}

void CkvactvTreeCtrlCtrl::FireDblClick(LONG item) {
    if (item != 0) m_Events.Fire(kvactivexlib::kEventDblClick, {CComVariant(item)});
}

void CkvactvTreeCtrlCtrl::FireSelectButtonPressed() { m_Events.Fire(kvactivexlib::kEventSelectButtonPressed); }

void CkvactvTreeCtrlCtrl::FireDeSelectButtonPressed() { m_Events.Fire(kvactivexlib::kEventDeSelectButtonPressed); }

BEGIN_MESSAGE_MAP(CkvactvControlWindow, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CkvactvControlWindow::OnPaint() {
    // The paint object is made even when there is no control to draw, because it validates the
    // window. Without that, Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (m_pControl != nullptr) m_pControl->OnDraw(&dc);
}

// RDW_UPDATENOW has the paint message handled before the call returns, so OnPaint and OnDraw run
// inside it and the tree has its new place afterwards. OnDraw must therefore not call Redraw.
void CkvactvTreeCtrlCtrl::Redraw() {
    if (m_Window.GetSafeHwnd() == nullptr) return;
    m_Window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CkvactvTreeCtrlCtrl::OnDraw(CDC*) {
    if (m_Window.GetSafeHwnd() == nullptr || m_pTree == nullptr || m_pTree->GetSafeHwnd() == nullptr) return;
    CRect client;
    m_Window.GetClientRect(&client);
    // The control window handles no size message, so painting is the point at which the tree takes
    // on the window's current size.
    m_pTree->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
    m_pTree->Invalidate(TRUE);
    m_pTree->UpdateWindow();
}

HRESULT CkvactvTreeCtrlCtrl::EnumConnectionPoints(IEnumConnectionPoints** points) {
    // COM expects an out pointer to be null after a failure, so that the caller does not release a
    // stale value.
    if (points != nullptr) *points = nullptr;
    return E_NOTIMPL;
}

HRESULT CkvactvTreeCtrlCtrl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    // There is one source of events, so the search list has a single entry.
    return korvath::com::ConnectionPoint::Find({&m_Events}, iid, point);
}

HRESULT CkvactvTreeCtrlCtrl::GetClassInfo(ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT CkvactvTreeCtrlCtrl::GetGUID(DWORD kind, GUID* guid) {
    if (guid == nullptr) return E_POINTER;
    // The default source interface is the one kind answered here. A client can find the events
    // with it although GetClassInfo offers no type information.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *guid = korvath::com::uuidof<_DkvactivexlibEvents>();
    return S_OK;
}

// The container's way to give the control its window. The primary, show and in-place verbs all do
// the same. Hiding keeps the window with its tree and buttons, so a later show brings them back as
// they were.
HRESULT CkvactvTreeCtrlCtrl::DoVerb(LONG verb, MSG*, IUnknown*, LONG, HWND parent, const RECT* rect) {
    switch (verb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE: break;
        case OLEIVERB_HIDE:
            if (m_Window.GetSafeHwnd() != nullptr) m_Window.ShowWindow(SW_HIDE);
            return S_OK;
        default: return OLEOBJ_E_INVALIDVERB;
    }
    if (m_Window.GetSafeHwnd() == nullptr) {
        // Parent and rectangle matter just for creation. When the window exists they are ignored,
        // and a repeated show can leave them out.
        if (parent == nullptr || rect == nullptr) return E_INVALIDARG;
        // The rectangle holds edges while CreateEx takes a size: left 10, top 20, right 210 and
        // bottom 170 give a window of 200 by 150 at (10, 20).
        if (!m_Window.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, rect->left, rect->top, rect->right - rect->left,
                               rect->bottom - rect->top, parent, nullptr))
            return E_FAIL;
    }
    // A new window is visible already; this call is for one hidden earlier by OLEIVERB_HIDE.
    m_Window.ShowWindow(SW_SHOW);
    Redraw();
    return S_OK;
}

// The save option has no effect. The object itself lives on and DoVerb can create a new window,
// but the tree and the buttons then have to be set up again through their Init methods.
HRESULT CkvactvTreeCtrlCtrl::Close(DWORD) {
    m_pTree.reset();
    m_pSelectButton.reset();
    m_pDeselectButton.reset();
    if (m_Window.GetSafeHwnd() != nullptr) m_Window.DestroyWindow();
    return S_OK;
}

HRESULT CkvactvTreeCtrlCtrl::GetWindow(HWND* window) {
    if (window == nullptr) return E_POINTER;
    *window = m_Window.GetSafeHwnd();
    // The window is null before the first activation and after Close, which a container sees as a
    // failure.
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT CkvactvTreeCtrlCtrl::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

namespace kvactivexlib {

// This has to run before AboutBox, which asks for its layout by the id registered here.
void RegisterDialogLayouts() {
    DialogTemplate about;
    about.caption = L"About kvactvTreeCtrl Control";
    about.rect = RECT{0, 0, 260, 90};
    about.items.push_back(classlib::Label(0xFFFF, L"kvactvTreeCtrl Control, Version 1.0"));
    // back() is the item just added, so a rectangle must be set before the next push_back.
    about.items.back().rect = RECT{50, 10, 240, 30};
    about.items.push_back(classlib::PushButton(IDOK, L"OK", true));
    about.items.back().rect = RECT{180, 50, 240, 74};
    AfxRegisterDialogTemplate(kAboutDialogId, about);

    DialogTemplate page;
    page.caption = L"General";
    // A property page is shown inside another window's frame, hence the child style.
    page.style = WS_CHILD;
    page.rect = RECT{0, 0, 250, 62};
    page.items.push_back(classlib::Label(0xFFFF, L"The control has no properties of its own."));
    AfxRegisterDialogTemplate(kPropPageDialogId, page);
}

// The counterpart of RegisterDialogLayouts; a layout added there needs its id removed here.
void UnregisterDialogLayouts() {
    AfxUnregisterDialogTemplate(kAboutDialogId);
    AfxUnregisterDialogTemplate(kPropPageDialogId);
}

}  // namespace kvactivexlib
