// KVDocumentSettings: the document settings switched around creation.
#include "document/KVDocumentSettings.h"

#include "document/KVDocument.h"

KVDocumentSettings::KVDocumentSettings(KVDocument* document) : m_pDocument(document) {}

int KVDocumentSettings::SaveSettings() {
    IModelDoc* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (model != nullptr) {
        VARIANT_BOOL set = VARIANT_FALSE;
        model->GetToggle(kAutoSolveSetting, &m_nSettingA);
        model->SetToggle(kAutoSolveSetting, 1, &set);
        model->GetToggle(kDimensionPromptSetting, &m_nSettingB);
        model->SetToggle(kDimensionPromptSetting, 0, &set);
    }
    m_bSaved = 1;
    return 1;
}

int KVDocumentSettings::RestoreSettings() {
    if (m_bSaved != 1) return 1;
    IModelDoc* model = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (model == nullptr) return 1;
    // Setting B goes back to the user's own value; forcing it on would lose that value.
    VARIANT_BOOL set = VARIANT_FALSE;
    model->SetToggle(kAutoSolveSetting, m_nSettingA, &set);
    model->SetToggle(kDimensionPromptSetting, m_nSettingB, &set);
    return 1;
}
