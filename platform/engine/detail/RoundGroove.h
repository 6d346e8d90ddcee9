// A groove of one round wall cut right across the part: a cylinder, the material outside it,
// that runs from one planar face square to its axis to a parallel one on the far side (or out
// through the sides it crosses at both ends) and is open all along its length (a round-bottomed
// slot across the top of a block, running through a boss that stands there too).
#pragma once

#include "platform/engine/detail/FeatureRules.h"

#include <vector>

namespace enginestandin::detail {

/// The groove whose wall is the cylinder face wall: its solid is the whole cylinder between the
/// two end faces (or a tenth past the part at each end), and what the cut took off is the air
/// inside it behind the faces it opens onto, carried on. False when wall is no such groove, when
/// the cylinder reaches into material of the body, or when what the cut took off cannot be told.
bool RoundGrooveCandidate(const FaceGraph& graph, int wall, const std::vector<char>& claimed, Candidate& out);

}  // namespace enginestandin::detail
