// The plain C++ side of the host stand-in.
#include "platform/host/HostController.h"

#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/detail/Attributes.h"
#include "platform/host/detail/HostApplication.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/HostState.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Topology.h"
#include "platform/windows/Registry.h"
#include "platform/windows/WinError.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace hoststandin {

namespace {

std::wstring Trimmed(const std::wstring& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first]))) ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

/// The comma-separated fields of a macro line's arguments, quotes removed from quoted ones.
std::vector<std::wstring> Fields(const std::wstring& text) {
    std::vector<std::wstring> fields;
    std::wstring current;
    bool quoted = false;
    for (wchar_t c : text) {
        if (c == L'"') {
            quoted = !quoted;
        } else if (c == L',' && !quoted) {
            fields.push_back(Trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    fields.push_back(Trimmed(current));
    return fields;
}

bool ReadDouble(const std::wstring& text, double& value) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    return end != text.c_str() && *end == L'\0';
}

}  // namespace

HostController::HostController()
    : m_state(std::make_shared<detail::HostState>()), m_application(new detail::HostApplication(m_state)) {}

HostController::~HostController() {
    m_application->CloseAll();
    m_application.Release();
}

IZanthec* HostController::Application() const { return m_application; }

kernel::Result<CComPtr<IModelDoc>> HostController::OpenPart(const std::filesystem::path& stepFile) {
    std::error_code ignored;
    const std::wstring path = std::filesystem::absolute(stepFile, ignored).wstring();
    if (detail::HostDocument* open = m_application->FindDocumentByPath(path)) {
        m_application->Activate(open);
        return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(open));
    }
    auto solids = kernel::readStepSolids(stepFile);
    if (!solids) return solids.error();
    detail::HostDocument* document = m_application->AddPart(*solids, stepFile.stem().wstring(), path);
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(document));
}

kernel::Result<CComPtr<IModelDoc>> HostController::OpenPartFromShape(const kernel::Shape& shape,
                                                                    const std::wstring& title) {
    if (shape.isNull()) return kernel::makeError(kernel::ErrorCode::InvalidArgument, "no shape to open");
    std::vector<kernel::Shape> solids = kernel::Topology(shape).solids();
    if (solids.empty()) return kernel::makeError(kernel::ErrorCode::NoSolid, "the shape holds no solid");
    detail::HostDocument* document = m_application->AddPart(solids, title, {});
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(document));
}

CComPtr<IModelDoc> HostController::NewDocument(LONG type, const std::wstring& title) {
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(m_application->AddDocument(type, title)));
}

CComPtr<IModelDoc> HostController::ActiveDocument() const {
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(m_application->ActiveDocument()));
}

detail::HostDocument* HostController::Find(const std::wstring& title) const {
    return m_application->FindDocument(title);
}

CComPtr<IModelDoc> HostController::FindDocument(const std::wstring& title) const {
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(Find(title)));
}

bool HostController::ActivateDocument(const std::wstring& title) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    m_application->Activate(document);
    return true;
}

bool HostController::CloseDocument(const std::wstring& title) {
    detail::HostDocument* document = Find(title);
    return document != nullptr && m_application->Close(document);
}

std::size_t HostController::DocumentCount() const { return m_application->Documents().size(); }

bool HostController::SetViewOnly(const std::wstring& title, bool viewOnly) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    document->Part()->viewOnly = viewOnly;
    return true;
}

bool HostController::SetActiveSketch(const std::wstring& title, std::optional<std::array<double, 13>> transform,
                                     const std::wstring& sketchName) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    if (transform)
        document->Part()->activeSketch = detail::SketchState{sketchName, *transform};
    else
        document->Part()->activeSketch.reset();
    return true;
}

bool HostController::SetFeatureSuppressed(const std::wstring& title, const std::wstring& feature, bool suppressed) {
    detail::HostDocument* document = Find(title);
    detail::HostFeature* found = document != nullptr ? document->Part()->FindFeature(feature) : nullptr;
    if (found == nullptr) return false;
    found->suppressed = suppressed;
    (void)document->Part()->Rebuild();
    return true;
}

bool HostController::RollBackBefore(const std::wstring& title, const std::wstring& feature) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    const auto& part = document->Part();
    if (feature.empty()) {
        part->rollbackPosition = -1;
    } else {
        const int position = part->PositionOf(part->FindFeature(feature));
        if (position < 0) return false;
        part->rollbackPosition = position;
    }
    (void)part->Rebuild();
    return true;
}

bool HostController::AddMarkerFeature(const std::wstring& title, const std::wstring& owner,
                                      const std::wstring& typeName, const std::wstring& name) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr || typeName.empty()) return false;
    const auto& part = document->Part();
    const std::wstring featureName = name.empty() ? part->UniqueName(typeName) : name;
    if (part->FindFeature(featureName) != nullptr) return false;
    if (owner.empty()) {
        part->AddFeature(std::make_unique<detail::MarkerDefinition>(typeName), featureName);
        return true;
    }
    detail::HostFeature* parent = part->FindFeature(owner);
    if (parent == nullptr || parent->owner != nullptr) return false;
    CComPtr<detail::HostFeature> sub(new detail::HostFeature(
        m_state, part, std::make_unique<detail::MarkerDefinition>(typeName), featureName));
    sub->owner = parent;
    parent->subFeatures.push_back(sub);
    return true;
}

bool HostController::DeleteFeature(const std::wstring& title, const std::wstring& feature) {
    detail::HostDocument* document = Find(title);
    detail::HostFeature* found = document != nullptr ? document->Part()->FindFeature(feature) : nullptr;
    return found != nullptr && document->Part()->DeleteFeatures({found}) == 1;
}

void HostController::SetRegressionMode(bool regression) { m_state->regressionMode = regression; }

void HostController::SetWebHelpAnswer(bool shown) { SetWebHelpAnswer(shown, shown ? S_OK : S_FALSE); }

void HostController::SetWebHelpAnswer(bool shown, HRESULT status) {
    m_state->webHelpShown = shown;
    m_state->webHelpStatus = status;
}

const std::vector<std::vector<std::wstring>>& HostController::WebHelpRequests() const {
    return m_state->webHelpRequests;
}

void HostController::SetRevisionText(std::optional<std::wstring> revision) { m_state->revision = std::move(revision); }

void HostController::SetToggle(LONG preference, SHORT value) { m_state->toggles[preference] = value != 0 ? 1 : 0; }

SHORT HostController::Toggle(LONG preference) const {
    const auto found = m_state->toggles.find(preference);
    return found == m_state->toggles.end() ? 0 : found->second;
}

void HostController::SetOpenStateFlags(LONGLONG value, LONG flags) {
    m_state->openStateValue = value;
    m_state->openStateFlags = flags;
}

void HostController::SetUsageLogGranted(bool granted) { m_state->usageLogGranted = granted; }

bool HostController::SetHostPreference(const std::wstring& name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zanthera\\General", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG written = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                        sizeof(value));
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

void HostController::FailCall(const std::string& call, HRESULT status, FailureMode mode) {
    m_state->failures[call] = detail::CallFailure{status, mode == FailureMode::Once};
}

void HostController::ClearFailures() { m_state->failures.clear(); }

const std::vector<std::string>& HostController::CallLog() const { return m_state->callLog; }

std::size_t HostController::CallCount(const std::string& call) const {
    return static_cast<std::size_t>(std::count(m_state->callLog.begin(), m_state->callLog.end(), call));
}

void HostController::ClearCallLog() { m_state->callLog.clear(); }

const std::vector<std::wstring>& HostController::MacroLines() const { return m_state->macroLines; }

const std::vector<std::wstring>& HostController::UsageLogRecords() const { return m_state->usageLogRecords; }

const std::vector<MenuItem>& HostController::MenuItems() const { return m_state->menuItems; }

const std::vector<PopupMenuItem>& HostController::PopupMenuItems() const { return m_state->popupMenuItems; }

const std::vector<Toolbar>& HostController::Toolbars() const { return m_state->toolbars; }

std::vector<std::wstring> HostController::RegisteredAttributeNames() const {
    return {m_state->registeredAttributeNames.begin(), m_state->registeredAttributeNames.end()};
}

std::vector<AttributeRecord> HostController::Attributes() const {
    std::vector<AttributeRecord> records;
    for (const auto& document : m_application->Documents()) {
        for (const auto& attribute : document->Part()->attributes) {
            LONG ownerType = 0;
            if (attribute->Owner() != nullptr) attribute->Owner()->GetSelectionType(&ownerType);
            records.push_back(AttributeRecord{attribute->Definition().Name(), attribute->Name(),
                                              document->Part()->title, ownerType});
        }
    }
    return records;
}

HRESULT HostController::FireApplicationEvent(DISPID id, const std::vector<CComVariant>& arguments) {
    return m_application->FireEvent(id, arguments);
}

HRESULT HostController::FireDocumentEvent(const std::wstring& title, DISPID id,
                                          const std::vector<CComVariant>& arguments) {
    CComPtr<detail::HostDocument> document(Find(title));
    if (!document) return E_INVALIDARG;
    return document->FireEvent(id, arguments);
}

HRESULT HostController::FireViewEvent(const std::wstring& title, DISPID id, const std::vector<CComVariant>& arguments) {
    CComPtr<detail::HostDocument> document(Find(title));
    if (!document) return E_INVALIDARG;
    return document->View().FireEvent(id, arguments);
}

HRESULT HostController::FireMouseEvent(const std::wstring& title, DISPID id, const std::vector<CComVariant>& arguments) {
    CComPtr<detail::HostDocument> document(Find(title));
    if (!document) return E_INVALIDARG;
    return document->View().Mouse().FireEvent(id, arguments);
}

std::size_t HostController::DocumentSinkCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document == nullptr ? 0 : document->EventSinkCount();
}

std::size_t HostController::ViewSinkCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document == nullptr ? 0 : document->View().EventSinkCount();
}

std::size_t HostController::MouseSinkCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document == nullptr ? 0 : document->View().Mouse().EventSinkCount();
}

void HostController::SetMacroCallback(MacroCallback callback) { m_macroCallback = std::move(callback); }

std::optional<LONG> HostController::ReplayMacroLine(const std::wstring& line) {
    const std::wstring text = Trimmed(line);
    if (text.empty() || text.front() == L'\'' || text.front() == L'#') return std::nullopt;

    const std::size_t callback = text.find(L"Callback");
    if (callback != std::wstring::npos) {
        const std::size_t open = text.find(L'(', callback);
        const std::size_t close = text.rfind(L')');
        if (open == std::wstring::npos || close == std::wstring::npos || close < open) return std::nullopt;
        const std::vector<std::wstring> fields = Fields(text.substr(open + 1, close - open - 1));
        if (fields.size() != 3 || !m_macroCallback) return std::nullopt;
        double option = 0.0;
        if (!ReadDouble(fields[1], option)) return std::nullopt;
        return m_macroCallback(fields[0], static_cast<LONG>(option), fields[2]);
    }

    detail::HostDocument* document = m_application->ActiveDocument();
    const std::size_t blank = text.find(L' ');
    const std::wstring verb = text.substr(0, blank);
    if (verb == L"Part.ClearSelection") {
        if (document == nullptr) return 0;
        return SUCCEEDED(document->ClearSelection(hostapi::kClearWholeSelection)) ? 1 : 0;
    }
    const bool append = verb == L"Part.AndSelectByID" || verb == L"Part.AndSelectByMark";
    if (!append && verb != L"Part.SelectByID") return std::nullopt;
    if (blank == std::wstring::npos) return 0;
    const std::vector<std::wstring> fields = Fields(text.substr(blank + 1));
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double mark = 0.0;
    if (fields.size() < 5 || !ReadDouble(fields[2], x) || !ReadDouble(fields[3], y) || !ReadDouble(fields[4], z))
        return 0;
    if (fields.size() > 5 && !ReadDouble(fields[5], mark)) return 0;
    if (document == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    const HRESULT hr = document->SelectByID(CComBSTR(fields[0]), CComBSTR(fields[1]), x, y, z,
                                            append ? VARIANT_TRUE : VARIANT_FALSE, static_cast<LONG>(mark), &selected);
    return SUCCEEDED(hr) && selected != VARIANT_FALSE ? 1 : 0;
}

long HostController::LiveObjectCount() { return detail::LiveObject::Count(); }

}  // namespace hoststandin
