// The comparison of two solids over BRepGProp (integrated about a point inside the reference's
// box, so that a part far from the origin keeps its digits) and BRepAlgoAPI_Cut over one
// intersection of the two; the cuts are spared where the two boundaries match face for face.
// The reference is measured on a copy in a thread of its own while the candidate is measured
// (or, prepared ahead, while the caller makes the candidate); where the booleans are needed
// whatever the figures, the candidate is measured on a copy in a thread of its own too, while
// the two solids are intersected.
#include "platform/kernel/ShapeComparison.h"

#include <BOPAlgo_PaveFiller.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <latch>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/MassPropertiesOf.h"

namespace kernel {
namespace {

bool hasSolid(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_SOLID).More(); }

/// The largest distance at which two faces' surfaces and edges still count as one.
constexpr double kBoundaryMatchTolerance = 1e-7;


/// Whether the face is one the fixed Gauss integration is exact on (to about 1e-12): an
/// elementary surface or one swept from a line, circle or ellipse, bounded by lines, circles
/// and ellipses. The adaptive integration's estimate of its own error is not to be trusted on
/// these (on a surface of revolution it misplaced the centre by 2e-6 of the part's size while
/// it claimed 5e-13). A boundary of another curve (the B-spline where a hole meets a cross
/// bore) takes the fixed rule off by some 1e-6 of the face's area and 1e-7 of the volume.
bool integratesExactly(const TopoDS_Face& face) {
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    const GeomAbs_CurveType curve = BRepAdaptor_Curve(edge).GetType();
    if (curve != GeomAbs_Line && curve != GeomAbs_Circle && curve != GeomAbs_Ellipse) return false;
  }
  const BRepAdaptor_Surface surface(face, Standard_False);
  switch (surface.GetType()) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus: return true;
    case GeomAbs_SurfaceOfRevolution:
    case GeomAbs_SurfaceOfExtrusion: {
      const GeomAbs_CurveType basis = surface.BasisCurve()->GetType();
      return basis == GeomAbs_Line || basis == GeomAbs_Circle || basis == GeomAbs_Ellipse;
    }
    default: return false;
  }
}

/// Whether every face of shape is one the fixed integration is exact on.
bool integratesExactly(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    if (!integratesExactly(TopoDS::Face(it.Current()))) return false;
  return true;
}

/// The mass properties of shape about origin: by the fixed integration when it is exact on
/// every face; else (a freeform face, where the fixed one is off by as much as 1e-2) by the
/// adaptive Gauss-Kronrod one, its error held to kVolumePrecision on the centre and the
/// moments as well as on the volume.
MassProperties preciseProperties(const TopoDS_Shape& shape, const gp_Pnt& origin) {
  GProp_GProps props(origin);
  GProp_GProps surface(origin);
  if (integratesExactly(shape)) {
    BRepGProp::VolumeProperties(shape, props);
    BRepGProp::SurfaceProperties(shape, surface);
  } else {
    if (BRepGProp::VolumePropertiesGK(shape, props, kVolumePrecision, /*OnlyClosed=*/Standard_False,
                                      /*IsUseSpan=*/Standard_True, /*CGFlag=*/Standard_True,
                                      /*IFlag=*/Standard_True) < 0.0) {
      props = GProp_GProps(origin);
      BRepGProp::VolumeProperties(shape, props, kVolumePrecision);
    }
    BRepGProp::SurfaceProperties(shape, surface, kVolumePrecision);
  }
  return detail::massPropertiesOf(props, surface);
}

/// The volume of what a boolean difference left; 0 when nothing is left.
double volumeLeft(const TopoDS_Shape& left, const gp_Pnt& origin) {
  if (left.IsNull() || !hasSolid(left)) return 0.0;
  GProp_GProps props(origin);
  BRepGProp::VolumeProperties(left, props, kVolumePrecision);
  // A sliver turned inside out integrates to a negative volume: what is left is its size.
  return std::fabs(props.Mass());
}

/// The volumes of a minus b and of b minus a. Both differences come from one intersection of
/// the two, which is most of their cost: two solids that are nearly one another meet on
/// nearly every face. The intersection runs on all cores; only volumes come of it.
Result<std::pair<double, double>> differenceVolumes(const TopoDS_Shape& a, const TopoDS_Shape& b, const gp_Pnt& origin) {
  TopTools_ListOfShape arguments;
  arguments.Append(a);
  arguments.Append(b);
  BOPAlgo_PaveFiller intersection;
  intersection.SetArguments(arguments);
  intersection.SetRunParallel(Standard_True);
  intersection.Perform();
  if (intersection.HasErrors())
    return makeError(ErrorCode::OperationFailed, "the intersection of the reference and the candidate failed");
  double volumes[2] = {0.0, 0.0};
  const char* const names[2] = {"reference minus candidate", "candidate minus reference"};
  for (int i = 0; i < 2; ++i) {
    BRepAlgoAPI_Cut cut(a, b, intersection, /*bFWD=*/i == 0);
    if (!cut.IsDone() || cut.HasErrors())
      return makeError(ErrorCode::OperationFailed, std::string("the boolean difference ") + names[i] + " failed");
    volumes[i] = volumeLeft(cut.Shape(), origin);
  }
  return std::make_pair(volumes[0], volumes[1]);
}

/// One edge of a face as the boundary match reads it: its kind, its ends and the point at the
/// middle of its parameter range (which an affine change of parameter, a reversal included,
/// keeps), and for a circle or an ellipse its centre and radii.
struct EdgeKey {
  GeomAbs_CurveType kind = GeomAbs_OtherCurve;
  gp_Pnt first, last, middle, centre;
  gp_Dir normal, major;  // a circle's or an ellipse's plane, and an ellipse's major axis
  double radius = 0.0, minorRadius = 0.0;
};

/// One face as the boundary match reads it: its surface, its edges sorted along x by their
/// middles, and, on a sphere or a torus (where one set of edges can bound either of two
/// regions), its area and centroid.
struct FaceKey {
  GeomAbs_SurfaceType kind = GeomAbs_OtherSurface;
  gp_Pnt location;   // a point of the plane, the cylinder's axis, the cone's apex, the centre
  gp_Dir direction;  // the plane's normal, or the axis
  double radius = 0.0, minorRadius = 0.0, angle = 0.0;
  std::vector<EdgeKey> edges;
  double area = 0.0;
  gp_Pnt centroid;
  gp_Pnt sortPoint;  // the first edge's middle: where faces are looked up
};

/// The key of edge; nullopt for a curve the match does not read.
std::optional<EdgeKey> edgeKeyOf(const TopoDS_Edge& edge) {
  const BRepAdaptor_Curve curve(edge);
  EdgeKey key;
  key.kind = curve.GetType();
  const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
  key.first = curve.Value(t0);
  key.last = curve.Value(t1);
  key.middle = curve.Value(0.5 * (t0 + t1));
  switch (key.kind) {
    case GeomAbs_Line: break;
    case GeomAbs_Circle:
      key.centre = curve.Circle().Location();
      key.normal = curve.Circle().Axis().Direction();
      key.radius = curve.Circle().Radius();
      break;
    case GeomAbs_Ellipse:
      key.centre = curve.Ellipse().Location();
      key.normal = curve.Ellipse().Axis().Direction();
      key.major = curve.Ellipse().XAxis().Direction();
      key.radius = curve.Ellipse().MajorRadius();
      key.minorRadius = curve.Ellipse().MinorRadius();
      break;
    default: return std::nullopt;
  }
  return key;
}

/// The key of face; nullopt for a face the match does not read (a surface other than the
/// elementary ones, or an edge of another curve).
std::optional<FaceKey> faceKeyOf(const TopoDS_Face& face, const gp_Pnt& origin) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  FaceKey key;
  key.kind = surface.GetType();
  switch (key.kind) {
    case GeomAbs_Plane:
      key.location = surface.Plane().Location();
      key.direction = surface.Plane().Axis().Direction();
      break;
    case GeomAbs_Cylinder:
      key.location = surface.Cylinder().Location();
      key.direction = surface.Cylinder().Axis().Direction();
      key.radius = surface.Cylinder().Radius();
      break;
    case GeomAbs_Cone:
      key.location = surface.Cone().Apex();
      key.direction = surface.Cone().Axis().Direction();
      key.angle = std::fabs(surface.Cone().SemiAngle());
      break;
    case GeomAbs_Sphere:
      key.location = surface.Sphere().Location();
      key.radius = surface.Sphere().Radius();
      break;
    case GeomAbs_Torus:
      key.location = surface.Torus().Location();
      key.direction = surface.Torus().Axis().Direction();
      key.radius = surface.Torus().MajorRadius();
      key.minorRadius = surface.Torus().MinorRadius();
      break;
    default: return std::nullopt;
  }
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    std::optional<EdgeKey> edgeKey = edgeKeyOf(edge);
    if (!edgeKey) return std::nullopt;
    key.edges.push_back(*edgeKey);
  }
  if (key.edges.empty()) return std::nullopt;
  std::sort(key.edges.begin(), key.edges.end(),
            [](const EdgeKey& a, const EdgeKey& b) { return a.middle.X() < b.middle.X(); });
  key.sortPoint = key.edges.front().middle;
  if (key.kind == GeomAbs_Sphere || key.kind == GeomAbs_Torus) {
    GProp_GProps props(origin);
    BRepGProp::SurfaceProperties(face, props);
    key.area = props.Mass();
    key.centroid = props.CentreOfMass();
  }
  return key;
}

/// The sine of the angle between u and v (either way along).
double across(const gp_Dir& u, const gp_Dir& v) { return gp_Vec(u).CrossMagnitude(gp_Vec(v)); }

bool sameEdge(const EdgeKey& a, const EdgeKey& b, double tolerance, double angularTolerance) {
  if (a.kind != b.kind || a.middle.Distance(b.middle) > tolerance) return false;
  const bool ends = (a.first.Distance(b.first) <= tolerance && a.last.Distance(b.last) <= tolerance) ||
                    (a.first.Distance(b.last) <= tolerance && a.last.Distance(b.first) <= tolerance);
  if (!ends) return false;
  if (a.kind == GeomAbs_Line) return true;
  // A circle or an ellipse of one centre, plane, axes and radii through the same ends and
  // middle is the same arc.
  return a.centre.Distance(b.centre) <= tolerance && std::fabs(a.radius - b.radius) <= tolerance &&
         std::fabs(a.minorRadius - b.minorRadius) <= tolerance &&
         across(a.normal, b.normal) <= angularTolerance &&
         across(a.major, b.major) <= angularTolerance;
}

bool sameSurface(const FaceKey& a, const FaceKey& b, double tolerance, double angularTolerance) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case GeomAbs_Plane:
      return across(a.direction, b.direction) <= angularTolerance &&
             std::fabs(gp_Vec(a.location, b.location).Dot(gp_Vec(a.direction))) <= tolerance;
    case GeomAbs_Cylinder:
      return std::fabs(a.radius - b.radius) <= tolerance &&
             across(a.direction, b.direction) <= angularTolerance &&
             gp_Vec(a.location, b.location).Crossed(gp_Vec(a.direction)).Magnitude() <= tolerance;
    case GeomAbs_Cone:
      return a.location.Distance(b.location) <= tolerance && std::fabs(a.angle - b.angle) <= angularTolerance &&
             across(a.direction, b.direction) <= angularTolerance;
    case GeomAbs_Sphere: return a.location.Distance(b.location) <= tolerance && std::fabs(a.radius - b.radius) <= tolerance;
    case GeomAbs_Torus:
      return a.location.Distance(b.location) <= tolerance && across(a.direction, b.direction) <= angularTolerance &&
             std::fabs(a.radius - b.radius) <= tolerance && std::fabs(a.minorRadius - b.minorRadius) <= tolerance;
    default: return false;
  }
}

/// Whether every edge of b is an edge of a, one for one (both sorted along x by their middles).
bool sameEdges(const FaceKey& a, const FaceKey& b, double tolerance, double angularTolerance) {
  if (a.edges.size() != b.edges.size()) return false;
  std::vector<char> taken(a.edges.size(), 0);
  for (const EdgeKey& edge : b.edges) {
    auto from = std::lower_bound(a.edges.begin(), a.edges.end(), edge.middle.X() - tolerance,
                                 [](const EdgeKey& e, double x) { return e.middle.X() < x; });
    bool found = false;
    for (auto it = from; it != a.edges.end() && it->middle.X() <= edge.middle.X() + tolerance; ++it) {
      const std::size_t at = static_cast<std::size_t>(it - a.edges.begin());
      if (!taken[at] && sameEdge(*it, edge, tolerance, angularTolerance)) {
        taken[at] = 1;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

bool sameFace(const FaceKey& a, const FaceKey& b, double tolerance, double angularTolerance, double size) {
  if (!sameSurface(a, b, tolerance, angularTolerance) || !sameEdges(a, b, tolerance, angularTolerance)) return false;
  if (a.kind != GeomAbs_Sphere && a.kind != GeomAbs_Torus) return true;
  // The two regions one set of edges bounds on a closed surface differ in area or centroid by
  // far more than these allow.
  return std::fabs(a.area - b.area) <= 1e-6 * std::max(a.area, b.area) && a.centroid.Distance(b.centroid) <= 1e-6 * size;
}

/// The faces of two solids as the boundary match reads them.
struct BoundaryKeys {
  std::vector<FaceKey> a, b;
};

/// The keys of every face of a and of b; nullopt where the two cannot be matched face for face
/// at any tolerance: their faces differ in number, or one of them is a face the match does not
/// read (a surface other than the elementary ones, or an edge of another curve).
std::optional<BoundaryKeys> boundaryKeysOf(const TopoDS_Shape& a, const TopoDS_Shape& b, const gp_Pnt& origin) {
  TopTools_IndexedMapOfShape facesA, facesB;
  TopExp::MapShapes(a, TopAbs_FACE, facesA);
  TopExp::MapShapes(b, TopAbs_FACE, facesB);
  if (facesA.Extent() != facesB.Extent() || facesA.Extent() == 0) return std::nullopt;
  const auto keysOf = [&](const TopTools_IndexedMapOfShape& faces, std::vector<FaceKey>& keys) {
    keys.reserve(static_cast<std::size_t>(faces.Extent()));
    for (int i = 1; i <= faces.Extent(); ++i) {
      std::optional<FaceKey> key = faceKeyOf(TopoDS::Face(faces(i)), origin);
      if (!key) return false;
      keys.push_back(std::move(*key));
    }
    return true;
  };
  BoundaryKeys keys;
  if (!keysOf(facesA, keys.a) || !keysOf(facesB, keys.b)) return std::nullopt;
  return keys;
}

/// Whether the boundaries whose keys these are are one, face for face: each face of b lies on
/// the same surface as one face of a, bounded by the same edges, and no face is left over on
/// either side. Two valid solids bounded alike are one solid, so neither difference leaves
/// anything. A part whose faces are split otherwise is not matched (false), and the
/// differences are left to the booleans.
bool sameBoundary(const BoundaryKeys& keys, double tolerance, double size) {
  const std::vector<FaceKey>& keysA = keys.a;
  const std::vector<FaceKey>& keysB = keys.b;
  // Faces of a sorted along x by the first middle of their sorted edges: a face of b that is
  // the same face has an edge within tolerance of that point, and so its own first middle lies
  // no further along x than tolerance below it.
  std::vector<std::size_t> order(keysA.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t i, std::size_t k) { return keysA[i].sortPoint.X() < keysA[k].sortPoint.X(); });
  std::vector<char> taken(keysA.size(), 0);
  constexpr double kAngularTolerance = 1e-9;
  for (const FaceKey& face : keysB) {
    const double x = face.sortPoint.X();
    auto from = std::lower_bound(order.begin(), order.end(), x - tolerance,
                                 [&](std::size_t i, double value) { return keysA[i].sortPoint.X() < value; });
    bool found = false;
    for (auto it = from; it != order.end() && keysA[*it].sortPoint.X() <= x + tolerance; ++it) {
      if (!taken[*it] && sameFace(keysA[*it], face, tolerance, kAngularTolerance, size)) {
        taken[*it] = 1;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

/// Whether measured lies within allowed; a figure that is no number does not.
bool within(double measured, double allowed) { return measured <= allowed; }

}  // namespace

/// The reference's side of a comparison: the shape the boundary match and the booleans read,
/// the point the properties are integrated about, the box's diagonal, and its properties. A
/// thread of their own finds the box, copies the shape and measures the copy; the caller only
/// starts it.
struct PreparedReference::State {
  TopoDS_Shape reference;
  gp_Pnt origin;
  double size = 0.0;
  std::thread worker;
  /// Counted down once the origin and the size are known, or placeFailure is set.
  std::latch placed{1};
  std::optional<Error> placeFailure;
  /// Set by the thread after placed; read only once it has ended.
  std::optional<MassProperties> properties;
  std::optional<Error> measureFailure;

  /// The box and the copy made: the origin and the size may be read.
  void waitPlaced() { placed.wait(); }
  /// The properties measured: the thread waited for.
  void wait() {
    if (worker.joinable()) worker.join();
  }
  ~State() { wait(); }

  /// The thread's work: the box, the copy, the properties of the copy.
  void run() {
    TopoDS_Shape copy;
    const auto made = detail::guarded<bool>("shape comparison", [&]() -> Result<bool> {
      Bnd_Box box;
      BRepBndLib::AddOptimal(reference, box, /*useTriangulation=*/false, /*useShapeTolerance=*/false);
      if (box.IsVoid()) return makeError(ErrorCode::InvalidArgument, "the reference shape has no extent");
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      origin = gp_Pnt(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));
      size = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
      // Geometry and all: what is measured shares nothing with what the caller goes on with.
      BRepBuilderAPI_Copy copier(reference, /*copyGeom=*/Standard_True, /*copyMesh=*/Standard_False);
      if (!copier.IsDone()) return makeError(ErrorCode::OperationFailed, "the reference shape cannot be copied");
      copy = copier.Shape();
      return true;
    });
    if (!made) placeFailure = made.error();
    placed.count_down();
    if (!made) return;
    auto measured = detail::guarded<MassProperties>(
        "shape comparison", [&]() -> Result<MassProperties> { return preciseProperties(copy, origin); });
    if (measured) properties = *measured;
    else measureFailure = measured.error();
  }
};

PreparedReference::PreparedReference(std::unique_ptr<State> state) : m_state(std::move(state)) {}
PreparedReference::PreparedReference(PreparedReference&&) noexcept = default;
PreparedReference& PreparedReference::operator=(PreparedReference&&) noexcept = default;
PreparedReference::~PreparedReference() = default;

Result<PreparedReference> PreparedReference::prepare(const Shape& reference) {
  if (reference.isNull()) return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  if (!hasSolid(reference.occ()))
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked of a shape without a solid");
  auto state = std::make_unique<State>();
  state->reference = reference.occ();
  State* const started = state.get();
  try {
    started->worker = std::thread([started] { started->run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the reference is measured here and now.
    started->run();
  }
  return PreparedReference(std::move(state));
}

Result<ShapeComparison> compareShapes(const Shape& reference, const Shape& candidate) {
  if (reference.isNull() || candidate.isNull())
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  if (!hasSolid(reference.occ()) || !hasSolid(candidate.occ()))
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked of a shape without a solid");
  auto prepared = PreparedReference::prepare(reference);
  if (!prepared) return prepared.error();
  return compareShapes(*prepared, candidate);
}

namespace {

/// The candidate's properties measured on a copy of it in a thread of its own, while the
/// caller intersects the two solids: the copy is made before the thread starts, so that the
/// thread shares nothing with what the intersection reads (and may mend).
class MeasuredAlongside {
public:
  /// The measuring of candidate about origin started; false (nothing started) where no copy
  /// or no thread is to be had, and the candidate is to be measured in place.
  bool start(const TopoDS_Shape& candidate, const gp_Pnt& origin) {
    const auto copied = detail::guarded<bool>("shape comparison", [&]() -> Result<bool> {
      BRepBuilderAPI_Copy copier(candidate, /*copyGeom=*/Standard_True, /*copyMesh=*/Standard_False);
      if (!copier.IsDone()) return false;
      m_copy = copier.Shape();
      return true;
    });
    if (!copied || !*copied) return false;
    m_origin = origin;
    try {
      m_worker = std::thread([this] {
        m_measured.emplace(detail::guarded<MassProperties>(
            "shape comparison", [&]() -> Result<MassProperties> { return preciseProperties(m_copy, m_origin); }));
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  /// The properties, once the thread has ended.
  Result<MassProperties> take() {
    m_worker.join();
    return std::move(*m_measured);
  }
  ~MeasuredAlongside() {
    if (m_worker.joinable()) m_worker.join();
  }

private:
  TopoDS_Shape m_copy;
  gp_Pnt m_origin;
  std::thread m_worker;
  std::optional<Result<MassProperties>> m_measured;
};

/// The comparison of the prepared reference with candidate. Where the two boundaries cannot be
/// matched face for face, so that the booleans are needed whatever the properties come to, and
/// alongside is set, the candidate is measured on a copy in a thread of its own while the two
/// are intersected here; else it is measured here first, and the booleans follow only where
/// the boundaries do not match. Both orders give the same figures and the same errors.
Result<ShapeComparison> compareWith(const PreparedReference::State& state, const Shape& candidate, bool alongside) {
  PreparedReference::State& reference = const_cast<PreparedReference::State&>(state);
  if (candidate.isNull()) {
    reference.wait();
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  }
  if (!hasSolid(candidate.occ())) {
    reference.wait();
    return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked of a shape without a solid");
  }
  reference.waitPlaced();
  if (reference.placeFailure) {
    reference.wait();
    return *reference.placeFailure;
  }
  const gp_Pnt origin = reference.origin;
  ShapeComparison out;
  out.size = reference.size;
  // The faces of both sides read while the reference's thread may still run (it measures its
  // copy): what the boundary match needs, and whether it can match at all.
  auto keys = detail::guarded<std::optional<BoundaryKeys>>(
      "shape comparison",
      [&]() -> Result<std::optional<BoundaryKeys>> { return boundaryKeysOf(reference.reference, candidate.occ(), origin); });
  const bool differencesNeeded = keys.ok() && !keys->has_value();
  std::optional<Result<MassProperties>> measured;
  std::optional<Result<std::pair<double, double>>> differences;
  MeasuredAlongside beside;
  if (alongside && differencesNeeded && beside.start(candidate.occ(), origin)) {
    differences.emplace(detail::guarded<std::pair<double, double>>(
        "shape comparison",
        [&]() -> Result<std::pair<double, double>> { return differenceVolumes(reference.reference, candidate.occ(), origin); }));
    measured.emplace(beside.take());
  } else {
    // The candidate is measured here while the reference's thread may still run.
    measured.emplace(detail::guarded<MassProperties>(
        "shape comparison", [&]() -> Result<MassProperties> { return preciseProperties(candidate.occ(), origin); }));
  }
  reference.wait();
  if (reference.measureFailure) return *reference.measureFailure;
  if (!*measured) return measured->error();
  out.reference = *reference.properties;
  out.candidate = **measured;
  return detail::guarded<ShapeComparison>("shape comparison", [&]() -> Result<ShapeComparison> {
    const MassProperties& r = out.reference;
    const MassProperties& c = out.candidate;
    if (!(r.volume > 0.0)) return makeError(ErrorCode::InvalidArgument, "the reference shape encloses no volume");

    out.volumeDifference = std::fabs(c.volume - r.volume) / r.volume;
    out.areaDifference = std::fabs(c.surfaceArea - r.surfaceArea) / r.surfaceArea;
    out.centreShift = distance(c.centroid, r.centroid);
    const double largestMoment = std::max({r.principalMoments[0], r.principalMoments[1], r.principalMoments[2]});
    double largestChange = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        const double change = std::fabs(c.inertia[i][k] - r.inertia[i][k]);
        // Written so that a change that is no number is kept.
        if (!(change <= largestChange)) largestChange = change;
      }
    out.momentDifference = largestChange / largestMoment;

    // Two boundaries that lie within d of one another face for face enclose solids whose
    // differences hold no more than about d times the area: matched that closely, the faces
    // leave the differences within half their tolerance, and the booleans are not needed.
    const double area = std::max(r.surfaceArea, c.surfaceArea);
    const double matchTolerance = std::min(kBoundaryMatchTolerance, 0.5 * kShapeVolumeTolerance * r.volume / area);
    if (area > 0.0 && !keys) return keys.error();
    out.boundariesMatched = area > 0.0 && keys->has_value() && sameBoundary(**keys, matchTolerance, out.size);
    if (!out.boundariesMatched) {
      if (!differences) differences.emplace(differenceVolumes(reference.reference, candidate.occ(), origin));
      if (!*differences) return differences->error();
      out.referenceOnly = (*differences)->first;
      out.candidateOnly = (*differences)->second;
    }

    const double leftAllowed = kShapeVolumeTolerance * r.volume;
    const ShapeDifference checks[] = {
        {ShapeAspect::Volume, out.volumeDifference, kShapeVolumeTolerance},
        {ShapeAspect::Area, out.areaDifference, kShapeAreaTolerance},
        {ShapeAspect::Centre, out.centreShift, kShapeCentreTolerance * out.size},
        {ShapeAspect::Moments, out.momentDifference, kShapeMomentTolerance},
        {ShapeAspect::ReferenceOnly, out.referenceOnly, leftAllowed},
        {ShapeAspect::CandidateOnly, out.candidateOnly, leftAllowed},
    };
    for (const ShapeDifference& check : checks)
      if (!within(check.measured, check.allowed)) out.differences.push_back(check);
    return out;
  });
}

}  // namespace

Result<ShapeComparison> compareShapes(const PreparedReference& prepared, const Shape& candidate) {
  if (!prepared.m_state) return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  return compareWith(*prepared.m_state, candidate, /*alongside=*/true);
}

namespace detail {

Result<ShapeComparison> compareShapesInTurn(const PreparedReference& prepared, const Shape& candidate) {
  if (!prepared.m_state) return makeError(ErrorCode::InvalidArgument, "a comparison of shapes asked with a null shape");
  return compareWith(*prepared.m_state, candidate, /*alongside=*/false);
}

}  // namespace detail

}  // namespace kernel
