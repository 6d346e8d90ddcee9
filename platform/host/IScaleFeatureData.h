// IScaleFeatureData: the definition of a scale ("Scale"), the values of IModelDoc2::InsertScale.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IScaleFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IScaleFeatureData, IDispatch, "{5E0C7A52-3B8F-4D1E-9A6C-2F41B7D8E903}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The factors along x, y and z (positive). A uniform scale takes the x factor along all three.
    virtual HRESULT GetScaleFactorX(double* factor) = 0;
    virtual HRESULT SetScaleFactorX(double factor) = 0;
    virtual HRESULT GetScaleFactorY(double* factor) = 0;
    virtual HRESULT SetScaleFactorY(double factor) = 0;
    virtual HRESULT GetScaleFactorZ(double* factor) = 0;
    virtual HRESULT SetScaleFactorZ(double factor) = 0;
    /// True: one factor, the x factor, along every axis.
    virtual HRESULT GetUniform(VARIANT_BOOL* uniform) = 0;
    virtual HRESULT SetUniform(VARIANT_BOOL uniform) = 0;
    /// True: about the centroid of the solids before the scale; false: about the origin.
    virtual HRESULT GetAboutCentroid(VARIANT_BOOL* centroid) = 0;
    virtual HRESULT SetAboutCentroid(VARIANT_BOOL centroid) = 0;
};
