// The conversion of a recognised volume feature to another kind, for the parallel feature
// tree's re-recognition of a node: the feature's solid examined again by the recogniser that the
// kind needs, and the old feature's atomic-feature data carried over to the new object.
#pragma once

#include "core/KorvaxFuncExport.h"

class CVolumeFeature;

/// The replacement of feature as the kind of type (1 boss extrude, 2 cut extrude, 5 boss
/// revolve, 6 cut revolve as a generic hole chain); converted is null first and, on success,
/// a new object the caller owns. The old feature is not changed. 0 for a null feature, a kind
/// outside these, a solid the recogniser does not see as that kind, and for holes (7), whose
/// analysis of candidate kinds this library does not hold.
KORVAXFUNC_API int ConvertVolumeFeatureKind(CVolumeFeature* feature, int type, CVolumeFeature*& converted);
