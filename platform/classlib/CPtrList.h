// CPtrList: a list of untyped pointers, which it never deletes.
#pragma once

#include "platform/classlib/CList.h"

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
