// What the extrude combinations read of a recognised extrude besides its faces: which of the two
// object kinds holds it, its profile count, depth and draft.
#pragma once

#include "features/KVFeature.h"
#include "modeler/AFSHelpers.h"

class CExtrudeVolumeFeature;
class CIfrFaceExtrudeFeature;

namespace combinationdetail {

bool IsExtrudeType(int type);
/// The engine's volume extrude of type 1 or 2; null for anything else.
CExtrudeVolumeFeature* EngineExtrudeOf(KVFeature* feature);
/// The extrude description of an interactive feature of type 1 or 2; null for anything else.
CIfrFaceExtrudeFeature* ExtrudeDescriptionOf(KVFeature* feature);
/// An engine feature or an interactive feature.
bool IsRecognisedFeatureObject(KVFeature* feature);
/// The profile count of a multi-profile extrude; 0 for a single profile or no extrude.
int MultiProfileCount(KVFeature* feature);
/// The stored draft: the multi-profile values, the measured draft of an engine extrude's start
/// face, or the description's flag and face angle.
int ReadExtrudeDraft(KVFeature* feature, int& draftFlag, double& angle);
int ReadExtrudeDepth(KVFeature* feature, double& depth);

}  // namespace combinationdetail
