// The module table: code modules over dlopen, resource libraries read from text, modules
// linked into the process, and aliases that stand for modules outside this system.
#include "platform/windows/LibraryLoader.h"

#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/detail/ModuleTable.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <dlfcn.h>
#include <fstream>
#include <link.h>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace winplatform {
namespace {

// Keeps one table of modules behind Windows-style handles and answers loading, look-up, symbol and
// file-name calls from it. A load turns the Windows path into a POSIX one; the file found is
// parsed as resource text or opened with dlopen, and its canonical path lets repeated loads share
// a counted entry. Look-ups by name also try aliases and libraries already linked into the
// process. One non-recursive mutex guards the table, and module entry points run with it released
// because they may call back in.
enum class ModuleKind { MainProgram, Code, Resource, Linked, Alias };

struct Module {
    ModuleKind kind = ModuleKind::Code;
    std::wstring name;     // the Windows file name it is found by, e.g. "Traxel.dll"
    std::wstring fileName; // what GetModuleFileNameW answers
    // Canonical for loaded and linked modules, since entries are matched by comparing this string;
    // the main program leaves it empty.
    std::string posixPath; // the file behind it (empty for an alias)
    // Null for resource libraries and aliases, so symbol look-ups must test it first.
    void* library = nullptr;
    std::shared_ptr<const detail::ResourceTable> resources;
    // Counts loads of code modules and resource libraries; it stays 0 for the other kinds, which
    // FreeLibrary leaves in place.
    int references = 0;
};

// 16 MiB, or 16,777,216 bytes, compared with the file's size before any of the content is read
// into memory.
constexpr std::size_t kMaxResourceFileSize = 16u << 20;

struct ModuleTable {
    std::mutex mutex;
    // Ids only rise, so a scan visits entries in the order they were added and the earliest match
    // wins. Pointers to entries also survive later insertions.
    std::map<std::uintptr_t, Module> modules;
    // Starts at 1 because IdOf answers 0 for a value that is no handle. Ids are not reused, so the
    // handle of an unloaded module finds nothing instead of a newer module.
    std::uintptr_t nextId = 1;
};

ModuleTable& Table() {
    static ModuleTable table;
    return table;
}

// Id 1 gives 0x10010 and id 3 gives 0x10030. The handle is a number and not an address, so it must
// not be dereferenced.
HMODULE HandleOf(std::uintptr_t id) { return reinterpret_cast<HMODULE>(0x10000 + id * 16); }

// Reverses HandleOf: 0x10030 gives 0x30 / 16 = 3. Null, values below 0x10010 and values off the 16
// step, such as 0x10018, give 0, which is never a key in the table.
std::uintptr_t IdOf(HMODULE handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value < 0x10000 + 16 || (value - 0x10000) % 16 != 0) return 0;
    return (value - 0x10000) / 16;
}

std::wstring Folded(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

// The size test comes first, as a text shorter than the suffix would make the start of the
// substring wrap round.
bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() && Folded(text.substr(text.size() - suffix.size())) == Folded(suffix);
}

// Cuts at either kind of slash. A path that ends in a slash gives an empty name, which
// LoadLibraryExW refuses.
std::wstring_view BaseName(std::wstring_view path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
}

/// The name Windows looks a module up by: no extension means ".dll", a trailing dot means none.
std::wstring LookupName(std::wstring_view name) {
    std::wstring out(name);
    // Only the last path component is tested for a dot, so "C:\v1.2\Traxel" still gains ".dll".
    // The view points into out and must not be used once out has changed.
    const std::wstring_view base = BaseName(out);
    if (!base.empty() && base.back() == L'.') {
        out.pop_back();
    } else if (base.find(L'.') == std::wstring_view::npos) {
        out += L".dll";
    }
    return out;
}

// "/usr/lib/a.so" gives "/usr/lib", "/a.so" gives "/" and a bare "a.so" gives ".".
std::string PosixDirectory(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
}

std::string PosixBaseName(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Resolves symbolic links and relative parts, so that one file reached by two paths yields one
// string. A path that cannot be resolved, such as that of a missing file, comes back unchanged.
std::string CanonicalPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    return content.str();
}

// A file shorter than count gives just the bytes it has, since the string is cut to what was
// actually read.
std::optional<std::string> ReadFilePrefix(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string prefix(count, '\0');
    in.read(prefix.data(), static_cast<std::streamsize>(count));
    prefix.resize(static_cast<std::size_t>(in.gcount()));
    return prefix;
}

/// The Windows name of a shared library file: "libTraxel.so" is "Traxel.dll".
std::wstring WindowsModuleName(const std::string& fileName) {
    // More than 6 characters are required so that "lib.so" does not become a bare ".dll". Names
    // with a version after ".so", such as "libTraxel.so.1", are kept as they are.
    if (fileName.size() > 6 && fileName.compare(0, 3, "lib") == 0 &&
        fileName.compare(fileName.size() - 3, 3, ".so") == 0) {
        return FileNameToWide(fileName.substr(3, fileName.size() - 6)) + L".dll";
    }
    return FileNameToWide(fileName);
}

std::wstring ExecutablePath() {
    std::string buffer(PATH_MAX, '\0');
    // readlink writes no terminating zero, so the returned length alone marks the end of the path.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return {};
    buffer.resize(static_cast<std::size_t>(length));
    return ToWindowsPath(buffer);
}

// Caller holds the table lock in everything below.

Module* Find(std::uintptr_t id) {
    // Null for an unknown id, including 0. The pointer is good only while the lock is held,
    // because another thread may erase the entry afterwards.
    auto& modules = Table().modules;
    const auto found = modules.find(id);
    return found == modules.end() ? nullptr : &found->second;
}

HMODULE Insert(Module module) {
    auto& table = Table();
    const std::uintptr_t id = table.nextId++;
    table.modules.emplace(id, std::move(module));
    return HandleOf(id);
}

// The path must already be canonical. The kind is compared too, so a library linked into the
// process and the same file loaded on request keep separate entries.
HMODULE FindLoaded(ModuleKind kind, const std::string& posixPath) {
    for (auto& [id, module] : Table().modules) {
        if (module.kind == kind && module.posixPath == posixPath) return HandleOf(id);
    }
    return nullptr;
}

// The program's entry is made on the first request and found by its kind from then on, so its
// handle stays the same.
HMODULE MainProgram() {
    for (auto& [id, module] : Table().modules) {
        if (module.kind == ModuleKind::MainProgram) return HandleOf(id);
    }
    Module module;
    module.kind = ModuleKind::MainProgram;
    module.fileName = ExecutablePath();
    module.name = FileNameToWide(PosixBaseName(ToPosixPath(module.fileName)));
    // A null name gives a handle that searches the program and the libraries loaded along with it.
    module.library = dlopen(nullptr, RTLD_NOW);
    return Insert(std::move(module));
}

struct LinkedSearch {
    std::wstring wanted; // folded Windows name
    std::string path;
};

// Callback for dl_iterate_phdr: 0 moves on to the next object and 1 ends the walk. Objects with an
// empty name, as the main program has, are passed over.
int MatchLinkedObject(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<LinkedSearch*>(data);
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
    const std::string path = info->dlpi_name;
    const std::string base = PosixBaseName(path);
    // Both spellings count: "libTraxel.so" answers to "traxel.dll" and to its own file name.
    if (Folded(WindowsModuleName(base)) == search->wanted || Folded(FileNameToWide(base)) == search->wanted) {
        search->path = path;
        return 1;
    }
    return 0;
}

HMODULE FindLinked(const std::wstring& lookupName) {
    LinkedSearch search{Folded(lookupName), {}};
    dl_iterate_phdr(MatchLinkedObject, &search);
    if (search.path.empty()) return nullptr;
    const std::string path = CanonicalPath(search.path);
    // The entry is named after the canonical file, so a request by the name of a symbolic link
    // misses the scan by name and arrives here again. This check then gives it the same handle.
    if (HMODULE known = FindLoaded(ModuleKind::Linked, path)) return known;
    Module module;
    module.kind = ModuleKind::Linked;
    module.posixPath = path;
    module.name = WindowsModuleName(PosixBaseName(path));
    module.fileName = ToWindowsPath(PosixDirectory(path)) + L"\\" + module.name;
    // Already mapped, so this only takes a handle for symbol look-ups; it is never closed.
    module.library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return Insert(std::move(module));
}

// Reads and parses the file before making an entry, so a failure leaves the table unchanged. Each
// failure sets ERROR_BAD_FORMAT and prints its reason.
HMODULE LoadResourceLibrary(const std::string& posixPath, std::wstring windowsName) {
    const std::string path = CanonicalPath(posixPath);
    if (HMODULE known = FindLoaded(ModuleKind::Resource, path)) {
        // Find cannot answer null here, as the handle was taken from the table under the same
        // lock.
        ++Find(IdOf(known))->references;
        return known;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || static_cast<std::size_t>(info.st_size) > kMaxResourceFileSize) {
        SetLastError(ERROR_BAD_FORMAT);
        std::fprintf(stderr, "korvath: resource library %s is too large or cannot be read\n", path.c_str());
        return nullptr;
    }
    const auto content = ReadWholeFile(path);
    if (!content) {
        SetLastError(ERROR_BAD_FORMAT);
        std::fprintf(stderr, "korvath: resource library %s cannot be read\n", path.c_str());
        return nullptr;
    }
    std::string error;
    auto table = detail::ParseResourceLibrary(*content, error);
    if (!table) {
        SetLastError(ERROR_BAD_FORMAT);
        std::fprintf(stderr, "korvath: resource library %s is corrupt: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    Module module;
    module.kind = ModuleKind::Resource;
    module.posixPath = path;
    module.name = std::move(windowsName);
    // Uses the directory the caller asked for, not the canonical one, so a module reached through
    // a link reports the path it was requested by.
    module.fileName = ToWindowsPath(PosixDirectory(posixPath)) + L"\\" + module.name;
    module.resources = std::make_shared<const detail::ResourceTable>(std::move(*table));
    module.references = 1;
    return Insert(std::move(module));
}

using ModuleEntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);

/// The module's own DllMain, not one that a library it depends on exports.
ModuleEntryPoint EntryPointOf(void* library, const std::string& posixPath) {
    // dlsym on a library handle also searches the library's dependencies, so the symbol may belong
    // to another file. dladdr names the file that holds it, and that is compared with the module's
    // canonical path.
    void* symbol = library != nullptr ? dlsym(library, "DllMain") : nullptr;
    Dl_info info{};
    if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    if (CanonicalPath(info.dli_fname) != posixPath) return nullptr;
    return reinterpret_cast<ModuleEntryPoint>(symbol);
}

/// freshlyLoaded tells the caller to run the module's entry point once the lock is released.
HMODULE LoadCodeModule(const std::string& filePath, std::wstring windowsName, bool& freshlyLoaded) {
    freshlyLoaded = false;
    const std::string path = CanonicalPath(filePath);
    if (HMODULE known = FindLoaded(ModuleKind::Code, path)) {
        ++Find(IdOf(known))->references;
        return known;
    }
    // RTLD_NOW makes unresolved functions fail the load here instead of at their first call.
    // RTLD_LOCAL keeps the module's symbols from being used to resolve libraries loaded later.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Read at once, since a later dl call can replace or clear the message.
        const char* reason = dlerror();
        std::fprintf(stderr, "korvath: cannot load %s: %s\n", path.c_str(), reason != nullptr ? reason : "unknown error");
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    Module module;
    module.kind = ModuleKind::Code;
    module.posixPath = path;
    module.name = std::move(windowsName);
    module.fileName = ToWindowsPath(PosixDirectory(filePath)) + L"\\" + module.name;
    module.library = library;
    module.references = 1;
    freshlyLoaded = true;
    return Insert(std::move(module));
}

/// Unloads a code module whose last reference is gone, after its entry point has heard of
/// it. Takes the lock itself, and leaves it free while the entry point runs.
BOOL UnloadCodeModule(HMODULE handle) {
    ModuleEntryPoint entry = nullptr;
    {
        std::lock_guard lock(Table().mutex);
        const Module* module = Find(IdOf(handle));
        if (module == nullptr) return TRUE;
        entry = EntryPointOf(module->library, module->posixPath);
    }
    if (entry != nullptr) entry(handle, DLL_PROCESS_DETACH, nullptr);
    // The lock was free while the entry point ran, so the module is looked up afresh; the earlier
    // pointer may no longer be valid.
    std::lock_guard lock(Table().mutex);
    const std::uintptr_t id = IdOf(handle);
    Module* module = Find(id);
    if (module == nullptr || module->references > 0) return TRUE;  // loaded again meanwhile
    void* library = module->library;
    Table().modules.erase(id);
    if (library != nullptr && dlclose(library) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

} // namespace

namespace detail {

// The shared pointer keeps the resources alive for its holder even if the library is freed
// meanwhile. Null is returned for an unknown handle and for a module without resources.
std::shared_ptr<const ResourceTable> ResourcesOf(HINSTANCE handle) {
    std::lock_guard lock(Table().mutex);
    const Module* module = Find(IdOf(handle));
    return module != nullptr ? module->resources : nullptr;
}

} // namespace detail

// Registering a known name again changes only its file name, so handles already given out stay
// valid. Names are completed and compared without regard to case: "Traxel" and "TRAXEL.DLL" are
// the same alias.
void RegisterModuleAlias(std::wstring_view moduleName, std::wstring_view windowsFileName) {
    std::lock_guard lock(Table().mutex);
    const std::wstring name = LookupName(moduleName);
    for (auto& [id, module] : Table().modules) {
        if (module.kind == ModuleKind::Alias && Folded(module.name) == Folded(name)) {
            module.fileName = windowsFileName;
            return;
        }
    }
    Module module;
    module.kind = ModuleKind::Alias;
    module.name = name;
    module.fileName = windowsFileName;
    Insert(std::move(module));
}

// Erasing the entry makes handles to the alias unknown; registering the name again yields a new
// handle. An unregistered name is ignored.
void RemoveModuleAlias(std::wstring_view moduleName) {
    std::lock_guard lock(Table().mutex);
    const std::wstring name = Folded(LookupName(moduleName));
    auto& modules = Table().modules;
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        if (it->second.kind == ModuleKind::Alias && Folded(it->second.name) == name) {
            modules.erase(it);
            return;
        }
    }
}

} // namespace winplatform

HMODULE LoadLibraryW(LPCWSTR path) { return LoadLibraryExW(path, nullptr, 0); }

// Finds and loads the file under the lock, then runs the entry point of a newly opened code module
// without it. A module that is already loaded just gains a reference, and its entry point is not
// called again.
HMODULE LoadLibraryExW(LPCWSTR path, HANDLE file, DWORD flags) {
    using namespace winplatform;
    if (path == nullptr || *path == L'\0' || file != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string posixPath = ToPosixPath(path);
    const std::wstring windowsName(BaseName(path));
    // Only absolute paths are accepted; there is no search through directories for a bare module
    // name.
    if (posixPath.empty() || posixPath.front() != '/' || windowsName.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool asData =
        (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;

    bool freshlyLoaded = false;
    const HMODULE loaded = [&]() -> HMODULE {
        std::lock_guard lock(Table().mutex);
        if (IsRegularFile(posixPath)) {
            // The content decides the kind, not the extension or the flags: resource text is
            // loaded as such even without a data flag, while any other file asked for as data is
            // refused.
            const auto prefix = ReadFilePrefix(posixPath, 64);
            if (prefix && detail::IsResourceLibraryText(*prefix)) return LoadResourceLibrary(posixPath, windowsName);
            if (asData) {
                SetLastError(ERROR_BAD_EXE_FORMAT);
                return nullptr;
            }
            return LoadCodeModule(posixPath, windowsName, freshlyLoaded);
        }
        // A file of the exact name comes first. Failing that, a request for "Traxel.dll" tries
        // "libTraxel.so" in the same directory, and the module keeps the name "Traxel.dll".
        if (EndsWithNoCase(windowsName, L".dll")) {
            const std::wstring stem = windowsName.substr(0, windowsName.size() - 4);
            const std::string library = PosixDirectory(posixPath) + "/lib" + WideToFileName(stem) + ".so";
            if (IsRegularFile(library)) {
                if (!asData) return LoadCodeModule(library, windowsName, freshlyLoaded);
                // Our code modules carry no resources.
                SetLastError(ERROR_BAD_EXE_FORMAT);
                return nullptr;
            }
        }
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }();
    if (loaded == nullptr || !freshlyLoaded) return loaded;

    // The entry point runs without the lock: it may look modules up itself.
    ModuleEntryPoint entry = nullptr;
    {
        std::lock_guard lock(Table().mutex);
        const Module* module = Find(IdOf(loaded));
        if (module != nullptr) entry = EntryPointOf(module->library, module->posixPath);
    }
    if (entry == nullptr || entry(loaded, DLL_PROCESS_ATTACH, nullptr) != FALSE) return loaded;
    UnloadCodeModule(loaded);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
}

// Drops one reference and removes the module when none is left. An unknown handle is an error, but
// freeing the main program, a linked library or an alias succeeds and does nothing.
BOOL FreeLibrary(HMODULE handle) {
    using namespace winplatform;
    std::unique_lock lock(Table().mutex);
    const std::uintptr_t id = IdOf(handle);
    Module* module = Find(id);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (module->kind != ModuleKind::Code && module->kind != ModuleKind::Resource) return TRUE;
    if (--module->references > 0) return TRUE;
    if (module->kind == ModuleKind::Code) {
        // UnloadCodeModule takes the same mutex, so holding it here would deadlock. That is why
        // this method uses unique_lock.
        lock.unlock();
        return UnloadCodeModule(handle);
    }
    // Only resource libraries get this far. They have no dlopen handle, so erasing the entry is
    // the whole of the work.
    void* library = module->library;
    Table().modules.erase(id);
    if (library != nullptr && dlclose(library) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    using namespace winplatform;
    // Names below 0x10000 are export ordinals, which this platform does not have.
    if (name == nullptr || reinterpret_cast<std::uintptr_t>(name) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard lock(Table().mutex);
    // A null handle means the main program, whose entry is created here if nothing has asked for
    // it before.
    const Module* module = Find(IdOf(handle != nullptr ? handle : MainProgram()));
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Aliases and resource libraries have no library to search, so each name asked of them ends as
    // ERROR_PROC_NOT_FOUND.
    void* symbol = module->library != nullptr ? dlsym(module->library, name) : nullptr;
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

// Looks through aliases, then the other entries, then the libraries linked into the process. It
// adds no reference, so the caller must not balance it with FreeLibrary.
HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    using namespace winplatform;
    std::lock_guard lock(Table().mutex);
    if (moduleName == nullptr) return MainProgram();
    if (*moduleName == L'\0') {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::wstring name = LookupName(moduleName);
    const std::wstring folded = Folded(name);
    // A name with a slash is compared with whole paths, and a bare one with module names only.
    const bool byPath = name.find_first_of(L"\\/") != std::wstring::npos;
    // Aliases are scanned first, so one takes precedence over a real module of the same name.
    for (const auto& [id, module] : Table().modules) {
        if (module.kind == ModuleKind::Alias && Folded(module.name) == folded) return HandleOf(id);
    }
    for (const auto& [id, module] : Table().modules) {
        if (module.kind == ModuleKind::Alias || module.kind == ModuleKind::MainProgram) continue;
        // The Windows path is compared without regard to case. The canonical POSIX path is the
        // second chance, and it also matches a file reached through a symbolic link.
        const bool matches = byPath ? Folded(module.fileName) == folded ||
                                          module.posixPath == CanonicalPath(ToPosixPath(name))
                                    : Folded(module.name) == folded;
        if (matches) return HandleOf(id);
    }
    // Linked libraries are sought by file name alone, so a request with a path stops at the table.
    if (!byPath) {
        if (HMODULE linked = FindLinked(name)) return linked;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameW(HMODULE handle, LPWSTR fileName, DWORD size) {
    using namespace winplatform;
    std::wstring path;
    {
        std::lock_guard lock(Table().mutex);
        const Module* module = Find(IdOf(handle != nullptr ? handle : MainProgram()));
        if (module == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // Copied under the lock, because the entry may be changed or erased once it is released.
        path = module->fileName;
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Equal lengths count as too long, since the terminator needs a place. With size 4, "abcdef"
    // is written as "abc" and a zero, and 4 is returned; a complete copy returns its length
    // without the terminator, which is always less than size.
    if (path.size() >= size) {
        path.copy(fileName, size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    path.copy(fileName, path.size());
    fileName[path.size()] = L'\0';
    return static_cast<DWORD>(path.size());
}
