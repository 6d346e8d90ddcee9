// IRibFeatureData: the definition of a rib ("Rib"), the values of IModelDoc::InsertRib2.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IRibFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IRibFeatureData, IDispatch, "{4BAACF09-FF45-4D23-AE4D-52679DFF8DF2}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The wall's thickness (metres, positive).
    virtual HRESULT GetThickness(double* thickness) = 0;
    virtual HRESULT SetThickness(double thickness) = 0;
    /// True: the thickness lies half to each side of the profile.
    virtual HRESULT GetIsTwoSided(VARIANT_BOOL* twoSided) = 0;
    virtual HRESULT SetIsTwoSided(VARIANT_BOOL twoSided) = 0;
    /// The wall grows to the other side of its profile.
    virtual HRESULT GetFlipSide(VARIANT_BOOL* flip) = 0;
    virtual HRESULT SetFlipSide(VARIANT_BOOL flip) = 0;
    /// True: the walls run along the sketch's normal; false: they lie across the sketch plane.
    virtual HRESULT GetNormalToSketch(VARIANT_BOOL* normal) = 0;
    virtual HRESULT SetNormalToSketch(VARIANT_BOOL normal) = 0;
    virtual HRESULT GetDrafted(VARIANT_BOOL* drafted) = 0;
    virtual HRESULT SetDrafted(VARIANT_BOOL drafted) = 0;
    /// The draft angle (radians).
    virtual HRESULT GetDraftAngle(double* angle) = 0;
    virtual HRESULT SetDraftAngle(double angle) = 0;
    /// True: a one-sided wall's thickness lies against the sketch's z axis.
    virtual HRESULT GetReverseThicknessDirection(VARIANT_BOOL* reverse) = 0;
    virtual HRESULT SetReverseThicknessDirection(VARIANT_BOOL reverse) = 0;
    /// The reference edge of the call, kept as it came.
    virtual HRESULT GetReferenceEdgeIndex(LONG* index) = 0;
    virtual HRESULT SetReferenceEdgeIndex(LONG index) = 0;
    virtual HRESULT GetDraftOutward(VARIANT_BOOL* outward) = 0;
    virtual HRESULT SetDraftOutward(VARIANT_BOOL outward) = 0;
};
