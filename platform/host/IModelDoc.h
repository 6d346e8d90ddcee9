// IModelDoc: one open document of the host (part, assembly or drawing): its title and path,
// type and view-only state, its feature history, selection, view, toggles, rebuild and save.
// The document offers IModelDoc2, IPartDoc (parts only), and its events (DPartDocEvents)
// through IProvideClassInfo2 and IConnectionPointContainer. A closed document answers E_FAIL.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IFeature;
struct ISketch;
struct ISelectionMgr;
struct IModelView;

struct IModelDoc : IDispatch {
    KORVATH_DECLARE_IID(IModelDoc, IDispatch, "{83A33D46-27C5-11CE-BFD4-00400513BB57}");

    /// The name under which the host shows and activates the document.
    virtual HRESULT GetTitle(BSTR* title) = 0;
    virtual HRESULT SetTitle(BSTR title, VARIANT_BOOL* renamed) = 0;
    /// The file the document was opened from or saved to; empty for a new document.
    virtual HRESULT GetPathName(BSTR* path) = 0;
    /// hostapi::kDocumentPart, kDocumentAssembly or kDocumentDrawing.
    virtual HRESULT GetType(LONG* type) = 0;
    /// 1 when the document is open view-only, else 0.
    virtual HRESULT IsViewOnly(SHORT* viewOnly) = 0;

    /// The first feature of the history; S_FALSE and null for an empty history.
    virtual HRESULT GetFirstFeature(IFeature** feature) = 0;
    virtual HRESULT GetFeatureCount(LONG* count) = 0;
    /// The feature at position (0 the first); S_FALSE and null past the end.
    virtual HRESULT GetFeatureByPosition(LONG position, IFeature** feature) = 0;
    virtual HRESULT GetFeatureByName(BSTR name, IFeature** feature) = 0;

    /// The sketch being edited; S_FALSE and null when none is.
    virtual HRESULT GetActiveSketch(ISketch** sketch) = 0;

    virtual HRESULT GetSelectionManager(ISelectionMgr** selection) = 0;
    /// Clears the selection (hostapi::kClearWholeSelection).
    virtual HRESULT ClearSelection(LONG mode) = 0;
    /// Selects by name and selection type ("BODYFEATURE", "PLANE", "AXIS", "SKETCH", ...: the
    /// feature of that name), or, with an empty name and the type "FACE", "EDGE" or "VERTEX",
    /// the entity picked at the point (metres) as the active view sees it: the first face the
    /// line of sight through the point meets, the nearest edge or vertex.
    virtual HRESULT SelectByID(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, LONG mark,
                               VARIANT_BOOL* selected) = 0;
    /// Selects each entity or feature of the array (VT_ARRAY | VT_DISPATCH); count receives how
    /// many were selected.
    virtual HRESULT MultiSelect(VARIANT objects, VARIANT_BOOL append, LONG* count) = 0;
    /// Deletes the selected features (system features stay) and rebuilds.
    virtual HRESULT DeleteSelection(LONG options, VARIANT_BOOL* deleted) = 0;

    /// Rebuilds the history (option 1: every feature, 0: only what changed); succeeded is
    /// false when a feature failed.
    virtual HRESULT ForceRebuild(LONG option, VARIANT_BOOL* succeeded) = 0;
    virtual HRESULT GraphicsRedraw() = 0;
    virtual HRESULT ViewZoomToFit() = 0;
    virtual HRESULT GetActiveView(IModelView** view) = 0;
    /// The display modes of the active view; each switches one display state of the view on
    /// and the other three off: wireframe id 3, hidden lines greyed id 4, hidden lines
    /// removed id 5, shaded id 2.
    virtual HRESULT ViewWireframe() = 0;
    virtual HRESULT ViewHiddenLinesGreyed() = 0;
    virtual HRESULT ViewHiddenLinesRemoved() = 0;
    virtual HRESULT ViewShaded() = 0;

    /// Document toggle preference by number: 1 on, 0 off.
    virtual HRESULT GetToggle(LONG preference, SHORT* value) = 0;
    virtual HRESULT SetToggle(LONG preference, SHORT value, VARIANT_BOOL* succeeded) = 0;

    /// Exports the part's solids to a STEP file (metres); the document keeps its own path.
    /// saved is false for a document without solids or a file that cannot be written.
    virtual HRESULT SaveAs(BSTR path, VARIANT_BOOL* saved) = 0;
};
