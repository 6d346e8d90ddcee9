// The engine's shell calls: a session of shell processing, the recognition of the shell that
// a clue face belongs to, its suppression from the body in place (the hollow filled), and
// the release of the records.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FROutcome.h"
#include "platform/engine/FRShellControls.h"
#include "platform/engine/FRShellFeature.h"
#include "platform/host/IBody.h"

/// Opens shell processing; recognition needs it. Calls may nest; each needs its FRShellTerminate.
AFR_API FROutcome FRShellInitialize();
AFR_API FROutcome FRShellTerminate();
/// Appends the shell that the first face of the clue belongs to: the walls of one thickness
/// round a hollow that opens through its lip faces. Not ok outside a session, for a body that
/// is not one solid or for a clue without a face of the body; ok with nothing added when the
/// face belongs to no shell.
AFR_API FROutcome FRRecognizeShell(IBody* body, const FRShellClue& clue, AFRList<FRShellFeature*>& shells,
                                   const FRShellControls& controls);
/// Fills the hollow of each listed shell in the body (a temporary body) in place; a shell that
/// comes off reports IsSuppressed 1. Not ok when one did not (the body is then whole as far as
/// it goes) or the body is a part's.
AFR_API FROutcome FRSuppressShell(IBody* body, AFRList<FRShellFeature*>& shells,
                                  const FRShellSuppressionControls& controls);
/// Deletes the shells of the list and empties it.
AFR_API void FRDeleteShell(AFRList<FRShellFeature*>& shells);
