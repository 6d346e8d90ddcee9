// IFeatureManager: the feature-creation object of a document (IModelDoc::GetFeatureManager).
// Its extrusion calls take the fifteen values of IModelDoc::InsertBossExtrusion, then options
// of their own, and hand out the new feature. A call that cannot make its feature answers
// S_FALSE and null and leaves the history as it was.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICustomBendAllowance;
struct IFeature;

struct IFeatureManager : IDispatch {
    KORVATH_DECLARE_IID(IFeatureManager, IDispatch, "{431EDC2C-81D4-4C81-BF36-68704607AF29}");

    /// A boss ("Boss") from the sketch being edited or the selected sketch. mergeResult 0 keeps
    /// the extrusion as a body of its own; options 16 and 17 are accepted and change nothing.
    /// useFeatureScope 1 with useAutoSelect 0 unites it only with the bodies selected with
    /// hostapi::kMarkScopeBodies (the others are left as they are); the same holds for every
    /// extrusion call below. A cut's flipSide 1 takes away what lies outside its profile.
    virtual HRESULT CreateBossExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                        LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                        SHORT draftOutward1, SHORT draftOutward2, double draftAngle1,
                                        double draftAngle2, SHORT option14, SHORT option15, SHORT option16,
                                        SHORT option17, SHORT mergeResult, SHORT useFeatureScope,
                                        SHORT useAutoSelect, IFeature** feature) = 0;
    /// A cut ("Cut"); options 16 to 18 are accepted and change nothing.
    virtual HRESULT CreateCutExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                       LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                       SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                                       SHORT option14, SHORT option15, SHORT option16, SHORT option17, SHORT option18,
                                       SHORT useFeatureScope, SHORT useAutoSelect, IFeature** feature) = 0;
    /// A boss with a start condition: hostapi::kStartFromSketchPlane; hostapi::kStartFromSurface,
    /// from the first face or reference plane selected besides the sketch (with none, from the
    /// sketch plane), by a depth only; hostapi::kStartFromOffset, from the sketch plane moved
    /// by the start offset along the extrusion (against it with flipStartOffset). Another
    /// start is refused.
    virtual HRESULT CreateBossExtrusionFromStart(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                                 LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                                 SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                                 double draftAngle1, double draftAngle2, SHORT option14, SHORT option15,
                                                 SHORT option16, SHORT option17, SHORT mergeResult,
                                                 SHORT useFeatureScope, SHORT useAutoSelect, LONG startCondition,
                                                 double startOffset,
                                                 SHORT flipStartOffset, IFeature** feature) = 0;
    /// A cut with a start condition, as for the boss; options 16 to 18 and 21 to 23 change nothing.
    virtual HRESULT CreateCutExtrusionFromStart(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                                LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                                SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                                double draftAngle1, double draftAngle2, SHORT option14, SHORT option15,
                                                SHORT option16, SHORT option17, SHORT option18,
                                                SHORT useFeatureScope, SHORT useAutoSelect, SHORT option21,
                                                SHORT option22, SHORT option23,
                                                LONG startCondition, double startOffset, SHORT flipStartOffset,
                                                IFeature** feature) = 0;

    // ---- sweeps -------------------------------------------------------------------------------

    /// A boss sweep ("Sweep", "Sweep1", ...): the closed profile of the sketch selected with mark
    /// 1 (each region) moved along the path sketch selected with mark 4 (a planar or 3-D sketch
    /// whose segments join into one run), fused with the part (kept as a body of its own when
    /// merge is 0). twistControl hostapi::kSweepFollowPath keeps the profile's attitude to the
    /// path, kSweepKeepNormalConstant carries it without turning; at a corner of the path the
    /// walls meet in a mitre. A thin sweep (thin 1) is refused; the other values are accepted.
    virtual HRESULT InsertSweep(SHORT propagate, SHORT alignment, SHORT twistControl, SHORT keepTangency,
                                SHORT advancedSmoothing, SHORT startMatching, SHORT endMatching, SHORT thin,
                                double thickness1, double thickness2, SHORT thinType, SHORT pathAlignment,
                                SHORT merge, SHORT useFeatureScope, SHORT useAutoSelect, double twistAngle,
                                SHORT mergeSmoothFaces, IFeature** feature) = 0;
    /// A cut sweep ("SweepCut", "Cut-Sweep1", ...) from the same selection, cut from the part.
    virtual HRESULT InsertCutSweep(SHORT propagate, SHORT alignment, SHORT twistControl, SHORT keepTangency,
                                   SHORT advancedSmoothing, SHORT startMatching, SHORT endMatching, SHORT thin,
                                   double thickness1, double thickness2, SHORT thinType, SHORT pathAlignment,
                                   SHORT useFeatureScope, SHORT useAutoSelect, double twistAngle,
                                   SHORT mergeSmoothFaces, IFeature** feature) = 0;

    // ---- patterns -----------------------------------------------------------------------------

    /// The linear pattern of IModelDoc::FeatureLinearPattern, handed out.
    virtual HRESULT FeatureLinearPattern(LONG count1, double spacing1, LONG count2, double spacing2,
                                         VARIANT_BOOL reverse1, VARIANT_BOOL reverse2, BSTR dimension1,
                                         BSTR dimension2, IFeature** feature) = 0;
    /// The circular pattern of IModelDoc::FeatureCircularPattern, handed out.
    virtual HRESULT FeatureCircularPattern(LONG count, double spacing, VARIANT_BOOL reverse, BSTR dimension,
                                           IFeature** feature) = 0;
    /// A mirror ("MirrorPattern", "Mirror1", ...) of the features selected with mark 1 about the
    /// reference plane or planar face selected with mark 2. mirrorBodies 1 (mirroring bodies
    /// in place of features) is refused; mergeBodies and knitSurfaces are accepted.
    virtual HRESULT InsertMirrorFeature(SHORT mirrorBodies, SHORT geometryPattern, SHORT mergeBodies,
                                        VARIANT_BOOL knitSurfaces, IFeature** feature) = 0;
    /// A pattern ("SketchPattern", "SketchPattern1", ...) of the features selected with mark 4
    /// at the points of the selected sketch: the seeds move from their reference (their tools'
    /// centroid with useCentroid, else the sketch's first point) to each point of the sketch
    /// (a point at the reference itself places no second instance).
    virtual HRESULT InsertSketchPattern(VARIANT_BOOL useCentroid, VARIANT_BOOL geometryPattern,
                                        IFeature** feature) = 0;

    // ---- revolves -----------------------------------------------------------------------------

    /// A revolve ("Revolution") of the sketch being edited or the selected sketch, about the
    /// selected sketch line or linear edge (mark 4 by custom) or else the sketch's centre line:
    /// the values of IPartDoc::FeatureRevolve, then an option (accepted, not needed), the merge
    /// flag (0 keeps the revolve a body of its own) and the feature-scope flags: with the scope
    /// on and automatic selection off it acts only on the solid bodies selected with it (any
    /// mark), and none selected refuses it. S_FALSE and null when it cannot be made.
    virtual HRESULT FeatureRevolve(double angle, SHORT reverse, double secondAngle, LONG type, LONG option,
                                   SHORT merge, SHORT useFeatureScope, SHORT autoSelect, IFeature** feature) = 0;
    /// A revolved cut ("RevCut") from the same values, without a merge flag.
    virtual HRESULT FeatureRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type, LONG option,
                                      SHORT useFeatureScope, SHORT autoSelect, IFeature** feature) = 0;

    // ---- chamfers ------------------------------------------------------------------------------

    /// A chamfer ("Chamfer") by type (hostapi::kChamfer..., plus kChamferEqualDistance for two
    /// equal distances): distance and angle, or distance and otherDistance, of the selected
    /// edges and faces (see IModelDoc::InsertFeatureChamfer for the face the distance is
    /// measured on, kChamferFlip for the other); the three vertex distances at the one selected
    /// vertex, along its edges in the body's order. options: hostapi::kChamfer... bits. S_FALSE
    /// and null when it cannot be made.
    virtual HRESULT InsertFeatureChamfer(LONG options, LONG type, double distance, double angle, double otherDistance,
                                         double vertexDistance1, double vertexDistance2, double vertexDistance3,
                                         IFeature** feature) = 0;

    // ---- drafts --------------------------------------------------------------------------------

    /// A draft about a neutral plane, as IModelDoc::InsertDraft, handing out the feature; a
    /// parting-line draft (partingLine or stepped 1) is not offered and refused. lastOption is
    /// accepted and not needed.
    virtual HRESULT InsertDraft(double angle, SHORT reverse, SHORT partingLine, LONG propagation, SHORT stepped,
                                SHORT lastOption, IFeature** feature) = 0;

    // ---- thickens ------------------------------------------------------------------------------

    /// A thicken of the selected surface feature, as IModelDoc::FeatureBossThicken, with the
    /// merge flag (0 keeps it a body of its own) and the feature-scope flags (chosen bodies as
    /// for FeatureRevolve), handing out the feature.
    virtual HRESULT FeatureBossThicken(double thickness, LONG side, LONG option, SHORT fill, SHORT merge,
                                       SHORT useFeatureScope, SHORT autoSelect, IFeature** feature) = 0;
    /// A thickened cut, as IModelDoc::FeatureCutThicken.
    virtual HRESULT FeatureCutThicken(double thickness, LONG side, LONG option, SHORT fill, SHORT useFeatureScope,
                                      SHORT autoSelect, IFeature** feature) = 0;

    // ---- holes ---------------------------------------------------------------------------------

    /// A hole-wizard feature ("HoleWzd", "Hole1", ...) placed on the selected face or reference
    /// plane at the point it was picked (projected onto it): its first sub-feature is
    /// a placement sketch ("ProfileFeature") holding that point, and the hole is cut at every
    /// single point of that sketch (points added later by editing it give further holes). On a
    /// face the hole runs into the material against the face's normal (on a curved face its
    /// normal where it was picked, the sketch on the plane touching it there); on a plane along the
    /// plane's normal when material lies on that side (whether or not it lies on the other
    /// too), else against it; the reverse flag of HoleWizard2 and HoleWizard3 turns it round.
    /// A tap also gets a
    /// "CosmeticThread" sub-feature. endCondition: hostapi::kHoleEnd...; standard, fastener
    /// type and size are kept in the definition (the fastener type is the hole type of a
    /// standard size). S_FALSE and null when it cannot be made.
    ///
    /// The fourteen values v0 ... v13 by generic type (hostapi::kHole...; lengths in metres,
    /// angles included angles in radians; a drill angle of pi or more, or of 0 or less, is a
    /// flat bottom; a sink whose diameter is not wider than what it opens onto is none; a
    /// depth runs from the placement to the shoulder, a drill point beyond it):
    /// - kHoleLegacy, the kind in v2 (0 to 9): v0 diameter (of a tapered hole: at its bottom),
    ///   v1 depth, then by kind: 1 tapered, v3 diameter at the entry; 2 counterbored, v3 bore
    ///   diameter, v4 bore depth; 3 countersunk, v3 sink angle, v4 sink diameter;
    ///   4 counterdrilled, v3 drill diameter, v4 its depth, v5 the angle of the cone under it;
    ///   5 drilled, v3 drill angle; 6 tapered drilled, v3 entry diameter, v4 drill angle;
    ///   7 counterbored drilled, v3, v4 as 2, v5 drill angle; 8 countersunk drilled, v3 sink
    ///   diameter, v4 sink angle, v5 drill angle; 9 counterdrilled drilled, v3 and v4 as 4,
    ///   v5 drill angle, v6 the angle of the cone under the drill.
    /// - kHolePlain: v0 diameter, v1 depth, v2 fit, v3 drill angle, v4 and v5 near-side sink
    ///   diameter and angle, v6 and v7 far-side sink diameter and angle.
    /// - kHoleCounterBore: v0 diameter, v1 depth, v2 bore diameter, v3 bore depth, v4 head
    ///   clearance, v5 fit, v6 drill angle, v7, v8 near-side sink, v9, v10 sink under the head
    ///   (on the bore's floor), v11, v12 far-side sink.
    /// - kHoleCounterSink: v0 diameter, v1 depth, v2 sink diameter, v3 sink angle, v4 head
    ///   clearance (a bore of the sink's diameter above the sink), v5 fit, v6 drill angle,
    ///   v7, v8 far-side sink, v10 head-clearance type.
    /// - kHolePipeTap: v0 tap drill diameter, v1 depth, v2 thread depth, v3, v4 near-side
    ///   sink, v5, v6 far-side sink, v7 drill angle, v8 cosmetic thread type.
    /// - kHoleTap: as kHolePipeTap, then v9 thread end condition, v10 coil tap type.
    /// Far-side sinks are cut where a hole of end condition through all or up to next comes
    /// out. Threads are not modelled: their depth is kept in the definition.
    virtual HRESULT HoleWizard(LONG genericType, LONG standard, LONG fastenerType, BSTR size, SHORT endCondition,
                               double v0, double v1, double v2, double v3, double v4, double v5, double v6,
                               double v7, double v8, double v9, double v10, double v11, double v12, double v13,
                               IFeature** feature) = 0;
    /// The same with a text (accepted, not needed), the reverse flag (the hole runs the other
    /// way) and four options (accepted, not needed).
    virtual HRESULT HoleWizard2(LONG genericType, LONG standard, LONG fastenerType, BSTR size, SHORT endCondition,
                                double v0, double v1, double v2, double v3, double v4, double v5, double v6,
                                double v7, double v8, double v9, double v10, double v11, double v12, double v13,
                                BSTR text, SHORT reverse, SHORT option1, SHORT option2, SHORT option3,
                                SHORT option4, IFeature** feature) = 0;
    /// The same with a fifth option.
    virtual HRESULT HoleWizard3(LONG genericType, LONG standard, LONG fastenerType, BSTR size, SHORT endCondition,
                                double v0, double v1, double v2, double v3, double v4, double v5, double v6,
                                double v7, double v8, double v9, double v10, double v11, double v12, double v13,
                                BSTR text, SHORT reverse, SHORT option1, SHORT option2, SHORT option3,
                                SHORT option4, SHORT option5, IFeature** feature) = 0;

    /// A simple hole ("SketchHole", "Hole1", ...) on the selected face or reference plane where
    /// it was picked, as HoleWizard places one: its first sub-feature is a sketch holding the
    /// circle of its diameter. type 0 blind by depth, 1 through all; a blind hole may be
    /// drafted (draftAngle in radians, below a right angle), widening with depth when
    /// draftOutward is 1, else narrowing (see ISimpleHoleFeatureData). S_FALSE and null when
    /// it cannot be made.
    virtual HRESULT SimpleHole(double diameter, LONG type, double depth, double draftAngle, SHORT draftOutward,
                               SHORT reverse, IFeature** feature) = 0;
    /// A cosmetic thread ("CosmeticThread", "Cosmetic Thread1", ...) on the selected edge:
    /// endCondition 0 blind (by length), 1 through, 2 up to next; the standard, size, thread
    /// class, diameter and callout are kept in its definition (ICosmeticThreadFeatureData). The
    /// solid is left as it is. S_FALSE and null without an edge of the part selected.
    virtual HRESULT InsertCosmeticThread(LONG endCondition, BSTR standard, BSTR size, double length,
                                         LONG threadClass, double diameter, BSTR callout, IFeature** feature) = 0;

    // ---- reference geometry --------------------------------------------------------------

    /// A reference plane ("RefPlane", "Plane1", ...) on up to three references, reference i
    /// being what is selected with mark i (what carries mark 0 fills the places left, in the
    /// order it was selected), each with its constraint (hostapi::kPlane..., -1 or 0 for none)
    /// and the distance or angle it takes: parallel to a plane or planar face at a distance;
    /// through a line at an angle to a plane or face; parallel to a plane or face through a
    /// point; square to a line, through a point (or the line's start); on a plane or face;
    /// through three points; through a line and a point or two lines. kPlaneFlip turns the
    /// distance, the angle or the normal. The references are kept in its definition
    /// (IRefPlaneFeatureData). S_FALSE and null when they fix no plane.
    virtual HRESULT InsertRefPlane(LONG constraint1, double value1, LONG constraint2, double value2, LONG constraint3,
                                   double value3, IFeature** plane) = 0;

    // ---- the history --------------------------------------------------------------------------

    /// Moves the rollback (hostapi::kRoll...): before (kRollBeforeFeature or kRollBeforeNamed) or
    /// after the named feature (a sub-feature stands for its owner), to the end, or back to where it stood before its last move. done
    /// is 0 for a name that is not there, a position among frozen features or an unknown code.
    virtual HRESULT EditRollback(LONG position, BSTR name, SHORT* done) = 0;

    /// A move face ("MoveFace", "Move Face1", ...) of the faces selected with mark 1 (without
    /// marks, every selected face), of moveType (hostapi::kMoveFace...): the offset moves each
    /// face by distance along its own normal; the translation moves them by distance along the
    /// direction of the reference selected with mark 2 (an edge's line, a planar face's or a
    /// reference plane's normal, a reference axis), or by translation's x, y and z without one;
    /// reverse turns the direction round. The rotation turns them by angle (radians, right-handed)
    /// about the axis of the reference selected with mark 4 (a straight edge, a cylindrical or
    /// conical face, a reference axis), or without one by rotation's six values (a centre, then
    /// the angles about x, y and z, applied in that order); reverse turns the other way. The
    /// neighbouring faces grow or shrink to meet the moved ones. Only planar faces can be
    /// translated or rotated, and a face by less than a right angle. S_FALSE when the move
    /// cannot be made.
    virtual HRESULT InsertMoveFace(LONG moveType, SHORT reverse, double angle, double distance,
                                   const double* translation, const double* rotation, IFeature** feature) = 0;

    // ---- sheet metal --------------------------------------------------------------------------

    /// A new bend allowance, of the k-factor kind with the factor 0.5.
    virtual HRESULT CreateCustomBendAllowance(ICustomBendAllowance** allowance) = 0;
    /// A sketched bend ("SketchBend", "Sketched Bend1", ...) along the lines of the sketch being
    /// edited (which it closes) or else the selected sketch, the side of the line where the
    /// selected face was picked staying fixed: the flat sheet is bent along its one line by the
    /// angle about the inner radius (the sheet's with useDefaultRadius), towards the side the
    /// sketch's face looks to (direction non-zero) or away, the bend centred on the line
    /// (position 0 or 4), with its material inside (1) or outside (2) the line, or outside it
    /// (3), the flat length of angle * (radius + k-factor * thickness) taken into the bend (the
    /// allowance's factor, else the sheet's). A line on which the sheet is bent already, over a
    /// bend of that radius, leaves the solid as it is. S_FALSE without a sketch holding a line,
    /// without a sheet-metal feature before it, for an allowance of another host, or when the
    /// bend cannot be formed (two lines, no fixed face, the fixed point in the bend, a cut-out or
    /// wall across the bend, an angle beyond a half-turn).
    virtual HRESULT InsertSheetMetalSketchedBend(double angle, SHORT useDefaultRadius, double radius, SHORT direction,
                                                 SHORT position, IDispatch* allowance, IFeature** feature) = 0;
    /// A miter flange ("SMMiteredFlange", "Miter Flange1", ...) of the selected profile sketch along
    /// the selected straight edges, every value kept in its definition and the solid rebuilt from
    /// it. The edges make one open chain on a planar face of the sheet; the profile, a run of
    /// lines in the plane square to the chain at one of its free ends and starting there, turns
    /// towards that face and is the flange's side on it with its bends sharp. Along each edge the
    /// run is thickened by the sheet's thickness away from the face, bent at its corners round
    /// radius (the sheet's with useDefaultRadius), its first bend starting at the edge (position
    /// 2, the bend outside the sheet; other positions are refused), from startOffset after the
    /// chain's start to endOffset before its end, and mitered gap apart where two edges meet.
    /// The relief values are kept, not applied. S_FALSE without a sketch and an edge selected or
    /// a sheet-metal feature before it, or when the flange cannot be formed.
    virtual HRESULT InsertSheetMetalMiterFlange(SHORT useDefaultRadius, double radius, double gap,
                                                SHORT useReliefRatio, SHORT reliefType, double reliefRatio,
                                                double reliefWidth, double reliefDepth, LONG reliefKind,
                                                SHORT trimSideBends, LONG position, double startOffset,
                                                double endOffset, IDispatch* allowance, IFeature** feature) = 0;
};
