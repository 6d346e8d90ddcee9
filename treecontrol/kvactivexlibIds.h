// The identities of the tree control library: its type library, dispatch and event
// interfaces, classes, ProgIDs, the dispatch ids of its methods and events, and the module
// name a container loads it by. Clients call the control only by dispatch id.
#pragma once

#include "platform/com/ComInterfaces.h"

namespace kvactivexlib {

inline constexpr wchar_t kModuleName[] = L"kvactivexlib.dll";
inline constexpr wchar_t kControlProgId[] = L"KVACTIVEXLIB.kvactvTreeCtrlCtrl.28";
inline constexpr wchar_t kPropPageProgId[] = L"KVACTIVEXLIB.kvactvTreeCtrlPropPage.1";
inline constexpr wchar_t kTypeLibraryName[] = L"kvactivexlibLib";
inline constexpr wchar_t kTypeLibraryHelpString[] = L"kvactivexlib ActiveX Control module";
inline constexpr wchar_t kTypeLibraryHelpFile[] = L"kvactivexlib.hlp";
inline constexpr unsigned kTypeLibraryMajor = 28;
inline constexpr unsigned kTypeLibraryMinor = 0;
inline constexpr unsigned kTypeLibraryLocale = 0x409;
inline constexpr unsigned long kMiscStatus = 0x20191;

inline constexpr GUID kTypeLibraryId = korvath::com::detail::GuidLiteral("{1115D515-DA25-44CE-AF3F-EC6F034B03D9}");
inline constexpr GUID kControlClsid = korvath::com::detail::GuidLiteral("{E63317DB-0374-4B4A-B26B-C26DED517438}");
inline constexpr GUID kPropPageClsid = korvath::com::detail::GuidLiteral("{E3DA90E5-C7F7-45B4-BCE3-8374034F5DB9}");

// Dispatch ids of the methods.
inline constexpr DISPID kDispAboutBox = -552;
inline constexpr DISPID kDispTreeControlAddItem = 1;
inline constexpr DISPID kDispTreeControlGetCurSel = 2;
inline constexpr DISPID kDispInitTreeControl = 3;
inline constexpr DISPID kDispInitSelectDeselectButtonControl = 4;
inline constexpr DISPID kDispTreeControlGetCurSelCount = 5;
inline constexpr DISPID kDispTreeControlGetCurSelItems = 6;
inline constexpr DISPID kDispTreeControlSetSelItems = 7;
inline constexpr DISPID kDispTreeControlSetFocus = 8;
inline constexpr DISPID kDispSelDeSelButtonSetToolTip = 9;
inline constexpr DISPID kDispTreeControlGetSelectionsUptoLastSelection = 10;
inline constexpr DISPID kDispTreeControlGetSelectionsCountUptoLastSelection = 11;

// Dispatch ids of the events.
inline constexpr DISPID kEventClick = 1;
inline constexpr DISPID kEventDblClick = 2;
inline constexpr DISPID kEventSelectButtonPressed = 3;
inline constexpr DISPID kEventDeSelectButtonPressed = 4;

// The ids of the control's child windows.
inline constexpr unsigned kTreeWindowId = 201;
inline constexpr unsigned kButtonWindowId = 1;

}  // namespace kvactivexlib

/// The control's dispatch interface: all members are methods, reached by dispatch id.
struct _Dkvactivexlib : IDispatch {
    KORVATH_DECLARE_IID(_Dkvactivexlib, IDispatch, "{0EDDA71F-A001-4A5E-A182-F53CE55F82AC}");
};

/// The control's event interface; a sink answers it and takes the events by dispatch id.
struct _DkvactivexlibEvents : IDispatch {
    KORVATH_DECLARE_IID(_DkvactivexlibEvents, IDispatch, "{6DB52693-4E27-4909-829F-E36DA13DF233}");
};
