// Helpers of the pattern manager's fits.
#include "recognition/patterns/detail/PatternFitSupport.h"

#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "platform/engine/FRPattern.h"
#include "recognition/patterns/CCircularPatternFeature.h"
#include "recognition/patterns/KorvathPatternFeatureParameter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace patterndetail {

namespace {

// Prepares instance traits for the pattern fits and turns fit results into what the host needs.
// Traits are first grouped by volume, so that only those that could match are fitted together;
// after a fit the empty entries are taken out and reported as skipped instances. Traits pass
// through as plain pointers, and DeleteTraits is the one place here that destroys them.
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
    // The lists made by SplitByInvariantValues hold these same pointers, so the traits must be
    // deleted through one list only.
    for (int i = traits.num_entry() - 1; i >= 0; --i) delete traits[i];
    traits.clear();
}

std::vector<int> TakeEmptyEntries(PatternTraitList& entries) {
    std::vector<int> skipped;
    // Running backwards keeps the lower indices valid while entries are removed, so each number
    // recorded is the original position. Entries A, null, B, null give 3 and 1.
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
        // With 2 rows and 3 columns, entry 4 is row 1, column 1, and gets host number 1·2 + 1 = 3.
        // The numbers follow descending entries, not descending host numbers: entries 3 and 2 give
        // 1 and 4.
        if (columns > 0) skipped.push_back((i % columns) * rows + i / columns);
        entries.remove(i);
    }
    return skipped;
}

std::vector<PatternTraitList> SplitByInvariantValues(const PatternTraitList& traits) {
    std::vector<std::pair<double, int>> valued;  // (volume, index)
    PatternTraitList plain;
    double largest = 0.0;
    for (int i = 0; i < traits.num_entry(); ++i) {
        FRPatternInstanceTrait* trait = traits[i];
        if (trait == nullptr) continue;
        const auto* parameter = dynamic_cast<const KorvathPatternFeatureParameter*>(trait->GetFeatureParameter());
        const bool hole = dynamic_cast<const KorvathHolePatternFeatureParameter*>(parameter) != nullptr;
        if (parameter == nullptr || hole || parameter->GetValues().num_entry() == 0) {
            plain.push(trait);
            continue;
        }
        const double volume = parameter->GetValues()[0];
        valued.emplace_back(volume, i);
        largest = std::max(largest, std::fabs(volume));
    }
    std::stable_sort(valued.begin(), valued.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::vector<int>> classes;
    for (std::size_t k = 0; k < valued.size(); ++k) {
        // Each volume is measured against its sorted neighbour. For 1, 1.0000005 and 2 the limit
        // is 2e-6, which gives one class of the first two and one of the last. A chain of small
        // steps stays in one class, so a class can be wider than the limit, but a matching pair is
        // never parted.
        if (k == 0 || valued[k].first - valued[k - 1].first > 1e-6 * largest) classes.emplace_back();
        classes.back().push_back(valued[k].second);
    }
    std::vector<PatternTraitList> split;
    for (std::vector<int>& members : classes) {
        // Sorting the indices brings back the order of the incoming list, which sorting by volume
        // had lost.
        std::sort(members.begin(), members.end());
        PatternTraitList list;
        for (int index : members) list.push(traits[index]);
        split.push_back(list);
    }
    if (plain.num_entry() > 0) split.push_back(plain);
    return split;
}

CCircularPatternFeature* MakeCircularPattern(const FRCircPattern& fit, const CObList& seeds, int count) {
    const double* a = fit.GetAxis();
    const double* c = fit.GetCentre();
    const FRUnitVector axis(Snapped(a[0]), Snapped(a[1]), Snapped(a[2]));
    const FRPosition centre(Snapped(c[0]), Snapped(c[1]), Snapped(c[2]));
    double spacing = fit.GetPitch();
    // Gives an exact quarter turn instead of a value with rounding left in it.
    if (std::fabs(spacing - PI / 2.0) < FR_RESABS) spacing = PI / 2.0;
    return new CCircularPatternFeature(seeds, axis, count, spacing, centre, fit.GetRadius());
}

}  // namespace patterndetail
