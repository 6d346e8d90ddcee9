// The recognised features that a creation run made no host feature of, whether the host refused
// them or the creator gave up before asking it. Kept for the programs that drive creation through
// the API, which keep what was not made in the imported body.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <string>
#include <vector>

class KVDocument;
class KVFeature;

/// The features the last creation run did not make, in the order they were tried: each one's
/// kind and name ("cut extrude Cut-Extrude3").
KORVAXFUNC_API std::vector<std::string>& KVUnmadeFeatures();

/// The number of features in the host history of document, taken before a feature is created.
long KVHostFeatureCount(KVDocument& document);

/// Notes feature as not made when its creation answered 0, or when it left the history no
/// longer than featuresBefore or ending in a sketch or reference geometry: a creator that gives
/// up may leave its sketch behind and still answer 1 where failed creations are allowed.
void KVNoteIfUnmade(KVDocument& document, KVFeature& feature, int result, long featuresBefore);
