// Feature solids of hole chains and their suppression. A chain whose walls go all round and
// whose open ends are square planes through the rims is exactly its profile turned about the
// axis; any other is filled by deleting its faces from the body and letting the neighbours
// close over it, and its solid is what that adds. Suppression fuses (cuts) the solids with
// glued booleans, merges the faces left on one surface, and checks validity and volume.
#include "platform/engine/detail/HoleSolids.h"

#include "platform/engine/FRHoleChain.h"
#include "platform/engine/detail/DefeaturingsAhead.h"
#include "platform/engine/detail/HoleModel.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Validity.h"
#include "platform/kernel/VolumeBeside.h"

#include <Message_ProgressRange.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRepTools_History.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <NCollection_DataMap.hxx>
#include <TopTools_MapIteratorOfMapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

namespace enginestandin::detail {

namespace {

/// Relative volume tolerance of a feature solid against its profile.
constexpr double kProfileVolumeTolerance = 1e-6;
/// The volume of a large solid is known to about this share of it.
constexpr double kBodyVolumeTolerance = 1e-7;
/// Faces of up to this many loops are checked after they lost the rims of filled holes.
constexpr int kCheckedLoops = 64;

kernel::Shape OnlySolid(const TopoDS_Shape& shape) {
    TopExp_Explorer it(shape, TopAbs_SOLID);
    if (!it.More()) return {};
    const TopoDS_Shape solid = it.Current();
    it.Next();
    return it.More() ? kernel::Shape() : kernel::Shape::fromOcc(solid);
}

double VolumeOf(const kernel::Shape& shape) { return kernel::volume(shape).valueOr(0.0); }

/// A volume VolumeOf gave, unless it could not measure one.
std::optional<double> Known(double volume) { return volume != 0.0 ? std::optional<double>(volume) : std::nullopt; }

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

/// The chain's solid by deleting its faces, the cut made with each glue option in turn until one
/// gives the checked solid. Both operations work on a copy of the body: the kernel may mend the
/// shapes it is given in place (an edge's tolerance, a curve of it on a face), and the body's
/// own stay as they were, so that the solid comes out the same whichever chains were made
/// before it, and wherever it is made.
kernel::Shape ByDeletingFaces(const FRHoleChain& chain, std::initializer_list<BOPAlgo_GlueEnum> glues) {
    const HoleModel& model = *chain.Model();
    BRepBuilderAPI_Copy copier(model.solid.occ(), /*copyGeom=*/Standard_True, /*copyMesh=*/Standard_False);
    if (!copier.IsDone()) return {};
    const kernel::Shape body = kernel::Shape::fromOcc(copier.Shape());
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(body.occ());
    for (int face : chain.HoleFaces()) {
        const TopTools_ListOfShape& copied = copier.Modified(model.graph.node(face).face.occ());
        if (copied.IsEmpty()) return {};
        defeaturing.AddFaceToRemove(copied.First());
    }
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.SetToFillHistory(Standard_False);
    defeaturing.Build();
    if (!defeaturing.IsDone() || defeaturing.HasErrors()) return {};
    const kernel::Shape filled = OnlySolid(defeaturing.Shape());
    // The filled solid differs from the body round the hole only: both its check and its
    // measure pass over the faces the filling made.
    if (filled.isNull() || !model.CheckedBeside(filled, body)) return {};
    const bool boss = chain.GetVolumeType() == 2;
    // The difference of two large volumes carries their error: compare against the body's.
    const double bodyVolume = model.SolidVolume();
    const double filledVolume = kernel::detail::volumeBeside(filled, body, Known(bodyVolume)).valueOr(0.0);
    const double difference = std::fabs(filledVolume - bodyVolume);
    // Both are valid solids of positive volume: neither is turned inside out, and the cut need
    // not classify a point at infinity against the body to find out.
    const bool positive = bodyVolume > 0.0 && filledVolume > 0.0 && kernel::detail::isKnownValid(model.solid) &&
                          kernel::detail::isKnownValid(filled);
    const auto cutOut = [&](BOPAlgo_GlueEnum glue) -> kernel::Shape {
        TopTools_ListOfShape arguments;
        TopTools_ListOfShape tools;
        arguments.Append(boss ? body.occ() : filled.occ());
        tools.Append(boss ? filled.occ() : body.occ());
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.SetGlue(glue);
        if (positive) cut.SetCheckInverted(Standard_False);
        kernel::Shape solid;
        try {
            cut.Build();
            if (!cut.IsDone() || cut.HasErrors()) return {};
            solid = OnlySolid(cut.Shape());
        } catch (const Standard_Failure&) {
            return {};
        }
        if (solid.isNull() || !kernel::checkValidity(solid)) return {};
        const double volume = VolumeOf(solid);
        if (!(volume > 0.0) ||
            std::fabs(volume - difference) > kProfileVolumeTolerance * volume + kBodyVolumeTolerance * bodyVolume)
            return {};
        return solid;
    };
    for (const BOPAlgo_GlueEnum glue : glues)
        if (kernel::Shape solid = cutOut(glue); !solid.isNull()) return solid;
    return {};
}

/// body fused with, or cut by, the tools. positive: all are valid solids of positive volume,
/// which cannot be turned inside out, so the boolean need not classify a point at infinity
/// against each to find out.
std::optional<TopoDS_Shape> Boolean(bool fuse, const TopoDS_Shape& body, const std::vector<TopoDS_Shape>& tools,
                                    Handle(BRepTools_History) & history, bool positive) {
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
    // The body stays as it was made: the chains' solids are made from it, some ahead of their
    // turn, and a boolean that mended its shapes in place would leave the later ones made from
    // another body than the earlier.
    operation->SetNonDestructive(Standard_True);
    if (positive) operation->SetCheckInverted(Standard_False);
    operation->SetRunParallel(Standard_False);
    operation->Build();
    if (operation->HasErrors() || !operation->IsDone()) return std::nullopt;
    history = operation->History();
    return operation->Shape();
}

/// One step: the chains' solids into or out of current; false, and nothing changed, when it fails.
/// change: the volume the step added (negative when it took more off).
bool Step(kernel::Shape& current, kernel::ShapeHistory& history, const std::vector<const FRHoleChain*>& chains,
          double& change) {
    std::vector<TopoDS_Shape> fills;
    std::vector<TopoDS_Shape> cuts;
    double filling = 0.0;
    double cutting = 0.0;
    bool interacting = false;
    bool measured = true;
    for (const FRHoleChain* chain : chains) {
        if (chain->FeatureShape().isNull()) return false;
        measured = measured && chain->FeatureVolume() > 0.0;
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
        // The body and the feature solids were checked and measured; the fuse's result is not
        // until the step's end.
        const bool positive =
            measured && before > 0.0 && shape.IsSame(current.occ()) && kernel::detail::isKnownValid(current);
        const std::optional<TopoDS_Shape> result = Boolean(fuse, shape, tools, made, positive);
        if (!result) return false;
        step.append(kernel::ShapeHistory::fromOcc(made));
        shape = *result;
    }
    kernel::ShapeHistory merging;
    // The step changes the body round the holes only: the merged result is checked and measured
    // over the faces it does not share with the body before the step.
    const auto merged = kernel::unifySameDomainBeside(kernel::Shape::fromOcc(shape), current, &merging);
    if (!merged) return false;
    step.append(merging);
    const kernel::Shape result = OnlySolid(merged->occ());
    if (result.isNull()) return false;
    if (!kernel::detail::isKnownValid(result) && !kernel::detail::checkValidityBeside(result, current)) return false;
    // Holes that run into each other share volume, so together they fill less than their sum;
    // never more, and never nothing.
    const double after = kernel::detail::volumeBeside(result, current, Known(before)).valueOr(0.0);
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
    change = added;
    return true;
}

/// A plain hole that runs into no other is filled by taking its faces out of the solid and its
/// rims out of the faces it opens into: the solid left is the one the hole was cut from, and no
/// boolean has to pass over the rest of the body. What the chain needs for that: all its faces
/// still in the solid, and each rim a whole inner loop of the face it opens into.
struct Opening {
    TopoDS_Face face;
    std::vector<TopoDS_Wire> rims;
};

/// The loops of a face that holes open into, found once for all the holes (a plate of many
/// holes has as many loops): its outer loop, its loops as the face holds them with the number
/// of edges of each, and for each edge the loops that hold it.
struct FaceLoops {
    TopoDS_Wire outer;
    std::vector<TopoDS_Wire> wires;
    std::vector<int> edgeCounts;
    NCollection_DataMap<TopoDS_Shape, std::vector<int>, TopTools_ShapeMapHasher> wiresOfEdge;
};

/// The loops of the faces of the solid by their index in its map of faces.
using LoopsOfFaces = std::map<int, FaceLoops>;

const FaceLoops& LoopsOf(LoopsOfFaces& known, int index, const TopoDS_Face& face) {
    if (const auto found = known.find(index); found != known.end()) return found->second;
    FaceLoops& loops = known[index];
    loops.outer = BRepTools::OuterWire(face);
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
        const int position = static_cast<int>(loops.wires.size());
        loops.wires.push_back(TopoDS::Wire(w.Current()));
        int all = 0;
        for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More(); e.Next()) {
            ++all;
            std::vector<int>* in = loops.wiresOfEdge.ChangeSeek(e.Current());
            if (in == nullptr) in = loops.wiresOfEdge.Bound(e.Current(), std::vector<int>());
            if (in->empty() || in->back() != position) in->push_back(position);
        }
        loops.edgeCounts.push_back(all);
    }
    return loops;
}

bool OpeningsOf(const FRHoleChain& chain, const TopTools_IndexedMapOfShape& faces,
                const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge, LoopsOfFaces& loopsOfFaces,
                std::vector<TopoDS_Shape>& holeFaces, std::map<int, Opening>& openings) {
    const HoleModel& model = *chain.Model();
    TopTools_MapOfShape own;
    for (int index : chain.HoleFaces()) {
        const TopoDS_Shape& face = model.graph.node(index).face.occ();
        if (!faces.Contains(face)) return false;
        own.Add(face);
        holeFaces.push_back(face);
    }
    // The edges the hole shares with the faces round it, by face.
    std::map<int, TopTools_MapOfShape> rimEdges;
    for (const TopoDS_Shape& face : holeFaces)
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            const int e = facesOfEdge.FindIndex(it.Current());
            if (e == 0) return false;
            for (const TopoDS_Shape& neighbour : facesOfEdge(e)) {
                if (own.Contains(neighbour)) continue;
                rimEdges[faces.FindIndex(neighbour)].Add(it.Current());
            }
        }
    for (auto& [index, edges] : rimEdges) {
        const TopoDS_Face face = TopoDS::Face(faces(index));
        const FaceLoops& loops = LoopsOf(loopsOfFaces, index, face);
        Opening& opening = openings[index];
        opening.face = face;
        // Only the loops that hold a rim edge can be rims: the others are not looked at.
        std::vector<int> touched;
        for (TopTools_MapIteratorOfMapOfShape it(edges); it.More(); it.Next())
            if (const std::vector<int>* in = loops.wiresOfEdge.Seek(it.Key()))
                touched.insert(touched.end(), in->begin(), in->end());
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        int covered = 0;
        for (const int position : touched) {
            const TopoDS_Wire& wire = loops.wires[static_cast<std::size_t>(position)];
            int inRim = 0;
            for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next())
                if (edges.Contains(e.Current())) ++inRim;
            const int all = loops.edgeCounts[static_cast<std::size_t>(position)];
            if (inRim == 0) continue;
            if (inRim != all || wire.IsSame(loops.outer)) return false;
            opening.rims.push_back(wire);
            covered += all;
        }
        if (covered != edges.Extent()) return false;
    }
    return !openings.empty();
}

/// What closing the rim adds to the face it lies in: the share of the region the rim bounds on
/// the face's surface, with the face's sense.
double RimShare(const TopoDS_Face& face, const TopoDS_Wire& rim, const gp_Pnt& origin) {
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    const auto share = [&](const TopoDS_Shape& loop) {
        // An inner loop runs against the face's sense; as the only loop of the region it bounds
        // it runs the other way.
        TopoDS_Face region = TopoDS::Face(forward.EmptyCopied());
        region.Orientation(TopAbs_FORWARD);
        BRep_Builder().Add(region, loop.Reversed());
        region.Orientation(face.Orientation());
        return kernel::detail::faceVolumeShare(region, origin);
    };
    // A rim taken from the face as it lies in the solid is the loop of the forward face, turned
    // with the face: no walk over the face's other loops (a plate has as many as holes).
    if (face.Orientation() == TopAbs_FORWARD) return share(rim);
    if (face.Orientation() == TopAbs_REVERSED) return share(rim.Reversed());
    for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More(); w.Next())
        if (w.Current().IsSame(rim)) return share(w.Current());
    return 0.0;
}

/// The chains that lend themselves taken out of current at once; the others are left for the
/// booleans. false when none could be taken out this way. The volume each chain adds is
/// measured on its own faces and rims, so that a chain costs the same whatever the size of
/// the body round it.
bool FillByRemovingFaces(kernel::Shape& current, kernel::ShapeHistory& history,
                         const std::vector<const FRHoleChain*>& chains, std::vector<bool>& taken,
                         std::vector<double>& added) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(current.occ(), TopAbs_FACE, faces);
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdge;
    TopExp::MapShapesAndAncestors(current.occ(), TopAbs_EDGE, TopAbs_FACE, facesOfEdge);
    std::map<int, Opening> openings;
    LoopsOfFaces loopsOfFaces;
    std::vector<TopoDS_Shape> removed;
    std::vector<std::pair<std::size_t, double>> filled;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const FRHoleChain& chain = *chains[i];
        if (chain.GetVolumeType() != 1 || !chain.IsPlainRevolution() || chain.IsInteracting()) continue;
        std::vector<TopoDS_Shape> holeFaces;
        std::map<int, Opening> own;
        if (!OpeningsOf(chain, faces, facesOfEdge, loopsOfFaces, holeFaces, own)) continue;
        // The solid left holds the hole's volume more, or the chain is left to the booleans.
        const gp_Pnt origin(chain.EntryPoint()[0], chain.EntryPoint()[1], chain.EntryPoint()[2]);
        double change = 0.0;
        for (const TopoDS_Shape& face : holeFaces)
            change -= kernel::detail::faceVolumeShare(TopoDS::Face(faces.FindKey(faces.FindIndex(face))), origin);
        for (const auto& [index, opening] : own)
            for (const TopoDS_Wire& rim : opening.rims) change += RimShare(opening.face, rim, origin);
        const double volume = chain.FeatureVolume();
        if (!(volume > 0.0) || std::fabs(change - volume) > kProfileVolumeTolerance * volume) continue;
        for (auto& [index, opening] : own) {
            Opening& all = openings[index];
            all.face = opening.face;
            all.rims.insert(all.rims.end(), opening.rims.begin(), opening.rims.end());
        }
        removed.insert(removed.end(), holeFaces.begin(), holeFaces.end());
        filled.emplace_back(i, change);
    }
    if (filled.empty()) return false;

    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    BRep_Builder builder;
    for (const auto& [index, opening] : openings) {
        // The same face on the same surface with the rims' loops left out.
        TopoDS_Face face = TopoDS::Face(opening.face.EmptyCopied());
        face.Orientation(TopAbs_FORWARD);
        const TopoDS_Face forward = TopoDS::Face(opening.face.Oriented(TopAbs_FORWARD));
        TopTools_MapOfShape rims;
        for (const TopoDS_Wire& wire : opening.rims) rims.Add(wire);
        for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More(); w.Next())
            if (!rims.Contains(w.Current())) builder.Add(face, w.Current());
        face.Orientation(opening.face.Orientation());
        reshape->Replace(opening.face, face);
    }
    for (const TopoDS_Shape& face : removed) reshape->Remove(face);
    const kernel::Shape result = OnlySolid(reshape->Apply(current.occ()));
    if (result.isNull()) return false;
    // The faces that lost loops are checked (those of few loops: the check of a face compares its
    // loops pair by pair, and a face that only lost loops keeps the others as they were), and so
    // is the closure of the shell, which the removed faces must leave whole.
    for (const auto& [index, opening] : openings) {
        const TopoDS_Shape made = reshape->Value(opening.face);
        int loops = 0;
        for (TopExp_Explorer w(made, TopAbs_WIRE); w.More(); w.Next()) ++loops;
        if (loops <= kCheckedLoops && !BRepCheck_Analyzer(made).IsValid()) return false;
    }
    for (TopExp_Explorer shell(result.occ(), TopAbs_SHELL); shell.More(); shell.Next())
        if (BRepCheck_Shell(TopoDS::Shell(shell.Current())).Closed() != BRepCheck_NoError) return false;
    history.append(kernel::ShapeHistory::fromOcc(reshape->History()));
    current = result;
    for (const auto& [i, change] : filled) {
        taken[i] = true;
        added[i] = change;
    }
    return true;
}

void Take(kernel::Shape& current, kernel::ShapeHistory& history, const std::vector<const FRHoleChain*>& chains,
          const std::vector<std::size_t>& positions, Suppression& out) {
    std::vector<const FRHoleChain*> group;
    for (std::size_t p : positions) group.push_back(chains[p]);
    double change = 0.0;
    if (Step(current, history, group, change)) {
        for (std::size_t p : positions) {
            out.done[p] = true;
            // Alone in its step a chain's share is the step's; among others, a chain whose hole
            // runs into no other one's holds its own solid, checked with the rest.
            const FRHoleChain& chain = *chains[p];
            if (positions.size() == 1) out.added[p] = std::fabs(change);
            else if (!chain.IsInteracting()) out.added[p] = chain.FeatureVolume();
        }
        return;
    }
    if (positions.size() == 1) return;
    const auto middle = positions.begin() + static_cast<std::ptrdiff_t>(positions.size() / 2);
    Take(current, history, chains, std::vector<std::size_t>(positions.begin(), middle), out);
    Take(current, history, chains, std::vector<std::size_t>(middle, positions.end()), out);
}

/// The chain's solid by deleting its faces. The two solids share every face away from the
/// hole, and the filling meets the body only along the hole's walls and rims: the glued cut
/// need not intersect the shared faces with each other, which on a large body is nearly all the
/// work. Where it does not give the checked solid, the plain cut is made.
kernel::Shape SolidByDeletingFaces(const FRHoleChain& chain) {
    return ByDeletingFaces(chain, {BOPAlgo_GlueShift, BOPAlgo_GlueOff});
}

/// What Made() gives for a chain that has no solid by deleting its faces.
constexpr const char* kNoChainSolid = "the hole's faces cannot be deleted to give its solid";

}  // namespace

/// SolidByDeletingFaces of one chain in a child process of its own, started at once and taken
/// when the chain's turn comes. Made from a copy of the body, the solid keeps nothing of the
/// body's own shapes, and comes back whole.
class ChainSolidRun {
public:
    explicit ChainSolidRun(const FRHoleChain& chain)
        : m_chain(chain), m_bodyState(kernel::detail::stateOf(chain.Model()->solid)) {
        m_back = kernel::detail::HandBack{chain.Model()->solid,
                                          [this] { return std::make_pair(m_out->value(), kernel::ShapeHistory()); },
                                          [this](kernel::Shape shape, kernel::ShapeHistory) { m_out.emplace(std::move(shape)); }};
        m_started = std::make_unique<kernel::detail::StartedRehearsal>(
            "hole solid",
            [this](const Message_ProgressRange&) {
                m_out.emplace(Made());
                if (!m_out->ok()) throw kernel::detail::RehearsalFailed{m_out->error()};
            },
            &m_back);
    }
    ChainSolidRun(const ChainSolidRun&) = delete;
    ChainSolidRun& operator=(const ChainSolidRun&) = delete;

    /// The chain's solid, null when it has none; nothing when the run came to no outcome (it
    /// crashed, ran out of time or could not start) and the solid is still to be made.
    std::optional<kernel::Shape> Take() {
        const std::optional<kernel::Error> failure = m_started->finish();
        // The child made it from the body as the body was when the child started: had something
        // mended the body in place since, the solid is made again from the body as it is.
        if (kernel::detail::stateOf(m_chain.Model()->solid) != m_bodyState) return std::nullopt;
        if (!failure) return m_out && m_out->ok() ? std::optional<kernel::Shape>(m_out->value()) : std::nullopt;
        // Only Made() ends in EmptyResult: the chain has no such solid. Anything else (a crash,
        // the time limit, a spent budget) came to no outcome.
        if (failure->code == kernel::ErrorCode::EmptyResult) return kernel::Shape();
        return std::nullopt;
    }

private:
    kernel::Result<kernel::Shape> Made() {
        kernel::Shape solid;
        try {
            solid = SolidByDeletingFaces(m_chain);
        } catch (const Standard_Failure&) {
            solid = kernel::Shape();
        }
        if (solid.isNull()) return kernel::makeError(kernel::ErrorCode::EmptyResult, kNoChainSolid);
        return solid;
    }

    const FRHoleChain& m_chain;
    const std::vector<std::uint64_t> m_bodyState;
    std::optional<kernel::Result<kernel::Shape>> m_out;
    kernel::detail::HandBack m_back;
    std::unique_ptr<kernel::detail::StartedRehearsal> m_started;
};

/// The chain solids being made ahead for one model's chains.
class ChainSolidsAhead {
public:
    std::map<const FRHoleChain*, std::unique_ptr<ChainSolidRun>> runs;
};

namespace {

/// The chain's solid made ahead, taken (and the run gone); nothing when none was made ahead
/// or it is still to be made.
std::optional<kernel::Shape> TakeAhead(HoleModel& model, const FRHoleChain& chain) {
    if (!model.ahead) return std::nullopt;
    const auto at = model.ahead->runs.find(&chain);
    if (at == model.ahead->runs.end()) return std::nullopt;
    const std::unique_ptr<ChainSolidRun> run = std::move(at->second);
    model.ahead->runs.erase(at);
    return run->Take();
}

/// Sets the solids of the model's chains after asking that would be made by deleting faces,
/// and are neither made nor being made, going in child processes in the order the chains were
/// made, as many as may go ahead beside those going already.
void StartAhead(HoleModel& model, const FRHoleChain& asking) {
    const std::size_t room = DefeaturingsAheadRoom();
    if (room == 0) return;
    if (!model.ahead) model.ahead = std::make_shared<ChainSolidsAhead>();
    std::map<const FRHoleChain*, std::unique_ptr<ChainSolidRun>>& runs = model.ahead->runs;
    const auto at = std::find(model.chains.begin(), model.chains.end(), &asking);
    if (at == model.chains.end()) return;
    for (auto next = std::next(at); next != model.chains.end() && runs.size() < room; ++next) {
        const FRHoleChain* chain = *next;
        if (runs.count(chain) != 0 || !chain->FeatureShape().isNull() || chain->IsPlainRevolution()) continue;
        runs.emplace(chain, std::make_unique<ChainSolidRun>(*chain));
    }
}

}  // namespace

double HoleModel::SolidVolume() const {
    if (!m_solidVolume) m_solidVolume = VolumeOf(solid);
    return *m_solidVolume;
}

bool HoleModel::CheckedBeside(const kernel::Shape& changed, const kernel::Shape& copy) const {
    if (!m_solidValid) m_solidValid = static_cast<bool>(kernel::checkValidity(solid));
    // Found valid once, the body stays valid: shapes do not change once made. A copy of it is
    // what it is.
    if (*m_solidValid) {
        kernel::detail::rememberValid(solid);
        kernel::detail::rememberValid(copy);
    }
    return static_cast<bool>(kernel::detail::checkValidityBeside(changed, copy));
}

kernel::Shape BuildChainSolid(const FRHoleChain& chain) {
    try {
        if (chain.IsPlainRevolution()) {
            const kernel::Shape solid = PlainRevolution(chain);
            if (!solid.isNull()) return solid;
        }
        HoleModel& model = *chain.Model();
        const std::optional<kernel::Shape> made = TakeAhead(model, chain);
        StartAhead(model, chain);
        return made ? *made : SolidByDeletingFaces(chain);
    } catch (const Standard_Failure&) {
        return {};
    }
}

void ForgetChain(HoleModel& model, const FRHoleChain* chain) {
    model.chains.erase(std::remove(model.chains.begin(), model.chains.end(), chain), model.chains.end());
    if (model.ahead) model.ahead->runs.erase(chain);
}

kernel::Shape ChainSolidByDeletingFaces(const FRHoleChain& chain, bool glued) {
    try {
        return ByDeletingFaces(chain, {glued ? BOPAlgo_GlueShift : BOPAlgo_GlueOff});
    } catch (const Standard_Failure&) {
        return {};
    }
}

bool SuppressChains(const kernel::Shape& solid, const std::vector<const FRHoleChain*>& chains, Suppression& out) {
    out.result = solid;
    out.history = kernel::ShapeHistory();
    out.done.assign(chains.size(), false);
    out.added.assign(chains.size(), -1.0);
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < chains.size(); ++i)
        if (chains[i] != nullptr && !chains[i]->FeatureShape().isNull()) positions.push_back(i);
    if (positions.empty()) return false;
    try {
        std::vector<const FRHoleChain*> group;
        for (std::size_t p : positions) group.push_back(chains[p]);
        std::vector<bool> taken(group.size(), false);
        std::vector<double> added(group.size(), -1.0);
        if (FillByRemovingFaces(out.result, out.history, group, taken, added)) {
            std::vector<std::size_t> rest;
            for (std::size_t k = 0; k < positions.size(); ++k) {
                if (taken[k]) {
                    out.done[positions[k]] = true;
                    out.added[positions[k]] = added[k];
                }
                else rest.push_back(positions[k]);
            }
            positions = rest;
        }
        if (!positions.empty()) Take(out.result, out.history, chains, positions, out);
    } catch (const Standard_Failure&) {
        // What was taken before the failure stays taken; the rest stays in the body.
    }
    for (bool taken : out.done)
        if (taken) return true;
    return false;
}

}  // namespace enginestandin::detail
