// The engine's sheet-metal recognisers on a sheet body of one thickness: SMFRRecogManager,
// which finds the flanges (edge flanges and hems) of the sheet that a clue face belongs to and
// suppresses them from the body, and SMFRIFRRecogManager, which recognises one miter flange from
// selected faces. The features of SMFRRecogManager stay the recogniser's until it terminates.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FROutcome.h"
#include "platform/engine/SMFRFeature.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>
#include <set>
#include <vector>

/// The clue kinds of SetClueFaces: the flange kinds a run looks for.
enum SMFRClueKind {
    SMFR_CLUE_EDGE_FLANGE = 11,
    SMFR_CLUE_OPEN_HEM = 12,
    SMFR_CLUE_CLOSED_HEM = 13,
    SMFR_CLUE_ROLL_HEM = 14,
    SMFR_CLUE_TEARDROP_HEM = 15,
    SMFR_CLUE_BASE = 17,
};

class AFR_API SMFRRecogManager {
public:
    /// The body and the face of the sheet the features are found from (the fixed face).
    SMFRRecogManager(IBody* body, IFace* clueFace);
    virtual ~SMFRRecogManager();
    SMFRRecogManager(const SMFRRecogManager&) = delete;
    SMFRRecogManager& operator=(const SMFRRecogManager&) = delete;

    void SetToleranceForHemFlange(double tolerance) { m_hemTolerance = tolerance; }
    /// Looks for the features of the kind; flag 0 stops looking for it.
    FROutcome SetClueFaces(int kind, int flag, const AFRList<IFace*>& faces);
    void SetFullRecognitionFlag(unsigned char full) { m_full = full; }
    void SetFlagToRejectFlangeHavingCutouts(unsigned char reject) { m_rejectCutouts = reject; }
    void SetGenerateRecreationInfoFlag(unsigned char generate) { m_recreationInfo = generate; }
    /// The thickness of the sheet behind the face; faces receives the faces that far behind it.
    /// Not ok for a face that is not a planar face of the body with a face parallel behind it.
    FROutcome ComputeThickness(IFace* face, AFRList<IFace*>& faces, double& thickness);
    /// Finds the flanges of the kinds asked for, on a sheet of the thickness.
    FROutcome RecognizeFeatures(double thickness);
    /// Appends the features found (the manager keeps them); their number.
    int GetRecognizedFeatures(AFRList<SMFRFeature*>& features) const;
    /// Cuts the listed flanges (found by this manager) off the body, a temporary body, in
    /// place. A flange that cannot come off stays; not ok then.
    FROutcome SuppressFeatures(IBody* body, AFRList<SMFRFeature*>& features);
    /// Ends the run on the body: the features are deleted.
    FROutcome Terminate(IBody* body);

private:
    MOD_BODY m_body;
    MOD_FACE m_clue;
    double m_hemTolerance = 2e-4;
    std::set<int> m_kinds;
    unsigned char m_full = 0;
    unsigned char m_rejectCutouts = 0;
    unsigned char m_recreationInfo = 0;
    std::vector<std::unique_ptr<SMFRFeature>> m_features;
};

class AFR_API SMFRIFRRecogManager {
public:
    SMFRIFRRecogManager(IBody* body, IFace* fixedFace);
    virtual ~SMFRIFRRecogManager();
    SMFRIFRRecogManager(const SMFRIFRRecogManager&) = delete;
    SMFRIFRRecogManager& operator=(const SMFRIFRRecogManager&) = delete;

    void AllowFeaturesWithInteraction(unsigned char allow) { m_interaction = allow; }
    FROutcome ComputeThickness(IFace* face, AFRList<IFace*>& faces, double& thickness);
    FROutcome SetSheetMetalThickness(double thickness);
    /// The miter flange the listed faces (of the body) belong to, on the sheet of the fixed face
    /// (the manager's when null), of the thickness set: a run of walls and bends of one inner
    /// radius standing up from a planar face of the sheet along a chain of its edges, its first
    /// bend starting at the edges; the pieces on the edges next to the faces' ones join it where
    /// they meet them mitered. feature receives a new SMFRMiterFlange that the caller deletes;
    /// not ok and null when the faces make no such flange. multipleFaces is not needed.
    FROutcome RecognizeMiterFlange(IFace* fixedFace, const AFRList<IFace*>& faces, SMFRFeature*& feature,
                                   unsigned char multipleFaces);
    /// A copy of the body without the feature (a flange of this body): body receives a new
    /// temporary body (the caller releases it), or null.
    FROutcome SuppressFeature(SMFRFeature* feature, IBody*& body);

private:
    MOD_BODY m_body;
    MOD_FACE m_fixed;
    unsigned char m_interaction = 1;
    double m_thickness = 0.0;
};
