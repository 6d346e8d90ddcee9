// Registry reads and writes of the settings store, over the key chain of the product or of
// the host.
#include "core/SettingsRegistry.h"

#include "platform/windows/Registry.h"
#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"

#include <cwchar>
#include <initializer_list>
#include <vector>

namespace {

struct RegistryRoot {
    CString vendor;
    CString version;
    CString product;
};

RegistryRoot& Root() {
    static RegistryRoot root;
    return root;
}

/// Closes the key it holds when it goes.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() { Close(); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY* Out() {
        Close();
        return &m_key;
    }
    HKEY Get() const { return m_key; }
    void Close() {
        if (m_key != nullptr) RegCloseKey(m_key);
        m_key = nullptr;
    }
    void Swap(OpenKey& other) { std::swap(m_key, other.m_key); }

private:
    HKEY m_key = nullptr;
};

/// The key names between "Software" and the value, empty ones left out.
std::vector<CString> ProductChain(const CString& keyName) {
    std::vector<CString> chain;
    for (const CString* name : std::initializer_list<const CString*>{&Root().vendor, &Root().version,
                                                                      &Root().product, &keyName}) {
        if (!name->IsEmpty()) chain.push_back(*name);
    }
    return chain;
}

std::vector<CString> HostChain(const CString& keyName) {
    std::vector<CString> chain{CString(L"Zanthera")};
    if (!keyName.IsEmpty()) chain.push_back(keyName);
    return chain;
}

int NormalisedKind(int kind) { return kind == 0 || kind == 2 ? kind : 1; }

/// Looks the value up under one hive's "Software" key; true when a value of the kind's type
/// was found and written through the kind's pointer.
bool LookUp(HKEY software, const std::vector<CString>& chain, const CString& valueName, int kind, CString* text,
            int* number, double* real) {
    OpenKey key;
    HKEY current = software;
    for (const CString& name : chain) {
        OpenKey next;
        if (RegOpenKeyExW(current, name, 0, KEY_READ, next.Out()) != ERROR_SUCCESS) return false;
        key.Swap(next);
        current = key.Get();
    }

    // Type and size first: no buffer is handed out before the value is known to fit it.
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(current, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (kind == 0) {
        if (type != REG_DWORD || size != sizeof(DWORD)) return false;
        DWORD data = 0;
        DWORD dataSize = sizeof data;
        if (RegQueryValueExW(current, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &dataSize) !=
            ERROR_SUCCESS) {
            return false;
        }
        *number = static_cast<int>(data);
        return true;
    }
    if (type != REG_SZ) return false;
    // A real is at most 25 characters: longer text in its place counts as absent, as it always
    // did. A text is read whatever its length, so that what was written reads back.
    if (kind == 1 && size > 256) return false;
    std::vector<wchar_t> buffer(size / 2 + 1, L'\0');
    DWORD dataSize = size;
    if (RegQueryValueExW(current, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &dataSize) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    buffer.back() = L'\0';
    if (kind == 2) {
        *text = CString(buffer.data());
    } else {
        // Text that is no number leaves the caller's real as it was.
        std::swscanf(buffer.data(), L"%lf", real);
    }
    return true;
}

bool HasTarget(int kind, const void* text, const void* number, const void* real) {
    return (kind == 0 ? number : kind == 2 ? text : real) != nullptr;
}

int Read(const std::vector<CString>& chain, const CString& valueName, int kind, CString* text, int* number,
         double* real) {
    kind = NormalisedKind(kind);
    if (!HasTarget(kind, text, number, real)) return 0;
    {
        OpenKey software;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, software.Out()) != ERROR_SUCCESS) return 0;
        if (LookUp(software.Get(), chain, valueName, kind, text, number, real)) return 1;
    }
    {
        OpenKey software;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, software.Out()) == ERROR_SUCCESS &&
            LookUp(software.Get(), chain, valueName, kind, text, number, real)) {
            return 1;
        }
    }
    OpenKey defaultUser;
    if (RegOpenKeyExW(HKEY_USERS, L".DEFAULT", 0, KEY_READ, defaultUser.Out()) != ERROR_SUCCESS) return 0;
    OpenKey software;
    if (RegOpenKeyExW(defaultUser.Get(), L"Software", 0, KEY_READ, software.Out()) != ERROR_SUCCESS) return 0;
    return LookUp(software.Get(), chain, valueName, kind, text, number, real) ? 1 : 0;
}

int Write(const std::vector<CString>& chain, const CString& valueName, int kind, const CString* text,
          const int* number, const double* real) {
    kind = NormalisedKind(kind);
    if (!HasTarget(kind, text, number, real)) return 0;
    OpenKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_WRITE, key.Out()) != ERROR_SUCCESS) return 0;
    for (const CString& name : chain) {
        OpenKey next;
        if (RegCreateKeyExW(key.Get(), name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, next.Out(),
                            nullptr) != ERROR_SUCCESS) {
            return 0;
        }
        key.Swap(next);
    }

    LONG status = ERROR_SUCCESS;
    if (kind == 0) {
        const DWORD data = static_cast<DWORD>(*number);
        status = RegSetValueExW(key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    } else {
        CString formatted;
        if (kind == 1) formatted.Format(L"%.18g", *real);
        const CString& data = kind == 1 ? formatted : *text;
        // Sizes count UTF-16 bytes with the terminator, whatever the width of wchar_t.
        const DWORD bytes = static_cast<DWORD>((winplatform::Utf16Length(data.str()) + 1) * 2);
        status = RegSetValueExW(key.Get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.GetString()), bytes);
    }
    return status == ERROR_SUCCESS ? 1 : 0;
}

} // namespace

int SetRegistryRoot(CString& vendor, CString& version, CString& product) {
    Root() = RegistryRoot{vendor, version, product};
    return 1;
}

int ReadSettingValue(CString keyName, CString valueName, int kind, CString* text, int* number, double* real) {
    return Read(ProductChain(keyName), valueName, kind, text, number, real);
}

int WriteSettingValue(CString keyName, CString valueName, int kind, const CString* text, const int* number,
                      const double* real) {
    return Write(ProductChain(keyName), valueName, kind, text, number, real);
}

int GetHostRegistryValue(CString keyName, CString valueName, int kind, CString* text, int* number, double* real) {
    return Read(HostChain(keyName), valueName, kind, text, number, real);
}

int SetHostRegistryValue(CString keyName, CString valueName, int kind, const CString* text, const int* number,
                         const double* real) {
    return Write(HostChain(keyName), valueName, kind, text, number, real);
}
