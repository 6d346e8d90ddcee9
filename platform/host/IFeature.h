// IFeature: one feature of a document's history (also an IEntity, so it carries attributes
// and can be selected): name, type name, its neighbours and sub-features, its state, the
// object behind it and the faces it made. A feature deleted from its document answers E_FAIL.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IBody2;

struct IFeature : IDispatch {
    KORVATH_DECLARE_IID(IFeature, IDispatch, "{83A33D38-27C5-11CE-BFD4-00400513BB57}");

    virtual HRESULT GetName(BSTR* name) = 0;
    /// renamed is false when another feature of the document has that name.
    virtual HRESULT SetName(BSTR name, VARIANT_BOOL* renamed) = 0;
    /// The host's type name: "Imported", "RefPlane", "OriginProfileFeature", ...
    virtual HRESULT GetTypeName(BSTR* typeName) = 0;

    /// The next feature of the history; S_FALSE and null after the last.
    virtual HRESULT GetNextFeature(IFeature** next) = 0;
    /// The first feature this one owns; S_FALSE and null when it owns none.
    virtual HRESULT GetFirstSubFeature(IFeature** sub) = 0;
    /// For a sub-feature, the next one of its owner; S_FALSE and null after the last.
    virtual HRESULT GetNextSubFeature(IFeature** next) = 0;

    /// 1 when the feature is suppressed, else 0.
    virtual HRESULT IsSuppressed(SHORT* suppressed) = 0;
    /// 1 when the history is rolled back to before this feature, else 0.
    virtual HRESULT IsRolledBack(SHORT* rolledBack) = 0;
    /// hostapi::kFeatureOk, or hostapi::kFeatureRebuildFailed when the last rebuild failed on it.
    virtual HRESULT GetErrorCode(LONG* error) = 0;

    /// The object behind the feature (an IRefPlane for a reference plane); S_FALSE and null
    /// for features without one.
    virtual HRESULT GetFeatureObject(IDispatch** object) = 0;
    /// The faces of the part that this feature made, as VT_ARRAY | VT_DISPATCH.
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetFaceCount(LONG* count) = 0;
    /// Replaces the solid of an imported base feature by a copy of body and rebuilds; result 1
    /// when replaced, 0 for a feature of another kind.
    virtual HRESULT SetBody(IBody2* body, SHORT* result) = 0;

    // ---- the feature's definition -------------------------------------------------------------

    /// A copy of what the feature was made from, as the data object of its kind (an
    /// ILinearPatternFeatureData for "LPattern", ...); S_FALSE and null for kinds without one.
    /// Changing the copy changes nothing until it is handed to ModifyDefinition.
    virtual HRESULT GetDefinition(IDispatch** definition) = 0;
    /// Makes the feature from definition (a data object GetDefinition of this feature gave) and
    /// rebuilds the document. document and component are accepted and not needed. modified is
    /// false, and the feature keeps its old definition, when the values are refused or the
    /// feature cannot be rebuilt from them.
    virtual HRESULT ModifyDefinition(IDispatch* definition, IDispatch* document, IDispatch* component,
                                     VARIANT_BOOL* modified) = 0;
};
