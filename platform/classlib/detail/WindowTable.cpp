// The window manager: window records, creation and destruction, message dispatch and the
// queue, focus, geometry, and the user32-style functions over window handles.
#include "platform/classlib/detail/WindowTable.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "platform/classlib/CDC.h"
#include "platform/classlib/CWnd.h"

namespace classlib::detail {
namespace {

// Emulates window handling in memory: a handle is a key into one table of Window records, and the
// functions below look it up anew instead of trusting it. A message goes through SendMessageW to
// the window's own procedure if one is set, else to the attached CWnd object, else to the class
// procedure. Handlers may destroy windows at any point, so code looks handles up again after a
// send. Removed records wait in a list until the outermost DispatchScope ends, which keeps Window
// pointers further up the call stack valid.
struct WindowManager {
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<Window>> destroyed;  // freed when the outermost dispatch ends
    std::deque<MSG> queue;
    // Handles only grow, in steps of 16 (0x10000, 0x10010 and so on), and are not given out again,
    // so a stale handle finds nothing rather than a newer window.
    std::uintptr_t nextHandle = 0x10000;
    HWND focus = nullptr;
    HWND capture = nullptr;
    // Number of DispatchScope objects now alive; records in `destroyed` may be freed only when it
    // falls back to 0.
    int dispatchDepth = 0;
};

// Never freed: windows may outlive every static object of the process.
WindowManager& Manager() {
    static auto* manager = new WindowManager;
    return *manager;
}

struct Insets {
    int frame = 0;
    int caption = 0;
};

Insets NonClientInsets(DWORD style, DWORD exStyle) {
    Insets insets;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain test
    // for non-zero would give every bordered window a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) insets.caption = GetSystemMetrics(SM_CYCAPTION);
    // The widest frame wins and frames do not add up: a window with both WS_THICKFRAME and
    // WS_BORDER gets 4, not 5.
    if (style & WS_THICKFRAME) {
        insets.frame = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) || (style & DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        insets.frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        insets.frame = GetSystemMetrics(SM_CXBORDER);
    }
    return insets;
}

void DestroyFamily(HWND hWnd);

// Tells the parent first, while its children still exist, then goes down the tree. The flag set on
// each child before its turn makes a DestroyWindow call on it from a handler return FALSE.
void SendDestroy(HWND hWnd) {
    SendMessageW(hWnd, WM_DESTROY, 0, 0);
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return;
    // A copy, because handlers can change the child list during the loop.
    std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (Window* childWindow = LookupWindow(child); childWindow != nullptr && !childWindow->destroying) {
            childWindow->destroying = true;
            SendDestroy(child);
        }
    }
}

// Works from the leaves up, so a window gets WM_NCDESTROY when its children have already been
// removed from the table.
void SendNcDestroyAndRemove(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return;
    // Each child erases itself from this window's list as it is removed, which would upset a loop
    // over the list itself.
    std::vector<HWND> children = window->children;
    for (HWND child : children) SendNcDestroyAndRemove(child);
    SendMessageW(hWnd, WM_NCDESTROY, 0, 0);

    WindowManager& manager = Manager();
    // Looked up again, as the WM_NCDESTROY handler may have changed the table.
    auto it = manager.windows.find(hWnd);
    if (it == manager.windows.end()) return;
    window = it->second.get();
    if (window->permanent != nullptr) {
        // A handler that did not let the base class detach: detach without PostNcDestroy.
        window->permanent->m_hWnd = nullptr;
        window->permanent = nullptr;
    }
    if (window->wrapper) window->wrapper->m_hWnd = nullptr;
    if (Window* parent = LookupWindow(window->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hWnd), siblings.end());
    }
    if (manager.focus == hWnd) manager.focus = nullptr;
    if (manager.capture == hWnd) manager.capture = nullptr;
    // Posted messages go with the window, so PeekMessageW cannot hand out one for a removed
    // handle.
    std::erase_if(manager.queue, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
    // The record is moved, not freed: callers further up may still hold its address. It must be
    // moved out before the map entry is erased.
    manager.destroyed.push_back(std::move(it->second));
    manager.windows.erase(it);
}

// Destroys in three passes: the owned windows, each with its own family, then WM_DESTROY from the
// top down, then WM_NCDESTROY and removal from the bottom up. The `destroying` flag stops a second
// run started by a handler.
void DestroyFamily(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || window->destroying) return;
    window->destroying = true;
    // Windows owned by this one go first, as on Windows.
    std::vector<HWND> owned;
    // Owned handles are gathered first, because destroying a window inside this loop would erase
    // from the map being walked.
    for (const auto& [handle, other] : Manager().windows) {
        if (other->owner == hWnd && !other->destroying) owned.push_back(handle);
    }
    // The hash map has no useful order; as handles grow with each creation, sorting destroys the
    // oldest owned window first.
    std::sort(owned.begin(), owned.end());
    for (HWND ownedWindow : owned) DestroyFamily(ownedWindow);
    SendDestroy(hWnd);
    SendNcDestroyAndRemove(hWnd);
}

POINT ClientOriginIn(const Window& window) {
    RECT client = ClientArea(window);
    return POINT{client.left, client.top};
}

} // namespace

Window* LookupWindow(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    auto& windows = Manager().windows;
    auto it = windows.find(hWnd);
    return it == windows.end() ? nullptr : it->second.get();
}

DispatchScope::DispatchScope() { ++Manager().dispatchDepth; }

// Frees the waiting records when the last scope closes. They are swapped into a local list first,
// so a destructor that destroys further windows adds to an empty list and not to the one being
// cleared.
DispatchScope::~DispatchScope() {
    WindowManager& manager = Manager();
    if (--manager.dispatchDepth == 0 && !manager.destroyed.empty()) {
        std::vector<std::unique_ptr<Window>> dead;
        dead.swap(manager.destroyed);
    }
}

// Builds the record, registers it, links it to its parent or owner, attaches the object and only
// then sends WM_CREATE, WM_SIZE and WM_MOVE, so handlers find a complete window. Returns null when
// a child has no valid parent, when WM_CREATE answers -1 or when a handler destroys the window.
HWND CreateWindowInternal(const CreateParams& params, CWnd* attach) {
    WindowManager& manager = Manager();
    Window* parent = nullptr;
    if (params.style & WS_CHILD) {
        parent = LookupWindow(params.parent);
        if (parent == nullptr) return nullptr;  // a child needs a parent
    }
    DispatchScope scope;
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(manager.nextHandle);
    manager.nextHandle += 16;
    window->windowClass = &FindWindowClass(params.className);
    window->style = params.style;
    window->exStyle = params.exStyle;
    // Only a child carries a control id; a top-level window gets 0 whatever was passed.
    window->id = (params.style & WS_CHILD) ? params.id : 0;
    window->text = params.text;
    window->rect = params.rect;
    if (parent != nullptr) {
        window->parent = parent->handle;
    } else if (Window* owner = LookupWindow(params.parent)) {
        // The owner of a top-level window is itself top-level.
        while (owner->IsChild() && LookupWindow(owner->parent) != nullptr) owner = LookupWindow(owner->parent);
        window->owner = owner->handle;
    }
    // Read before the move below, which leaves `window` empty.
    HWND handle = window->handle;
    manager.windows.emplace(handle, std::move(window));
    if (parent != nullptr) parent->children.push_back(handle);
    // Attached before the first message, so that the object receives WM_CREATE too.
    if (attach != nullptr) AttachObject(handle, attach);

    CREATESTRUCTW create;
    create.lpCreateParams = params.createParam;
    create.hwndParent = params.parent;
    create.x = params.rect.left;
    create.y = params.rect.top;
    create.cx = params.rect.right - params.rect.left;
    create.cy = params.rect.bottom - params.rect.top;
    create.style = static_cast<LONG>(params.style);
    // These pointers reach into `params` and `create` is a local, so a handler that wants to keep
    // the texts must copy them.
    create.lpszName = params.text.c_str();
    create.lpszClass = params.className.c_str();
    create.dwExStyle = params.exStyle;
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window while still returning success.
    Window* created = LookupWindow(handle);
    if (created == nullptr) return nullptr;
    RECT client = ClientArea(*created);
    SendMessageW(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
    SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    return LookupWindow(handle) != nullptr ? handle : nullptr;
}

// Links both sides, the record to the object and the object to the handle. For an unknown handle
// neither is touched.
void AttachObject(HWND hWnd, CWnd* object) {
    if (Window* window = LookupWindow(hWnd)) {
        window->permanent = object;
        object->m_hWnd = hWnd;
    }
}

// Clears only the record's side; the object's m_hWnd stays as it is.
void DetachObject(HWND hWnd) {
    if (Window* window = LookupWindow(hWnd)) window->permanent = nullptr;
}

// Goes straight to the class procedure, past the window's own procedure and the attached object,
// so either of them can ask for default handling without being called again.
LRESULT CallClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    return window->windowClass->proc(hWnd, message, wParam, lParam);
}

LRESULT DefaultWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    switch (message) {
        case WM_SETTEXT: {
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            window->text = text != nullptr ? text : L"";
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            if (buffer == nullptr || wParam == 0) return 0;
            // One place is kept for the terminator: with a wParam of 4 and the text "Hello", it
            // copies "Hel", ends it and returns 3.
            std::size_t count = std::min(window->text.size(), static_cast<std::size_t>(wParam) - 1);
            window->text.copy(buffer, count);
            buffer[count] = L'\0';
            return static_cast<LRESULT>(count);
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
        case WM_PAINT: PaintWindowDefault(hWnd); return 0;
        case WM_CLOSE: DestroyWindow(hWnd); return 0;
        case WM_HELP:
            // Help goes up to the window that can answer it.
            if (window->IsChild()) return SendMessageW(window->parent, WM_HELP, wParam, lParam);
            return 0;
        default: return 0;
    }
}

// Packs the control id into the low word and the code into the high word: id 5 with code 1 gives a
// wParam of 0x00010005. Top-level windows notify nobody.
void NotifyParent(HWND control, UINT code) {
    Window* window = LookupWindow(control);
    if (window == nullptr || !window->IsChild()) return;
    SendMessageW(window->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window->id), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(control));
}

// Fills in the sender's handle and id, while the caller must set the notification code beforehand.
// The parent's answer is returned, 0 if there is no parent.
LRESULT NotifyParent(HWND control, NMHDR& header) {
    Window* window = LookupWindow(control);
    if (window == nullptr || !window->IsChild()) return 0;
    header.hwndFrom = control;
    header.idFrom = window->id;
    return SendMessageW(window->parent, WM_NOTIFY, window->id, reinterpret_cast<LPARAM>(&header));
}

// Takes the frame off all four sides and the caption off the top, in the same coordinates as
// window.rect. A captioned window with a dialog frame at (0, 0, 200, 100) has insets of 3 and 23,
// so its client area is (3, 26, 197, 97).
RECT ClientArea(const Window& window) {
    Insets insets = NonClientInsets(window.style, window.exStyle);
    RECT client{window.rect.left + insets.frame, window.rect.top + insets.frame + insets.caption,
                window.rect.right - insets.frame, window.rect.bottom - insets.frame};
    // A window smaller than its frame gets an empty client area, not one of negative size.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

// Adds up the client origins along the parent chain. A top-level client area at (103, 126) holding
// a frameless child at (10, 20) gives (113, 146) for the child.
POINT ClientOriginOnScreen(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return POINT{};
    POINT origin = ClientOriginIn(*window);
    if (window->IsChild()) {
        POINT parentOrigin = ClientOriginOnScreen(window->parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

// Stores the new rectangle and then reports only what changed in the client area: WM_SIZE for a
// new width or height, WM_MOVE for a new corner. Placing a window where it already is sends
// nothing.
void PlaceWindow(HWND hWnd, const RECT& rect) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return;
    DispatchScope scope;
    RECT before = ClientArea(*window);
    window->rect = rect;
    RECT after = ClientArea(*window);
    int width = after.right - after.left;
    int height = after.bottom - after.top;
    if (width != before.right - before.left || height != before.bottom - before.top) {
        SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    }
    // The WM_SIZE handler may have destroyed the window.
    if (LookupWindow(hWnd) != nullptr && (after.left != before.left || after.top != before.top)) {
        SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(after.left), static_cast<WORD>(after.top)));
    }
}

// Climbs through child links only, so a window is not its own descendant and an owned top-level
// window is not a descendant of its owner.
bool IsDescendant(HWND parent, HWND child) {
    for (Window* window = LookupWindow(child); window != nullptr && window->IsChild();
         window = LookupWindow(window->parent)) {
        if (window->parent == parent) return true;
    }
    return false;
}

// Goes back to the nearest WS_GROUP control, or to the first child, and collects up to the next
// WS_GROUP. With children A, B, C, D where A and D have the style, asking for C gives A, B, C and
// asking for D gives D alone.
std::vector<HWND> GroupOf(HWND control) {
    std::vector<HWND> group;
    Window* window = LookupWindow(control);
    if (window == nullptr || !window->IsChild()) return group;
    Window* parent = LookupWindow(window->parent);
    if (parent == nullptr) return group;
    const auto& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), control);
    if (at == siblings.end()) return group;
    auto first = at;
    while (first != siblings.begin()) {
        Window* sibling = LookupWindow(*first);
        if (sibling != nullptr && (sibling->style & WS_GROUP)) break;
        --first;
    }
    for (auto it = first; it != siblings.end(); ++it) {
        Window* sibling = LookupWindow(*it);
        // The first member usually has WS_GROUP itself, so it must not end the group it begins.
        if (it != first && sibling != nullptr && (sibling->style & WS_GROUP)) break;
        group.push_back(*it);
    }
    return group;
}

HWND FirstTabStop(HWND parent) {
    Window* window = LookupWindow(parent);
    if (window == nullptr) return nullptr;
    for (HWND child : window->children) {
        Window* control = LookupWindow(child);
        // Looks only at the control's own style; a hidden or disabled parent does not matter here.
        if (control != nullptr && (control->style & WS_TABSTOP) && (control->style & WS_VISIBLE) &&
            !(control->style & WS_DISABLED)) {
            return child;
        }
    }
    return nullptr;
}

} // namespace classlib::detail

using classlib::detail::LookupWindow;
using classlib::detail::Manager;
using classlib::detail::Window;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU hMenu, HINSTANCE, void* param) {
    classlib::detail::CreateParams params;
    params.exStyle = exStyle;
    params.className = className != nullptr ? className : L"";
    params.text = windowName != nullptr ? windowName : L"";
    params.style = style;
    params.rect = RECT{x, y, x + width, y + height};
    params.parent = parent;
    // The menu parameter doubles as the control id of a child window.
    params.id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(hMenu));
    params.createParam = param;
    return classlib::detail::CreateWindowInternal(params, nullptr);
}

BOOL DestroyWindow(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || window->destroying) return FALSE;
    // Holds back the freeing of records until the whole family has been taken down, not just until
    // one message returns.
    classlib::detail::DispatchScope scope;
    classlib::detail::DestroyFamily(hWnd);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return LookupWindow(hWnd) != nullptr ? TRUE : FALSE; }

namespace {

// The procedure every window starts with: the attached object, else the window class.
LRESULT StandardWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    classlib::detail::DispatchScope scope;
    // The object is asked before the class; it can reach the class procedure through CallClassProc
    // or DefWindowProcW.
    if (CWnd* object = window->permanent) return classlib::detail::CallWindowObject(object, hWnd, message, wParam, lParam);
    return classlib::detail::CallClassProc(hWnd, message, wParam, lParam);
}

} // namespace

LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    // Keeps the record alive for the length of the call, even if the handler destroys the window.
    classlib::detail::DispatchScope scope;
    if (WNDPROC proc = window->proc) return proc(hWnd, message, wParam, lParam);
    return StandardWindowProc(hWnd, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int index) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || index != GWLP_WNDPROC) return 0;
    // Without a procedure of its own the window reports the standard one, so the result can be
    // passed to CallWindowProcW like any other.
    WNDPROC proc = window->proc != nullptr ? window->proc : &StandardWindowProc;
    return reinterpret_cast<LONG_PTR>(proc);
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int index, LONG_PTR value) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || index != GWLP_WNDPROC || value == 0) return 0;
    const LONG_PTR previous = GetWindowLongPtrW(hWnd, index);
    auto* proc = reinterpret_cast<WNDPROC>(value);
    // Putting the standard procedure back is stored as null, the state of a window that was never
    // subclassed.
    window->proc = proc == &StandardWindowProc ? nullptr : proc;
    return previous;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (proc == nullptr) return 0;
    classlib::detail::DispatchScope scope;
    return proc(hWnd, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    classlib::detail::DispatchScope scope;
    // Goes to the procedure of the window's class, so a control keeps its class behaviour when its
    // handler falls back on this call.
    return classlib::detail::CallClassProc(hWnd, message, wParam, lParam);
}

HWND SetCapture(HWND hWnd) {
    auto& manager = Manager();
    // A null or unknown handle leaves the present capture alone; ReleaseCapture is the way to
    // clear it.
    if (LookupWindow(hWnd) == nullptr) return nullptr;
    HWND previous = manager.capture;
    manager.capture = hWnd;
    return previous;
}

BOOL ReleaseCapture() {
    auto& manager = Manager();
    if (manager.capture == nullptr) return FALSE;
    manager.capture = nullptr;
    return TRUE;
}

HWND GetCapture() { return Manager().capture; }

BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null handle is accepted and queues a message for no window, which DispatchMessageW later
    // drops.
    if (hWnd != nullptr && LookupWindow(hWnd) == nullptr) return FALSE;
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    Manager().queue.push_back(msg);
    return TRUE;
}

// Returns the oldest message that passes both filters and does not wait for one. A window filter
// takes in its descendants too, and a range of 0 to 0 lets every message through.
BOOL PeekMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    auto& queue = Manager().queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (hWnd != nullptr && it->hwnd != hWnd && !classlib::detail::IsDescendant(hWnd, it->hwnd)) continue;
        if ((filterMin != 0 || filterMax != 0) && (it->message < filterMin || it->message > filterMax)) continue;
        if (msg != nullptr) *msg = *it;
        // Erasing invalidates the iterator, which is why the function returns straight after.
        // Without PM_REMOVE the same message is found again next time.
        if (removeFlags & PM_REMOVE) queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Turns Return and Escape into button commands and sends every other message of the dialog on.
// TRUE means the message has been dealt with, so the caller must not dispatch it again.
BOOL IsDialogMessageW(HWND hDlg, LPMSG msg) {
    if (msg == nullptr || LookupWindow(hDlg) == nullptr) return FALSE;
    if (msg->hwnd != hDlg && !classlib::detail::IsDescendant(hDlg, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        int id = IDCANCEL;
        if (msg->wParam == VK_RETURN) {
            LRESULT defId = SendMessageW(hDlg, DM_GETDEFID, 0, 0);
            // The high word tells a real id from no answer: a default button with id 7 gives 7,
            // while a reply of 0 falls back to IDOK.
            id = HIWORD(static_cast<DWORD_PTR>(defId)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(defId)) : IDOK;
        }
        HWND button = GetDlgItem(hDlg, id);
        // A disabled button swallows the key: no command is sent, yet the message counts as
        // handled.
        if (button != nullptr && !IsWindowEnabled(button)) return TRUE;
        SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    DispatchMessageW(msg);
    return TRUE;
}

// Fixed values that NonClientInsets also relies on: changing a frame or caption size here moves
// every client area computed from it. An index not listed gives 0.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return 1920;
        case SM_CYSCREEN: return 1080;
        case SM_CYCAPTION: return 23;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        default: return 0;
    }
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName) {
    if (instance != nullptr) return nullptr;
    // The cursor names are resource ids in pointer form, so they are compared as pointers and not
    // read as text.
    if (cursorName == IDC_ARROW) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0xC001));
    if (cursorName == IDC_WAIT) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0xC002));
    return nullptr;
}

namespace {
HCURSOR g_cursor = nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_cursor;
    g_cursor = cursor;
    return previous;
}

HCURSOR GetCursor() { return g_cursor; }

HWND GetParent(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return nullptr;
    // For a top-level window this is its owner, which may be null.
    return window->IsChild() ? window->parent : window->owner;
}

HWND GetDlgItem(HWND hDlg, int id) {
    Window* window = LookupWindow(hDlg);
    if (window == nullptr) return nullptr;
    // Looks at direct children only, in list order, so the first of several controls with the same
    // id is found.
    for (HWND child : window->children) {
        Window* control = LookupWindow(child);
        if (control != nullptr && control->id == static_cast<UINT>(id)) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    return window != nullptr ? static_cast<int>(window->id) : 0;
}

HWND GetFocus() { return Manager().focus; }

HWND SetFocus(HWND hWnd) {
    auto& manager = Manager();
    HWND previous = manager.focus;
    if (hWnd != nullptr) {
        Window* window = LookupWindow(hWnd);
        // Refused before any message is sent, so the old focus window notices nothing.
        if (window == nullptr || (window->style & WS_DISABLED)) return nullptr;
    }
    if (previous == hWnd) return previous;
    classlib::detail::DispatchScope scope;
    if (previous != nullptr) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may have destroyed the window that was to get the focus.
    if (hWnd != nullptr && LookupWindow(hWnd) == nullptr) return previous;
    manager.focus = hWnd;
    if (hWnd != nullptr) SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return FALSE;
    BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
    // Already in the wanted state: no WM_ENABLE is sent. The return value tells whether the window
    // was disabled before the call, not whether it succeeded.
    if ((enable != FALSE) == (wasDisabled == FALSE)) return wasDisabled;
    if (enable) window->style &= ~WS_DISABLED; else window->style |= WS_DISABLED;
    SendMessageW(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    Window* window = LookupWindow(hWnd);
    return (window != nullptr && !(window->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hWnd, int cmdShow) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return FALSE;
    BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
    // Any command but SW_HIDE simply shows the window; minimised and maximised states are not told
    // apart.
    bool show = cmdShow != SW_HIDE;
    if (show == (wasVisible != FALSE)) return wasVisible;
    if (show) window->style |= WS_VISIBLE; else window->style &= ~WS_VISIBLE;
    SendMessageW(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) {
    // A child is visible only if it and each parent up to the top-level window have WS_VISIBLE.
    // The owner of a top-level window is not asked.
    for (Window* window = LookupWindow(hWnd); window != nullptr; window = LookupWindow(window->parent)) {
        if (!(window->style & WS_VISIBLE)) return FALSE;
        if (!window->IsChild()) return TRUE;
    }
    return FALSE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || rect == nullptr) return FALSE;
    *rect = window->rect;
    // A child's rectangle is stored relative to its parent's client area, so the parent's origin
    // is added to get screen coordinates.
    if (window->IsChild()) {
        POINT origin = classlib::detail::ClientOriginOnScreen(window->parent);
        rect->left += origin.x;
        rect->right += origin.x;
        rect->top += origin.y;
        rect->bottom += origin.y;
    }
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || rect == nullptr) return FALSE;
    RECT client = classlib::detail::ClientArea(*window);
    *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

// The position is in the parent's client coordinates for a child and in screen coordinates
// otherwise. The repaint flag is ignored.
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL) {
    if (LookupWindow(hWnd) == nullptr) return FALSE;
    classlib::detail::PlaceWindow(hWnd, RECT{x, y, x + width, y + height});
    return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return FALSE;
    classlib::detail::DispatchScope scope;
    RECT rect = window->rect;
    if (!(flags & SWP_NOMOVE)) {
        int width = rect.right - rect.left;
        int height = rect.bottom - rect.top;
        // The present size goes along with the new corner; the size step below then replaces it
        // unless SWP_NOSIZE is set.
        rect = RECT{x, y, x + width, y + height};
    }
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    // The order of the parent's child list is the stacking order, with the top first. GetDlgItem,
    // GroupOf and FirstTabStop walk the same list, so restacking a control also alters tab order
    // and groups.
    if (!(flags & SWP_NOZORDER) && window->IsChild()) {
        if (Window* parent = LookupWindow(window->parent)) {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hWnd), siblings.end());
            auto at = siblings.end();
            if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                at = siblings.begin();
            } else if (insertAfter != HWND_BOTTOM) {
                at = std::find(siblings.begin(), siblings.end(), insertAfter);
                // Inserts behind the named sibling: with A, B, C, placing C after A gives A, C, B.
                // A handle that is not a sibling puts the window last.
                if (at != siblings.end()) ++at;
            }
            siblings.insert(at, hWnd);
        }
    }
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        classlib::detail::PlaceWindow(hWnd, rect);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT point) {
    if (LookupWindow(hWnd) == nullptr || point == nullptr) return FALSE;
    POINT origin = classlib::detail::ClientOriginOnScreen(hWnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT point) {
    if (LookupWindow(hWnd) == nullptr || point == nullptr) return FALSE;
    POINT origin = classlib::detail::ClientOriginOnScreen(hWnd);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR text) {
    if (LookupWindow(hWnd) == nullptr) return FALSE;
    SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return TRUE;
}

int GetWindowTextW(HWND hWnd, LPWSTR buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) return 0;
    // Set first, so the caller has an empty string even if the window is unknown or its handler
    // writes nothing.
    buffer[0] = L'\0';
    return static_cast<int>(
        SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(bufferMax), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hWnd) { return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0)); }
