// The registry hive tree and its text form.
#include "platform/windows/detail/RegistryTree.h"

#include "platform/windows/Registry.h"
#include "platform/windows/TextConversion.h"

#include <cstdio>
#include <cwctype>
#include <vector>

namespace winplatform::detail {
namespace {

// Turns a hive's key tree into line-based text and reads that text back into a tree, with helpers
// to fold names, check them and clone a tree. Writing walks the tree depth first and gives a key
// line with the full path, then that key's value lines. Reading splits a line into tokens and
// keeps a current key, to which value lines belong, so the order of lines carries meaning. Both
// directions share the header line and the escape rules, so a change to one side needs the same
// change on the other. Parsing stops at the first bad line and reports its number.
constexpr std::string_view kHeader = "korvath-registry 1";

// Line breaks inside a text must come out as escapes, because the parser cuts the content at each
// newline before it looks at quotes.
void AppendQuoted(std::string& out, std::wstring_view text) {
    out.push_back('"');
    for (const wchar_t c : text) {
        switch (c) {
        case L'\\': out += "\\\\"; break;
        case L'"': out += "\\\""; break;
        case L'\n': out += "\\n"; break;
        case L'\r': out += "\\r"; break;
        case L'\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += WideToUtf8(std::wstring_view(&c, 1));
            }
        }
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const RegistryValue& value) {
    out += "value ";
    AppendQuoted(out, value.name);
    if (value.type == REG_DWORD) {
        out += " dword " + std::to_string(value.number);
    } else {
        out += " sz ";
        AppendQuoted(out, value.text);
    }
    out += '\n';
}

// Each key line repeats the whole path from the root, so the parser needs no nesting. The path
// holds pointers to names inside the tree, which must not change during the walk.
void AppendKey(std::string& out, const RegistryKey& key, std::vector<const std::wstring*>& path) {
    for (const auto& [folded, child] : key.subkeys) {
        path.push_back(&child->name);
        out += "key";
        for (const std::wstring* name : path) {
            out += ' ';
            AppendQuoted(out, *name);
        }
        out += '\n';
        // A key's values must be written before its sub-keys: the parser gives a value to the key
        // line last read, so values written after the recursion would land in a descendant.
        for (const auto& [valueName, value] : child->values) AppendValue(out, value);
        AppendKey(out, *child, path);
        path.pop_back();
    }
}

/// Splits one line into bare words and quoted texts (the texts unescaped, as UTF-8).
struct Token {
    // Tells the bare word key from the text "key", and lets an empty text "" count as a token. The
    // parser relies on it to refuse quoted keywords and unquoted names.
    bool quoted = false;
    std::string text;
};

bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token token;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                if (line[i] == '"') {
                    error = "a quote inside a word";
                    return false;
                }
                token.text.push_back(line[i++]);
            }
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                token.text.push_back(c);
                continue;
            }
            // A backslash as the last character leaves the text unclosed, so it is reported below
            // as unterminated.
            if (i == line.size()) break;
            const char e = line[i++];
            switch (e) {
            case '\\': token.text.push_back('\\'); break;
            case '"': token.text.push_back('"'); break;
            case 'n': token.text.push_back('\n'); break;
            case 'r': token.text.push_back('\r'); break;
            case 't': token.text.push_back('\t'); break;
            case 'u': {
                const std::size_t close = line.find('}', i);
                if (i >= line.size() || line[i] != '{' || close == std::string_view::npos || close == i + 1 ||
                    close - i > 7) {
                    error = "a malformed \\u{...} escape";
                    return false;
                }
                unsigned long code = 0;
                for (std::size_t k = i + 1; k < close; ++k) {
                    const char h = line[k];
                    int digit = -1;
                    if (h >= '0' && h <= '9') digit = h - '0';
                    if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
                    if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
                    if (digit < 0) {
                        error = "a malformed \\u{...} escape";
                        return false;
                    }
                    code = code * 16 + static_cast<unsigned long>(digit);
                }
                const wchar_t wide = static_cast<wchar_t>(code);
                // Six hex digits reach up to ffffff, so the length check alone does not keep the
                // code within Unicode's limit of 10ffff.
                if (code > 0x10FFFF || !IsValidUnicode(std::wstring_view(&wide, 1))) {
                    error = "an escape that is no Unicode character";
                    return false;
                }
                token.text += WideToUtf8(std::wstring_view(&wide, 1));
                i = close + 1;
                break;
            }
            default:
                error = std::string("unknown escape \\") + e;
                return false;
            }
        }
        if (!closed) {
            error = "an unterminated quoted text";
            return false;
        }
        // Two texts must be parted by a blank, so "a""b" is refused rather than read as two names.
        if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            error = "no blank after a quoted text";
            return false;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

std::optional<DWORD> ParseNumber(const std::string& text) {
    // Ten digits are enough for 4294967295 and keep the sum far below the 64-bit limit, so it
    // cannot overflow before the range check. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<DWORD>(value);
}

} // namespace

// Folds character by character with towlower, which follows the C locale. Folded names are the
// lookup keys of the tree, so names stored and names looked up must be folded under the same
// locale.
std::wstring FoldRegistryName(std::wstring_view name) {
    std::wstring out(name);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

// Copies the whole subtree recursively; the clone owns its own sub-key nodes, so changing its
// structure leaves the source untouched.
std::unique_ptr<RegistryKey> CloneRegistryKey(const RegistryKey& key) {
    auto copy = std::make_unique<RegistryKey>();
    copy->name = key.name;
    copy->values = key.values;
    for (const auto& [folded, child] : key.subkeys) copy->subkeys.emplace(folded, CloneRegistryKey(*child));
    return copy;
}

// Applies to one path component, not a whole path, hence no backslash. Value names are not held to
// this check and may be empty or contain one.
bool IsValidKeyName(std::wstring_view name) {
    return !name.empty() && name.size() <= kMaxKeyNameLength && name.find(L'\\') == std::wstring_view::npos &&
           IsValidUnicode(name);
}

std::string SerializeRegistryHive(const RegistryKey& root) {
    std::string out(kHeader);
    out += '\n';
    // The root's own values come before the first key line, where the parser still has the root as
    // its current key.
    for (const auto& [folded, value] : root.values) AppendValue(out, value);
    std::vector<const std::wstring*> path;
    AppendKey(out, root, path);
    return out;
}

// Fills root as it goes, so after a failure it may hold part of the file and should be discarded.
// It should start empty, since a value already present counts as a duplicate.
bool ParseRegistryHive(std::string_view content, RegistryKey& root, std::string& error) {
    RegistryKey* current = &root;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    std::string reason;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Accepts files saved with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNumber == 1) {
            if (line != kHeader) return fail("the first line must be \"" + std::string(kHeader) + "\"");
            continue;
        }
        // Comment lines need the # in the first column. They are not kept in the tree, so writing
        // the hive again drops them.
        if (line.empty() || line.front() == '#') continue;

        std::vector<Token> tokens;
        if (!Tokenize(line, tokens, reason)) return fail(reason);
        if (tokens.empty()) continue;
        if (tokens[0].quoted) return fail("a line must begin with key or value");

        if (tokens[0].text == "key") {
            if (tokens.size() - 1 > kMaxKeyDepth) return fail("the key path is too deep");
            // Each path starts again from the root; a key line with no names therefore makes the
            // root current again.
            current = &root;
            for (std::size_t t = 1; t < tokens.size(); ++t) {
                if (!tokens[t].quoted) return fail("a key name must be quoted");
                const auto name = Utf8ToWideStrict(tokens[t].text);
                if (!name || !IsValidKeyName(*name)) return fail("\"" + tokens[t].text + "\" is no valid key name");
                // Missing parents are created on the way, and a key named twice is merged rather
                // than refused, keeping the spelling seen first. The lookup inserts an empty slot,
                // which must be filled before the walk goes on.
                auto& slot = current->subkeys[FoldRegistryName(*name)];
                if (!slot) {
                    slot = std::make_unique<RegistryKey>();
                    slot->name = *name;
                }
                current = slot.get();
            }
            continue;
        }
        if (tokens[0].text == "value") {
            if (tokens.size() != 4 || !tokens[1].quoted || tokens[2].quoted)
                return fail("expected value \"name\" dword <number> or value \"name\" sz \"text\"");
            const auto name = Utf8ToWideStrict(tokens[1].text);
            if (!name) return fail("the value name is not valid UTF-8");
            RegistryValue value;
            value.name = *name;
            if (tokens[2].text == "dword") {
                const auto number = tokens[3].quoted ? std::nullopt : ParseNumber(tokens[3].text);
                if (!number) return fail("\"" + tokens[3].text + "\" is no number from 0 to 4294967295");
                value.type = REG_DWORD;
                value.number = *number;
            } else if (tokens[2].text == "sz") {
                if (!tokens[3].quoted) return fail("a text must be quoted");
                const auto text = Utf8ToWideStrict(tokens[3].text);
                if (!text) return fail("the text is not valid UTF-8");
                value.type = REG_SZ;
                value.text = *text;
            } else {
                return fail("unknown value kind \"" + tokens[2].text + "\" (dword or sz)");
            }
            // Duplicates are judged by folded name, so "Path" and "PATH" in one key clash, even
            // when the key's values are spread over several key lines.
            if (!current->values.emplace(FoldRegistryName(value.name), value).second)
                return fail("the value \"" + tokens[1].text + "\" appears twice in one key");
            continue;
        }
        return fail("unknown entry \"" + tokens[0].text + "\"");
    }
    // Only content of zero length gets here without a line read; a file with just a newline
    // already fails the header check.
    if (lineNumber == 0) {
        error = "line 1: the file is empty";
        return false;
    }
    return true;
}

} // namespace winplatform::detail
