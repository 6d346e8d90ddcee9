// Ordering edges into a profile chain and testing its connectivity.
#include "platform/modeler/MILProfile.h"

#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/detail/Values.h"

#include <utility>
#include <vector>


namespace {

// Chains edges by comparing end positions within the layer's tolerance. Both functions first read
// each edge's two ends into these records, then follow the free end from edge to edge. Edges are
// never reversed, so either end may be the one that meets.
struct Ends {
    MOD_EDGE edge;
    FRPosition start;
    FRPosition end;
};

bool Meet(const FRPosition& a, const FRPosition& b) { return mil::detail::Distance(a, b) <= FR_KERN_RESABS; }

}  // namespace

unsigned char ArrangeEdgesForProfile(const MODENT_LIST& edges, MODENT_LIST& ordered) {
    ordered.clear();
    std::vector<Ends> pending;
    for (int i = 0; i < edges.num_ents(); ++i) {
        MOD_EDGE edge(edges[i]);
        if (edge.isNULL()) return 0;
        pending.push_back({edge, edge.start_pos(), edge.end_pos()});
    }
    if (pending.empty()) return 0;
    // Grow the chain at both of its ends until no edge fits.
    std::vector<Ends> chain{pending.front()};
    pending.erase(pending.begin());
    FRPosition head = chain.front().start;
    FRPosition tail = chain.front().end;
    bool grown = true;
    while (!pending.empty() && grown) {
        grown = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (Meet(it->start, tail) || Meet(it->end, tail)) {
                // The new tail is the end that did not meet. With the tail at (1,0), an edge from
                // (2,0) to (1,0) is appended as it is and the tail moves to (2,0).
                tail = Meet(it->start, tail) ? it->end : it->start;
                chain.push_back(*it);
            } else if (Meet(it->end, head) || Meet(it->start, head)) {
                head = Meet(it->end, head) ? it->start : it->end;
                chain.insert(chain.begin(), *it);
            } else {
                continue;
            }
            // Erasing invalidates the iterator, so the scan restarts from the front; an edge
            // passed over earlier may fit the new end.
            pending.erase(it);
            grown = true;
            break;
        }
    }
    for (const Ends& ends : chain) ordered.push(ends.edge);
    return pending.empty() ? 1 : 0;
}

unsigned char CheckConnectivity(const MODENT_LIST& ordered, bool& connected) {
    connected = false;
    const int count = ordered.num_ents();
    if (count == 0) return 0;
    std::vector<Ends> ends;
    for (int i = 0; i < count; ++i) {
        MOD_EDGE edge(ordered[i]);
        if (edge.isNULL()) return 0;
        ends.push_back({edge, edge.start_pos(), edge.end_pos()});
    }
    // Walk the chain from the end of the first edge that meets the second one.
    FRPosition first = ends[0].start;
    FRPosition reached = ends[0].end;
    // The first edge may be stored against the chain's direction. If it runs from (1,0) to (0,0)
    // and the second starts at (1,0), the swap makes (1,0) the reached end and (0,0) the point to
    // close on.
    if (count > 1 && !Meet(reached, ends[1].start) && !Meet(reached, ends[1].end)) std::swap(first, reached);
    for (std::size_t i = 1; i < ends.size(); ++i) {
        if (Meet(ends[i].start, reached)) reached = ends[i].end;
        else if (Meet(ends[i].end, reached)) reached = ends[i].start;
        else return 1;
    }
    // A gap has already returned 1 with connected false. A single edge is connected only if it
    // closes on itself.
    connected = Meet(reached, first);
    return 1;
}
