// What the host stand-in keeps of the add-in's requests, for tests to read: menu and
// pop-up menu items, toolbars, attribute definitions and attributes.
#pragma once

#include "platform/windows/WinTypes.h"

#include <string>
#include <vector>

namespace hoststandin {

struct PopupMenuItem {
    LONG documentType = 0;
    LONG selectionType = 0;
    std::wstring item;
    std::wstring callback;
};

struct MenuItem {
    LONG documentType = 0;
    std::wstring item;
    LONG position = 0;
    std::wstring callback;
    LONG id = 0;
};

struct ToolbarButton {
    LONG index = 0;
    std::wstring command;  ///< empty for a separator
};

struct Toolbar {
    std::wstring module;
    std::wstring title;
    LONG smallBitmap = 0;
    LONG largeBitmap = 0;
    LONG menuPosition = 0;
    LONG documentTypes = 0;
    LONG id = 0;
    std::vector<ToolbarButton> buttons;
    bool removed = false;
};

struct AttributeDefinitionRecord {
    std::wstring name;
    bool registered = false;
    std::vector<std::wstring> parameters;
};

struct AttributeRecord {
    std::wstring definition;
    std::wstring name;
    std::wstring document;  ///< the title of the owner's document
    LONG ownerType = 0;     ///< the owner's selection type (hostapi::kSelect...)
};

}  // namespace hoststandin
