// The keyed list instances of pattern recognition, compiled once here.
#include "modeler/PatternLists.h"

#include "platform/host/IBody.h"

// Each extern template declaration in the header needs its match here with the same arguments;
// without it, code that uses such a list's non-inline members compiles but fails to link.
template class AFRObjList<double, 0, doublekey>;
template class AFRObjList<int, 1, voidkey<int>>;
template class AFRObjList<PVect, 0, constkey<PVect>>;
template class AFRList<IBody*, 1, 1, voidkey<IBody*>>;
template class AFRObjList<FRPatternInstanceTrait*, 1, voidkey<FRPatternInstanceTrait*>>;
template class AFRObjList<FRLinearPattern*, 1, voidkey<FRLinearPattern*>>;
template class AFRObjList<FRCircPattern*, 1, voidkey<FRCircPattern*>>;
template class AFRObjList<FRRectPattern*, 1, voidkey<FRRectPattern*>>;
template class AFRObjList<FRMirrorFeature*, 1, voidkey<FRMirrorFeature*>>;
