// IFrame: the host's main window, through which the add-in puts items into the pop-up menus
// of selected entities and into the main menus.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IFrame : IDispatch {
    KORVATH_DECLARE_IID(IFrame, IDispatch, "{5D1C7A0E-3B64-4F2E-9C1D-7E0A4B82F613}");

    /// An item of the pop-up menu of documents of documentType when an entity of selectionType
    /// is selected; callback names "module@command", optionally followed by ", " and a hint.
    /// bitmap and options are kept for the host's own use.
    virtual HRESULT AddMenuPopupItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback, LONG bitmap,
                                     LONG options, VARIANT_BOOL* added) = 0;
    /// An item of the main menu named menu, at position (-1: the end), for every document type;
    /// the host lists it as "item@menu", under which IZanthec::RemoveMenuItem takes it away.
    virtual HRESULT AddMenu(BSTR menu, BSTR item, LONG position, BSTR callback, LONG* itemId) = 0;
    /// Shows the text in the main window's status bar until other text replaces it.
    virtual HRESULT SetStatusBarText(BSTR text) = 0;
};
