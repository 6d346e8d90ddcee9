// IFilletFeatureData: the definition of a constant-radius fillet ("Fillet") as
// IFeature::GetDefinition hands it out, read and changed here and given back through
// IFeature::ModifyDefinition. Its items are the edges and faces it rounds (a face stands for
// its edges), each with a radius of its own when the fillet has multiple radii, else the
// default radius. Entities are handed out and taken only with access to the selections.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IFilletFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IFilletFeatureData, IDispatch, "{9FE7C8DB-8A4C-41BB-8E3B-7600692DBC92}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetDefaultRadius(double* radius) = 0;
    virtual HRESULT SetDefaultRadius(double radius) = 0;
    /// 1 when each item has a radius of its own.
    virtual HRESULT GetIsMultipleRadius(SHORT* multiple) = 0;
    virtual HRESULT SetIsMultipleRadius(SHORT multiple) = 0;
    virtual HRESULT GetPropagateToTangentFaces(SHORT* propagate) = 0;
    /// hostapi::kFilletConstant for this kind.
    virtual HRESULT GetType(LONG* type) = 0;
    virtual HRESULT GetOverflowType(LONG* overflow) = 0;
    /// The option flags of the creation call, kept and handed back.
    virtual HRESULT GetKeepFeatures(SHORT* keep) = 0;
    virtual HRESULT GetRoundCorners(SHORT* round) = 0;
    virtual HRESULT GetCurvatureContinuous(SHORT* continuous) = 0;
    virtual HRESULT GetConstantWidth(SHORT* constant) = 0;

    /// The edges among the items (VT_ARRAY | VT_DISPATCH of IEdge).
    virtual HRESULT GetEdgeCount(LONG* count) = 0;
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
    /// Makes these edges (IEdge of the part) the items, each with the default radius.
    virtual HRESULT SetEdges(VARIANT edges) = 0;
    /// The faces of a kind among the items: kind 0, the faces rounded; other kinds (face sets of
    /// face fillets) hold none.
    virtual HRESULT GetFaceCount(LONG kind, LONG* count) = 0;
    virtual HRESULT GetFaces(LONG kind, VARIANT* faces) = 0;
    /// Loops are not kept as items: none.
    virtual HRESULT GetLoopCount(LONG* count) = 0;
    virtual HRESULT GetLoops(VARIANT* loops) = 0;
    /// The items in the order they were given, and the radius of each.
    virtual HRESULT GetFilletItemCount(LONG* count) = 0;
    virtual HRESULT GetFilletItem(LONG index, IDispatch** item) = 0;
    virtual HRESULT GetRadius(IDispatch* item, double* radius) = 0;
    virtual HRESULT SetRadius(IDispatch* item, double radius) = 0;
    /// Help point and hold lines are not offered: none.
    virtual HRESULT GetHelpPoint(IDispatch** vertex) = 0;
    virtual HRESULT GetHoldLineCount(LONG* count) = 0;
    virtual HRESULT GetHoldLines(VARIANT* lines) = 0;
};
