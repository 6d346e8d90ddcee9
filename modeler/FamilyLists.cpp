// The keyed list instances of the family managers, compiled once here.
#include "modeler/FamilyLists.h"

#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"

// Emits the code of the list instances that the header declares as extern templates, which spares
// the including files from generating it themselves. An instance declared there needs its matching
// line here, with identical arguments, or its users may fail to link.
template class AFRList<FRShellFeature*, 0, 1, voidkey<FRShellFeature*>>;
template class AFRList<FRRibFeature*, 0, 1, voidkey<FRRibFeature*>>;
template class AFRList<FRRibNetworkFeature*, 0, 1, voidkey<FRRibNetworkFeature*>>;
template class AFRList<FRThinWalledFeature*, 0, 1, voidkey<FRThinWalledFeature*>>;
template class AFRList<FRRibProfileEdge*, 0, 1, voidkey<FRRibProfileEdge*>>;
template class AFRList<QLMLoftFeature*, 0, 1, voidkey<QLMLoftFeature*>>;
template class AFRList<QLMLoftProfileData*, 0, 1, voidkey<QLMLoftProfileData*>>;
template class AFRList<QLMSweepSketch*, 0, 1, voidkey<QLMSweepSketch*>>;
template class AFRList<FRHoleFeature*, 0, 1, voidkey<FRHoleFeature*>>;
template class AFRList<FRHoleLayer*, 0, 1, voidkey<FRHoleLayer*>>;
template class AFRList<FRHoleChain*, 0, 1, voidkey<FRHoleChain*>>;
template class AFRList<UdfFacesetTemplate*, 0, 1, voidkey<UdfFacesetTemplate*>>;
template class AFRList<UdfFacesetFeature*, 0, 1, voidkey<UdfFacesetFeature*>>;
template class AFRList<CflChain*, 0, 1, voidkey<CflChain*>>;
// Counting references calls into the elements, which needs the complete interface types; hence the
// two host includes above, while the engine records stay forward declared.
template class AFRList<IEntity*, 1, 1, voidkey<IEntity*>>;
template class AFRList<IEdge*, 1, 1, voidkey<IEdge*>>;
