// rehearsal_timing: what a rehearsal adds to the kernel's fillets, chamfers and face deletions.
// On plates with an N x N grid of through holes (N = 1, 4, 10, or the sizes given), each
// operation on one hole is timed as the kernel runs it (rehearsed in a child process, then run
// here) and as OpenCASCADE runs it alone; beside them, a rehearsal that does nothing (the
// fork and wait), the binary writing and reading of the result (what a child would need to
// hand its result back), how many of the body's faces, edges and vertices the result shares
// with it, and how many of the body's edges and vertices the operation changed in place; last,
// a face deletion rehearsed and made again here beside one whose child hands its result back.
// Not a test: build it in Release and run it by hand.
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Chamfer.h"
#include "platform/kernel/FaceRemoval.h"
#include "platform/kernel/Fillet.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Primitives.h"

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <Message_ProgressRange.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPlate = 0.2;
constexpr double kThickness = 0.01;
constexpr int kRuns = 10;

double Milliseconds(const std::function<void()>& run) {
    run();  // once to warm up
    const auto start = Clock::now();
    for (int i = 0; i < kRuns; ++i) run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;
}

kernel::Shape Plate(int n) {
    kernel::Shape plate = kernel::makeBox(kernel::Point{0, 0, 0}, kPlate, kPlate, kThickness).value();
    std::vector<kernel::Shape> holes;
    const double pitch = kPlate / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            holes.push_back(kernel::makeCylinder(kernel::Axis{kernel::Point{(i + 0.5) * pitch, (j + 0.5) * pitch, -kThickness},
                                                             kernel::Vector{0, 0, 1}},
                                                 0.2 * pitch, 3 * kThickness)
                                .value());
    for (const kernel::Shape& hole : holes) plate = kernel::cut(plate, hole).value();
    return plate;
}

/// The first hole's wall and its edge on the top face.
void FirstHole(const kernel::Shape& plate, TopoDS_Face& wall, TopoDS_Edge& rim) {
    for (TopExp_Explorer it(plate.occ(), TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        if (BRepAdaptor_Surface(face).GetType() != GeomAbs_Cylinder) continue;
        wall = face;
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
            const gp_Pnt p = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
            if (std::abs(p.Z() - kThickness) < 1e-9 && !BRep_Tool::Degenerated(edge)) rim = edge;
        }
        if (!rim.IsNull()) return;
    }
}

/// The tolerances and curve counts of the body's edges and vertices.
struct Fingerprint {
    std::vector<double> tolerances;
    std::vector<int> curves;
};

Fingerprint FingerprintOf(const TopoDS_Shape& shape) {
    Fingerprint print;
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(shape, TopAbs_EDGE, all);
    TopExp::MapShapes(shape, TopAbs_VERTEX, all);
    for (int i = 1; i <= all.Extent(); ++i) {
        if (all(i).ShapeType() == TopAbs_EDGE) {
            const TopoDS_Edge& edge = TopoDS::Edge(all(i));
            print.tolerances.push_back(BRep_Tool::Tolerance(edge));
            print.curves.push_back(Handle(BRep_TEdge)::DownCast(edge.TShape())->Curves().Extent());
        } else {
            print.tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(all(i))));
            print.curves.push_back(0);
        }
    }
    return print;
}

int ChangedInPlace(const Fingerprint& before, const Fingerprint& after) {
    int changed = 0;
    for (std::size_t i = 0; i < before.tolerances.size(); ++i)
        if (before.tolerances[i] != after.tolerances[i] || before.curves[i] != after.curves[i]) ++changed;
    return changed;
}

/// How many shapes of the type the result shares with the body.
int Shared(const TopoDS_Shape& body, const TopoDS_Shape& result, TopAbs_ShapeEnum type) {
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(body, type, own);
    TopTools_IndexedMapOfShape made;
    TopExp::MapShapes(result, type, made);
    int shared = 0;
    for (int i = 1; i <= made.Extent(); ++i)
        if (own.Contains(made(i))) ++shared;
    return shared;
}

double TransferMilliseconds(const TopoDS_Shape& result) {
    return Milliseconds([&] {
        std::stringstream buffer;
        BinTools::Write(result, buffer);
        TopoDS_Shape back;
        BinTools::Read(back, buffer);
    });
}

/// How long run takes without a rehearsal: timed in a rehearsal's child, where the kernel's
/// operations are not rehearsed again, and told back as the rehearsal's error.
double MillisecondsUnrehearsed(const std::function<void()>& run) {
    auto told = kernel::detail::rehearsed<int>("timing", [&](const Message_ProgressRange&) -> kernel::Result<int> {
        return kernel::Error{kernel::ErrorCode::OperationFailed, std::to_string(Milliseconds(run))};
    });
    return told ? -1.0 : std::atof(told.error().message.c_str());
}

/// The operation on one hole of a plate, as OpenCASCADE runs it alone.
using BareOperation = std::function<TopoDS_Shape(const TopoDS_Shape& plate, const TopoDS_Edge& rim,
                                                 const TopoDS_Face& wall, double size)>;

void Report(const char* operation, int n, const std::function<void()>& kernelCall, const BareOperation& bare) {
    const double rehearsed = Milliseconds(kernelCall);
    const double unrehearsed = MillisecondsUnrehearsed(kernelCall);
    // A plate of its own, that no operation has run on yet.
    const kernel::Shape plate = Plate(n);
    int faces = 0;
    for (TopExp_Explorer it(plate.occ(), TopAbs_FACE); it.More(); it.Next()) ++faces;
    TopoDS_Face wall;
    TopoDS_Edge rim;
    FirstHole(plate, wall, rim);
    const double size = 0.02 * kPlate / n;
    const Fingerprint before = FingerprintOf(plate.occ());
    const TopoDS_Shape result = bare(plate.occ(), rim, wall, size);
    const int changed = ChangedInPlace(before, FingerprintOf(plate.occ()));
    const double alone = Milliseconds([&] { bare(plate.occ(), rim, wall, size); });
    std::printf("%-14s %5d faces: rehearsed %8.2f ms, unrehearsed %8.2f ms (x%.2f), the algorithm alone %8.2f ms; "
                "transfer %6.2f ms; result shares %d faces, %d edges, %d vertices; %d edges and vertices changed in place\n",
                operation, faces, rehearsed, unrehearsed, rehearsed / unrehearsed, alone, TransferMilliseconds(result),
                Shared(plate.occ(), result, TopAbs_FACE), Shared(plate.occ(), result, TopAbs_EDGE),
                Shared(plate.occ(), result, TopAbs_VERTEX), changed);
    std::fflush(stdout);
}

TopoDS_Shape BareFillet(const TopoDS_Shape& plate, const TopoDS_Edge& rim, const TopoDS_Face&, double size) {
    BRepFilletAPI_MakeFillet make(plate);
    make.Add(size, rim);
    make.Build();
    return make.Shape();
}

TopoDS_Shape BareChamfer(const TopoDS_Shape& plate, const TopoDS_Edge& rim, const TopoDS_Face&, double size) {
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndUniqueAncestors(plate, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    BRepFilletAPI_MakeChamfer make(plate);
    make.Add(size, size, rim, TopoDS::Face(edgeFaces.FindFromKey(rim).First()));
    make.Build();
    return make.Shape();
}

TopoDS_Shape BareDeletion(const TopoDS_Shape& plate, const TopoDS_Edge&, const TopoDS_Face& wall, double) {
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(plate);
    defeaturing.AddFaceToRemove(wall);
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.SetToFillHistory(Standard_True);
    defeaturing.Build();
    return defeaturing.Shape();
}

/// A face deletion rehearsed both ways, one after the other so that the machine's load falls
/// on both alike: made again here after its rehearsal, and handed back by the child.
void CompareHandBack(int n) {
    const kernel::Shape plate = Plate(n);
    TopoDS_Face wall;
    TopoDS_Edge rim;
    FirstHole(plate, wall, rim);
    int ranHere = 0;
    kernel::ShapeHistory history;
    const auto body = [&](const Message_ProgressRange&) -> kernel::Result<kernel::Shape> {
        ++ranHere;
        BRepAlgoAPI_Defeaturing defeaturing;
        defeaturing.SetShape(plate.occ());
        defeaturing.AddFaceToRemove(wall);
        defeaturing.SetRunParallel(Standard_False);
        defeaturing.SetToFillHistory(Standard_True);
        defeaturing.Build();
        history = kernel::ShapeHistory::fromOcc(defeaturing.History());
        return kernel::Shape::fromOcc(defeaturing.Shape());
    };
    double again = 0.0;
    double back = 0.0;
    int ranAgain = 0;
    int ranBack = 0;
    for (int i = 0; i < kRuns; ++i) {
        ranHere = 0;
        auto start = Clock::now();
        (void)kernel::detail::rehearsed<kernel::Shape>("face deletion", body);
        again += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ranAgain += ranHere;
        ranHere = 0;
        start = Clock::now();
        (void)kernel::detail::rehearsedHandingBack("face deletion", plate, history, body);
        back += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ranBack += ranHere;
    }
    std::printf("face deletion, one hole of %d: made again here %8.2f ms (ran here %d of %d), handed back %8.2f ms "
                "(ran here %d of %d)\n",
                n * n, again / kRuns, ranAgain, kRuns, back / kRuns, ranBack, kRuns);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1, 4, 10};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    }
    const double idle = Milliseconds([] {
        (void)kernel::detail::rehearsed<int>("nothing", [](const Message_ProgressRange&) -> kernel::Result<int> { return 0; });
    });
    std::printf("a rehearsal of nothing (fork and wait): %.2f ms\n", idle);
    for (int n : sizes) {
        if (n < 1) continue;
        const kernel::Shape plate = Plate(n);
        TopoDS_Face wall;
        TopoDS_Edge rim;
        FirstHole(plate, wall, rim);
        const kernel::Shape edge = kernel::Shape::fromOcc(rim);
        const kernel::Shape face = kernel::Shape::fromOcc(wall);
        const double size = 0.02 * kPlate / n;
        kernel::ShapeHistory history;
        Report("fillet", n, [&] { (void)kernel::filletEdges(plate, {edge}, size, &history); }, BareFillet);
        Report("chamfer", n, [&] { (void)kernel::chamferEdges(plate, {edge}, size, &history); },
               BareChamfer);
        Report("face deletion", n, [&] { (void)kernel::deleteFacesHealed(plate, {face}, &history); },
               BareDeletion);
        CompareHandBack(n);
    }
    return 0;
}
