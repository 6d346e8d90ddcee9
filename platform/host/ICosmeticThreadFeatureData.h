// ICosmeticThreadFeatureData: the definition of a cosmetic thread ("CosmeticThread"): an edge of
// the part marked as threaded, with its start face, standard, size and extent. A thread changes
// nothing of the solid.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ICosmeticThreadFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ICosmeticThreadFeatureData, IDispatch, "{5C0B6E2A-2F41-4E57-9C7A-3D1E8B40A6F1}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The threaded edge (IEdge, found in the part now); S_FALSE and null without access, when
    /// the edge is gone, or for a hole's own thread (which follows its hole).
    virtual HRESULT GetEdge(IDispatch** edge) = 0;
    /// The face the thread starts from (IFace2), null when it starts at the edge.
    virtual HRESULT GetStartFace(IDispatch** face) = 0;
    virtual HRESULT SetStartFace(IDispatch* face) = 0;

    /// How the thread is applied (0 cosmetic only, 1 with its callout).
    virtual HRESULT GetApplyThread(LONG* type) = 0;
    virtual HRESULT SetApplyThread(LONG type) = 0;
    /// Which diameter the thread names (0 minor, 1 major).
    virtual HRESULT GetDiameterType(LONG* type) = 0;
    virtual HRESULT GetDiameter(double* diameter) = 0;
    virtual HRESULT SetDiameter(double diameter) = 0;
    virtual HRESULT GetLength(double* length) = 0;
    virtual HRESULT SetLength(double length) = 0;
    /// 0 blind (by the length), 1 through, 2 up to next.
    virtual HRESULT GetEndCondition(LONG* condition) = 0;
    virtual HRESULT SetEndCondition(LONG condition) = 0;
    virtual HRESULT GetThreadClass(LONG* threadClass) = 0;
    virtual HRESULT SetThreadClass(LONG threadClass) = 0;
    virtual HRESULT GetStandard(BSTR* standard) = 0;
    virtual HRESULT SetStandard(BSTR standard) = 0;
    virtual HRESULT GetSize(BSTR* size) = 0;
    virtual HRESULT SetSize(BSTR size) = 0;
    virtual HRESULT GetCallout(BSTR* callout) = 0;
    virtual HRESULT SetCallout(BSTR callout) = 0;
    /// Whether the thread shows in every configuration, and the configurations it shows in
    /// otherwise (VT_ARRAY | VT_BSTR).
    virtual HRESULT GetAllConfigurations(LONG* all) = 0;
    virtual HRESULT GetConfigurations(VARIANT* names) = 0;
};
