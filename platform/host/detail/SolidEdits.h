// Changes of a part's solids that several feature kinds share: a tool solid fused with them
// (or kept as a body of its own) or cut from them, with the history of their faces.
#pragma once

#include "platform/host/detail/PartModel.h"

#include <vector>

namespace hoststandin::detail {

/// Fuses tool with the solids; without merge, or without solids, its solids become bodies of
/// their own.
kernel::Status AddToSolids(std::vector<kernel::Shape>& solids, const kernel::Shape& tool, bool merge,
                           kernel::ShapeHistory& history);
/// Cuts tool from the solids; fails when there is nothing to cut or it takes nothing away.
kernel::Status RemoveFromSolids(std::vector<kernel::Shape>& solids, const kernel::Shape& tool,
                                kernel::ShapeHistory& history);
/// The tool's effect on the solids (fused into them when it adds).
kernel::Status ApplyTool(std::vector<kernel::Shape>& solids, const FeatureTool& tool, kernel::ShapeHistory& history);

}  // namespace hoststandin::detail
