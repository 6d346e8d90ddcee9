// Setting operations by name over KVAPP::gSettingsMap.
#include "core/SettingOperations.h"

#include "core/CSetting.h"
#include "core/KVAPP.h"

namespace {

// Finds a setting by name in the shared map and runs one operation on it, with the setting's class
// chosen by the exported function. The exported functions are thin wrappers over Find and the four
// templates that set, get, store and load. Find is the one gate to the map, and RecordOf gives it
// the class record to check against. A setting that is not found gives 0; otherwise the result of
// the setting's own call is passed back. The map's pointers are only borrowed here, never deleted.
template <class T>
const CRuntimeClass* RecordOf();
// The general template has no body, so a new kind of setting needs its own specialisation before
// Find can be used with it.
template <>
const CRuntimeClass* RecordOf<CSetting>() { return RUNTIME_CLASS(CSetting); }
template <>
const CRuntimeClass* RecordOf<CIntegerSetting>() { return RUNTIME_CLASS(CIntegerSetting); }
template <>
const CRuntimeClass* RecordOf<CDoubleSetting>() { return RUNTIME_CLASS(CDoubleSetting); }
template <>
const CRuntimeClass* RecordOf<CStringSetting>() { return RUNTIME_CLASS(CStringSetting); }
template <>
const CRuntimeClass* RecordOf<CDialogSetting>() { return RUNTIME_CLASS(CDialogSetting); }

/// The setting of that name when it is of kind T, else null.
template <class T>
T* Find(const CString& name) {
    CObject* found = nullptr;
    // A name can be present with a null pointer; it counts as unknown, so that IsKindOf is not
    // called on null.
    if (!KVAPP::gSettingsMap.Lookup(name, found) || found == nullptr) return nullptr;
    // This check is what makes the cast below valid. IsKindOf also accepts derived classes, so
    // asking for CSetting matches the specific kinds too.
    if (!found->IsKindOf(RecordOf<T>())) return nullptr;
    return static_cast<T*>(found);
}

// T is named by the caller and V is deduced from the value. The registry is not touched.
template <class T, class V>
int SetInMemory(const CString& name, const V& value) {
    T* setting = Find<T>(name);
    return setting != nullptr ? setting->SetValue(value) : 0;
}

template <class T, class V>
int GetFromMemory(const CString& name, V& value) {
    T* setting = Find<T>(name);
    return setting != nullptr ? setting->GetValue(value) : 0;
}

template <class T, class V>
int Store(const CString& name, const V& value) {
    T* setting = Find<T>(name);
    if (setting == nullptr) return 0;
    const int set = setting->SetValue(value);
    // SetInRegistry takes no value and writes what the setting holds, hence the order. When the
    // write fails, the new value stays in memory.
    return set == 1 ? setting->SetInRegistry() : set;
}

template <class T, class V>
int Load(const CString& name, V& value) {
    T* setting = Find<T>(name);
    if (setting == nullptr) return 0;
    const int read = setting->GetFromRegistry();
    // Only a result of 1 leads to the copy, so after any other result the caller's variable keeps
    // its old content.
    return read == 1 ? setting->GetValue(value) : read;
}

} // namespace

// There is no conversion between kinds: an integer operation on a double setting gives 0.
int SetIntegerSettingValue(CString name, int value) { return SetInMemory<CIntegerSetting>(name, value); }
int GetIntegerSettingValue(CString name, int& value) { return GetFromMemory<CIntegerSetting>(name, value); }
int SetDoubleSettingValue(CString name, double value) { return SetInMemory<CDoubleSetting>(name, value); }
int GetDoubleSettingValue(CString name, double& value) { return GetFromMemory<CDoubleSetting>(name, value); }
int SetStringSettingValue(CString name, CString value) { return SetInMemory<CStringSetting>(name, value); }
int GetStringSettingValue(CString name, CString& value) { return GetFromMemory<CStringSetting>(name, value); }
int SetDialogSettingValue(CString name, CRect value) { return SetInMemory<CDialogSetting>(name, value); }
int GetDialogSettingValue(CString name, CRect& value) { return GetFromMemory<CDialogSetting>(name, value); }

int SaveSettingToRegistry(CString name) {
    CSetting* setting = Find<CSetting>(name);
    return setting != nullptr ? setting->SetInRegistry() : 0;
}

// Refreshes only the setting in memory; the value itself is fetched with the matching Get
// operation.
int LoadSettingFromRegistry(CString name) {
    CSetting* setting = Find<CSetting>(name);
    return setting != nullptr ? setting->GetFromRegistry() : 0;
}

int StoreIntegerSetting(CString name, int value) { return Store<CIntegerSetting>(name, value); }
int LoadIntegerSetting(CString name, int& value) { return Load<CIntegerSetting>(name, value); }
int StoreDoubleSetting(CString name, double value) { return Store<CDoubleSetting>(name, value); }
int LoadDoubleSetting(CString name, double& value) { return Load<CDoubleSetting>(name, value); }
int StoreStringSetting(CString name, CString value) { return Store<CStringSetting>(name, value); }
int LoadStringSetting(CString name, CString& value) { return Load<CStringSetting>(name, value); }
int StoreDialogSetting(CString name, CRect value) { return Store<CDialogSetting>(name, value); }
int LoadDialogSetting(CString name, CRect& value) { return Load<CDialogSetting>(name, value); }
