// Taking a feature the host made but reports broken out of the history again.
#pragma once

#include "core/KorvaxFuncExport.h"

struct IFeature;
struct IModelDoc;

/// Deletes the feature with its absorbed sketch and whatever was built on it, so that a
/// creation the host could not complete leaves nothing behind; the selection ends empty.
KORVAXFUNC_API void DeleteBrokenFeature(IModelDoc* model, IFeature* feature);
