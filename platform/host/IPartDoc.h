// IPartDoc: what a part document adds: its solid bodies and the features that make or hold
// geometry. Reached by a query on a part's IModelDoc.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IBody2;
struct IFeature;
struct IModeler;

struct IPartDoc : IDispatch {
    KORVATH_DECLARE_IID(IPartDoc, IDispatch, "{83A33D32-27C5-11CE-BFD4-00400513BB57}");

    /// The part's body when it has exactly one solid body; S_FALSE and null otherwise.
    virtual HRESULT GetBody(IBody2** body) = 0;
    virtual HRESULT GetBodyCount(LONG* count) = 0;
    /// The solid bodies in the order of their features, as VT_ARRAY | VT_DISPATCH (empty when none).
    virtual HRESULT GetBodies(VARIANT* bodies) = 0;
    /// A new "Imported" base feature holding a copy of the body, appended to the history.
    virtual HRESULT CreateFeatureFromBody(IBody2* body, IFeature** feature) = 0;
    /// A new reference plane ("RefPlane") through the point with the normal, appended to the history.
    virtual HRESULT CreateReferencePlane(double x, double y, double z, double normalX, double normalY, double normalZ,
                                         IFeature** plane) = 0;
    /// A base extrusion ("Extrusion", "Extrude1", ...) with the fifteen values of
    /// IModelDoc::InsertBossExtrusion; S_FALSE when it cannot be made.
    virtual HRESULT CreateBaseExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                        LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                        SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                        double draftAngle1, double draftAngle2, SHORT option14, SHORT option15) = 0;
    /// The part's nine material values (red, green, blue in [0, 1], then six more).
    virtual HRESULT GetMaterialPropertyValues(double* values) = 0;
    virtual HRESULT SetMaterialPropertyValues(const double* values) = 0;
    /// Takes count pairs of matching faces (two VT_ARRAY | VT_DISPATCH of count faces each: the
    /// imported part's, then this part's) so that references to the imported faces carry over
    /// to this part's; original is the imported part. applied is false for arrays that do not
    /// hold count faces each.
    virtual HRESULT SetFaceMap(LONG count, VARIANT originalFaces, VARIANT faces, IPartDoc* original,
                               VARIANT_BOOL* applied) = 0;
    /// Brings the part up to date after its base body was made again. The part's solid is
    /// rebuilt with every feature, so there is nothing left to do but answer.
    virtual HRESULT UpdateFinalBaseBody() = 0;

    // ---- revolves ---------------------------------------------------------------------------

    /// A revolve ("Revolution", "Revolve1", ...) of the sketch being edited (which it closes)
    /// or the selected sketch about its centre line (see IRevolveFeatureData for the angles,
    /// the reverse flag and the type, hostapi::kRevolve...), united with the part. S_FALSE when
    /// it cannot be made; the history is then as it was.
    virtual HRESULT FeatureRevolve(double angle, SHORT reverse, double secondAngle, LONG type) = 0;
    /// A revolved cut ("RevCut", "Cut-Revolve1", ...) from the same values.
    virtual HRESULT FeatureRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type) = 0;

    // ---- bodies as features -------------------------------------------------------------------

    /// A feature holding a copy of the body, appended to the history: with asSurface 1 a
    /// surface feature ("RefSurface", "Surface-Imported1", ..., selected as "REFSURFACE") of
    /// its faces (a solid's closed shells), which changes none of the part's solids and is what
    /// a thicken thickens; with 0 an "Imported" base feature, as CreateFeatureFromBody.
    virtual HRESULT CreateFeatureFromBody2(IBody2* body, SHORT asSurface, IFeature** feature) = 0;
    // ---- sheet metal --------------------------------------------------------------------------

    /// Converts the part to sheet metal: the fixed face (the given face of the part, else the
    /// first selected planar face) and the face opposite it give the sheet's thickness, and every
    /// pair of coaxial cylinders a thickness apart is a bend. Appends "SheetMetal" (thickness,
    /// bend radius: radius, or the bends' own when radius is 0, kFactor, fixed face),
    /// "FlattenBends" with a sketch of the bend lines (each bend's axis projected onto the fixed
    /// face's plane) and one "OneBend" per bend, and "ProcessBends". The solid is left as it is:
    /// neither flattening nor bending it again is formed. gap, reliefs, reliefRatio and keepBody
    /// are kept. converted is 0, the history unchanged, without a planar fixed face, without a
    /// face opposite it, or for a part that is sheet metal already.
    virtual HRESULT InsertConvertToSheetMetal(double radius, IDispatch* fixedFace, double kFactor, double gap,
                                              SHORT reliefs, double reliefRatio, SHORT keepBody,
                                              SHORT* converted) = 0;
    // ---- geometry ---------------------------------------------------------------------------
    /// The host's modeler, as the application gives it.
    virtual HRESULT GetModeler(IModeler** modeler) = 0;
    // ---- thin revolves -------------------------------------------------------------------------
    /// A thin revolve ("Revolution"): the values of FeatureRevolve, then the wall (see
    /// IModelDoc2::InsertBossExtrusionThin: thickness1, thickness2 and its type) that each
    /// region's boundary grows into, turned as the region would be and open where the turn
    /// starts and ends. A full turn is refused (it has no ends to open). S_FALSE when it cannot
    /// be made; the history is then as it was.
    virtual HRESULT FeatureRevolveThin(double angle, SHORT reverse, double secondAngle, LONG type,
                                       double thickness1, double thickness2, LONG thinType) = 0;
    /// A thin revolved cut ("RevCut") from the same values.
    virtual HRESULT FeatureRevolveThinCut(double angle, SHORT reverse, double secondAngle, LONG type,
                                          double thickness1, double thickness2, LONG thinType) = 0;

    // ---- history order ------------------------------------------------------------------------

    /// Moves the named feature so that it follows the feature named after, and rebuilds. moved is
    /// false, the history as it was, for a name not found, a system or frozen feature, a history
    /// rolled back, or an order in which the part no longer rebuilds.
    virtual HRESULT ReorderFeature(BSTR feature, BSTR after, VARIANT_BOOL* moved) = 0;
};
