// Internal link between the module table and the resource reader.
#pragma once

#include "platform/windows/WinTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace winplatform::detail {

/// The size and colour depth a bitmap resource declares.
struct BitmapFormat {
    LONG width = 16;
    LONG height = 16;
    WORD bitsPerPixel = 24;
};

struct ResourceTable {
    std::map<UINT, std::wstring> strings;
    std::set<UINT> dialogs;
    std::set<UINT> menus;
    std::map<UINT, BitmapFormat> bitmaps;
};

/// Whether a file's content begins like a resource library.
bool IsResourceLibraryText(std::string_view content);

/// Reads a resource library's text; on failure answers nothing and sets `error` to
/// "line N: reason".
std::optional<ResourceTable> ParseResourceLibrary(std::string_view content, std::string& error);

/// The resource table of a loaded resource library, or null for any other handle.
std::shared_ptr<const ResourceTable> ResourcesOf(HINSTANCE module);

} // namespace winplatform::detail
