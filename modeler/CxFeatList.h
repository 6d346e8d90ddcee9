// CxFeatList: one group of parallel-tree features of one feature type, which automatic pattern
// recognition looks for patterns in. The group holds the features, not owns them.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"

class KORVAXFUNC_API CxFeatList : public CObject {
    DECLARE_DYNAMIC(CxFeatList)
public:
    CxFeatList();
    /// Destroys the list of features; the features stay.
    ~CxFeatList() override;
    CxFeatList(const CxFeatList&) = delete;
    CxFeatList& operator=(const CxFeatList&) = delete;

    /// The feature type code of the group; 0 when made.
    int m_iType = 0;
    /// The features of the group, made with a block size of 10.
    CObList* m_pFeatures = nullptr;
};
