// ISketchedBendFeatureData: the definition of a sketched bend ("SketchBend"), the sheet bent from it.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICustomBendAllowance;
struct IModelDoc;

struct ISketchedBendFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ISketchedBendFeatureData, IDispatch, "{7D761E9C-5446-470C-AB4B-E24A27E80B52}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// Radians.
    virtual HRESULT GetBendAngle(double* value) = 0;
    virtual HRESULT SetBendAngle(double value) = 0;
    virtual HRESULT GetBendRadius(double* value) = 0;
    virtual HRESULT SetBendRadius(double value) = 0;
    virtual HRESULT GetBendDirection(SHORT* value) = 0;
    virtual HRESULT SetBendDirection(SHORT value) = 0;
    virtual HRESULT GetPosition(SHORT* value) = 0;
    virtual HRESULT SetPosition(SHORT value) = 0;
    /// The point of the face that stays fixed, in the profile sketch's coordinates, and that
    /// face (with access only; null without). S_FALSE, the origin and null for a bend without one.
    virtual HRESULT GetFixedPoint(double* x, double* y, double* z, IDispatch** face) = 0;
    virtual HRESULT GetUseDefaultBendRadius(SHORT* value) = 0;
    /// 1 when the bend was given no allowance of its own.
    virtual HRESULT GetUseDefaultBendAllowance(SHORT* value) = 0;
    /// A new allowance with the bend's own values; S_FALSE and null when it uses the default.
    virtual HRESULT GetCustomBendAllowance(ICustomBendAllowance** allowance) = 0;
};
