// The message-box service and the interaction mode shared with the help display.
#include "platform/windows/MessageBox.h"

#include "platform/windows/TextConversion.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

namespace winplatform {
namespace {

// Answers message boxes without a window. MessageBoxW first works out the style's default button,
// and a style without a button set ends there. In scripted mode it takes the next queued answer,
// or else the default, and stores a record; in any other mode it prints one line to standard error
// and gives the default. Mode, queue and records form one process-wide state under a single mutex.
struct MessageBoxState {
    std::mutex mutex;
    InteractionMode mode = InteractionMode::Console;
    std::deque<int> answers;
    std::vector<MessageBoxRecord> records;
};

MessageBoxState& State() {
    static MessageBoxState state;
    return state;
}

// The order matters: DefaultMessageBoxAnswer uses the default-button number as an index into this
// list. An empty list marks a style with no valid button set.
std::vector<int> Buttons(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
    }
}

const char* ButtonName(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
    }
}

} // namespace

void SetInteractionMode(InteractionMode mode) {
    std::lock_guard lock(State().mutex);
    State().mode = mode;
}

InteractionMode GetInteractionMode() {
    std::lock_guard lock(State().mutex);
    return State().mode;
}

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard lock(State().mutex);
    State().answers.push_back(answer);
}

// Returns a copy made under the lock, so the caller can read it while other boxes are being
// recorded.
std::vector<MessageBoxRecord> MessageBoxRecords() {
    std::lock_guard lock(State().mutex);
    return State().records;
}

void ClearMessageBoxRecords() {
    std::lock_guard lock(State().mutex);
    State().records.clear();
    State().answers.clear();
}

int DefaultMessageBoxAnswer(UINT style) {
    const std::vector<int> buttons = Buttons(style);
    if (buttons.empty()) return 0;
    // The default-button bits become an index: MB_YESNOCANCEL with MB_DEFBUTTON2 gives 0x100 >> 8
    // = 1, which is IDNO. MB_OK with MB_DEFBUTTON3 gives 2, past its single button, so IDOK is
    // used.
    const std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

const wchar_t* MessageBoxSeverityName(UINT style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return L"error";
    case MB_ICONQUESTION: return L"question";
    case MB_ICONEXCLAMATION: return L"warning";
    case MB_ICONASTERISK: return L"information";
    default: return L"message";
    }
}

} // namespace winplatform

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    using namespace winplatform;
    const int defaultAnswer = DefaultMessageBoxAnswer(style);
    // Leaves before the queue is touched, so an invalid style uses up no scripted answer and adds
    // no record.
    if (defaultAnswer == 0) return 0;

    MessageBoxRecord record;
    record.owner = owner;
    record.text = text != nullptr ? text : L"";
    record.caption = caption != nullptr ? caption : L"Error";
    record.style = style;

    auto& state = State();
    std::unique_lock lock(state.mutex);
    if (state.mode == InteractionMode::Scripted) {
        record.answer = defaultAnswer;
        // A queued answer is returned as it was queued, whether or not the style has that button.
        if (!state.answers.empty()) {
            record.answer = state.answers.front();
            state.answers.pop_front();
        }
        state.records.push_back(record);
        return record.answer;
    }
    // Only the mode needed the lock here; releasing it keeps slow output from holding up other
    // callers.
    lock.unlock();

    std::string line = WideToUtf8(record.caption) + " (" + WideToUtf8(MessageBoxSeverityName(style)) +
                       "): " + WideToUtf8(record.text);
    if (Buttons(style).size() > 1) line += std::string(" [answered ") + ButtonName(defaultAnswer) + "]";
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return defaultAnswer;
}
