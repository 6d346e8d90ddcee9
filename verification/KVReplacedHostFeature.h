// The host feature that an edit replaces when the part's history holds no imported body: the
// feature that owns the edited faces. Its body is the one the edit recognises on; the feature
// recognised again takes its place in the history. Null outside such an edit.
#pragma once

#include "core/KorvaxFuncExport.h"

class KVMassProperties;
struct IFeature;

/// The replaced feature of the running edit (not counted), or null.
IFeature* KVReplacedHostFeature();
/// Sets the replaced feature of the running edit (counted); null lets it go.
void KVSetReplacedHostFeature(IFeature* feature);
/// Whether the part built with the feature recognised in the replaced one's place is the part
/// the replaced one made: every mass property measured now agrees with the one measured before
/// the edit under the shared tolerances, and the volume to a relative 1e-6. A part with no
/// volume before agrees with nothing.
KORVAXFUNC_API bool KVRebuiltPartIsUnchanged(const KVMassProperties& before, const KVMassProperties& after);
