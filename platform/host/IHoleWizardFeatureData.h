// IHoleWizardFeatureData: the definition of a hole-wizard feature ("HoleWzd") as
// IFeature::GetDefinition hands it out. The fourteen values of the hole-wizard call keep their
// places (see IFeatureManager::HoleWizard for what each means by generic type); the named
// reads give the value of that name for the hole's kind, and S_FALSE (the output untouched)
// for a name the kind does not have. Positions are those of the hole's placement sketch (its
// first sub-feature), in that sketch's coordinates.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IHoleWizardFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IHoleWizardFeatureData, IDispatch, "{7A472C09-437C-4C4B-B34C-A144D0E2546C}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The hole type: the kind 0 to 9 of a legacy hole (generic type 5), else the wizard hole
    /// type 10 to 55 given as the fastener type of the call when it is one of the family (the
    /// hole type of a standard size); the family's default (counterbore 10, countersink 24,
    /// hole 22, pipe tap 37, tap 31) for none (-1), a number up to 55 of another family or a
    /// fastener type of the standard's table; else the number given.
    virtual HRESULT GetType(LONG* holeType) = 0;
    /// hostapi::kHole... generic type of the call.
    virtual HRESULT GetGenericHoleType(LONG* genericType) = 0;
    /// hostapi::kHoleEnd... .
    virtual HRESULT GetEndCondition(LONG* endCondition) = 0;
    virtual HRESULT SetEndCondition(LONG endCondition) = 0;
    /// A tap's thread end condition: 0 blind.
    virtual HRESULT GetThreadEndCondition(LONG* endCondition) = 0;
    virtual HRESULT GetStandard(LONG* standard) = 0;
    virtual HRESULT GetFastenerType(LONG* fastenerType) = 0;
    /// The size text of the call; empty for a legacy hole.
    virtual HRESULT GetFastenerSize(BSTR* size) = 0;
    /// The hole wizard's name of the standard ("Ansi Metric", ...) and of the fastener type
    /// within the standard and the family ("Socket Head Cap Screw", ...); S_FALSE and null for
    /// a number the hole wizard has no name for.
    virtual HRESULT GetStandardName(BSTR* name) = 0;
    virtual HRESULT GetFastenerTypeName(BSTR* name) = 0;
    virtual HRESULT GetReverseDirection(SHORT* reverse) = 0;
    virtual HRESULT SetReverseDirection(SHORT reverse) = 0;

    /// Value index (0 to 13) of the hole-wizard call.
    virtual HRESULT GetValue(LONG index, double* value) = 0;
    virtual HRESULT SetValue(LONG index, double value) = 0;

    // The values by name (metres, radians).
    virtual HRESULT GetDiameter(double* value) = 0;
    virtual HRESULT SetDiameter(double value) = 0;
    virtual HRESULT GetDepth(double* value) = 0;
    virtual HRESULT SetDepth(double value) = 0;
    virtual HRESULT GetMinorDiameter(double* value) = 0;
    virtual HRESULT GetMajorDiameter(double* value) = 0;
    virtual HRESULT GetDrillAngle(double* value) = 0;
    virtual HRESULT GetCounterBoreDiameter(double* value) = 0;
    virtual HRESULT GetCounterBoreDepth(double* value) = 0;
    virtual HRESULT GetCounterSinkDiameter(double* value) = 0;
    virtual HRESULT GetCounterSinkAngle(double* value) = 0;
    virtual HRESULT GetCounterDrillDiameter(double* value) = 0;
    virtual HRESULT GetCounterDrillDepth(double* value) = 0;
    virtual HRESULT GetCounterDrillAngle(double* value) = 0;
    virtual HRESULT GetNearSideCounterSinkDiameter(double* value) = 0;
    virtual HRESULT GetNearSideCounterSinkAngle(double* value) = 0;
    virtual HRESULT GetUnderHeadCounterSinkDiameter(double* value) = 0;
    virtual HRESULT GetUnderHeadCounterSinkAngle(double* value) = 0;
    virtual HRESULT GetFarSideCounterSinkDiameter(double* value) = 0;
    virtual HRESULT GetFarSideCounterSinkAngle(double* value) = 0;
    virtual HRESULT GetThreadDepth(double* value) = 0;
    virtual HRESULT GetHeadClearance(double* value) = 0;
    virtual HRESULT GetFit(LONG* value) = 0;

    /// The hole positions: how many, and their x, y, z in the placement sketch's coordinates
    /// (VT_ARRAY | VT_R8, three values a position).
    virtual HRESULT GetSketchPointCount(LONG* count) = 0;
    virtual HRESULT GetSketchPoints(VARIANT* points) = 0;
};
