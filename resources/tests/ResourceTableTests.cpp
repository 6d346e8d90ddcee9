// The shipped string table against the add-in's code: every string id that the code names has
// a text in KVRESU, and the texts that the code formats take the arguments it passes.
//
// The ids are gathered from the sources themselves, so the check grows with the code. The rule:
// - the sources are the .cpp and .h files under the source root, outside every "tests" folder
//   and outside the folders that hold no add-in code loading from KVRESU (the platform
//   stand-ins, the copy add-in, the geometry library, examples, tools, scripts, third-party code
//   and build trees);
// - comments and string and character literals are left out;
// - every decimal integer literal from 25000 to 49999 is a string id: the add-in keeps that
//   range for its string table, while its dialog, bitmap and control ids lie below it;
// - except a literal given to a name with a class-library prefix of a command, control, menu,
//   dialog or bitmap id (ID_, IDC_, IDM_, IDD_, IDB_), which are ids of another kind.
// Ids the code computes from a first id and a count (the progress tips) come from their header.
#include "platform/classlib/CheckedFormat.h"
#include "platform/classlib/CString.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/ResourceModule.h"
#include "ui/CKVProgressBarTipsHelper.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstStringId = 25000;
constexpr int kLastStringId = 49999;

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

/// The text with comments and string and character literals blanked; line breaks stay, so
/// that positions keep their line numbers.
std::string CodeOnly(const std::string& text) {
    std::string code = text;
    const size_t size = text.size();
    const auto blank = [&code](size_t from, size_t to) {
        for (size_t k = from; k < to && k < code.size(); ++k)
            if (code[k] != '\n') code[k] = ' ';
    };
    size_t i = 0;
    while (i < size) {
        const char c = text[i];
        const char next = i + 1 < size ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            const size_t end = text.find('\n', i);
            const size_t stop = end == std::string::npos ? size : end;
            blank(i, stop);
            i = stop;
        } else if (c == '/' && next == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? size : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == '"') {
            size_t prefixStart = i;
            while (prefixStart > 0 && IsIdentifierChar(text[prefixStart - 1])) --prefixStart;
            const std::string prefix = text.substr(prefixStart, i - prefixStart);
            const bool raw = prefix == "R" || prefix == "LR" || prefix == "uR" || prefix == "UR" || prefix == "u8R";
            size_t stop = size;
            if (raw) {
                const size_t open = text.find('(', i);
                if (open != std::string::npos) {
                    const std::string closing = ")" + text.substr(i + 1, open - i - 1) + "\"";
                    const size_t end = text.find(closing, open);
                    if (end != std::string::npos) stop = end + closing.size();
                }
            } else {
                size_t k = i + 1;
                while (k < size && text[k] != '"' && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
                stop = k < size ? k + 1 : size;
            }
            blank(i, stop);
            i = stop;
        } else if (c == '\'') {
            // A quote between two digits separates digits (25'000); it opens no literal.
            if (i > 0 && IsDigit(text[i - 1]) && IsDigit(next)) {
                ++i;
                continue;
            }
            size_t k = i + 1;
            while (k < size && text[k] != '\'' && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            const size_t stop = k < size ? k + 1 : size;
            blank(i, stop);
            i = stop;
        } else {
            ++i;
        }
    }
    return code;
}

/// Whether the literal at `position` initialises a name with the prefix of a command, control,
/// menu, dialog or bitmap id ("IDC_X = 33000").
bool InitialisesNonStringId(const std::string& code, size_t position) {
    size_t k = position;
    while (k > 0 && std::isspace(static_cast<unsigned char>(code[k - 1]))) --k;
    if (k == 0 || code[k - 1] != '=') return false;
    --k;
    if (k > 0 && std::string("=!<>+-*/%&|^").find(code[k - 1]) != std::string::npos) return false;
    while (k > 0 && std::isspace(static_cast<unsigned char>(code[k - 1]))) --k;
    const size_t end = k;
    while (k > 0 && IsIdentifierChar(code[k - 1])) --k;
    const std::string name = code.substr(k, end - k);
    for (const char* prefix : {"ID_", "IDC_", "IDM_", "IDD_", "IDB_"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

struct NamedId {
    int id;
    int line;
};

/// The string ids that a source text names, under the rule of the file header, with the line
/// of each.
std::vector<NamedId> StringIdsIn(const std::string& text) {
    const std::string code = CodeOnly(text);
    std::vector<NamedId> ids;
    int line = 1;
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (IsIdentifierChar(c) || c == '.') {
            // One whole token: an identifier, or a number with its radix, fraction, exponent or
            // suffix, so that no digits inside it are read as a literal of their own.
            size_t end = i;
            while (end < code.size()) {
                const char at = code[end];
                const char before = code[end - (end > i ? 1 : 0)];
                const bool exponentSign = IsDigit(code[i]) && end > i && (at == '+' || at == '-') &&
                                          std::string("eEpP").find(before) != std::string::npos;
                if (!IsIdentifierChar(at) && at != '.' && !(at == '\'' && end > i) && !exponentSign) break;
                ++end;
            }
            std::string token;
            for (size_t k = i; k < end; ++k)
                if (code[k] != '\'') token += code[k];
            size_t digits = 0;
            while (digits < token.size() && IsDigit(token[digits])) ++digits;
            std::string suffix = token.substr(digits);
            for (char& s : suffix) s = static_cast<char>(std::tolower(static_cast<unsigned char>(s)));
            const bool decimal = digits > 0 && token[0] != '0' &&
                                 (suffix.empty() || suffix == "u" || suffix == "l" || suffix == "ul" ||
                                  suffix == "lu" || suffix == "ll" || suffix == "ull" || suffix == "llu");
            if (decimal && digits <= 6) {
                const int value = std::stoi(token.substr(0, digits));
                if (value >= kFirstStringId && value <= kLastStringId && !InitialisesNonStringId(code, i))
                    ids.push_back({value, line});
            }
            i = end;
            continue;
        }
        ++i;
    }
    return ids;
}

/// Where each string id of the add-in's sources is first named ("core/KVAPP.cpp:228").
std::map<int, std::string> StringIdsOfTheAddIn(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const std::set<std::string> outside = {"platform", "copyaddin", "geometry", "examples", "tools", "scripts", "deps"};
    std::map<int, std::string> ids;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator();
         ++entry) {
        const fs::path relative = fs::relative(entry->path(), root);
        const std::string name = entry->path().filename().string();
        if (entry->is_directory()) {
            const bool topLevel = relative.parent_path().empty();
            if (name == "tests" || name.front() == '.' || name.rfind("build", 0) == 0 ||
                (topLevel && outside.count(name) != 0))
                entry.disable_recursion_pending();
            continue;
        }
        const std::string extension = entry->path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const NamedId& named : StringIdsIn(text.str()))
            ids.emplace(named.id, relative.generic_string() + ":" + std::to_string(named.line));
    }
    return ids;
}

std::filesystem::path SourceRoot() {
    const char* source = std::getenv("KORVATH_SOURCE_DIR");
    return source != nullptr ? std::filesystem::path(source) : std::filesystem::path();
}

/// The shipped resource library, found as the add-in finds it: "..\lang\english\" beside the
/// loader folder, which holds the test programs too.
std::wstring ShippedLibrary(const wchar_t* name) {
    wchar_t program[4096];
    const DWORD length = GetModuleFileNameW(nullptr, program, 4096);
    const std::wstring path(program, length);
    return path.substr(0, path.rfind(L'\\') + 1) + L"..\\lang\\english\\" + name;
}

class ResourceStringTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibraryExW(ShippedLibrary(L"KVRESU.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr) << "the shipped string table does not load";
    }
    void TearDown() override {
        if (m_module != nullptr) FreeLibrary(m_module);
    }

    /// The text of `id`; empty when the table has none.
    std::wstring Text(int id) const {
        const wchar_t* text = nullptr;
        const int length = LoadStringW(m_module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
        return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
    }

    HMODULE m_module = nullptr;
};

TEST(ResourceIdScan, FindsTheIdsTheCodeWritesAndNothingElse) {
    struct Case {
        const char* code;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"constexpr UINT kCaption = 26000;", {26000}},
        {"ShowRefusal(32954, 0); Show(33327u);", {32954, 33327}},
        {"constexpr UINT kStages[] = {25117, 25119,\n 26039};", {25117, 25119, 26039}},
        {"{kExtrudes, \"KV_ERROR_41001\", 41001},", {41001}},
        {"int a; // message 32956\n/* 32960\n 32964 */", {}},
        {"L\"text 32956\" \"a \\\" 32960\" '\\'' + 32964", {32964}},
        {"R\"x(32956 )\" 32960)x\" LR\"(32964)\"", {}},
        {"x32956 0x32956 032956 3.25000 25000.5 325000 1e32956 32956.f", {}},
        {"24999 25000 49999 50000 1'000 25'000", {25000, 49999, 25000}},
        {"1e+32956 2.5E-25000 0x1p-32956", {}},
        {"IDC_REFRESH = 33000, ID_FEATURE_DETAILS=32848; IDM_X = 32849;", {}},
        {"constexpr UINT IDS_TITLE = 26000; if (id == 32954) x += 32958;", {26000, 32954, 32958}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<int> found;
        for (const NamedId& named : StringIdsIn(c.code)) found.push_back(named.id);
        EXPECT_EQ(found, c.ids);
    }
    const std::vector<NamedId> lines = StringIdsIn("// 26000\n\"a\nb\" x(\n\n  32954)");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, 5);
}

TEST_F(ResourceStringTable, EveryStringIdTheCodeNamesHasItsText) {
    const std::filesystem::path root = SourceRoot();
    ASSERT_TRUE(std::filesystem::is_directory(root / "core")) << "KORVATH_SOURCE_DIR names no source tree";
    std::map<int, std::string> ids = StringIdsOfTheAddIn(root);
    ASSERT_FALSE(ids.empty()) << "no string id found under " << root;
    for (int i = 0; i < CKVProgressBarTipsHelper::kTipCount; ++i)
        ids.emplace(CKVProgressBarTipsHelper::kFirstTipId + i, "ui/CKVProgressBarTipsHelper.h (the tips)");

    std::ostringstream missing;
    for (const auto& [id, where] : ids)
        if (Text(id).empty()) missing << "\n  " << id << " named at " << where;
    EXPECT_TRUE(missing.str().empty()) << "string ids without a text in resources/KVRESU.rc.txt:" << missing.str();
}

TEST_F(ResourceStringTable, TextsTheCodeFormatsTakeItsArguments) {
    // The message box and the attribute names format these texts; a text whose conversions do
    // not match would be shown with its conversions as they stand.
    CString formatted;
    EXPECT_TRUE(FormatChecked(formatted, Text(25030).c_str(), 7)) << "edge attribute name";
    EXPECT_TRUE(FormatChecked(formatted, Text(32876).c_str(), 3, 5)) << "fewer pattern instances question";
    EXPECT_NE(std::wstring(formatted.GetString()).find(L'3'), std::wstring::npos);
    EXPECT_NE(std::wstring(formatted.GetString()).find(L'5'), std::wstring::npos);
}

} // namespace
