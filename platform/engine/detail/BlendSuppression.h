// Taking chains of blends out of a solid: the blend faces are removed and their neighbours
// extended until they meet (OpenCASCADE's defeaturing), and a result counts only when it is
// one valid solid whose volume changed by what the blends account for and where each blend's
// two supports now meet in a sharp edge, which, for rounds of one radius, rounded again with that
// radius gives the solid back. All chains go in one step where that works, else one
// after the other; a chain that fails stays in the solid. A step of several chains that runs
// longer than its chains would one by one (or, before one chain has gone by itself, a few
// milliseconds per chain and face of the solid) is given up for them, and one that holds a chain an
// earlier suppression of the same body could not take out by itself is not tried. A step that
// goes through but where some chains find no sharp edge goes once more without them, and they
// go alone after it, where the solid has planar faces only; where it has others, its chains go
// one by one, which there costs about what the step does. Where processors are free,
// defeaturings run at once in child processes of their own: the one-chain steps after the one
// whose turn it is, on the same solid (a step that fails leaves it as it was), the next one on a
// step's solid while that is checked, and the chains of a layer one by one beside the layer's
// step (kept where the layer goes chain by chain after all); each outcome is taken in the order
// the steps would go one after the other, so what comes out is the same.
#pragma once

#include "platform/engine/detail/CflAccess.h"
#include "platform/kernel/ShapeHistory.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace enginestandin::detail {

/// One blend of a chain to take out, on the solid given to SuppressChains.
struct BlendToSuppress {
    kernel::Shape face;
    bool edgeTopology = true;
    kernel::Shape support1;
    kernel::Shape support2;
    std::vector<kernel::Point> sharpPoints;  ///< where its supports are to meet
    double tolerance = 0.0;                  ///< how far from those points the sharp edge may run
};

struct ChainToSuppress {
    std::vector<BlendToSuppress> blends;
    double expectedVolume = 0.0;  ///< signed: positive when the suppression adds material
};

struct SuppressionResult {
    kernel::Shape solid;           ///< the solid without the chains that went
    kernel::ShapeHistory history;  ///< from the solid given to this one
    std::vector<bool> suppressed;  ///< per chain
    /// Per chain, per blend: the sharp edges of the result its supports meet in.
    std::vector<std::vector<std::vector<SharpEdge>>> sharpEdges;
};

/// Told after each step how many chains are settled (taken out, or kept in the solid for good)
/// and how many of them were taken out.
using SuppressionProgress = std::function<void(std::size_t settled, std::size_t suppressed)>;

/// While one lives (on this thread), a step of several chains runs at most perChain seconds
/// for each of its chains, in place of the mean time of the one-chain steps so far (or, before
/// the first, of a few milliseconds for each face of the solid), and at least floor seconds in
/// place of one second.
class StepTimeLimitWithin {
public:
    StepTimeLimitWithin(double perChain, double floor);
    ~StepTimeLimitWithin();
    StepTimeLimitWithin(const StepTimeLimitWithin&) = delete;
    StepTimeLimitWithin& operator=(const StepTimeLimitWithin&) = delete;

private:
    double m_perChain;
    double m_floor;
};

SuppressionResult SuppressChains(const kernel::Shape& solid, const std::vector<ChainToSuppress>& chains,
                                 const SuppressionProgress& progress = {});

/// Whether tangent propagation from the edges over the solid's edges (through vertices where
/// an edge continues another without a turn) reaches no edge outside them.
bool PropagationStaysWithin(const kernel::Shape& solid, const std::vector<kernel::Shape>& edges);

}  // namespace enginestandin::detail
