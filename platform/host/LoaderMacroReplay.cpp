// The loader's macro callback and the replay of a recorded journal.
#include "platform/host/LoaderMacroReplay.h"

#include "platform/windows/LibraryLoader.h"

#include <cwctype>

namespace hoststandin {

namespace {

using PlaybackEntry = int (*)(const wchar_t*);

// The sizes are compared first, so one index serves both texts and a mere prefix does not match.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
    return true;
}

}  // namespace

// The target is split at its first '@': "KORVAX@KVPlaybackManager" gives the module "KORVAX",
// which passes in any case, and the function name, which must match exactly. The callable keeps
// just the raw module handle.
HostController::MacroCallback LoaderMacroCallback(HMODULE mainLibrary) {
    return [mainLibrary](const std::wstring& target, LONG, const std::wstring& command) -> LONG {
        const std::size_t at = target.find(L'@');
        if (at == std::wstring::npos) return 0;
        if (!EqualsNoCase(target.substr(0, at), L"korvax") || target.substr(at + 1) != L"KVPlaybackManager") return 0;
        auto entry = reinterpret_cast<PlaybackEntry>(GetProcAddress(mainLibrary, "KVPlaybackManager"));
        if (entry == nullptr) return 0;
        return entry(command.c_str());
    };
}

// The export is looked up anew for each notification, and its answer is dropped.
HostController::SelectionNotification LoaderSelectionNotification(HMODULE mainLibrary) {
    return [mainLibrary] {
        using NotifyEntry = int (*)();
        auto entry = reinterpret_cast<NotifyEntry>(GetProcAddress(mainLibrary, "OnNewPartSelectionNotify"));
        if (entry != nullptr) entry();
    };
}

std::vector<std::optional<LONG>> ReplayJournal(HostController& host, HMODULE mainLibrary,
                                               const std::vector<std::wstring>& lines) {
    // Callback lines reach the library through this callback, so it is set before the first line
    // and emptied after the last; one set before the replay is not put back.
    host.SetMacroCallback(LoaderMacroCallback(mainLibrary));
    std::vector<std::optional<LONG>> values;
    values.reserve(lines.size());
    // One value is pushed per line, so values[i] belongs to lines[i].
    for (const std::wstring& line : lines) values.push_back(host.ReplayMacroLine(line));
    host.SetMacroCallback({});
    return values;
}

}  // namespace hoststandin
