// CPropertyPageDialog: the replayed buttons and mode switches of the older recognition page,
// its feature-type choice and its options record, and its selection boxes read from, and put
// into, the host's selection of the active document by their marks.
#include "ui/CPropertyPageDialog.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/KVDocument.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"

namespace {

// The page's handlers (its buttons, the arrangement of its controls and selection filters)
// belong to the older page's window, which this library does not build yet.
int PageHandlerNotBuilt() { return 0; }

int ReplayedHandler() { return IsReplayedCommandRunning() ? PageHandlerNotBuilt() : 0; }

bool IsSheetMetalType(int code) { return (code >= 13 && code <= 16) || code == 18; }

bool IsFeatureTypeCode(int code) { return (code >= 0 && code <= 9) || code == 11 || (code >= 13 && code <= 18); }

enum class Kind { Face, Edge };

int ReadBox(LONG mark, Kind kind, MODENT_LIST& out) {
    CComPtr<IModelDoc> active;
    active.Attach(GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr));
    CComPtr<ISelectionMgr> selection;
    if (!active || active->GetSelectionManager(&selection) != S_OK || !selection) return 0;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    int read = 0;
    for (LONG i = 1; i <= count; ++i) {
        LONG objectMark = 0;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObjectMark(i, &objectMark) != S_OK || objectMark != mark) continue;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) continue;
        const bool fits = kind == Kind::Face ? static_cast<bool>(CComQIPtr<IFace2>(object.p))
                                             : static_cast<bool>(CComQIPtr<IEdge>(object.p));
        if (!fits) continue;
        out.push(object.p);
        ++read;
    }
    return read;
}

int SelectBox(LONG mark, const MODENT_LIST& entities) {
    for (int i = 0; i < entities.num_ents(); ++i) {
        CComQIPtr<IEntity> entity(entities[i]);
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (entity) entity->Select(VARIANT_TRUE, mark, &selected);
    }
    return entities.num_ents();
}

}  // namespace

CPropertyPageDialog::CPropertyPageDialog() = default;

CPropertyPageDialog::~CPropertyPageDialog() = default;

int CPropertyPageDialog::OnAutomaticRecognition() { return ReplayedHandler(); }

int CPropertyPageDialog::OnRecognizeFeature() { return ReplayedHandler(); }

int CPropertyPageDialog::OnShowFeatureTree() { return ReplayedHandler(); }

int CPropertyPageDialog::OnMapFeatures() { return ReplayedHandler(); }

int CPropertyPageDialog::OnUndo() { return ReplayedHandler(); }

int CPropertyPageDialog::OnRedo() { return ReplayedHandler(); }

int CPropertyPageDialog::SetAutomaticStandardFeaturesControls() { return ReplayedHandler(); }

int CPropertyPageDialog::SetAutomaticSheetMetalFeaturesControls() { return ReplayedHandler(); }

int CPropertyPageDialog::SetInteractiveStandardFeaturesControls() { return ReplayedHandler(); }

int CPropertyPageDialog::SetInteractiveSheetMetalMode() { return ReplayedHandler(); }

int CPropertyPageDialog::SelectFeatureType(int code) {
    if (!IsFeatureTypeCode(code)) return 0;
    if (IsSheetMetalType(code)) SetInteractiveSheetMetalMode();
    m_FeatureType = code;
    // Arranging the selection boxes and filters for the type is the page window's work.
    return PageHandlerNotBuilt();
}

int CPropertyPageDialog::SetRecogBasicFeatures(int value) {
    m_Options.m_bRecogBasicFeatures = value;
    KVDocument::m_bRecognizeBasicFeatures = value;
    return 1;
}

int CPropertyPageDialog::SetRecogChamfilFeatures(int value) {
    m_Options.m_bRecogChamfilFeatures = value;
    KVDocument::m_bRecognizeChamFil = value;
    return 1;
}

int CPropertyPageDialog::SetRecogHoles(int value) {
    m_Options.m_bRecogHoles = value;
    KVDocument::m_bRecognizeHoles = value;
    return 1;
}

int CPropertyPageDialog::SetRecogRibFeatures(int value) {
    m_Options.m_bRecogRibFeatures = value;
    KVDocument::m_bRecoginzeRibFeatures = value;
    return 1;
}

int CPropertyPageDialog::SetAddRemoveVolumes(int value) {
    m_Options.m_bAddRemoveVolumes = value;
    KVDocument::m_bAddRemoveVolumes = value;
    return 1;
}

int CPropertyPageDialog::SetIsSheetMetalRadioChecked(int value) {
    m_Options.m_bIsSheetMetalRadioChecked = value;
    KVDocument::m_bRecognizeSheetMetal = value;
    return 1;
}

// The other six show on the page's check boxes only, which the page window would take over
// when it is built.
int CPropertyPageDialog::SetRecogRevolves(int value) {
    m_Options.m_bRecogRevolves = value;
    return 1;
}

int CPropertyPageDialog::SetRecognizeSimilarIAFeats(int value) {
    m_Options.m_bRecognizeSimilarIAFeats = value;
    return 1;
}

int CPropertyPageDialog::SetChainfillets(int value) {
    m_Options.m_bChainfillets = value;
    return 1;
}

int CPropertyPageDialog::SetChainChamfers(int value) {
    m_Options.m_bChainChamfers = value;
    return 1;
}

int CPropertyPageDialog::SetChainRevolved(int value) {
    m_Options.m_bChainRevolved = value;
    return 1;
}

int CPropertyPageDialog::SetRibNormalToSketch(int value) {
    m_Options.m_bRibNormalToSketch = value;
    return 1;
}

int CPropertyPageDialog::GetSelectedFaces(MODENT_LIST& faces) const { return ReadBox(kFirstBoxMark, Kind::Face, faces); }
int CPropertyPageDialog::GetSelectedEdges(MODENT_LIST& edges) const { return ReadBox(kFirstBoxMark, Kind::Edge, edges); }
int CPropertyPageDialog::GetSecondSelectionFaces(MODENT_LIST& faces) const {
    return ReadBox(kSecondBoxMark, Kind::Face, faces);
}
int CPropertyPageDialog::GetThirdSelectionFaces(MODENT_LIST& faces) const {
    return ReadBox(kThirdBoxMark, Kind::Face, faces);
}
int CPropertyPageDialog::GetFourthSelectionFaces(MODENT_LIST& faces) const {
    return ReadBox(kFourthBoxMark, Kind::Face, faces);
}

int CPropertyPageDialog::SelectFirstBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kFirstBoxMark, faces); }
int CPropertyPageDialog::SelectFirstBoxEdges(const MODENT_LIST& edges) const { return SelectBox(kFirstBoxMark, edges); }
int CPropertyPageDialog::SelectSecondBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kSecondBoxMark, faces); }
int CPropertyPageDialog::SelectThirdBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kThirdBoxMark, faces); }
int CPropertyPageDialog::SelectFourthBoxFaces(const MODENT_LIST& faces) const { return SelectBox(kFourthBoxMark, faces); }

int CPropertyPageDialog::ShowPage() {
    m_bShown = 1;
    return 1;
}
