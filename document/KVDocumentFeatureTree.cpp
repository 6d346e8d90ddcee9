// KVDocument: deletion of the host feature tree: by names after the origin sketch, the feature
// before the last, the tree from a feature, by one multi-selection (what the creation stage
// uses), and all but one feature.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocumentRunMode.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IFeature.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include <string>
#include <vector>

namespace {

using document_detail::IsDoingEditFeature;

constexpr const wchar_t* kOriginSketchType = L"OriginProfileFeature";

/// The rows of the selection-type table, and which operations use each.
enum SelectionUse : unsigned { UseCompleteTree = 1, UseLastFeature = 2, UseFromFeature = 4, UseAllButOne = 8 };

constexpr const wchar_t* kBodyTypesA[] = {
    L"Imported", L"BaseBody", L"Boss",     L"Cut",      L"Chamfer",   L"Fillet",    L"Cavity",     L"Draft",
    L"MirrorSolid", L"CirPattern", L"LPattern", L"MirrorPattern", L"Shell", L"Blend", L"BlendCut", L"Extrusion",
    L"RefCurve", L"Revolution", L"RevCut", L"Sweep", L"SweepCut", L"Stock", L"SurfCut", L"Thicken", L"ThickenCut",
    L"VarFillet", L"SketchHole", L"HoleWzd"};
constexpr const wchar_t* kSheetMetalTypesB[] = {L"SheetMetal", L"FlattenBends",   L"SMBaseFlange",
                                                L"SketchBend", L"SM3dBend",       L"FlatPattern",
                                                L"EdgeFlange", L"Hem",            L"SMMiteredFlange"};

/// The host selection type for a feature type name as the operation maps it; false when the
/// operation does not map that type.
bool SelectionTypeFor(const std::wstring& type, unsigned use, std::wstring& selectionType) {
    for (const wchar_t* name : kBodyTypesA)
        if (type == name) return selectionType = L"BODYFEATURE", true;
    if (use & (UseCompleteTree | UseAllButOne))
        for (const wchar_t* name : kSheetMetalTypesB)
            if (type == name) return selectionType = L"BODYFEATURE", true;
    if (type == L"Rib" && (use & UseCompleteTree)) return selectionType = L"BODYFEATURE", true;
    if (type == L"RefPlane") return selectionType = L"PLANE", true;
    if (type == L"RefAxis") return selectionType = L"AXIS", true;
    if (type == L"ReferenceCurve") return selectionType = L"REFCURVE", true;
    if (type == L"RefSurface") return selectionType = L"REFSURFACE", true;
    if (type == L"ProfileFeature" && (use & (UseCompleteTree | UseLastFeature | UseAllButOne)))
        return selectionType = L"SKETCH", true;
    if (type == L"3DProfileFeature" && (use & UseCompleteTree)) return selectionType = L"SKETCH", true;
    return false;
}

std::wstring NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || FAILED(feature->GetName(&name))) return {};
    return name.ToWString();
}

std::wstring TypeOf(IFeature* feature) {
    CComBSTR type;
    if (feature == nullptr || FAILED(feature->GetTypeName(&type))) return {};
    return type.ToWString();
}

CComPtr<IFeature> NextOf(IFeature* feature) {
    CComPtr<IFeature> next;
    if (feature == nullptr || feature->GetNextFeature(&next) != S_OK) return {};
    return next;
}

bool SelectByName(IModelDoc* model, const std::wstring& name, const std::wstring& type, bool append) {
    VARIANT_BOOL selected = VARIANT_FALSE;
    const CComBSTR bstrName(name.c_str());
    const CComBSTR bstrType(type.c_str());
    return model->SelectByID(bstrName, bstrType, 0.0, 0.0, 0.0, append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected) ==
               S_OK &&
           selected != VARIANT_FALSE;
}

/// The feature after the origin sketch (null when there is none or nothing follows it), and
/// how many features the walk passed, the origin sketch included.
CComPtr<IFeature> FirstAfterOrigin(IModelDoc* model, int* passed = nullptr) {
    int count = 0;
    CComPtr<IFeature> feature;
    if (model->GetFirstFeature(&feature) != S_OK) feature.Release();
    while (feature) {
        ++count;
        const bool origin = TypeOf(feature) == kOriginSketchType;
        CComPtr<IFeature> next = NextOf(feature);
        if (origin) {
            if (passed != nullptr) *passed = count;
            return next;
        }
        feature = next;
    }
    if (passed != nullptr) *passed = count;
    return {};
}

/// The first feature after the origin sketch, with how many features follow the origin
/// sketch by the host's count (0 when the count fails or is 0).
CComPtr<IFeature> CountFeaturesAfterOrigin(IModelDoc2* model, int& following) {
    following = 0;
    LONG total = 0;
    if (FAILED(model->GetFeatureCount(&total)) || total == 0) return {};
    int passed = 0;
    CComPtr<IFeature> after = FirstAfterOrigin(model, &passed);
    following = static_cast<int>(total) - passed;
    return after;
}

/// Selects the features through one multi-selection; the number the host selected, or -1
/// when the request failed.
LONG MultiSelect(IModelDoc2* model, const std::vector<CComPtr<IFeature>>& features, bool append) {
    CComVariant objects;
    objects.vt = VT_ARRAY | VT_DISPATCH;
    objects.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(features.size()));
    for (LONG i = 0; i < static_cast<LONG>(features.size()); ++i)
        SafeArrayPutElement(objects.parray, &i, static_cast<IDispatch*>(features[static_cast<std::size_t>(i)].p));
    LONG selected = 0;
    if (model->MultiSelect(objects, append ? VARIANT_TRUE : VARIANT_FALSE, &selected) != S_OK) return -1;
    return selected;
}

/// Selects the features through one multi-selection; true when the host selected them all.
bool MultiSelectAll(IModelDoc2* model, const std::vector<CComPtr<IFeature>>& features) {
    const LONG selected = MultiSelect(model, features, false);
    return selected > 0 && selected == static_cast<LONG>(features.size());
}

/// Deletes the selection outside an edit-feature run (which only selects), then redraws.
void DeleteSelectionAndRedraw(IModelDoc* model) {
    if (!IsDoingEditFeature()) {
        VARIANT_BOOL deleted = VARIANT_FALSE;
        model->DeleteSelection(0, &deleted);
    }
    model->GraphicsRedraw();
}

/// The delete-selection request, falling back on the edit-delete one; true when either deleted.
bool DeleteSelected(IModelDoc2* model) {
    VARIANT_BOOL deleted = VARIANT_FALSE;
    if (model->DeleteSelection(0, &deleted) == S_OK && deleted != VARIANT_FALSE) return true;
    return model->EditDelete() == S_OK;
}

}  // namespace

int KVDocument::DeleteCompleteFeatureTree() {
    ClearSelection();
    if (!m_pModelDoc) return 1;
    bool first = true;
    for (CComPtr<IFeature> feature = FirstAfterOrigin(m_pModelDoc); feature; feature = NextOf(feature)) {
        std::wstring selectionType;
        if (!SelectionTypeFor(TypeOf(feature), UseCompleteTree, selectionType)) continue;
        SelectByName(m_pModelDoc, NameOf(feature), selectionType, !first);
        first = false;
    }
    DeleteSelectionAndRedraw(m_pModelDoc);
    return 1;
}

int KVDocument::DeleteLastFeature() {
    ClearSelection();
    if (!m_pModelDoc) return 0;
    CComPtr<IFeature> current;
    if (m_pModelDoc->GetFirstFeature(&current) != S_OK || !current) return 0;
    for (int step = 0; step < 4; ++step) {
        current = NextOf(current);
        if (!current) return 0;
    }
    for (;;) {
        ClearSelection();
        std::wstring selectionType;
        SelectionTypeFor(TypeOf(current), UseLastFeature, selectionType);
        SelectByName(m_pModelDoc, NameOf(current), selectionType, false);
        CComPtr<IFeature> next = NextOf(current);
        if (!next || !NextOf(next)) break;
        current = next;
    }
    CComPtr<IFeature> sub;
    if (current->GetFirstSubFeature(&sub) != S_OK) sub.Release();
    while (sub) {
        std::wstring selectionType;
        if (!SelectionTypeFor(TypeOf(sub), UseFromFeature, selectionType)) selectionType.clear();
        SelectByName(m_pModelDoc, NameOf(sub), selectionType, true);
        CComPtr<IFeature> next;
        if (sub->GetNextSubFeature(&next) != S_OK) next.Release();
        sub = next;
    }
    DeleteSelectionAndRedraw(m_pModelDoc);
    return 1;
}

int KVDocument::DeleteFeatureTreeFromFeature(IFeature* feature) {
    ClearSelection();
    if (!m_pModelDoc || feature == nullptr) return 1;
    std::wstring selectionType;
    if (SelectionTypeFor(TypeOf(feature), UseFromFeature, selectionType))
        SelectByName(m_pModelDoc, NameOf(feature), selectionType, false);
    // The host deletes the selected feature with everything that follows it.
    std::vector<CComPtr<IFeature>> doomed;
    for (CComPtr<IFeature> walk = feature; walk; walk = NextOf(walk))
        if (walk.p != feature) doomed.push_back(walk);
    if (IModelDoc2* model = GetModelDoc2()) {
        if (!doomed.empty()) MultiSelect(model, doomed, true);
        VARIANT_BOOL deleted = VARIANT_FALSE;
        model->DeleteSelection(0, &deleted);
    }
    return 1;
}

int KVDocument::DeleteCompleteFeatureTree2() {
    int result = 1;
    ClearSelection();
    IModelDoc2* model = GetModelDoc2();
    if (model == nullptr) return 1;
    int remaining = 0;
    const CComPtr<IFeature> after = CountFeaturesAfterOrigin(model, remaining);
    if (remaining <= 0 || !after) return 1;
    const bool editing = IsDoingEditFeature();
    std::vector<CComPtr<IFeature>> selection;
    if (editing) {
        IFeature* imported = g_pKVApp != nullptr ? g_pKVApp->GetEditedHostFeature() : nullptr;
        if (imported == nullptr) return 1;
        selection.emplace_back(imported);
    } else {
        for (CComPtr<IFeature> feature = after; feature && static_cast<int>(selection.size()) < remaining;
             feature = NextOf(feature))
            if (TypeOf(feature) != kOriginSketchType) selection.push_back(feature);
    }
    if (selection.empty() || !MultiSelectAll(model, selection)) return 0;
    selection.clear();
    // In an edit-feature run the imported base feature goes only when the interactive
    // recognition manager rebuilds the base and no property-manager page drives the run.
    if (editing) {
        const CInteractiveRecogMgr* interactive = m_pInteractiveRecogMgr;
        if (interactive == nullptr || interactive->m_bEditBase != 1 || m_bPropertyPageMode != 0) return 1;
    }
    result = DeleteSelected(model) ? 1 : 0;
    // The base feature is gone for this run: the application lets it go, and the document's
    // tree deletion does not try again.
    if (editing && result == 1) {
        if (g_pKVApp != nullptr) g_pKVApp->SetEditedHostFeature(nullptr);
        CKVFeatureControls::GetInstance()->GetOperationControls()->SetFeatureTreeDeletedForEdit(1);
    }
    model->GraphicsRedraw();
    return result;
}

int KVDocument::DeleteCompleteFeatureTreeExceptThis(IFeature* const& keep) {
    if (keep == nullptr) return 1;
    IModelDoc2* model = GetModelDoc2();
    if (model == nullptr) return 1;
    int following = 0;
    const CComPtr<IFeature> after = CountFeaturesAfterOrigin(model, following);
    if (following <= 0 || !after) return 1;
    // Every following feature but the kept one, however many there are: counting the kept one
    // among them lost the last feature whenever it did not follow the origin.
    std::vector<CComPtr<IFeature>> selection;
    for (CComPtr<IFeature> feature = after; feature; feature = NextOf(feature))
        if (feature.p != keep && !CComPtr<IFeature>(keep).IsEqualObject(feature)) selection.push_back(feature);
    if (selection.empty()) return 1;
    if (!MultiSelectAll(model, selection)) return 0;
    selection.clear();
    if (IsDoingEditFeature()) return 1;
    const int result = DeleteSelected(model) ? 1 : 0;
    model->GraphicsRedraw();
    return result;
}

int KVDocument::DeleteFeaturesExceptThis(IFeature* keep) {
    if (!m_pModelDoc || keep == nullptr) return 0;
    const std::wstring kept = NameOf(keep);
    // A type in no row of the table keeps the selection type of the feature before it.
    std::wstring selectionType;
    for (CComPtr<IFeature> feature = FirstAfterOrigin(m_pModelDoc); feature; feature = NextOf(feature)) {
        const std::wstring name = NameOf(feature);
        if (name == kept) continue;
        SelectionTypeFor(TypeOf(feature), UseAllButOne, selectionType);
        SelectByName(m_pModelDoc, name, selectionType, true);
    }
    if (!IsDoingEditFeature()) {
        VARIANT_BOOL deleted = VARIANT_FALSE;
        m_pModelDoc->DeleteSelection(0, &deleted);
        if (IModelDoc2* model = GetModelDoc2()) model->ForceRebuild(0, &deleted);
    }
    return 0;
}
