// Loading and binding the copy add-in Traxel.
#include "verification/KVFeatureCopier.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "environment/CQBEnvApp.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IZanthec.h"
#include "platform/windows/LibraryLoader.h"
#include "modeler/HostToggles.h"
#include "core/KVDebugVariables.h"
#include "platform/host/IPartDoc.h"

namespace {

/// The document preference and the application preference a copy or a paste runs without.
constexpr unsigned kCopyDocumentToggle = 229;
constexpr unsigned kCopyApplicationToggle = 11;

/// The model document a copy or a paste works in: the active document of the recognition when
/// there is one, else the host's active document.
CComPtr<IModelDoc2> CopyDocument(IZanthec* host) {
    KVDocument* document = GetActiveKVDocument();
    if (document != nullptr && document->GetModelDoc2() != nullptr) return document->GetModelDoc2();
    CComPtr<IModelDoc> active;
    if (host == nullptr || host->GetActiveDocument(&active) != S_OK || !active) return nullptr;
    return CComQIPtr<IModelDoc2>(active.p);
}

/// The older edit path, which leaves the flat pattern's features and bends alone.
int* g_pCopierOldFeatureEdit = RegisterDebugVariable(L"OLD_FEATURE_EDIT");

std::wstring TypeOf(IFeature* feature) {
    CComBSTR type;
    if (feature == nullptr || feature->GetTypeName(&type) != S_OK) return {};
    return type.ToWString();
}

std::wstring NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || feature->GetName(&name) != S_OK) return {};
    return name.ToWString();
}

CComPtr<IFeature> NextOf(IFeature* feature) {
    CComPtr<IFeature> next;
    if (feature == nullptr || feature->GetNextFeature(&next) != S_OK) return nullptr;
    return next;
}

/// Whether the part is sheet metal: the host's bends stand on a sheet-metal feature.
bool IsSheetMetalPart(IModelDoc2* model) {
    CComPtr<IFeature> feature;
    if (model == nullptr || model->GetFirstFeature(&feature) != S_OK) return false;
    for (; feature; feature = NextOf(feature))
        if (TypeOf(feature) == L"SheetMetal") return true;
    return false;
}

/// Deletes the bends of the part's first flatten-bends feature that failed to build.
void RepairFlattenBends(IModelDoc2* model) {
    CComPtr<IFeature> feature;
    if (model == nullptr || model->GetFirstFeature(&feature) != S_OK) return;
    while (feature && TypeOf(feature) != L"FlattenBends") feature = NextOf(feature);
    if (!feature) return;
    CComPtr<IFeature> sub;
    feature->GetFirstSubFeature(&sub);
    while (sub) {
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        LONG error = 0;
        CComQIPtr<IEntity> entity(sub.p);
        if (sub->GetErrorCode(&error) == S_OK && error != 0 && entity) {
            model->ClearSelection(hostapi::kClearWholeSelection);
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (entity->Select(VARIANT_FALSE, 0, &selected) == S_OK && selected != VARIANT_FALSE) {
                VARIANT_BOOL deleted = VARIANT_FALSE;
                model->DeleteSelection(0, &deleted);
            }
        }
        sub = next;
    }
    model->ClearSelection(hostapi::kClearWholeSelection);
}

/// Switches the two preferences off for one copy or paste and puts them back as they were.
class PreferencesOff {
public:
    /// false when the document's preference cannot be read or switched off: then nothing was
    /// changed and nothing is put back.
    bool SwitchOff(IModelDoc2* model) {
        m_model = model;
        IModelDoc2* document = m_model;
        if (SwitchOffDocToggle(document, kCopyDocumentToggle, 0, m_documentOld) != 1) return false;
        SwitchOffAppToggle(kCopyApplicationToggle, m_applicationOld);
        m_switched = true;
        return true;
    }
    /// Puts both back; 0 when the document's preference was on and could not be set on again.
    int Restore() {
        if (!m_switched) return 1;
        m_switched = false;
        int restored = 1;
        if (m_documentOld == 1) {
            IModelDoc2* document = m_model;
            restored = SetDocToggle(document, kCopyDocumentToggle, 1);
        }
        SetAppToggle(kCopyApplicationToggle, m_applicationOld);
        return restored;
    }
    ~PreferencesOff() { Restore(); }

private:
    CComPtr<IModelDoc2> m_model;
    short m_documentOld = 0;
    short m_applicationOld = 0;
    bool m_switched = false;
};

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
    VARIANT_BOOL ignored = 0;
    m_pTraxel->HideUserInterface(1, 0, &ignored);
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
    SetAllowFailedFeatureCreation(KVDocument::m_bAllowFailedFeatureCreation);
    m_nLastPasteResult = -1;
    KVDocument* document = GetActiveKVDocument();
    if (!m_pTraxel || m_pHost == nullptr) {
        if (document != nullptr) document->ClearSelection();
        return 0;
    }
    const CComPtr<IModelDoc2> target = CopyDocument(m_pHost);
    if (!target) return 0;
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const bool editing = options->GetOperationControls()->IsDoingEditFeature() == 1;
    PreferencesOff preferences;
    if (!preferences.SwitchOff(target)) return 0;
    VARIANT_BOOL pasted = VARIANT_FALSE;
    int result = 1;
    if (!editing) {
        if (FAILED(m_pTraxel->Paste(&pasted))) return 0;
        m_nLastPasteResult = pasted != 0 ? 1 : 0;
    } else {
        if (options->GetFeaturesCopiedForEdit() == 1 && options->GetEditFeatureRecognized() == 1) {
            if (FAILED(m_pTraxel->Paste(&pasted))) pasted = VARIANT_FALSE;
            m_nLastPasteResult = pasted != 0 ? 1 : 0;
            VARIANT_BOOL cleared = 0;
            m_pTraxel->Clear(&cleared);
        }
        // The followers were rolled back for the edit: the history runs to its end again.
        CComPtr<IFeatureManager> manager;
        if (target->GetFeatureManager(&manager) == S_OK && manager) {
            SHORT done = 0;
            manager->EditRollback(hostapi::kRollToEnd, CComBSTR(L""), &done);
        }
        // Sheet metal: what the paste put after the flat pattern goes before it again, and the
        // bends that no longer build are taken out.
        if (IsSheetMetalPart(target) && *g_pCopierOldFeatureEdit == 0) {
            MoveFeaturesBeforeFlatPattern(target);
            RepairFlattenBends(target);
        }
    }
    // A paste that could not re-create every record is no success.
    if (m_nLastPasteResult == 0) result = 0;
    if (g_pKVApp != nullptr) g_pKVApp->SetAPICallValue(1);
    if (preferences.Restore() == 0) result = 0;
    if (document != nullptr) document->ClearSelection();
    return result;
}

int KVFeatureCopier::DeleteFeaturesAfter(IFeature* feature) {
    CComPtr<IModelDoc> model;
    if (feature == nullptr || m_pHost == nullptr || m_pHost->GetActiveDocument(&model) != S_OK || !model) return 0;
    const auto selectFollowers = [&]() {
        model->ClearSelection(hostapi::kClearWholeSelection);
        int selected = 0;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        while (next) {
            CComBSTR type;
            next->GetTypeName(&type);
            if (type.ToWString() != L"FlatPattern") {
                CComQIPtr<IEntity> entity(next.p);
                VARIANT_BOOL done = VARIANT_FALSE;
                if (entity && entity->Select(VARIANT_TRUE, 0, &done) == S_OK && done != 0) ++selected;
            }
            CComPtr<IFeature> after;
            if (next->GetNextFeature(&after) != S_OK) break;
            next = after;
        }
        CComBSTR own;
        feature->GetTypeName(&own);
        if (own.ToWString() == L"CosmeticThread") {
            CComQIPtr<IEntity> entity(feature);
            VARIANT_BOOL done = VARIANT_FALSE;
            if (entity) entity->Select(VARIANT_TRUE, 0, &done);
        }
        VARIANT_BOOL deleted = VARIANT_FALSE;
        model->DeleteSelection(hostapi::kDeleteAbsorbed + hostapi::kDeleteChildren, &deleted);
        model->ClearSelection(hostapi::kClearWholeSelection);
        return selected;
    };
    selectFollowers();
    CComPtr<IFeature> left;
    if (feature->GetNextFeature(&left) == S_OK && left) selectFollowers();
    return 1;
}

int KVFeatureCopier::CopyFeature(IFeature* feature, int mode) {
    // Without the copy add-in the features that follow cannot be re-created after recognition,
    // so there is no copy, and body initialisation refuses the part.
    if (!m_pTraxel || m_pHost == nullptr || feature == nullptr) return 0;
    CComQIPtr<IDispatch> dispatch(feature);
    if (!dispatch) return 0;
    const CComPtr<IModelDoc2> source = CopyDocument(m_pHost);
    if (!source) return 0;
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const bool editing = options->GetOperationControls()->IsDoingEditFeature() == 1;
    // A preference that cannot be switched off stops the copy before the add-in is asked.
    PreferencesOff preferences;
    if (!preferences.SwitchOff(source)) return 0;
    VARIANT_BOOL copied = VARIANT_FALSE;
    VARIANT_BOOL ignored = VARIANT_FALSE;
    switch (mode) {
    case 3:
        // The copier's mode 3 means the feature and everything after it: the add-in's -1. (The
        // add-in's own mode 3 would take the feature's children and lose its followers.)
        m_pTraxel->storeDimensionOptions(static_cast<VARIANT_BOOL>(options->GetAutoDim()), &ignored);
        if (editing && options->GetFeaturesCopiedForEdit() == 1) {
            // An edit copies the features after the edited one, into an empty clipboard.
            VARIANT_BOOL cleared = VARIANT_FALSE;
            m_pTraxel->Clear(&cleared);
            m_pTraxel->isDoingEditFeature(1, &ignored);
            m_pTraxel->Copy(dispatch, -1, &copied);
            m_pTraxel->isDoingEditFeature(0, &ignored);
        } else if (editing) {
            // An edit that copied nothing only rolls the features after the edited one back:
            // on sheet metal back to just after the bends are processed.
            const CComPtr<IFeature> follower = NextOf(feature);
            CComPtr<IFeatureManager> manager;
            if (follower && source->GetFeatureManager(&manager) == S_OK && manager) {
                SHORT moved = 0;
                CComPtr<IFeature> bends;
                if (IsSheetMetalPart(source) && *g_pCopierOldFeatureEdit == 0) {
                    source->GetFirstFeature(&bends);
                    while (bends && TypeOf(bends) != L"ProcessBends") bends = NextOf(bends);
                }
                if (bends)
                    manager->EditRollback(hostapi::kRollAfterFeature, CComBSTR(NameOf(bends).c_str()), &moved);
                else
                    manager->EditRollback(hostapi::kRollBeforeNamed, CComBSTR(NameOf(follower).c_str()), &moved);
                copied = moved != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            }
        } else {
            m_pTraxel->Copy(dispatch, -1, &copied);
        }
        break;
    case 2: m_pTraxel->Copy(dispatch, 1, &copied); break;
    default: break;
    }
    const int result = copied != 0 ? 1 : 0;
    return preferences.Restore() == 1 ? result : 0;
}

int KVFeatureCopier::Clear() {
    if (!m_pTraxel || m_pHost == nullptr) return 0;
    // The features an edit copied stay until the edit's paste.
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    if (options->GetOperationControls()->IsDoingEditFeature() || options->GetFeaturesCopiedForEdit() == 1) return 1;
    VARIANT_BOOL answer = 0;
    m_pTraxel->Clear(&answer);
    return answer == 1 ? 1 : 0;
}

int KVFeatureCopier::SetUnsupportedFeaturesOption(int option) {
    m_nUnsupportedFeaturesOption = option;
    if (!m_pTraxel || m_pHost == nullptr) return 0;
    VARIANT_BOOL ignored = 0;
    m_pTraxel->set_UnsupportedFeaturesOption(option, &ignored);
    return 1;
}

int KVFeatureCopier::SetAllowFailedFeatureCreation(int value) {
    if (!m_pTraxel || m_pHost == nullptr) return 0;
    VARIANT_BOOL answer = 0;
    m_pTraxel->AllowFailedFeatureCreation(static_cast<VARIANT_BOOL>(value), &answer);
    return answer == 1 ? 1 : 0;
}

int KVFeatureCopier::CopySelectedFeatures(int direction) {
    if (!m_pTraxel || m_pHost == nullptr) return 0;
    SHORT flags = 0;
    if (direction == 0)
        flags = 1;
    else if (direction == 1)
        flags = -1;
    else
        return 0;
    VARIANT_BOOL state = -1;
    m_pTraxel->CopySelectedFeatures(flags, &state);
    return state == 0 ? 1 : 0;
}

int KVFeatureCopier::HasSuppressedFeatureAfterFlatPattern(IModelDoc2* document) {
    if (document == nullptr) return 0;
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> feature;
        if (document->GetFeatureFromEnd(position, &feature) != S_OK || !feature) return 0;
        if (TypeOf(feature) == L"FlatPattern") return 0;
        SHORT suppressed = 0;
        if (feature->IsSuppressed(&suppressed) == S_OK && suppressed != 0) return 1;
    }
}

int KVFeatureCopier::MoveFeaturesBeforeFlatPattern(IModelDoc2* document) {
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    CComPtr<IFeature> first;
    document->GetFirstFeature(&first);
    int features = 0;
    for (CComPtr<IFeature> f = first; f; f = NextOf(f)) ++features;
    // Each pass moves one feature; a part that will not take a move ends the passes.
    int moved = 0;
    for (int pass = 0; pass < features && HasSuppressedFeatureAfterFlatPattern(document) == 1; ++pass) {
        CComPtr<IFeature> feature;
        document->GetFirstFeature(&feature);
        std::wstring before;
        while (feature && TypeOf(feature) != L"FlatPattern") {
            before = NameOf(feature);
            feature = NextOf(feature);
        }
        if (!feature || before.empty()) break;
        const CComPtr<IFeature> after = NextOf(feature);
        if (!after) break;
        VARIANT_BOOL reordered = VARIANT_FALSE;
        if (part->ReorderFeature(CComBSTR(NameOf(after).c_str()), CComBSTR(before.c_str()), &reordered) != S_OK ||
            reordered == VARIANT_FALSE)
            break;
        SHORT done = 0;
        after->SetSuppression(hostapi::kUnsuppress, &done);
        ++moved;
    }
    return moved;
}
