// CIAFeat: the saved window rectangle, the intermediate option copies and the replay
// operations of the dialog's journal lines.
#include "recognition/interactive/CIAFeat.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/CDisplayManager.h"
#include "document/CKVIntermediateOption.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "document/KVSelectedObject.h"
#include "document/KVSelectionManager.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MODENT_LIST.h"
#include "environment/Outcome.h"
#include "modeler/PartLinks.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/automatic/detail/FaceLocator.h"
#include "recognition/families/RevolveGeometry.h"
#include "features/CIfrFeature.h"

#include <string>
#include <utility>
#include <vector>

CRect CIAFeat::m_rcSavedPosition(0, 0, 0, 0);

int CIAFeat::s_bBasicFeatures = 0;
int CIAFeat::s_bChamFil = 0;
int CIAFeat::s_bHoles = 0;
int CIAFeat::s_bRibFeatures = 0;
int CIAFeat::s_bAddRemoveVolumes = 0;
int CIAFeat::s_bSheetMetal = 0;

namespace {

bool TakesChainFlag(int type) {
    return type == 2 || type == 3 || type == 5 || type == 6 || type == 7 || type == 9;
}

constexpr UINT kCaptionProduct = 26000;
/// "Select exactly one face" of the automatic run with the sheet-metal option.
constexpr UINT kSheetMetalNeedsOneFace = 32887;
/// "Select faces" of the local run.
constexpr UINT kLocalNeedsFaces = 32865;

void ShowMessage(UINT text) {
    CResourceSwitch resources;
    Outcome(0, SeverityInformation).Display(text, kCaptionProduct);
}

/// The document options the automatic run changes and puts back afterwards.
struct AutomaticRunOptions {
    int automatic = KVDocument::m_bRecognizeAutomaticFeatures;
    int basic = KVDocument::m_bRecognizeBasicFeatures;
    int chamFil = KVDocument::m_bRecognizeChamFil;
    int holes = KVDocument::m_bRecognizeHoles;
    int addRemoveVolumes = KVDocument::m_bAddRemoveVolumes;
    int constraints = KVDocument::m_bAddConstraintsToSketch;
    int ribs = KVDocument::m_bRecoginzeRibFeatures;
    int sheetMetal = KVDocument::m_bRecognizeSheetMetal;

    void Restore() const {
        KVDocument::m_bRecognizeAutomaticFeatures = automatic;
        KVDocument::m_bRecognizeBasicFeatures = basic;
        KVDocument::m_bRecognizeChamFil = chamFil;
        KVDocument::m_bRecognizeHoles = holes;
        KVDocument::m_bAddRemoveVolumes = addRemoveVolumes;
        KVDocument::m_bAddConstraintsToSketch = constraints;
        KVDocument::m_bRecoginzeRibFeatures = ribs;
        KVDocument::m_bRecognizeSheetMetal = sheetMetal;
    }
};

/// The records of the current document's selection manager; null when there is none or it
/// holds no record.
const CObList* SelectionRecords() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    KVSelectionManager* manager = document != nullptr ? document->GetSelectionManager() : nullptr;
    if (manager == nullptr || manager->GetRecords().IsEmpty()) return nullptr;
    return &manager->GetRecords();
}

/// A record skips linking exactly when it was picked while the second list was active.
bool InList(const KVSelectedObject& record, int secondList) { return record.m_bNotLinked == secondList; }

int AppendListFaces(MODENT_LIST& faces, int secondList) {
    const CObList* records = SelectionRecords();
    if (records == nullptr) return 0;
    for (POSITION at = records->GetHeadPosition(); at != nullptr;) {
        const auto* record = static_cast<const KVSelectedObject*>(records->GetNext(at));
        if (record->Type() != KVSelectionFace || record->IsActive() == 0 || !InList(*record, secondList) ||
            record->m_bLinked != 0)
            continue;
        faces.add(static_cast<IUnknown*>(record->GetEntity()));
    }
    return faces.num_ents();
}

KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

/// Writes the dialog's command line, outside a replayed macro.
void JournalCommand(const wchar_t* command) {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal != nullptr && journal->GetMacroRunStatus() == 0) journal->WriteCommand(CString(command));
}

/// Where the host picked each face of its selection that the selection set takes as a face of
/// the first list (not a marked face), in the selection's order.
std::vector<std::pair<MOD_FACE, FRPosition>> HostFacePicks() {
    std::vector<std::pair<MOD_FACE, FRPosition>> picks;
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    CComPtr<ISelectionMgr> selection;
    if (!active || active->GetSelectionManager(&selection) != S_OK || !selection) return picks;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    for (LONG k = 1; k <= count; ++k) {
        CComPtr<IDispatch> object;
        if (FAILED(selection->GetSelectedObject(k, &object)) || !object) continue;
        CComQIPtr<IFace2> face(object.p);
        LONG mark = 0;
        if (!face || FAILED(selection->GetSelectedObjectMark(k, &mark)) ||
            mark == CInteractiveSelectionSet::kMarkedFaceMark)
            continue;
        double at[3] = {};
        const bool picked = SUCCEEDED(selection->GetSelectionPoint(k, at));
        picks.emplace_back(MOD_FACE(face.p), picked ? FRPosition(at[0], at[1], at[2]) : FRPosition());
    }
    return picks;
}

/// The replay selects the same faces again before the command runs. The host picks a face at
/// a point along its view, so each face is journalled at the point where the host picked it:
/// any other point of a face the view sees edge-on, or partly hidden, picks whatever lies in
/// front of it. A face that the host gives no point on (one selected by name) is journalled at
/// a point of its own.
void JournalSelectedFaces() {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal == nullptr || journal->GetMacroRunStatus() != 0) return;
    journal->WriteClearSelection();
    int written = 0;
    for (const auto& [face, at] : HostFacePicks()) {
        FRPosition point = at;
        if (face.get_closest_point(point).distance(point) > FR_KERN_RESABS) point = face.get_point_on_face();
        journal->WriteSelectByID(2, point, written++ > 0 ? 1 : 0);
    }
}

/// The host selection and the dialog's lists are emptied: faces, edges, up-to faces and loops.
void DropSelection(KVDocument& document, CIAFeat& dialog) {
    document.ClearSelection();
    if (KVSelectionManager* manager = document.GetSelectionManager()) {
        for (int type : {KVSelectionFace, KVSelectionEdge, KVSelectionUpToFace, KVSelectionLoop})
            manager->RemoveSelectionsOfType(type);
    }
    dialog.ResetListBoxes();
    if (CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr)
        selection->Clear();
}

/// Ends the command from the dialog: the stage to run and the end status, then the machine;
/// the application removes the document, and with it the dialog, once the run has ended.
void EndCommand(KVDocument& document, KvStage_e stage, int endStatus) {
    document.m_nStage = stage;
    document.m_nInteractiveEndCode = endStatus;
    document.RestoreAutoSave();
    document.ProcessNextStage();
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
}

bool HoldsEdge(const MODENT_LIST& edges, const MOD_EDGE& edge) {
    for (int i = 0; i < edges.num_ents(); ++i)
        if (MOD_EDGE(static_cast<IUnknown*>(edges[i])) == edge) return true;
    return false;
}

}  // namespace

int CIAFeat::GetSelectedFaces(MODENT_LIST& faces) const { return AppendListFaces(faces, 0); }

int CIAFeat::GetSecondSelectionFaces(MODENT_LIST& faces) const { return AppendListFaces(faces, 1); }

int CIAFeat::GetSelectedEdges(MODENT_LIST& edges) const {
    const CObList* records = SelectionRecords();
    if (records == nullptr) return 0;
    for (POSITION at = records->GetHeadPosition(); at != nullptr;) {
        const auto* record = static_cast<const KVSelectedObject*>(records->GetNext(at));
        if (record->Type() != KVSelectionLoop || record->IsActive() == 0 || !InList(*record, 0)) continue;
        MODENT_LIST coedges;
        MOD_LOOP(static_cast<IUnknown*>(record->GetEntity())).all_coedges(coedges);
        for (int i = 0; i < coedges.num_ents(); ++i) {
            const MOD_EDGE edge = MOD_COEDGE(static_cast<IUnknown*>(coedges[i])).edge();
            if (edge.notNULL()) edges.add(edge);
        }
    }
    for (POSITION at = records->GetHeadPosition(); at != nullptr;) {
        const auto* record = static_cast<const KVSelectedObject*>(records->GetNext(at));
        if (record->Type() != KVSelectionEdge || record->IsActive() == 0 || !InList(*record, 0) ||
            record->m_bLinked != 0)
            continue;
        const MOD_EDGE edge(static_cast<IUnknown*>(record->GetEntity()));
        if (edge.notNULL() && !HoldsEdge(edges, edge)) edges.add(edge);
    }
    return edges.num_ents();
}

CIAFeat::CIAFeat() : KVModelessDlg(IDD, nullptr) {
    // The automatic run and the intermediate-options lines use the options as the dialog
    // found them when it opened, or as a replay sets them.
    s_bBasicFeatures = KVDocument::m_bRecognizeBasicFeatures;
    s_bChamFil = KVDocument::m_bRecognizeChamFil;
    s_bHoles = KVDocument::m_bRecognizeHoles;
    s_bAddRemoveVolumes = KVDocument::m_bAddRemoveVolumes;
    s_bRibFeatures = KVDocument::m_bRecoginzeRibFeatures;
    s_bSheetMetal = KVDocument::m_bRecognizeSheetMetal;
}

CIAFeat::~CIAFeat() {
    // The owner deletes the dialog as its document goes: the window goes without the document.
    if (m_hWnd != nullptr) KVModelessDlg::DestroyWindow();
}

void CIAFeat::LeaveWithResultOne() {
    if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
    KVModelessDlg::OnOK();
}

void CIAFeat::TakeRecognitionChoice(int type, int chain) {
    m_nFeatureType = type;
    if (TakesChainFlag(type)) m_bChainFaces = chain;
}

namespace {

/// "Select the faces or edges of the feature to recognise."
constexpr UINT kNothingSelected = 32889;
/// Faces and edges picked together, or nothing recognisable.
constexpr UINT kNotRecognised = 25115;
constexpr UINT kFacesNotDeleted = 26010;
constexpr int kRecognizeButton = 4;

/// The types whose recognition line carries the chain flag.
bool JournalsChainFlag(int type) { return type == 2 || type == 3 || type == 5 || type == 6 || type == 7; }

std::wstring RecognitionLine(const wchar_t* command, int type, int chain) {
    std::wstring line = std::wstring(command) + L" " + std::to_wstring(type);
    if (JournalsChainFlag(type)) line += L" " + std::to_wstring(chain);
    return line;
}

void JournalRecogSimilarFeatStatus(int similar) {
    JournalCommand((L"IARecogSimilarFeatStatus " + std::to_wstring(similar)).c_str());
}

/// The faces of the first list and the edges the dialog's lists hold, taken from the host.
void CountSelection(int& faces, int& edges) {
    faces = 0;
    edges = 0;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr) return;
    selection->ReadHostSelection();
    MODENT_LIST pickedFaces;
    MODENT_LIST pickedEdges;
    faces = selection->GetFaces(pickedFaces);
    edges = selection->GetEdges(pickedEdges);
}

}  // namespace

int CIAFeat::OnRecognize() {
    KVDocument* document = CurrentDocument();
    CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (interactive == nullptr || selection == nullptr) return 0;
    Control(kRecognizeButton).enabled = 0;
    document->DisablePartNotifications();
    JournalRecogSimilarFeatStatus(m_bRecognizeSimilar);
    int faces = 0;
    int edges = 0;
    CountSelection(faces, edges);
    // The replay selects the same faces again before its recognition line.
    JournalSelectedFaces();
    int bodyFaces = 0;
    document->GetMainBodyNoFaces(bodyFaces);
    const int type = m_nFeatureType;
    const bool wholeBodyType = type == 0 || type == 5 || type == 13;
    if (faces == 0 && edges == 0 && !wholeBodyType) {
        ShowMessage(kNothingSelected);
        Control(kRecognizeButton).enabled = 1;
        document->EnablePartNotifications();
        return 0;
    }
    int result = 0;
    if (m_bDeleteFacesMode != 1 && ((faces == 0 && edges == 0 && wholeBodyType) || (faces == 1 && (type == 0 || type == 13)) ||
                                    (faces == bodyFaces && wholeBodyType))) {
        result = document->RecognizeBaseFeatureInModeller();
        if (result == 1) {
            // The whole part is the base feature: the run goes on to the feature tree.
            if (!document->m_BaseFeatureList.IsEmpty()) {
                if (auto* base = dynamic_cast<CIfrFeature*>(document->m_BaseFeatureList.GetTail())) base->SetBaseFlag(1);
            }
            const std::wstring line = RecognitionLine(L"IARecognizeInteractiveFeature", type, m_bChainFaces);
            DropSelection(*document, *this);
            document->DestroyGraphicsView();
            LeaveWithResultOne();
            document->m_nStageAfterTree = KvStageMapFeatures;
            document->m_nStage = KvStageShowPFTree;
            document->m_nInteractiveEndCode = 3;
            document->RestoreAutoSave();
            // The document, and this dialog with it, may be gone once the run has ended.
            document->ProcessNextStage();
            KVAPP* app = g_pKVApp;
            if (app != nullptr) app->PostExtractFeatures();
            JournalCommand(line.c_str());
            return 1;
        }
    }
    if ((faces != 0) != (edges != 0)) {
        // With the chain box checked the selected faces grow to their whole chains; the journal
        // keeps the faces the user picked, and its replay grows them the same way.
        if (JournalsChainFlag(type) && m_bChainFaces == 1) ExpandSelectionToChains(*selection);
        result = interactive->RecognizeInteractiveFeature();
        if (result == 1 && m_bDeleteFacesMode == 0)
            JournalCommand(RecognitionLine(L"IARecognizeInteractiveFeature", type, m_bChainFaces).c_str());
        else if (result == 0)
            JournalCommand(L"IAClearAllSelection");
    } else {
        ShowMessage(m_bDeleteFacesMode == 1 ? kFacesNotDeleted : kNotRecognised);
    }
    if (result == 1) {
        DropSelection(*document, *this);
        if (KVSelectionManager* manager = document->GetSelectionManager()) manager->ResetDisplayNumbers();
        OnSetFocusFirstList();
    }
    document->EnablePartNotifications();
    UpdateUndoRedoButtons();
    Control(kRecognizeButton).enabled = 1;
    // A base feature recognised from the selection completes the run.
    if (interactive->m_bEditBase == 1) OnOK();
    return result;
}

void CIAFeat::OnOK() {
    KVDocument* document = CurrentDocument();
    CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    if (interactive == nullptr) return;
    document->DisablePartNotifications();
    JournalRecogSimilarFeatStatus(m_bRecognizeSimilar);
    if (interactive->m_bEditBase == 0) {
        int faces = 0;
        int edges = 0;
        CountSelection(faces, edges);
        JournalSelectedFaces();
        if (faces != 0 || edges != 0) {
            if (CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
                selection != nullptr && JournalsChainFlag(m_nFeatureType) && m_bChainFaces == 1)
                ExpandSelectionToChains(*selection);
            interactive->RecognizeInteractiveFeature();
        }
        JournalCommand(RecognitionLine(L"IARecognizeInteractiveFeatureOnFinish", m_nFeatureType, m_bChainFaces).c_str());
    }
    DropSelection(*document, *this);
    document->DestroyGraphicsView();
    LeaveWithResultOne();
    // The recognised features are kept; the document may be gone once the run has ended.
    EndCommand(*document, KvStageMapFeatures, 3);
}

void CIAFeat::ExpandSelectionToChains(CInteractiveSelectionSet& selection) const {
    MODENT_LIST seeds;
    selection.GetFaces(seeds);
    MODENT_LIST chains;
    int found = 0;
    if (m_nFeatureType == 2) {
        found = ExpandFilletSelection(seeds, chains);
    } else if (m_nFeatureType == 3) {
        found = ExpandChamferSelection(seeds, chains);
    } else if (m_nFeatureType == 5 || m_nFeatureType == 6 || m_nFeatureType == 7) {
        MODENT_LIST ends;
        found = GetRevolvedChainFaces(seeds, chains, ends);
    }
    if (found == 0) return;
    for (int i = 0; i < seeds.num_ents(); ++i)
        if (chains.find(MOD_FACE(seeds[i])) == 0) chains.add(MOD_FACE(seeds[i]));
    selection.CopyFaces(chains);
}

int CIAFeat::PlayRecognizeInteractiveFeature(int type, int chain) {
    if (!IsReplayedCommandRunning()) return 1;
    TakeRecognitionChoice(type, chain);
    return OnRecognize();
}

int CIAFeat::PlayRecognizeOnFinish(int type, int chain) {
    if (!IsReplayedCommandRunning()) return 1;
    TakeRecognitionChoice(type, chain);
    KVDocument* document = CurrentDocument();
    if (document == nullptr || document->GetInteractiveRecogMgr() == nullptr) return 0;
    OnOK();
    return 1;
}

int CIAFeat::PlayDeleteFacesFromUI() { return IsReplayedCommandRunning() ? OnDeleteFaces() : 1; }

int CIAFeat::PlayFeatActiveListBox(int code) {
    if (!IsReplayedCommandRunning()) return 1;
    static constexpr int kListIds[] = {1138, 1142, 1143, 1167};
    if (code >= 1 && code <= 4) m_nActiveListId = kListIds[code - 1];
    return 1;
}

int CIAFeat::PlayRecogSimilarFeatStatus(int value) {
    if (value != 0 && value != 1) return 0;
    m_bRecognizeSimilar = value;
    return 1;
}

int CIAFeat::PlayFeatSelectionType(int value) {
    if (IsReplayedCommandRunning()) m_nSelectionType = value;
    return 1;
}

int CIAFeat::PlayUndo() { return IsReplayedCommandRunning() ? OnUndo() : 1; }

int CIAFeat::PlayRedo() { return IsReplayedCommandRunning() ? OnRedo() : 1; }

int CIAFeat::PlayClearAllSelection() { return IsReplayedCommandRunning() ? OnClearAllSelection() : 1; }

int CIAFeat::PlayDisableEdgeNUptoFaceControls() {
    if (IsReplayedCommandRunning()) DisableEdgeNUptoFaceControls();
    return 1;
}

int CIAFeat::PlayEnableFaceControl() {
    if (IsReplayedCommandRunning()) EnableFaceControl();
    return 1;
}

int CIAFeat::PlayEnableEdgeNUptoFaceControls() {
    if (IsReplayedCommandRunning()) EnableEdgeNUptoFaceControls();
    return 1;
}

int CIAFeat::PlayAutomaticRecognition() { return IsReplayedCommandRunning() ? OnAutomaticRecognition() : 1; }

int CIAFeat::PlayLocalFeatureRecognition() { return IsReplayedCommandRunning() ? OnLocalRecognition() : 1; }

int CIAFeat::PlayIntermediateOptionsBasic(int value) {
    if (IsReplayedCommandRunning()) s_bBasicFeatures = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsChamfil(int value) {
    if (IsReplayedCommandRunning()) s_bChamFil = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsHoles(int value) {
    if (IsReplayedCommandRunning()) s_bHoles = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsRib(int value) {
    if (IsReplayedCommandRunning()) s_bRibFeatures = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsAddRemoveVolumes(int value) {
    if (IsReplayedCommandRunning()) s_bAddRemoveVolumes = value;
    return 1;
}

int CIAFeat::PlayChainRevolvedFaces(int value) {
    if (value != 0 && value != 1) return 0;
    Control(1184).checked = value;
    m_bChainFaces = value;
    if (value == 1 && ExpandChainSelection() == 0) ExpandHostSelectionToChains();
    DispatchPostedCommands();
    return 1;
}

int CIAFeat::OnChainFaces(int checked) {
    if (checked == 0) {
        m_bChainFaces = 0;
    } else if (checked == 1) {
        m_bChainFaces = 1;
        // The lists' faces grow to their chains; picks the lists have not taken yet grow in
        // the host.
        const int type = m_nFeatureType;
        if ((type == 2 || type == 3 || type == 5 || type == 6 || type == 7) && ExpandChainSelection() == 0)
            ExpandHostSelectionToChains();
        DispatchPostedCommands();
    }
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal != nullptr && journal->GetMacroRunStatus() == 0)
        journal->WriteCommand(CString((L"ChainRevolvedFaces " + std::to_wstring(m_bChainFaces)).c_str()));
    return 1;
}

int CIAFeat::ExpandHostSelectionToChains() {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr || selection->ReadHostSelection() == 0) return 0;
    MODENT_LIST before;
    selection->GetFaces(before);
    if (before.num_ents() == 0) return 0;
    ExpandSelectionToChains(*selection);
    MODENT_LIST after;
    selection->GetFaces(after);
    return after.num_ents() > before.num_ents() ? 1 : 0;
}

void CIAFeat::OnIntermediateOptions() {
    {
        CResourceSwitch resources;
        CKVIntermediateOption options;
        options.DoModal();
    }
    JournalIntermediateOptions();
}

void CIAFeat::JournalIntermediateOptions() {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal == nullptr || journal->GetMacroRunStatus() != 0) return;
    const std::pair<const wchar_t*, int> options[] = {{L"IAIntermediateOptionsBasic", s_bBasicFeatures},
                                                      {L"IAIntermediateOptionsChamfil", s_bChamFil},
                                                      {L"IAIntermediateOptionsHoles", s_bHoles},
                                                      {L"IAIntermediateOptionsAddRemoveVolumes", s_bAddRemoveVolumes},
                                                      {L"IAIntermediateOptionsRib", s_bRibFeatures}};
    for (const auto& [name, value] : options) {
        CString line((L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"" + std::wstring(name) + L" " +
                      std::to_wstring(value) + L"\")\n")
                         .c_str());
        journal->RecordLine(line, nullptr);
    }
}

int CIAFeat::PlayOnCancel() {
    if (!IsReplayedCommandRunning()) return 1;
    if (CurrentDocument() == nullptr) return 0;
    OnCancel();
    return 1;
}

int CIAFeat::PlayShowFeatures() { return IsReplayedCommandRunning() ? OnShowFeatures() : 1; }

// ---- the dialog's own actions ---------------------------------------------------------------------

int CIAFeat::OnDeleteFaces() {
    SetDeleteFacesMode(1);
    const int result = OnRecognize();
    SetDeleteFacesMode(0);
    JournalCommand(L"IADeleteFacesFromUI");
    return result;
}

int CIAFeat::OnUndo() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    document->DisablePartNotifications();
    DropSelection(*document, *this);
    const int result = document->Undo();
    document->EnablePartNotifications();
    JournalCommand(L"IAUndo");
    return result;
}

int CIAFeat::OnRedo() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    document->DisablePartNotifications();
    DropSelection(*document, *this);
    const int result = document->Redo();
    document->EnablePartNotifications();
    JournalCommand(L"IARedo");
    return result;
}

int CIAFeat::OnClearAllSelection() {
    KVDocument* document = CurrentDocument();
    KVSelectionManager* manager = document != nullptr ? document->GetSelectionManager() : nullptr;
    if (manager == nullptr) return 0;
    // The records stay in the manager, inactive: a later pick of the same entity finds them.
    for (POSITION at = manager->GetRecords().GetHeadPosition(); at != nullptr;) {
        auto* record = static_cast<KVSelectedObject*>(manager->GetRecords().GetNext(at));
        if (record == nullptr || record->IsActive() == 0) continue;
        if (record->Type() == KVSelectionLoop) record->m_Links.RemoveAll();
        record->ToggleActive();
        record->m_bLinked = 0;
    }
    manager->ClearProcessedFlags();
    ResetListBoxes();
    UpdateUndoRedoButtons();
    OnSetFocusFirstList();
    if (CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet()) selection->Clear();
    document->DisablePartNotifications();
    document->ClearSelection();
    document->EnablePartNotifications();
    JournalCommand(L"IAClearAllSelection");
    return 1;
}

void CIAFeat::OnCancel() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) {
        KVModelessDlg::OnCancel();
        return;
    }
    document->DisablePartNotifications();
    DropSelection(*document, *this);
    KVModelessDlg::OnCancel();
    document->DestroyGraphicsView();
    // The document, and this dialog with it, may be gone once the command has ended.
    EndCommand(*document, KvStageTerminate, 2);
    JournalCommand(L"IAOnCancel");
}

void CIAFeat::OnClose() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) {
        KVModelessDlg::OnClose();
        return;
    }
    document->DisablePartNotifications();
    DropSelection(*document, *this);
    KVModelessDlg::OnClose();
    document->DestroyGraphicsView();
    EndCommand(*document, KvStageTerminate, 2);
}

void CIAFeat::CloseDialog() {
    KVDocument* document = CurrentDocument();
    KVModelessDlg::CloseDialog();
    if (document == nullptr) return;
    document->DisablePartNotifications();
    document->DestroyGraphicsView();
    EndCommand(*document, KvStageTerminate, 2);
}

int CIAFeat::IsControlEnabled(int id) const {
    if (id == IDC_FIRST_LIST) return m_bFirstListEnabled;
    if (id == IDC_THIRD_LIST || id == IDC_THIRD_LIST_CAPTION) return m_bThirdListEnabled;
    const auto found = m_Controls.find(id);
    return found != m_Controls.end() ? found->second.enabled : 1;
}

void CIAFeat::EnableEdgeNUptoFaceControls() {
    if (m_bOpen == 0) return;
    m_bFirstListEnabled = 1;
    m_bThirdListEnabled = 1;
    JournalCommand(L"IAEnableEdgeNUptoFaceControls");
}

void CIAFeat::DisableEdgeNUptoFaceControls() {
    if (m_bOpen == 0) return;
    m_bFirstListEnabled = 1;
    m_bThirdListEnabled = 0;
    JournalCommand(L"IADisableEdgeNUptoFaceControls");
}

void CIAFeat::EnableFaceControl() {
    m_nActiveListId = IDC_FIRST_LIST;
    JournalCommand(L"IAEnableFaceControl");
}

int CIAFeat::OnAutomaticRecognition() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    KVSelectionManager* manager = document->GetSelectionManager();
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    if (KVDocument::m_bRecognizeSheetMetal == 0) {
        document->ClearSelection();
        if (manager != nullptr) manager->RemoveSelectionsOfType(KVSelectionFace);
    }
    const AutomaticRunOptions saved;
    KVDocument::m_bRecognizeBasicFeatures = s_bBasicFeatures;
    KVDocument::m_bRecognizeChamFil = s_bChamFil;
    KVDocument::m_bRecognizeHoles = s_bHoles;
    KVDocument::m_bAddRemoveVolumes = s_bAddRemoveVolumes;
    KVDocument::m_bRecoginzeRibFeatures = s_bRibFeatures;
    KVDocument::m_bRecognizeSheetMetal = s_bSheetMetal;
    // Without basic features there is nothing for holes or added and removed volumes to
    // build on.
    if (KVDocument::m_bRecognizeBasicFeatures == 0) {
        KVDocument::m_bRecognizeHoles = 0;
        KVDocument::m_bAddRemoveVolumes = 0;
    }
    if (KVDocument::m_bRecognizeSheetMetal != 0) {
        // The sheet-metal stage starts from the one fixed face the user picked.
        MODENT_LIST faces;
        if (selection != nullptr) selection->ReadHostSelection();
        if (selection == nullptr || selection->GetFaces(faces) != 1) {
            ShowMessage(kSheetMetalNeedsOneFace);
            saved.Restore();
            return 0;
        }
        JournalSelectedFaces();
    }
    if (manager != nullptr) {
        for (int type : {KVSelectionEdge, KVSelectionUpToFace, KVSelectionLoop}) manager->RemoveSelectionsOfType(type);
    }
    // The lists show no record the manager no longer holds.
    ResetListBoxes();
    if (selection != nullptr && KVDocument::m_bRecognizeSheetMetal == 0) selection->Clear();
    KVModelessDlg::OnOK();
    document->m_nStage = KvStageRecognizeInModeller;
    // The settings keep the options of the run, and their lines replay it.
    KVAPP& app = *g_pKVApp;
    app.SetRecognizeBasicFeaturesOption(KVDocument::m_bRecognizeBasicFeatures);
    app.SetRecognizeChamfilOption(KVDocument::m_bRecognizeChamFil);
    app.SetRecognizeHolesOption(KVDocument::m_bRecognizeHoles);
    app.SetAddRemoveVolumesOption(KVDocument::m_bAddRemoveVolumes);
    app.SetRecoginzeRibFeatures(KVDocument::m_bRecoginzeRibFeatures);
    app.SetAddConstraintsToSketchOption(KVDocument::m_bAddConstraintsToSketch);
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    if (CDisplayManager* display = document->GetDisplayManager()) display->ReInitDisplayManager();
    CAutomaticRecogMgr* automatic = document->GetRefPlaneMgr();
    if (automatic != nullptr) automatic->ReInitAutomaticRecogMgr();
    document->DisablePartNotifications();
    document->NotifyPFTreeMgrOnTailClearUndo();
    document->TailClearUndo();
    document->DestroyGraphicsView();
    if (automatic != nullptr) automatic->AddPassSeparator();
    // A run that comes back to interactive recognition opens a new dialog in place of this
    // one, and a run that ends removes the document: nothing of either is used after it.
    document->ProcessNextStage();
    app.PostExtractFeatures();
    saved.Restore();
    return 1;
}

int CIAFeat::OnLocalRecognition() {
    KVDocument* document = CurrentDocument();
    CLocalFeatureRecogMgr* local = document != nullptr ? document->GetLocalRecogMgr() : nullptr;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (local == nullptr || selection == nullptr) return 0;
    MODENT_LIST& localFaces = local->GetLocalFaceList();
    localFaces.clear();
    selection->ReadHostSelection();
    MODENT_LIST picked;
    selection->GetFaces(picked);
    MODENT_LIST sources;
    const automaticdetail::FaceLocator workingFaces(document->m_WorkingBody);
    for (int i = 0; i < picked.num_ents(); ++i) {
        // The local stage finds the working body's faces by the part's faces they were copied
        // from: the source of the picked face, else that of the working body's face the pick
        // lies on.
        const MOD_FACE face(picked[i]);
        MOD_FACE source = GetPartLinkFace(face);
        if (source.isNULL()) source = GetPartLinkFace(workingFaces.Find(face));
        if (source.notNULL()) sources.add(source);
    }
    if (sources.num_ents() == 0) {
        ShowMessage(kLocalNeedsFaces);
        return 0;
    }
    localFaces.add(sources);
    JournalSelectedFaces();
    DropSelection(*document, *this);
    KVModelessDlg::OnOK();
    document->m_nStage = KvStageLocalRecognition;
    // The run ends in the document's stages; the dialog may be gone afterwards.
    document->ProcessNextStage();
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
    return 1;
}

int CIAFeat::OnShowFeatures() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    JournalCommand(L"IAShowFeatures");
    DropSelection(*document, *this);
    KVModelessDlg::OnOK();
    document->DestroyGraphicsView();
    // Accepting the tree comes back to interactive recognition.
    document->m_nStageAfterTree = KvStageInteractive;
    document->m_nStage = KvStageShowPFTree;
    document->ProcessNextStage();
    return 1;
}
