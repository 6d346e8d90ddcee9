// Helpers of the pattern manager's fits: eligible type codes, trait clean-up, the host's
// numbers of the empty entries of a fit, and the circular pattern feature of a circular fit.
#pragma once

#include "modeler/PatternLists.h"
#include "platform/classlib/CObList.h"

#include <vector>

class CCircularPatternFeature;
class FRCircPattern;

namespace patterndetail {

/// Boss and cut extrudes and revolves, hole-wizard holes, sweeps and cut sweeps.
bool IsPatternableType(int type);

/// Deletes every trait of the list, last first, and empties it.
void DeleteTraits(PatternTraitList& traits);

/// Takes the empty entries out of a fit's entries (one per position from the seed, host
/// instance k at entry k) and answers their host numbers, in descending order.
std::vector<int> TakeEmptyEntries(PatternTraitList& entries);

/// The same for a grid listed row by row (columns along the engine's first axis): the host
/// numbers instance (row r, column c) c·rows + r, its first direction running along the rows.
std::vector<int> TakeEmptyGridEntries(PatternTraitList& entries, int rows, int columns);

/// The traits split into classes that may match one another: sorted by the first invariant
/// value of their parameters (the volume), a class ends where the next value lies further than
/// a millionth of the largest value away, which no two matching values do. Traits without
/// values (hole parameters among them) form one class of their own. Each class keeps the
/// traits' order; the traits stay owned by the caller's list.
std::vector<PatternTraitList> SplitByInvariantValues(const PatternTraitList& traits);

/// The circular pattern of the fit with the seeds and count: axis and centre components within
/// FR_RESABS of 0 made 0, a spacing within FR_RESABS of a quarter turn made exactly one.
CCircularPatternFeature* MakeCircularPattern(const FRCircPattern& fit, const CObList& seeds, int count);

}  // namespace patterndetail
