// The feature solids of hole chains and their suppression in a solid.
#pragma once

#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

#include <vector>

class FRHoleChain;

namespace enginestandin::detail {

class HoleModel;

/// The volume the chain's hole takes out of the body it was recognised on (a boss adds): its
/// profile turned about the axis where that is exact, else what deleting its faces from the
/// body fills. Checked for validity and for its volume; null when it cannot be built.
///
/// Deleting faces takes a defeaturing and a cut of the whole body. A chain's turn sets going the
/// solids of the model's chains made after it that would go that way, each in a child process
/// of its own, as many as may run ahead (DefeaturingsAheadRoom): each is made from a copy of the
/// model's body alone, so it is the same solid wherever and whenever it is made, and a chain
/// whose turn comes takes its solid from its child. A child that fails, crashes or runs out of
/// time, or a body changed in place since the child started, leaves the solid to be made here.
kernel::Shape BuildChainSolid(const FRHoleChain& chain);

/// The chain is going: what was being made ahead for it is given up (its child stopped), and
/// the model no longer counts it among its chains.
void ForgetChain(HoleModel& model, const FRHoleChain* chain);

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
