// What a container needs of an embedded control: the in-place activation verb that gives the
// control its window inside a parent window, closing it again, and the control's window.
// Only these members of the two interfaces are offered.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct MSG;

inline constexpr LONG OLEIVERB_PRIMARY = 0;
inline constexpr LONG OLEIVERB_SHOW = -1;
inline constexpr LONG OLEIVERB_HIDE = -3;
inline constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;

inline constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
inline constexpr DWORD OLECLOSE_NOSAVE = 1;

struct IOleObject : IUnknown {
    KORVATH_DECLARE_IID(IOleObject, IUnknown, "{00000112-0000-0000-C000-000000000046}");

    /// OLEIVERB_SHOW, OLEIVERB_INPLACEACTIVATE and OLEIVERB_PRIMARY create the control's window
    /// as a child of parent over rect (client coordinates of parent) when it has none yet, and
    /// show it; OLEIVERB_HIDE hides it. OLEOBJ_E_INVALIDVERB for other verbs, E_INVALIDARG for
    /// a null parent or rect while the window does not exist.
    virtual HRESULT DoVerb(LONG verb, MSG* message, IUnknown* site, LONG index, HWND parent, const RECT* rect) = 0;
    /// Destroys the control's window; the object stays usable and can be activated again.
    virtual HRESULT Close(DWORD saveOption) = 0;
};

struct IOleWindow : IUnknown {
    KORVATH_DECLARE_IID(IOleWindow, IUnknown, "{00000114-0000-0000-C000-000000000046}");

    /// The control's window; E_FAIL (and null) while it is not active.
    virtual HRESULT GetWindow(HWND* window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};

inline constexpr HRESULT OLEOBJ_E_INVALIDVERB = static_cast<HRESULT>(0x80040181L);
inline constexpr IID IID_IOleObject = korvath::com::uuidof<IOleObject>();
inline constexpr IID IID_IOleWindow = korvath::com::uuidof<IOleWindow>();
