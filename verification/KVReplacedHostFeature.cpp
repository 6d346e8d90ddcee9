// The host feature that an edit on a part without an imported body replaces.
#include "verification/KVReplacedHostFeature.h"

#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"

namespace {
CComPtr<IFeature>& Replaced() {
    static CComPtr<IFeature> feature;
    return feature;
}
}  // namespace

IFeature* KVReplacedHostFeature() { return Replaced().p; }

void KVSetReplacedHostFeature(IFeature* feature) { Replaced() = feature; }
