// CIAFeat: the saved window rectangle, the intermediate option copies and the replay
// operations of the dialog's journal lines.
#include "recognition/interactive/CIAFeat.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"

CRect CIAFeat::m_rcSavedPosition(0, 0, 0, 0);

int CIAFeat::s_bBasicFeatures = 0;
int CIAFeat::s_bChamFil = 0;
int CIAFeat::s_bHoles = 0;
int CIAFeat::s_bRibFeatures = 0;
int CIAFeat::s_bAddRemoveVolumes = 0;

namespace {

/// A replayed command is running: the replay operations act only then.
bool Replaying() {
    const KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    return journal != nullptr && journal->GetMacroRunStatus() == 1;
}

bool TakesChainFlag(int type) {
    return type == 2 || type == 3 || type == 5 || type == 6 || type == 7 || type == 9;
}

// The dialog's recognition actions (recognise, finish, delete faces, undo and redo, chain
// expansion, the automatic and local runs, cancel, show features, the control states) belong
// to the interactive recognition dialog, which this library does not build yet: each
// answers 0.
int DialogActionNotBuilt() { return 0; }

}  // namespace

CIAFeat::CIAFeat() = default;

CIAFeat::~CIAFeat() = default;

void CIAFeat::TakeRecognitionChoice(int type, int chain) {
    m_nFeatureType = type;
    if (TakesChainFlag(type)) m_bChainFaces = chain;
}

int CIAFeat::PlayRecognizeInteractiveFeature(int type, int chain) {
    if (!Replaying()) return 1;
    TakeRecognitionChoice(type, chain);
    // The chain expansion and the recognition are the dialog's actions.
    return DialogActionNotBuilt();
}

int CIAFeat::PlayRecognizeOnFinish(int type, int chain) {
    if (!Replaying()) return 1;
    TakeRecognitionChoice(type, chain);
    // The chain expansion and the recognition are the dialog's actions.
    return DialogActionNotBuilt();
}

int CIAFeat::PlayDeleteFacesFromUI() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayFeatActiveListBox(int code) {
    if (!Replaying()) return 1;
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
    if (Replaying()) m_nSelectionType = value;
    return 1;
}

int CIAFeat::PlayUndo() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayRedo() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayClearAllSelection() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayDisableEdgeNUptoFaceControls() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayEnableFaceControl() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayEnableEdgeNUptoFaceControls() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayAutomaticRecognition() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayLocalFeatureRecognition() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayIntermediateOptionsBasic(int value) {
    if (Replaying()) s_bBasicFeatures = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsChamfil(int value) {
    if (Replaying()) s_bChamFil = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsHoles(int value) {
    if (Replaying()) s_bHoles = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsRib(int value) {
    if (Replaying()) s_bRibFeatures = value;
    return 1;
}

int CIAFeat::PlayIntermediateOptionsAddRemoveVolumes(int value) {
    if (Replaying()) s_bAddRemoveVolumes = value;
    return 1;
}

int CIAFeat::PlayChainRevolvedFaces(int value) {
    if (value != 0 && value != 1) return 0;
    m_bChainFaces = value;
    // Expanding the selection to the revolved chains is the dialog's action.
    if (value == 1) return DialogActionNotBuilt();
    return 1;
}

int CIAFeat::PlayOnCancel() { return Replaying() ? DialogActionNotBuilt() : 1; }

int CIAFeat::PlayShowFeatures() { return Replaying() ? DialogActionNotBuilt() : 1; }
