// The window manager behind the headless windows: one record per window handle with its
// class, styles, text, geometry, family and per-class state, and the dispatch of
// messages to the attached class-library object or to the window class's own procedure.
// Internal to the class library.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classlib/WinUser.h"

class CWnd;

namespace classlib::detail {

/// Per-class state of a control window (items, check state, range...).
struct ControlData {
    virtual ~ControlData() = default;
};

/// The window class's own handling of a message, what DefWindowProc of a CWnd reaches.
using ClassProc = LRESULT (*)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

struct WindowClass {
    const wchar_t* name;
    ClassProc proc;
    /// A wrapper object of the class's own C++ type, for CWnd::FromHandle.
    CWnd* (*createWrapper)();
};

/// The built-in class of that name (case-insensitive), or the plain window class.
const WindowClass& FindWindowClass(std::wstring_view name);

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    std::wstring text;
    HWND parent = nullptr;  ///< the parent of a child window
    HWND owner = nullptr;   ///< the owner of a top-level window
    std::vector<HWND> children;  ///< in z-order, which is creation order: the tab order of a dialog
    RECT rect{};  ///< screen coordinates for a top-level window, parent-client ones for a child
    CWnd* permanent = nullptr;     ///< the object attached to the window
    std::unique_ptr<CWnd> wrapper; ///< made by FromHandle when no object is attached
    std::map<UINT_PTR, UINT> timers;
    std::unique_ptr<ControlData> data;
    /// A procedure installed over the standard one (subclassing); null while there is none.
    WNDPROC proc = nullptr;
    bool destroying = false;

    bool IsChild() const { return (style & WS_CHILD) != 0; }

    template <class T>
    T& Data() {
        if (!data) data = std::make_unique<T>();
        return static_cast<T&>(*data);
    }
};

/// The live window of the handle; null for a handle that never existed or is destroyed.
Window* LookupWindow(HWND hWnd);

struct CreateParams {
    DWORD exStyle = 0;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
    RECT rect{};
    HWND parent = nullptr;
    UINT id = 0;
    void* createParam = nullptr;
    bool sendCreate = true;  ///< dialogs get WM_INITDIALOG instead of a meaningful WM_CREATE
};

/// Creates the window, attaches the object (when given) before any message, sends WM_CREATE
/// (a -1 answer destroys the window and fails), then WM_SIZE and WM_MOVE. Null on failure.
HWND CreateWindowInternal(const CreateParams& params, CWnd* attach);

/// Detaches or attaches the permanent object of a window.
void AttachObject(HWND hWnd, CWnd* object);
void DetachObject(HWND hWnd);

/// Delivers a message to the object attached to the window (its WindowProc), keeping the
/// message as the current one for Default().
LRESULT CallWindowObject(CWnd* object, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

/// The window class's own handling of a message.
LRESULT CallClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
/// The handling common to every window class (text, close, help...).
LRESULT DefaultWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

/// Sends a control's WM_COMMAND notification to its parent.
void NotifyParent(HWND control, UINT code);
/// Fills the header's sender and sends WM_NOTIFY to the control's parent; answers its result.
LRESULT NotifyParent(HWND control, NMHDR& header);

/// The client rectangle in the coordinates of Window::rect.
RECT ClientArea(const Window& window);
/// The screen position of the window's client-area origin.
POINT ClientOriginOnScreen(HWND hWnd);
/// Moves and sizes the window, sending WM_SIZE and WM_MOVE for what changed.
void PlaceWindow(HWND hWnd, const RECT& rect);

/// Whether child lies inside parent's family (at any depth).
bool IsDescendant(HWND parent, HWND child);

/// Keeps records of destroyed windows until the outermost dispatch returns, so that code
/// running inside a handler never touches freed state.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

/// The members of the radio group that a button belongs to: siblings from the nearest
/// WS_GROUP at or before it to the next WS_GROUP.
std::vector<HWND> GroupOf(HWND control);

/// The first enabled and visible child with WS_TABSTOP, or null.
HWND FirstTabStop(HWND parent);

} // namespace classlib::detail
