// Built-in compound holes: the member shape of an atomic depression read from its own solid,
// chains of coaxial depressions nested one in the other (through the set's parents), and the
// greedy matching of the templates along each chain.
#include "platform/engine/COMPOUND_FEATURE.h"

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/detail/HostBridge.h"

#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Turns the depressions of a feature set into compound features. Each record is first reduced to a
// shape word by member_shape, and extract_compound_holes keeps the records whose word is not
// empty. It links each to at most one coaxial parent, walks the links from the unnested end and
// compares the words along the way with the templates. Lengths are compared with this tolerance,
// directions with a tighter 1e-9.
constexpr double kTolerance = 1e-6;

// The absolute value of the dot product makes opposite directions count as parallel, so it does
// not matter which way an axis points.
bool Parallel(const FRUnitVector& a, const FRUnitVector& b) { return std::fabs(std::fabs(a % b) - 1.0) < 1e-9; }

/// Whether b's first end centre lies on a's axis (both circular depressions).
bool Coaxial(const AFS& a, const AFS& b) {
    if (!Parallel(a.get_axis(), b.get_axis())) return false;
    const FRPosition p = a.get_centroid1();
    const FRPosition q = b.get_centroid1();
    const FRUnitVector d = a.get_axis();
    // Splits the vector from p to q into a part along the axis and a remainder, whose length is
    // the distance from the axis. With p at the origin and d = (0, 0, 1), q = (0, 0, 5) leaves 0
    // and is coaxial, while q = (3, 4, 5) leaves 5 and is not.
    const double along = (q.x() - p.x()) * d.x() + (q.y() - p.y()) * d.y() + (q.z() - p.z()) * d.z();
    const double dx = q.x() - p.x() - along * d.x();
    const double dy = q.y() - p.y() - along * d.y();
    const double dz = q.z() - p.z() - along * d.z();
    return std::sqrt(dx * dx + dy * dy + dz * dz) < kTolerance;
}

}  // namespace

COMPFEAT_TEMPLATE::COMPFEAT_TEMPLATE(const char* name, const char* const* shapes, int count, COMPFEAT_MATCH_CHECK match,
                                     COMPFEAT_RESULT_CHECK result, int final)
    : m_name(name != nullptr ? name : ""), m_match(match), m_result(result), m_final(final) {
    // A null entry is kept as an empty word so that the positions stay aligned. Members with an
    // empty shape never enter a chain, so such a template matches nothing.
    for (int i = 0; shapes != nullptr && i < count; ++i) m_shapes.emplace_back(shapes[i] != nullptr ? shapes[i] : "");
}

AFS* COMPOUND_FEATURE::getAtomicFeaturePtr(int index) const {
    return index >= 0 && index < get_compfeat_num() ? m_members[static_cast<std::size_t>(index)] : nullptr;
}

std::string QLAFRHoleInfoInterface::member_shape(const AFS* afs) const {
    if (afs == nullptr || afs->get_feature() == nullptr || afs->get_feature()->get_volume_type() != VOLUME_DEPRESSION)
        return {};
    // A cut whose two ends both lie in air beyond the part (a round cut along an edge of it,
    // seen from a plane past the part) is drilled from no face of the part: no hole.
    const auto onPart = [](const FEA_FACE* end) { return end != nullptr && !end->GetModFace().isNULL(); };
    if (!onPart(afs->get_feature()->fir_end_feaface()) && !onPart(afs->get_feature()->sec_end_feaface())) return {};
    // A slot is no hole, though its solid be a cylinder: a groove of one round wall across the
    // part is open along its length.
    if (afs->get_feature()->get_feature_type() == FEA_SLOT) return {};
    const kernel::Shape solid = mil::detail::ShapeOf(afs->get_feature()->get_solid().data());
    if (solid.isNull()) return {};
    try {
        const kernel::Topology topology(solid);
        int cylinders = 0;
        int cones = 0;
        bool apex = false;
        std::vector<kernel::SurfaceInfo> walls;
        for (const kernel::Shape& face : topology.faces()) {
            const auto surface = kernel::surfaceInfo(face);
            if (!surface) return {};
            // Planes are only the flat ends of the solid. Any other surface besides a cylinder or
            // cone rules the whole record out.
            if (surface->kind == kernel::SurfaceKind::Plane) continue;
            if (surface->kind != kernel::SurfaceKind::Cylinder && surface->kind != kernel::SurfaceKind::Cone) return {};
            // Pieces of one wall count once.
            bool known = false;
            for (const kernel::SurfaceInfo& wall : walls)
                known = known || (wall.kind == surface->kind && std::fabs(wall.radius - surface->radius) < kTolerance &&
                                  kernel::cross(wall.axis.normalized(), surface->axis.normalized()).length() < 1e-9);
            if (!known) {
                walls.push_back(*surface);
                (surface->kind == kernel::SurfaceKind::Cylinder ? cylinders : cones) += 1;
            }
            // Tested for every piece of a cone, including those of a wall already counted, because
            // the apex vertex may bound only one of them.
            if (surface->kind == kernel::SurfaceKind::Cone)
                for (const kernel::Shape& vertex : topology.verticesOfFace(face)) {
                    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()));
                    apex = apex || kernel::distance({p.X(), p.Y(), p.Z()}, surface->apex) < kTolerance;
                }
        }
        // Exactly one wall is accepted: a cylinder split into two half faces still counts as 1 and
        // gives "CYL", but a cylinder with a cone gives no shape.
        if (cylinders == 1 && cones == 0) return "CYL";
        if (cylinders == 0 && cones == 1) return apex ? "CONAPX" : "COND";
    } catch (const Standard_Failure&) {
    }
    // Reached with no wall, with several walls, or after a geometry failure, which makes the
    // record no member instead of stopping the extraction.
    return {};
}

int extract_compound_holes(QLAFRHoleInfoInterface& info, const FRUnitVector& axis, AFR_Lin_List& templates,
                           AFR_Lin_List& compounds) {
    FEAT_SET* set = info.get_feature_set();
    if (set == nullptr) return 0;
    // The hole members of the set and the coaxial one nested in each.
    std::vector<AFS*> members;
    std::map<AFS*, std::string> shapeOf;
    for (int i = 0; i < set->num_feat(); ++i) {
        AFS* afs = set->get_afs(i);
        const std::string shape = info.member_shape(afs);
        if (shape.empty()) continue;
        members.push_back(afs);
        shapeOf[afs] = shape;
    }
    // Each parent takes one child and each child one parent, so the links form simple chains
    // without branches. A child whose coaxial parents are all taken stays unnested and starts a
    // chain of its own.
    std::map<AFS*, AFS*> childOf;
    std::map<AFS*, bool> nested;
    for (AFS* afs : members) {
        AFR_Lin_List parents;
        set->get_parent_afs_list(afs, parents);
        for (int p = 0; p < parents.num_entry(); ++p) {
            auto* parent = static_cast<AFS*>(parents.mloc(p));
            // The lookup comes first, so Coaxial only sees parents that are hole members
            // themselves.
            if (shapeOf.count(parent) == 0 || !Coaxial(*parent, *afs) || childOf.count(parent) != 0) continue;
            childOf[parent] = afs;
            nested[afs] = true;
            break;
        }
    }
    // A zero axis has no direction to compare with, so it switches the direction filter off.
    const bool anyAxis = !(std::fabs(axis.x()) + std::fabs(axis.y()) + std::fabs(axis.z()) > 0.0);
    int made = 0;
    for (AFS* root : members) {
        // Nested members are skipped here because they are reached through their parent's chain.
        if (nested[root] || (!anyAxis && !Parallel(root->get_axis(), axis))) continue;
        std::vector<AFS*> chain{root};
        for (auto next = childOf.find(root); next != childOf.end(); next = childOf.find(next->second)) {
            if (std::find(chain.begin(), chain.end(), next->second) != chain.end()) break;
            chain.push_back(next->second);
        }
        // Greedy walk. With the chain CYL, COND, CYL and the templates (CYL, COND) then (CYL), the
        // first takes members 0 and 1 and at becomes 2; there it needs two members but one is
        // left, so the second takes it. List order decides: with (CYL) in front, member 0 would be
        // taken alone.
        for (std::size_t at = 0; at < chain.size();) {
            bool matched = false;
            for (int t = 0; t < templates.num_entry() && !matched; ++t) {
                auto* candidate = static_cast<COMPFEAT_TEMPLATE*>(templates.mloc(t));
                if (candidate == nullptr) continue;
                const std::vector<std::string>& shapes = candidate->get_member_shapes();
                if (shapes.empty() || at + shapes.size() > chain.size()) continue;
                bool same = true;
                for (std::size_t k = 0; k < shapes.size() && same; ++k) same = shapeOf[chain[at + k]] == shapes[k];
                if (!same) continue;
                // A fresh list for each candidate, so a check that alters it changes neither the
                // chain nor the compound's members.
                AFR_Lin_List run;
                for (std::size_t k = 0; k < shapes.size(); ++k) run.push(chain[at + k]);
                if (candidate->get_match_check() != nullptr && !candidate->get_match_check()(info, run, axis, *candidate))
                    continue;
                auto* compound = new COMPOUND_FEATURE(
                    candidate->get_name(), std::vector<AFS*>(chain.begin() + static_cast<std::ptrdiff_t>(at),
                                                             chain.begin() + static_cast<std::ptrdiff_t>(at + shapes.size())));
                // A refused compound is deleted at once and the next template is tried at the same
                // position, so the check must not keep its address.
                if (candidate->get_result_check() != nullptr && !candidate->get_result_check()(info, *compound, *candidate)) {
                    delete compound;
                    continue;
                }
                compounds.push(compound);
                ++made;
                at += shapes.size();
                matched = true;
            }
            // Steps over a single member that no template accepts, so that deeper members can
            // still be matched.
            if (!matched) ++at;
        }
    }
    return made;
}
