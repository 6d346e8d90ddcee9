// The host's text-valued user preferences, offered by the application object as a tear-off of
// its own: the object answers every other query through the application. Preference 52 names
// the folder of the host's hole-standards database; the build puts that database in
// "holestandards" beside the programs, which is where the preference points until set.
#include "platform/host/detail/HostTextPreferences.h"

#include "platform/com/Bstr.h"
#include "platform/host/detail/HostTearOff.h"
#include "platform/host/detail/Values.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"

namespace hoststandin::detail {
namespace {

constexpr LONG kHoleStandardsFolder = 52;

std::wstring DefaultTextPreference(LONG preference) {
    if (preference != kHoleStandardsFolder) return {};
    wchar_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length >= static_cast<DWORD>(MAX_PATH)) return {};
    std::wstring folder(program, length);
    const std::size_t slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    return folder.substr(0, slash) + L"\\holestandards";
}

class TextPreferences final : public HostTearOff<IZanthecPreferences> {
public:
    TextPreferences(IUnknown* application, std::shared_ptr<HostState> state)
        : HostTearOff(application, std::move(state)) {}

    HRESULT GetUserPreferenceStringValue(LONG preference, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IZanthecPreferences::GetUserPreferenceStringValue");
        const auto found = m_state->textPreferences.find(preference);
        return StoreString(found != m_state->textPreferences.end() ? found->second : DefaultTextPreference(preference),
                           value);
    }
    HRESULT SetUserPreferenceStringValue(LONG preference, BSTR value, VARIANT_BOOL* succeeded) override {
        if (succeeded != nullptr) *succeeded = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IZanthecPreferences::SetUserPreferenceStringValue");
        m_state->textPreferences[preference] = korvath::com::BstrToWString(value);
        if (succeeded != nullptr) *succeeded = VARIANT_TRUE;
        return S_OK;
    }
};

}  // namespace

HRESULT QueryTextPreferences(IUnknown* application, const std::shared_ptr<HostState>& state, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = static_cast<IZanthecPreferences*>(new TextPreferences(application, state));
    return S_OK;
}

}  // namespace hoststandin::detail
