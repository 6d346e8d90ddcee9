// Full revolves on one axis merged into one revolve of one profile.
#include "recognition/combination/ExtrudeCombination.h"

// The profile merging in the axis plane is not built yet: no revolves are combined.
int CombineRevolveFeatures(KVFeature* seed, CObList& members, MOD_FACE& profileFace, MOD_BODY& profileSheet) {
    (void)seed;
    (void)members;
    (void)profileFace;
    (void)profileSheet;
    return 0;
}
