// CPFTreeFeat: run-time class information.
#include "feature_tree/CPFTreeFeat.h"

IMPLEMENT_DYNAMIC(CPFTreeFeat, CObject)
