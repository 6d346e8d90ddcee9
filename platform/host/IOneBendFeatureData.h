// IOneBendFeatureData: one bend of a part converted to sheet metal ("OneBend", a sub-feature of "FlattenBends").
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IOneBendFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IOneBendFeatureData, IDispatch, "{004B0000-44B5-44ED-A789-40943D79DA17}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The inner radius (metres).
    virtual HRESULT GetBendRadius(double* value) = 0;
    virtual HRESULT SetBendRadius(double value) = 0;
    /// The angle the sheet turns through (radians).
    virtual HRESULT GetBendAngle(double* value) = 0;
    virtual HRESULT SetBendAngle(double value) = 0;
    /// 1 when the bend turns to the side the fixed face's normal points to, else 0.
    virtual HRESULT GetBendDirection(SHORT* value) = 0;
    virtual HRESULT SetBendDirection(SHORT value) = 0;
    /// The bend's place in the order the part was found to bend in (from 1).
    virtual HRESULT GetBendOrder(LONG* value) = 0;
    virtual HRESULT SetBendOrder(LONG value) = 0;
};
