// CStringList: a list of strings held by value.
#pragma once

#include "platform/classlib/CList.h"
#include "platform/classlib/CString.h"

class CStringList : public CList<CString, LPCTSTR> {
    DECLARE_DYNAMIC(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
