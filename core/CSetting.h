// The settings store's setting kinds: named, typed values that enter themselves into
// KVAPP::gSettingsMap and write themselves to, and read themselves from, the registry under
// the product's key. The factories are what registering code uses.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CRect.h"
#include "platform/classlib/CString.h"

/// Kinds of registry value (the `kind` of ReadSettingValue and WriteSettingValue).
inline constexpr int KVSettingKindNumber = 0;  ///< REG_DWORD
inline constexpr int KVSettingKindReal = 1;    ///< REG_SZ, "%.18g"
inline constexpr int KVSettingKindText = 2;    ///< REG_SZ

class KORVAXFUNC_API CSetting : public CObject {
    DECLARE_DYNAMIC(CSetting)
public:
    /// Copies the names; enters nothing into the map (the kinds' constructors do).
    CSetting(CString& name, CString& displayName, CString& keyName, CString& valueName);
    CSetting();
    ~CSetting() override;

    /// Writes the value to the registry; 0 when a registry name is empty or the write fails.
    virtual int SetInRegistry();
    /// Reads the value from the registry (no range check); 0 when nothing was read.
    virtual int GetFromRegistry();
    /// Shows the setting's description in a message box.
    virtual int Debug();
    /// The display name and the value as one line.
    virtual int DebugInfo(CString& out);

protected:
    /// Makes this setting the map's entry for its name.
    void EnterIntoMap();

    CString m_settingName;
    CString m_displayName;
    CString m_regKeyName;
    CString m_regValueName;
};

class KORVAXFUNC_API CIntegerSetting : public CSetting {
    DECLARE_DYNAMIC(CIntegerSetting)
public:
    /// With rangeCheck exactly 1, SetValue refuses values outside [low, high].
    CIntegerSetting(CString name, CString displayName, CString keyName, CString valueName, int defaultValue,
                    int rangeCheck, int low, int high);
    CIntegerSetting();
    ~CIntegerSetting() override;

    int SetInRegistry() override;
    int GetFromRegistry() override;
    int Debug() override;
    int DebugInfo(CString& out) override;
    virtual int SetValue(int value);
    virtual int GetValue(int& value);

private:
    int m_value = 0;
    int m_default = 0;
    int m_rangeCheck = 0;
    int m_low = 0;
    int m_high = 0;
};

class KORVAXFUNC_API CDoubleSetting : public CSetting {
    DECLARE_DYNAMIC(CDoubleSetting)
public:
    CDoubleSetting(CString name, CString displayName, CString keyName, CString valueName, double defaultValue,
                   int rangeCheck, double low, double high);
    CDoubleSetting();
    ~CDoubleSetting() override;

    int SetInRegistry() override;
    int GetFromRegistry() override;
    int Debug() override;
    int DebugInfo(CString& out) override;
    virtual int SetValue(double value);
    virtual int GetValue(double& value);

private:
    double m_value = 0.0;
    double m_default = 0.0;
    int m_rangeCheck = 0;
    double m_low = 0.0;
    double m_high = 0.0;
};

class KORVAXFUNC_API CStringSetting : public CSetting {
    DECLARE_DYNAMIC(CStringSetting)
public:
    CStringSetting(CString name, CString displayName, CString keyName, CString valueName, CString defaultValue);
    CStringSetting();
    ~CStringSetting() override;

    int SetInRegistry() override;
    int GetFromRegistry() override;
    int Debug() override;
    int DebugInfo(CString& out) override;
    virtual int SetValue(CString value);
    virtual int GetValue(CString& value);

private:
    CString m_value;
    CString m_default;
};

/// A dialog rectangle, stored as the text "left,top,right,bottom".
class KORVAXFUNC_API CDialogSetting : public CSetting {
    DECLARE_DYNAMIC(CDialogSetting)
public:
    CDialogSetting(CString name, CString displayName, CString keyName, CString valueName, CRect defaultValue);
    CDialogSetting();
    ~CDialogSetting() override;

    int SetInRegistry() override;
    int GetFromRegistry() override;
    /// A rectangle has no description: both answer 1 and show or change nothing.
    int Debug() override;
    int DebugInfo(CString& out) override;
    virtual int SetValue(CRect value);
    virtual int GetValue(CRect& value);

private:
    CRect m_value;
    CRect m_default;
};

KORVAXFUNC_API CIntegerSetting* RegisterIntegerSetting(CString name, CString displayName, CString keyName,
                                                       CString valueName, int defaultValue, int rangeCheck,
                                                       int low, int high);
KORVAXFUNC_API CDoubleSetting* RegisterDoubleSetting(CString name, CString displayName, CString keyName,
                                                     CString valueName, double defaultValue, int rangeCheck,
                                                     double low, double high);
KORVAXFUNC_API CStringSetting* RegisterStringSetting(CString name, CString displayName, CString keyName,
                                                     CString valueName, CString defaultValue);
KORVAXFUNC_API CDialogSetting* RegisterDialogSetting(CString name, CString displayName, CString keyName,
                                                     CString valueName, CRect defaultValue);

namespace kvsettings::detail {

/// The rectangle as its registry text: "%d" coordinates joined by ",".
KORVAXFUNC_API CString RectToText(const CRect& rect);
/// The rectangle of a registry text; a piece that is missing or does not parse gives 0.
KORVAXFUNC_API CRect RectFromText(const CString& text);
/// Deletes the settings that a later registration of the same name replaced in the map.
void FreeReplacedSettings();

} // namespace kvsettings::detail
