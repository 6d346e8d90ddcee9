// IZanthecPreferences: the host application's text-valued user preferences, which a query of
// the application object gives. Preference 52 names the folder of the host's hole-standards
// database.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IZanthecPreferences : IUnknown {
    KORVATH_DECLARE_IID(IZanthecPreferences, IUnknown, "{5C8E2F1A-7B3D-4E69-9A0C-2D41B7F3E865}");

    /// The value, a new text the caller frees; an empty text when the preference has none.
    virtual HRESULT GetUserPreferenceStringValue(LONG preference, BSTR* value) = 0;
    virtual HRESULT SetUserPreferenceStringValue(LONG preference, BSTR value, VARIANT_BOOL* succeeded) = 0;
};
