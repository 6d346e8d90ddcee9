// ISelectionMgr: the selection of a document. Selected objects are counted from 1, in the
// order they were selected.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ISelectionMgr : IDispatch {
    KORVATH_DECLARE_IID(ISelectionMgr, IDispatch, "{8C6C08E4-F2AB-4215-93A4-278AC6A35D85}");

    virtual HRESULT GetSelectedObjectCount(LONG* count) = 0;
    /// hostapi::kSelect...; E_INVALIDARG for an index out of range (likewise below).
    virtual HRESULT GetSelectedObjectType(LONG index, LONG* type) = 0;
    virtual HRESULT GetSelectedObject(LONG index, IDispatch** object) = 0;
    virtual HRESULT GetSelectedObjectMark(LONG index, LONG* mark) = 0;
    /// Where the object was picked (three doubles); its origin for objects picked by name.
    virtual HRESULT GetSelectionPoint(LONG index, double* point) = 0;
};
