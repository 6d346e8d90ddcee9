// UnsupportedFeatureEntry: one host feature that the system cannot re-create, by name, with
// the category that groups it for the user (0, 1 or 2).
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"

#include <string>

class KORVAXFUNC_API UnsupportedFeatureEntry : public CObject {
public:
    UnsupportedFeatureEntry(std::wstring name, int category) : m_strName(std::move(name)), m_nCategory(category) {}

    std::wstring m_strName;
    int m_nCategory = 0;
};
