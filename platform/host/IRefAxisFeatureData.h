// IRefAxisFeatureData: the definition of a reference axis as IFeature::GetDefinition hands it
// out: the entities it was made on, in the order they were selected.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IRefAxisFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IRefAxisFeatureData, IDispatch, "{072852FB-FEDB-4CFA-9D5C-DB1DD212B352}");

    /// Access to the references for the feature's own document; granted 1 when given.
    /// component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// How many entities the axis was made on (two points, an edge, a face, two planes, ...).
    virtual HRESULT GetSelectionsCount(LONG* count) = 0;
    /// Each of them, found in the part now (VT_ARRAY | VT_DISPATCH, a null entry for one that is
    /// gone), and its selection type (VT_ARRAY | VT_I4, hostapi::kSelect...). Only while
    /// access is granted.
    virtual HRESULT GetSelections(VARIANT* entities, VARIANT* types) = 0;
};
