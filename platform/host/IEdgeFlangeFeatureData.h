// IEdgeFlangeFeatureData: the definition of an edge flange ("EdgeFlange"), kept as it was given.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICustomBendAllowance;
struct IModelDoc;

struct IEdgeFlangeFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IEdgeFlangeFeatureData, IDispatch, "{6171EEE0-C359-44B0-A24E-5C75AC3FF89B}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// Radians.
    virtual HRESULT GetBendAngle(double* value) = 0;
    virtual HRESULT SetBendAngle(double value) = 0;
    virtual HRESULT GetBendRadius(double* value) = 0;
    virtual HRESULT SetBendRadius(double value) = 0;
    /// Where the flange stands against its edge (the creation call's code).
    virtual HRESULT GetPositionType(LONG* value) = 0;
    virtual HRESULT SetPositionType(LONG value) = 0;
    virtual HRESULT GetOffset(double* value) = 0;
    virtual HRESULT SetOffset(double value) = 0;
    /// The edge the flange stands on (an IEdge of the part); S_FALSE and null when it is gone.
    virtual HRESULT GetEdge(IDispatch** edge) = 0;
    /// The options the flange was made with, one by one: use the sheet's bend radius (0x01),
    /// the length reversed (0x08), a tear relief (0x10, the tear type 1, else 0), the side bends
    /// trimmed (0x20), the relief sized by its ratio (0x40), the sheet's bend relief (0x80).
    virtual HRESULT GetUseDefaultBendRadius(VARIANT_BOOL* value) = 0;
    virtual HRESULT GetLengthReverseDirection(VARIANT_BOOL* value) = 0;
    virtual HRESULT GetReliefTearType(LONG* value) = 0;
    virtual HRESULT GetTrimSideBends(VARIANT_BOOL* value) = 0;
    virtual HRESULT GetUseReliefRatio(VARIANT_BOOL* value) = 0;
    virtual HRESULT GetUseDefaultBendRelief(VARIANT_BOOL* value) = 0;
    /// The wall runs as far as its profile reaches: the length is always of that blind kind
    /// (1), its distance 0.0 and its dimension type 0, and no position offset is used.
    virtual HRESULT GetLengthEndType(LONG* value) = 0;
    virtual HRESULT GetLengthDistance(double* value) = 0;
    virtual HRESULT GetLengthDimensionType(LONG* value) = 0;
    virtual HRESULT GetUsePositionOffset(VARIANT_BOOL* value) = 0;
    /// The relief the flange was given: its type, ratio, width and depth.
    virtual HRESULT GetAutoReliefType(LONG* value) = 0;
    virtual HRESULT GetReliefRatio(double* value) = 0;
    virtual HRESULT GetReliefWidth(double* value) = 0;
    virtual HRESULT GetReliefDepth(double* value) = 0;
    /// 1 when the feature was given no bend allowance of its own.
    virtual HRESULT GetUseDefaultBendAllowance(SHORT* value) = 0;
    /// A new allowance with the feature's own values; S_FALSE and null when it uses the default.
    virtual HRESULT GetCustomBendAllowance(ICustomBendAllowance** allowance) = 0;
};
