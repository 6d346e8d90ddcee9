// IMenuManager: the host's menu object, through which the add-in puts items into the pop-up
// menus of documents.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IMenuManager : IDispatch {
    KORVATH_DECLARE_IID(IMenuManager, IDispatch, "{B3EE437B-8019-45A0-85CC-EEB296CC4E9C}");

    /// An item shown in documents of documentType when an entity of selectionType is selected.
    /// "@" separates the levels of the item's menu path; callback names "module@command@update".
    virtual HRESULT AddPopupMenuItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback, BSTR hint,
                                     LONG options, VARIANT_BOOL* added) = 0;
};
