// The help system: local help through HTML Help, web help through the host.
#include "environment/KVHelpSystem.h"

#include "environment/CQBEnvApp.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CWnd.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IZanthec.h"
#include "platform/windows/HtmlHelp.h"

// Opens help topics in one of three local HTML Help files, or asks the host for web help first.
// The file paths come from the environment object, so without one the Show and OnHelp entry points
// that look a file up open nothing and still answer 1. ShowHelp2 picks the file, tries
// ShowWebHelp, and falls back to the local topic when that answers 0. The flag and the pointer
// below record the single instance and change together.
int KVHelpSystem::m_IsHlpObjectCreated = 0;
KVHelpSystem* KVHelpSystem::m_pHlpInstance = nullptr;

namespace {

/// The help file of the help type; null without an environment object.
const CString* HelpFileOf(unsigned helpType) {
    // The environment is asked on every call, so a path from a destroyed environment is not kept.
    // The result points into that object and must not be used after DestroyAppEnv.
    const CQBEnvApp* environment = AppEnv();
    if (environment == nullptr) return nullptr;
    switch (helpType) {
    case KVHelpWhatsNewFile: return &environment->GetWhatsNewPath();
    case KVHelpDiagnosticsFile: return &environment->GetDiagnosticsHelpPath();
    default: return &environment->GetQBHelpPath();
    }
}

// HH_HELP_CONTEXT takes the topic number itself in the pointer-sized data argument, hence the
// cast.
void ShowLocalTopic(const CString& helpFile, unsigned long topicId) {
    HtmlHelpW(nullptr, helpFile, HH_HELP_CONTEXT, static_cast<DWORD_PTR>(topicId));
}

} // namespace

KVHelpSystem::KVHelpSystem() = default;

// There are no per-object fields, so assignment has nothing to copy.
KVHelpSystem& KVHelpSystem::operator=(const KVHelpSystem&) { return *this; }

KVHelpSystem::~KVHelpSystem() {
    // The object being destroyed is the instance itself: forget it, never free it again.
    if (m_IsHlpObjectCreated != 0 && m_pHlpInstance == this) {
        m_IsHlpObjectCreated = 0;
        m_pHlpInstance = nullptr;
    }
}

// The flag decides whether to create. The destructor resets it, so a deleted instance is replaced
// on the next call.
KVHelpSystem* KVHelpSystem::Instance() {
    if (m_IsHlpObjectCreated == 0) {
        m_IsHlpObjectCreated = 1;
        m_pHlpInstance = new KVHelpSystem;
    }
    return m_pHlpInstance;
}

int KVHelpSystem::ShowHelp(unsigned long topicId, unsigned helpType) {
    if (const CString* helpFile = HelpFileOf(helpType)) ShowLocalTopic(*helpFile, topicId);
    return 1;
}

int KVHelpSystem::ShowHelp2(unsigned long topicId, long cookie, IZanthec* host, unsigned helpType) {
    // Looked up before the host is asked: without an environment object the host gets no request
    // either.
    const CString* helpFile = HelpFileOf(helpType);
    if (helpFile == nullptr) return 1;
    if (ShowWebHelp(topicId, cookie, host, *helpFile) == 0) ShowLocalTopic(*helpFile, topicId);
    return 1;
}

int KVHelpSystem::OnHelpFinder() {
    if (const CString* helpFile = HelpFileOf(KVHelpMainFile)) HtmlHelpW(nullptr, *helpFile, HH_DISPLAY_TOPIC, 0);
    return 1;
}

int KVHelpSystem::ShowWebHelp(unsigned long topicId, long cookie, IZanthec* host, CString helpFile) {
    if (host == nullptr) return 0;
    SAFEARRAY* arguments = kvsharu::detail::MakeWebHelpArguments(topicId, cookie, helpFile);
    if (arguments == nullptr) return 0;
    VARIANT argument;
    VariantInit(&argument);
    // The variant only borrows the array. SafeArrayDestroy below frees it, so the argument must
    // not be cleared as well.
    argument.vt = VT_ARRAY | VT_BSTR;
    argument.parray = arguments;
    // False until the host says otherwise: a host that fails without answering showed nothing.
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BOOL;
    result.boolVal = VARIANT_FALSE;

    const HRESULT status = host->RunCommand(hostapi::kCommandShowWebHelp, argument, &result);
    // S_FALSE counts as success for SUCCEEDED and needs its own test. The type is checked before
    // boolVal because the host may have stored another type.
    const bool shown = SUCCEEDED(status) && status != S_FALSE && result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    // Runs after the answer is read, since clearing resets the type to VT_EMPTY.
    VariantClear(&result);
    SafeArrayDestroy(arguments);
    return shown ? 1 : 0;
}

int KVHelpSystem::OnHelpIndex() {
    CWinApp* application = AfxGetApp();
    const CString* helpFile = HelpFileOf(KVHelpMainFile);
    if (application == nullptr || helpFile == nullptr) return 1;
    // The application's own help file comes back however the command ends.
    struct RestoreHelpFile {
        CWinApp* application;
        LPCTSTR saved;
        ~RestoreHelpFile() { application->m_pszHelpFilePath = saved; }
    } restore{application, application->m_pszHelpFilePath};
    // Borrows the environment string's buffer. SendMessage returns only after the handler has run,
    // so the path is still in place while the command is handled.
    application->m_pszHelpFilePath = *helpFile;
    if (CWnd* mainWindow = AfxGetMainWnd()) mainWindow->SendMessage(WM_COMMAND, ID_HELP_INDEX, 0);
    return 1;
}

namespace kvsharu::detail {

SAFEARRAY* MakeWebHelpArguments(unsigned long topicId, long cookie, const CString& helpFile) {
    SAFEARRAY* arguments = SafeArrayCreateVector(VT_BSTR, 0, 6);
    if (arguments == nullptr) return nullptr;
    CString topicText;
    topicText.Format(L"%d", static_cast<int>(topicId));
    CString cookieText;
    cookieText.Format(L"%d", static_cast<int>(cookie));
    const wchar_t* const texts[6] = {L"1", helpFile, topicText, nullptr, cookieText, L"HelpErrCallback"};
    for (LONG index = 0; index < 6; ++index) {
        if (texts[index] == nullptr) continue;  // the element stays a null string
        BSTR text = SysAllocString(texts[index]);
        // The array keeps its own copy.
        const HRESULT stored = SafeArrayPutElement(arguments, &index, text);
        SysFreeString(text);
        if (FAILED(stored)) {
            // Destroying the array also frees the strings stored so far.
            SafeArrayDestroy(arguments);
            return nullptr;
        }
    }
    return arguments;
}

} // namespace kvsharu::detail
