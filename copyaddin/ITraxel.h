// ITraxel: the automation interface of the copy add-in Traxel, through which the main library
// drives it once it has loaded it (early-bound, through the virtual table). The same operations
// are offered late-bound, by name, through the automation object's IDispatch (dispatch ids 1 to
// 17 in the order of its dispatch map). Every method writes its answer to the last argument.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ITraxel : IUnknown {
    KORVATH_DECLARE_IID(ITraxel, IUnknown, "{F3934BBB-9977-4283-B6C7-3D59C962B132}");

    /// Accepts a feature and a mode and does nothing: *result 0.
    virtual HRESULT Cut(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) = 0;
    /// Captures the feature by the copy mode (-1: the feature and every feature after it; 1:
    /// the feature alone; 2 to 7: with its parents and children). *result VARIANT_TRUE and S_OK
    /// when the clipboard holds no error afterwards, else 0 and S_FALSE; the feature's refusal
    /// of IFeature is returned as the call's status.
    virtual HRESULT Copy(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) = 0;
    /// Re-creates the clipboard's records in the active document and empties the clipboard:
    /// *result 1 when every record was re-created, else 0 (the records that failed are kept).
    virtual HRESULT Paste(VARIANT_BOOL* result) = 0;
    /// Accepts a feature and a mode and does nothing: *result 0.
    virtual HRESULT Export(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) = 0;
    /// The selected features (flags with bit 0x8000: the features not selected) captured and
    /// deleted from the document; *result the clipboard's error state (0, or -1 on failure).
    virtual HRESULT CutSelectedFeatures(SHORT flags, VARIANT_BOOL* result) = 0;
    /// The same, captured only; S_FALSE when the error state is not 0.
    virtual HRESULT CopySelectedFeatures(SHORT flags, VARIANT_BOOL* result) = 0;
    /// The same, captured and pasted into a new part; *result the error state.
    virtual HRESULT ExportSelectedFeatures(SHORT flags, VARIANT_BOOL* result) = 0;
    /// Destroys every record of the clipboard; *result 1.
    virtual HRESULT Clear(VARIANT_BOOL* result) = 0;
    /// Asks for a part file and merges all its features into the active document; *result the
    /// clipboard's error state.
    virtual HRESULT MergeDocuments(VARIANT_BOOL* result) = 0;
    /// Adds a record of the body (IBody) at the tail of the clipboard; *result 1 when added.
    virtual HRESULT AddImported(IDispatch* body, VARIANT_BOOL* result) = 0;
    /// Adds a sketch of the planar face's loops (IFace) at the tail; *result 1 when added.
    virtual HRESULT AddSketch(IDispatch* face, VARIANT_BOOL* result) = 0;
    /// value 1 hides the add-in's menu items, 0 shows them; scope 2 only keeps the value.
    virtual HRESULT HideUserInterface(LONG value, SHORT scope, VARIANT_BOOL* result) = 0;
    virtual HRESULT IgnoreReferenceFeatures(LONG value, VARIANT_BOOL* result) = 0;
    /// Non-zero lets features that cannot be copied by definition be copied as the body change
    /// they make.
    virtual HRESULT set_UnsupportedFeaturesOption(LONG value, VARIANT_BOOL* result) = 0;
    /// Exactly 1 lets a record whose host creation fails count as created.
    virtual HRESULT AllowFailedFeatureCreation(VARIANT_BOOL value, VARIANT_BOOL* result) = 0;
    /// Both set the edit flag: while it is set, a copy from a feature gathers only the features
    /// after it, and sketch records keep no relations.
    virtual HRESULT storeDimensionOptions(VARIANT_BOOL value, VARIANT_BOOL* result) = 0;
    virtual HRESULT isDoingEditFeature(VARIANT_BOOL value, VARIANT_BOOL* result) = 0;
};
