// The application object: its construction and destruction, start-up and shut-down, the
// environment switches, its resource libraries and the settings it owns.
#include "core/KVAPP.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/CSetting.h"
#include "core/KVAppLimits.h"
#include "core/KVJournalManager.h"
#include "core/KVStartupGlobals.h"
#include "core/KVThinDocManager.h"
#include "core/SettingsRegistry.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "environment/CQBEnvApp.h"
#include "modeler/SimGeomTolerance.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/ClassRegistry.h"
#include "platform/host/HostConstants.h"
#include "platform/modeler/MILSetup.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/SystemInfo.h"
#include "recognition/compound_holes/CHoleWizardDb.h"
#include "ui/KVSplashWnd.h"
#include "ui/ui_GlobalUiData.h"
#include "ui/CKVNewPropertyPage.h"
#include "verification/CBodyDiffOptions.h"
#include "verification/KVFeatureCopier.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

// Builds the application object, connects it to the host and takes it down again. The constructor
// makes what needs no host; startApp then takes the host, reads the environment, registers the
// settings, loads the resource library and only after that reads the saved values and creates the
// interface objects. terminateApp gives back the libraries, the settings and the engine session,
// and the destructor deletes the objects still owned. The settings map and several switches are
// static, so other code reaches them without an application pointer.
IMPLEMENT_DYNAMIC(KVAPP, CObject)

CMapStringToOb KVAPP::gSettingsMap;

// Can be null, so the free accessors at the end of the file test it before use.
KVAPP* g_pKVApp = nullptr;

namespace {

/// Loads the library at the path; on failure tells the user which file it was, in the words
/// of `failure` ("Failed to load Resource file ").
HINSTANCE LoadLibraryOrSay(const CString& path, const wchar_t* failure) {
    // An empty path counts as a failed load without asking Windows, and the message then shows no
    // file name.
    HINSTANCE module = path.IsEmpty() ? nullptr : LoadLibraryW(path);
    if (module == nullptr) {
        const CString message = CString(L"Korvath: Error\n\n") + failure + path + L"\nUnable to initialise Korvath DLL";
        AfxMessageBox(message, MB_OK);
    }
    return module;
}

// The getter is passed as a member pointer, so both resource paths share one test for a missing
// environment. The empty string it gives in that case makes LoadLibraryOrSay report the failure.
CString PathOrEmpty(const CString& (CQBEnvApp::*getter)() const) {
    const CQBEnvApp* environment = AppEnv();
    return environment != nullptr ? (environment->*getter)() : CString();
}

} // namespace

int KVAPP::m_bShowSplashScreen = 0;
int KVAPP::m_bPerformImportedNodeValidation = 1;
int KVAPP::m_bRelaxBodyCheck = 0;
int KVAPP::m_bZQDataBase = 1;

KVAPP::KVAPP() {
    // COM is initialised for this thread before anything else is built.
    CoInitialize(nullptr);
    m_pThinDocManager = new KVThinDocManager;
    m_pJournalManager = new KVJournalManager;
    // Must exist before initAppLimits below, which answers 0 without it.
    m_pAppLimits = new KVAppLimits;
    CBodyDiffOptions::Create(m_pBodyDiffOptions);
    m_bZQDataBase = 0;
    m_pHoleWizardDb = new CHoleWizardDb;
    initSimGeom();
    initAppLimits();
    initMIL();
    initAFR();
}

KVAPP::~KVAPP() {
    // A command still waiting in a page or dialog leaves its document current; it is owned
    // while it is, and goes with its host references.
    removeDoc();
    CBodyDiffOptions::Destroy(m_pBodyDiffOptions);
    // The pointers are set to null after each delete, so an accessor called later in the shut-down
    // returns null and not a deleted object.
    delete m_pAppLimits;
    m_pAppLimits = nullptr;
    delete m_pJournalManager;
    m_pJournalManager = nullptr;
    delete m_pThinDocManager;
    m_pThinDocManager = nullptr;
    delete m_pGlobUiData;
    m_pGlobUiData = nullptr;
    delete m_pSelectionSet;
    m_pSelectionSet = nullptr;
    // The default recognition page lives as long as the application that opened it.
    CKVNewPropertyPage::DestroyInstance();
    delete m_pFeatureCopier;
    m_pFeatureCopier = nullptr;
    DeleteCompoundHoleTemplates();
    delete m_pHoleWizardDb;
    m_pHoleWizardDb = nullptr;
    // Released by hand to fix the order; left to themselves, the members would go in the reverse
    // order of their declaration.
    m_pUsageLog.Release();
    m_pZRVAttribDef.Release();
    // Not part of the shut-down order: the host reference the object took at start-up.
    m_pZanthec.Release();
}

HINSTANCE KVAPP::loadResources() {
    // Null after a failure the user has already been told about; startApp then gives up.
    m_hResourceDll = LoadLibraryOrSay(PathOrEmpty(&CQBEnvApp::GetQBResourceDllPath), L"Failed to load Resource file ");
    return m_hResourceDll;
}

HINSTANCE KVAPP::loadTestResources() {
    m_hTestResourceDll =
        LoadLibraryOrSay(PathOrEmpty(&CQBEnvApp::GetQBTestResourceDllPath), L"Failed to load Test Resource file ");
    return m_hTestResourceDll;
}

HINSTANCE KVAPP::GetResourceHandle() const { return m_hResourceDll; }

HINSTANCE KVAPP::GetTestResourceHandle() const { return m_hTestResourceDll; }

// Deletes the settings in the map and those that were replaced in it, so pointers returned by the
// registering factories are invalid afterwards. A second call finds both empty and does nothing,
// which terminateApp relies on after a start-up that was undone.
void KVAPP::CleanupSettingsData() {
    POSITION position = gSettingsMap.GetStartPosition();
    while (position != nullptr) {
        CString name;
        CObject* setting = nullptr;
        // Moves the position on before the setting is deleted. The map itself stays unchanged
        // during the loop, because a setting's destructor does not touch it.
        gSettingsMap.GetNextAssoc(position, name, setting);
        delete setting;
    }
    gSettingsMap.RemoveAll();
    kvsettings::detail::FreeReplacedSettings();
}

// ---- host, option commands and macro journal ---------------------------------------------------

int KVAPP::m_bControlJournaling = 1;
int KVAPP::m_bExtractFeaturesOnOpenPart = 1;

IZanthec* KVAPP::GetZanthec() const { return m_pZanthec; }

void KVAPP::SetZanthec(IZanthec* host) {
    m_pZanthec = host;
    // The usage log comes with the host that offers it, so that records reach it whoever set the host.
    m_pUsageLog.Release();
    if (host != nullptr) host->QueryInterface(korvath::com::uuidof<IUsageLog>(), reinterpret_cast<void**>(&m_pUsageLog));
}

KVJournalManager* KVAPP::GetJournalManager() const { return m_pJournalManager; }

int KVAPP::GetBodyDiffStatus() const { return m_nBodyDiffStatus; }

// ---- start-up and shut-down ----------------------------------------------------------------------

namespace {

/// A string of the product resource library.
CString ProductString(UINT id) {
    // The switch lasts until the function returns, and by then the text has been copied into its
    // own string. An id that cannot be loaded gives an empty text.
    CResourceSwitch productResources;
    CString text;
    text.LoadString(id);
    return text;
}

/// Shows an information box with texts of the product library, the host's module current
/// while it is shown (a box of the host's own kind).
void ShowProductInformation(UINT textId, UINT captionId) {
    const CString text = ProductString(textId);
    const CString caption = ProductString(captionId);
    // Local objects are destroyed in reverse order, so the host's switch ends before the
    // product's. Being created last, it is the one in force while the box is shown.
    CResourceSwitch productResources;
    CHostResourceSwitch hostResources;
    MessageBoxW(nullptr, text, caption, MB_TASKMODAL | MB_ICONINFORMATION);
}

/// The switch acts only when the variable holds exactly the word.
bool EnvironmentSays(const char* name, const char* word) {
    // The comparison is case-sensitive: "ON" does not count as "on". An unset variable never
    // matches.
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, word) == 0;
}

} // namespace

// The order of the steps matters, as later ones use what earlier ones set. Answers 1 when the
// application is ready, and 0 without a host or when the resource library does not load.
int KVAPP::startApp(IZanthec* host) {
    CWaitCursor wait;
    if (host == nullptr) return 0;

    SetZanthec(host);
    // A second start replaces the copier made for the earlier host; on the first start the pointer
    // is null and delete does nothing.
    delete m_pFeatureCopier;
    m_pFeatureCopier = new KVFeatureCopier(host);
    // Asked early, because the database message near the end is left out in regression mode.
    m_nRegressionMode = static_cast<SHORT>(CheckRegressionMode(host));

    // The registration holds for the process; the object itself only for start-up.
    MIL_APPLICATION modelerApplication;
    modelerApplication.regesterApplication(host);

    // Comes before the splash screen test below, whose switch it may turn on.
    CheckEnvironment();

    m_pUsageLog.Release();
    host->QueryInterface(korvath::com::uuidof<IUsageLog>(), reinterpret_cast<void**>(&m_pUsageLog));

    CString vendor(L"Zanthera"), version(L"Zanthera 2020"), product(L"Korvath");
    SetRegistryRoot(vendor, version, product);
    RegisterApplicationSettings();
    // Tells UndoStartUp that there are settings to remove if a later step fails.
    m_bSettingsRegistered = true;

    // This is the one failure after which the start is abandoned. The interface objects are
    // created further down, so there are none to free here.
    if (loadResources() == nullptr) {
        UndoStartUp();
        return 0;
    }

    LoadSettingsFromRegistryDuringInit();

    m_pGlobUiData = new ui_GlobalUiData;
    m_pSelectionSet = new CInteractiveSelectionSet;

    initLoadActiveDoc();
    GetZQRevisionNumber();

    if (m_bShowSplashScreen == 1) {
        // The block limits the product's resources to the time the splash screen is being shown.
        CResourceSwitch productResources;
        EnableSplashScreen(1);
        ShowSplashScreen(AfxGetMainWnd());
        EnableSplashScreen(0);
    }

    // A missing copy add-in is told even during a regression test: the run cannot copy features.
    if (m_pFeatureCopier->Load(CString(L".\\Korvax\\Traxel.dll")) == 0) ShowProductInformation(32952, 26000);

    OSVERSIONINFOW version_info;
    // Windows requires the size to be filled in before the call; without it GetVersionExW fails.
    version_info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    // The fields are read only if the call succeeded. Windows XP reports major version 5 and gives
    // false, Vista reports 6 and gives true.
    const bool modernSystem = GetVersionExW(&version_info) != 0 && version_info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
                              version_info.dwMajorVersion > 5;
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetActiveXControl(modernSystem ? 1 : 0);

    SetZQDataBase();
    if (m_bZQDataBase == 0 && m_nRegressionMode == 0) ShowProductInformation(32965, 49017);

    SetAPICallValue(1);
    return 1;
}

// Takes back the settings and the usage log. The host stays set, and the feature copier stays
// until the next start or the destructor.
void KVAPP::UndoStartUp() {
    if (m_bSettingsRegistered) {
        CleanupSettingsData();
        m_bSettingsRegistered = false;
    }
    m_pUsageLog.Release();
}

void KVAPP::terminateApp() {
    if (m_bTerminated) return;
    // Set before the work begins, so a further call, even one made during the shut-down, returns
    // at once.
    m_bTerminated = true;

    MIL_MODELER modeler;
    modeler.releaseModeler();

    if (m_hResourceDll != nullptr) FreeLibrary(m_hResourceDll);
    // Clearing the handles keeps GetResourceHandle and GetTestResourceHandle from returning
    // libraries that were given back.
    m_hResourceDll = nullptr;
    if (m_hTestResourceDll != nullptr) FreeLibrary(m_hTestResourceDll);
    m_hTestResourceDll = nullptr;

    // Only the add-in is unloaded here; the copier object itself is deleted by the destructor.
    if (m_pFeatureCopier != nullptr) m_pFeatureCopier->Unload();

    CleanupSettingsData();
    m_bSettingsRegistered = false;

    TerminateEngineSession();

    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetActiveXControl(0);
}

int KVAPP::CheckRegressionMode(IZanthec*& host) {
    if (host == nullptr) return 0;
    VARIANT empty;
    VariantInit(&empty);
    empty.vt = VT_NULL;
    VARIANT answer;
    VariantInit(&answer);
    const HRESULT hr = host->RunCommand(hostapi::kCommandRegressionMode, empty, &answer);
    // Anything but a successful call with a true Boolean counts as normal mode. COM's true is -1,
    // so the value is compared with 0 and not with 1.
    const int regression = SUCCEEDED(hr) && answer.vt == VT_BOOL && answer.boolVal != 0 ? 1 : 0;
    // The answer may own memory and has to be cleared; the VT_NULL argument owns none.
    VariantClear(&answer);
    return regression;
}

int KVAPP::CheckEnvironment() {
    // Each variable can only move its switch away from the default. As the switches are static,
    // removing a variable later in the same process does not set one back.
    if (EnvironmentSays("KV_CHECK_IMPORTED_NODE", "off")) m_bPerformImportedNodeValidation = 0;
    if (EnvironmentSays("KV_SHOW_SPLASH_SCREEN", "on")) m_bShowSplashScreen = 1;
    if (EnvironmentSays("KV_RESTORE_PART_ON_ERROR", "off")) KVDocument::m_bRestorePartOnError = 0;
    if (EnvironmentSays("KV_DUMP_STATISTICS", "on")) KVDocument::m_bDumpStatistics = 1;
    if (EnvironmentSays("KV_CONTINUE_ON_ERROR", "on")) g_bContinueOnError = 1;
    if (EnvironmentSays("KV_VISIBILITY_CONTROL", "on")) KVDocument::m_bVisibilityControl = 1;
    if (EnvironmentSays("KV_MASS_PROPERTY_CHECK", "on")) KVDocument::m_bPerformMassPropertiesCheck = 1;
    if (EnvironmentSays("KV_RELAX_BODY_CHECK", "on")) m_bRelaxBodyCheck = 1;
    if (EnvironmentSays("KV_GENERATE_FEATURE_INFO", "on")) KVDocument::m_bGenerateFeatInfo = 1;
    return 1;
}

int KVAPP::initSimGeom() {
    SetSimGeomTolerance(0.001);
    return 1;
}

int KVAPP::initAppLimits() {
    if (m_pAppLimits == nullptr) return 0;
    // The product's pi of 13 decimals, not the full double.
    constexpr double pi = 3.1415926535898;
    // The limits are kept in radians: 0.1 degrees is about 0.001745 and 89.9 degrees about
    // 1.569051. If the minimum is refused, the maximum is not set at all.
    if (m_pAppLimits->SetExtrudeFeatureMinimumDraftAngle(0.1 * pi / 180.0) == 0) return 0;
    return m_pAppLimits->SetExtrudeFeatureMaximumDraftAngle(89.9 * pi / 180.0) != 0 ? 1 : 0;
}

int KVAPP::GetZQRevisionNumber() {
    // Reset first, so that every failure below leaves 0.0 and not an older revision.
    m_dZQRevision = 0.0;
    if (!m_pZanthec) return 0;
    BSTR revision = nullptr;
    const HRESULT hr = m_pZanthec->GetRevisionText(&revision);
    if (FAILED(hr) || revision == nullptr) {
        // A failed call may still have left a string; SysFreeString accepts null, so one call
        // covers both cases.
        SysFreeString(revision);
        return 0;
    }
    const std::wstring text = korvath::com::BstrToWString(revision);
    SysFreeString(revision);
    // Reads the leading number only: "28.1.0" gives 28.1. Text that starts with no number leaves
    // 0.0, and the answer is still 1.
    std::swscanf(text.c_str(), L"%lf", &m_dZQRevision);
    return 1;
}

int KVAPP::SetZQDataBase() {
    // Stores the result of the file search, or 0 when there is no database object.
    m_bZQDataBase = m_pHoleWizardDb != nullptr ? m_pHoleWizardDb->FindDatabaseFile() : 0;
    return m_bZQDataBase;
}

int KVAPP::SetAPICallValue(int value) {
    m_nAPICallValue = value;
    return 1;
}

int KVAPP::GetAPICallValue() const { return m_nAPICallValue; }

IUnknown* KVAPP::isZanthecRunning() { return nullptr; }

IDispatch* KVAPP::startZanthec() {
    if (IUnknown* running = isZanthecRunning()) {
        IDispatch* dispatch = nullptr;
        running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        return dispatch;
    }
    CComPtr<IDispatch> document;
    if (FAILED(document.CoCreateInstance(L"ZqtPart.Document"))) {
        AfxMessageBox(L"IDP_FAILED_TO_CREATE");
        return nullptr;
    }
    // Hands the reference over to the caller, who must release it; otherwise the smart pointer
    // would release it on return.
    return document.Detach();
}

// ---- accessors ----------------------------------------------------------------------------------------

KVThinDocManager* KVAPP::GetThinDocManager() const { return m_pThinDocManager; }

KVFeatureCopier* KVAPP::GetFeatureCopier() const { return m_pFeatureCopier; }

CHoleWizardDb* KVAPP::GetKVDbMgr() const { return m_pHoleWizardDb; }

ui_GlobalUiData* KVAPP::GetGlobUiData() const { return m_pGlobUiData; }

KVToolBars* KVAPP::GetToolBar() const { return m_pToolBar; }

void KVAPP::SetToolBar(KVToolBars* toolBar) { m_pToolBar = toolBar; }

// Returns a reference to the pointer itself, so callers can put another list in its place.
AFR_Lin_List*& KVAPP::GetCompoundHoleTemplateList() { return m_pCompoundHoleTemplates; }

KVAppLimits* KVAPP::GetAppLimits() const { return m_pAppLimits; }

CInteractiveSelectionSet* KVAPP::GetSelectionSet() const { return m_pSelectionSet; }

// The caller gets no reference of its own, and null when the host offers no usage log.
IUsageLog* KVAPP::GetUsageLog() const { return m_pUsageLog; }

const char* KVAPP::GetEngineVersion() const { return m_szEngineVersion; }

double KVAPP::GetZQRevision() const { return m_dZQRevision; }

int KVAPP::GetCookie() const { return m_nCookie; }

void KVAPP::SetCookie(int cookie) { m_nCookie = cookie; }

int KVAPP::IsRegressionMode() const { return m_nRegressionMode; }

int KVAPP::GetRecognitionState() const { return m_nRecognitionState; }

// Usable before the application exists and after it is gone, provided g_pKVApp is null then;
// callers have to expect null.
KVThinDocManager* GetKVThinDocManager() { return g_pKVApp != nullptr ? g_pKVApp->GetThinDocManager() : nullptr; }

ui_GlobalUiData* GetKVGlobUiData() { return g_pKVApp != nullptr ? g_pKVApp->GetGlobUiData() : nullptr; }
