// The state one host application shares with all its objects: the log of host calls and the
// failures injected into them, the answers the controller set, and what the add-in recorded.
// Also the count of live host objects and the guard that keeps C++ exceptions inside a call.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/host/HostRecords.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hoststandin::detail {

/// Counts the host objects alive in the process.
class LiveObject {
public:
    LiveObject();
    LiveObject(const LiveObject&);
    LiveObject& operator=(const LiveObject&) = default;
    ~LiveObject();
    static long Count();
};

struct CallFailure {
    HRESULT status = 0;
    bool once = false;
};

class HostState {
public:
    /// Logs the call ("IZanthec::RunCommand") and answers the failure injected for it (by that
    /// name or by the method name alone), or S_OK.
    HRESULT Enter(const char* call);

    std::vector<std::string> callLog;
    std::map<std::string, CallFailure> failures;

    bool regressionMode = false;
    bool webHelpShown = true;
    HRESULT webHelpStatus = 0;
    bool webHelpWritesResult = true;
    std::vector<std::vector<std::wstring>> webHelpRequests;
    std::optional<std::wstring> revision{L"28.1.0"};
    std::map<LONG, SHORT> toggles;
    std::map<LONG, LONG> userPreferences;
    /// Text preferences set by the controller; one not set answers its default.
    std::map<LONG, std::wstring> textPreferences;
    LONGLONG openStateValue = 0;
    LONG openStateFlags = 0;
    bool usageLogGranted = true;
    /// A feature creation that fails keeps the feature, failed, in place of refusing it
    /// (IZanthec::SetAllowFailedFeatureCreation).
    bool allowFailedCreation = false;

    std::vector<std::wstring> usageLogRecords;
    std::vector<std::wstring> macroLines;
    std::vector<MenuItem> menuItems;
    std::vector<PopupMenuItem> popupMenuItems;
    /// What the main window's status bar shows.
    std::wstring statusBarText;
    std::vector<Toolbar> toolbars;
    UserProgressBarRecord progressBar;
    LONG nextMenuItemId = 1;
    LONG nextToolbarId = 1;
    std::set<std::wstring> registeredAttributeNames;

    /// The answers of the coming file-open questions, first queued first used: a path, or
    /// nullopt for a cancelled question. With none queued the question is cancelled.
    std::deque<std::optional<std::wstring>> openFileAnswers;
    /// Each file-open question asked: its initial name and its filter.
    std::vector<std::pair<std::wstring, std::wstring>> openFileQuestions;
    /// Why the last IZanthec::OpenDocument opened nothing; empty when it opened its file.
    std::string lastOpenFailure;
    /// Makes an open document (its IUnknown) the active one; set by the application, false when
    /// it is not open.
    std::function<bool(void*)> activateDocument;
};

/// Runs body; a C++ exception that escapes it becomes E_FAIL (E_OUTOFMEMORY for bad_alloc).
HRESULT GuardedCall(const std::function<HRESULT()>& body) noexcept;

}  // namespace hoststandin::detail

/// Logs a host call and returns the injected failure, if any, from the calling method.
#define HOSTSTANDIN_ENTER(state, call)                                   \
    do {                                                                 \
        const HRESULT hoststandinGate = (state).Enter(call);             \
        if (hoststandinGate != 0) return hoststandinGate;                \
    } while (false)
