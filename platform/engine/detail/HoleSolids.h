// The feature solids of hole chains and their suppression in a solid.
#pragma once

#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

#include <vector>

class FRHoleChain;

namespace enginestandin::detail {

/// The volume the chain's hole takes out of the body it was recognised on (a boss adds): its
/// profile turned about the axis where that is exact, else what deleting its faces from the
/// body fills. Checked for validity and for its volume; null when it cannot be built.
kernel::Shape BuildChainSolid(const FRHoleChain& chain);

/// The chain's solid as deleting its faces gives it, with the cut of the body from what the
/// deletion fills made glued (skipping the faces the two share) or plain; null when that cut
/// does not give the checked solid. BuildChainSolid tries the glued cut first.
kernel::Shape ChainSolidByDeletingFaces(const FRHoleChain& chain, bool glued);

struct Suppression {
    kernel::Shape result;
    kernel::ShapeHistory history;  ///< from the solid given to the result
    std::vector<bool> done;        ///< per chain
    /// Per chain, the volume its filling added (a boss: took off); negative when the chain
    /// shared a step with others whose holes run into its own.
    std::vector<double> added;
};

/// The solid with the chains' feature solids filled in (holes) or taken off (bosses): first all
/// in one step, then, where that fails, in halves, so that what fails stays. Every step is
/// checked: one valid solid, whose volume changes by what the feature solids hold. false when
/// no chain could be taken out (result is then the solid given).
bool SuppressChains(const kernel::Shape& solid, const std::vector<const FRHoleChain*>& chains, Suppression& out);

}  // namespace enginestandin::detail
