// ISheetMetalFeatureData: the sheet-metal definition of a part ("SheetMetal") that a conversion or a base flange made.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ISheetMetalFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ISheetMetalFeatureData, IDispatch, "{1043BE5B-8F9F-473D-A18C-5D9838205D2D}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The sheet's thickness (metres).
    virtual HRESULT GetThickness(double* value) = 0;
    virtual HRESULT SetThickness(double value) = 0;
    /// The inner radius of the bends (metres).
    virtual HRESULT GetBendRadius(double* value) = 0;
    virtual HRESULT SetBendRadius(double value) = 0;
    /// Where the neutral sheet lies across the thickness, from 0 (inside) to 1.
    virtual HRESULT GetKFactor(double* value) = 0;
    virtual HRESULT SetKFactor(double value) = 0;
    /// The face that stays where it is when the part is flattened (an IFace2 of the part); S_FALSE
    /// and null for a definition without one or a face that is gone.
    virtual HRESULT GetFixedFace(IDispatch** face) = 0;
    /// The automatic relief at the ends of bends: hostapi::kReliefNone when the conversion was
    /// asked for none, else hostapi::kReliefRectangular; and its ratio to the thickness.
    virtual HRESULT GetAutoReliefType(LONG* type) = 0;
    virtual HRESULT GetReliefRatio(double* ratio) = 0;
    /// How the bends are allowed for (hostapi::kBendAllowanceKFactor, the only kind offered)
    /// and the allowance value the conversion was given (its gap; -1 when none).
    virtual HRESULT GetBendAllowanceType(LONG* type) = 0;
    virtual HRESULT GetBendAllowance(double* value) = 0;
};
