// Feature scopes of chosen bodies.
#include "platform/host/detail/FeatureScope.h"

#include "platform/host/detail/Entities.h"
#include "platform/kernel/Topology.h"

namespace hoststandin::detail {

namespace {

// The first solid with a face that isSame as the given one wins; -1 tells the callers that the
// body is gone.
int BodyHolding(const std::vector<kernel::Shape>& solids, const kernel::Shape& face) {
    for (std::size_t i = 0; i < solids.size(); ++i)
        for (const kernel::Shape& candidate : kernel::Topology(solids[i]).faces())
            if (candidate.isSame(face)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::vector<EntityReference> SelectedScopeBodies(const std::vector<SelectedObject>& selection,
                                                 const std::shared_ptr<EntityContext>& context) {
    std::vector<EntityReference> bodies;
    for (const SelectedObject& selected : selection) {
        EntityBase* body = EntityOf(selected.object);
        if (body == nullptr || body->GetKind() != EntityBase::kBody || body->Context() != context ||
            FAILED(body->Resolve()))
            continue;
        // The body is remembered by a face and not by its place in a list, so it can be found
        // again after the solids change order. A body without faces cannot be named this way and
        // is skipped.
        const std::vector<kernel::Shape> faces = kernel::Topology(body->Shape()).faces();
        if (faces.empty()) continue;
        if (auto reference = EntityReference::Of(faces.front())) bodies.push_back(*reference);
    }
    return bodies;
}

kernel::Status CombineWithScope(const kernel::Shape& tool, bool cut, bool merge,
                                const std::vector<EntityReference>& scope, std::vector<kernel::Shape>& solids,
                                kernel::ShapeHistory& history) {
    if (scope.empty()) return CombineWithPart(tool, cut, merge, solids, history);
    std::vector<bool> inScope(solids.size(), false);
    // Each reference is resolved before solids is touched, so NotFound leaves the part as it was.
    // Two references to one body set the same flag and count once.
    for (const EntityReference& body : scope) {
        auto face = body.Resolve(solids);
        const int index = face ? BodyHolding(solids, *face) : -1;
        if (index < 0) return kernel::makeError(kernel::ErrorCode::NotFound, "a body of the feature's scope is gone");
        inScope[static_cast<std::size_t>(index)] = true;
    }
    std::vector<kernel::Shape> scoped, aside;
    for (std::size_t i = 0; i < solids.size(); ++i) (inScope[i] ? scoped : aside).push_back(solids[i]);
    // The tool works on copies, and solids is replaced only on success. The order changes: with
    // solids A, B, C and only B in scope, the result is A, C, then what became of B.
    if (kernel::Status combined = CombineWithPart(tool, cut, merge, scoped, history); !combined) return combined;
    aside.insert(aside.end(), scoped.begin(), scoped.end());
    solids = std::move(aside);
    return {};
}

std::vector<int> ScopeBodyIndices(const std::vector<EntityReference>& scope, const std::vector<kernel::Shape>& solids) {
    std::vector<int> indices;
    // A lost body keeps its -1 entry, so position i of the result still speaks of reference i of
    // the scope.
    for (const EntityReference& body : scope) {
        auto face = body.Resolve(solids);
        indices.push_back(face ? BodyHolding(solids, *face) : -1);
    }
    return indices;
}

}  // namespace hoststandin::detail
