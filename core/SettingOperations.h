// Operations on one setting found by name in KVAPP::gSettingsMap. Each gives 0 and changes
// nothing when the name is unknown or the setting is of another kind than the operation names.
// The Store operations set the value, then write it; the Load operations read it, then copy it
// out, leaving the caller's variable untouched when nothing was read.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"
#include "platform/classlib/CString.h"

// In memory only.
KORVAXFUNC_API int SetIntegerSettingValue(CString name, int value);
KORVAXFUNC_API int GetIntegerSettingValue(CString name, int& value);
KORVAXFUNC_API int SetDoubleSettingValue(CString name, double value);
KORVAXFUNC_API int GetDoubleSettingValue(CString name, double& value);
KORVAXFUNC_API int SetStringSettingValue(CString name, CString value);
KORVAXFUNC_API int GetStringSettingValue(CString name, CString& value);
KORVAXFUNC_API int SetDialogSettingValue(CString name, CRect value);
KORVAXFUNC_API int GetDialogSettingValue(CString name, CRect& value);

// Any kind of setting, to and from the registry.
KORVAXFUNC_API int SaveSettingToRegistry(CString name);
KORVAXFUNC_API int LoadSettingFromRegistry(CString name);

// Memory and registry together.
KORVAXFUNC_API int StoreIntegerSetting(CString name, int value);
KORVAXFUNC_API int LoadIntegerSetting(CString name, int& value);
KORVAXFUNC_API int StoreDoubleSetting(CString name, double value);
KORVAXFUNC_API int LoadDoubleSetting(CString name, double& value);
KORVAXFUNC_API int StoreStringSetting(CString name, CString value);
KORVAXFUNC_API int LoadStringSetting(CString name, CString& value);
KORVAXFUNC_API int StoreDialogSetting(CString name, CRect value);
KORVAXFUNC_API int LoadDialogSetting(CString name, CRect& value);
