// Feature solids of hole chains and their suppression. A chain whose walls go all round and
// whose open ends are square planes through the rims is exactly its profile turned about the
// axis; any other is filled by deleting its faces from the body and letting the neighbours
// close over it, and its solid is what that adds. Suppression fuses (cuts) the solids with
// glued booleans, merges the faces left on one surface, and checks validity and volume.
#include "platform/engine/detail/HoleSolids.h"

#include "platform/engine/FRHoleChain.h"
#include "platform/engine/detail/HoleModel.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <optional>

namespace enginestandin::detail {

namespace {

/// Relative volume tolerance of a feature solid against its profile.
constexpr double kProfileVolumeTolerance = 1e-6;
/// The volume of a large solid is known to about this share of it.
constexpr double kBodyVolumeTolerance = 1e-7;

kernel::Shape OnlySolid(const TopoDS_Shape& shape) {
    TopExp_Explorer it(shape, TopAbs_SOLID);
    if (!it.More()) return {};
    const TopoDS_Shape solid = it.Current();
    it.Next();
    return it.More() ? kernel::Shape() : kernel::Shape::fromOcc(solid);
}

double VolumeOf(const kernel::Shape& shape) { return kernel::volume(shape).valueOr(0.0); }

kernel::Shape PlainRevolution(const FRHoleChain& chain) {
    const double* e = chain.EntryPoint();
    const double* a = chain.Axis();
    const gp_Pnt entry(e[0], e[1], e[2]);
    const gp_Dir axis(a[0], a[1], a[2]);
    // A direction square to the axis, for the half-plane the profile lies in.
    gp_Dir across = std::fabs(axis.X()) < 0.9 ? gp_Dir(gp_Dir(1, 0, 0).Crossed(axis)) : gp_Dir(gp_Dir(0, 1, 0).Crossed(axis));
    auto at = [&](double t, double r) {
        return gp_Pnt(entry.XYZ() + axis.XYZ() * t + across.XYZ() * r);
    };
    const std::vector<FRHoleChain::Station>& profile = chain.Profile();
    if (profile.size() < 2) return {};
    std::vector<gp_Pnt> points{at(profile.front().t, 0.0)};
    double expected = 0.0;
    for (std::size_t k = 0; k < profile.size(); ++k) {
        const double r = profile[k].radius < kHoleTolerance ? 0.0 : profile[k].radius;
        points.push_back(at(profile[k].t, r));
        if (k % 2 == 1) {
            const double r0 = profile[k - 1].radius;
            const double r1 = profile[k].radius;
            expected += M_PI * (profile[k].t - profile[k - 1].t) * (r0 * r0 + r0 * r1 + r1 * r1) / 3.0;
        }
    }
    points.push_back(at(profile.back().t, 0.0));
    BRepBuilderAPI_MakePolygon polygon;
    gp_Pnt last;
    bool first = true;
    for (const gp_Pnt& p : points) {
        if (!first && p.Distance(last) < 1e-9) continue;
        polygon.Add(p);
        last = p;
        first = false;
    }
    polygon.Close();
    if (!polygon.IsDone()) return {};
    BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
    if (!face.IsDone()) return {};
    BRepPrimAPI_MakeRevol revolution(face.Face(), gp_Ax1(entry, axis), 2.0 * M_PI, Standard_False);
    if (!revolution.IsDone()) return {};
    const kernel::Shape solid = OnlySolid(revolution.Shape());
    if (solid.isNull() || !kernel::checkValidity(solid)) return {};
    const double volume = VolumeOf(solid);
    if (!(expected > 0.0) || std::fabs(volume - expected) > kProfileVolumeTolerance * expected) return {};
    return solid;
}

kernel::Shape ByDeletingFaces(const FRHoleChain& chain) {
    const HoleModel& model = *chain.Model();
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(model.solid.occ());
    for (int face : chain.HoleFaces()) defeaturing.AddFaceToRemove(model.graph.node(face).face.occ());
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.SetToFillHistory(Standard_False);
    defeaturing.Build();
    if (!defeaturing.IsDone() || defeaturing.HasErrors()) return {};
    const kernel::Shape filled = OnlySolid(defeaturing.Shape());
    if (filled.isNull() || !kernel::checkValidity(filled)) return {};
    const bool boss = chain.GetVolumeType() == 2;
    BRepAlgoAPI_Cut cut(boss ? model.solid.occ() : filled.occ(), boss ? filled.occ() : model.solid.occ());
    if (!cut.IsDone() || cut.HasErrors()) return {};
    const kernel::Shape solid = OnlySolid(cut.Shape());
    if (solid.isNull() || !kernel::checkValidity(solid)) return {};
    const double volume = VolumeOf(solid);
    // The difference of two large volumes carries their error: compare against the body's.
    const double bodyVolume = VolumeOf(model.solid);
    const double difference = std::fabs(VolumeOf(filled) - bodyVolume);
    if (!(volume > 0.0) || std::fabs(volume - difference) > kProfileVolumeTolerance * volume + kBodyVolumeTolerance * bodyVolume)
        return {};
    return solid;
}

std::optional<TopoDS_Shape> Boolean(bool fuse, const TopoDS_Shape& body, const std::vector<TopoDS_Shape>& tools,
                                    Handle(BRepTools_History) & history) {
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
    if (fuse) operation = std::make_unique<BRepAlgoAPI_Fuse>();
    else operation = std::make_unique<BRepAlgoAPI_Cut>();
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape toolList;
    arguments.Append(body);
    for (const TopoDS_Shape& tool : tools) toolList.Append(tool);
    operation->SetArguments(arguments);
    operation->SetTools(toolList);
    // The feature solids only touch the body along the hole's walls.
    operation->SetGlue(BOPAlgo_GlueShift);
    operation->SetRunParallel(Standard_False);
    operation->Build();
    if (operation->HasErrors() || !operation->IsDone()) return std::nullopt;
    history = operation->History();
    return operation->Shape();
}

/// One step: the chains' solids into or out of current; false, and nothing changed, when it fails.
bool Step(kernel::Shape& current, kernel::ShapeHistory& history, const std::vector<const FRHoleChain*>& chains) {
    std::vector<TopoDS_Shape> fills;
    std::vector<TopoDS_Shape> cuts;
    double filling = 0.0;
    double cutting = 0.0;
    bool interacting = false;
    for (const FRHoleChain* chain : chains) {
        if (chain->FeatureShape().isNull()) return false;
        const bool boss = chain->GetVolumeType() == 2;
        (boss ? cuts : fills).push_back(chain->FeatureShape().occ());
        (boss ? cutting : filling) += chain->FeatureVolume();
        interacting = interacting || chain->IsInteracting();
    }
    const double before = VolumeOf(current);
    TopoDS_Shape shape = current.occ();
    kernel::ShapeHistory step;
    for (const bool fuse : {true, false}) {
        const std::vector<TopoDS_Shape>& tools = fuse ? fills : cuts;
        if (tools.empty()) continue;
        Handle(BRepTools_History) made;
        const std::optional<TopoDS_Shape> result = Boolean(fuse, shape, tools, made);
        if (!result) return false;
        step.append(kernel::ShapeHistory::fromOcc(made));
        shape = *result;
    }
    kernel::ShapeHistory merging;
    const auto merged = kernel::unifySameDomain(kernel::Shape::fromOcc(shape), &merging);
    if (!merged) return false;
    step.append(merging);
    const kernel::Shape result = OnlySolid(merged->occ());
    if (result.isNull() || !kernel::checkValidity(result)) return false;
    // Holes that run into each other share volume, so together they fill less than their sum;
    // never more, and never nothing.
    const double after = VolumeOf(result);
    const double tolerance = kBodyVolumeTolerance * before + kProfileVolumeTolerance * (filling + cutting);
    const double added = after - before;
    const double expected = filling - cutting;
    if (interacting) {
        if (filling > 0.0 && !(added > 0.0 && added <= filling + tolerance)) return false;
        if (cutting > 0.0 && !(-added > 0.0 && -added <= cutting + tolerance)) return false;
    } else if (std::fabs(added - expected) > tolerance) {
        return false;
    }
    current = result;
    history.append(step);
    return true;
}

void Take(kernel::Shape& current, kernel::ShapeHistory& history, const std::vector<const FRHoleChain*>& chains,
          const std::vector<std::size_t>& positions, std::vector<bool>& done) {
    std::vector<const FRHoleChain*> group;
    for (std::size_t p : positions) group.push_back(chains[p]);
    if (Step(current, history, group)) {
        for (std::size_t p : positions) done[p] = true;
        return;
    }
    if (positions.size() == 1) return;
    const auto middle = positions.begin() + static_cast<std::ptrdiff_t>(positions.size() / 2);
    Take(current, history, chains, std::vector<std::size_t>(positions.begin(), middle), done);
    Take(current, history, chains, std::vector<std::size_t>(middle, positions.end()), done);
}

}  // namespace

kernel::Shape BuildChainSolid(const FRHoleChain& chain) {
    try {
        if (chain.IsPlainRevolution()) {
            const kernel::Shape solid = PlainRevolution(chain);
            if (!solid.isNull()) return solid;
        }
        return ByDeletingFaces(chain);
    } catch (const Standard_Failure&) {
        return {};
    }
}

bool SuppressChains(const kernel::Shape& solid, const std::vector<const FRHoleChain*>& chains, Suppression& out) {
    out.result = solid;
    out.history = kernel::ShapeHistory();
    out.done.assign(chains.size(), false);
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < chains.size(); ++i)
        if (chains[i] != nullptr && !chains[i]->FeatureShape().isNull()) positions.push_back(i);
    if (positions.empty()) return false;
    try {
        Take(out.result, out.history, chains, positions, out.done);
    } catch (const Standard_Failure&) {
        // What was taken before the failure stays taken; the rest stays in the body.
    }
    for (bool taken : out.done)
        if (taken) return true;
    return false;
}

}  // namespace enginestandin::detail
