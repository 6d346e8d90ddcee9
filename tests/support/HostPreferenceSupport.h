// Setting the host stand-in's text preferences from a test.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IZanthec.h"
#include "platform/host/IZanthecPreferences.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

/// Sets the host's text preference 52, the folder of the hole-standards database.
inline void SetHoleStandardsFolder(IZanthec* application, const std::wstring& folder) {
    CComQIPtr<IZanthecPreferences> preferences(application);
    ASSERT_TRUE(preferences);
    BSTR value = korvath::com::AllocBstr(folder);
    VARIANT_BOOL done = VARIANT_FALSE;
    EXPECT_EQ(preferences->SetUserPreferenceStringValue(52, value, &done), S_OK);
    EXPECT_EQ(done, VARIANT_TRUE);
    SysFreeString(value);
}

}  // namespace testsupport
