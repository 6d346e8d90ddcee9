// Loading and binding the copy add-in Traxel.
#include "verification/KVFeatureCopier.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "environment/CQBEnvApp.h"
#include "platform/host/IFeature.h"
#include "platform/host/IZanthec.h"
#include "platform/windows/LibraryLoader.h"

namespace {

using InitUserDLL3Function = int (*)(IZanthec* host);
using GetAddInObjectFunction = LONG (*)(IDispatch** object);

/// "Traxel.dll" in the folder of the loader module; empty before the environment exists.
CString TraxelPathInLoaderFolder() {
    const CQBEnvApp* environment = AppEnv();
    if (environment == nullptr) return CString();
    return environment->GetQBDrive() + environment->GetQBPath() + L"Traxel.dll";
}

} // namespace

KVFeatureCopier::KVFeatureCopier(IZanthec* host) : m_pHost(host) {}

KVFeatureCopier::~KVFeatureCopier() {
    Unload();
    SysFreeString(m_bstrPath);
}

int KVFeatureCopier::Load(const CString& path) {
    if (path.IsEmpty() || m_pHost == nullptr) return 0;
    if (m_hTraxel != nullptr) return IsNULL() ? 0 : 1;
    const CString library = TraxelPathInLoaderFolder();
    if (library.IsEmpty()) return 0;
    m_hTraxel = LoadLibraryW(library);
    if (m_hTraxel == nullptr) return 0;

    auto initialise = reinterpret_cast<InitUserDLL3Function>(GetProcAddress(m_hTraxel, "InitUserDLL3"));
    auto addInObject = reinterpret_cast<GetAddInObjectFunction>(GetProcAddress(m_hTraxel, "GetAddInObject"));
    CComPtr<IDispatch> object;
    if (initialise != nullptr && addInObject != nullptr && initialise(m_pHost) != 0 && addInObject(&object) == 0 &&
        object) {
        object.QueryInterface(&m_pTraxel);
    }
    if (!m_pTraxel) {
        object.Release();
        FreeLibrary(m_hTraxel);
        m_hTraxel = nullptr;
        return 0;
    }
    SysFreeString(m_bstrPath);
    m_bstrPath = SysAllocString(static_cast<LPCTSTR>(path));
    m_pTraxel->HideUserInterface(1, 0);
    return 1;
}

int KVFeatureCopier::Unload() {
    if (m_pHost == nullptr || m_hTraxel == nullptr) return 1;
    m_pTraxel.Release();
    const BOOL freed = FreeLibrary(m_hTraxel);
    m_hTraxel = nullptr;
    return freed ? 1 : 0;
}

int KVFeatureCopier::IsNULL() const { return m_pTraxel ? 0 : 1; }

int KVFeatureCopier::PasteFeatures() {
    KVDocument* document = GetActiveKVDocument();
    if (!m_pTraxel || m_pHost == nullptr) {
        if (document != nullptr) document->ClearSelection();
        return 0;
    }
    VARIANT_BOOL pasted = VARIANT_FALSE;
    if (FAILED(m_pTraxel->Paste(&pasted))) return 0;
    if (g_pKVApp != nullptr) g_pKVApp->SetAPICallValue(1);
    return 1;
}

int KVFeatureCopier::CopyFeature(IFeature* feature, int mode) {
    // Without the copy add-in the features that follow cannot be re-created after recognition,
    // so there is no copy, and body initialisation refuses the part.
    if (!m_pTraxel || m_pHost == nullptr || feature == nullptr) return 0;
    VARIANT_BOOL copied = VARIANT_FALSE;
    return m_pTraxel->Copy(feature, static_cast<SHORT>(mode), &copied) == S_OK && copied != VARIANT_FALSE ? 1 : 0;
}

int KVFeatureCopier::Clear() {
    if (!m_pTraxel || m_pHost == nullptr) return 0;
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature()) return 1;
    LONG answer = 0;
    m_pTraxel->Clear(&answer);
    return answer == 1 ? 1 : 0;
}
