// The registry: three independent hives (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and
// HKEY_USERS with its ".DEFAULT" key), each kept in a text file, with the Windows calls
// and error codes the add-in code uses.
//
// The store lives in the folder named by KORVATH_REGISTRY_DIR, else $XDG_CONFIG_HOME/korvath,
// else ~/.config/korvath: one file per hive ("HKEY_CURRENT_USER.reg.txt" ...). Each change
// rewrites its hive through a flushed temporary file renamed into place, so a crash leaves
// the previous file whole. A hive file that cannot be read or parsed answers ERROR_BADDB
// (ERROR_CANTREAD when unreadable) to every call on that hive, is reported once on standard
// error and is never written over; once it is moved away the hive starts afresh.
//
// Value kinds are REG_DWORD and REG_SZ. Sizes of REG_SZ data are counted in UTF-16 bytes as
// on Windows: a text of n characters takes (n + 1) * 2 bytes with its terminator, although
// the caller's buffers hold wchar_t. Key and value names compare without regard to case.
// "Software" exists in every hive (under ".DEFAULT" in HKEY_USERS) and cannot be deleted.
#pragma once

#include "platform/windows/WinTypes.h"

#include <functional>
#include <string>

using REGSAM = DWORD;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = 0x20019;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

/// Opens an existing key (an empty or null sub-key opens the key itself again). The handle
/// allows what `access` asks: a value write through a key opened for KEY_READ is refused
/// with ERROR_ACCESS_DENIED.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);

/// Opens a key, creating it and every missing key above it (disposition REG_CREATED_NEW_KEY
/// or REG_OPENED_EXISTING_KEY).
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES securityAttributes, PHKEY result, LPDWORD disposition);

/// Reads a value. With data null only the type and size are answered; a buffer smaller than
/// the value gives ERROR_MORE_DATA with the size needed. REG_SZ data is copied as wchar_t
/// characters with a terminator.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);

/// Writes a REG_DWORD (dataSize 4) or REG_SZ value; other kinds give ERROR_INVALID_PARAMETER.
/// A REG_SZ text ends at its terminator or when dataSize / 2 UTF-16 units are taken.
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);

/// Deletes a sub-key that has no sub-keys of its own (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

LONG RegCloseKey(HKEY key);

namespace winplatform {

/// Forgets every hive held in memory and the store folder chosen, as a new process would;
/// the next call reads the store from disk again. Open key handles stay valid.
void ReloadRegistry();

/// The folder of the store in use (chosen at the first call after start or reload).
std::string RegistryDirectory();

/// Why the last write of the store failed (its folder cannot be created or written, the disk is
/// full, there is no folder for it at all), as it was said once on standard error; empty when
/// no write has failed since the last that succeeded (or since start or reload).
std::string RegistryWriteProblem();

/// Reads a hive file with the store's checks: a regular file (a FIFO or a device is never
/// waited on nor read) of at most 16 MiB. ERROR_SUCCESS with its text; otherwise
/// ERROR_FILE_NOT_FOUND, ERROR_CANTREAD or ERROR_BADDB (too large), with the reason.
LONG ReadRegistryHiveFile(const std::string& path, std::string& content, std::string& reason);

/// Test hook, called with the temporary file's path after it is written and flushed and
/// before it is renamed into place. Answering false stops the write there, as a crash
/// would: the temporary file stays and the call fails with ERROR_CANTWRITE. Null removes it.
void SetRegistryWriteHook(std::function<bool(const std::string& temporaryPath)> hook);

} // namespace winplatform
