// The feature scope of a revolve or thicken: the bodies it acts on when a scope of chosen
// bodies is asked for, each kept by a face of it, and the combination of a feature's tool with
// those bodies only.
#pragma once

#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"

#include <memory>
#include <vector>

namespace hoststandin::detail {

class EntityContext;

/// The solid bodies of the part among the selected objects, whatever their mark, each by its
/// first face, in selection order.
std::vector<EntityReference> SelectedScopeBodies(const std::vector<SelectedObject>& selection,
                                                 const std::shared_ptr<EntityContext>& context);

/// CombineWithPart on the scoped bodies alone (every body when scope is empty); the others
/// stay as they are, after the result. NotFound when a body of the scope is gone.
kernel::Status CombineWithScope(const kernel::Shape& tool, bool cut, bool merge,
                                const std::vector<EntityReference>& scope, std::vector<kernel::Shape>& solids,
                                kernel::ShapeHistory& history);

/// The index among solids of each body of the scope, -1 for one that is gone.
std::vector<int> ScopeBodyIndices(const std::vector<EntityReference>& scope, const std::vector<kernel::Shape>& solids);

}  // namespace hoststandin::detail
