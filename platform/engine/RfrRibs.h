// The engine's rib calls: recognition of the ribs of a body (or of those on given faces),
// their suppression from the body, in place, and the release of the records.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRRibControls.h"
#include "platform/engine/FRRibFeature.h"
#include "platform/engine/FRRibNetworkControls.h"
#include "platform/engine/FRRibNetworkFeature.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"

/// Appends the ribs of the body to ribs (the caller releases them with RfrCleanupList). Not
/// ok for a null body or one that is not one solid; ok, with nothing added, when the body has
/// no rib.
AFR_API FROutcome RfrRecognizeRibs(IBody* body, AFRList<FRRibFeature*>& ribs, const FRRibControls& controls);
/// The same for the ribs that have a side wall or an end among the faces (of the body); those
/// with the most of the faces come first. With the controls' sheet-wall flag, the walls of a
/// sheet that the faces belong to instead (detail/SheetWallFinder.h): their end faces are the
/// wall's two faces and their shell faces its rims.
AFR_API FROutcome RfrRecognizeRibsLocal(IBody* body, const AFRList<IFace*>& faces, AFRList<FRRibFeature*>& ribs,
                                        const FRRibControls& controls);
/// Takes the listed ribs off the body, which must be a temporary body (a copy), in place, one
/// after the other: each rib that comes off whole reports IsSuppressed 1 and keeps its volume
/// as its feature solid; one that does not stays in the body. Not ok when any listed rib stayed,
/// or for a body that is not a temporary solid; the body is then whole as far as those ribs go.
/// controls may be null (the defaults).
AFR_API FROutcome RfrSuppressRibs(IBody* body, AFRList<FRRibFeature*>& ribs,
                                  const FRRibSuppressionControls* controls = nullptr);
/// Deletes the ribs of the list and empties it.
AFR_API void RfrCleanupList(AFRList<FRRibFeature*>& ribs);

/// Appends the rib networks that the faces belong to: walls of one thickness joined at their
/// ends, their tops in one planar face. Not ok for a null body or one that is not one solid.
AFR_API FROutcome RfrRecognizeRibNetworksLocal(IBody* body, const AFRList<IFace*>& faces,
                                               AFRList<FRRibNetworkFeature*>& networks,
                                               const FRRibNetworkControls& controls);
/// Sets the network's parameters (thickness, draft, direction); not ok when its walls differ.
AFR_API FROutcome RfrParameterizeRibNetwork(FRRibNetworkFeature* network,
                                            const FRRibNetworkParameterizationControls& controls);
/// Takes each listed network off the body (a temporary body) in place, wall by wall; a
/// network that does not come off whole leaves the body as it was. Not ok then.
AFR_API FROutcome RfrSuppressRibNetworks(IBody* body, AFRList<FRRibNetworkFeature*>& networks,
                                         const FRRibNetworkSuppressionControls& controls);
/// Deletes the networks of the list and empties it.
AFR_API void RfrCleanupList(AFRList<FRRibNetworkFeature*>& networks);
