// The add-in loader's part in macro replay: a replayed callback line names its target as the
// loader module and one of the loader's functions ("korvax@KVPlaybackManager"); the loader
// hands the command text to the export of that name of the main library it loaded and gives
// back the integer it answers. And the replay of a whole recorded journal through it.
#pragma once

#include "platform/host/HostController.h"
#include "platform/windows/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace hoststandin {

/// The macro callback of the loader for the main library (loaded by the caller, who keeps it
/// loaded while the callback lives). A target whose module is the loader ("korvax", any case)
/// and whose function is "KVPlaybackManager" calls the main library's export of that name with
/// the command text; any other target, or a library without that export, answers 0.
HostController::MacroCallback LoaderMacroCallback(HMODULE mainLibrary);

/// The loader's selection notification for the main library (loaded by the caller, who keeps
/// it loaded while the notification lives): the library's "OnNewPartSelectionNotify" export,
/// when it has one.
HostController::SelectionNotification LoaderSelectionNotification(HMODULE mainLibrary);

/// Replays the journal's lines in order through the host, its callback lines through the
/// loader into the main library. The value of each line: the callback's answer, 1 or 0 for a
/// selection line, nullopt for comment and block lines and lines the host does not understand.
std::vector<std::optional<LONG>> ReplayJournal(HostController& host, HMODULE mainLibrary,
                                               const std::vector<std::wstring>& lines);

}  // namespace hoststandin
