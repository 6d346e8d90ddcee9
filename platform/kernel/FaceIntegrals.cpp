// Global properties integrated face by face in several threads, added up as BRepGProp adds them.
#include "platform/kernel/FaceIntegrals.h"

#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Sinert.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepGProp_VinertGK.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Real.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/VolumeBeside.h"

namespace kernel::detail {
namespace {

/// What an IntegratingThreadsWithin in force sets.
thread_local std::optional<std::size_t> t_threads;

/// The threads an integration may run in: the caller's, and one more for each processor left
/// free by the load over the last minute and by the threads ready to run now, whichever leaves
/// fewer (the load lags behind the rehearsals that start and end by the second).
std::size_t ThreadsFree() {
  const std::optional<double> free = processorsFree(/*runningNow=*/true);
  if (!free || !(*free >= 1.0)) return 1;
  return std::min(kMostIntegratingThreads, 1 + static_cast<std::size_t>(*free));
}

/// The shape's vertices' mean, the point BRepGProp integrates each face about; none for a shape
/// without vertices (it then takes a point of a triangulation).
std::optional<gp_Pnt> VerticesMean(const TopoDS_Shape& shape) {
  gp_XYZ sum(0.0, 0.0, 0.0);
  int count = 0;
  for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next(), ++count)
    sum += BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).XYZ();
  if (count == 0) return std::nullopt;
  sum /= count;
  return gp_Pnt(sum);
}

/// What perFace gives for each face, in their order, perFace running in as many threads. None
/// where a face has no surface (BRepGProp takes such a face's triangulation, where it has one)
/// or where perFace throws on a face: the caller then integrates the faces as BRepGProp does,
/// and meets the same failure there.
template <class PerFace>
auto FaceIntegrals(const std::vector<TopoDS_Face>& faces, std::size_t threads, const PerFace& perFace)
    -> std::optional<std::vector<std::invoke_result_t<PerFace, const TopoDS_Face&>>> {
  for (const TopoDS_Face& face : faces) {
    TopLoc_Location location;
    if (BRep_Tool::Surface(face, location).IsNull()) return std::nullopt;
  }
  std::vector<std::invoke_result_t<PerFace, const TopoDS_Face&>> out(faces.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (std::size_t i = next++; i < faces.size() && !failed; i = next++) {
      try {
        out[i] = perFace(faces[i]);
      } catch (...) {
        failed = true;
      }
    }
  };
  std::vector<std::thread> helpers;
  {
    // The helpers end before the caller goes on: no child is forked while they run.
    KernelThreadBeside beside;
    for (std::size_t t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error&) {
        break;
      }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
  }
  if (failed) return std::nullopt;
  return out;
}

/// Whether a volume takes the face in: BRepGProp leaves out those neither forward nor reversed.
bool BoundsVolume(const TopoDS_Face& face) {
  return face.Orientation() == TopAbs_FORWARD || face.Orientation() == TopAbs_REVERSED;
}

/// The threads to integrate the faces in: 1 where the caller's alone is to integrate them (too
/// few curved faces for threads to pay, or no processor free). The load is read only where the
/// faces would pay.
std::size_t ThreadsFor(const std::vector<TopoDS_Face>& faces) {
  if (!t_threads) {
    std::size_t curved = 0;
    for (const TopoDS_Face& face : faces) {
      TopLoc_Location location;
      const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
      if (!surface.IsNull() && !surface->IsKind(STANDARD_TYPE(Geom_Plane))) ++curved;
    }
    // Planar faces integrate in microseconds: threads would cost more than they save.
    if (curved < kLeastCurvedFaces) return 1;
  }
  const std::size_t free = t_threads ? *t_threads : ThreadsFree();
  return free < 2 ? 1 : std::min(free, faces.size());
}

/// The shape's faces, where they are to be integrated in threads (threads receives how many);
/// none where the caller's thread alone is to integrate them.
std::optional<std::vector<TopoDS_Face>> FacesToShare(const TopoDS_Shape& shape, std::size_t& threads) {
  threads = 1;
  if (shape.IsNull()) return std::nullopt;
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
  threads = ThreadsFor(faces);
  if (threads < 2) return std::nullopt;
  return faces;
}

/// The shape's faces and the point BRepGProp integrates them about, where they are to be
/// integrated in threads (threads receives how many); none where the caller's thread alone is
/// to integrate them.
struct SharedFaces {
  std::vector<TopoDS_Face> faces;
  gp_Pnt origin;
};
std::optional<SharedFaces> ToShare(const TopoDS_Shape& shape, std::size_t& threads) {
  std::optional<std::vector<TopoDS_Face>> faces = FacesToShare(shape, threads);
  if (!faces) return std::nullopt;
  const std::optional<gp_Pnt> origin = VerticesMean(shape);
  if (!origin) return std::nullopt;
  return SharedFaces{std::move(*faces), *origin};
}

/// props made ready for the figures of shape, as BRepGProp makes it, and each face's figures
/// added to it in the faces' order; their estimates of the error combined by combine.
template <class Integrals, class Combine>
double AddUp(const TopoDS_Shape& shape, GProp_GProps& props, const Integrals& integrals, const Combine& combine) {
  gp_Pnt placed(0.0, 0.0, 0.0);
  placed.Transform(shape.Location());
  props = GProp_GProps(placed);
  double error = 0.0;
  for (const auto& integral : integrals) {
    if (!integral) continue;
    props.Add(integral->first);
    error = combine(error, integral->second);
  }
  return error;
}

/// BRepGProp's integration of the shape's faces (volumes or areas, to eps where it is under 1),
/// run in threads where that pays; the estimate of the error where eps is given.
template <class Inert>
double Integrate(const TopoDS_Shape& shape, GProp_GProps& props, double eps, bool volume) {
  const auto whole = [&]() -> double {
    if (volume) {
      if (eps < 1.0) return BRepGProp::VolumeProperties(shape, props, eps);
      BRepGProp::VolumeProperties(shape, props);
      return 0.0;
    }
    if (eps < 1.0) return BRepGProp::SurfaceProperties(shape, props, eps);
    BRepGProp::SurfaceProperties(shape, props);
    return 0.0;
  };
  std::size_t threads = 1;
  const std::optional<SharedFaces> shared = ToShare(shape, threads);
  if (!shared) return whole();
  const std::vector<TopoDS_Face>& faces = shared->faces;
  // Given a tolerance, BRepGProp integrates a face without wires over the domain of the face
  // before it.
  if (eps < 1.0 && std::any_of(faces.begin(), faces.end(), [](const TopoDS_Face& f) { return f.NbChildren() == 0; }))
    return whole();
  const auto perFace = [&](const TopoDS_Face& face) -> std::optional<std::pair<Inert, double>> {
    if (volume && !BoundsVolume(face)) return std::nullopt;
    BRepGProp_Face surface;
    surface.Load(face);
    const bool natural = face.NbChildren() == 0;
    BRepGProp_Domain domain;
    if (!natural) domain.Init(face);
    Inert integral;
    integral.SetLocation(shared->origin);
    if (eps < 1.0) {
      integral.Perform(surface, domain, eps);
      const double error = integral.GetEpsilon();
      return std::make_pair(integral, error);
    }
    if (natural) integral.Perform(surface);
    else integral.Perform(surface, domain);
    return std::make_pair(integral, 0.0);
  };
  const auto integrals = FaceIntegrals(faces, threads, perFace);
  if (!integrals) return whole();
  return AddUp(shape, props, *integrals, [](double a, double b) { return std::max(a, b); });
}

}  // namespace

void volumeProperties(const TopoDS_Shape& shape, GProp_GProps& props) {
  Integrate<BRepGProp_Vinert>(shape, props, 1.0, true);
}

double volumeProperties(const TopoDS_Shape& shape, GProp_GProps& props, double eps) {
  return Integrate<BRepGProp_Vinert>(shape, props, eps, true);
}

void surfaceProperties(const TopoDS_Shape& shape, GProp_GProps& props) {
  Integrate<BRepGProp_Sinert>(shape, props, 1.0, false);
}

double surfaceProperties(const TopoDS_Shape& shape, GProp_GProps& props, double eps) {
  return Integrate<BRepGProp_Sinert>(shape, props, eps, false);
}

double volumePropertiesGK(const TopoDS_Shape& shape, GProp_GProps& props, double eps, bool useSpans, bool centre,
                          bool inertia) {
  const auto whole = [&] {
    return BRepGProp::VolumePropertiesGK(shape, props, eps, /*OnlyClosed=*/Standard_False, useSpans, centre, inertia);
  };
  std::size_t threads = 1;
  const std::optional<SharedFaces> shared = ToShare(shape, threads);
  if (!shared) return whole();
  const auto perFace = [&](const TopoDS_Face& face) -> std::optional<std::pair<BRepGProp_VinertGK, double>> {
    if (!BoundsVolume(face)) return std::nullopt;
    BRepGProp_Face surface(useSpans);
    surface.Load(face);
    BRepGProp_VinertGK integral;
    integral.SetLocation(shared->origin);
    double error = 0.0;
    if (face.NbChildren() == 0) {
      error = integral.Perform(surface, eps, centre, inertia);
    } else {
      BRepGProp_Domain domain;
      domain.Init(face);
      error = integral.Perform(surface, domain, eps, centre, inertia);
    }
    return std::make_pair(integral, error);
  };
  const auto integrals = FaceIntegrals(shared->faces, threads, perFace);
  // A face that fails ends BRepGProp's integration there, with its own (negative) figure.
  if (!integrals || std::any_of(integrals->begin(), integrals->end(), [](const auto& integral) {
        return integral && integral->second < 0.0;
      }))
    return whole();
  double error = AddUp(shape, props, *integrals, [](double a, double b) { return a + b; });
  const double volume = props.Mass();
  if (volume > Epsilon(1.0)) error /= volume;
  return error;
}

std::vector<double> faceVolumeShares(const std::vector<TopoDS_Face>& faces, const gp_Pnt& origin) {
  const std::size_t threads = ThreadsFor(faces);
  if (threads >= 2) {
    auto shares =
        FaceIntegrals(faces, threads, [&](const TopoDS_Face& face) { return faceVolumeShare(face, origin); });
    if (shares) return std::move(*shares);
  }
  std::vector<double> shares;
  shares.reserve(faces.size());
  for (const TopoDS_Face& face : faces) shares.push_back(faceVolumeShare(face, origin));
  return shares;
}

IntegratingThreadsWithin::IntegratingThreadsWithin(std::size_t threads) : m_outer(t_threads) {
  t_threads = std::max<std::size_t>(1, threads);
}

IntegratingThreadsWithin::~IntegratingThreadsWithin() { t_threads = m_outer; }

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

bool integratesExactly(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
    if (!integratesExactly(TopoDS::Face(it.Current()))) return false;
  return true;
}

}  // namespace kernel::detail
