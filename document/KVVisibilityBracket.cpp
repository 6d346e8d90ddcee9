// KVVisibilityBracket: the graphics-update setting switched on around a host request.
#include "document/KVVisibilityBracket.h"

#include "document/KVDocument.h"

// Turns the host's graphics-update toggle on for the lifetime of a bracket object and puts it back
// in the destructor; a separate function sets the toggle outright, with no restore.
KVVisibilityBracket::KVVisibilityBracket(IModelDoc* model) : m_pModel(model) {
    if (KVDocument::m_bVisibilityControl != 1 || m_pModel == nullptr) return;
    SHORT on = 0;
    // A setting already on, or one that cannot be read, is left alone, so the destructor never
    // switches off what the bracket did not switch on.
    if (SUCCEEDED(m_pModel->GetToggle(kGraphicsUpdateSetting, &on)) && on == 0) {
        VARIANT_BOOL set = VARIANT_FALSE;
        m_pModel->SetToggle(kGraphicsUpdateSetting, 1, &set);
        m_bSwitchedOn = true;
    }
}

KVVisibilityBracket::~KVVisibilityBracket() {
    if (!m_bSwitchedOn) return;
    VARIANT_BOOL set = VARIANT_FALSE;
    // The model is held as a plain pointer and must outlive the bracket.
    m_pModel->SetToggle(kGraphicsUpdateSetting, 0, &set);
}

void SwitchGraphicsUpdates(IModelDoc* model, SHORT on) {
    if (model == nullptr) return;
    VARIANT_BOOL set = VARIANT_FALSE;
    model->SetToggle(KVVisibilityBracket::kGraphicsUpdateSetting, on != 0 ? 1 : 0, &set);
}
