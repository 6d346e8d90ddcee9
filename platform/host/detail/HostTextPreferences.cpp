// The host's text-valued user preferences. Preference 52 names the folder of the host's
// hole-standards database; the build puts that database in "holestandards" beside the programs,
// which is where the preference points until a test sets it.
#include "platform/host/HostController.h"
#include "platform/host/detail/HostApplication.h"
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

}  // namespace

HRESULT HostApplication::GetUserPreferenceStringValue(LONG preference, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetUserPreferenceStringValue");
    const auto found = m_state->textPreferences.find(preference);
    return StoreString(found != m_state->textPreferences.end() ? found->second : DefaultTextPreference(preference),
                       value);
}

}  // namespace hoststandin::detail

namespace hoststandin {

void HostController::SetUserPreferenceText(LONG preference, const std::wstring& value) {
    m_state->textPreferences[preference] = value;
}

}  // namespace hoststandin
