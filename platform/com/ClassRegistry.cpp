// The class registry: factories by CLSID, CLSIDs by ProgID, and object creation.
#include "platform/com/ClassRegistry.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComPtr.h"

#include <map>
#include <string>
#include <string_view>

namespace {

// Keeps one process-wide table of class factories and creates objects through it.
// RegisterClassFactory fills two maps that must stay in step: CLSID to factory, and folded ProgID
// to CLSID. A caller usually turns a ProgID into a CLSID and passes that to CoCreateInstance,
// which gets the factory from CoGetClassObject and lets it build the object. The maps have no
// locking, and the initialise count is not consulted by lookups.
struct Registration {
    CComPtr<IClassFactory> factory;
    // Holds the folded key, not the caller's spelling, so unregistering can erase it directly;
    // empty when no ProgID was given.
    std::wstring progId;
};

struct Registry {
    std::map<CLSID, Registration> classes;
    // ProgIDs folded to lower case, as registry keys are matched on Windows.
    std::map<std::wstring, CLSID> progIds;
    ULONG initializeCount = 0;
};

Registry& TheRegistry() {
    // Built on first use, so registrations made during static initialisation find a constructed
    // registry.
    static Registry registry;
    return registry;
}

// Folds ASCII letters only: "Library.Class.1" becomes "library.class.1", while accented letters
// stay distinct by case.
std::wstring Folded(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

}  // namespace

HRESULT CoInitialize(void*) {
    return TheRegistry().initializeCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    ULONG& count = TheRegistry().initializeCount;
    // The count is unsigned, so decrementing it at 0 would wrap to a huge value.
    if (count > 0) --count;
}

HRESULT CLSIDFromProgID(const wchar_t* progId, CLSID* clsid) {
    if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
    const Registry& registry = TheRegistry();
    const auto found = registry.progIds.find(Folded(progId));
    if (found == registry.progIds.end()) return CO_E_CLASSSTRING;
    *clsid = found->second;
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
    std::size_t length = 0;
    while (progId[length] != 0) ++length;
    const std::wstring wide = korvath::com::WideFromUtf16(std::u16string_view(progId, length));
    // The wchar_t pointer selects the other overload, which does the folding and lookup.
    return CLSIDFromProgID(wide.c_str(), clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // CLSCTX_ALL (0x17) contains the in-process bit and passes; CLSCTX_LOCAL_SERVER alone (0x4)
    // does not.
    if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
    const Registry& registry = TheRegistry();
    const auto found = registry.classes.find(clsid);
    if (found == registry.classes.end()) return REGDB_E_CLASSNOTREG;
    // The factory takes the reference handed to the caller; an unsupported iid returns the
    // factory's own error.
    return found->second.factory->QueryInterface(iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // This local reference keeps the factory alive during CreateInstance, even if the class is
    // unregistered meanwhile.
    CComPtr<IClassFactory> factory;
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(outer, iid, object);
}

namespace korvath::com {

HRESULT RegisterClassFactory(REFCLSID clsid, const wchar_t* progId, IClassFactory* factory) {
    if (factory == nullptr || (progId != nullptr && progId[0] == 0)) return E_INVALIDARG;
    Registry& registry = TheRegistry();
    if (registry.classes.count(clsid) != 0) return CO_E_OBJISREG;
    std::wstring key;
    if (progId != nullptr) {
        key = Folded(progId);
        // Both duplicate checks come before the first insertion, so a refused registration changes
        // neither map.
        if (registry.progIds.count(key) != 0) return CO_E_OBJISREG;
        registry.progIds.emplace(key, clsid);
    }
    registry.classes.emplace(clsid, Registration{CComPtr<IClassFactory>(factory), key});
    return S_OK;
}

HRESULT UnregisterClassFactory(REFCLSID clsid) {
    Registry& registry = TheRegistry();
    auto found = registry.classes.find(clsid);
    if (found == registry.classes.end()) return REGDB_E_CLASSNOTREG;
    // The name must be erased while the entry still exists, because the key is read from it.
    if (!found->second.progId.empty()) registry.progIds.erase(found->second.progId);
    // Release after the entry is gone: the factory's destructor may use the registry.
    CComPtr<IClassFactory> factory = std::move(found->second.factory);
    registry.classes.erase(found);
    return S_OK;
}

}  // namespace korvath::com
