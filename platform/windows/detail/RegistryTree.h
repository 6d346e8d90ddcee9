// The in-memory form of one registry hive and its text form on disk.
//
// The text form, one hive per file:
//   korvath-registry 1
//   value "RootValue" dword 7            values before any key line belong to the hive root
//   key "Software" "Zanthera"            a key, by its path of names
//   value "Name" sz "text"               a value of the key above it
// Names and texts are quoted with the escapes \\ \" \n \r \t and \u{hex}; lines beginning
// with '#' are comments. Every key is written, also those without values.
#pragma once

#include "platform/windows/WinTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace winplatform::detail {

inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxKeyDepth = 512;

struct RegistryValue {
    std::wstring name;
    DWORD type = 0;     // REG_DWORD or REG_SZ
    DWORD number = 0;   // REG_DWORD data
    std::wstring text;  // REG_SZ data, without terminator
};

struct RegistryKey {
    std::wstring name;
    // Both maps are keyed by the name folded to lower case: names compare without case.
    std::map<std::wstring, std::unique_ptr<RegistryKey>> subkeys;
    std::map<std::wstring, RegistryValue> values;
};

std::wstring FoldRegistryName(std::wstring_view name);

std::unique_ptr<RegistryKey> CloneRegistryKey(const RegistryKey& key);

/// Whether a name may name a key: not empty, no backslash, at most 255 characters, valid Unicode.
bool IsValidKeyName(std::wstring_view name);

std::string SerializeRegistryHive(const RegistryKey& root);

/// Reads a hive's text into `root` (which it adds to); on failure answers false and sets
/// `error` to "line N: reason".
bool ParseRegistryHive(std::string_view content, RegistryKey& root, std::string& error);

} // namespace winplatform::detail
