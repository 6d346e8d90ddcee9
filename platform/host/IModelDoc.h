// IModelDoc: one open document of the host (part, assembly or drawing): its title and path,
// type and view-only state, its feature history, selection, view, toggles, rebuild and save,
// and the creation of features: reference planes, sketches and their entities, relations and
// dimensions, boss and cut extrusions.
// The document offers IModelDoc2, IPartDoc (parts only), and its events (DPartDocEvents)
// through IProvideClassInfo2 and IConnectionPointContainer. A closed document answers E_FAIL.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IFeature;
struct IFeatureManager;
struct ISketch;
struct ISketchPoint;
struct ISketchSegment;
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
    /// The feature at position counted from the end (0 the last); S_FALSE and null past the start.
    virtual HRESULT GetFeatureFromEnd(LONG position, IFeature** feature) = 0;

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
    /// Selects the first entity of the selection type (only hostapi::kSelectFace is offered)
    /// that the ray from (x, y, z) along the direction meets; the point where it meets it is
    /// the selection point. radius is accepted and not needed.
    virtual HRESULT SelectByRay(double x, double y, double z, double directionX, double directionY,
                                double directionZ, double radius, LONG type, VARIANT_BOOL append, LONG mark,
                                VARIANT_BOOL* selected) = 0;
    /// Takes out of the selection what SelectByID with the same name, type and point selects.
    virtual HRESULT DeselectByID(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL* deselected) = 0;
    /// Hides the selected features (reference planes, say); hidden features keep their place.
    virtual HRESULT HideSelection() = 0;
    /// Deletes the selected features (system and frozen features stay) with their sub-features
    /// and, by options (hostapi::kDelete..., added together), the sketches they absorbed and the
    /// features built on them, and rebuilds. Features built on a deleted one that stay fail
    /// their rebuild when what they used is gone.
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

    /// The rays (origins and directions, three doubles each) against the bodies (a VT_ARRAY |
    /// VT_DISPATCH of bodyCount IBody2): hitCount receives how many times they meet a face,
    /// counting each ray's every hit, a face at its origin too. mode, radius and offset are
    /// accepted and not needed.
    virtual HRESULT IntersectRays(VARIANT bodies, LONG bodyCount, const double* origins, const double* directions,
                                  LONG rayCount, LONG mode, double radius, double offset, LONG* hitCount) = 0;
    /// The hits of the last IntersectRays, nine values each, in the order the rays and bodies
    /// were met: the body's index, the ray's index, the hit code (hostapi::kRayEnters where the
    /// ray goes into the body, kRayLeaves where it comes out), the point and the face's outward
    /// normal there. records takes as many as IntersectRays counted.
    virtual HRESULT GetRayIntersectionsPoints(double* records) = 0;
    /// The box of the part's solids: the minimum corner, then the maximum corner; E_FAIL for a
    /// part without a solid.
    virtual HRESULT GetPartBox(double* values) = 0;

    // ---- reference planes: each a "RefPlane" feature, left as the whole selection -----------

    /// A plane parallel to the selected reference plane or planar face, distance along its
    /// normal (against it when flip is 1); S_FALSE and null when nothing fit is selected.
    virtual HRESULT CreatePlaneAtOffset(double distance, SHORT flip, IFeature** plane) = 0;
    /// The plane through three points (three values each): origin first, x axis towards second,
    /// normal (second - first) x (third - first). option is accepted and not needed. S_FALSE
    /// and null for points on one line.
    virtual HRESULT CreatePlaneThroughPoints(const double* first, const double* second, const double* third,
                                             SHORT option, IFeature** plane) = 0;
    /// The plane through the point parallel to the selected reference plane or planar face.
    virtual HRESULT CreatePlaneParallelAtPoint(double x, double y, double z, IFeature** plane) = 0;
    /// Hide (Blank) or show (Unblank) the selected reference planes and axes; other selected
    /// objects are left as they are (IFeature::GetVisibility tells).
    virtual HRESULT BlankRefGeom() = 0;
    virtual HRESULT UnblankRefGeom() = 0;

    // ---- sketches ---------------------------------------------------------------------------

    /// Opens a new sketch ("ProfileFeature", "Sketch1", ...) on the selected planar face or
    /// reference plane: its z axis the face's outward normal (the plane's normal), its x axis
    /// the surface's own. While a sketch is edited the same call closes it, and the sketch is
    /// then the whole selection. S_FALSE when nothing fit is selected.
    virtual HRESULT InsertSketch() = 0;
    /// Opens the selected sketch for editing; S_FALSE when no sketch is selected or one is
    /// edited already.
    virtual HRESULT EditSketch() = 0;

    // The entities of the sketch being edited, from points in its coordinates (three values
    // each; z is dropped: entities lie in the sketch plane). Each answers S_FALSE and null
    // when no sketch is edited or the entity cannot be made.
    virtual HRESULT CreateSketchPoint(double x, double y, double z, ISketchPoint** point) = 0;
    virtual HRESULT CreateSketchLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                     ISketchSegment** segment) = 0;
    /// A construction line (a centre line of a revolve, say); it hands out no segment.
    virtual HRESULT CreateSketchCentreLine(double x1, double y1, double z1, double x2, double y2, double z2) = 0;
    /// The arc round the centre from start to end, counter-clockwise about the sketch's z axis
    /// for direction 1, clockwise for -1; a full circle when end is start. The end is put on
    /// the circle through start when it lies off it by less than a micrometre.
    virtual HRESULT CreateSketchArc(double centreX, double centreY, double centreZ, double startX, double startY,
                                    double startZ, double endX, double endY, double endZ, SHORT direction,
                                    ISketchSegment** segment) = 0;
    /// The circle round the centre through the point.
    virtual HRESULT CreateSketchCircle(double centreX, double centreY, double centreZ, double x, double y, double z,
                                       ISketchSegment** segment) = 0;
    /// The ellipse round the centre with the end of its major axis and a point giving its
    /// minor radius (its distance from the major axis).
    virtual HRESULT CreateSketchEllipse(double centreX, double centreY, double centreZ, double majorX, double majorY,
                                        double majorZ, double minorX, double minorY, double minorZ,
                                        ISketchSegment** segment) = 0;
    /// The arc of that ellipse from start to end, counter-clockwise about the sketch's z axis.
    virtual HRESULT CreateSketchEllipticArc(double centreX, double centreY, double centreZ, double majorX,
                                            double majorY, double majorZ, double minorX, double minorY,
                                            double minorZ, double startX, double startY, double startZ, double endX,
                                            double endY, double endZ, ISketchSegment** segment) = 0;
    /// The spline through count points (three values each), closed when the last is the first.
    virtual HRESULT CreateSketchSpline(LONG count, const double* points, ISketchSegment** segment) = 0;
    /// The spline of a B-spline block: header (values per control point, order, control point
    /// count n, periodic flag), n + order knots, n x values-per-point control values (x, y, z,
    /// then the weight when there are four).
    virtual HRESULT CreateSketchSplineFromParameters(const LONG* header, const double* knots, const double* controls,
                                                     ISketchSegment** segment) = 0;
    /// The same from VT_ARRAY | VT_I4 (or VT_R8) header and VT_ARRAY | VT_R8 knots and controls.
    virtual HRESULT CreateSketchSplineFromParameterArrays(VARIANT header, VARIANT knots, VARIANT controls,
                                                          ISketchSegment** segment) = 0;
    /// The point or (when no point is there) segment of the sketch being edited at a point in
    /// its coordinates, within a hundredth of a millimetre; S_FALSE and null when none.
    virtual HRESULT GetSketchEntityAt(double x, double y, double z, IDispatch** entity) = 0;
    /// Trims the line, arc or circle of the sketch being edited at a point in its coordinates
    /// (within a hundredth of a millimetre), mode hostapi::kSketchTrimClosest: the piece of the
    /// segment between the nearest crossings with other segments on either side of the point
    /// goes (a segment crossing nothing goes whole; a circle needs two crossings). reserved is
    /// accepted and not needed. trimmed is false, S_FALSE, when no sketch is edited or no such
    /// segment lies there; E_INVALIDARG for another mode.
    virtual HRESULT SketchTrim(LONG mode, LONG reserved, double x, double y, VARIANT_BOOL* trimmed) = 0;

    /// Puts a relation ("sgFIXED", "sgTANGENT", "sgCONCENTRIC", "sgCOINCIDENT") on the selected
    /// entities of the sketch being edited. added is false when the selection does not suit
    /// it: tangent takes exactly two segments, not both lines; concentric two arcs or circles
    /// at least; coincident two entities at least; fixed one at least. "sgMERGEPOINTS" joins
    /// exactly two points less than 0.1 mm apart into the first of them.
    virtual HRESULT AddRelation(BSTR relation, VARIANT_BOOL* added) = 0;
    /// A dimension of the one or two selected entities of the sketch being edited, placed at
    /// the point (model coordinates): a line's length, an arc's radius, or the distance
    /// between two entities.
    virtual HRESULT AddDimension(double x, double y, double z, VARIANT_BOOL* added) = 0;

    // ---- extrusions -------------------------------------------------------------------------

    /// A boss ("Boss", "Extrude1", ...) from the sketch being edited (which it closes) or else
    /// the selected sketch: every region its closed contours bound, swept and united with the
    /// part. The fifteen values, shared by every extrusion call:
    ///  1 oneDirection: 1 one direction, 0 both (the second takes the values marked 2);
    ///  2 flipSide: must be 0;  3 reverseDirection: 1 reverses the direction, which is the
    ///    sketch's z axis for a boss and against it for a cut;
    ///  4, 5 end conditions (hostapi::kEnd...); up to a surface takes the first selected
    ///    reference plane or face (the second direction the next one), up to a vertex the
    ///    first selected vertex;  6, 7 depths (metres);
    ///  8, 9 draft flags;  10, 11 draft outward (1 widens the extrusion as it runs);
    ///  12, 13 draft angles (radians, below a right angle);  14, 15 accepted, no effect.
    /// S_FALSE when the extrusion cannot be made: no profile, a refused value, or geometry the
    /// kernel cannot build; the history is then unchanged. The selection is cleared on success.
    virtual HRESULT InsertBossExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                        LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                        SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                        double draftAngle1, double draftAngle2, SHORT option14, SHORT option15) = 0;
    /// A cut ("Cut", "Cut-Extrude1", ...) from the same values; option16 is accepted.
    virtual HRESULT InsertCutExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                       LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                       SHORT draftOutward1, SHORT draftOutward2, double draftAngle1,
                                       double draftAngle2, SHORT option14, SHORT option15, LONG option16) = 0;
    virtual HRESULT GetFeatureManager(IFeatureManager** manager) = 0;

    // ---- fillets and chamfers ---------------------------------------------------------------

    /// A fillet ("Fillet", "Fillet1", ...) of the selected edges and faces (a face stands for its
    /// edges): with uniformRadius 1 every item takes radius, with 0 item i takes radii[i] of the
    /// count given (at least one per item). Edges that run on tangentially are rounded with
    /// them. propagate is kept in the definition; options 4 to 6 and 9 to 12 and reserved are
    /// accepted and not needed. result is 1 when the fillet was made; S_FALSE and 0 when it
    /// cannot be made, the history as it was.
    virtual HRESULT FeatureFillet(double radius, SHORT propagate, SHORT uniformRadius, LONG option4, SHORT option5,
                                  LONG option6, LONG count, const double* radii, SHORT option9, SHORT option10,
                                  SHORT option11, LONG option12, const double* reserved, LONG* result) = 0;
    /// A chamfer ("Chamfer") of the selected edges and faces by distance and angle (radians),
    /// both measured on each edge's first face, or on its second when flip is 1
    /// (IEdge::GetChamferFlip). S_FALSE when it cannot be made.
    virtual HRESULT InsertFeatureChamfer(double distance, double angle, SHORT flip) = 0;

    // ---- drafts and shells --------------------------------------------------------------------

    /// A draft ("Draft") about the neutral face selected with mark 1 of the faces selected with
    /// mark 2 (without marks: the first selected face is the neutral one), by angle (radians,
    /// between 0 and a right angle), reversed by reverse (see IDraftFeatureData). The
    /// propagation code is kept; options 3 and 5 are accepted and not needed. S_FALSE when it
    /// cannot be made.
    virtual HRESULT InsertDraft(double angle, SHORT reverse, SHORT option3, LONG propagation, SHORT option5) = 0;
    /// A shell ("Shell") open at the selected faces, walls of thickness grown inward (outward 1:
    /// out of the faces). S_FALSE when it cannot be made.
    virtual HRESULT InsertFeatureShell(double thickness, SHORT outward) = 0;
    /// An offset surface ("OffsetRefSurface", "Surface-Offset1", ...): a sheet distance away from
    /// the selected faces along their normals (flip 1: against them), the solid left as it is.
    /// S_FALSE without a face selected or when no surface can be made.
    virtual HRESULT InsertOffsetSurface(double distance, SHORT flip) = 0;

    // ---- thickens -----------------------------------------------------------------------------

    /// A thicken ("Thicken") of the selected surface feature (IPartDoc::CreateFeatureFromBody2)
    /// united with the part: with fill 1 the volume the closed surface encloses, else the
    /// surface grown by thickness to side (hostapi::kThicken...). option is accepted and not
    /// needed. S_FALSE when it cannot be made.
    virtual HRESULT FeatureBossThicken(double thickness, LONG side, LONG option, SHORT fill) = 0;
    /// A thickened cut ("ThickenCut") of the same, cut from the part.
    virtual HRESULT FeatureCutThicken(double thickness, LONG side, LONG option, SHORT fill) = 0;
    // ---- more sketch entities -----------------------------------------------------------------

    /// The arc from the first point to the second through the third (sketch coordinates; in a
    /// 3-D sketch the arc lies in the plane of the three). S_FALSE and null for points on one
    /// line or two that coincide.
    virtual HRESULT Create3PointArc(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                    double y3, double z3, ISketchSegment** segment) = 0;
    /// The arc of the parabola with that focus and apex from start to end (sketch
    /// coordinates); S_FALSE and null when an end is not on the parabola.
    virtual HRESULT CreateSketchParabola(double focusX, double focusY, double focusZ, double apexX, double apexY,
                                         double apexZ, double startX, double startY, double startZ, double endX,
                                         double endY, double endZ, ISketchSegment** segment) = 0;
    /// One point of a spline given point by point: remaining tells how many follow this one;
    /// the point for which it is 0 ends the spline, which is then made through all of them.
    /// added is false, and the points gathered so far are dropped, when remaining does not
    /// count down by one from the first point or no sketch is edited.
    virtual HRESULT AddSketchSplinePoint(LONG remaining, double x, double y, double z, VARIANT_BOOL* added) = 0;

    // ---- sheet metal ------------------------------------------------------------------------

    /// A base flange ("SMBaseFlange", "Base-Flange1", ...) from the sketch being edited (which it
    /// closes) or else the selected sketch, after a "SheetMetal" feature holding the sheet's
    /// thickness and bend radius (a part that has one already keeps it), and followed by a
    /// suppressed "FlatPattern". An open profile (one run of lines) is thickened by thickness to
    /// the left of its run (seen down the sketch's z axis; to the right with reverse 1), its
    /// corners bent with the inner radius radius, and extruded depth1 along the sketch's z axis
    /// (against it with flipExtrude 1). A closed profile makes a plate of thickness along the
    /// sketch's z axis (against it with reverse 1); radius, depth1 and depth2 then mean nothing.
    /// depth2, endCondition1 (blind, 0, only), endCondition2 and direction are kept. S_FALSE, the
    /// history unchanged, when there is no sketch, a value is refused or the profile does not
    /// make a flange (a segment too short for its bends, an arc in an open profile).
    virtual HRESULT InsertSheetMetalBaseFlange(double thickness, SHORT reverse, double radius, double depth1,
                                               double depth2, SHORT flipExtrude, LONG endCondition1,
                                               LONG endCondition2, LONG direction) = 0;
    /// The profile sketch of an edge flange on the selected straight edge: a sketch, closed and
    /// left as the whole selection, on the plane through the edge in which the flange's wall
    /// stands: the edge's larger face turned about the edge by the angle (radians) up from it
    /// (down with reverse 1). S_FALSE and null without a straight edge selected.
    virtual HRESULT CreateEdgeFlangeSketch(double angle, SHORT reverse, ISketch** sketch) = 0;
    /// An edge flange ("EdgeFlange", "Edge-Flange1", ...) on the edge with the profile sketch (which
    /// it takes as its sub-feature): every value is kept in its definition. The edge lies between
    /// the sheet (its larger planar face) and the sheet's end, square to it: the end is turned by
    /// the angle (radians) about the line radius above the edge, towards the sheet's face, and
    /// swept on into a wall as far as the profile reaches along it; the position is kept, not
    /// applied. S_FALSE without an edge of the part, a sheet-metal feature before it or a sketch,
    /// or when the wall cannot be formed.
    virtual HRESULT InsertSheetMetalEdgeFlange(IDispatch* edge, ISketch* sketch, LONG options, double angle,
                                               double radius, LONG position, double offset, LONG reliefType,
                                               double reliefRatio, double reliefWidth, double reliefDepth,
                                               IFeature** feature) = 0;
    /// As above, the flange given its own bend allowance (from IFeatureManager::
    /// CreateCustomBendAllowance; null for the sheet's default). S_FALSE for an allowance of
    /// another host.
    virtual HRESULT InsertSheetMetalEdgeFlange(IDispatch* edge, ISketch* sketch, LONG options, double angle,
                                               double radius, LONG position, double offset, LONG reliefType,
                                               double reliefRatio, double reliefWidth, double reliefDepth,
                                               IDispatch* allowance, IFeature** feature) = 0;
    /// A hem ("Hem", "Hem1", ...) on the selected straight edges: kind (0 to 4), position, reverse,
    /// length, gap, then for kind 0 the radius and the angle, for the others the angle and the
    /// radius, and miterGap; kept in its definition. Along each edge the sheet's end is folded
    /// back by a half-turn of that inner radius over the sheet's face, and a wall length long
    /// follows (reverse 1, a fold under the sheet, is refused); a rolled hem (kind 3) turns the
    /// end by its angle about the line its radius over the sheet's face, with no wall, short of
    /// rolling back into the sheet; teardrop (2) and double (4) hems are refused. S_FALSE
    /// without an edge selected or a sheet-metal feature before it, or when the hem cannot be
    /// formed.
    virtual HRESULT InsertSheetMetalHem(LONG kind, LONG position, SHORT reverse, double length, double gap,
                                        double first, double second, double miterGap) = 0;
    /// As above, the hem given its own bend allowance (null for the sheet's default) and made
    /// known by the out parameter. S_FALSE for an allowance of another host.
    virtual HRESULT InsertSheetMetalHem(LONG kind, LONG position, SHORT reverse, double length, double gap,
                                        double first, double second, double miterGap, IDispatch* allowance,
                                        IFeature** feature) = 0;
    /// Closes the sketch being edited as InsertSketch does; rebuild is accepted.
    virtual HRESULT InsertSketch2(VARIANT_BOOL rebuild) = 0;

    // ---- ribs -------------------------------------------------------------------------------

    /// A rib ("Rib", "Rib1", ...) from the open profile of the sketch being edited (which it
    /// closes) or else the selected sketch: a wall that lies across the sketch plane and grows
    /// in it from the profile until the part closes it off, fused with the part.
    ///  twoSided 1: the thickness lies half to each side of the sketch plane; 0: all along the
    ///    sketch's z axis, or against it with reverseThicknessSide 1;
    ///  thickness (metres); referenceEdge: accepted (the thickness holds on every segment);
    ///  flipSide 0: the wall grows to the right of the profile (seen down the sketch's z axis,
    ///    facing along the profile's first segment as it was drawn), 1: to its left;
    ///  drafted, draftOutward, draftAngle: a drafted rib is refused.
    /// S_FALSE, the history unchanged, when there is no sketch, a value is refused or the part
    /// does not close the wall off.
    virtual HRESULT InsertRib(SHORT twoSided, SHORT reverseThicknessSide, double thickness, LONG referenceEdge,
                              SHORT flipSide, SHORT drafted, SHORT draftOutward, double draftAngle) = 0;
    /// A rib with the direction it grows in: normalToSketch 0 as InsertRib; 1: a wall stands on
    /// every segment of the sketch (a network, which may branch) and runs down against the
    /// sketch's z axis (along it with flipSide 1) until it meets the part; the thickness then
    /// lies across each segment (twoSided 0: to its left, or right with reverseThicknessSide 1),
    /// and segment ends that meet no other segment run on until the part closes them off.
    virtual HRESULT InsertRib2(SHORT twoSided, SHORT reverseThicknessSide, double thickness, LONG referenceEdge,
                               SHORT flipSide, SHORT drafted, SHORT draftOutward, double draftAngle,
                               SHORT normalToSketch) = 0;

    // ---- lofts ------------------------------------------------------------------------------

    /// A loft ("Blend", "Loft1", ...) through the closed profiles of the selected sketches, in
    /// the order they were selected (one region each), fused with the part. closed 1 (back to
    /// the first profile), forceNonRational, toleranceFactor, startMatching and endMatching
    /// are accepted; keepTangency is accepted; a thin loft (thin 1) is refused, as are fewer
    /// than two profiles. A sketch selected with mark 2 is a guide curve (one at most): from the
    /// first profile's boundary to the last one's, the profiles in parallel planes one after
    /// another, its cross-sections scaled about the line through the profiles' centres to meet
    /// it (not closed). S_FALSE, the history unchanged, when the loft cannot be made.
    virtual HRESULT InsertLoft(SHORT closed, SHORT keepTangency, SHORT forceNonRational, double toleranceFactor,
                               SHORT startMatching, SHORT endMatching, SHORT thin, double thickness1,
                               double thickness2, SHORT thinType) = 0;

    // ---- patterns ---------------------------------------------------------------------------

    /// A linear pattern ("LPattern", "LPattern1", ...) of the features selected with mark 4:
    /// count1 instances spacing1 apart along the reference selected with mark 1 (a straight
    /// edge, along its curve, or a reference axis, from its first point to its second), count2
    /// along the one of mark 2 (needed only when count2 > 1); reverse turns a direction round.
    /// The seeds' tools are repeated at each instance (the seed is instance 0). dimension1 and
    /// dimension2 are accepted. S_FALSE, the history unchanged, when the selection or a value
    /// does not fit or the instances cannot be made.
    virtual HRESULT FeatureLinearPattern(LONG count1, double spacing1, LONG count2, double spacing2,
                                         VARIANT_BOOL reverse1, VARIANT_BOOL reverse2, BSTR dimension1,
                                         BSTR dimension2) = 0;
    /// A circular pattern ("CirPattern", "CirPattern1", ...) of the features selected with mark
    /// 4: count instances spacing (radians) apart about the reference axis (or straight edge)
    /// selected with mark 1, turning counter-clockwise seen from the axis's direction, clockwise
    /// with reverse. dimension is accepted.
    virtual HRESULT FeatureCircularPattern(LONG count, double spacing, VARIANT_BOOL reverse, BSTR dimension) = 0;

    // ---- reference geometry -----------------------------------------------------------------

    /// A reference axis ("RefAxis", "Axis1", ...) through the selection: two points (sketch
    /// points or vertices; from the first to the second), a straight edge (along its curve) or
    /// a cylindrical face (its axis). inserted is false, the history unchanged, for any other selection.
    virtual HRESULT InsertAxis(VARIANT_BOOL* inserted) = 0;
    /// Opens a new 3-D sketch ("3DProfileFeature", "3DSketch1", ...), whose entities take model
    /// coordinates (the sketch entity calls then keep z), or closes the sketch being edited.
    virtual HRESULT Insert3DSketch() = 0;
    /// The same; rebuild is accepted.
    virtual HRESULT Insert3DSketch2(SHORT rebuild) = 0;

    // ---- sketch relations and views ----------------------------------------------------------

    /// Takes off the sketch being edited one relation of that name that the selected entities
    /// all take part in: index 0 the one put on last, 1 the one before, ... deleted is false
    /// when there is none.
    virtual HRESULT DeleteSketchRelation(BSTR relation, LONG index, VARIANT_BOOL* deleted) = 0;
    /// Shows the named view of the document: an empty name with view 0 is the current view;
    /// shown is false for any other, as the documents keep no named views.
    virtual HRESULT ShowNamedView(BSTR name, LONG view, VARIANT_BOOL* shown) = 0;
};
