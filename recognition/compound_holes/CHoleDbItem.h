// CHoleDbItem: one entry of the lists the hole-standards look-ups build: a data table with
// its hole-type constant, or a clearance size with its fit class.
#pragma once

#include "platform/classlib/CString.h"

#include <vector>

class CHoleDbItem {
public:
    CHoleDbItem() = default;
    CHoleDbItem(const CString& name, int value) : m_strName(name), m_nValue(value) {}

    const CString& GetName() const { return m_strName; }
    /// -1 when not set.
    int GetValue() const { return m_nValue; }

private:
    CString m_strName;
    int m_nValue = -1;
};

/// The lists own their items by value: nothing is left to free on any path.
using CHoleDbItemList = std::vector<CHoleDbItem>;
