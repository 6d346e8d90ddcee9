// The registry calls over three hive files.
#include "platform/windows/Registry.h"

#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/detail/RegistryTree.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace winplatform {
namespace {

using detail::FoldRegistryName;
using detail::RegistryKey;
using detail::RegistryValue;

// Keeps three registry hives as key trees in memory, each backed by a text file in one settings
// folder. A call that reads or changes keys resolves its HKEY to a hive and a path of names, and
// LoadHive brings that hive up to date with its file. Reads walk the loaded tree; changes go
// through ChangeHive, which edits a copy, lets PersistHive replace the file and only then adopts
// the copy. Handles hold names instead of key pointers, so they survive a reload or a swapped
// tree. One mutex guards all of this state.
enum HiveId { kCurrentUser = 0, kLocalMachine = 1, kUsers = 2, kHiveCount = 3 };

constexpr const char* kHiveNames[kHiveCount] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
// 16 MiB, applied to reading and writing alike, so that PersistHive never writes a file that
// ReadRegistryHiveFile would refuse for its size.
constexpr std::size_t kMaxHiveFileSize = 16u << 20;
constexpr std::size_t kMaxValueNameLength = 16383;

// A snapshot of a file's stat data, compared to decide whether a hive must be read again. The
// inode reveals a file that was replaced by a rename, even if size and time match; the nanoseconds
// tell apart two writes within one second. The default value stands for "no file" and equals no
// existing file's identity.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

enum class HiveStatus { NotLoaded, Ready, Broken };

// The root is set while the status is Ready and null otherwise; brokenCode has a meaning only
// while it is Broken. LoadHive must therefore succeed before the root is used.
struct Hive {
    HiveStatus status = HiveStatus::NotLoaded;
    std::unique_ptr<RegistryKey> root;
    FileIdentity identity; // of the file the state was read from
    LONG brokenCode = ERROR_SUCCESS;
};

// What a handle stands for. The path runs from the hive's root in the spelling the callers gave,
// and lookups fold the case. The access is what was asked for on opening; it is checked later, by
// the calls that need a right.
struct OpenKey {
    int hive = 0;
    std::vector<std::wstring> path;
    REGSAM access = 0;
};

struct RegistryState {
    std::mutex mutex;
    bool directoryChosen = false;
    std::string directory;
    // Limits the message about a missing folder to one until ReloadRegistry resets it.
    bool reportedNoDirectory = false;
    std::string writeProblem;  // why the last write of a hive failed; empty once one succeeds
    Hive hives[kHiveCount];
    std::map<std::uintptr_t, OpenKey> handles;
    // Only counts up, and ReloadRegistry leaves it alone, so a closed handle does not come to mean
    // a key opened later.
    std::uintptr_t nextHandle = 1;
    // Called by PersistHive with the mutex held, so a hook must not call the registry functions
    // that lock it.
    std::function<bool(const std::string&)> writeHook;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

// Everything below runs with the state's mutex held.

std::string ChooseDirectory() {
    std::string folder;
    const auto nonEmpty = [](const char* value) { return value != nullptr && *value != '\0'; };
    // The first usable source wins. KORVATH_REGISTRY_DIR is taken as the folder itself, while the
    // others get a subfolder: a HOME of "/home/u" gives "/home/u/.config/korvath". A relative
    // XDG_CONFIG_HOME is skipped in favour of HOME. If nothing fits, the result is empty and the
    // hives hold only their base keys.
    if (const char* dir = std::getenv("KORVATH_REGISTRY_DIR"); nonEmpty(dir)) {
        folder = dir;
    } else if (const char* config = std::getenv("XDG_CONFIG_HOME"); nonEmpty(config) && config[0] == '/') {
        folder = std::string(config) + "/korvath";
    } else if (const char* home = std::getenv("HOME"); nonEmpty(home)) {
        folder = std::string(home) + "/.config/korvath";
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && nonEmpty(user->pw_dir)) {
        folder = std::string(user->pw_dir) + "/.config/korvath";
    }
    if (!folder.empty() && folder.front() != '/') {
        // Fixed now, so that a later change of the current folder does not move the store.
        std::vector<char> cwd(4096);
        if (getcwd(cwd.data(), cwd.size()) != nullptr) folder = std::string(cwd.data()) + "/" + folder;
    }
    return folder;
}

// The choice is made once, and an empty result counts as a choice too. A later change of the
// environment takes effect only after ReloadRegistry.
const std::string& Directory() {
    auto& state = State();
    if (!state.directoryChosen) {
        state.directory = ChooseDirectory();
        state.directoryChosen = true;
    }
    return state.directory;
}

std::string HivePath(int hive) { return Directory() + "/" + kHiveNames[hive] + ".reg.txt"; }

/// The keys Windows always has; they are there in a new store and cannot be deleted.
const std::vector<std::vector<std::wstring>>& BaseKeys(int hive) {
    static const std::vector<std::vector<std::wstring>> currentUser = {{L"Software"}};
    static const std::vector<std::vector<std::wstring>> localMachine = {{L"SOFTWARE"}};
    static const std::vector<std::vector<std::wstring>> users = {{L".DEFAULT"}, {L".DEFAULT", L"Software"}};
    return hive == kCurrentUser ? currentUser : hive == kLocalMachine ? localMachine : users;
}

// Compares whole paths without regard to case. "software" in the current user's hive is a base
// key, but "Software\X" is not, so keys below a base key can be deleted.
bool IsBaseKey(int hive, const std::vector<std::wstring>& path) {
    for (const auto& base : BaseKeys(hive)) {
        if (base.size() != path.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < path.size() && same; ++i) same = FoldRegistryName(base[i]) == FoldRegistryName(path[i]);
        if (same) return true;
    }
    return false;
}

// Follows the first `count` names and returns null as soon as one is missing. A count of 0 returns
// the key itself, and a null key stays null. RegDeleteKeyW passes one less than the full length to
// reach the parent.
RegistryKey* Walk(RegistryKey* key, const std::vector<std::wstring>& path, std::size_t count) {
    for (std::size_t i = 0; i < count && key != nullptr; ++i) {
        const auto found = key->subkeys.find(FoldRegistryName(path[i]));
        key = found == key->subkeys.end() ? nullptr : found->second.get();
    }
    return key;
}

RegistryKey* Walk(RegistryKey* key, const std::vector<std::wstring>& path) { return Walk(key, path, path.size()); }

/// Adds the missing keys of a path; answers whether any was added.
bool CreatePath(RegistryKey& root, const std::vector<std::wstring>& path) {
    bool created = false;
    RegistryKey* key = &root;
    for (const std::wstring& name : path) {
        // The lookup inserts an empty slot for an unknown name, and the null pointer in it shows
        // that the key is new. An existing key keeps the spelling it was created with.
        auto& slot = key->subkeys[FoldRegistryName(name)];
        if (!slot) {
            slot = std::make_unique<RegistryKey>();
            slot->name = name;
            created = true;
        }
        key = slot.get();
    }
    return created;
}

std::unique_ptr<RegistryKey> NewHiveRoot(int hive) {
    auto root = std::make_unique<RegistryKey>();
    for (const auto& base : BaseKeys(hive)) CreatePath(*root, base);
    return root;
}

FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modifiedSeconds = static_cast<long long>(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return identity;
}

// Drops the hive's tree and remembers the error together with the file's identity. LoadHive can
// then answer the same error without reading the file again, until the file changes.
LONG MarkBroken(int hive, const FileIdentity& identity, LONG code, const std::string& path, const std::string& reason) {
    Hive& h = State().hives[hive];
    // Must be worked out before the fields below are overwritten. It keeps the message from being
    // repeated on each call while the same file fails in the same way.
    const bool alreadyReported = h.status == HiveStatus::Broken && h.identity == identity && h.brokenCode == code;
    h.status = HiveStatus::Broken;
    h.root.reset();
    h.identity = identity;
    h.brokenCode = code;
    if (!alreadyReported) {
        std::fprintf(stderr,
                     "korvath: the registry file %s %s (%s). It is left as it is, and %s can be neither read nor "
                     "changed until the file is repaired or moved away.\n",
                     path.c_str(), code == ERROR_BADDB ? "is corrupt" : "cannot be read", reason.c_str(),
                     kHiveNames[hive]);
    }
    return code;
}

/// Brings a hive up to date with its file; answers ERROR_SUCCESS or the hive's error.
LONG LoadHive(int hive) {
    Hive& h = State().hives[hive];
    if (Directory().empty()) {
        // Without a folder there is no file to compare with, so the tree is built once.
        // PersistHive refuses every change in this state, so the tree keeps just its base keys.
        if (h.status != HiveStatus::Ready) {
            h.root = NewHiveRoot(hive);
            h.status = HiveStatus::Ready;
        }
        return ERROR_SUCCESS;
    }
    const std::string path = HivePath(hive);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // No file, or no folder for one (a file in its place): the store is new, and a write
        // says why it cannot be made.
        if (errno != ENOENT && errno != ENOTDIR)
            return MarkBroken(hive, FileIdentity{}, ERROR_CANTREAD, path, std::strerror(errno));
        // The store was already new at the last look, so its tree still holds. If a file had been
        // read before and is now gone, the hive starts again from the base keys.
        if (h.status == HiveStatus::Ready && !h.identity.exists) return ERROR_SUCCESS;
        h.root = NewHiveRoot(hive);
        h.status = HiveStatus::Ready;
        h.identity = FileIdentity{};
        return ERROR_SUCCESS;
    }
    const FileIdentity identity = IdentityOf(info);
    // An unchanged file costs one stat per call: a Ready hive is used as it is and a Broken one
    // repeats its error. Any difference leads to a full read, which is how changes by another
    // process are picked up.
    if (h.identity == identity) {
        if (h.status == HiveStatus::Ready) return ERROR_SUCCESS;
        if (h.status == HiveStatus::Broken) return h.brokenCode;
    }
    std::string content;
    std::string error;
    // The file existed a moment ago, so "not found" here means it vanished in between. It is
    // reported as unreadable instead of being taken for a new store.
    if (const LONG read = ReadRegistryHiveFile(path, content, error); read != ERROR_SUCCESS)
        return MarkBroken(hive, identity, read == ERROR_FILE_NOT_FOUND ? ERROR_CANTREAD : read, path, error);

    // Parses into a separate tree, so a corrupt file leaves no half-filled hive behind.
    auto root = NewHiveRoot(hive);
    if (!detail::ParseRegistryHive(content, *root, error)) return MarkBroken(hive, identity, ERROR_BADDB, path, error);
    // Done again after parsing, so the base keys are there whatever the file held. Keys already
    // present are left as they are.
    for (const auto& base : BaseKeys(hive)) CreatePath(*root, base);
    h.root = std::move(root);
    h.status = HiveStatus::Ready;
    // This identity was taken before the read. If the file changed while it was being read, the
    // next stat differs from it and the hive is loaded again.
    h.identity = identity;
    return ERROR_SUCCESS;
}

LONG ErrorFromErrno(int value) {
    return value == EACCES || value == EPERM || value == EROFS ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
}

/// A write of the store that failed: said once on standard error (a setting the user changes
/// would otherwise be lost without a word) and kept for RegistryWriteProblem.
LONG WriteFailure(const std::string& what, int error) {
    auto& state = State();
    std::string problem = what;
    if (error == ENOSPC || error == EDQUOT) problem += ": the disk is full";
    else if (error != 0) problem += std::string(": ") + std::strerror(error);
    // Compared with the last problem, so a repeated failure is printed once. PersistHive clears
    // the text after a success, and the same failure would then be printed again.
    if (problem != state.writeProblem)
        std::fprintf(stderr, "korvath: %s; settings cannot be saved.\n", problem.c_str());
    state.writeProblem = problem;
    return error == 0 ? ERROR_CANTWRITE : ErrorFromErrno(error);
}

// Creates each step of an absolute path in turn: for "/a/b" first "/a", then "/a/b". The search
// starts at 1 to skip the leading slash. New folders are open to their owner only.
LONG MakeDirectories(const std::string& folder) {
    std::size_t pos = 1;
    while (pos <= folder.size()) {
        std::size_t end = folder.find('/', pos);
        if (end == std::string::npos) end = folder.size();
        const std::string prefix = folder.substr(0, end);
        // EEXIST is the normal case for the upper folders, but it is also what a plain file in the
        // way gives; the stat after the loop tells the two apart.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return WriteFailure("the settings folder " + folder + " cannot be created (at " + prefix + ")", errno);
        pos = end + 1;
    }
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return WriteFailure("the settings folder " + folder + " is no folder", ENOTDIR);
    return ERROR_SUCCESS;
}

// write may take only part of the text, so the loop goes on from where it stopped and repeats a
// call that a signal interrupted. A result of 0 counts as failure, which keeps the loop from
// spinning without progress.
bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

/// Writes a hive's new content through a flushed temporary file renamed over the old one.
LONG PersistHive(int hive, const RegistryKey& root) {
    auto& state = State();
    const std::string& folder = Directory();
    if (folder.empty()) {
        if (!state.reportedNoDirectory) {
            std::fprintf(stderr, "korvath: no folder for the registry store (set KORVATH_REGISTRY_DIR or HOME); "
                                 "settings cannot be saved.\n");
            state.reportedNoDirectory = true;
        }
        state.writeProblem = "there is no folder for the settings (neither KORVATH_REGISTRY_DIR nor HOME is set)";
        return ERROR_CANTWRITE;
    }
    const std::string text = detail::SerializeRegistryHive(root);
    // Checked before anything on disk is touched, so the old file stays valid.
    if (text.size() > kMaxHiveFileSize)
        return WriteFailure("the settings file " + HivePath(hive) + " would grow beyond " + std::to_string(kMaxHiveFileSize >> 20) + " MiB", 0);
    if (const LONG made = MakeDirectories(folder); made != ERROR_SUCCESS) return made;

    const std::string path = HivePath(hive);
    // The temporary file lies in the same folder as the hive file, so the rename stays within one
    // file system and replaces the old file in one step. mkstemp writes the actual name into this
    // string.
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return WriteFailure("the settings folder " + folder + " cannot be written", errno);
    // The data must be on disk before the rename. Otherwise a crash could leave the hive's name
    // pointing at a file with missing content.
    const bool flushed = WriteAll(fd, text) && fsync(fd) == 0;
    // Saved because the close below may overwrite errno.
    const int writeErrno = errno;
    // close stands first so that it also runs after a failed write. When both fail, the error of
    // the write is the one reported.
    if (close(fd) != 0 || !flushed) {
        const int closeErrno = errno;
        unlink(temporary.c_str());
        return WriteFailure("the settings file " + path + " cannot be written", flushed ? closeErrno : writeErrno);
    }
    // A hook that answers false stops the write before the rename, so the old hive file remains in
    // place.
    if (state.writeHook && !state.writeHook(temporary)) return ERROR_CANTWRITE;
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        unlink(temporary.c_str());
        return WriteFailure("the settings file " + path + " cannot be replaced", renameErrno);
    }
    state.writeProblem.clear();
    // The rename itself must reach the disk for the new content to survive a crash.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    struct stat info {};
    // Records the identity of the file just written, so the next LoadHive does not read back this
    // process's own change. If stat fails, the default identity matches no file, and an existing
    // file is read afresh.
    state.hives[hive].identity = stat(path.c_str(), &info) == 0 ? IdentityOf(info) : FileIdentity{};
    return ERROR_SUCCESS;
}

/// Applies a change to a copy of the hive and keeps it only once it is on disk, so that
/// memory and file never disagree. `change` sets `changed` when there is something to write.
LONG ChangeHive(int hive, const std::function<LONG(RegistryKey& root, bool& changed)>& change) {
    if (const LONG loaded = LoadHive(hive); loaded != ERROR_SUCCESS) return loaded;
    Hive& h = State().hives[hive];
    // The callback must look its keys up in this copy, not in the loaded tree. An error from it or
    // from the write simply discards the copy.
    auto copy = detail::CloneRegistryKey(*h.root);
    bool changed = false;
    if (const LONG result = change(*copy, changed); result != ERROR_SUCCESS) return result;
    // Nothing to write: the copy is dropped and the file is not touched.
    if (!changed) return ERROR_SUCCESS;
    if (const LONG written = PersistHive(hive, *copy); written != ERROR_SUCCESS) return written;
    h.root = std::move(copy);
    return ERROR_SUCCESS;
}

// Turns a table id into a handle value: id 1 becomes 0x100010 and id 2 becomes 0x100020. Resolve
// and RegCloseKey reverse this, so the base and the step must stay the same in all three.
HKEY HandleOf(std::uintptr_t id) { return reinterpret_cast<HKEY>(0x100000 + id * 16); }

// The three predefined keys need no table entry: they stand for the root of their hive with full
// access. Other values must be a known handle, and the entry is copied into `target`. Whether the
// key still exists is not checked here; callers find that out with Walk.
LONG Resolve(HKEY key, OpenKey& target) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS) {
        target.hive = key == HKEY_CURRENT_USER ? kCurrentUser : key == HKEY_LOCAL_MACHINE ? kLocalMachine : kUsers;
        target.path.clear();
        target.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    // Rejects values that HandleOf cannot have produced, such as 0x100018, before the division
    // would round them to a valid id.
    if (value >= 0x100000 && (value - 0x100000) % 16 == 0) {
        const auto found = State().handles.find((value - 0x100000) / 16);
        if (found != State().handles.end()) {
            target = found->second;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_INVALID_HANDLE;
}

// Null, an empty string or a single backslash gives no names, which means the key itself. One
// trailing backslash is ignored, so "A\B\" is {A, B}; a leading or doubled one leaves an empty
// name and gives ERROR_BAD_PATHNAME.
LONG SplitSubKey(LPCWSTR subKey, std::vector<std::wstring>& names) {
    names.clear();
    if (subKey == nullptr) return ERROR_SUCCESS;
    std::wstring_view rest(subKey);
    if (!rest.empty() && rest.back() == L'\\') rest.remove_suffix(1);
    if (rest.empty()) return ERROR_SUCCESS;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t end = rest.find(L'\\', pos);
        if (end == std::wstring_view::npos) end = rest.size();
        const std::wstring_view name = rest.substr(pos, end - pos);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (!detail::IsValidKeyName(name)) return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        pos = end + 1;
    }
    // This covers only the names given here. RegCreateKeyExW adds the depth of the open key to
    // them and checks the sum.
    return names.size() > detail::kMaxKeyDepth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

LONG ValueName(LPCWSTR name, std::wstring& out) {
    // A null name and an empty one both mean the key's unnamed default value.
    out = name != nullptr ? name : L"";
    return out.size() <= kMaxValueNameLength && IsValidUnicode(out) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

HKEY NewHandle(int hive, std::vector<std::wstring> path, REGSAM access) {
    auto& state = State();
    const std::uintptr_t id = state.nextHandle++;
    state.handles.emplace(id, OpenKey{hive, std::move(path), access});
    return HandleOf(id);
}

} // namespace

// Reads the whole file or nothing. A missing file has its own code, an oversized one counts as
// corrupt, and other failures as unreadable; `reason` is filled in for each failure. It uses none
// of the shared state and takes no lock.
LONG ReadRegistryHiveFile(const std::string& path, std::string& content, std::string& reason) {
    content.clear();
    // Without O_NONBLOCK a FIFO in the file's place would hold the open for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_CANTREAD;
    }
    struct stat info {};
    LONG result = ERROR_SUCCESS;
    if (fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        result = ERROR_CANTREAD;
    } else if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        result = ERROR_CANTREAD;
    } else if (static_cast<std::size_t>(info.st_size) > kMaxHiveFileSize) {
        reason = "larger than 16 MiB";
        result = ERROR_BADDB;
    }
    // The cap holds while reading too: the file may grow after fstat.
    char buffer[65536];
    while (result == ERROR_SUCCESS) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::strerror(errno);
            result = ERROR_CANTREAD;
        } else if (n == 0) {
            break;
        } else if (content.size() + static_cast<std::size_t>(n) > kMaxHiveFileSize) {
            reason = "larger than 16 MiB";
            result = ERROR_BADDB;
        } else {
            content.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    // A caller never sees the part that was read before a failure.
    if (result != ERROR_SUCCESS) content.clear();
    return result;
}

// Forgets the chosen folder, the reported problems and the loaded hives, so the next call chooses
// and reads anew. Open handles and the write hook are kept; the handles then refer to the same
// paths in the newly loaded store.
void ReloadRegistry() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.directoryChosen = false;
    state.directory.clear();
    state.reportedNoDirectory = false;
    state.writeProblem.clear();
    for (Hive& hive : state.hives) hive = Hive{};
}

std::string RegistryDirectory() {
    std::lock_guard lock(State().mutex);
    return Directory();
}

std::string RegistryWriteProblem() {
    std::lock_guard lock(State().mutex);
    return State().writeProblem;
}

void SetRegistryWriteHook(std::function<bool(const std::string& temporaryPath)> hook) {
    std::lock_guard lock(State().mutex);
    State().writeHook = std::move(hook);
}

} // namespace winplatform

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    using namespace winplatform;
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(State().mutex);
    OpenKey target;
    if (const LONG r = Resolve(key, target); r != ERROR_SUCCESS) return r;
    std::vector<std::wstring> names;
    if (const LONG r = SplitSubKey(subKey, names); r != ERROR_SUCCESS) return r;
    if (const LONG r = LoadHive(target.hive); r != ERROR_SUCCESS) return r;
    RegistryKey* base = Walk(State().hives[target.hive].root.get(), target.path);
    // Tells two cases apart: the key behind the handle no longer exists (ERROR_KEY_DELETED), or it
    // exists and the subkey does not (ERROR_FILE_NOT_FOUND).
    if (base == nullptr) return ERROR_KEY_DELETED;
    if (Walk(base, names) == nullptr) return ERROR_FILE_NOT_FOUND;
    std::vector<std::wstring> path = target.path;
    // The new handle holds the full path from the hive's root and does not depend on the parent
    // handle, which may be closed first. With no subkey it is a second handle to the same key with
    // its own access.
    path.insert(path.end(), names.begin(), names.end());
    *result = NewHandle(target.hive, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    using namespace winplatform;
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(State().mutex);
    OpenKey target;
    if (const LONG r = Resolve(key, target); r != ERROR_SUCCESS) return r;
    std::vector<std::wstring> names;
    if (const LONG r = SplitSubKey(subKey, names); r != ERROR_SUCCESS) return r;
    // Checked before the change, so an over-deep path creates none of its keys.
    if (target.path.size() + names.size() > detail::kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    bool created = false;
    const LONG r = ChangeHive(target.hive, [&](RegistryKey& root, bool& changed) {
        RegistryKey* base = Walk(&root, target.path);
        if (base == nullptr) return ERROR_KEY_DELETED;
        // An existing key is just opened: that needs no KEY_CREATE_SUB_KEY right, and as `changed`
        // stays false, no file is written.
        if (Walk(base, names) != nullptr) return ERROR_SUCCESS;
        if ((target.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
        // Missing keys in between are created as well, and the whole path goes to disk in one
        // write.
        created = changed = CreatePath(*base, names);
        return ERROR_SUCCESS;
    });
    if (r != ERROR_SUCCESS) return r;
    std::vector<std::wstring> path = target.path;
    path.insert(path.end(), names.begin(), names.end());
    *result = NewHandle(target.hive, std::move(path), access);
    if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    using namespace winplatform;
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) return ERROR_INVALID_PARAMETER;
    std::wstring name;
    if (const LONG r = ValueName(valueName, name); r != ERROR_SUCCESS) return r;
    std::lock_guard lock(State().mutex);
    OpenKey target;
    if (const LONG r = Resolve(key, target); r != ERROR_SUCCESS) return r;
    if ((target.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (const LONG r = LoadHive(target.hive); r != ERROR_SUCCESS) return r;
    const RegistryKey* k = Walk(State().hives[target.hive].root.get(), target.path);
    if (k == nullptr) return ERROR_KEY_DELETED;
    const auto found = k->values.find(FoldRegistryName(name));
    if (found == k->values.end()) return ERROR_FILE_NOT_FOUND;
    const RegistryValue& value = found->second;

    // Sizes are counted as on Windows, in bytes of UTF-16 with the terminator: "ab" needs (2 + 1)
    // * 2 = 6, although wchar_t may be wider here. A character beyond 0xFFFF counts as two units.
    // RegSetValueExW measures its input the same way.
    const DWORD needed =
        value.type == REG_DWORD ? 4 : static_cast<DWORD>((Utf16Length(value.text) + 1) * 2);
    if (type != nullptr) *type = value.type;
    // Without a data buffer this is a query for the size and type only, and it succeeds.
    if (data == nullptr) {
        if (dataSize != nullptr) *dataSize = needed;
        return ERROR_SUCCESS;
    }
    // The type has already been stored and the needed size is stored here, so the caller can
    // enlarge its buffer and ask again; the data buffer is left untouched.
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (value.type == REG_DWORD) {
        std::memcpy(data, &value.number, sizeof value.number);
    } else {
        // At most needed / 2 characters: the caller's buffer holds dataSize / 2 of them.
        std::memcpy(data, value.text.c_str(), (value.text.size() + 1) * sizeof(wchar_t));
    }
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    using namespace winplatform;
    // The value is checked and built completely before the lock is taken, so bad input fails
    // without loading a hive.
    RegistryValue value;
    if (const LONG r = ValueName(valueName, value.name); r != ERROR_SUCCESS) return r;
    value.type = type;
    if (type == REG_DWORD) {
        if (data == nullptr || dataSize != 4) return ERROR_INVALID_PARAMETER;
        std::memcpy(&value.number, data, 4);
    } else if (type == REG_SZ) {
        if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
        // The size counts UTF-16 units while the data is read as wchar_t. For "ab" with its
        // terminator, dataSize is 6 and the budget 3: two characters are taken and the third, the
        // null, ends the loop.
        const std::size_t budget = dataSize / 2;
        std::size_t used = 0;
        for (std::size_t i = 0; used < budget; ++i) {
            wchar_t c = 0;
            std::memcpy(&c, data + i * sizeof(wchar_t), sizeof c);
            const std::size_t units = static_cast<char32_t>(c) > 0xFFFF ? 2 : 1;
            // The text ends at the first null or when the budget is used up, so a terminator is
            // optional and not stored. A character of two units that no longer fits is left out
            // whole.
            if (c == L'\0' || used + units > budget) break;
            value.text.push_back(c);
            used += units;
        }
        if (!IsValidUnicode(value.text)) return ERROR_INVALID_DATA;
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard lock(State().mutex);
    OpenKey target;
    if (const LONG r = Resolve(key, target); r != ERROR_SUCCESS) return r;
    if ((target.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    return ChangeHive(target.hive, [&](RegistryKey& root, bool& changed) {
        RegistryKey* k = Walk(&root, target.path);
        if (k == nullptr) return ERROR_KEY_DELETED;
        auto& slot = k->values[FoldRegistryName(value.name)];
        // Storing what is already there leaves `changed` false and spares the write. A different
        // spelling of the name counts as a change, although the folded name finds the same slot.
        changed = slot.name != value.name || slot.type != value.type || slot.number != value.number ||
                  slot.text != value.text;
        slot = value;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    using namespace winplatform;
    std::wstring name;
    if (const LONG r = ValueName(valueName, name); r != ERROR_SUCCESS) return r;
    std::lock_guard lock(State().mutex);
    OpenKey target;
    if (const LONG r = Resolve(key, target); r != ERROR_SUCCESS) return r;
    if ((target.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    return ChangeHive(target.hive, [&](RegistryKey& root, bool& changed) {
        RegistryKey* k = Walk(&root, target.path);
        if (k == nullptr) return ERROR_KEY_DELETED;
        // Names are matched without regard to case. A missing value ends with an error, and
        // ChangeHive drops the copy without writing.
        if (k->values.erase(FoldRegistryName(name)) == 0) return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    using namespace winplatform;
    if (subKey == nullptr || *subKey == L'\0') return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(State().mutex);
    OpenKey target;
    if (const LONG r = Resolve(key, target); r != ERROR_SUCCESS) return r;
    std::vector<std::wstring> names;
    if (const LONG r = SplitSubKey(subKey, names); r != ERROR_SUCCESS) return r;
    // A subkey of "\" passes the check above but yields no names. It would mean the open key
    // itself, which this call does not delete; refusing it also keeps fullPath non-empty for the
    // parent lookup below.
    if (names.empty()) return ERROR_INVALID_PARAMETER;
    std::vector<std::wstring> fullPath = target.path;
    fullPath.insert(fullPath.end(), names.begin(), names.end());
    return ChangeHive(target.hive, [&](RegistryKey& root, bool& changed) {
        if (Walk(&root, target.path) == nullptr) return ERROR_KEY_DELETED;
        // The parent is needed because the key is removed from its parent's map.
        RegistryKey* parent = Walk(&root, fullPath, fullPath.size() - 1);
        if (parent == nullptr) return ERROR_FILE_NOT_FOUND;
        const auto found = parent->subkeys.find(FoldRegistryName(fullPath.back()));
        if (found == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys can go, so a caller must delete a tree from the leaves
        // upwards; the key's values go with it. Base keys are refused even when empty.
        if (!found->second->subkeys.empty() || IsBaseKey(target.hive, fullPath)) return ERROR_ACCESS_DENIED;
        parent->subkeys.erase(found);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    using namespace winplatform;
    // Predefined keys have no table entry, so closing them succeeds and has no effect.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS) return ERROR_SUCCESS;
    std::lock_guard lock(State().mutex);
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    // Closing removes only the table entry; the key and its file stay as they are. Closing the
    // same handle twice finds nothing to erase the second time and gives ERROR_INVALID_HANDLE.
    if (value >= 0x100000 && (value - 0x100000) % 16 == 0 && State().handles.erase((value - 0x100000) / 16) != 0)
        return ERROR_SUCCESS;
    return ERROR_INVALID_HANDLE;
}
