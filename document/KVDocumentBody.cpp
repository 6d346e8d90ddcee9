// KVDocument: body initialisation (the choice of the imported body and the bodies recognition
// works on), the restore of the part after a run, the deletion of the host feature tree
// before creation, the set-up of a fresh part document, the graphics view for picking and the
// sheet-metal check of feature editing.
#include "document/KVDocument.h"

#include "ui/MultiBodyDlg.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/SettingsRegistry.h"
#include "document/CDisplayManager.h"
#include "document/KVBodyPreparation.h"
#include "verification/KVReplacedHostFeature.h"
#include "document/KVDocumentRunMode.h"
#include "environment/Outcome.h"
#include "feature_tree/CPFTreeMgr.h"
#include "modeler/KVAttributes.h"
#include "modeler/PartLinks.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/engine/AFREngine.h"
#include "platform/host/IModelView.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MOD_FACE.h"
#include "modeler/HostToggles.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "ui/ui_GraphicsView.h"
#include "verification/KVFeatureCopier.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using document_detail::IsDoingEditFeature;
using document_detail::MacroPlaysBack;
using document_detail::RecordJournalLine;
using document_detail::kMessageCaptionId;

/// The engine and the attribute types are initialised once per process.
int g_bEngineInitialised = 0;

constexpr UINT kOverlappingBodiesInEditId = 33326;
constexpr UINT kOverlappingBodiesId = 33324;
constexpr UINT kNoSelectedBodyId = 32961;
constexpr UINT kNoBodyChosenId = 25104;
constexpr UINT kSuppressedFeaturesId = 32957;
constexpr UINT kRolledBackFeaturesId = 32958;
constexpr UINT kFeatureErrorsId = 32954;
constexpr UINT kBodyCheckFailedId = 25106;

/// The document toggle that the settings transfer copies to a fresh part.
constexpr unsigned kTransferredDocToggle = 5;
/// The real-valued user preference the settings transfer copies.
constexpr int kTransferredRealPreference = 7;

/// A refusal of body initialisation. API callers get no message; in regression mode the
/// messages that allow it become journal comment lines.
void Refuse(UINT messageId, SeverityIndex severity, bool journalInRegression = false) {
    // API callers learn the reason from KVBodyPreparationProblem instead, which InitBody fills
    // separately at each refusal, so returning silently here loses nothing.
    if (KVDocument::m_IsApiCall == 1) return;
    // Only messages passed with journalInRegression take this route; the others still open a
    // dialog in regression mode. While a macro plays back, nothing is written at all.
    if (journalInRegression && g_pKVApp != nullptr && g_pKVApp->IsRegressionMode() == 1) {
        if (MacroPlaysBack()) return;
        CString text;
        {
            CResourceSwitch resources;
            KVStuffString(text, messageId);
        }
        RecordJournalLine(L"'MSGBOX");
        RecordJournalLine(CString(L"' ") + text);
        // The text after the embedded line break starts with a quote of its own, so the second
        // line stays a comment too.
        RecordJournalLine(L"' Regression Test WARNING\n'");
        return;
    }
    CResourceSwitch resources;
    Outcome(0, severity).Display(messageId, kMessageCaptionId);
}

/// The arrays that the multibody manager hands out for the body choice.
struct BodyChoiceArrays {
    CString* names = nullptr;
    IFeature** features = nullptr;
    int count = 0;

    ~BodyChoiceArrays() { Free(); }
    void Free() {
        // The destructor runs Free again after an explicit call, so the pointers are cleared to
        // keep the same arrays from being handed over for release twice.
        ReleaseBodyAndFeatureArrays(names, features, count);
        names = nullptr;
        features = nullptr;
    }
};

/// The host features ahead of the base feature that the run works on, after the origin
/// sketch: what makes or changes material there, so that nothing recognised can come first.
/// Sketches, reference geometry and folders do not count; 0 when the base is not met.
long HostFeaturesBefore(IModelDoc* model, IFeature* base) {
    // Walks the tree from its first feature to the base. For example, origin sketch,
    // ProfileFeature, one feature of an uncounted-list-free type, RefPlane, base gives 1.
    if (model == nullptr || base == nullptr) return 0;
    static const wchar_t* const kNotCounted[] = {L"ProfileFeature", L"3DProfileFeature", L"RefPlane", L"RefAxis",
                                                 L"ReferenceCurve", L"FtrFolder"};
    // One COM object can be reached through different interface pointers, so the base is
    // recognised by its IUnknown identity and not by comparing IFeature pointers.
    const CComPtr<IUnknown> wanted(base);
    CComPtr<IFeature> current;
    model->GetFirstFeature(&current);
    bool pastOrigin = false;
    long count = 0;
    while (current) {
        // Tested before counting, so the base itself is left out. A base that directly follows the
        // origin sketch also gives 0, the same answer as a base that is not met.
        if (CComPtr<IUnknown>(current.p).IsEqualObject(wanted)) return count;
        CComBSTR type;
        current->GetTypeName(&type);
        const std::wstring name = type.ToWString();
        if (pastOrigin && std::find(std::begin(kNotCounted), std::end(kNotCounted), name) == std::end(kNotCounted))
            ++count;
        // Set after the count test, so the origin sketch is not counted and everything ahead of it
        // is ignored.
        if (name == L"OriginProfileFeature") pastOrigin = true;
        CComPtr<IFeature> next;
        if (current->GetNextFeature(&next) != S_OK) break;
        current = next;
    }
    return 0;
}

} // namespace

// ---- body initialisation ---------------------------------------------------------------------------

std::string& KVBodyPreparationProblem() {
    // One text serves the whole process, not one per document. InitBody clears it on entry and
    // writes it on refusal, so it is empty after a successful run and must be read before the next
    // one.
    static std::string problem;
    return problem;
}

// Returns 1 when the bodies are ready and 0 on refusal. It starts the engine, settles on one body
// and its imported feature, lets the copier roll back later features, then derives the saved,
// working and initial bodies. A refusal does not undo members already set, such as m_pPartDoc.
int KVDocument::InitBody() {
    KVBodyPreparationProblem().clear();
    const auto refused = [](const char* why) {
        KVBodyPreparationProblem() = why;
        return 0;
    };
    if (g_bEngineInitialised == 0) {
        // A throwaway unit box gives both initialisers a body to work from. The flag is set only
        // after both succeed, so a failed start is tried again on the next call.
        MOD_BODY box = MIL_MODELER().create_body_from_box(FRPosition(0, 0, 0), FRPosition(1, 1, 1),
                                                           FRUnitVector(0, 0, 1));
        if (box.isNULL() || afr_initialize(box.data(), "ZRV_KV_") == 0 || kv_attrib_initialize(box.data()) == 0)
            return refused("the recognition engine cannot be started");
        g_bEngineInitialised = 1;
    }

    const int sectionView = removeSectionView();
    if (sectionView == 1 || sectionView == 3) return refused("the part is shown in a section view");

    CComQIPtr<IPartDoc> part(m_pModelDoc.p);
    if (!part) return refused("the active document is no part");
    m_pPartDoc = part;
    m_pOriginalPartDoc = part;

    CComPtr<IBody2> partBody;
    // Any result but S_OK leaves partBody null, and that null is what selects the multi-body route
    // below.
    if (part->GetBody(&partBody) != S_OK) partBody.Release();
    CComVariant bodyList;
    if (part->GetBodies(&bodyList) == S_OK && (bodyList.vt & VT_ARRAY) != 0 && bodyList.parray != nullptr &&
        bodyList.parray->rgsabound[0].cElements > 0) {
        // The host's -1 asks for the first element of its list.
        IDispatch* first = nullptr;
        LONG index = 0;
        // SafeArrayGetElement returns an interface with an added reference, so first is released
        // once the query has taken its own.
        if (SafeArrayGetElement(bodyList.parray, &index, &first) == S_OK && first != nullptr) {
            first->QueryInterface(IID_PPV_ARGS(&m_pFirstBodyItem));
            first->Release();
            m_FirstBody = MOD_BODY(m_pFirstBodyItem.p);
        }
    }

    CMultiBodyMgr* multiBody = m_pMultiBodyMgr;
    // A missing manager counts as 0 solids. Without a single body the part is then refused just
    // below, so the multi-body branch can use multiBody without testing it.
    const int solidCount = multiBody != nullptr ? multiBody->GetNumSolidBodies() : 0;
    if (!partBody) {
        if (solidCount < 2) return refused("the part has no solid body");
        if (multiBody->areSolidsOverlapping() == 1) {
            Refuse(IsDoingEditFeature() ? kOverlappingBodiesInEditId : kOverlappingBodiesId, SeverityWarning);
            return refused("the part's solid bodies overlap");
        }
    }
    // Here 0 is the refusing answer. The argument is null for a multi-body part.
    if (multiBody != nullptr && multiBody->DoInvalidBodyRMultiParentRBodyOpExist(partBody.p) == 0)
        return refused("a body of the part is not valid, or the part's history splits, combines or moves bodies");

    // The chosen body (not counted) and its imported feature (referenced).
    IBody2* body = nullptr;
    CComPtr<IFeature> feature;
    BodyChoiceArrays choice;
    if (partBody) {
        m_nBodyCount = 1;
        IFeature* imported = nullptr;
        multiBody->GetSingleImportedFeature(imported);
        // An edit on a part without an imported body starts from the feature it replaces.
        if (imported == nullptr && (imported = KVReplacedHostFeature()) != nullptr) imported->AddRef();
        if (imported == nullptr) return refused("the part's body is no imported body");
        // Attach takes over a reference without adding one, which is why the replaced feature gets
        // its own AddRef first. The bare pointer in body relies on partBody staying alive.
        feature.Attach(imported);
        body = partBody;
    } else {
        // The bodies of an earlier run are released before m_ppBodies is filled again.
        ReleaseBodyArray();
        // The names and features belong to choice and go when this call ends; the bodies go into a
        // document member and outlast it.
        m_nBodyCount = multiBody->GetMultiBodyNamesAndFeats(solidCount, choice.names, m_ppBodies, choice.features);
        choice.count = m_nBodyCount;
        IFeature* selectedFeature = nullptr;
        // A nonzero answer can still leave body null; that means nothing was preselected, and the
        // choice moves on to the index or the dialog below.
        if (multiBody->GetSelectedBodyAndFeature(choice.names, choice.features, body, selectedFeature) == 0) {
            choice.Free();
            Refuse(kNoSelectedBodyId, SeverityWarning);
            return refused("no body of the part is chosen");
        }
        // The smart pointer takes its own reference, so the feature survives the later
        // choice.Free().
        feature = selectedFeature;
        if (multiBody->ValidateMultiBodies() == 0) return refused("the part's bodies cannot be recognised");
    }

    // An API run must not reach the dialog. It stops here even if m_nAcitveBodyIndex holds a
    // usable index.
    if (m_IsApiCall == 1 && body == nullptr) return refused("no body of the part is chosen");

    if (body == nullptr) {
        CResourceSwitch resources;
        // The user chooses the body, unless one was chosen earlier or a replayed macro has set
        // the index already.
        KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
        const bool replaying = journal != nullptr && journal->GetMacroRunStatus() == 1;
        // With three bodies, indexes 0 to 2 count as chosen, while -1 or 3 lets the dialog open. A
        // replay never opens it, so a bad index from a macro ends in the refusal further down.
        const bool chosen = m_nAcitveBodyIndex >= 0 && m_nAcitveBodyIndex < m_nBodyCount;
        if (!replaying && !chosen && m_IsApiCall == 0 && m_nBodyCount >= 2 && choice.names != nullptr) {
            MultiBodyDlg dialog(choice.names, m_nBodyCount, m_pModelDoc.p, m_ppBodies);
            // Commands are unblocked only while the dialog is up. They are blocked again before
            // the answer is examined, so cancelling restores the block as well.
            if (journal != nullptr) journal->UnBlockKvCommand();
            const INT_PTR accepted = dialog.DoModal();
            if (journal != nullptr) journal->BlockKvCommand();
            if (accepted != 1) return refused("the user chose no body");
            int index = 0;
            dialog.GetSelectedIndex(index);
            m_nAcitveBodyIndex = index;
            if (journal != nullptr) {
                CString line;
                // Choosing the third body records "SetActiveBodyIndex 2", which lets a replay
                // arrive with the index set and pass over the dialog.
                line.Format(L"SetActiveBodyIndex %d", index);
                journal->WriteCommand(line);
            }
        }
        if (m_nAcitveBodyIndex >= 0 && m_nAcitveBodyIndex < m_nBodyCount && m_ppBodies != nullptr) {
            body = m_ppBodies[m_nAcitveBodyIndex];
            feature = choice.features != nullptr ? choice.features[m_nAcitveBodyIndex] : nullptr;
        }
        // Catches an index out of range, a missing body array and an empty slot alike.
        if (body == nullptr) {
            Refuse(kNoBodyChosenId, SeverityInformation, true);
            return refused("no body of the part is chosen");
        }
    }

    KVFeatureCopier* copier = g_pKVApp != nullptr ? g_pKVApp->GetFeatureCopier() : nullptr;
    if (copier != nullptr && copier->IsNULL() == 0) {
        // The checks for suppressed features, rebuild and feature errors apply to single-body
        // parts only; with several bodies just the copier's option is changed.
        if (m_nBodyCount > 1) {
            copier->SetUnsupportedFeaturesOption(0);
        } else {
            const int suppressed = DoesSuppressedOrRolledBackBodyFeaturesExists(m_pModelDoc);
            if (suppressed == 1 || suppressed == 2) {
                Refuse(suppressed == 1 ? kSuppressedFeaturesId : kRolledBackFeaturesId, SeverityWarning);
                return refused(suppressed == 1 ? "features of the part's body are suppressed"
                                               : "features of the part's body are rolled back");
            }
            VARIANT_BOOL rebuilt = VARIANT_FALSE;
            // The call must succeed and also report VARIANT_TRUE, which is -1 and not 1. The
            // rebuild comes before CheckErrorFeatures so that the errors looked at are those of
            // the rebuilt part.
            if (m_pModelDoc->ForceRebuild(1, &rebuilt) != S_OK || rebuilt != VARIANT_TRUE) {
                Refuse(kFeatureErrorsId, SeverityWarning);
                return refused("the part does not rebuild");
            }
            IModelDoc* model = m_pModelDoc;
            if (multiBody->CheckErrorFeatures(model) == 1) {
                Refuse(kFeatureErrorsId, SeverityWarning);
                return refused("features of the part's history have errors");
            }
        }
        // Goes in as the chosen body and may come back as another one; an unchanged pointer means
        // the chosen body is kept.
        IBody* copiedBody = body;
        if (CopyExistingFeatsNGetFeatSuppressedBody(feature, copiedBody) == 0)
            return refused("the features of the part's history cannot be copied");
        // A single-body part gives the body with the copied features rolled back.
        if (copiedBody != body) {
            CComQIPtr<IBody2> rolledBack(copiedBody);
            if (!rolledBack) return refused("the part's body without its features cannot be had");
            body = rolledBack.p;
        }
    }

    // Must follow the last use of choice.features. The chosen body is not affected, since it does
    // not come from these arrays.
    choice.Free();
    // A feature that stands in for a missing import is not stored as the imported one;
    // m_pImportedFeature then keeps its earlier value, and the count below uses that.
    if (feature && feature.p != KVReplacedHostFeature()) m_pImportedFeature = feature;
    m_nFeaturesBeforeEdited = HostFeaturesBefore(m_pModelDoc, m_pImportedFeature);
    m_OriginalBody = MOD_BODY(static_cast<IBody*>(body));

    // Takes its own reference before partBody lets go, because body is a bare pointer and partBody
    // may hold its last reference. Swapping the two lines could leave body dangling.
    CComPtr<IBody2> keptBody(body);
    partBody.Release();
    LONG faults = 0;
    // A failed call and a nonzero fault count are refused alike.
    if (FAILED(keptBody->Check(&faults)) || faults != 0) {
        Refuse(kBodyCheckFailedId, SeverityInformation, true);
        return refused("the host's check of the body finds it faulty");
    }

    // This separate copy is what RestorePartStatus later rebuilds the part from, so work on the
    // other bodies must not reach it.
    m_SavedOriginalBody = m_OriginalBody.copy();
    CDisplayManager* display = GetDisplayManager();
    if (display != nullptr) {
        // The display manager has to receive the body first, since the working body is then
        // fetched from it.
        display->SetBodyToDisplay(m_OriginalBody);
        display->GetBodyForProcessing(m_WorkingBody);
    }
    // Copied before redundant topology is removed, so it keeps the faces of the working body as
    // they were delivered.
    m_InitialWorkingBody = m_WorkingBody.copy();

    const bool editing = IsDoingEditFeature();
    if (editing && m_EditFaces.num_ents() > 0) {
        MODENT_LIST linked;
        bool allFound = true;
        // Relinking is all or nothing: if the third of four faces has no partner, the loop stops,
        // the two links found are dropped and m_EditFaces stays as it was.
        for (int i = 0; i < m_EditFaces.num_ents() && allFound; ++i) {
            const MOD_FACE face = FindBodyFaceLocallyLinkedTo(m_WorkingBody, MOD_FACE(m_EditFaces[i]));
            if (face.isNULL()) allFound = false;
            else linked.push(face);
        }
        if (allFound) m_EditFaces = linked;
    }

    const int facesBefore = m_WorkingBody.num_faces();
    CArray<FRPosition, FRPosition&> editPoints;
    if (editing) {
        // The points are taken before the clean-up, which may take faces away; mapEFFaces uses
        // them afterwards to map the edit faces to the cleaned body.
        for (int i = 0; i < m_EditFaces.num_ents(); ++i) {
            FRPosition point = MOD_FACE(m_EditFaces[i]).getPointOnFace();
            editPoints.Add(point);
        }
    }
    m_WorkingBody.removeRedundantTopology();
    const int facesAfter = m_WorkingBody.num_faces();
    // An equal count, such as 10 before and 10 after, is mapped too; only a body that gained faces
    // skips this.
    if (editing && facesBefore >= facesAfter) m_EditFaces = mapEFFaces(m_WorkingBody, m_EditFaces, editPoints);

    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->SetBody(m_WorkingBody);
    return 1;
}

// ---- restore of the part -----------------------------------------------------------------------------

int KVDocument::RestorePartStatus() {
    // Answers 1 on every path. A good run gets its copied features pasted back, a failed run in
    // place has its original body rebuilt, and a failed run in a fresh part may have that part
    // closed.
    if (m_bRestorePartOnError != 1) return 1;
    if (g_pKVApp != nullptr) g_pKVApp->SetAPICallValue(1);
    KVFeatureCopier* copier = g_pKVApp != nullptr ? g_pKVApp->GetFeatureCopier() : nullptr;

    const auto closeJournalBlock = [] {
        if (MacroPlaysBack()) return;
        RecordJournalLine(L"#END IF");
        RecordJournalLine(L"'Korvath Block Commenting Up To This Line");
    };

    // An interactive end code of 2 leads to the restore even when no error was recorded.
    if (m_nErrorCode == KVErrorNone && m_nInteractiveEndCode != 2) {
        if (copier != nullptr) copier->PasteFeatures();
        closeJournalBlock();
        return 1;
    }

    if (m_bCreateFreshPartDocument == 0) {
        // The order matters: the tree is cleared, the base body is created, and only then are the
        // copied features pasted on top. A second copy is used so that m_SavedOriginalBody stays
        // available.
        DeleteFeatureTree();
        MOD_BODY restored = m_SavedOriginalBody.copy();
        if (restored.notNULL()) CreateFinalBaseBodyInPlace(restored);
        if (copier != nullptr) copier->PasteFeatures();
        closeJournalBlock();
    } else if (m_bFreshPartCreated == 1 && m_bRestoreOnClose == 1 && m_pModelDoc) {
        CComBSTR title;
        m_pModelDoc->GetTitle(&title);
        // Closing goes by title, so "Part1" is first renamed to "Part1KV_DEL". If the renaming
        // fails, the old title is used. The document pointers are released only after the close.
        CComBSTR discarded(title.ToWString() + L"KV_DEL");
        VARIANT_BOOL renamed = VARIANT_FALSE;
        const bool byNewTitle = m_pModelDoc->SetTitle(discarded, &renamed) == S_OK && renamed == VARIANT_TRUE;
        IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
        if (host != nullptr) host->CloseDocument(byNewTitle ? discarded : title);
        m_pModelDoc.Release();
        m_pModelDoc2.Release();
        m_pPartDoc.Release();
    }
    // Reached by both failure routes; the successful run returns earlier and keeps its undo list.
    ClearUndoList();
    return 1;
}

// ---- feature tree and fresh part --------------------------------------------------------------------

int KVDocument::DeleteFeatureTree() {
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    // During an edit whose tree is already gone there is nothing left to delete, and this counts
    // as success.
    if (controls->IsDoingEditFeature() == 1 && controls->IsFeatureTreeDeletedForEdit() == 1) return 1;
    if (m_pAutomaticRecogMgr != nullptr) {
        // The old planes are dropped before the system planes are added below; otherwise entries
        // for planes about to be deleted would remain in the lists.
        DeleteRefPlanesList();
        m_pAutomaticRecogMgr->GetReferencePlaneList().RemoveAll();
    }
    AddSysPlanestoRefPlaneList();
    // The deletion runs twice, and only the result of the second pass reaches the caller.
    DeleteCompleteFeatureTree2();
    return DeleteCompleteFeatureTree2();
}

int KVDocument::ProcessNewPartDocument() {
    int createSketch = 0;
    // The sketch is made only if the setting can be read and equals 1. An absent or different
    // setting still returns 1.
    if (GetHostRegistryValue(L"General", L"Create sketch on new part", 0, nullptr, &createSketch, nullptr) == 1 &&
        createSketch == 1) {
        if (m_pAutomaticRecogMgr != nullptr) m_pAutomaticRecogMgr->InsertSketch();
        DeleteFeatureTree();
    }
    return 1;
}

int KVDocument::TransferSettingsAcrossZQDocument() {
    if (!m_pOriginalModelDoc || !m_pModelDoc) return 0;
    // The host keeps no groups of integer document settings beyond its toggles, so the copy
    // is the real-valued preference and the toggle.
    TransferUserPrefDouble(kTransferredRealPreference);
    CComQIPtr<IPartDoc> originalPart(m_pOriginalModelDoc.p);
    if (originalPart) {
        double values[9] = {};
        // A failed read of the material values ends the transfer before the toggle is touched. An
        // original that is no part skips this step.
        if (FAILED(originalPart->GetMaterialPropertyValues(values))) return 0;
    }
    CComQIPtr<IModelDoc2> original(m_pOriginalModelDoc.p);
    IModelDoc2* originalDoc = original;
    short value = 0;
    if (GetDocToggle(originalDoc, kTransferredDocToggle, value) == 0) return 0;
    IModelDoc2* working = GetModelDoc2();
    return SetDocToggle(working, kTransferredDocToggle, value);
}

int KVDocument::TransferUserPrefDouble(int preference) {
    // The host has no real-valued user preferences: nothing to copy, and nothing refused.
    (void)preference;
    return 1;
}

int KVDocument::CreateGraphicsView() {
    // An existing view is kept even if the host's active view has changed since. A new one is made
    // only once the active view is in hand, so a failure leaves the member null and a later call
    // can try again.
    if (m_pGraphicsView != nullptr) return 1;
    if (!m_pModelDoc) return 0;
    CComPtr<IModelView> view;
    if (m_pModelDoc->GetActiveView(&view) != S_OK || !view) return 0;
    m_pGraphicsView = new ui_GraphicsView;
    m_pGraphicsView->Attach(view);
    return 1;
}

// Looks behind the given feature for SheetMetal, then ProcessBends, then FlatPattern. As
// changeState answers false, a completed walk returns 0; the 1 comes from the early exits, where
// no edit is running, an argument is null or the document does not answer.
int KVDocument::isSheetMetalDeleted(IFeature*& feature, IModelDoc2*& document, int& flag) {
    if (!IsDoingEditFeature() || document == nullptr || feature == nullptr) return 1;
    LONG state = 0;
    if (FAILED(document->GetType(&state))) return 1;

    // The host cannot change a feature's state from here; the state change answers as a
    // refused call would.
    const auto changeState = [](IFeature*) { return false; };
    const auto updateDocument = [document] {
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        document->ForceRebuild(0, &rebuilt);
    };

    int result = 0;
    bool bendsSeen = false;
    bool walkedPastBends = false;
    CComPtr<IFeature> sheetMetal;
    CComPtr<IFeature> current;
    feature->GetNextFeature(&current);
    while (current) {
        CComBSTR typeName;
        current->GetTypeName(&typeName);
        const std::wstring type = typeName.ToWString();
        // Until ProcessBends is met, the latest SheetMetal feature is remembered; after it, only
        // sketches may stand before FlatPattern.
        if (!bendsSeen) {
            if (type == L"ProcessBends") bendsSeen = true;
            else if (type == L"SheetMetal") sheetMetal = current;
        } else if (type == L"FlatPattern") {
            if (sheetMetal && changeState(sheetMetal)) {
                updateDocument();
                result = 1;
            }
            break;
        } else if (type != L"ProfileFeature") {
            // Any other type after the bends means that further features build on them, which the
            // decision below treats separately.
            walkedPastBends = true;
            break;
        }
        // Starts out null, so a failed call ends the walk just as the end of the tree does.
        CComPtr<IFeature> next;
        current->GetNextFeature(&next);
        current = next;
    }

    // SheetMetal, ProcessBends, ProfileFeature, FlatPattern takes the else branch, which tries the
    // state change unconditionally. With another feature after the bends, the first branch applies
    // and needs a nonzero flag or features copied for the edit. Without bends, only the flag
    // counts.
    if (!bendsSeen || walkedPastBends || result == 1) {
        const bool copied = CKVFeatureControls::GetInstance()->GetFeaturesCopiedForEdit() == 1;
        if (sheetMetal && (flag != 0 || (copied && bendsSeen)) && changeState(sheetMetal)) updateDocument();
    } else if (sheetMetal && changeState(sheetMetal)) {
        updateDocument();
    }
    return result;
}
