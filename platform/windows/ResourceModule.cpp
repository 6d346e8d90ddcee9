// The resource-library text format and the string, dialog and bitmap look-ups.
#include "platform/windows/ResourceModule.h"

#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/detail/ModuleTable.h"

#include <algorithm>
#include <string>

namespace winplatform::detail {
namespace {

// Turns resource-library text into a ResourceTable and answers look-ups from such tables.
// ParseResourceLibrary walks the text line by line, hands ids, bitmap formats and escaped text to
// the small parsers above it, and gives up at the first bad line, so a caller gets a whole table
// or none. The look-ups further down fetch a module's table through ResourcesOf and hold a shared
// reference to it while they read. They never change the table.
constexpr std::string_view kHeader = "korvath-resources 1";

// The length limit keeps the sum at 99999 or less, so it cannot overflow before the range check.
// Leading zeros are accepted: "007" gives 7 and therefore clashes with "7" as a duplicate.
std::optional<UINT> ParseId(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    UINT value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<UINT>(c - '0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    return value;
}

/// "<width>x<height>x<bits>": sizes from 1 to 4096, 1, 4, 8, 16, 24 or 32 bits per pixel.
std::optional<BitmapFormat> ParseBitmapFormat(std::string_view text) {
    LONG values[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Each round reads the front of the text and then cuts it off. "640x480x8" gives 640 and
        // leaves "480x8", then 480 and leaves "8". The last round takes the whole remainder, so a
        // further 'x' fails the digit check.
        const std::size_t end = i < 2 ? text.find('x') : text.size();
        // Rejects a missing separator, an empty number and more than four digits, which keeps each
        // value at 9999 or less.
        if (end == std::string_view::npos || end == 0 || end > 4) return std::nullopt;
        LONG value = 0;
        for (char c : text.substr(0, end)) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        values[i] = value;
        text.remove_prefix(i < 2 ? end + 1 : end);
    }
    const LONG bits = values[2];
    if (values[0] < 1 || values[0] > 4096 || values[1] < 1 || values[1] > 4096) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    return BitmapFormat{values[0], values[1], static_cast<WORD>(bits)};
}

std::optional<std::string> Unescape(std::string_view text, std::string& error) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        // Must come before the ++i below, which would otherwise step past the end of the text.
        if (i + 1 == text.size()) {
            error = "a backslash ends the text (write \\\\ for a backslash)";
            return std::nullopt;
        }
        switch (text[++i]) {
        case '\\': out.push_back('\\'); break;
        case 't': out.push_back('\t'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        default:
            error = std::string("unknown escape \\") + text[i];
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

bool IsResourceLibraryText(std::string_view content) {
    // On content shorter than the header, substr gives a shorter view that compares unequal, so
    // the second substr is reached only when the header is there in full.
    if (content.substr(0, kHeader.size()) != kHeader) return false;
    const std::string_view rest = content.substr(kHeader.size());
    // The header must end its line: "korvath-resources 10" is not accepted as version 1.
    return rest.empty() || rest.front() == '\n' || rest.front() == '\r';
}

std::optional<ResourceTable> ParseResourceLibrary(std::string_view content, std::string& error) {
    ResourceTable table;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        // A last line without a newline runs to the end of the content; pos then becomes size + 1
        // and the loop ends. A final newline adds no extra empty line.
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Reads lineNumber by reference, so the message names the current line. The returned
        // nullopt converts to this function's empty result.
        const auto fail = [&](const std::string& reason) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };

        // Checked before blank lines and comments are skipped, so neither may stand ahead of the
        // header.
        if (lineNumber == 1) {
            if (line != kHeader) return fail("the first line must be \"" + std::string(kHeader) + "\"");
            continue;
        }
        if (line.empty() || line.front() == '#') continue;

        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return fail("expected <id><TAB><text>, dialog<TAB><id>, menu<TAB><id> or bitmap<TAB><id>");
        const std::string_view key = line.substr(0, tab);
        const std::string_view rest = line.substr(tab + 1);

        if (key == "dialog") {
            // The whole remainder must be the id: a trailing space or a second tab makes ParseId
            // fail.
            const auto id = ParseId(rest);
            if (!id) return fail(std::string("\"").append(rest).append("\" is no id from 1 to 65535"));
            // Dialogs, menus, bitmaps and strings are kept apart, so one number may be used once
            // in each of them.
            if (!table.dialogs.insert(*id).second) return fail("dialog " + std::to_string(*id) + " is declared twice");
            continue;
        }
        if (key == "menu") {
            const auto id = ParseId(rest);
            if (!id) return fail(std::string("\"").append(rest).append("\" is no id from 1 to 65535"));
            if (!table.menus.insert(*id).second) return fail("menu " + std::to_string(*id) + " is declared twice");
            continue;
        }
        if (key == "bitmap") {
            const std::size_t formatTab = rest.find('\t');
            // Without a second tab formatTab is npos, and substr then takes the whole remainder as
            // the id.
            const std::string_view idText = rest.substr(0, formatTab);
            const auto id = ParseId(idText);
            if (!id) return fail(std::string("\"").append(idText).append("\" is no id from 1 to 65535"));
            // Keeps the defaults of BitmapFormat when the line gives no format. A tab with nothing
            // after it is not that case: the empty format is refused.
            BitmapFormat format;
            if (formatTab != std::string_view::npos) {
                const auto parsed = ParseBitmapFormat(rest.substr(formatTab + 1));
                if (!parsed) return fail("expected bitmap<TAB><id><TAB><width>x<height>x<bits per pixel>");
                format = *parsed;
            }
            if (!table.bitmaps.emplace(*id, format).second)
                return fail("bitmap " + std::to_string(*id) + " is declared twice");
            continue;
        }

        // Any key that is not one of the three words must be a string id, so a misspelt keyword is
        // reported here as a bad id.
        const auto id = ParseId(key);
        if (!id) return fail(std::string("\"").append(key).append("\" is no string id from 1 to 65535"));
        std::string escapeError;
        // Only the first tab separates id and text, so later raw tabs stay in the text. Unescaping
        // bytes before decoding is sound because a backslash byte never occurs inside a multi-byte
        // UTF-8 character.
        const auto raw = Unescape(rest, escapeError);
        if (!raw) return fail(escapeError);
        auto text = Utf8ToWideStrict(*raw);
        if (!text) return fail("the text is not valid UTF-8");
        if (!table.strings.emplace(*id, std::move(*text)).second)
            return fail("string " + std::to_string(*id) + " is defined twice");
    }
    // Reached with 0 only for empty content, where the loop and its header check never ran.
    if (lineNumber == 0) {
        error = "line 1: the file is empty";
        return std::nullopt;
    }
    return table;
}

} // namespace winplatform::detail

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto table = winplatform::detail::ResourcesOf(module);
    // Points into the table, so it may be used only while the shared reference above is held.
    const std::wstring* text = nullptr;
    if (table == nullptr) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    } else if (const auto found = table->strings.find(id); found != table->strings.end()) {
        text = &found->second;
    } else {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    }

    if (bufferMax == 0) {
        // The pointer stays valid while the module is loaded: the table outlives this shared reference.
        *reinterpret_cast<const wchar_t**>(buffer) = text != nullptr ? text->c_str() : nullptr;
        // With no string found, the caller gets a null pointer and length 0, and the last error
        // set above tells why.
        return text != nullptr ? static_cast<int>(text->size()) : 0;
    }
    if (text == nullptr) {
        buffer[0] = L'\0';
        return 0;
    }
    // bufferMax is at least 1 here, so the subtraction cannot wrap. With bufferMax 5, a text of 11
    // characters is cut to 4 and the terminator goes to buffer[4]; with bufferMax 1 only the
    // terminator is written.
    const std::size_t count = std::min(text->size(), static_cast<std::size_t>(bufferMax - 1));
    text->copy(buffer, count);
    buffer[count] = L'\0';
    return static_cast<int>(count);
}

namespace winplatform {

BOOL ModuleHasDialog(HINSTANCE module, UINT id) {
    const auto table = detail::ResourcesOf(module);
    // A handle without a resource table and an id that is not declared both answer FALSE.
    return table != nullptr && table->dialogs.count(id) != 0 ? TRUE : FALSE;
}

BOOL ModuleHasMenu(HINSTANCE module, UINT id) {
    const auto table = detail::ResourcesOf(module);
    return table != nullptr && table->menus.count(id) != 0 ? TRUE : FALSE;
}

BOOL ModuleHasBitmap(HINSTANCE module, UINT id) {
    const auto table = detail::ResourcesOf(module);
    return table != nullptr && table->bitmaps.count(id) != 0 ? TRUE : FALSE;
}

// The three outputs are written only on success; on FALSE they keep the caller's values.
BOOL GetModuleBitmapFormat(HINSTANCE module, UINT id, LONG& width, LONG& height, WORD& bitsPerPixel) {
    const auto table = detail::ResourcesOf(module);
    if (table == nullptr) return FALSE;
    const auto found = table->bitmaps.find(id);
    if (found == table->bitmaps.end()) return FALSE;
    width = found->second.width;
    height = found->second.height;
    bitsPerPixel = found->second.bitsPerPixel;
    return TRUE;
}

} // namespace winplatform
