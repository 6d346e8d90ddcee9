// The environment object and the loader's functions that create, find and destroy it.
#include "environment/CQBEnvApp.h"

#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"

// Keeps one environment object for the process and the names and paths it derives from the place
// of the loader's module. InitAppEnv creates the object through Instance, which runs Init once;
// AppEnv only looks it up, and DestroyAppEnv deletes it. The flag and the pointer here are shared
// by all of them and change together: the destructor of the singleton resets both, so that a later
// InitAppEnv builds a new object.
int CQBEnvApp::m_IsEnvObjectCreated = 0;
// Owns the object; null before the first creation and again after DestroyAppEnv.
CQBEnvApp* CQBEnvApp::m_envAppInstance = nullptr;

CQBEnvApp::CQBEnvApp() = default;

// Copies the names and paths only; the static record goes on naming the original.
CQBEnvApp::CQBEnvApp(const CQBEnvApp& other) = default;

CQBEnvApp& CQBEnvApp::operator=(const CQBEnvApp& other) = default;

CQBEnvApp::~CQBEnvApp() {
    // A copy leaves the singleton record alone: only the singleton itself clears it.
    if (m_IsEnvObjectCreated != 0 && m_envAppInstance == this) {
        m_IsEnvObjectCreated = 0;
        m_envAppInstance = nullptr;
    }
}

// Creates only when create is exactly 1 and no object exists. Otherwise the other arguments are
// ignored, so a second call with another language returns the first object unchanged. Without an
// object and without creation the result is null.
CQBEnvApp* CQBEnvApp::Instance(int create, int integer, CString& language) {
    if (create == 1 && m_IsEnvObjectCreated == 0) {
        // The record is complete before Init runs, so a lookup from within Init would get this
        // object, though only partly filled.
        m_IsEnvObjectCreated = 1;
        m_envAppInstance = new CQBEnvApp;
        m_envAppInstance->Init(integer, language);
    }
    return m_envAppInstance;
}

// Order matters: the fixed names and the relative data folder are set first, because the module
// lookup and the full paths below are built from them.
void CQBEnvApp::Init(int integer, CString& language) {
    SetQBModuleDllName();
    SetQBResourceDllName();
    SetQBTestResourceDllName();
    SetQBDefDataRelPath(integer, language);

    // The loader is already in the process; it is only looked up, never loaded here. When it
    // is not there, the null handle names the running program, as on Windows.
    HMODULE loader = GetModuleHandleW(m_moduleDllName);
    // Zeroed, so that a failed query leaves an empty name and not random characters.
    wchar_t fileName[MAX_PATH] = {};
    GetModuleFileNameW(loader, fileName, MAX_PATH);

    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t directory[_MAX_DIR] = {};
    wchar_t name[_MAX_FNAME] = {};
    wchar_t extension[_MAX_EXT] = {};
    // For C:\Apps\bin\KORVAX.DLL this gives "C:", "\Apps\bin\", "KORVAX" and ".DLL". The directory
    // keeps its closing backslash and the extension its dot, so the parts can be joined without
    // separators.
    _wsplitpath(fileName, drive, directory, name, extension);

    SetQBDrive(CString(drive));
    SetQBPath(CString(directory));
    SetQBModuleName(CString(name));
    SetQBModuleExt(CString(extension));

    // With the folder above and the language "english" this is C:\Apps\bin\..\lang\english\, with
    // the step up left unresolved.
    const CString dataFolder = m_drive + m_path + m_defDataRelPath;
    SetQBResourceDllPath(dataFolder + m_resourceDllName);
    SetQBTestResourceDllPath(dataFolder + m_testResourceDllName);
    SetQBHelpPath(dataFolder + L"KORVAX.chm");
    SetWhatsNewPath(dataFolder + L"whatsnew.chm");
    SetDiagnosticsHelpPath(dataFolder + L"diagnosticsHelp.chm");
}

// The getters return references into the object, so a caller that may outlive DestroyAppEnv must
// take a copy of the string.
const CString& CQBEnvApp::GetQBModuleDllName() const { return m_moduleDllName; }
const CString& CQBEnvApp::GetQBModuleName() const { return m_moduleName; }
const CString& CQBEnvApp::GetQBModuleExt() const { return m_moduleExt; }
const CString& CQBEnvApp::GetQBDrive() const { return m_drive; }
const CString& CQBEnvApp::GetQBPath() const { return m_path; }
const CString& CQBEnvApp::GetQBDefDataRelPath() const { return m_defDataRelPath; }
const CString& CQBEnvApp::GetQBResourceDllName() const { return m_resourceDllName; }
const CString& CQBEnvApp::GetQBResourceDllPath() const { return m_resourceDllPath; }
const CString& CQBEnvApp::GetQBTestResourceDllName() const { return m_testResourceDllName; }
const CString& CQBEnvApp::GetQBTestResourceDllPath() const { return m_testResourceDllPath; }
const CString& CQBEnvApp::GetQBHelpPath() const { return m_helpPath; }
const CString& CQBEnvApp::GetWhatsNewPath() const { return m_whatsNewPath; }
const CString& CQBEnvApp::GetDiagnosticsHelpPath() const { return m_diagnosticsHelpPath; }

void CQBEnvApp::SetQBModuleDllName() { m_moduleDllName = L"KORVAX.DLL"; }
// Comes from the file found at run time, so it can differ from the fixed DLL name when the loader
// is not in the process.
void CQBEnvApp::SetQBModuleName(const CString& name) { m_moduleName = name; }
void CQBEnvApp::SetQBModuleExt(const CString& extension) { m_moduleExt = extension; }
void CQBEnvApp::SetQBDrive(const CString& drive) { m_drive = drive; }
void CQBEnvApp::SetQBPath(const CString& path) { m_path = path; }

// The integer has no effect; the language is used as a folder name exactly as given, without a
// check that the folder exists.
void CQBEnvApp::SetQBDefDataRelPath(int, CString& language) {
    m_defDataRelPath = CString(L"..\\lang\\") + language + L"\\";
}

void CQBEnvApp::SetQBResourceDllName() { m_resourceDllName = L"KVRESU.DLL"; }
void CQBEnvApp::SetQBResourceDllPath(const CString& path) { m_resourceDllPath = path; }
void CQBEnvApp::SetQBTestResourceDllName() { m_testResourceDllName = L"KVTRESU.DLL"; }
void CQBEnvApp::SetQBTestResourceDllPath(const CString& path) { m_testResourceDllPath = path; }
void CQBEnvApp::SetQBHelpPath(const CString& path) { m_helpPath = path; }
void CQBEnvApp::SetWhatsNewPath(const CString& path) { m_whatsNewPath = path; }
void CQBEnvApp::SetDiagnosticsHelpPath(const CString& path) { m_diagnosticsHelpPath = path; }

// Returns the existing object when there is one; both arguments count only on the first call or
// after a destroy.
CQBEnvApp* InitAppEnv(int integer, CString& language) { return CQBEnvApp::Instance(1, integer, language); }

CQBEnvApp* AppEnv() {
    // A named variable is needed only because the parameter is a non-const reference; with create
    // at 0 it is not read.
    CString noLanguage;
    return CQBEnvApp::Instance(0, 0, noLanguage);
}

// Without an object this deletes a null pointer, which does nothing. Pointers handed out earlier
// are no longer valid afterwards.
void DestroyAppEnv() { delete AppEnv(); }
