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
    /// the extrusion as a body of its own; options 16, 17, 19 and 20 are accepted and change nothing.
    virtual HRESULT CreateBossExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                        LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                        SHORT draftOutward1, SHORT draftOutward2, double draftAngle1,
                                        double draftAngle2, SHORT option14, SHORT option15, SHORT option16,
                                        SHORT option17, SHORT mergeResult, SHORT option19, SHORT option20,
                                        IFeature** feature) = 0;
    /// A cut ("Cut"); options 16 to 20 are accepted and change nothing.
    virtual HRESULT CreateCutExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                       LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                       SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                                       SHORT option14, SHORT option15, SHORT option16, SHORT option17, SHORT option18,
                                       SHORT option19, SHORT option20, IFeature** feature) = 0;
    /// A boss with a start condition: hostapi::kStartFromSketchPlane (or 0) with a start offset
    /// of 0 is the only start offered; another is refused.
    virtual HRESULT CreateBossExtrusionFromStart(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                                 LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                                 SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                                 double draftAngle1, double draftAngle2, SHORT option14, SHORT option15,
                                                 SHORT option16, SHORT option17, SHORT mergeResult, SHORT option19,
                                                 SHORT option20, LONG startCondition, double startOffset,
                                                 SHORT flipStartOffset, IFeature** feature) = 0;
    /// A cut with a start condition, as for the boss; options 16 to 23 change nothing.
    virtual HRESULT CreateCutExtrusionFromStart(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                                LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                                SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                                double draftAngle1, double draftAngle2, SHORT option14, SHORT option15,
                                                SHORT option16, SHORT option17, SHORT option18, SHORT option19,
                                                SHORT option20, SHORT option21, SHORT option22, SHORT option23,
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
    /// flag (0 keeps the revolve a body of its own) and the feature-scope flags (kept in the
    /// definition). S_FALSE and null when it cannot be made.
    virtual HRESULT FeatureRevolve(double angle, SHORT reverse, double secondAngle, LONG type, LONG option,
                                   SHORT merge, SHORT useFeatureScope, SHORT autoSelect, IFeature** feature) = 0;
    /// A revolved cut ("RevCut") from the same values, without a merge flag.
    virtual HRESULT FeatureRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type, LONG option,
                                      SHORT useFeatureScope, SHORT autoSelect, IFeature** feature) = 0;

    // ---- the history --------------------------------------------------------------------------

    /// Moves the rollback (hostapi::kRoll...): before or after the named feature (a sub-feature
    /// stands for its owner), to the end, or back to where it stood before its last move. done
    /// is 0 for a name that is not there, a position among frozen features or an unknown code.
    virtual HRESULT EditRollback(LONG position, BSTR name, SHORT* done) = 0;

    // ---- sheet metal --------------------------------------------------------------------------

    /// A new bend allowance, of the k-factor kind with the factor 0.5.
    virtual HRESULT CreateCustomBendAllowance(ICustomBendAllowance** allowance) = 0;
    /// A sketched bend ("SketchBend", "Sketched Bend1", ...) along the lines of the sketch being
    /// edited (which it closes) or else the selected sketch, the selected face staying fixed:
    /// every value is kept in its definition (with the allowance's factor), the solid left as it
    /// was. S_FALSE without a sketch holding a line, without a sheet-metal feature before it, or
    /// for an allowance of another host.
    virtual HRESULT InsertSheetMetalSketchedBend(double angle, SHORT useDefaultRadius, double radius, SHORT direction,
                                                 SHORT position, IDispatch* allowance, IFeature** feature) = 0;
    /// A miter flange ("SMMiteredFlange", "Miter Flange1", ...) of the selected profile sketch along
    /// the selected edges: every value is kept in its definition, the solid left as it was.
    /// S_FALSE without a sketch and an edge selected or a sheet-metal feature before it.
    virtual HRESULT InsertSheetMetalMiterFlange(SHORT useDefaultRadius, double radius, double gap,
                                                SHORT useReliefRatio, SHORT reliefType, double reliefRatio,
                                                double reliefWidth, double reliefDepth, LONG reliefKind,
                                                SHORT trimSideBends, LONG position, double startOffset,
                                                double endOffset, IDispatch* allowance, IFeature** feature) = 0;
};
