// CObList: a list of CObject pointers. It does not own the objects; callers that own them
// delete them before removing or clearing.
#pragma once

#include "platform/classlib/CList.h"

class CObList : public CList<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
