// The edit-feature command of the application object: the feature of the selected faces is
// recognised again, and the host features after it are copied through the copy add-in before
// the edit and re-created after it. An edit that cannot bring every follower back leaves the
// part as it was.
#include "core/KVAPP.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVJournalManager.h"
#include "document/KVDocument.h"
#include "environment/Outcome.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "verification/KVFeatureCopier.h"
#include "verification/KVMassProperties.h"
#include "verification/KVReplacedHostFeature.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr UINT kCaptionProduct = 26000;
constexpr UINT kSuppressedBodyTextId = 32957;
constexpr UINT kRolledBackBodyTextId = 32958;
constexpr UINT kFollowersNotCopiedTextId = 33024;
constexpr UINT kFollowersNotRecreatedTextId = 33025;
/// The host's application toggle switched off while an edit runs.
constexpr LONG kEditRunToggle = 97;

const std::array<const wchar_t*, 8> kSheetMetalKinds = {L"SheetMetal", L"FlattenBends", L"ProcessBends",
                                                        L"FlatPattern", L"SketchBend",  L"EdgeFlange",
                                                        L"Hem",         L"SM3dBend"};

std::wstring TypeNameOf(IFeature* feature) {
    if (feature == nullptr) return {};
    CComBSTR name;
    if (feature->GetTypeName(&name) != S_OK) return {};
    return name.ToWString();
}

std::wstring NameOf(IFeature* feature) {
    if (feature == nullptr) return {};
    CComBSTR name;
    if (feature->GetName(&name) != S_OK) return {};
    return name.ToWString();
}

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

void Say(UINT textId) {
    if (KVDocument::m_IsApiCall != 0 || (g_pKVApp != nullptr && g_pKVApp->IsRegressionMode() != 0)) return;
    CResourceSwitch resources;
    Outcome(0, SeverityInformation).Display(textId, kCaptionProduct);
}

/// The owning feature of the last selected face; null when it has none.
CComPtr<IFeature> OwnerOfLastFace(const MODENT_LIST& faces) {
    if (faces.num_ents() == 0) return nullptr;
    CComQIPtr<IFace> face(static_cast<IUnknown*>(faces[faces.num_ents() - 1]));
    CComPtr<IFeature> owner;
    if (!face || face->GetFeature(&owner) != S_OK) return nullptr;
    return owner;
}

/// What the part was before the edit: the names of its features, and a copy of the edited
/// body feature's own solid (the body rolled back to just after it).
struct PartBeforeEdit {
    std::set<std::wstring> names;
    CComPtr<IBody2> editedBody;
};

bool Roll(IModelDoc* model, LONG position, const std::wstring& name) {
    CComPtr<IFeatureManager> manager;
    if (model == nullptr || model->GetFeatureManager(&manager) != S_OK || !manager) return false;
    SHORT done = 0;
    return manager->EditRollback(position, CComBSTR(name.c_str()), &done) == S_OK && done != 0;
}

PartBeforeEdit TakePartBeforeEdit(IModelDoc* model, IFeature* editedBody) {
    PartBeforeEdit before;
    if (model == nullptr) return before;
    CComPtr<IFeature> feature;
    model->GetFirstFeature(&feature);
    while (feature) {
        before.names.insert(NameOf(feature));
        CComPtr<IFeature> next;
        if (feature->GetNextFeature(&next) != S_OK) break;
        feature = next;
    }
    if (editedBody != nullptr && Roll(model, hostapi::kRollAfterFeature, NameOf(editedBody))) {
        CComQIPtr<IPartDoc> part(model);
        CComPtr<IBody2> body;
        if (part && part->GetBody(&body) == S_OK && body) body->Copy(&before.editedBody);
        Roll(model, hostapi::kRollToEnd, L"");
    }
    return before;
}

/// Puts the part back as it was: the history at its end, every feature the edit made deleted,
/// the feature the edit replaces built again, and the edited body feature's solid as it was.
void RestorePartBeforeEdit(IModelDoc* model, IFeature* editedBody, const PartBeforeEdit& before) {
    if (model == nullptr) return;
    Roll(model, hostapi::kRollToEnd, L"");
    if (IFeature* replaced = KVReplacedHostFeature()) {
        SHORT suppressed = 0;
        if (replaced->IsSuppressed(&suppressed) == S_OK && suppressed != 0) {
            SHORT done = 0;
            replaced->SetSuppression(hostapi::kUnsuppressWithChildren, &done);
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        model->ClearSelection(hostapi::kClearWholeSelection);
        int selected = 0;
        CComPtr<IFeature> feature;
        model->GetFirstFeature(&feature);
        while (feature) {
            if (before.names.count(NameOf(feature)) == 0) {
                CComQIPtr<IEntity> entity(feature.p);
                VARIANT_BOOL done = VARIANT_FALSE;
                if (entity && entity->Select(VARIANT_TRUE, 0, &done) == S_OK && done != 0) ++selected;
            }
            CComPtr<IFeature> next;
            if (feature->GetNextFeature(&next) != S_OK) break;
            feature = next;
        }
        if (selected == 0) break;
        VARIANT_BOOL deleted = VARIANT_FALSE;
        model->DeleteSelection(hostapi::kDeleteAbsorbed, &deleted);
    }
    model->ClearSelection(hostapi::kClearWholeSelection);
    if (editedBody != nullptr && before.editedBody) {
        SHORT replaced = 0;
        editedBody->SetBody(before.editedBody, &replaced);
    }
}

bool HoldsImportedBody(IModelDoc* model) {
    CComPtr<IFeature> feature;
    if (model == nullptr) return false;
    model->GetFirstFeature(&feature);
    while (feature) {
        const std::wstring type = TypeNameOf(feature);
        if (type == L"Imported" || type == L"BaseBody") return true;
        CComPtr<IFeature> next;
        if (feature->GetNextFeature(&next) != S_OK) break;
        feature = next;
    }
    return false;
}

/// The features after the given one, counted from the end of the history as the deletion
/// after an edit counts them (sheet-metal kinds left out).
int FeaturesAfter(IModelDoc* model, IFeature* feature) {
    const std::wstring name = NameOf(feature);
    int count = 0;
    for (LONG position = 0; model != nullptr; ++position) {
        CComPtr<IFeature> current;
        if (model->GetFeatureFromEnd(position, &current) != S_OK || !current) break;
        if (NameOf(current) == name) break;
        if (std::find(kSheetMetalKinds.begin(), kSheetMetalKinds.end(), TypeNameOf(current)) == kSheetMetalKinds.end())
            ++count;
    }
    return count;
}

/// Whether the recognised feature makes the part the replaced one made: the same mass
/// properties as before the edit, not only the same volume.
bool StandsInPlaceOfReplaced(IModelDoc* model, const KVMassProperties& before) {
    return KVRebuiltPartIsUnchanged(before, KVMassProperties(model));
}

/// Deletes the feature (with the sketch it is built on) that the recognised one replaced.
void DeleteReplacedFeature(IModelDoc* model, IFeature* replaced) {
    CComQIPtr<IEntity> entity(replaced);
    if (model == nullptr || !entity) return;
    model->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (entity->Select(VARIANT_FALSE, 0, &selected) == S_OK && selected != 0) {
        VARIANT_BOOL deleted = VARIANT_FALSE;
        model->DeleteSelection(hostapi::kDeleteAbsorbed, &deleted);
    }
    model->ClearSelection(hostapi::kClearWholeSelection);
}

bool HoldsSheetMetal(IModelDoc* model) {
    CComPtr<IFeature> feature;
    if (model == nullptr) return false;
    model->GetFirstFeature(&feature);
    while (feature) {
        if (TypeNameOf(feature) == L"SheetMetal") return true;
        CComPtr<IFeature> next;
        if (feature->GetNextFeature(&next) != S_OK) break;
        feature = next;
    }
    return false;
}

}  // namespace

int KVAPP::getNumberOfFeatsAfterSelectedBody(IFeature*& bodyFeature) {
    CComPtr<IModelDoc> document;
    if (!m_pZanthec || m_pZanthec->GetActiveDocument(&document) != S_OK || !document) return 0;
    const std::wstring bodyName = NameOf(bodyFeature);
    int count = 0;
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> feature;
        if (document->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        const std::wstring type = TypeNameOf(feature);
        if ((type == L"Imported" || type == L"BaseBody") && NameOf(feature) == bodyName) break;
        if (std::find(kSheetMetalKinds.begin(), kSheetMetalKinds.end(), type) == kSheetMetalKinds.end()) ++count;
    }
    return count;
}

int KVAPP::isFlatPatternIncluded(IModelDoc2*& document, int& position) {
    CComPtr<IFeature> feature;
    if (document == nullptr || document->GetFeatureFromEnd(position, &feature) != S_OK) return 0;
    while (feature) {
        if (TypeNameOf(feature) == L"FlatPattern") return 1;
        CComPtr<IFeature> next;
        if (feature->GetNextFeature(&next) != S_OK) break;
        feature = next;
    }
    return 0;
}

int KVAPP::EditFeature() {
    CComPtr<IModelDoc> active;
    if (m_pZanthec) m_pZanthec->GetActiveDocument(&active);
    m_pEditedFeature.Release();
    if (m_pJournalManager != nullptr && m_pJournalManager->GetMacroRunStatus() == 1)
        m_pJournalManager->SetMacroPlaybackStatus();

    // Every refusal answers 0: nothing was edited. The edit runs as an edit-feature operation
    // whichever way it was asked for; one the host's notification started keeps its flag.
    CKVKorvathModelDocOperationControls* controls = OperationControls();
    const bool ownOperation = controls->IsDoingEditFeature() != 1;
    if (ownOperation) controls->SetDoingEditFeature(1);
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    // Empties the copy add-in's clipboard, which an edit otherwise keeps for its paste.
    const auto clearClipboard = [&] {
        if (m_pFeatureCopier == nullptr) return;
        options->SetFeaturesCopiedForEdit(0);
        controls->SetDoingEditFeature(0);
        m_pFeatureCopier->Clear();
        controls->SetDoingEditFeature(1);
    };
    const auto finish = [&](int result) {
        KVSetReplacedHostFeature(nullptr);
        options->SetFeaturesCopiedForEdit(0);
        if (ownOperation) controls->Reset();
        return result;
    };

    KVDocument* document = createDoc();
    if (document == nullptr) return finish(0);

    if (const int state = document->DoesSuppressedOrRolledBackBodyFeaturesExists(active); state != 0) {
        CComPtr<ISelectionMgr> selection;
        LONG count = 0;
        LONG type = 0;
        if (active && active->GetSelectionManager(&selection) == S_OK && selection) {
            selection->GetSelectedObjectCount(&count);
            if (count == 1) selection->GetSelectedObjectType(1, &type);
        }
        if (!(count == 1 && type == hostapi::kSelectBodyFeature) && KVDocument::m_IsApiCall == 0)
            Say(state == 2 ? kRolledBackBodyTextId : kSuppressedBodyTextId);
        removeDoc();
        return finish(0);
    }

    document->m_EditFaces.clear();
    if (document->GetAllSelFaces(document->m_EditFaces) == 0 || document->m_EditFaces.num_ents() == 0) {
        removeDoc();
        return finish(0);
    }
    if (document->IsZQDocumentViewOnly() != 0) {
        removeDoc();
        return finish(0);
    }

    const CComPtr<IFeature> owner = OwnerOfLastFace(document->m_EditFaces);
    if (owner && (TypeNameOf(owner) == L"Imported" || TypeNameOf(owner) == L"BaseBody")) m_pEditedFeature = owner;
    const PartBeforeEdit before = TakePartBeforeEdit(active, m_pEditedFeature);

    int followers = 0;
    bool copied = false;
    if (hasChildFeatures(document->m_EditFaces, 1) == 1) {
        if (checkForUnsupportedFeatures(document) != 0) {
            document->ClearSelection2();
            removeDoc();
            return finish(0);
        }
        options->SetEditFeatureRecognized(0);
        if (owner) {
            options->SetFeaturesCopiedForEdit(1);
            IFeature* body = owner;
            // A follower the copy add-in cannot capture could not come back: the edit stops
            // before it changes anything.
            if (m_pFeatureCopier == nullptr || m_pFeatureCopier->CopyFeature(owner, 3) == 0) {
                clearClipboard();
                Say(kFollowersNotCopiedTextId);
                document->ClearSelection2();
                removeDoc();
                return finish(0);
            }
            copied = true;
            followers = getNumberOfFeatsAfterSelectedBody(body);
        }
    }
    // A part rebuilt from recognised features holds no imported body: the edit recognises on the
    // body the edited faces' own feature makes, and the feature it finds takes that one's place,
    // the followers after it.
    const KVMassProperties massBefore(active.p);
    if (owner && !m_pEditedFeature && !HoldsImportedBody(active)) {
        KVSetReplacedHostFeature(owner);
        if (copied) followers = FeaturesAfter(active, owner);
    }

    // The edit recognises on the document's working body: the faces are found there again at
    // points inside them.
    std::vector<FRPosition> facePoints;
    for (int i = 0; i < document->m_EditFaces.num_ents(); ++i)
        facePoints.push_back(MOD_FACE(static_cast<IUnknown*>(document->m_EditFaces[i])).getPointOnFace());
    KVDocument::m_IsApiCall = 0;
    // The body is prepared as for a recognition of the part: the body before the followers,
    // with the history left whole. The edit then inserts its feature right after the edited
    // body feature, the followers rolled back until they are pasted again.
    controls->SetDoingEditFeature(0);
    const int initialised = document->InitBody();
    controls->SetDoingEditFeature(1);
    if (initialised != 0 && copied) Roll(active, hostapi::kRollAfterFeature, NameOf(owner));
    SHORT toggle = 0;
    const bool toggled = m_pZanthec && m_pZanthec->GetToggle(kEditRunToggle, &toggle) == S_OK && toggle != 0;
    if (toggled) m_pZanthec->SetToggle(kEditRunToggle, 0);
    document->ClearUndoList();
    const auto restoreToggle = [&] {
        if (toggled) m_pZanthec->SetToggle(kEditRunToggle, toggle);
    };
    if (initialised == 0) {
        clearClipboard();
        RestorePartBeforeEdit(active, m_pEditedFeature, before);
        restoreToggle();
        removeDoc();
        return finish(0);
    }

    {
        MODENT_LIST bodyFaces;
        document->m_WorkingBody.all_faces(bodyFaces);
        MODENT_LIST found;
        for (const FRPosition& point : facePoints)
            for (int k = 0; k < bodyFaces.num_ents(); ++k) {
                const MOD_FACE face(static_cast<IUnknown*>(bodyFaces[k]));
                if (face.notNULL() && face.isOnFace(point, 1) == 1) {
                    found.push(face);
                    break;
                }
            }
        if (found.num_ents() == static_cast<int>(facePoints.size())) document->m_EditFaces = found;
    }
    m_nRecognitionState = 1;
    m_bPageMode = 0;
    document->EditFeature();

    const bool recognised = options->GetEditFeatureRecognized() == 1;
    bool edited = recognised;
    if (copied) {
        const int pasted = m_pFeatureCopier != nullptr ? m_pFeatureCopier->GetLastPasteResult() : 0;
        // A replaced feature goes only when what stands in its place makes the same solid.
        const bool inPlace = KVReplacedHostFeature() == nullptr || StandsInPlaceOfReplaced(active, massBefore);
        if (recognised && pasted == 1 && inPlace) {
            CComQIPtr<IModelDoc2> model(active.p);
            if (model && HoldsSheetMetal(model)) {
                IModelDoc2* asked = model;
                if (isFlatPatternIncluded(asked, followers) == 1) ++followers;
            }
            CComPtr<IFeature> last;
            if (model && model->GetFeatureFromEnd(followers, &last) == S_OK && last && m_pFeatureCopier != nullptr)
                m_pFeatureCopier->DeleteFeaturesAfter(last);
            if (IFeature* replaced = KVReplacedHostFeature()) DeleteReplacedFeature(active, replaced);
            if (m_pEditedFeature) {
                IFeature* body = m_pEditedFeature;
                if (CheckIfSubFeaturePresent(body) == 1) {
                    CComPtr<IFeature> sub;
                    m_pEditedFeature->GetFirstSubFeature(&sub);
                    while (sub) {
                        if (TypeNameOf(sub) == L"CosmeticThread") m_pFeatureCopier->DeleteFeaturesAfter(sub);
                        CComPtr<IFeature> next;
                        if (sub->GetNextSubFeature(&next) != S_OK) break;
                        sub = next;
                    }
                }
            }
            document->PopUpEditDefinition();
        } else {
            // The followers cannot all come back (or the feature was not recognised): whatever
            // the edit made goes, and the part is what it was.
            if (recognised) Say(kFollowersNotRecreatedTextId);
            clearClipboard();
            RestorePartBeforeEdit(active, m_pEditedFeature, before);
            edited = false;
        }
    }
    // Without followers to paste, the replaced feature goes once its successor stands; an edit
    // not made builds it again.
    if (!copied && KVReplacedHostFeature() != nullptr) {
        if (recognised && StandsInPlaceOfReplaced(active, massBefore)) {
            DeleteReplacedFeature(active, KVReplacedHostFeature());
        } else {
            RestorePartBeforeEdit(active, nullptr, before);
            edited = false;
        }
    }
    // The body's preparation may have copied the features after the body: nothing pastes them.
    if (!copied) clearClipboard();
    options->SetFeaturesCopiedForEdit(0);
    PostExtractFeatures();
    removeDoc();
    restoreToggle();
    m_bPageMode = 1;
    return finish(edited ? 1 : 0);
}
