// IDimension: a named dimension of a feature, handed out by IModelDoc2::Parameter.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IModelDoc;

struct IDimension : IDispatch {
    KORVATH_DECLARE_IID(IDimension, IDispatch, "{3C3C5204-DAC1-4E8E-87A1-F5FE3EE80D50}");

    /// The dimension's value in system units (radians for an angle).
    virtual HRESULT GetSystemValue(double* value) = 0;
    /// Gives the dimension a new value in system units for the document; the part takes it at
    /// its next rebuild. status is 0 when the value was taken, 1 when the feature cannot take it
    /// (the value is then left as it was).
    virtual HRESULT SetSystemValue(double value, IModelDoc* document, LONG* status) = 0;
};
