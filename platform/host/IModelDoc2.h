// IModelDoc2: the newer form of the document interface, reached by a query on the document;
// it offers what IModelDoc offers, and the undo history, the rebuild of what changed and the
// edit-delete of the selection.
#pragma once

#include "platform/host/IModelDoc.h"

struct IDimension;
struct IModelDocExtension;

struct IModelDoc2 : IModelDoc {
    KORVATH_DECLARE_IID(IModelDoc2, IModelDoc, "{B90793FB-EF3D-4B80-A5C4-99959CDB6CEB}");

    /// Forgets the document's undo history.
    virtual HRESULT ClearUndoList() = 0;
    /// Rebuilds what changed (ForceRebuild with option 0); succeeded is false when a feature failed.
    virtual HRESULT EditRebuild(VARIANT_BOOL* succeeded) = 0;
    /// Deletes the selected features as the host's edit menu does; S_FALSE when nothing was deleted.
    virtual HRESULT EditDelete() = 0;
    /// Switches the active view's section view off; removed is false when the host could not.
    virtual HRESULT RemoveSectionView(VARIANT_BOOL* removed) = 0;

    // ---- fillets ------------------------------------------------------------------------------

    /// A fillet of the selection by type (hostapi::kFillet...): constant ("Fillet") on the
    /// selected edges and faces, radius for every item with the option kFilletUniformRadius,
    /// else radii[i] for item i; variable ("VarFillet") on the selected edges, radii[k] at the
    /// k-th vertex the edges meet (an edge that starts a new piece of chain its start then its
    /// end, an edge that continues one its new end), count being the number of those vertices.
    /// A variable fillet takes controlPoints radii (controlRadii) for each edge, in the order
    /// of the edges, each edge's at even steps along it from its start to its end: its radius
    /// then runs on a smooth law through its end and control radii. Face and full-round
    /// fillets, and control points on a constant fillet, are refused. The other options
    /// (hostapi::kFillet... bits) and overflow are kept in the definition; reserved values are
    /// accepted and not needed. status is 1 when the fillet was made; S_FALSE and 0 when it
    /// cannot be made.
    virtual HRESULT FeatureFillet2(LONG options, double radius, LONG type, LONG overflow, LONG count,
                                   const double* radii, LONG reserved, const double* reservedValues,
                                   LONG controlPoints, const double* controlRadii, LONG* status) = 0;

    // ---- the extension ------------------------------------------------------------------------

    virtual HRESULT GetExtension(IModelDocExtension** extension) = 0;

    // ---- editing a feature's definition, and the undo records of an edit --------------------
    /// Opens the definition of the one selected feature for editing; opened is false when no
    /// single feature is selected.
    virtual HRESULT EditDefinition(VARIANT_BOOL* opened) = 0;
    /// Opens an undo record that gathers what follows until it is ended.
    virtual HRESULT StartUndoRecord() = 0;
    /// Ends the open undo record under the name; ended is false when none is open.
    virtual HRESULT EndUndoRecord(BSTR name, VARIANT_BOOL* ended) = 0;

    // ---- holding the document while an add-in's modeless window is open ------------------
    /// Holds the document for an add-in's modeless window; mode 2 is the hold of a window that
    /// takes selections from the document. Each hold is counted.
    virtual HRESULT HoldDocument(LONG mode) = 0;
    /// Gives back one hold; S_FALSE when the document is not held.
    virtual HRESULT ReleaseDocument() = 0;

    // ---- the feature-manager pane's tabs ------------------------------------------------------
    /// Adds a tab to the document's feature-manager pane showing an add-in's view. bitmap is the
    /// class-library bitmap (CBitmap*) shown on the tab, view the class-library window object
    /// (CWnd*) whose window the host creates as a child of the tab's window, filling it, and
    /// title the tab's tooltip. The host keeps both objects without owning them. added is
    /// false when the view has a tab already or its window cannot be created.
    virtual HRESULT AddFeatureMgrView(void* bitmap, void* view, BSTR title, VARIANT_BOOL* added) = 0;
    /// Makes the view's tab the pane's current tab; shown is false for a view without a tab.
    virtual HRESULT ActivateFeatureMgrView(void* view, VARIANT_BOOL* shown) = 0;
    /// Hands the pane back to the host's own tree when the view's tab is current; hidden is
    /// false for a view without a tab.
    virtual HRESULT DeActivateFeatureMgrView(void* view, VARIANT_BOOL* hidden) = 0;
    /// Removes the view's tab and the tab's window with the view's window in it; S_FALSE for a
    /// view without a tab.
    virtual HRESULT DeleteFeatureMgrView(void* view) = 0;

    // ---- the document's own settings --------------------------------------------
    /// One of the document's integer settings (hostapi::kDocumentSetting...); 0 for one never set.
    virtual HRESULT GetDocumentSetting(LONG setting, LONG* value) = 0;
    virtual HRESULT SetDocumentSetting(LONG setting, LONG value, VARIANT_BOOL* done) = 0;

    // ---- dimensions ---------------------------------------------------------------------------
    /// The dimension named "d<n>@<feature>": the n-th dimension of the named feature ; a revolve or a
    /// revolved cut has one, d1, its first angle. S_FALSE and null when there is no such dimension.
    virtual HRESULT Parameter(BSTR name, IDimension** dimension) = 0;
    // ---- scales ------------------------------------------------------------------------------
    /// A scale ("Scale", "Scale1", ...) of every solid of the part: with uniform 1 by factorX
    /// along every axis, with 0 by the three factors (which must then be alike: only uniform
    /// scales are offered); about the solids' centroid with aboutCentroid 1, else about the
    /// origin. S_FALSE, the history unchanged, for a factor that is not positive, factors that
    /// differ, or a part without a solid.
    virtual HRESULT InsertScale(double factorX, double factorY, double factorZ, SHORT uniform,
                                SHORT aboutCentroid) = 0;
    // ---- patterns and rebuilds with options ---------------------------------------------------
    /// The linear pattern of IModelDoc::FeatureLinearPattern with each direction's values
    /// together: count1 instances spacing1 apart along the reference of mark 1 (reversed with
    /// reverse1), count2 spacing2 apart along the one of mark 2 (needed only when count2 > 1).
    /// geometryPattern and varySketch are kept by no definition and change nothing.
    virtual HRESULT FeatureLinearPattern2(LONG count1, double spacing1, SHORT reverse1, LONG count2,
                                          double spacing2, SHORT reverse2, SHORT geometryPattern,
                                          SHORT varySketch) = 0;
    /// A rebuild: of what changed with changedOnly 1 (as EditRebuild), else of every feature
    /// (as ForceRebuild); the selection is cleared unless keepSelection is 1, and the view
    /// redrawn with redraw 1. succeeded is false when a feature failed.
    virtual HRESULT ForceRebuild2(SHORT changedOnly, SHORT keepSelection, SHORT redraw,
                                  VARIANT_BOOL* succeeded) = 0;
    // ---- thin extrusions and revolves with their feature ---------------------------------------
    /// A thin boss: the fifteen values of IModelDoc::InsertBossExtrusion, then the wall. Of each
    /// region the sketch bounds, the boundary grows into a wall (type hostapi::kThinWall...:
    /// thickness1 outside the region, inside it, half to each side, or thickness1 outside and
    /// thickness2 inside), swept as the region would be. With capEnds 1 the walls are closed by
    /// plates of the region capStart thick at the sketch and capEnd thick at the far end (only
    /// for one direction by a depth from the sketch, undrafted). option is kept. An open
    /// profile is refused. S_FALSE, the history unchanged, when it cannot be made.
    virtual HRESULT InsertBossExtrusionThin(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                            LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                            SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                            double draftAngle1, double draftAngle2, SHORT option14, SHORT option15,
                                            double thickness1, double thickness2, double capStart, LONG type,
                                            LONG option, SHORT capEnds, double capEnd) = 0;
    /// A thin cut from the same values: the walls taken out of the part.
    virtual HRESULT InsertCutExtrusionThin(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                           LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                           SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                           double draftAngle1, double draftAngle2, SHORT option14, SHORT option15,
                                           double thickness1, double thickness2, double capStart, LONG type,
                                           LONG option, SHORT capEnds, double capEnd) = 0;
    /// The revolve and revolved cut of IPartDoc::FeatureRevolve and FeatureRevolveCut, handing
    /// out the feature; merge must be 1 (the part's one body), else S_FALSE.
    virtual HRESULT InsertRevolve(double angle, SHORT reverse, double secondAngle, LONG type, LONG merge,
                                  IFeature** feature) = 0;
    virtual HRESULT InsertRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type, LONG merge,
                                     IFeature** feature) = 0;
};
