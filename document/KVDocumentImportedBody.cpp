// KVDocument: the imported base feature: whether the part has one (and only that), whether
// body features are suppressed or rolled back, the imported base feature made from a body,
// and the list of host features that cannot be re-created.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVVisibilityBracket.h"
#include "document/UnsupportedFeatureEntry.h"
#include "environment/Outcome.h"
#include "modeler/AttributeMarkers.h"
#include "platform/classlib/CArray.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISheetMetalFeatureData.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "ui/CUnsupportedFeaturesDlg.h"
#include "verification/KVFeatureCopier.h"
#include "verification/KVReplacedHostFeature.h"

#include <string>
#include <vector>

namespace {

/// The message that the features could not be copied, and the caption of the messages.
constexpr UINT kCopyFailedId = 32955;
constexpr UINT kMessageCaptionId = 26000;

// The types for which DoesSuppressedOrRolledBackBodyFeaturesExists takes a suppressed or
// rolled-back state into account. Sketches and reference geometry are among them, so a suppressed
// plane counts as well.
constexpr const wchar_t* kSuppressibleBodyTypes[] = {
    L"Chamfer", L"Fillet", L"Cavity", L"Draft", L"MirrorSolid", L"CirPattern", L"LPattern", L"MirrorPattern",
    L"Shell", L"Blend", L"BlendCut", L"Extrusion", L"Boss", L"Cut", L"RefCurve", L"Revolution", L"RevCut",
    L"Sweep", L"SweepCut", L"Stock", L"SurfCut", L"Thicken", L"ThickenCut", L"VarFillet", L"SketchHole",
    L"HoleWzd", L"Imported", L"BaseBody", L"DerivedLPattern", L"CosmeticThread", L"SheetMetal", L"FlattenBends",
    L"ProcessBends", L"OneBend", L"SMBaseFlange", L"SketchBend", L"SM3dBend", L"EdgeFlange", L"Rib",
    L"SketchPattern", L"DelFace", L"Hem", L"SMMiteredFlange", L"RefPlane", L"RefAxis", L"OffsetRefSurface",
    L"ProfileFeature", L"3DProfileFeature", L"MoveFace"};

// Features of these types are left out of the unsupported list. SheetMetal and RefSurface are
// absent because GetUnsupportedFeaturesList decides them one feature at a time.
constexpr const wchar_t* kSupportedTypes[] = {
    L"HoleWzd", L"Chamfer", L"Fillet", L"Draft", L"CirPattern", L"LPattern", L"Shell", L"Extrusion", L"Boss",
    L"Cut", L"Revolution", L"RevCut", L"Thicken", L"ThickenCut", L"VarFillet", L"SketchHole", L"Imported",
    L"BaseBody", L"FlattenBends", L"ProcessBends", L"OneBend", L"FlatPattern", L"SM3dBend", L"SketchBend",
    L"EdgeFlange", L"Hem", L"SMMiteredFlange", L"MirrorPattern", L"Rib", L"SketchPattern", L"ProfileFeature",
    L"Sweep", L"SweepCut", L"3DProfileFeature", L"RefPlane", L"RefAxis", L"OffsetRefSurface", L"DelFace",
    L"MoveFace"};

// Taking the array by reference lets the compiler supply its length, so a table can grow without a
// count to maintain. The comparison is exact, including case.
template <std::size_t N>
bool IsOneOf(const std::wstring& type, const wchar_t* const (&names)[N]) {
    for (const wchar_t* name : names)
        if (type == name) return true;
    return false;
}

// A null feature or a failed call gives an empty string, which matches none of the type names in
// the tables.
std::wstring TypeOf(IFeature* feature) {
    CComBSTR type;
    if (feature == nullptr || FAILED(feature->GetTypeName(&type))) return {};
    return type.ToWString();
}

std::wstring NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || FAILED(feature->GetName(&name))) return {};
    return name.ToWString();
}

bool IsImportedType(const std::wstring& type) { return type == L"Imported" || type == L"BaseBody"; }

// A null result stands for an empty tree, a missing model or a failed call alike, and the loops
// below simply do not start.
CComPtr<IFeature> FirstOf(IModelDoc* model) {
    CComPtr<IFeature> first;
    if (model == nullptr || model->GetFirstFeature(&first) != S_OK) return {};
    return first;
}

// Null means the end of the tree or a failed call, and ends the walk in either case.
CComPtr<IFeature> NextOf(IFeature* feature) {
    CComPtr<IFeature> next;
    if (feature == nullptr || feature->GetNextFeature(&next) != S_OK) return {};
    return next;
}

}  // namespace

// Suppressed and rolled-back features are not told apart here: one imported feature anywhere in
// the tree is enough.
int KVDocument::DoesImportedNodeExist() {
    for (CComPtr<IFeature> feature = FirstOf(m_pModelDoc); feature; feature = NextOf(feature))
        if (IsImportedType(TypeOf(feature))) return 1;
    return 0;
}

// Features ahead of the imported one do not matter, and a single other feature at the very end is
// tolerated. Imported then FlatPattern gives 1; Imported, Fillet, Cut gives 0, because Fillet
// still has a successor.
int KVDocument::DoesOnlyImportedNodeExist() {
    int answer = 0;
    for (CComPtr<IFeature> feature = FirstOf(m_pModelDoc); feature;) {
        CComPtr<IFeature> next = NextOf(feature);
        if (IsImportedType(TypeOf(feature))) {
            answer = 1;
        } else if (answer == 1 && next) {
            return 0;
        }
        feature = next;
    }
    return answer;
}

// The first matching feature in tree order decides: 2 when it is rolled back, 1 when it is only
// suppressed. A feature that is both gives 2, and 0 means none was found.
int KVDocument::DoesSuppressedOrRolledBackBodyFeaturesExists(IModelDoc* document) {
    for (CComPtr<IFeature> feature = FirstOf(document); feature; feature = NextOf(feature)) {
        // Starting from zero makes a failed state query count as neither suppressed nor rolled
        // back.
        SHORT suppressed = 0;
        SHORT rolledBack = 0;
        feature->IsSuppressed(&suppressed);
        feature->IsRolledBack(&rolledBack);
        if (suppressed == 0 && rolledBack == 0) continue;
        if (!IsOneOf(TypeOf(feature), kSuppressibleBodyTypes)) continue;
        return rolledBack != 0 ? 2 : 1;
    }
    return 0;
}

// Nothing is created in an edit run, yet the answer is 1 so that the caller carries on. Otherwise
// 1 requires that the host really returned a feature.
int KVDocument::CreateImportedBaseFeature(IBody* body) {
    KVVisibilityBracket visibility(m_pModelDoc);
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1) return 1;
    IPartDoc* part = GetPartDoc();
    CComQIPtr<IBody2> hostBody(body);
    if (part == nullptr || !hostBody) return 0;
    CComPtr<IFeature> created;
    return part->CreateFeatureFromBody(hostBody, &created) == S_OK && created ? 1 : 0;
}

// Fills the list with entries the caller owns and must delete through DeleteUnSupportedFeatures.
// The answer is the number of entries.
int KVDocument::GetUnsupportedFeaturesList(CObList& list) {
    // RemoveAll drops the pointers without deleting the objects, so a list passed in must not
    // still own entries.
    list.RemoveAll();
    if (!m_pModelDoc) return 0;
    CComPtr<IFeature> feature = FirstOf(m_pModelDoc);
    while (feature && TypeOf(feature) != L"OriginProfileFeature") feature = NextOf(feature);
    // The origin itself and what precedes it are not examined. A tree without an origin feature
    // gives an empty list.
    if (feature) feature = NextOf(feature);
    for (; feature; feature = NextOf(feature)) {
        const std::wstring type = TypeOf(feature);
        const std::wstring name = NameOf(feature);
        IFeature* asked = feature;
        // These defaults hold when there is no multibody manager: a RefSurface then counts as
        // supported, a folder falls into category 2, and a SheetMetal feature is listed.
        int surfaceUsed = 1;
        int folderClosed = 0;
        int sheetMetalValid = 0;
        if (type == L"RefSurface" && m_pMultiBodyMgr != nullptr)
            surfaceUsed = m_pMultiBodyMgr->DoChildWithRefAsSurfImportedExist(asked);
        if (type == L"FtrFolder" && m_pMultiBodyMgr != nullptr) folderClosed = m_pMultiBodyMgr->CheckFolderFeature(asked);
        // Hole-wizard features are settled completely in this branch, so their entry in the table
        // of supported types is not consulted here.
        if (type == L"HoleWzd") {
            int supported = 0;
            int code = 0;
            int wizard = 0;
            if (m_pMultiBodyMgr != nullptr) supported = m_pMultiBodyMgr->CheckSupportedHoleFeature(asked, code, wizard);
            // A hole-wizard hole is rebuilt from the host's hole-standards database.
            const int database = KVAPP::m_bZQDataBase;
            // A supported hole is listed only if wizard is 1 and the database flag is not 1. An
            // unsupported one is always listed: with wizard 1 and database 0 in category 2,
            // otherwise in category 2 for code 4 and category 1 for other codes.
            if (supported != 0) {
                if (wizard == 1 && database != 1) list.AddTail(new UnsupportedFeatureEntry(name, 2));
            } else if (wizard == 1 && database == 0) {
                list.AddTail(new UnsupportedFeatureEntry(name, 2));
            } else {
                list.AddTail(new UnsupportedFeatureEntry(name, code == 4 ? 2 : 1));
            }
            continue;
        }
        if (type == L"SheetMetal" && m_pMultiBodyMgr != nullptr)
            sheetMetalValid = m_pMultiBodyMgr->IsValidSheetMetalFeature(asked);
        if (IsOneOf(type, kSupportedTypes) || (type == L"SheetMetal" && sheetMetalValid == 1) ||
            (type == L"RefSurface" && surfaceUsed == 1))
            continue;
        // Lock features are neither re-created nor reported to the user.
        if (type == L"LockFeatureFolder" || type == L"LockFeature") continue;
        // Category 2 unless the type says otherwise: Blend and BlendCut get 1, and a folder gets 0
        // when CheckFolderFeature answered nonzero.
        int category = 2;
        if (type == L"Blend" || type == L"BlendCut") category = 1;
        if (type == L"FtrFolder") category = folderClosed != 0 ? 0 : 2;
        list.AddTail(new UnsupportedFeatureEntry(name, category));
    }
    return static_cast<int>(list.GetCount());
}

// Without a feature manager nothing is created and the answer is 0.
int KVDocument::CreateInteractiveFeatures() {
    return m_pDocFeatureManager != nullptr ? m_pDocFeatureManager->CreateAll() : 0;
}

// Deletes the entries and leaves the list empty, so a second call on the same list does nothing.
// CopyExistingFeatsNGetFeatSuppressedBody relies on this, since its guard calls it again after the
// explicit call.
void KVDocument::DeleteUnSupportedFeatures(CObList& list) {
    while (!list.IsEmpty()) delete list.RemoveHead();
}

// Both arrays must come from new[], and either may be null. The references held in the feature
// array are released before the array goes; null slots are skipped.
int ReleaseBodyAndFeatureArrays(CString* names, IFeature** features, int count) {
    delete[] names;
    if (features != nullptr) {
        for (int i = 0; i < count; ++i)
            if (features[i] != nullptr) features[i]->Release();
        delete[] features;
    }
    return 1;
}

// Answers 0 only when there is no model. A part without a SheetMetal feature gives 1 with
// m_SheetMetal unchanged, so callers must look at its flags and not at the result.
int KVDocument::ExtractSheetmetalData() {
    CComQIPtr<IModelDoc> model(static_cast<IUnknown*>(GetPartDoc()));
    if (!model) return 0;
    CComPtr<IFeature> sheetMetal = FirstOf(model);
    while (sheetMetal && TypeOf(sheetMetal) != L"SheetMetal") sheetMetal = NextOf(sheetMetal);
    if (!sheetMetal) return 1;

    // The flags are set before the definition is read, so they stay set even when one of the early
    // returns below leaves thickness and fixed face unread.
    m_SheetMetal.m_bIsSheetMetal = 1;
    m_SheetMetal.m_bDataExtracted = 1;
    CComPtr<IDispatch> definition;
    if (sheetMetal->GetDefinition(&definition) != S_OK || !definition) return 1;
    CComQIPtr<ISheetMetalFeatureData> data(definition.p);
    // The queried interface holds its own reference, so this one can go early.
    definition.Release();
    if (!data) return 1;
    SHORT granted = 0;
    // Paired with ReleaseSelectionAccess below. A return added between the two would leave the
    // access open.
    data->AccessSelections(model, nullptr, &granted);
    double thickness = 0.0;
    if (SUCCEEDED(data->GetThickness(&thickness))) m_SheetMetal.m_dValue = thickness;
    CComPtr<IDispatch> fixed;
    if (data->GetFixedFace(&fixed) == S_OK && fixed) {
        CComQIPtr<IFace> hostFace(fixed.p);
        if (hostFace) {
            const MOD_FACE face(hostFace.p);
            SetSheetMetalFixedFace(face);
            FRPosition middle;
            FRUnitVector normal;
            const bool evaluated = face.EvalparametricMidPos(middle, normal) != 0;
            // The middle of the parameter range can lie outside the trimmed face, as in a
            // ring-shaped face whose middle is the hole. Such a point is replaced by one that is
            // on the face.
            m_SheetMetal.m_FixedFacePoint =
                evaluated && face.isOnFace(middle, 0) != 0 ? middle : face.get_point_on_face();
        }
    }
    data->ReleaseSelectionAccess();
    return 1;
}

// Rolls the part back to obtain the body of the base feature, lets the user decide about features
// that cannot be re-created, and has the copier copy the existing features. Answers 1 when the
// copy succeeded or had already been made for the edit, 0 on refusal or failure. The body output
// is set only on the path without m_ppBodies, so the caller must initialise it.
int KVDocument::CopyExistingFeatsNGetFeatSuppressedBody(IFeature* baseFeature, IBody*& body) {
    // An edit on a part without an imported body starts from the feature it replaces.
    const bool replaced = baseFeature != nullptr && baseFeature == KVReplacedHostFeature();
    if (!IsImportedType(TypeOf(baseFeature)) && !replaced) return 0;
    // A replaced host feature is no imported base, and the sheet-metal data is not read again for
    // it.
    if (!replaced) ExtractSheetmetalData();

    // The current active document may be a different one from this document; selection clearing
    // and the rebuild go to it, while the rollback goes to this document's m_pModelDoc.
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    const auto currentModel = [current]() -> IModelDoc2* { return current != nullptr ? current->GetModelDoc2() : nullptr; };
    const auto clearCurrentSelection = [&currentModel] {
        if (IModelDoc2* model = currentModel()) model->ClearSelection(hostapi::kClearWholeSelection);
    };
    clearCurrentSelection();

    // Every way out deletes the entries.
    CObList entries;
    struct EntriesGuard {
        KVDocument& document;
        CObList& list;
        ~EntriesGuard() { document.DeleteUnSupportedFeatures(list); }
    } guard{*this, entries};

    const bool editing = document_detail::IsDoingEditFeature();
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    // True only if the call succeeds and the host also reports the rollback as done.
    const auto rollBack = [this](LONG option, const std::wstring& name) {
        CComPtr<IFeatureManager> manager;
        if (!m_pModelDoc || m_pModelDoc->GetFeatureManager(&manager) != S_OK || !manager) return false;
        SHORT done = 0;
        return SUCCEEDED(manager->EditRollback(option, CComBSTR(name.c_str()), &done)) && done != 0;
    };

    if (m_ppBodies != nullptr) {
        // A multibody part keeps the chosen body; an edit run that copied its features already
        // rolls back to the feature of the edited faces.
        if (editing && options->GetFeaturesCopiedForEdit() == 1 && m_EditFaces.num_ents() > 0) {
            // The first edited face alone decides which feature to roll back to.
            CComQIPtr<IFace> face(static_cast<IUnknown*>(MOD_FACE(m_EditFaces[0]).data()));
            CComPtr<IFeature> owner;
            if (face && face->GetFeature(&owner) == S_OK && owner) rollBack(hostapi::kRollAfterFeature, NameOf(owner));
        }
    } else {
        const std::wstring baseName = NameOf(baseFeature);
        CComPtr<IFeatureManager> manager;
        if (!m_pModelDoc || m_pModelDoc->GetFeatureManager(&manager) != S_OK || !manager) return 0;
        CArray<FRPosition, FRPosition&> editPoints;
        if (editing) {
            // The points are taken before the rollback changes the model. One is added per face,
            // so point i belongs to edit face i when mapEFFaces looks the faces up on the new
            // body.
            for (int i = 0; i < m_EditFaces.num_ents(); ++i) {
                // A named variable is needed because this array's Add takes a non-const reference.
                FRPosition point = MOD_FACE(m_EditFaces[i]).getPointOnFace();
                editPoints.Add(point);
            }
        }
        // The order matters: the part is rolled back to just after the base feature, the body is
        // fetched in that state, and only then is the roll position set for the rest of the run.
        rollBack(hostapi::kRollAfterFeature, baseName);
        m_pRolledBackBody.Release();
        if (IPartDoc* part = GetPartDoc()) part->GetBody(&m_pRolledBackBody);
        // Borrowed, not handed over: m_pRolledBackBody keeps the reference, so the caller must not
        // release the body and may use it only while that member holds it.
        body = m_pRolledBackBody.p;
        rollBack(editing ? hostapi::kRollAfterFeature : hostapi::kRollToPrevious, baseName);
        if (IModelDoc2* model = currentModel()) {
            VARIANT_BOOL rebuilt = VARIANT_FALSE;
            model->ForceRebuild(1, &rebuilt);
        }
        clearCurrentSelection();
        if (editing) {
            // Without a body there is nothing to map onto, and the edit faces stay as they were.
            if (body != nullptr) m_EditFaces = mapEFFaces(MOD_BODY(body), m_EditFaces, editPoints);
        } else {
            {
                CResourceSwitch resources;
                GetUnsupportedFeaturesList(entries);
            }
            // A running macro gets no dialog and goes on with the unsupported features still in
            // the list.
            if (!entries.IsEmpty() && !document_detail::MacroRunning()) {
                KVJournalManager* journal = document_detail::Journal();
                if (journal != nullptr) journal->UnBlockKvCommand();
                // An API call cannot be asked either, but unlike a macro it stops here with 0.
                if (m_IsApiCall == 1) return 0;
                INT_PTR answer = IDCANCEL;
                {
                    CResourceSwitch resources;
                    CUnsupportedFeaturesDlg dialog(entries);
                    answer = dialog.DoModal();
                }
                // Blocked again before the answer is examined, so that OK and Cancel both leave
                // the journal in the same state.
                if (journal != nullptr) journal->BlockKvCommand();
                if (answer != IDOK) return 0;
                clearCurrentSelection();
            }
        }
    }

    if (currentModel() == nullptr) return 0;
    KVFeatureCopier* copier = g_pKVApp != nullptr ? g_pKVApp->GetFeatureCopier() : nullptr;
    // The copier must be emptied of an earlier run first; if that fails, nothing is copied.
    if (copier == nullptr || copier->Clear() == 0) return 0;
    clearCurrentSelection();

    // The features that cannot be re-created are suppressed around the copy, unless the copy
    // add-in is to take them along.
    int count = static_cast<int>(entries.GetCount());
    std::vector<IFeature*> suppressed;
    bool didSuppress = false;
    // In edit runs and on the m_ppBodies path the list was never filled, so count is 0 and nothing
    // is suppressed.
    if (count > 0 && copier->GetUnsupportedFeaturesOption() == 0 && m_pMultiBodyMgr != nullptr) {
        // One null slot per entry: GetSuppressableFeatures writes through the bare pointer, so the
        // space must exist beforehand, and slots it leaves empty can be told apart later.
        suppressed.assign(static_cast<std::size_t>(count), nullptr);
        if (m_pMultiBodyMgr->GetSuppressableFeatures(entries, suppressed.data()) == 1) {
            m_pMultiBodyMgr->SuppressFeatures(suppressed.data(), count, hostapi::kSuppress);
            didSuppress = true;
        }
    }
    // The entries have served their purpose once the features are looked up. The count was saved
    // earlier because the list is empty from here on.
    DeleteUnSupportedFeatures(entries);

    // Features already copied for the edit are not copied a second time; that case counts as a
    // successful copy.
    const int copied = options->GetFeaturesCopiedForEdit() == 1 ? 1 : copier->CopyFeature(baseFeature, 3);
    // Undone before the copy's result is examined, so a failed copy also gives the user's features
    // back unsuppressed. didSuppress implies that the multibody manager exists.
    if (didSuppress) m_pMultiBodyMgr->SuppressFeatures(suppressed.data(), count, hostapi::kUnsuppressWithChildren);
    // The references are released only now, because the call above still needed the features.
    for (IFeature* feature : suppressed)
        if (feature != nullptr) feature->Release();

    if (copied == 1) {
        if (m_IsApiCall == 1) {
            IFeature* const keep = baseFeature;
            DeleteCompleteFeatureTreeExceptThis(keep);
            DeleteCompleteFeatureTreeExceptThis(keep);
        }
        return 1;
    }
    // An API caller learns of the failure from the 0 alone, without a message box.
    if (m_IsApiCall != 1) {
        CResourceSwitch resources;
        Outcome(0, SeverityWarning).Display(kCopyFailedId, kMessageCaptionId);
    }
    return 0;
}
