// Helpers of the pattern manager's fits.
#include "recognition/patterns/detail/PatternFitSupport.h"

#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "platform/engine/FRPattern.h"
#include "recognition/patterns/CCircularPatternFeature.h"

#include <cmath>

namespace patterndetail {

namespace {

double Snapped(double value) { return std::fabs(value) < FR_RESABS ? 0.0 : value; }

}  // namespace

bool IsPatternableType(int type) {
    switch (type) {
    case KVFeatureBossExtrude:
    case KVFeatureCutExtrude:
    case KVFeatureBossRevolve:
    case KVFeatureCutRevolve:
    case KVFeatureHole:
    case KVFeatureSweep:
    case KVFeatureCutSweep: return true;
    default: return false;
    }
}

void DeleteTraits(PatternTraitList& traits) {
    for (int i = traits.num_entry() - 1; i >= 0; --i) delete traits[i];
    traits.clear();
}

std::vector<int> TakeEmptyEntries(PatternTraitList& entries) {
    std::vector<int> skipped;
    for (int i = entries.num_entry() - 1; i >= 0; --i) {
        if (entries[i] != nullptr) continue;
        skipped.push_back(i);
        entries.remove(i);
    }
    return skipped;
}

std::vector<int> TakeEmptyGridEntries(PatternTraitList& entries, int rows, int columns) {
    std::vector<int> skipped;
    for (int i = entries.num_entry() - 1; i >= 0; --i) {
        if (entries[i] != nullptr) continue;
        if (columns > 0) skipped.push_back((i % columns) * rows + i / columns);
        entries.remove(i);
    }
    return skipped;
}

CCircularPatternFeature* MakeCircularPattern(const FRCircPattern& fit, const CObList& seeds, int count) {
    const double* a = fit.GetAxis();
    const double* c = fit.GetCentre();
    const FRUnitVector axis(Snapped(a[0]), Snapped(a[1]), Snapped(a[2]));
    const FRPosition centre(Snapped(c[0]), Snapped(c[1]), Snapped(c[2]));
    double spacing = fit.GetPitch();
    if (std::fabs(spacing - PI / 2.0) < FR_RESABS) spacing = PI / 2.0;
    return new CCircularPatternFeature(seeds, axis, count, spacing, centre, fit.GetRadius());
}

}  // namespace patterndetail
