// The control module: the in-process server's entry points. Registration writes the type
// library, both classes and their ProgIDs under the current user's classes root and registers
// the two class factories with the process's class table, through which containers create the
// control by its ProgID.
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComClassFactory.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Registry.h"
#include "platform/windows/WinError.h"
#include "treecontrol/CkvactvTreeCtrlCtrl.h"

#include <string>

// Registers two COM classes for the current user, hands out factories for them and reports when
// the library may be unloaded. DllMain must have stored the module handle first, because the
// registered paths are read from it. DllRegisterServer writes the registry keys and then fills the
// process's class table, while DllUnregisterServer takes both away again. Objects made through the
// factories are counted in g_objects, which alone decides the answer of DllCanUnloadNow.
#define KVACTIVEXLIB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Returned only when the type library keys cannot be written; failures of class keys or factories
// give kClassFailure.
constexpr HRESULT kTypeLibraryFailure = static_cast<HRESULT>(0x80040200L);
constexpr HRESULT kClassFailure = static_cast<HRESULT>(0x80040201L);

// The module of this library, for its registration path.
HMODULE g_module = nullptr;
// Objects alive and server locks, for DllCanUnloadNow.
long g_objects = 0;

// Wraps a class so that each instance is counted for as long as it lives. The factories must
// create this wrapper rather than the bare class, or DllCanUnloadNow would answer S_OK while such
// an object still exists.
template <class T>
class CountedObject : public T {
public:
    CountedObject() { ++g_objects; }
    ~CountedObject() override { --g_objects; }
};

// Registration is the user's own: the classes root of the current user.
const HKEY kClassesRoot = HKEY_CURRENT_USER;

// Every key passes through here, so callers give paths relative to the classes root: "CLSID"
// becomes "Software\Classes\CLSID".
std::wstring UnderClasses(const std::wstring& subKey) { return L"Software\\Classes\\" + subKey; }

// Creates the key if it is absent, or opens it, and overwrites the value, so registering twice is
// harmless. A null name sets the key's default value.
bool SetText(HKEY root, const std::wstring& subKey, const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, UnderClasses(subKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminating null: L"0" is passed as (1 + 1) * 2 = 4.
    const LONG status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Deletes a key and everything below the given sub-keys (the registry deletes only leaves).
void DeleteKeys(HKEY root, const std::wstring& key, std::initializer_list<const wchar_t*> leaves) {
    // Results are ignored, so a leaf that was never written does not stop the rest. The key itself
    // goes last, since it can be deleted only once it has no sub-keys; a leaf with children must
    // be emptied by the caller beforehand.
    for (const wchar_t* leaf : leaves) RegDeleteKeyW(root, UnderClasses(key + L"\\" + leaf).c_str());
    RegDeleteKeyW(root, UnderClasses(key).c_str());
}

std::wstring ModulePath() {
    wchar_t path[1024] = {};
    // The returned length sizes the string, so a failed call, which returns 0, gives an empty
    // path.
    const DWORD length = GetModuleFileNameW(g_module, path, 1024);
    return std::wstring(path, length);
}

std::wstring Braced(REFGUID id) {
    const std::string text = korvath::com::GuidToString(id);
    // The text of a GUID is plain ASCII, so widening it character by character loses nothing.
    return std::wstring(text.begin(), text.end());
}

std::wstring TypeLibraryKey() {
    // The version is part of the path: major 2 and minor 5 would end in "\2.5". Registering and
    // unregistering both build the key here, so they reach the same one.
    return L"TypeLib\\" + Braced(kvactivexlib::kTypeLibraryId) + L"\\" +
           std::to_wstring(kvactivexlib::kTypeLibraryMajor) + L"." + std::to_wstring(kvactivexlib::kTypeLibraryMinor);
}

bool RegisterTypeLibrary() {
    const std::wstring key = TypeLibraryKey();
    // The chain stops at the first failed write and leaves the earlier keys in place.
    return SetText(kClassesRoot, key, nullptr, kvactivexlib::kTypeLibraryName) &&
           SetText(kClassesRoot, key + L"\\409\\win64", nullptr, ModulePath()) &&
           SetText(kClassesRoot, key + L"\\HELPDIR", nullptr, kvactivexlib::kTypeLibraryHelpFile);
}

void UnregisterTypeLibrary() {
    const std::wstring key = TypeLibraryKey();
    // win64 lies below 409, so it must go before DeleteKeys can remove 409 as a leaf.
    RegDeleteKeyW(kClassesRoot, UnderClasses(key + L"\\409\\win64").c_str());
    DeleteKeys(kClassesRoot, key, {L"409", L"HELPDIR"});
}

// Writes the keys in both directions, from the class to its ProgID and from the ProgID back to the
// class. The control flag adds the entries that only the control needs; the property page is
// registered without them. Any key added here also needs its place in UnregisterClassKeys, or the
// class key will keep a child and not be deleted.
bool RegisterClassKeys(REFCLSID clsid, const wchar_t* progId, const wchar_t* typeName, bool control) {
    const std::wstring key = L"CLSID\\" + Braced(clsid);
    bool written = SetText(kClassesRoot, key, nullptr, typeName) &&
                   SetText(kClassesRoot, key + L"\\InprocServer32", nullptr, ModulePath()) &&
                   SetText(kClassesRoot, key + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
                   SetText(kClassesRoot, key + L"\\ProgID", nullptr, progId) &&
                   SetText(kClassesRoot, progId, nullptr, typeName) &&
                   SetText(kClassesRoot, std::wstring(progId) + L"\\CLSID", nullptr, Braced(clsid));
    if (written && control) {
        written = SetText(kClassesRoot, key + L"\\Control", nullptr, L"") &&
                  SetText(kClassesRoot, key + L"\\MiscStatus", nullptr, L"0") &&
                  SetText(kClassesRoot, key + L"\\MiscStatus\\1", nullptr,
                          std::to_wstring(kvactivexlib::kMiscStatus)) &&
                  SetText(kClassesRoot, key + L"\\ToolboxBitmap32", nullptr, ModulePath() + L", 1") &&
                  SetText(kClassesRoot, key + L"\\TypeLib", nullptr, Braced(kvactivexlib::kTypeLibraryId)) &&
                  SetText(kClassesRoot, key + L"\\Version", nullptr, L"28.0");
    }
    return written;
}

void UnregisterClassKeys(REFCLSID clsid, const wchar_t* progId) {
    const std::wstring key = L"CLSID\\" + Braced(clsid);
    // The one key two levels down; while it exists, MiscStatus is no leaf and its deletion fails.
    RegDeleteKeyW(kClassesRoot, UnderClasses(key + L"\\MiscStatus\\1").c_str());
    DeleteKeys(kClassesRoot, key,
               {L"InprocServer32", L"ProgID", L"Control", L"MiscStatus", L"ToolboxBitmap32", L"TypeLib", L"Version"});
    DeleteKeys(kClassesRoot, progId, {L"CLSID"});
}

bool RegisterFactories() {
    using korvath::com::ComClassFactory;
    using korvath::com::MakeComObject;
    if (korvath::com::RegisterClassFactory(kvactivexlib::kControlClsid, kvactivexlib::kControlProgId,
                                           MakeComObject<ComClassFactory<CountedObject<CkvactvTreeCtrlCtrl>>>()) != S_OK)
        return false;
    if (korvath::com::RegisterClassFactory(kvactivexlib::kPropPageClsid, kvactivexlib::kPropPageProgId,
                                           MakeComObject<ComClassFactory<CountedObject<CkvactvTreeCtrlPropPage>>>()) !=
        S_OK) {
        // Both factories or neither: the control's entry is withdrawn when the property page's
        // cannot be added.
        korvath::com::UnregisterClassFactory(kvactivexlib::kControlClsid);
        return false;
    }
    return true;
}

}  // namespace

KVACTIVEXLIB_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // ModulePath needs this handle; with a null one, Windows would report the path of the
        // executable instead.
        g_module = reinterpret_cast<HMODULE>(instance);
        kvactivexlib::RegisterDialogLayouts();
    } else if (reason == DLL_PROCESS_DETACH) {
        // The class table must not keep factories whose code is going.
        korvath::com::UnregisterClassFactory(kvactivexlib::kControlClsid);
        korvath::com::UnregisterClassFactory(kvactivexlib::kPropPageClsid);
        kvactivexlib::UnregisterDialogLayouts();
    }
    return TRUE;
}

KVACTIVEXLIB_EXPORT HRESULT DllRegisterServer() {
    // The order settles which error is reported: if the type library fails, no class key is
    // attempted.
    if (!RegisterTypeLibrary()) return kTypeLibraryFailure;
    if (!RegisterClassKeys(kvactivexlib::kControlClsid, kvactivexlib::kControlProgId, L"kvactvTreeCtrl Control", true) ||
        !RegisterClassKeys(kvactivexlib::kPropPageClsid, kvactivexlib::kPropPageProgId, L"kvactvTreeCtrl Property Page",
                           false))
        return kClassFailure;
    // Registered already in this process: the table holds this library's factories.
    CLSID known{};
    if (CLSIDFromProgID(kvactivexlib::kControlProgId, &known) == S_OK) return S_OK;
    return RegisterFactories() ? S_OK : kClassFailure;
}

KVACTIVEXLIB_EXPORT HRESULT DllUnregisterServer() {
    // Failures to delete keys do not affect the result, which depends on the class table alone.
    UnregisterTypeLibrary();
    UnregisterClassKeys(kvactivexlib::kControlClsid, kvactivexlib::kControlProgId);
    UnregisterClassKeys(kvactivexlib::kPropPageClsid, kvactivexlib::kPropPageProgId);
    const HRESULT control = korvath::com::UnregisterClassFactory(kvactivexlib::kControlClsid);
    // Runs even if the control's removal failed, so one missing factory does not leave the other
    // behind.
    const HRESULT page = korvath::com::UnregisterClassFactory(kvactivexlib::kPropPageClsid);
    return control == S_OK && page == S_OK ? S_OK : kClassFailure;
}

KVACTIVEXLIB_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    // The output pointer is checked and then cleared before the class is looked at, so an unknown
    // class leaves null with CLASS_E_CLASSNOTAVAILABLE.
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    using korvath::com::ComClassFactory;
    using korvath::com::MakeComObject;
    // Makes a new factory on each call, independent of those in the class table; the requested
    // interface is left to its QueryInterface, whose result is returned unchanged.
    if (clsid == kvactivexlib::kControlClsid)
        return MakeComObject<ComClassFactory<CountedObject<CkvactvTreeCtrlCtrl>>>()->QueryInterface(iid, object);
    if (clsid == kvactivexlib::kPropPageClsid)
        return MakeComObject<ComClassFactory<CountedObject<CkvactvTreeCtrlPropPage>>>()->QueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

KVACTIVEXLIB_EXPORT HRESULT DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }
