// Convexity of an edge where two faces of a solid meet.
//
// Seen from the material: an edge is convex where the material's wedge is less
// than a half turn (the edges of a box, the rim of a hole at the top face),
// concave where it is more (the floor of a pocket or a blind hole meeting its
// wall), and smooth where the two faces are tangent (a fillet meeting its faces).
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Topology.h"

namespace kernel {

enum class Convexity { Convex, Concave, Smooth };

/// "Convex", "Concave", "Smooth"
const char* convexityName(Convexity convexity);

/// The convexity at a point of the coedge: at fraction 0 its start, 0.5 its
/// middle, 1 its end, taken in the direction the coedge runs. It compares the two
/// face normals there (n1 of the coedge's face, n2 of the partner's face) with the
/// coedge's tangent t: (n1 x n2) . t is positive at a convex edge and negative at
/// a concave one; normals closer than angleTolerance (radians) make it smooth.
/// Fails for a free edge, which has no partner.
Result<Convexity> edgeConvexity(const Topology& topology, const Coedge& coedge, double fraction = 0.5,
                                double angleTolerance = 1e-6);

}  // namespace kernel
