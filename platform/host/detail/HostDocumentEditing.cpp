// The document's editing of a selected feature's definition, and its undo records.
#include "platform/host/detail/HostDocument.h"

#include "platform/host/detail/Values.h"

namespace hoststandin::detail {

HRESULT HostDocument::EditDefinition(VARIANT_BOOL* opened) {
    if (opened != nullptr) *opened = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::EditDefinition");
    if (FAILED(Live())) return E_FAIL;
    const auto& selection = m_part->selection;
    HostFeature* feature = selection.size() == 1 ? dynamic_cast<HostFeature*>(selection.front().object.p) : nullptr;
    if (feature == nullptr) return S_OK;
    m_part->definitionBeingEdited = feature->Name();
    if (opened != nullptr) *opened = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostDocument::StartUndoRecord() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::StartUndoRecord");
    if (FAILED(Live())) return E_FAIL;
    m_part->undoRecordOpen = true;
    return S_OK;
}

HRESULT HostDocument::EndUndoRecord(BSTR name, VARIANT_BOOL* ended) {
    if (ended != nullptr) *ended = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::EndUndoRecord");
    if (FAILED(Live())) return E_FAIL;
    if (!m_part->undoRecordOpen) return S_OK;
    m_part->undoRecordOpen = false;
    m_part->undoRecords.push_back(ToWString(name));
    if (ended != nullptr) *ended = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostDocument::GetDocumentSetting(LONG setting, LONG* value) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::GetDocumentSetting");
    if (value == nullptr) return E_POINTER;
    if (FAILED(Live())) return E_FAIL;
    const auto found = m_part->documentSettings.find(setting);
    *value = found == m_part->documentSettings.end() ? 0 : found->second;
    return S_OK;
}

HRESULT HostDocument::SetDocumentSetting(LONG setting, LONG value, VARIANT_BOOL* done) {
    if (done != nullptr) *done = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::SetDocumentSetting");
    if (FAILED(Live())) return E_FAIL;
    m_part->documentSettings[setting] = value;
    if (done != nullptr) *done = VARIANT_TRUE;
    return S_OK;
}

}  // namespace hoststandin::detail
