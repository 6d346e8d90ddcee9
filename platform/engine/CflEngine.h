// The engine's chamfer and fillet calls: recognition on a whole body or from selected faces,
// chaining, suppression (the blends taken out of a body and its sharp edges given back), the
// merge of chains for re-creation, and the release of the engine's records.
//
// A fillet is a curved face that rolls tangentially between two supports along its two spring
// edges; a chamfer a planar face cutting a sharp edge between two planar supports. The engine
// measures each on the B-rep (radius samples, arc angle, width, angles) and the sharp edge its
// supports make. Suppression removes the blend faces and extends the supports until they meet,
// and keeps the result only when it is one valid solid whose volume changed by what the blends
// account for; a chain that cannot be taken out so stays in the body.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/CflChain.h"
#include "platform/engine/CflControls.h"
#include "platform/engine/CflFeature.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"

/// Every chamfer and fillet of the body, appended to features. Null controls: the defaults. Not
/// ok (features untouched) for a body that is not one valid solid.
AFR_API FROutcome CflRecognizeFilletsAndChamfers(IBody* body, AFRList<CflFeature*>& features,
                                                 const CflFilletControls* filletControls,
                                                 const CflChamferControls* chamferControls);
/// The fillets (chamfers) that the listed faces are, appended to features; with local
/// propagation, those of the whole chains through them. The faces must be of one body (faces
/// of another are passed over). Not ok when none is found; with the diagnosis flag of the
/// controls the outcome then says why of each face (FROutcome::GetErrorInfo).
AFR_API FROutcome CflRecognizeFilletsLocal(const AFRList<IFace*>& faces, AFRList<CflFeature*>& features,
                                           const CflFilletControls* controls,
                                           const CflInteractiveControls* interactive);
AFR_API FROutcome CflRecognizeChamfersLocal(const AFRList<IFace*>& faces, AFRList<CflFeature*>& features,
                                            const CflChamferControls* controls,
                                            const CflInteractiveControls* interactive);

/// Groups the features into chains, appended to chains: the features that meet along edges
/// form one chain, and its runs of tangent blends its leaf chains. Not ok for no feature.
AFR_API FROutcome CflChainChamfils(const AFRList<CflFeature*>& features, AFRList<CflChain*>& chains,
                                   const CflChainControls* controls = nullptr);

/// Takes the chains out of the body, which is changed in place (a temporary body only: a body
/// of a part is refused). All chains go in one step where that gives a sound solid, else one by
/// one; each feature then tells whether it went (CflFeature::IsSuppressed) and the sharp edges
/// of the suppressed body. Ok only when every chain went; a chain that did not stays whole.
AFR_API FROutcome CflSuppressChamfils(IBody* body, AFRList<CflChain*>& chains,
                                      const CflSuppressionControls* controls = nullptr);

/// Leaves in chains those to rebuild: chains none of whose features was suppressed are freed
/// and dropped, and chains of one kind and size that one feature can make again (equal radius
/// and pick, or equal chamfer width and angles) are merged into the first of them. Not ok when
/// none is left.
AFR_API FROutcome CflMergeChainsForRecreation(AFRList<CflChain*>& chains, const CflMergeControls* controls = nullptr);

/// Frees the features (chains), and empties the list.
AFR_API FROutcome CflDeleteFeatures(AFRList<CflFeature*>& features);
AFR_API FROutcome CflDeleteChains(AFRList<CflChain*>& chains);
