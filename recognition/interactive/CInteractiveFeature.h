// CInteractiveFeature: the interactive recognition request of one feature, with the working
// body its recognisers examine; and the two extrude helpers that the extrude descriptions
// built from engine atomic features call.
#pragma once

#include "features/KVFeature.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class CInteractiveFeatureManager;

class KORVAXFUNC_API CInteractiveFeature : public KVFeature {
public:
    explicit CInteractiveFeature(CInteractiveFeatureManager* manager);
    ~CInteractiveFeature() override;

    /// The body the recognisers work on.
    int SetWorkingBody(MOD_BODY& body) override;
    const MOD_BODY& GetWorkingBody() const { return m_Body; }
    CInteractiveFeatureManager* GetManager() const { return m_pManager; }

private:
    CInteractiveFeatureManager* m_pManager = nullptr;
    MOD_BODY m_Body;
};

/// A sketchable profile face for an extrusion from startFace along direction: the start
/// face's outer loop is swept for depth × lengthFactor (the tool, into body), and the planar
/// face of the feature's working body square to the direction that lies farthest along it
/// within the tool's reach becomes the profile face; reverse is 1 when that face's normal runs
/// against the direction. 1 when such a face was found and a sketch can be mapped on it.
KORVAXFUNC_API int DetermineExtrudeEndCondition(CInteractiveFeature* feature, double depth, const FRUnitVector& direction,
                                                MOD_FACE startFace, MOD_FACE endFace, MOD_FACE& profileFace,
                                                double lengthFactor, int flag, MOD_BODY& body, int& reverse);

/// Clears both outputs; decides from the first face when it is planar, else from the
/// second: (0, 0) when the face's edges meet it square, else (1, uniform edge angle) when the
/// draft lies within the extrude draft limits. 0 when there is no answer.
KORVAXFUNC_API int GetExtrudeDraftFromEndFaces(const MOD_FACE& first, const MOD_FACE& second, int& draftFlag,
                                               double& faceAngle);
