// The document's editing of a selected feature's definition, its undo records, and the
// dimensions of its features looked up by name.
#include "platform/host/detail/HostDocument.h"

#include "platform/host/IDimension.h"
#include "platform/host/detail/Values.h"

#include <cwctype>

namespace hoststandin::detail {

namespace {

/// The first angle of a revolve or revolved cut: its one dimension.
class RevolveAngleDimension final : public HostObject<IDimension> {
public:
    RevolveAngleDimension(std::shared_ptr<HostState> state, CComPtr<HostFeature> feature)
        : HostObject(std::move(state)), m_feature(std::move(feature)) {}

    HRESULT GetSystemValue(double* value) override {
        HOSTSTANDIN_ENTER(*m_state, "IDimension::GetSystemValue");
        if (value == nullptr) return E_POINTER;
        RevolveDefinition* revolve = Revolve();
        if (revolve == nullptr) return E_FAIL;
        *value = revolve->Arguments().firstAngle;
        return S_OK;
    }

    // The status starts at 1 and drops to 0 only once the new angle is stored, so a caller can
    // read the outcome from it. A refused value returns S_FALSE, which the FAILED macro does not
    // count as an error; the status still reads 1 then.
    HRESULT SetSystemValue(double value, IModelDoc*, LONG* status) override {
        if (status != nullptr) *status = 1;
        HOSTSTANDIN_ENTER(*m_state, "IDimension::SetSystemValue");
        RevolveDefinition* revolve = Revolve();
        if (revolve == nullptr) return E_FAIL;
        // The new angle is tried on a copy, because RefusalOf judges the arguments as a whole; the
        // feature's own arguments are replaced only after the copy passes.
        RevolveArguments changed = revolve->Arguments();
        changed.firstAngle = value;
        // A value the revolve cannot turn by is refused, so that the part keeps its shape.
        if (!RefusalOf(changed).empty()) return S_FALSE;
        revolve->MutableArguments() = changed;
        if (status != nullptr) *status = 0;
        return S_OK;
    }

private:
    // The definition is looked up again on each call instead of being kept, and the pointer cast
    // gives null when it is not a revolve, which both accessors turn into E_FAIL.
    RevolveDefinition* Revolve() const { return dynamic_cast<RevolveDefinition*>(&m_feature->Definition()); }

    CComPtr<HostFeature> m_feature;
};

}  // namespace

// Names have the form D1@Feature, with either case of the letter. For "D1@Revolve1" the @ is at
// index 2, the digits are "1" and the feature looked up is "Revolve1". "D@Revolve1" fails because
// the @ is at index 1, and "D01@Revolve1" because "01" is compared as text. A name that finds
// nothing gives S_FALSE and a null dimension.
HRESULT HostDocument::Parameter(BSTR name, IDimension** dimension) {
    if (dimension == nullptr) return E_POINTER;
    *dimension = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::Parameter");
    if (FAILED(Live())) return E_FAIL;
    const std::wstring wanted = ToWString(name);
    const std::size_t at = wanted.find(L'@');
    if (at == std::wstring::npos || at < 2 || (wanted[0] != L'd' && wanted[0] != L'D')) return S_FALSE;
    for (std::size_t i = 1; i < at; ++i)
        if (!std::iswdigit(wanted[i])) return S_FALSE;
    if (wanted.substr(1, at - 1) != L"1") return S_FALSE;  // a revolve has one dimension
    HostFeature* feature = m_part->FindFeature(wanted.substr(at + 1));
    if (feature == nullptr || dynamic_cast<RevolveDefinition*>(&feature->Definition()) == nullptr) return S_FALSE;
    CComPtr<IDimension> made(new RevolveAngleDimension(m_state, CComPtr<HostFeature>(feature)));
    *dimension = made.Detach();
    return S_OK;
}

// Exactly one object must be selected, and it must be a feature. Anything else still returns S_OK,
// with opened left at VARIANT_FALSE, so callers have to look at the flag and not just the result.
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
    // The open record is a single flag, so records do not nest: a second start before the end
    // changes nothing, and one end closes both.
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
    // Looking the setting up with find keeps a read from adding an entry to the map; a setting
    // with no entry reads as 0.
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
