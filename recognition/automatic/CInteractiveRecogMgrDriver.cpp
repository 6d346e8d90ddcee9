// CInteractiveRecogMgr: opening interactive recognition (the dialog or a recognition page),
// the single entry of one interactive request, and the driver that carries the request out:
// it reads the request from the dialog, a page or the edit-feature run, builds the interactive
// feature, runs the recogniser of the requested type, registers the result, and on failure
// restores the selection and tells the user why, by message or by the failure bubble.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "core/KorvaxFuncEntryPoints.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "document/KVSelectionManager.h"
#include "environment/KVHelpSystem.h"
#include "environment/Outcome.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/KVFeature.h"
#include "modeler/PartLinks.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/patterns/CUdfRecogMgr.h"
#include "recognition/interactive/CIAFeat.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "ui/CKVNewPropertyPage.h"
#include "ui/CPropertyPageDialog.h"
#include "verification/CEditFeatureRecognMgr.h"

#include <exception>

// One record carries a request through the run: ReadRequest fills it, HandRequestToRecognisers
// copies it to the shared selection set, and Dispatch or RecognizeEditedRequest picks the
// recogniser. RunInteractiveRecognition owns the order. It keeps a linked copy of the starting
// body, recognises, lets Replicate repeat the result when asked, and then either registers the
// feature and moves the document on to the body without it, or puts the kept copy back. Two
// file-level flags carry progress and repetition state between these steps and are cleared when a
// run finishes. RecognizeInteractiveFeature may settle a request as a base feature before the
// driver starts.
CInteractiveRecogMgr::FailureBubble CInteractiveRecogMgr::s_LastFailureBubble;

namespace {

// The switch is held by pointer and read at each use, so a changed value takes effect on the next
// call. In page mode 1 selects the old page and 0 the new one.
int* g_pOldPropertyPageSwitch = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");
int* g_pOldFeatureEditSwitch = RegisterDebugVariable(L"OLD_FEATURE_EDIT");

// The same string captions the message boxes and gives the failure bubble its title.
constexpr UINT kCaptionProduct = 26000;
constexpr UINT kMessageDeleteFacesFailed = 26010;
constexpr UINT kMessageEditRecognitionFailed = 32991;
constexpr UINT kMessageSheetMetalRefused = 32888;
constexpr UINT kBubbleText = 25115;
// The sheet metal code starts at 5 in each run. Of the values a recogniser may leave there, the
// driver singles out 3, which gets its own message.
constexpr int kSheetMetalNotRecognised = 5;
constexpr int kSheetMetalRefused = 3;

// These numbers are compared directly with what the pages and the dialog return from
// GetFeatureType, so they must not be renumbered. The value 12 has no name here and would go to
// the extrude chain in Dispatch.
enum InteractiveType {
    kBossExtrude = 0,
    kCutExtrude = 1,
    kFillet = 2,
    kChamfer = 3,
    kDraft = 4,
    kBossRevolve = 5,
    kCutRevolve = 6,
    kHoleWizard = 7,
    kThicken = 8,
    kRib = 9,
    kDeleteFaces = 10,
    kShell = 11,
    kBaseFlange = 13,
    kSketchBend = 14,
    kEdgeFlange = 15,
    kHem = 16,
    kSweep = 17,
    kCutSweep = 18,
    kMiterFlange = 19,
    kLoft = 20,
};

/// Where a request comes from.
enum class RequestSource { OldPage, DefaultPage, EditRun, Dialog };

/// One request as its source gives it.
struct Request {
    // A source overwrites just the fields it knows. An edit run sets the faces alone, so its type
    // stays 0, which is also kBossExtrude; code that handles edit runs must therefore look at the
    // source and not at the type.
    RequestSource source = RequestSource::Dialog;
    int type = 0;
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST secondFaces;
    int deleteFaces = 0;
    int recognizeSimilar = 0;
    int ribNormalToSketch = 0;
    /// The bends of a sketched-bend request beyond the one it recognised.
    CObList sketchBendRecords;
};

CKVPropertyPageControls* PageControls() { return CKVFeatureControls::GetInstance()->GetPropertyPageControls(); }

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

CInteractiveSelectionSet* SharedSelection() { return g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr; }

// Without an application object the mode counts as page mode, so the page branches are the
// default.
bool PageMode() { return g_pKVApp == nullptr || g_pKVApp->GetPageMode() == 1; }

bool MacroRuns() {
    // A running macro keeps the property page closed and suppresses the failure messages, so that
    // playback is not held up by a window.
    return g_pKVApp != nullptr && g_pKVApp->GetJournalManager() != nullptr &&
           g_pKVApp->GetJournalManager()->GetMacroRunStatus() == 1;
}

bool EditRunning() { return OperationControls()->IsDoingEditFeature() == 1; }

// The application's active document is preferred. The manager's own document stands in when there
// is no application or no active document, so the result is null only if the fallback is.
KVDocument* CurrentDocument(KVDocument* fallback) {
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    return current != nullptr ? current : fallback;
}

/// Reads the request from the source the mode and the page switch choose; false when the
/// dialog is the source and there is none.
bool ReadRequest(KVDocument& document, CInteractiveRecogMgr& manager, Request& request) {
    CInteractiveSelectionSet* selection = SharedSelection();
    // The order of the sources matters: page mode with switch 1 or 0 is settled first, even during
    // an edit run. The edit run and the dialog are reached outside page mode, or with another
    // switch value.
    if (PageMode() && *g_pOldPropertyPageSwitch == 1) {
        CPropertyPageDialog* page = manager.GetOldPage();
        if (page == nullptr) return false;
        request.source = RequestSource::OldPage;
        request.type = page->GetFeatureType();
        page->GetSelectedFaces(request.faces);
        page->GetSelectedEdges(request.edges);
        page->GetSecondSelectionFaces(request.secondFaces);
        // The old page's answer is reduced to 0 or 1 here, because the driver later tests this
        // field both for being 1 and for being different from 0.
        request.deleteFaces = page->GetDeleteFaces() == 1 ? 1 : 0;
        request.recognizeSimilar = page->GetOptions().m_bRecognizeSimilarIAFeats;
        request.ribNormalToSketch = page->GetOptions().m_bRibNormalToSketch;
        return true;
    }
    if (PageMode() && *g_pOldPropertyPageSwitch == 0) {
        // The new page keeps its picks in the shared selection set, so without that set there is
        // no request to read.
        if (selection == nullptr) return false;
        request.source = RequestSource::DefaultPage;
        request.type = PageControls()->GetFeatureType();
        selection->GetFaces(request.faces);
        selection->GetEdges(request.edges);
        selection->GetMarkedFaces(request.secondFaces);
        request.deleteFaces = PageControls()->GetDeleteFaces();
        request.recognizeSimilar = PageControls()->GetRecognizeSimilar();
        request.ribNormalToSketch = PageControls()->GetRecognizeRibNormalToSketch();
        return true;
    }
    if (EditRunning()) {
        request.source = RequestSource::EditRun;
        // The type is left unset on purpose of the flow: RecognizeEditedRequest finds out whether
        // the region is a fillet, holes or a chamfer and reports the type back.
        request.faces = document.m_EditFaces;
        return true;
    }
    CIAFeat* dialog = manager.GetIAFeatDlg();
    // With no dialog the function returns false, and the driver ends with 0 before it has
    // allocated a feature.
    if (dialog == nullptr) return false;
    request.source = RequestSource::Dialog;
    request.type = dialog->GetFeatureType();
    request.deleteFaces = dialog->GetDeleteFacesMode();
    request.recognizeSimilar = dialog->GetRecognizeSimilar();
    // The dialog's lists are the shared selection set's: what the user picked in them.
    if (selection != nullptr) {
        selection->GetFaces(request.faces);
        selection->GetEdges(request.edges);
        selection->GetMarkedFaces(request.secondFaces);
    }
    return true;
}

/// The recognisers read the shared selection set: it carries the request's entities and type.
void HandRequestToRecognisers(const Request& request) {
    // This runs after the point pick and recognise-other steps, which are handed the request's
    // type and lists, so that the recognisers see the request as those steps left it.
    CInteractiveSelectionSet* selection = SharedSelection();
    if (selection == nullptr) return;
    selection->CopyFaces(request.faces);
    selection->SetEdges(request.edges);
    selection->SetMarkedFaces(request.secondFaces);
    selection->SetFeatureType(request.type);
    // The type is written to the page controls as well as to the selection set, so the two agree
    // even when the request came from the dialog or an edit run.
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(request.type);
}

/// The faces of the tree's body that stand for the selected faces: one per selected face with
/// a part link, matched through that link.
MODENT_LIST TreeFacesOf(const MODENT_LIST& faces, const MODENT_LIST& treeFaces) {
    MODENT_LIST result;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE source = GetPartLinkFace(MOD_FACE(faces[i]));
        // A selected face without a part link has nothing to be matched by and is left out, so the
        // result can be shorter than the selection and its indices need not line up with it.
        if (source.isNULL()) continue;
        for (int j = 0; j < treeFaces.num_ents(); ++j) {
            const MOD_FACE tree(treeFaces[j]);
            if (GetPartLinkFace(tree) == source) {
                result.push(tree);
                // The first tree face with the same link is taken. Without the break, a part face
                // that is split on the tree body would give several entries for one selected face.
                break;
            }
        }
    }
    return result;
}

MODENT_LIST TreeBodyFaces(KVDocument& document) {
    MODENT_LIST faces;
    CPFTreeMgr* tree = nullptr;
    document.GetParallelFeatureTreeMgr(tree);
    MOD_BODY body;
    // No tree, no body or a null body all leave the list empty. TreeFacesOf then finds no match
    // and returns an empty list too.
    if (tree != nullptr && tree->GetBody(body) != 0 && body.notNULL()) body.all_faces(faces);
    return faces;
}

/// The extrude chain of the types without a recogniser of their own: 1 when an extrude of the
/// requested kind was recognised; faceExtrude tells that the face extrude gave it.
int RecognizeExtrudeChain(CInteractiveFeature& feature, int type, bool& faceExtrude) {
    bool selectedFacesExtrude = false;
    // The attempts run in this order and the first success ends the search: the extrude from the
    // selection, the one from a single face, the one from the selected faces, and last the face
    // extrude. If all four fail the result is 0.
    if (feature.RecognizeExtrude(21) == 0 && feature.RecognizeExtrudeFromSingleFace() == 0) {
        if (feature.RecognizeExtrudeFromSelectedFaces() != 0) {
            selectedFacesExtrude = true;
        } else {
            if (feature.RecognizeExtrudeFromFaces() == 0) return 0;
            faceExtrude = true;
        }
    }
    // An extrude from the selected faces is accepted as it is; the check of its kind below is
    // skipped.
    if (selectedFacesExtrude) return 1;
    int kind = 0;
    if (type == kBossExtrude) kind = KVFeatureBossExtrude;
    else if (type == kCutExtrude) kind = KVFeatureCutExtrude;
    else return 0;
    // A success of one of the first two attempts is not final: the recogniser must still confirm
    // the requested kind. For a boss request, if RecognizeExtrude succeeds but no boss extrude is
    // confirmed, the face extrude is tried as the last resort and faceExtrude becomes true.
    if (!faceExtrude && feature.RecognizeWithFeatureRecognizer(1, &kind) != 0) return 1;
    if (faceExtrude) return 1;
    if (feature.RecognizeExtrudeFromFaces() == 0) return 0;
    faceExtrude = true;
    return 1;
}

/// The edit dispatch: a fillet, else the holes of the edited faces, else a chamfer. 1 with a
/// feature to register, 2 when only the hole recognition succeeded (the working body changed,
/// nothing to register), 0 on failure (the working body is back at restore).
int RecognizeEditedRequest(KVDocument& document, CInteractiveRecogMgr& manager, CInteractiveFeature& feature,
                           const Request& request, const MOD_BODY& restore, int& type) {
    // The fillet attempt comes first and ends the dispatch when it succeeds, so neither the local
    // face list nor the document's working body is touched in that case.
    if (feature.RecognizeFillet() != 0) {
        type = kFillet;
        return 1;
    }
    if (CLocalFeatureRecogMgr* local = document.GetLocalRecogMgr()) {
        MODENT_LIST& faces = local->GetLocalFaceList();
        // The hole search is local to the edited faces. The list is cleared first, or faces of an
        // earlier run would be searched along with them.
        faces.clear();
        faces.add(request.faces);
    }
    if (CHolesManager* holes = document.GetHolesManager()) {
        MOD_BODY withoutHoles;
        if (holes->RecognizeAutomatic(manager.GetWorkingBody(), withoutHoles) == 1) {
            // The holes manager has dealt with the holes itself, so only the body moves on here.
            // The feature gets the same body because the driver reads its result from there,
            // although the feature itself is not registered.
            document.m_WorkingBody = withoutHoles;
            feature.SetBodyWithoutFeature(withoutHoles);
            type = kHoleWizard;
            return 2;
        }
    }
    // A failed status of 2 rules out the chamfer attempt altogether: the left operand is tested
    // first, so RecognizeChamfer is not called then.
    if (KVDocument::m_bEditFeatureFailedStatus == 2 || feature.RecognizeChamfer() == 0) {
        document.m_WorkingBody = restore;
        return 0;
    }
    type = kChamfer;
    return 1;
}

/// The recogniser of the request's type: non-zero on success, with the type the feature takes.
int Dispatch(CInteractiveFeature& feature, Request& request, int& sheetMetalCode, bool& faceExtrude,
             int& draftRecognised) {
    switch (request.type) {
    case kFillet: return feature.RecognizeFillet();
    case kChamfer: return feature.RecognizeChamfer();
    case kRib: return request.ribNormalToSketch == 0 ? feature.RecognizeRib() : feature.RecognizeRibNetwork();
    case kSweep: return feature.RecognizeSweep();
    case kCutSweep: return feature.RecognizeCutSweep();
    case kDraft: {
        const int result = feature.RecognizeDraft();
        if (result != 0) draftRecognised = 1;
        return result;
    }
    // The loop recogniser is a fallback and runs only when the plain cut revolve gives 0. Its
    // value is returned unchanged, and ReplicationWanted accepts a result of exactly 1.
    case kCutRevolve: return feature.RecognizeCutRevolve() != 0 ? 1 : feature.RecognizeCutRevolveFromLoop();
    case kBossRevolve: return feature.RecognizeBossRevolve();
    case kHoleWizard: return feature.RecognizeHoleWizard();
    case kThicken: return feature.RecognizeThicken();
    case kShell: return feature.RecognizeShell();
    // Base flanges are not recognised from this switch. The 0 sends the request down the driver's
    // failure path, as it does for lofts.
    case kBaseFlange: return 0;
    case kSketchBend: return feature.RecognizeSketchBends(request.sketchBendRecords, sheetMetalCode);
    case kEdgeFlange: return feature.RecognizeEdgeFlange(sheetMetalCode);
    case kHem: return feature.RecognizeHemFlange(sheetMetalCode);
    case kMiterFlange: return feature.RecognizeMiterFlange(sheetMetalCode);
    case kLoft: return 0;
    default: return RecognizeExtrudeChain(feature, request.type, faceExtrude);
    }
}

/// Whether the recognised feature may be repeated on the part's matching face sets.
bool ReplicationWanted(const CInteractiveFeature& feature, const Request& request, int result, bool faceExtrude) {
    // Repetition needs a plain success of 1, the similar option switched on and no delete-faces
    // request. If one of them is missing, the later checks are not made.
    if (result != 1 || request.recognizeSimilar != 1 || request.deleteFaces != 0) return false;
    const int second = request.secondFaces.num_ents();
    bool typeAllows = false;
    switch (request.type) {
    case kBossExtrude:
    // One second face is accepted only when the face extrude produced the feature. For example, a
    // cut extrude with one second face found by RecognizeExtrude is not repeated, while the same
    // selection solved by the face extrude can be.
    case kCutExtrude: typeAllows = second == 0 || (second == 1 && faceExtrude); break;
    case kBossRevolve:
    case kCutRevolve:
    case kHoleWizard:
    case kRib: typeAllows = second == 0; break;
    case kSweep: typeAllows = second == 1; break;
    case kCutSweep: typeAllows = second == 1 || PageControls()->GetTypeSpecificOption() == 1; break;
    default: break;
    }
    int bodies = 0;
    auto& mutableFeature = const_cast<CInteractiveFeature&>(feature);
    mutableFeature.GetBodyCount(bodies);
    // A feature with its multi-body flag set is still repeated as long as it counts no more than
    // one body.
    return typeAllows && (mutableFeature.GetMultiBodyFlag(0) == 0 || bodies <= 1);
}

/// The delete-faces state of the source, read again for the failure message.
int DeleteFacesAgain(const Request& request, CInteractiveRecogMgr& manager) {
    // The request's own field is not used because the page or dialog can have changed during the
    // run. An edit run answers 0, so it goes on to the edit message instead.
    switch (request.source) {
    case RequestSource::DefaultPage: return PageControls()->GetDeleteFaces();
    case RequestSource::OldPage:
        return manager.GetOldPage() != nullptr && manager.GetOldPage()->GetDeleteFaces() == 1 ? 1 : 0;
    case RequestSource::Dialog: return manager.GetIAFeatDlg() != nullptr ? manager.GetIAFeatDlg()->GetDeleteFacesMode() : 0;
    case RequestSource::EditRun: return 0;
    }
    return 0;
}

// The driver's state across the runs a page's sequences nest: whether a run started the
// progress dialog, and whether the last repetition succeeded.
int g_bProgressStarted = 0;
// Replicate sets this flag, but the driver reads it even in runs where Replicate was not called.
// Clearing it at the end of a run keeps an old success from being taken for a new one.
int g_bReplicated = 0;

constexpr UINT kProgressText = 32877;
constexpr UINT kCancelQuestion = 25120;
constexpr UINT kHostYes = 6;

void SetRepetitionProgress(KVDocument& document) {
    CString text;
    {
        CResourceSwitch resources;
        text.LoadString(kProgressText);
    }
    // The indicator starts at 0 on a range up to 100; Replicate moves it to its maximum once the
    // repetition is over.
    document.SetProgressIndicatorState(1, text, 0, 100);
}

/// The cancel checks of a repetition: 1 when the user stopped it.
int RepetitionCancelled(KVDocument& document, KVDocument* current) {
    // A cancel request counts only when the user confirms it. Any other answer starts the progress
    // dialog again and the work goes on, with the flag holding whether the new dialog came up.
    if (g_bProgressStarted != 0 && document.IsKVProgressDlgCancelRequested() == 1) {
        CResourceSwitch resources;
        if (Outcome(0, SeverityQuestion).Display(kCancelQuestion, kCaptionProduct) == kHostYes) return 1;
        g_bProgressStarted = document.StartProgressIndicatorDlg();
    }
    // Replicate starts no progress dialog in an automatic draft run, so the cancel is read from
    // the document here and is taken without a question.
    if (current != nullptr && current->m_bAutoDraftRun == 1 && document.IsAFRCancelRequested() == 1) return 1;
    return 0;
}

/// Appends the faces (edges) of the copy's list linked to the same part face (edge) as the
/// given one; none for one without a part link.
void AppendCounterpartFaces(const MODENT_LIST& copyFaces, const MOD_FACE& face, MODENT_LIST& out) {
    // Without this test, a face that has no link would match each copy face that has none either.
    const MOD_FACE source = GetPartLinkFace(face);
    if (source.isNULL()) return;
    // There is no break here, unlike in TreeFacesOf: if two copy faces share the link, both are
    // added, and the count check in Replicate then notices that the selection was not found one to
    // one.
    for (int j = 0; j < copyFaces.num_ents(); ++j)
        if (GetPartLinkFace(MOD_FACE(copyFaces[j])) == source) out.push(copyFaces[j]);
}

void AppendCounterpartEdges(const MODENT_LIST& copyEdges, const MOD_EDGE& edge, MODENT_LIST& out) {
    const MOD_EDGE source = GetPartLinkEdge(edge);
    if (source.isNULL()) return;
    for (int j = 0; j < copyEdges.num_ents(); ++j)
        if (GetPartLinkEdge(MOD_EDGE(copyEdges[j])) == source) out.push(copyEdges[j]);
}

/// Repeats the recognised feature on every face set of the part that matches its faces and the
/// selection (recognise similar). The copies go to replicas and the body left after all of
/// them to after; g_bReplicated tells whether the repetition ran. cancelled is set when the
/// user stopped it.
void Replicate(KVDocument& document, CInteractiveRecogMgr& manager, CInteractiveFeature& feature,
               const Request& request, CObList& replicas, MOD_BODY& after, int& cancelled) {
    KVDocument* current = CurrentDocument(&document);
    const bool autoDraft = current != nullptr && current->m_bAutoDraftRun == 1;
    document.WindowRedraw();
    // The dialog is started only if no earlier step of the run has done so. An automatic draft run
    // does without it, and the progress calls below are skipped while the flag is 0.
    if (g_bProgressStarted == 0 && !autoDraft) g_bProgressStarted = document.StartProgressIndicatorDlg();
    if (g_bProgressStarted != 0) SetRepetitionProgress(document);

    // The faces the recognition took away: those of the body before it that no face of the
    // body after it stands on.
    const MOD_BODY& input = feature.GetWorkingBody();
    // This body may be null; the kept list then stays empty and all faces of the input count as
    // removed.
    const MOD_BODY& without = feature.GetBodyWithoutFeature();
    MODENT_LIST removed;
    input.all_faces(removed);
    MODENT_LIST kept;
    if (without.notNULL()) without.all_faces(kept);
    for (int i = 0; i < kept.num_ents(); ++i) {
        const MOD_FACE face(kept[i]);
        // The point of the kept face closest to the origin serves as a sample that lies on the
        // face. A candidate must contain that point and also have the same geometry, since a point
        // on a shared edge lies on neighbouring faces as well.
        const FRPosition point = face.get_closest_point(FRPosition(0, 0, 0));
        for (int j = 0; j < removed.num_ents(); ++j) {
            const MOD_FACE candidate(removed[j]);
            if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) {
                // Each kept face strikes out at most one candidate. With seven faces before and
                // six after, all of them matched, one face is left as the feature's own.
                removed.remove(j);
                break;
            }
        }
    }
    if (RepetitionCancelled(document, current) != 0) {
        cancelled = 1;
        return;
    }

    // The repetition works on a copy, so the feature's working body stays as it is. Face and edge
    // handles of the input do not belong to the copy, which is why each list below is carried over
    // through part links.
    const MOD_BODY copy = input.copy();
    MODENT_LIST copyFaces;
    copy.all_faces(copyFaces);
    const int type = request.type;
    // Ribs, and extrudes picked by edges with no second face, are described by the faces the
    // feature lists itself. The other types use the faces found missing from the body.
    const bool faceListCase = type == kRib || ((type == kBossExtrude || type == kCutExtrude) &&
                                               request.edges.num_ents() > 0 && request.secondFaces.num_ents() == 0);
    MODENT_LIST featureFaces;
    if (faceListCase) {
        MODENT_LIST listed;
        feature.GetFeatureFaces(listed);
        for (int i = 0; i < listed.num_ents(); ++i) {
            const MOD_FACE source = GetPartLinkFace(MOD_FACE(listed[i]));
            if (source.isNULL()) continue;
            const MOD_FACE onCopy = FindBodyFaceLinkedTo(copy, source);
            // Listed faces without a link, or without a counterpart on the copy, are dropped
            // silently. The test of the face count below is waived for this case, so such losses
            // do not stop the repetition.
            if (onCopy.notNULL()) featureFaces.push(onCopy);
        }
    } else {
        for (int i = 0; i < removed.num_ents(); ++i)
            AppendCounterpartFaces(copyFaces, MOD_FACE(removed[i]), featureFaces);
    }
    MODENT_LIST selectedFaces;
    for (int i = 0; i < request.faces.num_ents(); ++i) {
        MOD_FACE selected(request.faces[i]);
        // A sweep's profile is its end face when the end face has fewer inner loops.
        const bool sweep = type == kSweep || (type == kCutSweep && PageControls()->GetTypeSpecificOption() == 0);
        if (sweep && request.secondFaces.num_ents() > 0) {
            const MOD_FACE end(request.secondFaces[0]);
            // The comparison is with the first selected face. If the profile has two inner loops
            // and the end face one, the end face takes the place of the selected face.
            if (end.num_internal_loops() < MOD_FACE(request.faces[0]).num_internal_loops()) selected = end;
        }
        AppendCounterpartFaces(copyFaces, selected, selectedFaces);
    }
    MODENT_LIST copyEdges;
    copy.all_edges(copyEdges);
    MODENT_LIST selectedEdges;
    for (int i = 0; i < request.edges.num_ents(); ++i)
        AppendCounterpartEdges(copyEdges, MOD_EDGE(request.edges[i]), selectedEdges);
    // This is the last cancel check before the search itself. Nothing has been registered yet, so
    // returning here leaves only local copies behind.
    if (RepetitionCancelled(document, current) != 0) {
        cancelled = 1;
        return;
    }

    // Only a selection found whole on the copy can be looked for elsewhere.
    g_bReplicated = (featureFaces.num_ents() == removed.num_ents() || faceListCase) &&
                            selectedFaces.num_ents() == request.faces.num_ents() &&
                            selectedEdges.num_ents() == request.edges.num_ents()
                        ? 1
                        : 0;
    // The flag first says that the selection was found whole and then takes over the outcome of
    // the repetition. For example, three selected faces of which one has no link give two
    // counterparts, so the flag is 0 and the manager is not asked.
    if (g_bReplicated != 0) {
        CUdfRecogMgr* repetition = document.GetUdfRecogMgr();
        g_bReplicated = repetition != nullptr
                            ? repetition->ReplicateFeature(copy, featureFaces, selectedFaces, selectedEdges, without,
                                                           replicas, after, manager.GetInteractiveFeatureManager(), type)
                            : 0;
    }

    if (g_bProgressStarted != 0) {
        document.SetProgressIndicatorValToMax();
        if (document.IsKVProgressDlgCancelRequested() == 1) {
            // If the repetition gave nothing, the cancel is accepted without asking. If it
            // succeeded, the user is asked first, because confirming throws the finished copies
            // away.
            if (g_bReplicated == 0) {
                cancelled = 1;
            } else {
                CResourceSwitch resources;
                if (Outcome(0, SeverityQuestion).Display(kCancelQuestion, kCaptionProduct) == kHostYes)
                    cancelled = 1;
                else
                    g_bProgressStarted = document.StartProgressIndicatorDlg();
            }
        }
        document.WindowRedraw();
    }
}

void ShowMessage(UINT text) {
    CResourceSwitch resources;
    // The caption is the same for each message; only the text differs.
    Outcome(0, SeverityInformation).Display(text, kCaptionProduct);
}

/// The host's screen point for the bubble: beside the top-right corner of the active view
/// when there is one. The host stand-in has no view windows, so the bubble stands at the
/// origin.
void BubbleTipPosition(long& x, long& y) {
    x = 0;
    y = 0;
}

} // namespace

// ---- opening interactive recognition ------------------------------------------------------------

int CInteractiveRecogMgr::StartInteractiveRecognition() {
    if (m_pDocument == nullptr) return 0;
    KVDocument& document = *m_pDocument;
    // Switched-off interactive recognition is reported as success, because there is simply nothing
    // to open.
    if (KVDocument::m_bRecognizeInteractiveFeatures == 0) return 1;
    CKVKorvathModelDocOperationControls* controls = OperationControls();
    // In an edit run a part that was already prepared is not prepared a second time.
    if (controls->IsDoingEditFeature() == 1 && controls->IsPartPreparedForEdit() != 0) return 1;
    try {
        document.PreparePartForIFR();
        CResourceSwitch resources;
        if (controls->IsDoingEditFeature() != 1) {
            const bool pageMode = PageMode();
            // A dialog of an earlier interactive stage gives way to the new one.
            if (!pageMode) {
                SetIAFeatDlg(new CIAFeat());
                // The modeless dialog must come up before the graphics view is created. A failure
                // returns 0 and leaves the property page flag unset.
                if (m_pDialog->CreateModeless() != 1) return 0;
            }
            document.CreateGraphicsView();
            // The page is shown only in page mode and outside a macro run. Its return value is not
            // part of the result, so the start can succeed without a visible page.
            if (!MacroRuns() && pageMode) ShowPropertyManagerPage();
        }
        document.m_bPropertyPageMode = 1;
        return 1;
    } catch (const std::exception&) {
        // The exception stops here: the caller learns of it through the 0 and through the error
        // code kept in the document.
        document.m_nErrorCode = KVErrorException;
        return 0;
    }
}

int CInteractiveRecogMgr::ShowPropertyManagerPage() {
    if (*g_pOldPropertyPageSwitch != 1) {
        // Any switch value other than 1 leads to the new page, whose single instance is asked for
        // with 1 here, while the driver asks with 0 when it records or restores a selection.
        CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(1);
        return page != nullptr && page->ShowPage(1, 0) == 1 ? 1 : 0;
    }
    if (m_pOldPage == nullptr) {
        // The old page is created once and kept for later calls, and only when the document has a
        // model document to show it for.
        if (m_pDocument == nullptr || !m_pDocument->m_pModelDoc) return 0;
        m_pOldPage = new CPropertyPageDialog();
    }
    return m_pOldPage->ShowPage();
}

int CInteractiveRecogMgr::RecognizeInteractiveFeature() {
    if (KVDocument::m_bRecognizeInteractiveFeatures == 0) {
        AfxMessageBox(L"Interactive Feature Recognition is Disabled", MB_OK);
        return 0;
    }
    if (PageMode()) {
        // A delete-faces request must not be taken for a base feature, so the base attempt is made
        // only when that option is off. A missing old page counts as off.
        bool tryBase = false;
        if (*g_pOldPropertyPageSwitch == 0) tryBase = PageControls()->GetDeleteFaces() == 0;
        else if (*g_pOldPropertyPageSwitch == 1) tryBase = m_pOldPage == nullptr || m_pOldPage->GetDeleteFaces() != 1;
        if (tryBase && RecognizeBaseFeatureFromSelection() == 1) {
            if (m_pDocument != nullptr) {
                m_pDocument->m_bPropertyPageMode = 0;
                // The mark set here makes the driver skip the document's feature list when it
                // registers a feature; the feature then goes to the interactive manager alone.
                if (CInteractiveRecogMgr* manager = m_pDocument->GetInteractiveRecogMgr()) manager->m_bEditBase = 1;
            }
            return 1;
        }
    }
    m_bNewRequest = 1;
    // The failure bubble appends this text, so it is emptied before the run. Otherwise a message
    // from an earlier request would appear under the new failure.
    if (KVDocument* current = CurrentDocument(m_pDocument)) current->m_strLastRecognitionError.Empty();
    return RunInteractiveRecognition();
}

int CInteractiveRecogMgr::RecognizeEditedFeatureRegion() {
    CEditFeatureRecognMgr recogniser(this);
    return recogniser.Recognize();
}

// ---- the driver -----------------------------------------------------------------------------------

int CInteractiveRecogMgr::RunInteractiveRecognition() {
    if (m_pDocument == nullptr) return 0;
    KVDocument& document = *m_pDocument;
    KVDocument* current = CurrentDocument(m_pDocument);
    int sheetMetalCode = kSheetMetalNotRecognised;
    int result = 0;

    // The request is local to the run and holds copies of the picked entities, so the steps below
    // can go back to them after the page or the selection has changed.
    Request request;
    if (!ReadRequest(document, *this, request)) return 0;
    const bool defaultPage = request.source == RequestSource::DefaultPage;
    const bool pointPick = defaultPage && PageControls()->GetPointSelectionOption() == 1;
    const bool recognizeOther = defaultPage && PageControls()->GetRecognizeOther() == 1;
    // Recognise-other takes precedence when both options are on: the point pick is then neither
    // started here nor followed up at the end.
    if (pointPick && !recognizeOther) StartPointPick(request.type, request.faces, request.secondFaces);
    if (recognizeOther) StartRecognizeOther(request.type, request.faces);
    HandRequestToRecognisers(request);

    auto* feature = new CInteractiveFeature(m_pFeatureManager);
    feature->SetInteractiveType(0);
    // An edit can be running even when a page supplied the request, so the running state is
    // checked besides the source.
    const bool editing = request.source == RequestSource::EditRun || EditRunning();
    if (editing) {
        // An edit works on the body picked for it, while other requests take the part's current
        // body from the host.
        m_WorkingBody = document.m_PickBody;
    } else {
        CComPtr<IBody2> partBody;
        if (!document.m_pPartDoc || document.m_pPartDoc->GetBody(&partBody) != S_OK || !partBody) {
            // The feature has not been handed to the manager or to a list yet, so this early way
            // out has to delete it.
            delete feature;
            return 0;
        }
        m_WorkingBody = MOD_BODY(partBody.p);
    }
    // Two copies are made: the feature recognises on the first, and the second, which carries part
    // links, is kept to undo the attempt. Both are needed because recognition may change the body
    // it works on.
    MOD_BODY copy = m_WorkingBody.copy();
    feature->SetWorkingBody(copy);
    MOD_BODY restore = CopyBodyWithLocalPartLinks(m_WorkingBody);

    if (request.source == RequestSource::OldPage) {
        if (KVSelectionManager* selection = document.GetSelectionManager()) selection->SavePageSelection(restore);
    } else if (defaultPage) {
        if (CKVNewPropertyPage* page = CKVNewPropertyPage::GetInstance(0)) page->RecordSelectionOnBody(restore);
    }
    if (editing) {
        if (CInteractiveSelectionSet* selection = SharedSelection()) selection->CopyFaces(request.faces);
    }
    // The counterparts on the tree body are looked up before recognition starts, while the
    // selected faces are still those of the unchanged body.
    const MODENT_LIST treeFaces = TreeFacesOf(request.faces, TreeBodyFaces(document));

    bool faceExtrude = false;
    bool registerFeature = true;
    int type = request.type;
    int draftRecognised = 0;
    // Deleting faces goes before the edit dispatch and the type's recogniser, and it replaces the
    // requested type, so the feature and the later checks see kDeleteFaces.
    if (request.deleteFaces == 1) {
        result = feature->RecognizeDeleteFaces();
        type = kDeleteFaces;
    } else if (editing) {
        const int edited = RecognizeEditedRequest(document, *this, *feature, request, restore, type);
        // The value 2, meaning holes only, counts as a success but turns registration off: the
        // body change is kept and the feature object is deleted further down.
        result = edited != 0 ? 1 : 0;
        registerFeature = edited == 1;
    } else {
        result = Dispatch(*feature, request, sheetMetalCode, faceExtrude, draftRecognised);
    }
    if (draftRecognised == 1) m_bDraftRecognised = 1;
    if (result != 0) feature->SetInteractiveType(type);

    CObList replicas;
    MOD_BODY afterReplicas;
    int cancelled = 0;
    if (ReplicationWanted(*feature, request, result, faceExtrude))
        Replicate(document, *this, *feature, request, replicas, afterReplicas, cancelled);
    // A flag alone is not enough: there must be copies in the list and a body left after them. If
    // not, the single feature is registered and its own body is used.
    const bool replicated = g_bReplicated != 0 && !replicas.IsEmpty() && afterReplicas.notNULL();

    // A repetition the user stopped registers nothing.
    const bool registered = result != 0 && registerFeature && cancelled == 0;
    if (registered) {
        // From here on the manager knows the feature, so the delete branches below are reached
        // only for features that were not registered.
        m_pFeatureManager->Add(feature);
        document.NotifyPFTreeMgrOnTailClearUndo();
        document.TailClearUndo();
        if (m_bEditBase == 0) {
            feature->m_bInteractivePass = 1;
            document.GetFeatureList().AddTail(feature);
        }
        if (replicated) {
            for (POSITION at = replicas.GetHeadPosition(); at != nullptr;) {
                // GetNext moves the position on before the replica is used, so the loop is
                // independent of what registration does with the object.
                auto* replica = static_cast<CInteractiveFeature*>(replicas.GetNext(at));
                m_pFeatureManager->Add(replica);
                if (m_bEditBase == 0) {
                    replica->m_bInteractivePass = 1;
                    document.GetFeatureList().AddTail(replica);
                }
            }
            // RemoveAll empties the list without deleting the replicas, which are registered now.
            // If they stayed in it, the clean-up loop below would delete objects that the manager
            // still holds.
            replicas.RemoveAll();
            // With copies, the document goes on from the body that lacks the feature and all its
            // replicas; otherwise only the feature itself is taken out.
            document.m_WorkingBody = afterReplicas;
        } else {
            document.m_WorkingBody = feature->GetBodyWithoutFeature();
        }
        RegisterFurtherSketchBends(request.sketchBendRecords);
    }
    // Bends of a request that registers nothing belong to nobody else.
    while (!request.sketchBendRecords.IsEmpty()) delete request.sketchBendRecords.RemoveHead();
    // Copies that are not registered belong to nobody else.
    while (!replicas.IsEmpty()) delete static_cast<CInteractiveFeature*>(replicas.RemoveHead());

    // Finish.
    if (KVDocument::m_IsApiCall != 1) document.ClearSelection2();
    document.WindowRedraw();
    // A stopped repetition makes the whole request fail, even though the first feature was
    // recognised, so the branch below puts the starting body back.
    if (cancelled != 0 && request.recognizeSimilar == 1 && g_bProgressStarted != 0) result = 0;
    if (result != 0) {
        // The body is taken from the feature before the feature may be deleted below; the same
        // body goes to the host and to the undo list.
        MOD_BODY withoutFeature = replicated ? afterReplicas : feature->GetBodyWithoutFeature();
        feature->UpdateImportedBody(withoutFeature);
        document.AddtoUndoRedoList(withoutFeature.data());
        if (registered && type != kBossExtrude && type != kCutExtrude && type != kRib && type != kShell &&
            type != kEdgeFlange) {
            // The looked-up list is constant, so a modifiable copy is passed on. The types
            // excluded above do not receive the tree faces of the selection.
            MODENT_LIST faces = treeFaces;
            feature->AddFeatureFaces(faces);
        }
        // This is reached by an edit that found holes only: its body has been passed on above, and
        // nothing else holds the feature.
        if (!registered) delete feature;
        if (current != nullptr) m_bNothingRecognised = 0;
    } else {
        if (!editing) {
            // The host gets the kept body back first, and the selection is restored afterwards,
            // since it was recorded against that body. An edit run skips both steps.
            feature->UpdateImportedBody(restore);
            if (request.source == RequestSource::OldPage) {
                if (KVSelectionManager* selection = document.GetSelectionManager()) selection->RestorePageSelection();
            } else if (CKVNewPropertyPage* page = defaultPage ? CKVNewPropertyPage::GetInstance(0) : nullptr) {
                page->RestoreSelection();
            } else if (KVSelectionManager* selection = document.GetSelectionManager()) {
                // A request from the dialog recorded no page selection, so the current selection
                // is remapped to the body that was put back.
                selection->RemapSelectionToHostBody();
            }
        }
        delete feature;
    }
    // The local links were made for the kept copy and are removed on success and failure alike,
    // after the last use of that body.
    RemoveLocalPartLinks(restore);

    if (result == 0 && !MacroRuns()) {
        const bool autoDraft = current != nullptr && current->m_bAutoDraftRun == 1;
        // The messages exclude one another and the first that applies wins. A failed edit shows
        // the edit message even if the sheet metal code is 3, and the bubble is left for requests
        // with no special message.
        if (DeleteFacesAgain(request, *this) == 1) ShowMessage(kMessageDeleteFacesFailed);
        else if (editing) ShowMessage(kMessageEditRecognitionFailed);
        else if (sheetMetalCode == kSheetMetalRefused) ShowMessage(kMessageSheetMetalRefused);
        else if (!autoDraft && PageControls()->GetPointSelectionOption() == 0 &&
                 PageControls()->GetRecognizeOther() == 0)
            ShowRecognitionFailureBubble(type);
    }

    if (PageControls()->GetPointSelectionOption() == 1 && defaultPage && !recognizeOther)
        result = FollowPointPick(type, result);
    // This follow-up receives the requested type, while the point pick above receives the type
    // that recognition settled on. Either one may replace the result.
    if (recognizeOther) result = FollowRecognizeOther(request.type, request.faces, result);

    // The flags are reset after the follow-ups, which may nest further runs, so the next request
    // starts with no progress dialog and no repetition on record.
    g_bProgressStarted = 0;
    g_bReplicated = 0;
    document.EndProgressIndicatorDlg();
    return result;
}

void CInteractiveRecogMgr::ShowRecognitionFailureBubble(int type) {
    KVDocument* current = CurrentDocument(m_pDocument);
    FailureBubble bubble;
    bubble.shown = 1;
    BubbleTipPosition(bubble.x, bubble.y);
    {
        CResourceSwitch resources;
        bubble.title.LoadString(kCaptionProduct);
        bubble.text = kvsharu::detail::FormatStringTableText(kBubbleText, L"");
    }
    // The document's last error text is added after the general text; it is empty when the
    // recogniser left no reason.
    if (current != nullptr) bubble.text += current->m_strLastRecognitionError;
    const bool withLink = type == kBossExtrude || type == kCutExtrude || type == kFillet || type == kChamfer ||
                          type == kBossRevolve || type == kCutRevolve || type == kHoleWizard;
    // Seven types get a link, for which kind 2 and a callback name are stored. A failed rib, for
    // example, gets kind 0 and no callback.
    bubble.linkKind = withLink ? 2 : 0;
    if (withLink) bubble.callback = L"BubbleTipCallback";
    // A new bubble replaces the one shown before.
    s_LastFailureBubble = bubble;
}

void OnBubbleTipUrlClick() {
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    // A topic of 0 means that no help belongs to the last error, and the click then does nothing.
    const int topic = current != nullptr ? current->m_nLastRecognitionErrorId : 0;
    KVHelpSystem* help = KVHelpSystem::Instance();
    if (help == nullptr || topic == 0) return;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    // The fuller help call needs the host object; without it the topic is opened by its number
    // alone.
    if (host != nullptr) help->ShowHelp2(topic, g_pKVApp->GetCookie(), host, 1);
    else help->ShowHelp(topic, 1);
}
