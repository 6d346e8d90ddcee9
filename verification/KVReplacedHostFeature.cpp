// The host feature that an edit on a part without an imported body replaces.
#include "verification/KVReplacedHostFeature.h"

#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"
#include "verification/KVMassProperties.h"

#include <algorithm>
#include <cmath>

namespace {
CComPtr<IFeature>& Replaced() {
    static CComPtr<IFeature> feature;
    return feature;
}
}  // namespace

IFeature* KVReplacedHostFeature() { return Replaced().p; }

void KVSetReplacedHostFeature(IFeature* feature) { Replaced() = feature; }

namespace {
/// The values with the round-off of a figure that is 0 on the exact solid made 0: a centre
/// coordinate far below the part's size, a moment far below its largest axial moment. Without
/// this a part centred on an axis, or symmetric about one, would agree with nothing, since a
/// reference of 0 matches only 0.
KVMassProperties WithoutRoundOff(const KVMassProperties& mass) {
    constexpr double kRoundOff = 1e-9;
    double values[KVMassProperties::QuantityCount];
    for (int i = 0; i < KVMassProperties::QuantityCount; ++i) values[i] = mass.GetValue(i);
    const double size = std::sqrt(std::fabs(mass.GetSurfaceArea()));
    double moment = 0.0;
    for (int i = KVMassProperties::MomXX; i <= KVMassProperties::MomZZ; ++i) moment = std::max(moment, std::fabs(values[i]));
    for (int i = KVMassProperties::CenterOfMassX; i <= KVMassProperties::CenterOfMassZ; ++i)
        if (std::fabs(values[i]) <= kRoundOff * size) values[i] = 0.0;
    for (int i = KVMassProperties::MomXX; i <= KVMassProperties::MomYZ; ++i)
        if (std::fabs(values[i]) <= kRoundOff * moment) values[i] = 0.0;
    return KVMassProperties(values);
}
}  // namespace

bool KVRebuiltPartIsUnchanged(const KVMassProperties& before, const KVMassProperties& after) {
    // The volume is held closer than the shared tolerances: a cut made a little too deep or too
    // wide is another part even where the comparison of a run would let it pass.
    constexpr double kVolumePrecision = 1e-6;
    return before.GetVolume() > 0.0 &&
           KVMassProperties::PropComparator(before.GetVolume(), after.GetVolume(), kVolumePrecision) == 1 &&
           WithoutRoundOff(before).Compare(WithoutRoundOff(after)) == 0;
}
