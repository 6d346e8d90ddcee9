// Fusing tool solids with a part's solids and cutting them out of it.
#include "platform/host/detail/SolidEdits.h"

#include "platform/host/detail/Entities.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"

namespace hoststandin::detail {

// Changes a part's list of solids by a tool solid, fused in, appended as separate bodies, or cut
// away. The boolean operations work on one compound of all the solids, and the list is replaced by
// the solids found in the result, so their number and order may change. That replacement comes
// last, so an error leaves the list as it was. Appending runs no boolean and writes nothing to the
// history.
kernel::Status AddToSolids(std::vector<kernel::Shape>& solids, const kernel::Shape& tool, bool merge,
                           kernel::ShapeHistory& history) {
    if (tool.isNull()) return kernel::makeError(kernel::ErrorCode::InvalidArgument, "the feature made no solid");
    if (solids.empty() || !merge) {
        for (const kernel::Shape& solid : kernel::Topology(tool).solids()) solids.push_back(solid);
        return {};
    }
    auto united = kernel::fuse(CompoundOf(solids), tool, &history);
    if (!united) return united.error();
    solids = kernel::Topology(*united).solids();
    return {};
}

kernel::Status RemoveFromSolids(std::vector<kernel::Shape>& solids, const kernel::Shape& tool,
                                kernel::ShapeHistory& history) {
    if (solids.empty()) return kernel::makeError(kernel::ErrorCode::InvalidArgument, "a cut needs a body to cut");
    const kernel::Shape root = CompoundOf(solids);
    auto before = kernel::volume(root);
    if (!before) return before.error();
    auto rest = kernel::cut(root, tool, &history);
    if (!rest) return rest.error();
    auto after = kernel::volume(*rest);
    if (!after) return after.error();
    // A cut that misses still succeeds as a boolean, so the volumes decide: a part of volume 2
    // must lose more than about 2e-9. The history has already been handed to the cut when this
    // error is returned.
    if (*after >= *before * (1.0 - 1e-9))
        return kernel::makeError(kernel::ErrorCode::OperationFailed, "the cut does not meet the part");
    solids = kernel::Topology(*rest).solids();
    return {};
}

kernel::Status ApplyTool(std::vector<kernel::Shape>& solids, const FeatureTool& tool, kernel::ShapeHistory& history) {
    if (tool.effect == FeatureTool::Effect::Remove) return RemoveFromSolids(solids, tool.solid, history);
    return AddToSolids(solids, tool.solid, true, history);
}

}  // namespace hoststandin::detail
