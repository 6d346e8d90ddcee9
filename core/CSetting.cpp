// The setting kinds, their registry forms and the factories that register them.
#include "core/CSetting.h"

#include "core/KVAPP.h"
#include "core/SettingsRegistry.h"
#include "platform/classlib/CWinApp.h"

#include <cwchar>
#include <limits>
#include <vector>

namespace {

/// Settings whose map entry a later registration of the same name took over; nothing else
/// refers to them by name, so they wait here for the settings clean-up.
std::vector<CSetting*>& ReplacedSettings() {
    // The list is built on its first use, so it needs no start-up order of its own. It owns the
    // settings it holds: EnterIntoMap adds them and FreeReplacedSettings deletes them.
    static std::vector<CSetting*> replaced;
    return replaced;
}

// The box waits for the user, and the answer is 1 however it is closed.
int ShowDescription(const CString& description) {
    AfxMessageBox(description, MB_OK);
    return 1;
}

/// Registry reads and writes need both names.
bool HasRegistryNames(const CString& keyName, const CString& valueName) {
    // A setting built with an empty key or value name lives in memory only: its reads and writes
    // answer 0 without touching the registry.
    return !keyName.IsEmpty() && !valueName.IsEmpty();
}

/// The leading number of a piece of text as "%d" reads it (blanks skipped, the rest ignored);
/// 0 when there is none, and held to the range of int.
int ParseCoordinate(const CString& piece) {
    // wcstol holds a number that is too large to the range of long. The two comparisons matter
    // where long is wider than int; on Windows both have 32 bits and the cast alone loses nothing.
    const long value = std::wcstol(piece.GetString(), nullptr, 10);
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace

// Run-time class information for each kind, with its direct base as the second name. The settings
// map holds plain CObject pointers, so this is what lets code ask an entry for its kind.
IMPLEMENT_DYNAMIC(CSetting, CObject)
IMPLEMENT_DYNAMIC(CIntegerSetting, CSetting)
IMPLEMENT_DYNAMIC(CDoubleSetting, CSetting)
IMPLEMENT_DYNAMIC(CStringSetting, CSetting)
IMPLEMENT_DYNAMIC(CDialogSetting, CSetting)

// ---- CSetting

CSetting::CSetting(CString& name, CString& displayName, CString& keyName, CString& valueName)
    : m_settingName(name), m_displayName(displayName), m_regKeyName(keyName), m_regValueName(valueName) {}

// Leaves the four names empty and stays out of the map, so whoever creates such a setting also has
// to delete it.
CSetting::CSetting() = default;

// The destructor does not take the setting out of gSettingsMap. A registered setting must
// therefore be deleted through KVAPP::CleanupSettingsData, or the map would keep a pointer to
// freed memory and delete it a second time.
CSetting::~CSetting() = default;

// The base has no value to store, read or show, so it answers 0 throughout; the kinds override all
// four.
int CSetting::SetInRegistry() { return 0; }
int CSetting::GetFromRegistry() { return 0; }
int CSetting::Debug() { return 0; }
int CSetting::DebugInfo(CString&) { return 0; }

void CSetting::EnterIntoMap() {
    CObject* earlier = nullptr;
    // The replaced setting is kept, not deleted, because the code that registered it may still
    // hold the pointer its factory returned. The cast relies on the map holding nothing but
    // CSetting objects. The test against this keeps an object from being both in the map and in
    // the list, which would delete it twice.
    if (KVAPP::gSettingsMap.Lookup(m_settingName, earlier) && earlier != nullptr && earlier != this) {
        ReplacedSettings().push_back(static_cast<CSetting*>(earlier));
    }
    KVAPP::gSettingsMap.SetAt(m_settingName, this);
}

// ---- CIntegerSetting

CIntegerSetting::CIntegerSetting(CString name, CString displayName, CString keyName, CString valueName,
                                 int defaultValue, int rangeCheck, int low, int high)
    : CSetting(name, displayName, keyName, valueName), m_value(defaultValue), m_default(defaultValue),
      m_rangeCheck(rangeCheck), m_low(low), m_high(high) {
    // The base constructor cannot do this for the kinds, because the map should get the setting
    // only once its value and range are in place. The default value itself is not checked against
    // the range.
    EnterIntoMap();
}

CIntegerSetting::CIntegerSetting() = default;
CIntegerSetting::~CIntegerSetting() = default;

// Both limits are allowed values. With the check on and a range of 1 to 10, 10 is stored, while 11
// answers 0 and the earlier value stays. The change is in memory only until SetInRegistry is
// called.
int CIntegerSetting::SetValue(int value) {
    if (m_rangeCheck == 1 && (value < m_low || value > m_high)) return 0;
    m_value = value;
    return 1;
}

int CIntegerSetting::GetValue(int& value) {
    value = m_value;
    return 1;
}

int CIntegerSetting::SetInRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    // Of the three value pointers only the one that belongs to the kind is filled in; the others
    // are null.
    return WriteSettingValue(m_regKeyName, m_regValueName, KVSettingKindNumber, nullptr, &m_value, nullptr);
}

int CIntegerSetting::GetFromRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    // The value goes through a local variable, so a failed read leaves the setting with the value
    // it had, which is the default if nothing has changed it.
    int read = 0;
    const int result = ReadSettingValue(m_regKeyName, m_regValueName, KVSettingKindNumber, nullptr, &read, nullptr);
    if (result == 1) m_value = read;
    return result;
}

int CIntegerSetting::Debug() {
    CString description;
    // The arguments must keep the order and types of the format's placeholders, since Format
    // cannot check them. GetString gives the plain character pointer that %s expects.
    description.Format(L"Setting Name  : %s\nDisplay Name  : %s\nRegKey Name   : %s\nRegValue Name : %s\n"
                       L"Value         : %d\nDefault Value : %d\nRange Check   : %d\nRange Low     : %d\n"
                       L"Range High    : %d\n",
                       m_settingName.GetString(), m_displayName.GetString(), m_regKeyName.GetString(),
                       m_regValueName.GetString(), m_value, m_default, m_rangeCheck, m_low, m_high);
    return ShowDescription(description);
}

// Format replaces what was in out, so a caller that lists several settings has to collect the
// lines itself.
int CIntegerSetting::DebugInfo(CString& out) {
    out.Format(L"%s : %d", m_displayName.GetString(), m_value);
    return 1;
}

// ---- CDoubleSetting

CDoubleSetting::CDoubleSetting(CString name, CString displayName, CString keyName, CString valueName,
                               double defaultValue, int rangeCheck, double low, double high)
    : CSetting(name, displayName, keyName, valueName), m_value(defaultValue), m_default(defaultValue),
      m_rangeCheck(rangeCheck), m_low(low), m_high(high) {
    EnterIntoMap();
}

CDoubleSetting::CDoubleSetting() = default;
CDoubleSetting::~CDoubleSetting() = default;

// Works as in CIntegerSetting: the limits belong to the range, and a refused value changes
// nothing.
int CDoubleSetting::SetValue(double value) {
    if (m_rangeCheck == 1 && (value < m_low || value > m_high)) return 0;
    m_value = value;
    return 1;
}

int CDoubleSetting::GetValue(double& value) {
    value = m_value;
    return 1;
}

int CDoubleSetting::SetInRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    // The number is passed as a real, and the registry holds it as text.
    return WriteSettingValue(m_regKeyName, m_regValueName, KVSettingKindReal, nullptr, nullptr, &m_value);
}

int CDoubleSetting::GetFromRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    // Text that is no number reads as 0.0.
    double read = 0.0;
    const int result = ReadSettingValue(m_regKeyName, m_regValueName, KVSettingKindReal, nullptr, nullptr, &read);
    if (result == 1) m_value = read;
    return result;
}

int CDoubleSetting::Debug() {
    CString description;
    description.Format(L"Setting Name  : %s\nDisplay Name  : %s\nRegKey Name   : %s\nRegValue Name : %s\n"
                       L"Value         : %lf\nDefault Value : %lf\nRange Check   : %d\nRange Low     : %lf\n"
                       L"Range High    : %lf\n",
                       m_settingName.GetString(), m_displayName.GetString(), m_regKeyName.GetString(),
                       m_regValueName.GetString(), m_value, m_default, m_rangeCheck, m_low, m_high);
    return ShowDescription(description);
}

int CDoubleSetting::DebugInfo(CString& out) {
    // %lf prints six decimals, so 0.0001234 shows as 0.000123 here although the stored value is
    // finer.
    out.Format(L"%s : %lf", m_displayName.GetString(), m_value);
    return 1;
}

// ---- CStringSetting

CStringSetting::CStringSetting(CString name, CString displayName, CString keyName, CString valueName,
                               CString defaultValue)
    : CSetting(name, displayName, keyName, valueName), m_value(defaultValue), m_default(defaultValue) {
    EnterIntoMap();
}

CStringSetting::CStringSetting() = default;
CStringSetting::~CStringSetting() = default;

// Any text is accepted, the empty one too, so the answer is 1 in every case.
int CStringSetting::SetValue(CString value) {
    m_value = value;
    return 1;
}

int CStringSetting::GetValue(CString& value) {
    value = m_value;
    return 1;
}

int CStringSetting::SetInRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    return WriteSettingValue(m_regKeyName, m_regValueName, KVSettingKindText, &m_value, nullptr, nullptr);
}

int CStringSetting::GetFromRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    CString read;
    const int result = ReadSettingValue(m_regKeyName, m_regValueName, KVSettingKindText, &read, nullptr, nullptr);
    // An empty text that was read successfully replaces the value; only a result other than 1
    // keeps the old one.
    if (result == 1) m_value = read;
    return result;
}

int CStringSetting::Debug() {
    CString description;
    description.Format(L"Setting Name  : %s\nDisplay Name  : %s\nRegKey Name   : %s\nRegValue Name : %s\n"
                       L"Value         : %s\nDefault Value : %s\n",
                       m_settingName.GetString(), m_displayName.GetString(), m_regKeyName.GetString(),
                       m_regValueName.GetString(), m_value.GetString(), m_default.GetString());
    return ShowDescription(description);
}

int CStringSetting::DebugInfo(CString& out) {
    out.Format(L"%s: %s", m_displayName.GetString(), m_value.GetString());
    return 1;
}

// ---- CDialogSetting

CDialogSetting::CDialogSetting(CString name, CString displayName, CString keyName, CString valueName,
                               CRect defaultValue)
    : CSetting(name, displayName, keyName, valueName), m_value(defaultValue), m_default(defaultValue) {
    EnterIntoMap();
}

CDialogSetting::CDialogSetting() = default;
CDialogSetting::~CDialogSetting() = default;

int CDialogSetting::SetValue(CRect value) {
    m_value = value;
    return 1;
}

int CDialogSetting::GetValue(CRect& value) {
    value = m_value;
    return 1;
}

int CDialogSetting::SetInRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    // The rectangle has no registry kind of its own and travels as text. The local string has to
    // outlive the call, which gets its address.
    const CString text = kvsettings::detail::RectToText(m_value);
    return WriteSettingValue(m_regKeyName, m_regValueName, KVSettingKindText, &text, nullptr, nullptr);
}

int CDialogSetting::GetFromRegistry() {
    if (!HasRegistryNames(m_regKeyName, m_regValueName)) return 0;
    CString text;
    const int result = ReadSettingValue(m_regKeyName, m_regValueName, KVSettingKindText, &text, nullptr, nullptr);
    // Parsing cannot fail: a stored text such as "abc" becomes the rectangle 0,0,0,0 and the
    // result is still 1.
    if (result == 1) m_value = kvsettings::detail::RectFromText(text);
    return result;
}

int CDialogSetting::Debug() { return 1; }

int CDialogSetting::DebugInfo(CString&) { return 1; }

// ---- Factories

CIntegerSetting* RegisterIntegerSetting(CString name, CString displayName, CString keyName, CString valueName,
                                        int defaultValue, int rangeCheck, int low, int high) {
    // The constructor enters the setting into the map, which then owns it: the caller may use the
    // pointer until the settings clean-up but must not delete it. Nothing is read from the
    // registry here, so the setting holds its default until GetFromRegistry succeeds.
    return new CIntegerSetting(name, displayName, keyName, valueName, defaultValue, rangeCheck, low, high);
}

CDoubleSetting* RegisterDoubleSetting(CString name, CString displayName, CString keyName, CString valueName,
                                      double defaultValue, int rangeCheck, double low, double high) {
    return new CDoubleSetting(name, displayName, keyName, valueName, defaultValue, rangeCheck, low, high);
}

CStringSetting* RegisterStringSetting(CString name, CString displayName, CString keyName, CString valueName,
                                      CString defaultValue) {
    // Registering a name again creates a second object. Look-ups by name then find the new one,
    // while the older pointer goes on working with its own value.
    return new CStringSetting(name, displayName, keyName, valueName, defaultValue);
}

CDialogSetting* RegisterDialogSetting(CString name, CString displayName, CString keyName, CString valueName,
                                      CRect defaultValue) {
    return new CDialogSetting(name, displayName, keyName, valueName, defaultValue);
}

namespace kvsettings::detail {

CString RectToText(const CRect& rect) {
    CString text;
    // The coordinates are of type LONG, so they are cast to the int that %d expects. A rectangle
    // of 10, 20, 300, 400 gives "10,20,300,400", which RectFromText turns back into the same four
    // numbers.
    text.Format(L"%d,%d,%d,%d", static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                static_cast<int>(rect.bottom));
    return text;
}

CRect RectFromText(const CString& text) {
    // Left is before the first comma, top and right between the commas, bottom is the rest.
    CString pieces[4];
    // For "10,20,300,400" start moves from 0 to 3, 6 and 10, and the text from 10 on is the
    // bottom.
    int start = 0;
    for (int piece = 0; piece < 3; ++piece) {
        const int comma = text.Find(L',', start);
        if (comma < 0) {
            pieces[piece] = text.Mid(start);
            // With no comma left, the rest belongs to this piece, and moving start to the end
            // keeps it from being taken again as the bottom. "10,20" thus gives 10, 20, 0, 0.
            start = text.GetLength();
            break;
        }
        pieces[piece] = text.Mid(start, comma - start);
        start = comma + 1;
    }
    // Further commas stay in the last piece, where parsing stops at the first of them: "1,2,3,4,5"
    // has the bottom 4.
    if (start < text.GetLength()) pieces[3] = text.Mid(start);
    return CRect(ParseCoordinate(pieces[0]), ParseCoordinate(pieces[1]), ParseCoordinate(pieces[2]),
                 ParseCoordinate(pieces[3]));
}

void FreeReplacedSettings() {
    // The destructor is virtual, so each kind is destroyed completely. Clearing the list
    // afterwards makes a second call do nothing.
    for (CSetting* setting : ReplacedSettings()) delete setting;
    ReplacedSettings().clear();
}

} // namespace kvsettings::detail
