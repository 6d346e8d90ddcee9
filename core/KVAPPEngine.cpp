// The recognition engine and the modeler layer as the application object sets them up, the
// two options that change their controls later, and the callbacks both libraries call while
// they work: progress and cancel of the current document, and the host objects the engine
// asks for.
#include "core/KVAPP.h"

#include "core/KVEngineNotifications.h"
#include "document/KVDocument.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRConstants.h"
#include "modeler/DebugDumpSolid.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IModeler.h"
#include "platform/modeler/MILSetup.h"
#include "recognition/holes/CHolesManager.h"

#include <cstdarg>
#include <cstring>

namespace {

/// The engine controls that set-up sets, in this order, with their states.
struct ControlState {
    AFR_CONTROL_TYPE control;
    int state;
};
constexpr ControlState kEngineControls[] = {
    {0, 1}, {1, 0}, {2, 0}, {4, 1}, {300, 1}, {304, 1}, {301, 0}, {302, 0}, {303, 0}, {305, 0}, {306, 0},
};
// Set-up leaves this control alone, since it has no entry in kEngineControls; it changes only
// through setResetFeatureIntrusionOption.
constexpr AFR_CONTROL_TYPE kFeatureIntrusionControl = 3;
constexpr int kControlValue = 410;

/// The progress state of the engine notifications; it lives for the process.
struct NotificationProgress {
    int intermediateSolidDump = 0;
    // Zero means that no count is known, and ItemDone then moves no progress and avoids dividing
    // by zero.
    int stageTotal = 0;
    int stageCounter = 0;
    int ribTotal = 0;
    int ribCounter = 0;
    int chainCount = 0;
    double chainStep = 0.0;
    double chainProgress = 40.0;
    int holeCount = 0;
    double holeStep = 0.0;
    double holeProgress = 10.0;
    // A plain pointer: PartReturned only clears it and releases nothing.
    IModelDoc* partHandedOut = nullptr;
    // Holds a reference of its own, which is released on ModelerReturned or when the next
    // ModelerRequest replaces it.
    IModeler* modelerHandedOut = nullptr;
};

// The state is created on the first call, so it exists whichever comes first, a notification or a
// switch of the dump flag.
NotificationProgress& Progress() {
    static NotificationProgress progress;
    return progress;
}

/// The message codes the callback knows, in the order it compares them.
enum class Message {
    StageStart, StageRunning, PartRequest, ModelerRequest, PartReturned, ModelerReturned, StageEnd, StageCount,
    ItemDone, RibCount, RibDone, StageFinished, Text, Go, Body, Zpk, ChainCount, ChainPhase25, ChainPhase40,
    ChainPhase5, ChainPhase20, ChainDone, ChainsFinished, ChainEdge, HoleFirstCount, HoleFirstDone, HoleSecondCount,
    HoleSecondDone, Other,
};

// Each module turns its own message number into the full code at run time, so the codes are
// compared through a table and the first match wins. The same number can occur under several
// modules, such as 5 under four of them, so a number means nothing without its module.
Message Classify(int code) {
    struct Known {
        const FRMessageModule& module;
        int number;
        Message message;
    };
    const Known known[] = {
        {FRAFRCallBack, 0, Message::StageStart},        {FRAFRCallBack, 1, Message::StageRunning},
        {FRCommonCallBack, 7, Message::PartRequest},    {FRCommonCallBack, 8, Message::ModelerRequest},
        {FRCommonCallBack, 9, Message::PartReturned},   {FRCommonCallBack, 10, Message::ModelerReturned},
        {FRAFRCallBack, 3, Message::StageEnd},          {FRAFRCallBack, 4, Message::StageCount},
        {FRCommonCallBack, 2, Message::ItemDone},       {FRRibCallBack, 4, Message::RibCount},
        {FRRibCallBack, 5, Message::RibDone},           {FRCommonCallBack, 3, Message::StageFinished},
        {FRCommonCallBack, 12, Message::Text},          {FRAFRCallBack, 5, Message::Go},
        {FRCommonCallBack, 5, Message::Body},           {FRZPKCallBack, 0, Message::Zpk},
        {FRZPKCallBack, 1, Message::Zpk},               {FRZPKCallBack, 2, Message::Zpk},
        {FRZPKCallBack, 3, Message::Zpk},               {FRZPKCallBack, 4, Message::Zpk},
        {FRZPKCallBack, 5, Message::Zpk},               {FRCFLCallBack, 12, Message::ChainCount},
        {FRCFLCallBack, 8, Message::ChainPhase25},      {FRCFLCallBack, 9, Message::ChainPhase40},
        {FRCFLCallBack, 10, Message::ChainPhase5},      {FRCFLCallBack, 11, Message::ChainPhase20},
        {FRCFLCallBack, 6, Message::ChainDone},         {FRCFLCallBack, 13, Message::ChainsFinished},
        {FRCFLCallBack, 5, Message::ChainEdge},         {FRHoleCallBack, 7, Message::HoleFirstCount},
        {FRHoleCallBack, 1, Message::HoleFirstDone},    {FRHoleCallBack, 8, Message::HoleSecondCount},
        {FRHoleCallBack, 6, Message::HoleSecondDone},
    };
    for (const Known& entry : known)
        if (entry.module.MessageCode(entry.number) == code) return entry.message;
    return Message::Other;
}

// The engine passes its pointer arguments as untyped pointers.

/// The count an engine message carries by pointer; 0 for a null pointer.
int CountOf(va_list& arguments) {
    // The list comes in by reference, so this read also advances the caller's list. Call it only
    // for a message that really carries a pointer, because va_arg cannot detect a missing or
    // differently typed argument.
    const auto* count = static_cast<const int*>(va_arg(arguments, void*));
    return count != nullptr ? *count : 0;
}

/// The out argument of a message that asks for a host object.
void** OutArgument(va_list& arguments) { return static_cast<void**>(va_arg(arguments, void*)); }

/// While the developer dump is on, the body a message carries goes to a numbered part file.
void DumpIntermediateBody(const NotificationProgress& state, va_list& arguments) {
    // With the dump off the argument stays unread, which does no harm because the callers read
    // nothing after it.
    if (state.intermediateSolidDump != 1) return;
    const auto* body = static_cast<const MOD_BODY*>(va_arg(arguments, void*));
    if (body != nullptr && body->notNULL()) DebugDumpSolid(*body, 1);
}

} // namespace

// ---- set-up -----------------------------------------------------------------------------------------

int KVAPP::initAFR() {
    // sizeof gives the buffer's capacity only while the member is an array; turned into a pointer,
    // it would yield the pointer's size instead.
    afr_get_afr_version(m_szEngineVersion, static_cast<int>(sizeof(m_szEngineVersion)));
    afr_register_notifications(&OnEngineNotification, nullptr);
    for (const ControlState& entry : kEngineControls) afr_set_control_state(entry.control, entry.state);
    CHolesManager::LoadUserDefinedCompoundHoleTemplates(GetCompoundHoleTemplateList());
    afr_set_control_value(kControlValue, 0.02);
    return 1;
}

int KVAPP::initMIL() {
    mil_register_notifications(&OnModelerNotification, nullptr);
    // Passes the member rather than a constant, so a choice already made through
    // setResetBodyCheckOption survives set-up.
    mil_set_control_state(MIL_RELAXED_BODY_CHECK, m_bRelaxBodyCheck);
    return 1;
}

int KVAPP::setResetFeatureIntrusionOption(int option) {
    // Any option other than 1 turns the control off, so the engine receives only 0 or 1.
    afr_set_control_state(kFeatureIntrusionControl, option == 1 ? 1 : 0);
    return 1;
}

int KVAPP::setResetBodyCheckOption(int option) {
    // The sense is inverted: option 1 asks for the full check and so stores 0 for relaxed, while
    // any other value stores 1. The member is updated first so that a later initMIL sends the same
    // state.
    m_bRelaxBodyCheck = option != 1 ? 1 : 0;
    mil_set_control_state(MIL_RELAXED_BODY_CHECK, m_bRelaxBodyCheck);
    return 1;
}

void KVAPP::DeleteCompoundHoleTemplates() {
    if (m_pCompoundHoleTemplates == nullptr) return;
    void* templates = m_pCompoundHoleTemplates;
    afr_delete_comphole_templates(templates);
    // Clearing the member makes a second call return early instead of deleting the same templates
    // twice.
    m_pCompoundHoleTemplates = nullptr;
}

void KVAPP::TerminateEngineSession() { CflTerminateSession(); }

// ---- notifications ----------------------------------------------------------------------------------

void EnableIntermediateSolidDump() { Progress().intermediateSolidDump = 1; }

void DisableIntermediateSolidDump() { Progress().intermediateSolidDump = 0; }

// Answers 1 to every modeler message without reading its arguments, so a cancel request takes
// effect only through OnEngineNotification.
unsigned char OnModelerNotification(int, ...) { return 1; }

unsigned char OnEngineNotification(int code, ...) {
    NotificationProgress& state = Progress();
    // The document is looked up afresh for each message, so a change of active document between
    // two messages is followed.
    KVDocument* document = GetActiveKVDocument();
    // The engine sends its messages during runs that a document started; without one there is
    // no progress to show and nothing to cancel, and the host objects it asks for are null.
    auto progress = [document](int position) {
        if (document != nullptr) document->UpdateProgress(position);
    };
    unsigned char answer = 1;
    // Captures the answer by reference and can only lower it to 0. It treats stop and cancel
    // alike, whereas the check at the end of the function looks at cancel alone.
    auto cancelCheck = [document, &answer] {
        if (document != nullptr && (document->IsAFRCancelRequested() == 1 || document->IsAFRStopRequested() == 1))
            answer = 0;
    };

    va_list arguments;
    // Every case has to leave the switch by break, not by return, so that va_end and the final
    // cancel check still run.
    va_start(arguments, code);
    switch (Classify(code)) {
    case Message::StageStart:
        state.stageTotal = 0;
        progress(2);
        break;
    case Message::StageRunning:
        progress(5);
        break;
    case Message::PartRequest: {
        void** out = OutArgument(arguments);
        state.partHandedOut = document != nullptr ? document->GetFreshPartDocument() : nullptr;
        // The state is updated even when the engine passes no out pointer; only the write through
        // it is skipped.
        if (out != nullptr) *out = state.partHandedOut;
        break;
    }
    case Message::ModelerRequest: {
        void** out = OutArgument(arguments);
        // A request that arrives before the previous modeler was returned would otherwise
        // overwrite the pointer and leak its reference.
        if (state.modelerHandedOut != nullptr) state.modelerHandedOut->Release();
        state.modelerHandedOut = nullptr;
        IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
        // A failed call may still have written a pointer. It is released and cleared, so the
        // engine receives either a modeler from a successful call or null.
        if (host != nullptr && FAILED(host->GetModeler(&state.modelerHandedOut)) &&
            state.modelerHandedOut != nullptr) {
            state.modelerHandedOut->Release();
            state.modelerHandedOut = nullptr;
        }
        // The engine gets the pointer without an extra AddRef; the reference kept in the state is
        // what holds the modeler alive until ModelerReturned.
        if (out != nullptr) *out = state.modelerHandedOut;
        break;
    }
    case Message::PartReturned:
        state.partHandedOut = nullptr;
        break;
    case Message::ModelerReturned:
        if (state.modelerHandedOut != nullptr) state.modelerHandedOut->Release();
        state.modelerHandedOut = nullptr;
        break;
    case Message::StageEnd:
        break;
    case Message::StageCount:
        state.stageTotal = CountOf(arguments);
        // The counter restarts together with the total, since ItemDone computes its percentage
        // from the pair.
        state.stageCounter = 0;
        if (document != nullptr) document->m_nPotentialFeatureCount = state.stageTotal;
        break;
    case Message::ItemDone:
        DumpIntermediateBody(state, arguments);
        cancelCheck();
        if (state.stageTotal != 0) {
            ++state.stageCounter;
            // Multiplying before dividing keeps the integer percentage from collapsing to 0. With
            // a total of 40, the third item gives 300 / 40 = 7. The cap at 90 leaves room for the
            // 92 that StageFinished shows.
            const int percent = state.stageCounter * 100 / state.stageTotal;
            progress(percent >= 90 ? 90 : percent);
        }
        break;
    case Message::RibCount:
        state.ribTotal = CountOf(arguments);
        state.ribCounter = 0;
        progress(5);
        answer = 1;
        break;
    case Message::RibDone:
        cancelCheck();
        if (state.ribTotal != 0) {
            // The counter is raised only after this step, so the percentage covers the ribs before
            // the current one. With 8 ribs the first message gives 0 and is lifted to 5, the fifth
            // gives 400 / 8 = 50 and the eighth 700 / 8 = 87.
            int percent = state.ribCounter * 100 / state.ribTotal;
            if (percent <= 5) percent = 5;
            if (percent >= 90) percent = 90;
            progress(percent);
        }
        ++state.ribCounter;
        answer = 1;
        break;
    case Message::StageFinished:
        // With the total back at 0, an ItemDone that arrives before the next StageCount leaves the
        // progress where it is.
        state.stageTotal = 0;
        state.stageCounter = 0;
        DumpIntermediateBody(state, arguments);
        progress(92);
        break;
    case Message::Text:
        break;
    case Message::Go:
        // The engine's own value decides here: only 1 lets it go on, and a null pointer counts as
        // 0 and so answers 0.
        answer = CountOf(arguments) == 1 ? 1 : 0;
        break;
    case Message::Body:
        break;
    case Message::Zpk:
        answer = 1;
        break;
    case Message::ChainCount:
        state.chainCount = CountOf(arguments);
        if (state.chainCount != 0) {
            state.chainStep = 50 / state.chainCount;
            state.chainProgress = 40.0;
        } else {
            state.chainProgress = 90.0;
        }
        break;
    case Message::ChainPhase25:
        progress(25);
        break;
    case Message::ChainPhase40:
        progress(40);
        break;
    case Message::ChainPhase5:
        progress(5);
        break;
    case Message::ChainPhase20:
        progress(20);
        break;
    case Message::ChainDone:
        if (state.chainProgress - FR_RESABS < 90.0) state.chainProgress += state.chainStep;
        progress(static_cast<int>(state.chainProgress));
        break;
    case Message::ChainsFinished:
        state.chainProgress = 90.0;
        progress(90);
        break;
    case Message::ChainEdge:
        // The edge would go to the document's chamfer-and-fillet manager, which no document
        // holds: the message is answered and nothing else happens.
        break;
    case Message::HoleFirstCount:
        state.holeCount = CountOf(arguments);
        // The division is skipped for a count of 0; the old step then stays, but HoleFirstDone
        // does not use it in that case.
        if (state.holeCount != 0) state.holeStep = 40.0 / state.holeCount;
        break;
    case Message::HoleFirstDone:
        // Testing the sum before adding keeps this phase at or below 40. Starting from 10 with 4
        // holes, the step is 10 and the messages show 20, 30, 40 and 40.
        if (state.holeCount == 0 || state.holeProgress + state.holeStep > 40.0)
            state.holeProgress = 40.0;
        else
            state.holeProgress += state.holeStep;
        progress(static_cast<int>(state.holeProgress));
        break;
    case Message::HoleSecondCount:
        state.holeCount = CountOf(arguments);
        if (state.holeCount != 0) state.holeStep = 50.0 / state.holeCount;
        break;
    case Message::HoleSecondDone:
        // The second phase works the same way with 90 as its limit. From 40 with 5 holes the step
        // is 10, so the fifth message arrives exactly at 90.
        if (state.holeCount == 0 || state.holeProgress + state.holeStep > 90.0)
            state.holeProgress = 90.0;
        else
            state.holeProgress += state.holeStep;
        progress(static_cast<int>(state.holeProgress));
        break;
    case Message::Other:
        answer = 1;
        break;
    }
    va_end(arguments);

    // Runs after every message, including those whose case has no cancel check, and overrides
    // whatever answer the case chose. The error code records on the document that the run was
    // cancelled.
    if (document != nullptr && document->IsAFRCancelRequested() == 1) {
        document->m_nErrorCode = 1;
        answer = 0;
    }
    return answer;
}
