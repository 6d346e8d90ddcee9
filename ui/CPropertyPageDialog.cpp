// CPropertyPageDialog: the replayed buttons and mode switches of the older recognition page,
// its feature-type choice and its options record.
#include "ui/CPropertyPageDialog.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/KVDocument.h"

namespace {

bool Replaying() {
    const KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    return journal != nullptr && journal->GetMacroRunStatus() == 1;
}

// The page's handlers (its buttons, the arrangement of its controls and selection filters)
// belong to the older page's window, which this library does not build yet.
int PageHandlerNotBuilt() { return 0; }

int ReplayedHandler() { return Replaying() ? PageHandlerNotBuilt() : 0; }

bool IsSheetMetalType(int code) { return (code >= 13 && code <= 16) || code == 18; }

bool IsFeatureTypeCode(int code) { return (code >= 0 && code <= 9) || code == 11 || (code >= 13 && code <= 18); }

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
