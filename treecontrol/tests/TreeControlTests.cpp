// The tree control from the container's side: the library is loaded from the program folder and
// registered, the control is created by its ProgID, activated in a parent window, called by
// dispatch id and clicked through its tree window; a sink records its events.
#include "platform/classlib/CDC.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/CWnd.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleControl.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Registry.h"
#include "platform/windows/WinError.h"
#include "treecontrol/kvactivexlibIds.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

using korvath::com::DispatchArguments;

namespace {

// Cuts the running program's full path at its last backslash, so C:\out\tests.exe gives C:\out
// with no separator at the end; SetUp adds its own. A path without a backslash would come back
// whole, because rfind then gives npos.
std::wstring ProgramFolder() {
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    std::wstring text(path, length);
    return text.substr(0, text.rfind(L'\\'));
}

/// Records every event of the control as (dispatch id, item number or 0).
class EventSink : public korvath::com::DispatchObject<_DkvactivexlibEvents> {
public:
    // A single factory makes the handlers of the four events. The returned lambda copies id and
    // withItem and keeps only the sink's address, so it stays usable after the local factory is
    // gone.
    EventSink() {
        auto record = [this](DISPID id, bool withItem) {
            return [this, id, withItem](const DispatchArguments& arguments, CComVariant&) {
                // The argument is read only when withItem is set, as the button events carry none:
                // a click on item 3 is stored as (1, 3), a press of the select button as (3, 0).
                events.emplace_back(id, withItem ? arguments.Long(0) : 0);
                return S_OK;
            };
        };
        m_dispatch.Add(L"Click", kvactivexlib::kEventClick, {VT_I4}, VT_EMPTY, record(kvactivexlib::kEventClick, true));
        m_dispatch.Add(L"DblClick", kvactivexlib::kEventDblClick, {VT_I4}, VT_EMPTY,
                       record(kvactivexlib::kEventDblClick, true));
        m_dispatch.Add(L"SelectButtonPressed", kvactivexlib::kEventSelectButtonPressed, {}, VT_EMPTY,
                       record(kvactivexlib::kEventSelectButtonPressed, false));
        m_dispatch.Add(L"DeSelectButtonPressed", kvactivexlib::kEventDeSelectButtonPressed, {}, VT_EMPTY,
                       record(kvactivexlib::kEventDeSelectButtonPressed, false));
    }
    // In order of arrival. Tests clear it just before the step they look at, so that earlier
    // clicks do not count.
    std::vector<std::pair<DISPID, LONG>> events;

    // Keeps the item numbers of the Click events and drops the rest: (1, 2), (2, 2), (1, 4) gives
    // {2, 4}.
    std::vector<LONG> Clicks() const {
        std::vector<LONG> out;
        for (const auto& [id, item] : events)
            if (id == kvactivexlib::kEventClick) out.push_back(item);
        return out;
    }
};

using ServerEntry = HRESULT (*)();

// Gives each test a freshly loaded and registered library, an active control in its own parent
// window and a connected sink. The tree itself is not made here; a test calls Init or FiveItems
// for that. TearDown takes everything apart again and requires that the library can be unloaded.
class TreeControl : public ::testing::Test {
protected:
    void SetUp() override {
        // The full path makes the loader take the library beside the test program instead of
        // searching for the name.
        const std::wstring path = ProgramFolder() + L"\\" + kvactivexlib::kModuleName;
        module = LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr) << GetLastError();
        auto registerServer = reinterpret_cast<ServerEntry>(GetProcAddress(module, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        // Has to precede CLSIDFromProgID, which finds the class id through the registered ProgID.
        ASSERT_EQ(registerServer(), S_OK);

        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(kvactivexlib::kControlProgId, &clsid), S_OK);
        EXPECT_EQ(clsid, kvactivexlib::kControlClsid);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control)),
                  S_OK);

        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
        CComQIPtr<IOleObject> ole(control.p);
        ASSERT_TRUE(ole);
        const RECT place{10, 40, 210, 340};
        // In-place activation gives the control its window inside the parent, 200 wide and 300
        // high at (10, 40). The tree needs that window.
        ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, parent.GetSafeHwnd(), &place), S_OK);

        sink = korvath::com::MakeComObject<EventSink>();
        CComQIPtr<IProvideClassInfo2> info(control.p);
        ASSERT_TRUE(info);
        GUID events{};
        // The event interface is asked of the control, as a container would do it, and the answer
        // selects the connection point.
        ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
        CComQIPtr<IConnectionPointContainer> container(control.p);
        ASSERT_EQ(container->FindConnectionPoint(events, &point), S_OK);
        ASSERT_EQ(point->Advise(sink.p, &cookie), S_OK);
    }

    // Also runs when an ASSERT in SetUp has failed, hence the null checks. The order matters:
    // connection and references first, then the parent window, then the library, whose code must
    // stay loaded until its last object is gone.
    void TearDown() override {
        // The registration test disconnects by itself and leaves point null, so the cookie is not
        // given back twice.
        if (point) point->Unadvise(cookie);
        point.Release();
        sink.Release();
        control.Release();
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        if (module != nullptr) {
            auto canUnload = reinterpret_cast<ServerEntry>(GetProcAddress(module, "DllCanUnloadNow"));
            // S_OK needs every reference to be given up, so a reference leaked by a test or by the
            // control shows here.
            EXPECT_EQ(canUnload(), S_OK) << "no object of the library is left";
            auto unregisterServer = reinterpret_cast<ServerEntry>(GetProcAddress(module, "DllUnregisterServer"));
            EXPECT_EQ(unregisterServer(), S_OK);
            FreeLibrary(module);
        }
    }

    // ---- calls by dispatch id ----
    HRESULT Call(DISPID id, std::vector<CComVariant> natural, CComVariant* result = nullptr) {
        // IDispatch takes its arguments last first, so (name, parent) travels as (parent, name).
        // The copies are plain VARIANTs that share the strings of natural without owning them;
        // natural lives until the call is over, and it alone frees them.
        std::vector<VARIANT> reversed(natural.rbegin(), natural.rend());
        return control.InvokeN(id, reversed.empty() ? nullptr : reversed.data(), static_cast<int>(reversed.size()),
                               result);
    }
    // Reads lVal, so it suits methods that return a 32-bit number. The call itself must succeed; a
    // method reports its own failure in the number, such as -1.
    LONG CallLong(DISPID id, std::vector<CComVariant> natural = {}) {
        CComVariant result;
        EXPECT_EQ(Call(id, std::move(natural), &result), S_OK);
        return result.lVal;
    }
    LONG AddItem(const wchar_t* name, LONG parentId) {
        return CallLong(kvactivexlib::kDispTreeControlAddItem, {CComVariant(name), CComVariant(parentId)});
    }
    void Init() { ASSERT_EQ(Call(kvactivexlib::kDispInitTreeControl, {}), S_OK); }
    LONG CurSel() { return CallLong(kvactivexlib::kDispTreeControlGetCurSel); }
    // Asks for the count first, since GetCurSelItems gets a bare pointer and cannot know the room
    // behind it. The list has one slot more than needed, filled with -7: for two marked items the
    // last of three slots must still hold -7, which proves that nothing was written past the
    // count.
    std::vector<LONG> Marked() {
        const LONG count = CallLong(kvactivexlib::kDispTreeControlGetCurSelCount);
        std::vector<LONG> items(static_cast<std::size_t>(count) + 1, -7);
        CComVariant out;
        // The variant only points at the list; clearing a by-reference variant frees nothing.
        out.vt = VT_BYREF | VT_I4;
        out.plVal = items.data();
        EXPECT_EQ(Call(kvactivexlib::kDispTreeControlGetCurSelItems, {out}), S_OK);
        EXPECT_EQ(items.back(), -7) << "one entry per marked item";
        items.pop_back();
        return items;
    }
    // Passes the count and a pointer to the first number. An empty list goes as count 0 with a
    // null pointer.
    void SetSel(std::vector<LONG> numbers) {
        CComVariant list;
        list.vt = VT_BYREF | VT_I4;
        list.plVal = numbers.empty() ? nullptr : numbers.data();
        ASSERT_EQ(Call(kvactivexlib::kDispTreeControlSetSelItems, {CComVariant(static_cast<LONG>(numbers.size())), list}),
                  S_OK);
    }

    // ---- the tree window ----
    HWND ControlWindow() {
        CComQIPtr<IOleWindow> window(control.p);
        HWND handle = nullptr;
        EXPECT_EQ(window->GetWindow(&handle), S_OK);
        return handle;
    }
    // Looks the window up anew on each call, because Init makes a new tree; do not keep the result
    // across an Init. Null while there is no tree.
    CTreeCtrl* Tree() {
        HWND tree = ::GetDlgItem(ControlWindow(), kvactivexlib::kTreeWindowId);
        return tree != nullptr ? static_cast<CTreeCtrl*>(CWnd::FromHandle(tree)) : nullptr;
    }
    // The item data holds the number that AddItem returned. The walk passes only over visible
    // items, so an item under a collapsed parent is reported as a failure here; expand the parent
    // first.
    HTREEITEM ItemOf(LONG number) {
        CTreeCtrl* tree = Tree();
        for (HTREEITEM item = tree->GetFirstVisibleItem(); item != nullptr; item = tree->GetNextVisibleItem(item))
            if (static_cast<LONG>(tree->GetItemData(item)) == number) return item;
        ADD_FAILURE() << "item " << number << " is not visible";
        return nullptr;
    }
    // TRUE asks for the rectangle of the text alone, so a point two pixels inside it hits the
    // label and not the expand button or the indent.
    CPoint LabelOf(LONG number) {
        CRect rect;
        Tree()->GetItemRect(ItemOf(number), &rect, TRUE);
        return CPoint(rect.left + 2, (rect.top + rect.bottom) / 2);
    }
    // SendMessage returns after the window has handled the message, so the events are in the sink
    // when this returns. An up of 0 sends no release, as for the double click.
    void Press(UINT down, UINT up, CPoint at, UINT keys) {
        const LPARAM place = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
        ::SendMessageW(Tree()->GetSafeHwnd(), down, keys, place);
        if (up != 0) ::SendMessageW(Tree()->GetSafeHwnd(), up, keys, place);
    }
    void Click(LONG number, UINT keys = 0) { Press(WM_LBUTTONDOWN, WM_LBUTTONUP, LabelOf(number), keys); }
    // Goes straight to the tree window, so the test does not depend on which window has the focus.
    void Key(UINT key) { ::SendMessageW(Tree()->GetSafeHwnd(), WM_KEYDOWN, key, 0); }

    /// Five items at the top level, numbered 1 to 5.
    void FiveItems() {
        Init();
        for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) AddItem(name, 0);
    }

    HMODULE module = nullptr;
    CComPtr<IDispatch> control;
    CWnd parent;
    CComPtr<EventSink> sink;
    CComPtr<IConnectionPoint> point;
    // Valid between Advise and Unadvise on point.
    DWORD cookie = 0;
};

TEST_F(TreeControl, RegistrationWritesTheClassesAndTheTypeLibraryAndRemovesThemAgain) {
    // Written out instead of derived from kControlClsid, so a changed id in the header makes this
    // test fail.
    const std::wstring classKey = L"CLSID\\{E63317DB-0374-4B4A-B26B-C26DED517438}";
    auto text = [](const std::wstring& key, const wchar_t* name) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::wstring(L"<none>");
        // Zero-filled, so a stored text shorter than the buffer ends properly even if it was
        // written without its terminator.
        wchar_t buffer[512] = {};
        DWORD size = sizeof(buffer);
        DWORD type = 0;
        const LONG status = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(opened);
        return status == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring(L"<none>");
    };
    EXPECT_EQ(text(classKey, nullptr), L"kvactvTreeCtrl Control");
    EXPECT_EQ(text(classKey + L"\\ProgID", nullptr), kvactivexlib::kControlProgId);
    EXPECT_EQ(text(classKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    // The status is stored as decimal text: 0x20191 becomes 131473.
    EXPECT_EQ(text(classKey + L"\\MiscStatus\\1", nullptr), std::to_wstring(0x20191));
    EXPECT_EQ(text(std::wstring(kvactivexlib::kControlProgId) + L"\\CLSID", nullptr),
              L"{E63317DB-0374-4B4A-B26B-C26DED517438}");
    EXPECT_EQ(text(L"TypeLib\\{1115D515-DA25-44CE-AF3F-EC6F034B03D9}\\28.0", nullptr), L"kvactivexlibLib");
    CLSID page{};
    EXPECT_EQ(CLSIDFromProgID(kvactivexlib::kPropPageProgId, &page), S_OK);
    EXPECT_EQ(page, kvactivexlib::kPropPageClsid);
    EXPECT_EQ(reinterpret_cast<ServerEntry>(GetProcAddress(module, "DllRegisterServer"))(), S_OK)
        << "registering twice keeps one registration";

    // The objects go before the classes are removed. Releasing point makes it null, which tells
    // TearDown that the sink is already disconnected.
    control.Release();
    if (point) point->Unadvise(cookie);
    point.Release();
    ASSERT_EQ(reinterpret_cast<ServerEntry>(GetProcAddress(module, "DllUnregisterServer"))(), S_OK);
    EXPECT_EQ(text(classKey, nullptr), L"<none>");
    EXPECT_EQ(text(L"TypeLib\\{1115D515-DA25-44CE-AF3F-EC6F034B03D9}\\28.0", nullptr), L"<none>");
    CLSID gone{};
    EXPECT_EQ(CLSIDFromProgID(kvactivexlib::kControlProgId, &gone), CO_E_CLASSSTRING);
    // Registers once more, so TearDown finds a registration to remove.
    EXPECT_EQ(reinterpret_cast<ServerEntry>(GetProcAddress(module, "DllRegisterServer"))(), S_OK);
}

// The control has its window but Init was not called. AddItem and GetCurSel answer -1 and the
// counts 0, while the calls themselves succeed; only a wrong argument count or an unknown dispatch
// id fails the call.
TEST_F(TreeControl, WithoutATreeTheMethodsAnswerTheirFailuresAndWriteNothing) {
    EXPECT_EQ(AddItem(L"x", 0), -1);
    EXPECT_EQ(CurSel(), -1);
    EXPECT_EQ(CallLong(kvactivexlib::kDispTreeControlGetCurSelCount), 0);
    EXPECT_EQ(CallLong(kvactivexlib::kDispTreeControlGetSelectionsCountUptoLastSelection), 0);
    // With a count of 0 the list is the single guard slot, so this also checks that nothing is
    // written.
    EXPECT_TRUE(Marked().empty());
    SetSel({1});
    EXPECT_EQ(Call(kvactivexlib::kDispTreeControlSetFocus, {}), S_OK);
    EXPECT_EQ(Call(kvactivexlib::kDispTreeControlAddItem, {CComVariant(L"x")}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(99, {}), DISP_E_MEMBERNOTFOUND);
}

// Follows one counter over both levels: three top-level items take 1 to 3, the child takes 4, two
// refused items return 0 and use no number, so the next one gets 5. A parent number of 0 means the
// top level.
TEST_F(TreeControl, ItemsAreNumberedInInsertionOrderAcrossLevelsAndAfreshWithEveryNewTree) {
    Init();
    EXPECT_EQ(AddItem(L"one", 0), 1);
    EXPECT_EQ(AddItem(L"two", 0), 2);
    EXPECT_EQ(AddItem(L"three", 0), 3);
    EXPECT_EQ(AddItem(L"child of two", 2), 4);
    EXPECT_EQ(AddItem(L"under a child", 4), 0) << "only top-level items are searched as parents";
    EXPECT_EQ(AddItem(L"no parent", 17), 0);
    EXPECT_EQ(AddItem(L"four", 0), 5) << "a refused item takes no number";
    EXPECT_EQ(Tree()->GetItemText(ItemOf(1)), CString(L"one"));
    // A second Init starts a new, empty tree and counts from 1 again.
    Init();
    EXPECT_EQ(AddItem(L"again", 0), 1);
    EXPECT_EQ(Tree()->GetCount(), 1u) << "the new tree holds only its own items";
}

struct ClickCase {
    const char* name;
    std::vector<std::pair<LONG, UINT>> clicks;  // item number and key flags
    // The marked items from top to bottom, whatever the order of the clicks.
    std::vector<LONG> marked;
    LONG caret;
    // The items named by the Click events. An event names the caret's item and not the clicked
    // one: a plain click on 2 and a ctrl click on 4 give {2, 2}. The case that starts with a ctrl
    // click expects one event for its two clicks.
    std::vector<LONG> clickEvents;
};

TEST_F(TreeControl, ClicksMarkItemsAsPlainCtrlAndShiftClicksDo) {
    // The anchor stays put through repeated shift clicks: after a plain click on 1, shift on 3
    // marks 1 to 3, and shift on 2 then leaves only 1 and 2. The caret stays on the anchor in
    // these cases.
    const std::vector<ClickCase> cases = {
        {"plain click", {{3, 0}}, {3}, 3, {3}},
        {"a plain click replaces the selection", {{2, 0}, {4, 0}}, {4}, 4, {2, 4}},
        {"ctrl adds without moving the caret", {{2, 0}, {4, MK_CONTROL}}, {2, 4}, 2, {2, 2}},
        {"ctrl on a marked item removes its mark", {{2, 0}, {4, MK_CONTROL}, {4, MK_CONTROL}}, {2}, 2, {2, 2, 2}},
        {"shift marks the range from the anchor", {{1, 0}, {3, MK_SHIFT}}, {1, 2, 3}, 1, {1, 1}},
        {"shift again shrinks the range", {{1, 0}, {3, MK_SHIFT}, {2, MK_SHIFT}}, {1, 2}, 1, {1, 1, 1}},
        {"shift upwards from the anchor", {{4, 0}, {2, MK_SHIFT}}, {2, 3, 4}, 4, {4, 4}},
        {"shift and ctrl together act as shift", {{2, 0}, {4, MK_SHIFT | MK_CONTROL}}, {2, 3, 4}, 2, {2, 2}},
        {"ctrl first makes the anchor of a later shift", {{2, MK_CONTROL}, {4, MK_SHIFT}}, {2, 3, 4}, 2, {2}},
        {"shift before any click ranges over the item alone", {{3, MK_SHIFT}}, {3}, 3, {3}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes a new tree for each case, so no mark, caret or anchor carries over.
        FiveItems();
        sink->events.clear();
        for (const auto& [item, keys] : c.clicks) Click(item, keys);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(CurSel(), c.caret);
        EXPECT_EQ(sink->Clicks(), c.clickEvents);
    }
}

TEST_F(TreeControl, CountsAndListsUpToTheLastMarkedItemRunOverVisibleItems) {
    FiveItems();
    Click(2);
    Click(4, MK_CONTROL);
    // Items 1, 2 and 3 stand before the last marked item, 4. They count whether marked or not;
    // item 4 itself does not.
    ASSERT_EQ(CallLong(kvactivexlib::kDispTreeControlGetSelectionsCountUptoLastSelection), 3);
    // Three entries and one guard slot that must keep its -7.
    std::vector<LONG> before(4, -7);
    CComVariant out;
    out.vt = VT_BYREF | VT_I4;
    out.plVal = before.data();
    EXPECT_EQ(Call(kvactivexlib::kDispTreeControlGetSelectionsUptoLastSelection, {out}), S_OK);
    EXPECT_EQ(before, (std::vector<LONG>{1, 2, 3, -7}));

    SetSel({});  // the caret's selection goes, the ctrl-marked item stays
    EXPECT_EQ(Marked(), (std::vector<LONG>{4}));
    EXPECT_EQ(CurSel(), -1);
    // Removes the last mark, so there is no last marked item to stop at and the count covers all
    // five items.
    Click(4, MK_CONTROL);
    EXPECT_EQ(CallLong(kvactivexlib::kDispTreeControlGetSelectionsCountUptoLastSelection), 5)
        << "with nothing marked the count runs to the end";
    std::vector<LONG> untouched(2, -7);
    out.plVal = untouched.data();
    EXPECT_NE(Call(kvactivexlib::kDispTreeControlGetSelectionsUptoLastSelection, {out}), S_OK)
        << "nothing marked: the call fails";
    EXPECT_EQ(untouched, (std::vector<LONG>{-7, -7}));

    // Items under a collapsed parent are neither counted nor reported, even when marked.
    Init();
    AddItem(L"parent", 0);
    AddItem(L"child", 1);
    AddItem(L"next", 0);
    // The child must be visible, or ItemOf cannot find it for the click.
    Tree()->Expand(ItemOf(1), TVE_EXPAND);
    Click(3);
    Click(2, MK_CONTROL);
    // The list runs in tree order, so child 2 comes before item 3, although 3 was clicked first.
    EXPECT_EQ(Marked(), (std::vector<LONG>{2, 3}));
    Tree()->Expand(ItemOf(1), TVE_COLLAPSE);
    EXPECT_EQ(Marked(), (std::vector<LONG>{3}));
    // Only the collapsed parent stands before item 3; with the child counted it would be 2.
    EXPECT_EQ(CallLong(kvactivexlib::kDispTreeControlGetSelectionsCountUptoLastSelection), 1);
}

TEST_F(TreeControl, SettingItemsMarksThemAndKeepsTheOtherMarks) {
    FiveItems();
    Click(1);
    // Item 1 keeps its mark and the caret, and 42 matches no item and is passed over.
    SetSel({3, 5, 42});
    EXPECT_EQ(Marked(), (std::vector<LONG>{1, 3, 5}));
    EXPECT_EQ(CurSel(), 1);
    // A plain click alone, then no items: nothing is marked and there is no caret.
    Click(2);
    SetSel({});
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(CurSel(), -1);
    CComVariant none;
    none.vt = VT_BYREF | VT_I4;
    none.plVal = nullptr;
    LONG three = 3;
    CComVariant list;
    list.vt = VT_BYREF | VT_I4;
    list.plVal = &three;
    // The pointer is valid and names item 3, so it is the count of -1 alone that keeps the item
    // unmarked.
    EXPECT_EQ(Call(kvactivexlib::kDispTreeControlSetSelItems, {CComVariant(LONG{-1}), list}), S_OK);
    EXPECT_TRUE(Marked().empty()) << "a negative count matches nothing";
}

TEST_F(TreeControl, MarkingItemsAndCaretMovesRedrawTheControlWithItsTreeOverTheWholeWindow) {
    FiveItems();
    Click(1);
    const HWND window = ControlWindow();
    const HWND tree = Tree()->GetSafeHwnd();
    CWnd::FromHandle(window)->MoveWindow(10, 40, 150, 90, FALSE);  // the container resizes the control
    // Exactly one erase followed by one paint; a second redraw in either window fails the
    // comparison.
    const std::vector<UINT> erasedAndPainted{WM_ERASEBKGND, WM_PAINT};
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"marking items", [&] { SetSel({2, 4}); }},
        {"a caret move by key", [&] { Key(VK_DOWN); }},
        {"the focus", [&] { ASSERT_EQ(Call(kvactivexlib::kDispTreeControlSetFocus, {}), S_OK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The resizing at the end of the previous round may have left entries, so both logs start
        // empty for each action.
        classlib::ClearPaintLog(window);
        classlib::ClearPaintLog(tree);
        c.act();
        EXPECT_EQ(classlib::GetPaintLog(window), erasedAndPainted);
        EXPECT_EQ(classlib::GetPaintLog(tree), erasedAndPainted);
        CRect placed;  // the tree's whole window, its border included
        Tree()->GetWindowRect(&placed);
        EXPECT_EQ(placed.Width(), 150);
        EXPECT_EQ(placed.Height(), 90);
        // Resizes the control away and back and shrinks its tree to 20 by 20, so the next action
        // passes only if it fits the tree to 150 by 90 itself.
        CWnd::FromHandle(window)->MoveWindow(10, 40, 160, 100, FALSE);
        CWnd::FromHandle(window)->MoveWindow(10, 40, 150, 90, FALSE);
        Tree()->MoveWindow(0, 0, 20, 20, FALSE);  // the next redraw must place it again
    }
    // Nothing is left to paint later: the redraws took place inside the calls.
    EXPECT_FALSE(classlib::NeedsPaint(window));
}

// A tree stays silent on keys until it has had a mouse click. After the click on 2, the down key
// moves the caret to 3 and fires Click for 3.
TEST_F(TreeControl, KeysFireClicksOnlyAfterTheFirstMouseClickAndOtherButtonsNothing) {
    FiveItems();
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_TRUE(sink->events.empty()) << "no click has happened on this tree yet";
    Click(2);
    sink->events.clear();
    Key(VK_DOWN);
    EXPECT_EQ(sink->Clicks(), (std::vector<LONG>{3}));
    EXPECT_EQ(CurSel(), 3);

    sink->events.clear();
    Press(WM_RBUTTONDOWN, WM_RBUTTONUP, LabelOf(5), 0);
    EXPECT_TRUE(sink->events.empty()) << "a right click fires nothing";

    Press(WM_LBUTTONDBLCLK, 0, LabelOf(3), 0);
    ASSERT_FALSE(sink->events.empty());
    // Only the last event is compared, since others may come before it.
    EXPECT_EQ(sink->events.back(), std::make_pair(kvactivexlib::kEventDblClick, LONG{3}));

    // Below the last item: the tree's own handling, no selection by the control.
    sink->events.clear();
    // The height of 320 lies below the five items, so the press hits no item.
    Press(WM_LBUTTONDOWN, WM_LBUTTONUP, CPoint(30, 16 * 20), 0);
    EXPECT_TRUE(sink->Clicks().empty());
}

TEST_F(TreeControl, AClickOnAnExpandButtonLeavesTheMarksToTheTree) {
    Init();
    AddItem(L"parent", 0);
    AddItem(L"child", 1);
    AddItem(L"next", 0);
    Click(3);
    CRect row;
    Tree()->GetItemRect(ItemOf(1), &row, FALSE);
    // Five pixels from the left is in front of the label, where the parent's expand button is; the
    // row's rectangle gives only the height.
    Press(WM_LBUTTONDOWN, WM_LBUTTONUP, CPoint(5, (row.top + row.bottom) / 2), 0);
    EXPECT_TRUE(Tree()->GetItemState(ItemOf(1), TVIS_EXPANDED) & TVIS_EXPANDED) << "the button expands";
    EXPECT_EQ(Marked(), (std::vector<LONG>{3})) << "and the control's marks stay";
}

// A text set after the buttons exist is still accepted with S_OK, and a second init call adds no
// buttons: the child walk below must find exactly two.
TEST_F(TreeControl, ButtonsFireTheirEventsAndTakeTheTooltipTextsSetBeforeThem) {
    Init();
    ASSERT_EQ(Call(kvactivexlib::kDispSelDeSelButtonSetToolTip, {CComVariant(true), CComVariant(L"Select every filter")}),
              S_OK);
    ASSERT_EQ(Call(kvactivexlib::kDispInitSelectDeselectButtonControl, {}), S_OK);
    ASSERT_EQ(Call(kvactivexlib::kDispSelDeSelButtonSetToolTip, {CComVariant(false), CComVariant(L"too late")}), S_OK);
    ASSERT_EQ(Call(kvactivexlib::kDispInitSelectDeselectButtonControl, {}), S_OK) << "a second call only redraws";

    std::vector<HWND> buttons;
    CWnd* window = CWnd::FromHandle(ControlWindow());
    // Both buttons have the same id, so a lookup by id would give just one of them. The walk
    // collects both, the select button first.
    for (CWnd* child = window->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
        if (child->GetDlgCtrlID() == static_cast<int>(kvactivexlib::kButtonWindowId)) buttons.push_back(child->GetSafeHwnd());
    ASSERT_EQ(buttons.size(), 2u);
    CRect first;
    ::GetWindowRect(buttons[0], &first);
    CRect second;
    ::GetWindowRect(buttons[1], &second);
    EXPECT_EQ(second.left - first.left, 35) << "the deselect button lies right of the select button";

    ::SendMessageW(buttons[0], BM_CLICK, 0, 0);
    ::SendMessageW(buttons[1], BM_CLICK, 0, 0);
    EXPECT_EQ(sink->events, (std::vector<std::pair<DISPID, LONG>>{{kvactivexlib::kEventSelectButtonPressed, 0},
                                                                    {kvactivexlib::kEventDeSelectButtonPressed, 0}}));
    // Checked after both clicks: the focus must not stay on a button.
    EXPECT_EQ(CWnd::GetFocus(), nullptr) << "a button click leaves no window with the focus";
}

TEST_F(TreeControl, ANewTreeStartsWithoutNotificationsAndTheControlCanBeActivatedAgain) {
    FiveItems();
    Click(2);
    Init();
    AddItem(L"a", 0);
    AddItem(L"b", 0);
    sink->events.clear();
    // The click on the former tree does not count for the new one, so the key fires nothing.
    Key(VK_DOWN);
    EXPECT_TRUE(sink->events.empty()) << "the new tree has had no click";

    CComQIPtr<IOleObject> ole(control.p);
    EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
    // Starts out non-null, so the check rests on the returned code and not on an empty handle.
    HWND none = reinterpret_cast<HWND>(1);
    CComQIPtr<IOleWindow> window(control.p);
    EXPECT_EQ(window->GetWindow(&none), E_FAIL);
    EXPECT_EQ(AddItem(L"x", 0), -1) << "the tree went with the window";
    // Showing needs a parent window and fails without one; the next call passes one and brings the
    // same control object back after Close. The tree does not return with it, so Init is called
    // again.
    EXPECT_EQ(ole->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, 0, nullptr, nullptr), E_INVALIDARG);
    const RECT place{0, 0, 100, 100};
    EXPECT_EQ(ole->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, 0, parent.GetSafeHwnd(), &place), S_OK);
    Init();
    EXPECT_EQ(AddItem(L"x", 0), 1);
    EXPECT_EQ(ole->DoVerb(42, nullptr, nullptr, 0, nullptr, nullptr), OLEOBJ_E_INVALIDVERB);
}

}  // namespace
