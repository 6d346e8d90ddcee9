// Library loading and module-location queries over the dynamic linker.
//
// A Windows module name maps to a shared library in the same folder: "Traxel.dll" is
// "libTraxel.so". A resource library (see ResourceModule.h) is a text file that loads under
// its own name. Libraries load only by full path: a bare or relative name is refused with
// ERROR_INVALID_PARAMETER, so neither the current folder nor a library path is searched.
// Module names compare without regard to case, and a name without extension means ".dll".
#pragma once

#include "platform/windows/WinTypes.h"

#include <string_view>

/// The reasons a module's entry point is called with. A code module that exports
/// `extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID)` has it called with
/// DLL_PROCESS_ATTACH and its own handle when LoadLibraryW first loads it (FALSE unloads it
/// again and the load fails with ERROR_DLL_INIT_FAILED), and with DLL_PROCESS_DETACH before
/// the last FreeLibrary unloads it. The calls are made outside the module table's lock, so
/// an entry point may use every call of this layer.
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

/// Loads a code module or a resource library; null on failure (see GetLastError:
/// ERROR_INVALID_PARAMETER for a name that is not a full path, ERROR_MOD_NOT_FOUND for a
/// missing file, ERROR_BAD_FORMAT for a corrupt resource library). Loading a module again
/// answers the same handle and counts one more reference.
HMODULE LoadLibraryW(LPCWSTR path);

/// As LoadLibraryW; with LOAD_LIBRARY_AS_DATAFILE (or the image-resource flags) only a
/// resource library is accepted (ERROR_BAD_EXE_FORMAT otherwise). The file handle must be null.
HMODULE LoadLibraryExW(LPCWSTR path, HANDLE file, DWORD flags);

/// Drops one reference; the last one unloads the module. Modules found by GetModuleHandleW
/// that this layer did not load stay loaded.
BOOL FreeLibrary(HMODULE module);

/// The exported function of that name, or null (ERROR_PROC_NOT_FOUND). Resource libraries export nothing.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

/// A module already in the process, by Windows name ("Traxel.dll") or full path; null for
/// the main program. Adds no reference. Registered aliases (see below) come first.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

/// The full Windows path of a module (null: the main program). Answers the length copied,
/// or, when the buffer is too small, the buffer size with the path cut and terminated and
/// ERROR_INSUFFICIENT_BUFFER as the last error; 0 for an unknown module.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace winplatform {

/// Makes GetModuleHandleW(moduleName) answer a module whose GetModuleFileNameW is
/// `windowsFileName` exactly. The program states the add-in loader's location this way
/// ("KORVAX.DLL" in the program folder); tests state any location. Registering a name again
/// replaces its file name and keeps its handle.
void RegisterModuleAlias(std::wstring_view moduleName, std::wstring_view windowsFileName);
void RemoveModuleAlias(std::wstring_view moduleName);

} // namespace winplatform
