// Time limits and rehearsals of the kernel's modelling operations.
#include "platform/kernel/OperationBounds.h"

#include "platform/kernel/BinaryShapes.h"
#include "platform/kernel/FileReplace.h"
#include "platform/kernel/KernelGuard.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Builder.hxx>
#include <OSD_Parallel.hxx>
#include <OSD_ThreadPool.hxx>
#include <BRep_Tool.hxx>
#include <BRep_CurveOn2Surfaces.hxx>
#include <BRep_CurveOnClosedSurface.hxx>
#include <BRep_CurveOnSurface.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_TVertex.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_PointRepresentation.hxx>
#include <TopLoc_Datum3D.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <poll.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kernel {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<double> g_limit{120.0};
std::mutex g_budgetMutex;
std::optional<Clock::time_point> g_deadline;
std::atomic<unsigned long> g_cutShort{0};
std::atomic<unsigned long> g_stopped{0};
std::atomic<unsigned long> g_rehearsed{0};
/// Set in a rehearsal's child process: an operation inside it is not rehearsed again.
bool g_inRehearsal = false;
/// How many KernelThreadBeside live.
std::atomic<int> g_threadsBeside{0};
/// Set once a loop has run on the kernel's pool of threads in this process (or the one it was
/// forked from).
std::atomic<bool> g_poolRan{false};

/// How many threads the kernel's pool holds at most: the comparison's intersection of two
/// solids, and the blend suppression's defeaturing in its child process, run their loops on it.
/// Beyond a few, the workers wait on one another more than they gain (the kernel's allocator
/// and its handlers of failures share locks): on a part of 264 faces against its rebuild of
/// 371, the intersection took 6.6 s on four threads where fifteen took 10 to 11 s and one took
/// 8 to 9 s; on a part whose cost lies in a few hard pairs of faces, four took 2.1 to 2.5 s and
/// fifteen 1.9 to 2.2 s.
constexpr int kPoolThreads = 4;

/// The kernel's parallel loops run on its own pool of kPoolThreads threads at most. The pool's
/// size is set where it is first asked for (the kernel's validity check asks for it even where
/// it runs on one thread), so it is set as the library is loaded, before anything runs; its
/// threads start where a loop first needs them.
struct FewKernelThreads {
    FewKernelThreads() {
        try {
            OSD_Parallel::SetUseOcctThreads(true);
            OSD_ThreadPool::DefaultPool(std::min(kPoolThreads, OSD_Parallel::NbLogicalProcessors()));
        } catch (const Standard_Failure&) {
            // Without its own pool the kernel runs its loops as it would have.
        }
    }
};
const FewKernelThreads kFewKernelThreads;

std::optional<Clock::time_point> budgetDeadline() {
    const std::lock_guard<std::mutex> lock(g_budgetMutex);
    return g_deadline;
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// The end of an operation that starts now, and whether the budget or the operation's own
/// limit sets it; an error when the budget is spent already.
struct Window {
    Clock::time_point end;
    bool byBudget = false;
    double limit = 0.0;  ///< the operation's own limit, in seconds
    bool counted = true;  ///< whether a stop at the limit counts among the operations stopped
};

/// The limit of an OperationTimeLimitWithin in force; 0 for none.
thread_local double t_scopedLimit = 0.0;
/// Whether a stop at that limit counts.
thread_local bool t_scopedCounted = true;

double limitNow() {
    const double limit = g_limit.load();
    return t_scopedLimit > 0.0 ? std::min(limit, t_scopedLimit) : limit;
}

std::optional<Window> windowFor(const char* operation, Error& refused) {
    const auto now = Clock::now();
    const double limit = limitNow();
    const bool counted = t_scopedCounted || !(t_scopedLimit > 0.0 && t_scopedLimit < g_limit.load());
    Window window{now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit)), false, limit,
                  counted};
    if (const auto deadline = budgetDeadline()) {
        if (*deadline <= now) {
            ++g_cutShort;
            refused = Error{ErrorCode::OperationTimedOut, std::string(operation) + " was not run: the time budget is spent"};
            return std::nullopt;
        }
        if (*deadline < window.end) window = Window{*deadline, true, limit};
    }
    return window;
}

Error stoppedError(const char* operation, const Window& window) {
    if (window.byBudget) {
        ++g_cutShort;
        return Error{ErrorCode::OperationTimedOut, std::string(operation) + " was stopped: the time budget ran out"};
    }
    if (window.counted) ++g_stopped;
    return Error{ErrorCode::OperationTimedOut, std::string(operation) + " ran past its time limit of " +
                                                   seconds(window.limit) + " s and was stopped"};
}

/// Tells OpenCASCADE's algorithms to stop once the window has closed; they ask at their own
/// checkpoints.
class DeadlineIndicator : public Message_ProgressIndicator {
public:
    explicit DeadlineIndicator(Clock::time_point end) : m_end(end) {}

    Standard_Boolean UserBreak() override {
        if (!m_stopped.load() && Clock::now() >= m_end) m_stopped = true;
        return m_stopped.load();
    }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
    bool stopped() const { return m_stopped.load(); }

private:
    Clock::time_point m_end;
    std::atomic<bool> m_stopped{false};
};

std::optional<Error> runWithin(const char* operation, const Window& window,
                               const std::function<void(const Message_ProgressRange&)>& body) {
    Handle(DeadlineIndicator) indicator = new DeadlineIndicator(window.end);
    std::optional<Error> failure;
    try {
        failure = detail::runGuarded(operation, [&] {
            Message_ProgressScope scope(indicator->Start(), operation, 1.0);
            body(scope.Next());
        });
    } catch (const detail::RehearsalFailed&) {
        // An algorithm told to stop gives up with an error of its own: the stop is the reason.
        if (indicator->stopped()) return stoppedError(operation, window);
        throw;
    }
    if (indicator->stopped()) return stoppedError(operation, window);
    return failure;
}

/// What marks a child's report as a result handed back, not a failure.
constexpr char kHandedBack[] = "R";
/// What ends every report of a child, before the moment (the steady clock's count) it finished.
constexpr char kFinishedAt[] = "\x1f";
/// How long a report is waited for past its window: a child that finished within the window
/// and is still writing writes on at once, one still at work is stopped.
constexpr int kLateReportMilliseconds = 200;

/// A real's bits, which the shapes' records compare and carry to the last of them.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// The real whose bits these are.
double realOf(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// What an operation could change in place in a shape it keeps: the tolerances, points,
/// curves, surfaces and ranges its TShape holds, and the number of its children.
std::vector<std::uint64_t> fingerprintOf(const TopoDS_Shape& shape) {
    std::vector<std::uint64_t> out;
    const auto add = [&](const void* pointer) { out.push_back(reinterpret_cast<std::uintptr_t>(pointer)); };
    const auto real = [&](double value) { out.push_back(bitsOf(value)); };
    const Handle(TopoDS_TShape)& tshape = shape.TShape();
    add(tshape.get());
    out.push_back(static_cast<std::uint64_t>(tshape->NbChildren()));
    out.push_back(static_cast<std::uint64_t>(tshape->Closed()) | (static_cast<std::uint64_t>(tshape->Orientable()) << 1) |
                  (static_cast<std::uint64_t>(tshape->Convex()) << 2) | (static_cast<std::uint64_t>(tshape->Infinite()) << 3));
    if (const Handle(BRep_TVertex) vertex = Handle(BRep_TVertex)::DownCast(tshape); !vertex.IsNull()) {
        real(vertex->Tolerance());
        real(vertex->Pnt().X());
        real(vertex->Pnt().Y());
        real(vertex->Pnt().Z());
        out.push_back(static_cast<std::uint64_t>(vertex->Points().Extent()));
    } else if (const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(tshape); !edge.IsNull()) {
        real(edge->Tolerance());
        out.push_back(static_cast<std::uint64_t>(edge->SameParameter()) | (static_cast<std::uint64_t>(edge->SameRange()) << 1) |
                      (static_cast<std::uint64_t>(edge->Degenerated()) << 2));
        for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
            const Handle(BRep_CurveRepresentation)& representation = it.Value();
            add(representation.get());
            if (const Handle(BRep_GCurve) curve = Handle(BRep_GCurve)::DownCast(representation); !curve.IsNull()) {
                real(curve->First());
                real(curve->Last());
            }
            if (representation->IsCurve3D()) add(representation->Curve3D().get());
            if (representation->IsCurveOnSurface()) add(representation->PCurve().get());
            if (representation->IsCurveOnClosedSurface()) add(representation->PCurve2().get());
        }
    } else if (const Handle(BRep_TFace) face = Handle(BRep_TFace)::DownCast(tshape); !face.IsNull()) {
        real(face->Tolerance());
        add(face->Surface().get());
        out.push_back(static_cast<std::uint64_t>(face->NaturalRestriction()));
    }
    return out;
}

/// The fingerprints of the input's shapes, in the order of inputs.
std::vector<std::vector<std::uint64_t>> fingerprintsOf(const TopTools_IndexedMapOfShape& inputs) {
    std::vector<std::vector<std::uint64_t>> out;
    out.reserve(static_cast<std::size_t>(inputs.Extent()));
    for (int i = 1; i <= inputs.Extent(); ++i) out.push_back(fingerprintOf(inputs(i)));
    return out;
}

/// The kind of each of an edge's curves, in their order, and the range of each that has one, to
/// the bit: a null 3-D curve's range (a degenerated edge's) does not go through the binary
/// format.
std::vector<std::uint64_t> curvesOf(const TopoDS_Shape& shape) {
    std::vector<std::uint64_t> out;
    const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(shape.TShape());
    if (edge.IsNull()) return out;
    for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
        const Handle(BRep_CurveRepresentation)& representation = it.Value();
        out.push_back(representation->IsCurve3D()                 ? 1
                      : representation->IsCurveOnClosedSurface() ? 3
                      : representation->IsCurveOnSurface()       ? 2
                      : representation->IsRegularity()           ? 4
                                                                  : 5);
        if (const Handle(BRep_GCurve) curve = Handle(BRep_GCurve)::DownCast(representation); !curve.IsNull()) {
            out.push_back(bitsOf(curve->First()));
            out.push_back(bitsOf(curve->Last()));
        }
    }
    return out;
}

/// The points a vertex holds on curves and surfaces, and their parameters: what a change of its
/// tolerance alone leaves as it was.
std::vector<std::uint64_t> pointsOf(const TopoDS_Shape& shape) {
    std::vector<std::uint64_t> out;
    const Handle(BRep_TVertex) vertex = Handle(BRep_TVertex)::DownCast(shape.TShape());
    if (vertex.IsNull()) return out;
    for (BRep_ListIteratorOfListOfPointRepresentation it(vertex->Points()); it.More(); it.Next()) {
        const Handle(BRep_PointRepresentation)& point = it.Value();
        out.push_back(reinterpret_cast<std::uintptr_t>(point.get()));
        out.push_back(bitsOf(point->Parameter()));
        if (point->IsPointOnSurface()) out.push_back(bitsOf(point->Parameter2()));
    }
    return out;
}

/// The geometry a face or an edge refers to: its surface, or its curves and the surfaces of its
/// curves on surfaces.
template <class Visit>
void geometryOf(const TopoDS_Shape& shape, Visit&& visit) {
    // Every geometry is passed as what it is, a transient of the kernel.
    const auto seen = [&](const Standard_Transient* g) { visit(g); };
    const Handle(TopoDS_TShape)& tshape = shape.TShape();
    if (const Handle(BRep_TFace) face = Handle(BRep_TFace)::DownCast(tshape); !face.IsNull()) {
        seen(face->Surface().get());
    } else if (const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(tshape); !edge.IsNull()) {
        // Kind by kind, so that the order does not hang on where a copy puts its 3-D curve.
        for (int pass = 0; pass < 3; ++pass) {
            for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
                const Handle(BRep_CurveRepresentation)& representation = it.Value();
                if (pass == 0 && representation->IsCurve3D()) seen(representation->Curve3D().get());
                if (pass == 1 && representation->IsCurveOnSurface()) {
                    seen(representation->PCurve().get());
                    if (representation->IsCurveOnClosedSurface()) seen(representation->PCurve2().get());
                    seen(representation->Surface().get());
                }
                if (pass == 2 && representation->IsRegularity() && !representation->IsCurveOnSurface()) {
                    seen(representation->Surface().get());
                    seen(representation->Surface2().get());
                }
            }
        }
    }
}

/// The distinct geometry of the shapes in the order they and their references come.
std::vector<const Standard_Transient*> distinctGeometry(const TopTools_IndexedMapOfShape& shapes) {
    std::vector<const Standard_Transient*> out;
    std::unordered_set<const Standard_Transient*> seen;
    for (int j = 1; j <= shapes.Extent(); ++j)
        geometryOf(shapes(j), [&](const Standard_Transient* g) {
            if (g != nullptr && seen.insert(g).second) out.push_back(g);
        });
    return out;
}

/// The result's geometry that is the input's own: the position of each among the result's
/// distinct geometry and among the input's.
std::vector<std::pair<std::size_t, std::size_t>> sharedGeometry(const TopTools_IndexedMapOfShape& made,
                                                                const std::vector<const Standard_Transient*>& own) {
    std::unordered_map<const Standard_Transient*, std::size_t> position;
    for (std::size_t k = 0; k < own.size(); ++k) position.emplace(own[k], k);
    std::vector<std::pair<std::size_t, std::size_t>> out;
    const std::vector<const Standard_Transient*> theirs = distinctGeometry(made);
    for (std::size_t m = 0; m < theirs.size(); ++m)
        if (auto at = position.find(theirs[m]); at != position.end()) out.emplace_back(m, at->second);
    return out;
}

/// Calls visit with the datum of each factor of a location.
template <class Visit>
void datumsOf(const TopLoc_Location& location, Visit&& visit) {
    for (TopLoc_Location at = location; !at.IsIdentity(); at = at.NextLocation()) visit(at.FirstDatum().get());
}

/// The locations a shape's own geometry is placed by: a face's surface, an edge's curves and
/// surfaces, a vertex's points.
template <class Visit>
void geometryLocationsOf(const Handle(TopoDS_TShape)& tshape, Visit&& visit) {
    if (const Handle(BRep_TFace) face = Handle(BRep_TFace)::DownCast(tshape); !face.IsNull()) {
        visit(face->Location());
    } else if (const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(tshape); !edge.IsNull()) {
        for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
            visit(it.Value()->Location());
            if (it.Value()->IsRegularity()) visit(it.Value()->Location2());
        }
    } else if (const Handle(BRep_TVertex) vertex = Handle(BRep_TVertex)::DownCast(tshape); !vertex.IsNull()) {
        for (BRep_ListIteratorOfListOfPointRepresentation it(vertex->Points()); it.More(); it.Next())
            visit(it.Value()->Location());
    }
}

/// The distinct datums of the locations in a shape, in the order its tree meets them: the
/// shape's own location, then for each shape once the locations of its geometry and of its
/// children. A copy meets its datums in the same order as the shape it copies.
std::vector<const TopLoc_Datum3D*> distinctDatums(const TopoDS_Shape& root) {
    std::vector<const TopLoc_Datum3D*> out;
    std::unordered_set<const TopLoc_Datum3D*> seen;
    std::unordered_set<const TopoDS_TShape*> visited;
    const auto add = [&](const TopLoc_Location& location) {
        datumsOf(location, [&](const TopLoc_Datum3D* d) {
            if (seen.insert(d).second) out.push_back(d);
        });
    };
    const auto walk = [&](const auto& self, const TopoDS_Shape& shape) -> void {
        if (shape.IsNull() || !visited.insert(shape.TShape().get()).second) return;
        geometryLocationsOf(shape.TShape(), add);
        for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
            add(it.Value().Location());
            self(self, it.Value());
        }
    };
    add(root.Location());
    walk(walk, root);
    return out;
}

/// The result's location datums that are the input's own: the position of each among the
/// result's distinct datums and among the input's.
std::vector<std::pair<std::size_t, std::size_t>> sharedDatums(const TopoDS_Shape& made,
                                                              const std::vector<const TopLoc_Datum3D*>& own) {
    std::unordered_map<const TopLoc_Datum3D*, std::size_t> position;
    for (std::size_t k = 0; k < own.size(); ++k) position.emplace(own[k], k);
    std::vector<std::pair<std::size_t, std::size_t>> out;
    const std::vector<const TopLoc_Datum3D*> theirs = distinctDatums(made);
    for (std::size_t m = 0; m < theirs.size(); ++m)
        if (auto at = position.find(theirs[m]); at != position.end()) out.emplace_back(m, at->second);
    return out;
}

using DatumSwap = std::unordered_map<const TopLoc_Datum3D*, Handle(TopLoc_Datum3D)>;

/// The location with each datum of the swap replaced by the one it stands for; the location
/// itself when it holds none of them.
TopLoc_Location relocated(const TopLoc_Location& location, const DatumSwap& swap) {
    if (location.IsIdentity() || swap.empty()) return location;
    const TopLoc_Location rest = relocated(location.NextLocation(), swap);
    const auto at = swap.find(location.FirstDatum().get());
    if (at == swap.end() && rest.IsEqual(location.NextLocation())) return location;
    const Handle(TopLoc_Datum3D) datum = at == swap.end() ? location.FirstDatum() : at->second;
    return rest * TopLoc_Location(datum).Powered(location.FirstPower());
}

/// Whether a copy of a location's datum places things where the original does.
bool sameDatum(const TopLoc_Datum3D& copy, const TopLoc_Datum3D& original) {
    const gp_Trsf& a = copy.Transformation();
    const gp_Trsf& b = original.Transformation();
    if (a.Form() != b.Form() || std::abs(a.ScaleFactor() - b.ScaleFactor()) > 1e-12) return false;
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 4; ++column)
            if (std::abs(a.Value(row, column) - b.Value(row, column)) > 1e-12 * (1.0 + std::abs(b.Value(row, column))))
                return false;
    return true;
}

/// The swap that puts the input's own datums back into the copy of a result wherever the
/// result shared them; none when the copy's datums are not the ones the child counted.
std::optional<DatumSwap> datumSwap(const TopoDS_Shape& copy, const TopoDS_Shape& input, std::size_t datumCount,
                                   const std::vector<std::pair<std::size_t, std::size_t>>& shared) {
    const std::vector<const TopLoc_Datum3D*> theirs = distinctDatums(copy);
    const std::vector<const TopLoc_Datum3D*> own = distinctDatums(input);
    if (theirs.size() != datumCount) return std::nullopt;
    DatumSwap swap;
    for (const auto& [m, k] : shared) {
        if (m >= theirs.size() || k >= own.size() || !sameDatum(*theirs[m], *own[k])) return std::nullopt;
        swap.emplace(theirs[m], Handle(TopLoc_Datum3D)(const_cast<TopLoc_Datum3D*>(own[k])));
    }
    return swap;
}

/// Places the geometry of every shape of the copy by the swapped datums.
void relocateGeometry(const TopTools_IndexedMapOfShape& made, const DatumSwap& swap) {
    if (swap.empty()) return;
    std::unordered_set<const TopoDS_TShape*> done;
    for (int j = 1; j <= made.Extent(); ++j) {
        const Handle(TopoDS_TShape)& tshape = made(j).TShape();
        if (!done.insert(tshape.get()).second) continue;
        if (const Handle(BRep_TFace) face = Handle(BRep_TFace)::DownCast(tshape); !face.IsNull()) {
            face->Location(relocated(face->Location(), swap));
        } else if (const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(tshape); !edge.IsNull()) {
            for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->ChangeCurves()); it.More(); it.Next()) {
                Handle(BRep_CurveRepresentation)& representation = it.ChangeValue();
                if (representation->IsRegularity() && !representation->IsCurveOnSurface()) {
                    representation = new BRep_CurveOn2Surfaces(
                        representation->Surface(), representation->Surface2(), relocated(representation->Location(), swap),
                        relocated(representation->Location2(), swap), representation->Continuity());
                } else {
                    representation->Location(relocated(representation->Location(), swap));
                }
            }
        } else if (const Handle(BRep_TVertex) vertex = Handle(BRep_TVertex)::DownCast(tshape); !vertex.IsNull()) {
            for (BRep_ListIteratorOfListOfPointRepresentation it(vertex->ChangePoints()); it.More(); it.Next())
                it.ChangeValue()->Location(relocated(it.Value()->Location(), swap));
        }
    }
}

/// The shapes as the children of one compound, in their order.
TopoDS_Shape compoundOf(const std::vector<Shape>& shapes) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const Shape& shape : shapes) builder.Add(compound, shape.occ());
    return compound;
}

/// The input of a rehearsal as it was before its operation ran in the child: the index of its
/// shapes, their fingerprints and the points of its vertices, and its distinct geometry and
/// location datums in the order the parent, which never ran the operation, meets them. They
/// are held, so that none is freed and its address taken again while the operation runs.
struct InputBefore {
    TopTools_IndexedMapOfShape inputs;
    std::vector<std::vector<std::uint64_t>> fingerprints;
    std::vector<std::vector<std::uint64_t>> points;
    std::vector<Handle(Standard_Transient)> geometry;
    std::vector<Handle(TopLoc_Datum3D)> datums;

    explicit InputBefore(const TopoDS_Shape& input) {
        TopExp::MapShapes(input, inputs);
        fingerprints = fingerprintsOf(inputs);
        for (int i = 1; i <= inputs.Extent(); ++i) points.push_back(pointsOf(inputs(i)));
        for (const Standard_Transient* g : distinctGeometry(inputs))
            geometry.emplace_back(const_cast<Standard_Transient*>(g));
        for (const TopLoc_Datum3D* d : distinctDatums(input)) datums.emplace_back(const_cast<TopLoc_Datum3D*>(d));
    }

    std::vector<const Standard_Transient*> geometryList() const {
        std::vector<const Standard_Transient*> out;
        for (const Handle(Standard_Transient)& g : geometry) out.push_back(g.get());
        return out;
    }
    std::vector<const TopLoc_Datum3D*> datumList() const {
        std::vector<const TopLoc_Datum3D*> out;
        for (const Handle(TopLoc_Datum3D)& d : datums) out.push_back(d.get());
        return out;
    }
};

/// Fingerprint positions: the TShape's number of children and its flags, and a face's
/// tolerance.
constexpr std::size_t kChildrenAt = 1;
constexpr std::size_t kFlagsAt = 2;
constexpr std::size_t kFaceToleranceAt = 3;

/// Whether the parent can make the change the operation made in place to the input's shape
/// from the child's copy of it: a vertex's tolerance and point (its points on curves and
/// surfaces as they were), an edge's tolerance, flags and curves, a face's tolerance; the
/// shape's children and flags as they were.
bool takesInPlaceChange(const TopoDS_Shape& shape, const std::vector<std::uint64_t>& before,
                        const std::vector<std::uint64_t>& pointsBefore) {
    const std::vector<std::uint64_t> now = fingerprintOf(shape);
    if (now.size() <= kFlagsAt || before.size() <= kFlagsAt || now[kChildrenAt] != before[kChildrenAt] ||
        now[kFlagsAt] != before[kFlagsAt])
        return false;
    switch (shape.ShapeType()) {
    case TopAbs_VERTEX: return pointsOf(shape) == pointsBefore;
    // An edge's curves are taken over whole, however many it holds now.
    case TopAbs_EDGE: return true;
    case TopAbs_FACE:
        if (now.size() != before.size()) return false;
        for (std::size_t k = 0; k < now.size(); ++k)
            if (k != kFaceToleranceAt && now[k] != before[k]) return false;
        return true;
    default: return false;
    }
}

/// The child's report of the result back.take() gives: the history of each of the input's
/// shapes (its index in inputs; whether it was removed; the indices and orientations of its
/// modified and generated shapes among the result's), the shapes the result keeps of the input
/// (the index of each among the result's and among the input's), the location datums the result
/// shares with the input, the shapes of the input the operation changed in place (the index of
/// each among the result's and among the input's), then the result, the shapes its history
/// names outside it and the input's changed shapes it does not hold in the binary format; the
/// shapes of those are indexed after the result's. A result that keeps some of the input
/// carries the changes the operation made in place to the input's shapes, so that the parent's
/// own shapes hold them as they would had it run the operation. None when it made one the
/// parent cannot take over (takesInPlaceChange), and whenever the history names a null shape.
std::optional<std::string> handedBack(const detail::HandBack& back, const InputBefore& before) {
    const TopTools_IndexedMapOfShape& inputs = before.inputs;
    const auto [shape, history] = back.take();
    if (shape.isNull()) return std::nullopt;
    // The shapes the history names outside the result go with it, after it, sharing what they
    // share with it; their shapes are indexed after the result's.
    TopTools_IndexedMapOfShape made;
    TopExp::MapShapes(shape.occ(), made);
    std::vector<TopoDS_Shape> outside;
    for (int i = 1; i <= inputs.Extent(); ++i) {
        if (!BRepTools_History::IsSupportedType(inputs(i))) continue;
        const Shape original = Shape::fromOcc(inputs(i));
        for (const std::vector<Shape>& images : {history.modified(original), history.generated(original)})
            for (const Shape& image : images) {
                if (image.isNull()) return std::nullopt;
                if (made.Contains(image.occ())) continue;
                outside.push_back(image.occ());
                TopExp::MapShapes(image.occ(), made);
            }
    }
    std::unordered_set<const TopoDS_TShape*> own;
    for (int i = 1; i <= inputs.Extent(); ++i) own.insert(inputs(i).TShape().get());
    const auto keptOf = [&](std::vector<std::pair<int, int>>& kept) {
        kept.clear();
        for (int j = 1; j <= made.Extent(); ++j) {
            if (const int i = inputs.FindIndex(made(j)); i != 0) kept.emplace_back(j, i);
            // A shape of the input placed anew would come back as a copy.
            else if (own.count(made(j).TShape().get()) != 0) return false;
        }
        return true;
    };
    std::vector<std::pair<int, int>> kept;
    if (!keptOf(kept)) return std::nullopt;
    // The input stays the parent's: where the operation changed its shapes in place, the run
    // there would change them too, and whatever is made from the input later with them. The
    // changed shapes go with the result, those it does not hold after everything else.
    std::vector<int> changed;
    std::vector<TopoDS_Shape> extra;
    if (!kept.empty()) {
        for (int i = 1; i <= inputs.Extent(); ++i) {
            const std::size_t at = static_cast<std::size_t>(i - 1);
            if (fingerprintOf(inputs(i)) == before.fingerprints[at]) continue;
            if (!takesInPlaceChange(inputs(i), before.fingerprints[at], before.points[at])) return std::nullopt;
            changed.push_back(i);
            if (made.Contains(inputs(i))) continue;
            extra.push_back(inputs(i));
            TopExp::MapShapes(inputs(i), made);
        }
        if (!extra.empty() && !keptOf(kept)) return std::nullopt;
    }
    std::vector<std::string> lines;
    const auto add = [&](const std::vector<Shape>& images, std::string& line) {
        // Appended piece by piece: GCC 12 takes `" " + std::to_string(n)` for an overlapping copy.
        const auto append = [&line](long long number) {
            line += ' ';
            line += std::to_string(number);
        };
        append(static_cast<long long>(images.size()));
        for (const Shape& image : images) {
            const int j = made.FindIndex(image.occ());
            if (j == 0) return false;
            append(j);
            append(static_cast<int>(image.occ().Orientation()));
        }
        return true;
    };
    for (int i = 1; i <= inputs.Extent(); ++i) {
        if (!BRepTools_History::IsSupportedType(inputs(i))) continue;
        const Shape original = Shape::fromOcc(inputs(i));
        const bool removed = history.isRemoved(original);
        const std::vector<Shape> modified = history.modified(original);
        const std::vector<Shape> generated = history.generated(original);
        if (!removed && modified.empty() && generated.empty()) continue;
        // A shape removed that the history also holds as modified or generated cannot be
        // recorded so there: the record would drop one of the two, and the parent would find
        // other images than a run of its own finds.
        if (removed && !changed.empty() && (!modified.empty() || !generated.empty())) return std::nullopt;
        std::string line = std::to_string(i) + (removed ? " 1" : " 0");
        if (!add(modified, line) || !add(generated, line)) return std::nullopt;
        lines.push_back(std::move(line));
    }
    std::ostringstream report;
    report << kHandedBack << "\n" << lines.size() << "\n";
    for (const std::string& line : lines) report << line << "\n";
    report << kept.size() << "\n";
    for (const auto& [j, i] : kept) report << j << " " << i << "\n";
    // The geometry the new shapes share with the input is the input's own here too.
    const auto geometry =
        kept.empty() ? std::vector<std::pair<std::size_t, std::size_t>>() : sharedGeometry(made, before.geometryList());
    report << (kept.empty() ? 0 : distinctGeometry(made).size()) << " " << geometry.size() << "\n";
    for (const auto& [m, k] : geometry) report << m << " " << k << "\n";
    std::vector<Shape> written{shape};
    for (const TopoDS_Shape& image : outside) written.push_back(Shape::fromOcc(image));
    for (const TopoDS_Shape& shape : extra) written.push_back(Shape::fromOcc(shape));
    const TopoDS_Shape all = compoundOf(written);
    const auto datums =
        kept.empty() ? std::vector<std::pair<std::size_t, std::size_t>>() : sharedDatums(all, before.datumList());
    report << (kept.empty() ? 0 : distinctDatums(all).size()) << " " << datums.size() << "\n";
    for (const auto& [m, k] : datums) report << m << " " << k << "\n";
    report << changed.size() << "\n";
    for (const int i : changed) {
        report << made.FindIndex(inputs(i)) << " " << i;
        const std::vector<std::uint64_t> ranges = curvesOf(inputs(i));
        report << " " << ranges.size();
        for (const std::uint64_t bits : ranges) report << " " << bits;
        report << "\n";
    }
    report << outside.size() + extra.size() << "\n";
    if (!writeBinaryShapes(written, report)) return std::nullopt;
    return report.str();
}

/// Whether a copy of geometry is the same as the original: of the same type, and at the same
/// points at a few parameters (to the last bits that a copy's normalised directions change).
bool sameGeometry(const Standard_Transient* copy, const Standard_Transient* original) {
    if (copy->DynamicType() != original->DynamicType()) return false;
    const auto same3 = [](const gp_Pnt& p, const gp_Pnt& q) { return p.Distance(q) <= 1e-12 * (1.0 + p.XYZ().Modulus()); };
    const auto same2 = [](const gp_Pnt2d& p, const gp_Pnt2d& q) { return p.Distance(q) <= 1e-12 * (1.0 + p.XY().Modulus()); };
    constexpr double kAt[] = {0.0, 0.37, 1.3};
    if (const auto* a = dynamic_cast<const Geom_Surface*>(copy)) {
        const auto* b = static_cast<const Geom_Surface*>(original);
        for (double u : kAt)
            for (double v : kAt)
                if (!same3(a->Value(u, v), b->Value(u, v))) return false;
        return true;
    }
    if (const auto* a = dynamic_cast<const Geom_Curve*>(copy)) {
        const auto* b = static_cast<const Geom_Curve*>(original);
        for (double t : kAt)
            if (!same3(a->Value(t), b->Value(t))) return false;
        return true;
    }
    if (const auto* a = dynamic_cast<const Geom2d_Curve*>(copy)) {
        const auto* b = static_cast<const Geom2d_Curve*>(original);
        for (double t : kAt)
            if (!same2(a->Value(t), b->Value(t))) return false;
        return true;
    }
    return false;
}

/// Puts the input's own geometry back into the copy of a result wherever the result shared it
/// (a face kept on its surface, an edge on a kept face): the copy's shapes then refer to the
/// same surfaces and curves as the shapes kept beside them. False when the copy's geometry is
/// not the one the child counted.
bool restoreSharedGeometry(const TopTools_IndexedMapOfShape& made, const TopTools_IndexedMapOfShape& inputs,
                           std::size_t geometryCount, const std::vector<std::pair<std::size_t, std::size_t>>& shared) {
    const std::vector<const Standard_Transient*> theirs = distinctGeometry(made);
    const std::vector<const Standard_Transient*> own = distinctGeometry(inputs);
    if (theirs.size() != geometryCount) return false;
    std::unordered_map<const Standard_Transient*, Standard_Transient*> swap;
    for (const auto& [m, k] : shared) {
        if (m >= theirs.size() || k >= own.size() || !sameGeometry(theirs[m], own[k])) return false;
        swap.emplace(theirs[m], const_cast<Standard_Transient*>(own[k]));
    }
    if (swap.empty()) return true;
    const auto surface = [&](const Handle(Geom_Surface)& g) {
        auto at = swap.find(g.get());
        return at == swap.end() ? g : Handle(Geom_Surface)(static_cast<Geom_Surface*>(at->second));
    };
    const auto curve = [&](const Handle(Geom_Curve)& g) {
        auto at = swap.find(g.get());
        return at == swap.end() ? g : Handle(Geom_Curve)(static_cast<Geom_Curve*>(at->second));
    };
    const auto pcurve = [&](const Handle(Geom2d_Curve)& g) {
        auto at = swap.find(g.get());
        return at == swap.end() ? g : Handle(Geom2d_Curve)(static_cast<Geom2d_Curve*>(at->second));
    };
    for (int j = 1; j <= made.Extent(); ++j) {
        const Handle(TopoDS_TShape)& tshape = made(j).TShape();
        if (const Handle(BRep_TFace) face = Handle(BRep_TFace)::DownCast(tshape); !face.IsNull()) {
            face->Surface(surface(face->Surface()));
            continue;
        }
        const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(tshape);
        if (edge.IsNull()) continue;
        for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->ChangeCurves()); it.More(); it.Next()) {
            Handle(BRep_CurveRepresentation)& representation = it.ChangeValue();
            if (representation->IsCurve3D()) representation->Curve3D(curve(representation->Curve3D()));
            if (representation->IsCurveOnClosedSurface()) {
                const Handle(BRep_CurveOnClosedSurface) closed = Handle(BRep_CurveOnClosedSurface)::DownCast(representation);
                if (closed.IsNull()) return false;
                Handle(BRep_CurveOnClosedSurface) made2 = new BRep_CurveOnClosedSurface(
                    pcurve(closed->PCurve()), pcurve(closed->PCurve2()), surface(closed->Surface()), closed->Location(),
                    closed->Continuity());
                made2->SetRange(closed->First(), closed->Last());
                gp_Pnt2d a, b;
                closed->UVPoints(a, b);
                made2->SetUVPoints(a, b);
                closed->UVPoints2(a, b);
                made2->SetUVPoints2(a, b);
                representation = made2;
            } else if (representation->IsCurveOnSurface()) {
                const Handle(BRep_CurveOnSurface) on = Handle(BRep_CurveOnSurface)::DownCast(representation);
                if (on.IsNull()) return false;
                Handle(BRep_CurveOnSurface) made1 = new BRep_CurveOnSurface(pcurve(on->PCurve()), surface(on->Surface()), on->Location());
                made1->SetRange(on->First(), on->Last());
                gp_Pnt2d a, b;
                on->UVPoints(a, b);
                made1->SetUVPoints(a, b);
                representation = made1;
            } else if (representation->IsRegularity()) {
                representation = new BRep_CurveOn2Surfaces(surface(representation->Surface()), surface(representation->Surface2()),
                                                           representation->Location(), representation->Location2(),
                                                           representation->Continuity());
            }
        }
    }
    // Nothing of the copy may still hold a copy of the input's geometry.
    for (const Standard_Transient* g : distinctGeometry(made))
        if (swap.count(g) != 0) return false;
    return true;
}

/// A copy of a shape with some of its shapes replaced by the ones they copy: each shape that
/// holds a replaced one, or a location to be swapped, is made anew with the same geometry,
/// tolerance and flags around the replacements. Shapes are matched by what they are, wherever
/// they are placed; every location is given the input's datums where the swap has them.
class KeptShapes {
public:
    explicit KeptShapes(const DatumSwap& swap) : m_swap(swap) {}

    void keep(const TopoDS_Shape& copy, const TopoDS_Shape& original) {
        m_done.Bind(bare(copy), bare(original));
    }

    TopoDS_Shape of(const TopoDS_Shape& shape) {
        return bareOf(bare(shape)).Located(relocated(shape.Location(), m_swap)).Oriented(shape.Orientation());
    }

private:
    static TopoDS_Shape bare(const TopoDS_Shape& shape) {
        return shape.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
    }

    TopoDS_Shape bareOf(const TopoDS_Shape& key) {
        if (const TopoDS_Shape* done = m_done.Seek(key)) return *done;
        std::vector<TopoDS_Shape> children;
        bool changed = false;
        for (TopoDS_Iterator it(key, Standard_False, Standard_False); it.More(); it.Next()) {
            children.push_back(of(it.Value()));
            changed = changed || !children.back().IsEqual(it.Value());
        }
        TopoDS_Shape made = key;
        if (changed) {
            made = key.EmptyCopied();
            made.Closed(key.Closed());
            made.Orientable(key.Orientable());
            made.Convex(key.Convex());
            made.Infinite(key.Infinite());
            BRep_Builder builder;
            if (key.ShapeType() == TopAbs_FACE)
                builder.NaturalRestriction(TopoDS::Face(made), BRep_Tool::NaturalRestriction(TopoDS::Face(key)));
            if (key.ShapeType() == TopAbs_EDGE) {
                const TopoDS_Edge& from = TopoDS::Edge(key);
                const TopoDS_Edge& to = TopoDS::Edge(made);
                builder.SameParameter(to, BRep_Tool::SameParameter(from));
                builder.SameRange(to, BRep_Tool::SameRange(from));
                builder.Degenerated(to, BRep_Tool::Degenerated(from));
            }
            for (const TopoDS_Shape& child : children) builder.Add(made, child);
        }
        m_done.Bind(key, made);
        return made;
    }

    const DatumSwap& m_swap;
    TopTools_DataMapOfShapeShape m_done;
};

/// Gives the copy of an edge's curves the ranges the child's edge has (curvesOf); false when the
/// copy does not hold curves of the same kinds in the same order.
bool setRanges(const TopoDS_Shape& copy, const std::vector<std::uint64_t>& ranges) {
    const std::vector<std::uint64_t> own = curvesOf(copy);
    if (own.size() != ranges.size()) return false;
    const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(copy.TShape());
    if (edge.IsNull()) return true;
    std::size_t k = 0;
    for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->ChangeCurves()); it.More(); it.Next()) {
        if (own[k] != ranges[k]) return false;
        ++k;
        const Handle(BRep_GCurve) curve = Handle(BRep_GCurve)::DownCast(it.Value());
        if (curve.IsNull()) continue;
        if (bitsOf(curve->First()) != ranges[k] || bitsOf(curve->Last()) != ranges[k + 1])
            curve->SetRange(realOf(ranges[k]), realOf(ranges[k + 1]));
        k += 2;
    }
    return true;
}

/// Makes in place the change the child's operation made to the input's shape, from the child's
/// copy of it (its geometry the input's own where it shares it): what takesInPlaceChange lets
/// through.
void takeInPlaceChange(const TopoDS_Shape& copy, const TopoDS_Shape& shape) {
    const Handle(TopoDS_TShape)& from = copy.TShape();
    const Handle(TopoDS_TShape)& to = shape.TShape();
    if (const Handle(BRep_TVertex) vertex = Handle(BRep_TVertex)::DownCast(to); !vertex.IsNull()) {
        const Handle(BRep_TVertex) changed = Handle(BRep_TVertex)::DownCast(from);
        vertex->Tolerance(changed->Tolerance());
        vertex->Pnt(changed->Pnt());
    } else if (const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(to); !edge.IsNull()) {
        const Handle(BRep_TEdge) changed = Handle(BRep_TEdge)::DownCast(from);
        edge->Tolerance(changed->Tolerance());
        edge->SameParameter(changed->SameParameter());
        edge->SameRange(changed->SameRange());
        edge->Degenerated(changed->Degenerated());
        edge->ChangeCurves() = changed->Curves();
    } else if (const Handle(BRep_TFace) face = Handle(BRep_TFace)::DownCast(to); !face.IsNull()) {
        face->Tolerance(Handle(BRep_TFace)::DownCast(from)->Tolerance());
    }
    // As the kernel's builder marks a shape it changes (which leaves it to be checked again).
    to->Modified(Standard_True);
}

/// Gives back.give() the result and history of the child's report; false (and nothing given)
/// when the report does not hold them whole.
bool takeHandedBack(const detail::HandBack& back, const std::string& report) {
    try {
        std::istringstream in(report);
        std::string tag;
        std::size_t count = 0;
        if (!(in >> tag >> count) || tag != kHandedBack) return false;
        TopTools_IndexedMapOfShape inputs;
        TopExp::MapShapes(back.input.occ(), inputs);
        struct Image {
            int index;
            int orientation;
        };
        struct Entry {
            int original = 0;
            int removed = 0;
            std::vector<Image> modified;
            std::vector<Image> generated;
        };
        const auto readImages = [&](std::vector<Image>& images) {
            std::size_t n = 0;
            if (!(in >> n) || n > report.size()) return false;
            images.resize(n);
            for (Image& image : images)
                if (!(in >> image.index >> image.orientation) || image.orientation < 0 || image.orientation > 3)
                    return false;
            return true;
        };
        std::vector<Entry> entries(count <= report.size() ? count : 0);
        if (entries.size() != count) return false;
        for (Entry& entry : entries) {
            if (!(in >> entry.original >> entry.removed) || entry.original < 1 || entry.original > inputs.Extent())
                return false;
            if (!readImages(entry.modified) || !readImages(entry.generated)) return false;
        }
        std::size_t keptCount = 0;
        if (!(in >> keptCount) || keptCount > report.size()) return false;
        std::vector<std::pair<int, int>> kept(keptCount);
        for (auto& [j, i] : kept)
            if (!(in >> j >> i) || i < 1 || i > inputs.Extent()) return false;
        std::size_t geometryCount = 0;
        std::size_t sharedCount = 0;
        if (!(in >> geometryCount >> sharedCount) || sharedCount > report.size()) return false;
        std::vector<std::pair<std::size_t, std::size_t>> shared(sharedCount);
        for (auto& [m, k] : shared)
            if (!(in >> m >> k)) return false;
        std::size_t datumCount = 0;
        std::size_t sharedDatumCount = 0;
        if (!(in >> datumCount >> sharedDatumCount) || sharedDatumCount > report.size()) return false;
        std::vector<std::pair<std::size_t, std::size_t>> sharedLocations(sharedDatumCount);
        for (auto& [m, k] : sharedLocations)
            if (!(in >> m >> k)) return false;
        std::size_t changedCount = 0;
        if (!(in >> changedCount) || changedCount > report.size()) return false;
        std::vector<std::pair<int, int>> changed(changedCount);
        std::vector<std::vector<std::uint64_t>> ranges(changedCount);
        for (std::size_t c = 0; c < changedCount; ++c) {
            auto& [j, i] = changed[c];
            std::size_t n = 0;
            if (!(in >> j >> i >> n) || i < 1 || i > inputs.Extent() || n > report.size()) return false;
            ranges[c].resize(n);
            for (std::uint64_t& bits : ranges[c])
                if (!(in >> bits)) return false;
        }
        std::size_t outsideCount = 0;
        if (!(in >> outsideCount) || outsideCount > report.size()) return false;
        if (in.get() != '\n') return false;
        auto shapes = readBinaryShapes(in);
        if (!shapes || shapes->size() != 1 + outsideCount) return false;
        TopTools_IndexedMapOfShape made;
        for (const Shape& one : *shapes) TopExp::MapShapes(one.occ(), made);
        if (!kept.empty() && !restoreSharedGeometry(made, inputs, geometryCount, shared)) return false;
        DatumSwap swap;
        if (!kept.empty()) {
            auto found = datumSwap(compoundOf(*shapes), back.input.occ(), datumCount, sharedLocations);
            if (!found) return false;
            swap = std::move(*found);
            relocateGeometry(made, swap);
        }
        // The shapes the result keeps are the input's own here, and every shape that holds one
        // of them is made again around it, placed by the input's own location datums.
        KeptShapes rebuilt(swap);
        for (const auto& [j, i] : kept) {
            if (j < 1 || j > made.Extent() || made(j).ShapeType() != inputs(i).ShapeType()) return false;
            rebuilt.keep(made(j), inputs(i));
        }
        for (std::size_t c = 0; c < changed.size(); ++c) {
            const auto& [j, i] = changed[c];
            if (kept.empty() || j < 1 || j > made.Extent() || made(j).ShapeType() != inputs(i).ShapeType() ||
                std::find(kept.begin(), kept.end(), std::make_pair(j, i)) == kept.end() ||
                !setRanges(made(j), ranges[c]))
                return false;
        }
        const TopoDS_Shape shape = kept.empty() ? shapes->front().occ() : rebuilt.of(shapes->front().occ());
        if (!kept.empty()) {
            // Each kept shape must sit in the result here just where it sits in the child's.
            TopTools_IndexedMapOfShape result;
            TopExp::MapShapes(shape, result);
            for (std::size_t k = 1; k < shapes->size(); ++k) TopExp::MapShapes(rebuilt.of((*shapes)[k].occ()), result);
            for (const auto& [j, i] : kept)
                if (!result.Contains(inputs(i))) return false;
        }
        Handle(BRepTools_History) history = new BRepTools_History;
        for (const Entry& entry : entries) {
            const TopoDS_Shape& original = inputs(entry.original);
            if (entry.removed != 0) history->Remove(original);
            for (const Image& image : entry.modified) {
                if (image.index < 1 || image.index > made.Extent()) return false;
                history->AddModified(original, rebuilt.of(made(image.index)).Oriented(static_cast<TopAbs_Orientation>(image.orientation)));
            }
            for (const Image& image : entry.generated) {
                if (image.index < 1 || image.index > made.Extent()) return false;
                history->AddGenerated(original, rebuilt.of(made(image.index)).Oriented(static_cast<TopAbs_Orientation>(image.orientation)));
            }
        }
        // Only now that all of it is taken: the changes the operation made in place to the input.
        for (const auto& [j, i] : changed) takeInPlaceChange(made(j), inputs(i));
        back.give(Shape::fromOcc(shape), ShapeHistory::fromOcc(history));
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

/// The child's side: runs body, writes "code\nmessage" of a failure to fd (or, with handBack,
/// the result handed back), and ends without running anything of the parent's exit handlers or
/// flushing its buffers.
[[noreturn]] void rehearse(int fd, const char* operation, const Window& window,
                           const std::function<void(const Message_ProgressRange&)>& body, const detail::HandBack* handBack) {
    g_inRehearsal = true;
    std::optional<Error> failure;
    std::optional<std::string> result;
    // The input's shapes are indexed before the operation runs: the index here is the one the
    // parent, which never ran it, finds.
    std::optional<InputBefore> before;
    try {
        if (handBack != nullptr) before.emplace(handBack->input.occ());
        failure = runWithin(operation, window, body);
    } catch (const detail::RehearsalFailed& failed) {
        failure = failed.error;
    } catch (...) {
        failure = Error{ErrorCode::KernelFailure, std::string(operation) + " failed with an unknown exception"};
    }
    // A result that cannot be handed back is made again in the parent.
    if (!failure && handBack != nullptr) {
        try {
            result = handedBack(*handBack, *before);
        } catch (...) {
            result.reset();
        }
    }
    std::string report;
    if (failure) report = std::to_string(static_cast<int>(failure->code)) + "\n" + failure->message;
    else if (result) report = std::move(*result);
    report.append(kFinishedAt);
    report.append(std::to_string(Clock::now().time_since_epoch().count()));
    detail::writeAll(fd, report);
    ::close(fd);
    ::_exit(failure ? 1 : 0);
}

/// The moment a child's report says it finished, taken off the report; none when it holds none.
std::optional<Clock::time_point> takeFinishedAt(std::string& report) {
    const std::size_t at = report.rfind(kFinishedAt[0]);
    if (at == std::string::npos || at + 1 >= report.size()) return std::nullopt;
    Clock::rep ticks = 0;
    for (std::size_t k = at + 1; k < report.size(); ++k) {
        if (report[k] < '0' || report[k] > '9') return std::nullopt;
        ticks = ticks * 10 + (report[k] - '0');
    }
    report.erase(at);
    return Clock::time_point(Clock::duration(ticks));
}

/// The error a child's report names; a report that cannot be parsed is a plain failure.
Error reportedError(const char* operation, const std::string& report) {
    const std::size_t newline = report.find('\n');
    if (newline != std::string::npos) {
        int code = -1;
        try {
            code = std::stoi(report.substr(0, newline));
        } catch (...) {
        }
        if (code >= 0 && code <= static_cast<int>(ErrorCode::OperationTimedOut))
            return Error{static_cast<ErrorCode>(code), report.substr(newline + 1)};
    }
    return Error{ErrorCode::OperationFailed, std::string(operation) + " failed"};
}

}  // namespace

double operationTimeLimit() { return g_limit.load(); }

void setOperationTimeLimit(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0) g_limit = seconds;
}

OperationTimeLimitWithin::OperationTimeLimitWithin(double seconds, bool counted)
    : m_outer(t_scopedLimit), m_outerCounted(t_scopedCounted) {
    if (std::isfinite(seconds) && seconds > 0.0) {
        t_scopedLimit = seconds;
        t_scopedCounted = counted;
    }
}

OperationTimeLimitWithin::~OperationTimeLimitWithin() {
    t_scopedLimit = m_outer;
    t_scopedCounted = m_outerCounted;
}

OperationBudget::OperationBudget(Clock::time_point deadline) {
    const std::lock_guard<std::mutex> lock(g_budgetMutex);
    m_outer = g_deadline;
    g_deadline = deadline;
}

OperationBudget::~OperationBudget() {
    const std::lock_guard<std::mutex> lock(g_budgetMutex);
    g_deadline = m_outer;
}

bool OperationBudget::spent() {
    const auto deadline = budgetDeadline();
    return deadline && *deadline <= Clock::now();
}

unsigned long OperationBudget::cutShort() { return g_cutShort.load(); }

unsigned long operationsStopped() { return g_stopped.load(); }

unsigned long operationsRehearsed() { return g_rehearsed.load(); }

namespace detail {

bool poolFreeInRehearsal() {
    if (!g_inRehearsal || g_poolRan.load()) return false;
    // On a busy machine the pool's threads would only wait on one another and on the others.
    const std::optional<double> free = processorsFree(/*runningNow=*/true);
    return free && *free >= static_cast<double>(OSD_ThreadPool::DefaultPool()->NbThreads() - 1);
}

void kernelPoolRuns() { g_poolRan = true; }

bool onlyPlanarFaces(const Shape& shape) {
    if (shape.isNull()) return false;
    for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next())
        if (BRepAdaptor_Surface(TopoDS::Face(it.Current()), Standard_False).GetType() != GeomAbs_Plane) return false;
    return true;
}

std::optional<Error> runBounded(const char* operation, const std::function<void(const Message_ProgressRange&)>& body) {
    Error refused;
    const auto window = windowFor(operation, refused);
    if (!window) return refused;
    return runWithin(operation, *window, body);
}

std::vector<std::uint64_t> stateOf(const Shape& shape) {
    std::vector<std::uint64_t> out;
    if (shape.isNull()) return out;
    TopTools_IndexedMapOfShape shapes;
    TopExp::MapShapes(shape.occ(), shapes);
    for (int i = 1; i <= shapes.Extent(); ++i) {
        const std::vector<std::uint64_t> one = fingerprintOf(shapes(i));
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

OperationCounts operationCounts() { return {g_rehearsed.load(), g_stopped.load(), g_cutShort.load()}; }

void setAside(const OperationCounts& from, const OperationCounts& to) {
    if (to.rehearsed >= from.rehearsed) g_rehearsed -= to.rehearsed - from.rehearsed;
    if (to.stopped >= from.stopped) g_stopped -= to.stopped - from.stopped;
    if (to.cutShort >= from.cutShort) g_cutShort -= to.cutShort - from.cutShort;
}

/// What a started rehearsal holds between its start and the taking of its outcome.
struct StartedRehearsal::State {
    const char* operation = nullptr;
    std::function<void(const Message_ProgressRange&)> body;
    const HandBack* handBack = nullptr;
    Clock::time_point started;
    std::optional<Window> window;
    std::optional<Error> refused;  ///< the outcome when no operation may start now
    pid_t pid = -1;
    int fd = -1;
    bool taken = false;
    double seconds = 0.0;

    std::optional<Error> runHere() {
        const auto from = Clock::now();
        std::optional<Error> outcome;
        try {
            outcome = runBounded(operation, body);
        } catch (const RehearsalFailed& failed) {
            outcome = failed.error;
        }
        seconds += std::chrono::duration<double>(Clock::now() - from).count();
        return outcome;
    }
};

StartedRehearsal::StartedRehearsal(const char* operation, std::function<void(const Message_ProgressRange&)> body,
                                   const HandBack* handBack)
    : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    state.operation = operation;
    state.body = std::move(body);
    state.handBack = handBack;
    state.started = Clock::now();
    if (g_inRehearsal || g_threadsBeside.load() > 0) return;
    Error refused;
    state.window = windowFor(operation, refused);
    if (!state.window) {
        state.refused = refused;
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        // No child to rehearse in (no memory or processes left): the operation still runs,
        // within its time limit.
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        rehearse(fds[1], operation, *state.window, state.body, handBack);
    }
    ::close(fds[1]);
    state.pid = pid;
    state.fd = fds[0];
}

StartedRehearsal::~StartedRehearsal() {
    if (!m_state || m_state->pid <= 0) return;
    // Never taken: the child is stopped, and its operation counts as neither rehearsed nor stopped.
    ::kill(m_state->pid, SIGKILL);
    ::close(m_state->fd);
    int status = 0;
    while (::waitpid(m_state->pid, &status, 0) < 0 && errno == EINTR) {
    }
}

double StartedRehearsal::seconds() const { return m_state->seconds; }

bool StartedRehearsal::ready() const {
    const State& state = *m_state;
    if (state.taken || state.pid <= 0) return true;
    if (Clock::now() >= state.window->end) return true;
    pollfd waiting{state.fd, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
}

std::optional<Error> StartedRehearsal::finish() {
    State& state = *m_state;
    if (state.taken) return Error{ErrorCode::OperationFailed, std::string(state.operation) + " was taken already"};
    state.taken = true;
    if (state.refused) return state.refused;
    if (state.pid <= 0) return state.runHere();
    ++g_rehearsed;
    const pid_t pid = state.pid;
    const int fd = state.fd;
    state.pid = -1;
    const Window& window = *state.window;

    // The child ends its report with the moment it finished: a child that finished within its
    // window is not stopped, however late its outcome is taken here.
    std::string report;
    bool timedOut = false;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(window.end - Clock::now()).count();
        // Past the window, a child still writing its report goes on being read while it writes.
        const int wait = left > 0 ? static_cast<int>(std::min<long long>(left, 1000)) : kLateReportMilliseconds;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (left <= 0) {
                timedOut = true;
                break;
            }
            continue;
        }
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::optional<Clock::time_point> finishedAt;
    if (ended) {
        finishedAt = takeFinishedAt(report);
        if (finishedAt && *finishedAt > window.end) timedOut = true;
    }
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    state.seconds = std::chrono::duration<double>((finishedAt && !timedOut ? *finishedAt : Clock::now()) - state.started).count();
    const char* operation = state.operation;
    if (timedOut) return stoppedError(operation, window);
    if (WIFSIGNALED(status)) {
        ++g_stopped;
        const int signal = WTERMSIG(status);
        const char* name = ::strsignal(signal);
        return Error{ErrorCode::KernelFailure, std::string(operation) + " crashed inside the kernel (signal " +
                                                   std::to_string(signal) +
                                                   (name != nullptr ? std::string(", ") + name : std::string()) + ")"};
    }
    if (!WIFEXITED(status)) return Error{ErrorCode::KernelFailure, std::string(operation) + " failed inside the kernel"};
    if (WEXITSTATUS(status) != 0) {
        // A child without a report was ended by something other than the operation's outcome
        // (a sanitizer's report of a crash, say).
        if (report.empty())
            return Error{ErrorCode::KernelFailure, std::string(operation) + " failed inside the kernel (its rehearsal ended with exit code " +
                                                       std::to_string(WEXITSTATUS(status)) + ")"};
        return reportedError(operation, report);
    }
    if (state.handBack != nullptr && !report.empty()) {
        const auto from = Clock::now();
        const bool handedBackWhole = takeHandedBack(*state.handBack, report);
        state.seconds += std::chrono::duration<double>(Clock::now() - from).count();
        if (handedBackWhole) return std::nullopt;
    }
    return state.runHere();
}

KernelThreadBeside::KernelThreadBeside() { ++g_threadsBeside; }
KernelThreadBeside::~KernelThreadBeside() { --g_threadsBeside; }

std::optional<Error> runRehearsed(const char* operation, const std::function<void(const Message_ProgressRange&)>& body,
                                  const HandBack* handBack) {
    return StartedRehearsal(operation, body, handBack).finish();
}

std::optional<double> processorsFree(bool runningNow) {
    double load = 0.0;
    long running = 0;
    // The last minute's load and the threads running now, read together from one line.
    bool read = false;
    if (runningNow)
        if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
            long total = 0;
            read = std::fscanf(file, "%lf %*f %*f %ld/%ld", &load, &running, &total) == 3;
            std::fclose(file);
        }
    if (!read) {
        running = 0;
        if (::getloadavg(&load, 1) != 1) return std::nullopt;
    }
    return static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN)) - std::max(load, static_cast<double>(running));
}

}  // namespace detail
}  // namespace kernel
