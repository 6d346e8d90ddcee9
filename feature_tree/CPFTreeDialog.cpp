// CPFTreeDialog: the saved window rectangle, empty at load, and the replayed buttons.
#include "feature_tree/CPFTreeDialog.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"

CRect CPFTreeDialog::m_rcSavedPosition(0, 0, 0, 0);

namespace {

bool Replaying() {
    const KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    return journal != nullptr && journal->GetMacroRunStatus() == 1;
}

// The map, cancel and continue actions belong to the tree dialog, which this library does not
// build yet.
int TreeDialogActionNotBuilt() { return 0; }

}  // namespace

CPFTreeDialog::CPFTreeDialog() = default;

CPFTreeDialog::~CPFTreeDialog() = default;

int CPFTreeDialog::PlayMapFeatures() { return Replaying() ? TreeDialogActionNotBuilt() : 1; }

int CPFTreeDialog::PlayOnCancel() { return Replaying() ? TreeDialogActionNotBuilt() : 1; }

int CPFTreeDialog::PlayOnContinueRecognition() { return Replaying() ? TreeDialogActionNotBuilt() : 1; }
