// IBaseFlangeFeatureData: the definition of a sheet-metal base flange ("SMBaseFlange").
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IBaseFlangeFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IBaseFlangeFeatureData, IDispatch, "{3CD7F150-583C-4C76-9712-489B5DA35EF2}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The sheet's thickness (metres); for a closed profile the plate's.
    virtual HRESULT GetThickness(double* value) = 0;
    virtual HRESULT SetThickness(double value) = 0;
    /// The inner radius of the bends of an open profile (metres).
    virtual HRESULT GetBendRadius(double* value) = 0;
    virtual HRESULT SetBendRadius(double value) = 0;
    /// How far an open profile is extruded (metres).
    virtual HRESULT GetDepth(double* value) = 0;
    virtual HRESULT SetDepth(double value) = 0;
    /// The thickness lies to the other side of the profile (of the sketch plane for a closed one).
    virtual HRESULT GetReverseThickness(VARIANT_BOOL* value) = 0;
    virtual HRESULT SetReverseThickness(VARIANT_BOOL value) = 0;
};
