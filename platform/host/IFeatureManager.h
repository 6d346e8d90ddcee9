// IFeatureManager: the feature-creation object of a document (IModelDoc::GetFeatureManager).
// Its extrusion calls take the fifteen values of IModelDoc::InsertBossExtrusion, then options
// of their own, and hand out the new feature. A call that cannot make its feature answers
// S_FALSE and null and leaves the history as it was.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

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

    // ---- the history --------------------------------------------------------------------------

    /// Moves the rollback (hostapi::kRoll...): before or after the named feature (a sub-feature
    /// stands for its owner), to the end, or back to where it stood before its last move. done
    /// is 0 for a name that is not there, a position among frozen features or an unknown code.
    virtual HRESULT EditRollback(LONG position, BSTR name, SHORT* done) = 0;
};
