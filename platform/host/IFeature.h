// IFeature: one feature of a document's history (also an IEntity, so it carries attributes
// and can be selected): name, type name, its neighbours and sub-features, its state, the
// object behind it and the faces it made, its parents and children, and its definition, which
// the caller reads and changes through a data object. A feature deleted from its document
// answers E_FAIL.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IBody2;
struct IModelDoc;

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
    /// hostapi::kVisibilityHidden or kVisibilityShown.
    virtual HRESULT GetVisibility(LONG* visibility) = 0;
    /// hostapi::kFeatureOk, or hostapi::kFeatureRebuildFailed when the last rebuild failed on it.
    virtual HRESULT GetErrorCode(LONG* error) = 0;

    /// The object behind the feature (an IRefPlane for a reference plane, a temporary IBody2 of
    /// its faces for a surface feature); S_FALSE and null for features without one.
    virtual HRESULT GetFeatureObject(IDispatch** object) = 0;
    /// The faces of the part that this feature made, as VT_ARRAY | VT_DISPATCH.
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetFaceCount(LONG* count) = 0;
    /// Replaces the solid of an imported base feature by a copy of body and rebuilds; result 1
    /// when replaced, 0 for a feature of another kind.
    virtual HRESULT SetBody(IBody2* body, SHORT* result) = 0;
    /// The same, with the host's flag that the body replaces the feature's own as it stands.
    virtual HRESULT SetBody2(IBody2* body, VARIANT_BOOL asItStands, SHORT* result) = 0;

    // ---- the editable history ---------------------------------------------------------------

    /// A data object holding a copy of the feature's definition (an IRevolveFeatureData,
    /// IHoleWizardFeatureData, ... by kind); S_FALSE and null for a kind without one. Changes
    /// made to it change nothing until ModifyDefinition gives it back.
    virtual HRESULT GetDefinition(IDispatch** definition) = 0;
    /// Makes the data object's definition the feature's own and rebuilds. document is the
    /// feature's own document (or null); component is accepted and not needed. modified is false,
    /// and the feature keeps its old definition, when the new one does not build or the feature
    /// is frozen; E_INVALIDARG for a data object of another feature.
    virtual HRESULT ModifyDefinition(IDispatch* definition, IModelDoc* document, IDispatch* component,
                                     VARIANT_BOOL* modified) = 0;
    /// A suppression action (hostapi::kSuppress...) and a rebuild; done is 0 when the action does
    /// not apply (a system or frozen feature, an unknown action).
    virtual HRESULT SetSuppression(LONG action, SHORT* done) = 0;
    /// 1 when the feature lies at or before the freeze position: rebuilds leave it as it is.
    virtual HRESULT IsFrozen(SHORT* frozen) = 0;
    /// 1 when the feature made a solid body of its own (an imported body, a boss not merged),
    /// else 0.
    virtual HRESULT IsBodyStart(SHORT* bodyStart) = 0;
    /// The features this one is built on: its sketch, the planes it runs up to, and the features
    /// that made the faces and edges it uses; VT_ARRAY | VT_DISPATCH of IFeature.
    virtual HRESULT GetParentCount(LONG* count) = 0;
    virtual HRESULT GetParents(VARIANT* parents) = 0;
    /// The features built on this one, in history order; VT_ARRAY | VT_DISPATCH of IFeature.
    virtual HRESULT GetChildCount(LONG* count) = 0;
    virtual HRESULT GetChildren(VARIANT* children) = 0;
};
