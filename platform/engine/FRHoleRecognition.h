// The engine's hole calls: hole features recognised on a body (or around selected faces),
// chained into holes and layers, their feature solids, the suppression that fills holes (or
// takes bosses off) in a body in place, and the freeing of what the calls made.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRHoleChain.h"
#include "platform/engine/FRHoleControls.h"
#include "platform/engine/FRHoleFeature.h"
#include "platform/engine/FRHoleLayer.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"

/// Codes of the outcomes of the hole calls (0 is success).
enum FRHoleOutcomeCode {
    FR_HOLE_NO_BODY = 6001,         ///< no body, or one that is no single solid
    FR_HOLE_NO_FACES = 6002,        ///< no face was given, or none of a body
    FR_HOLE_NO_HOLE_FACE = 6003,    ///< none of the given faces lies on a hole feature
    FR_HOLE_NOT_FILLED = 6004,      ///< a chain could not be suppressed; the body keeps it
    FR_HOLE_BODY_NOT_OWN = 6005,    ///< the body is a part's, which the engine does not change
    FR_HOLE_INVALID_BODY = 6006,    ///< the body is not a valid solid
};

/// The hole features of the body, appended to features (the caller frees them with
/// FRHoleDeleteFeatures). The body is not changed.
AFR_API FROutcome FRHoleRecognizeFeatures(IBody* body, AFRList<FRHoleFeature*>& features,
                                          const FRHoleRecognizerControls& controls);
/// The hole features that the selected faces (of one body; null entries are passed over) lie
/// on, widened as the interactive controls say. When none is found the outcome says why.
AFR_API FROutcome FRHoleRecognizeLocalFeatures(AFRList<IFace*> faces, AFRList<FRHoleFeature*>& features,
                                               const FRHoleRecognizerControls& controls,
                                               const FRHoleInteractiveControls& interactive);
/// Chains the features (those the controls take) into holes, and the holes into layers,
/// appended to layers. Each chain belongs to one layer; free the chains (FRHoleLayer::GetChains
/// of every layer) with FRHoleDeleteChains and the layers with FRHoleDeleteLayers.
AFR_API FROutcome FRHoleChainFeatures(AFRList<FRHoleFeature*>& features, AFRList<FRHoleLayer*>& layers,
                                      const FRHoleChainerControls& controls);
/// Builds the feature solid of each chain (FRHoleChain::GetChainFeatureSolid); a chain whose
/// solid cannot be built keeps none. Fails when one could not be built.
AFR_API FROutcome FRHoleChainGenerateProfiles(AFRList<FRHoleChain*>& chains);
/// Fills the hole chains (takes the boss chains off, when the controls say so) in the body, in
/// place: the body is a temporary body (a copy), never a part's. Each suppression is checked:
/// the result is one valid solid whose volume is the body's plus the hole's (minus the boss's);
/// a chain that fails stays in the body and keeps its suppressed flag 0.
AFR_API FROutcome FRHoleSuppressFeatures(IBody* body, AFRList<FRHoleChain*>& chains,
                                         const FRHoleSuppressorControls& controls);
/// The same for every chain of the layers.
AFR_API FROutcome FRHoleSuppressFeatures(IBody* body, AFRList<FRHoleLayer*>& layers,
                                         const FRHoleSuppressorControls& controls);
/// Free the objects of the list (in any order of the three calls) and empty it.
AFR_API FROutcome FRHoleDeleteChains(AFRList<FRHoleChain*>& chains);
AFR_API FROutcome FRHoleDeleteFeatures(AFRList<FRHoleFeature*>& features);
AFR_API FROutcome FRHoleDeleteLayers(AFRList<FRHoleLayer*>& layers);
