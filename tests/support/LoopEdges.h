// The edges of one loop of a face, as the edge lists the builders take.
#pragma once

#include "modeler/AFRList.h"
#include "platform/modeler/ZRVFRMIL.h"

namespace testsupport {

/// The edges of the face's first inner loop (the rim of what is sunk in it) when inner is true,
/// or of its outer loop; empty when the face has no such loop.
inline AFRList<IEdge*> LoopEdges(const MOD_FACE& face, bool inner) {
    MODENT_LIST loops;
    face.all_loops(loops);
    AFRList<IEdge*> edges;
    const int which = inner ? 1 : 0;
    if (loops.num_ents() <= which) return edges;
    MOD_LOOP loop(static_cast<IUnknown*>(loops[which]));
    MODENT_LIST coedges;
    loop.all_coedges(coedges);
    for (int i = 0; i < coedges.num_ents(); ++i) edges.add(MOD_COEDGE(static_cast<IUnknown*>(coedges[i])).edge().data());
    return edges;
}

}  // namespace testsupport
