// The global properties of a shape integrated face by face, the faces shared out among
// threads where the shape has enough curved faces for that to pay.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

class GProp_GProps;
class TopoDS_Face;
class TopoDS_Shape;
class gp_Pnt;

namespace kernel::detail {

/// Whether the face is one the fixed Gauss integration is exact on (to about 1e-12): an
/// elementary surface or one swept from a line, circle or ellipse, bounded by lines, circles
/// and ellipses. The adaptive integration's estimate of its own error is not to be trusted on
/// these (on a surface of revolution it misplaced the centre by 2e-6 of the part's size while
/// it claimed 5e-13). A boundary of another curve (the B-spline where a hole meets a cross
/// bore) takes the fixed rule off by some 1e-6 of the face's area and 1e-7 of the volume.
bool integratesExactly(const TopoDS_Face& face);
/// Whether every face of shape is one the fixed integration is exact on.
bool integratesExactly(const TopoDS_Shape& shape);

/// What BRepGProp::VolumeProperties(shape, props) gives, figure for figure: each face is
/// integrated as it integrates it, about the same point, and the faces' figures are added up
/// in the same order. Only the integrating of the faces runs in threads.
void volumeProperties(const TopoDS_Shape& shape, GProp_GProps& props);
/// What BRepGProp::VolumeProperties(shape, props, eps) gives (the adaptive integration),
/// with the same estimate of its error.
double volumeProperties(const TopoDS_Shape& shape, GProp_GProps& props, double eps);
/// What BRepGProp::SurfaceProperties(shape, props) gives, figure for figure.
void surfaceProperties(const TopoDS_Shape& shape, GProp_GProps& props);
/// What BRepGProp::SurfaceProperties(shape, props, eps) gives, with its estimate of the error.
double surfaceProperties(const TopoDS_Shape& shape, GProp_GProps& props, double eps);

/// What BRepGProp::VolumePropertiesGK(shape, props, eps, false, useSpans, centre, inertia)
/// gives (the adaptive Gauss-Kronrod integration), with the same estimate of its error.
double volumePropertiesGK(const TopoDS_Shape& shape, GProp_GProps& props, double eps, bool useSpans, bool centre,
                          bool inertia);

/// faceVolumeShare of each face about origin, in their order, the faces shared out among
/// threads as above.
std::vector<double> faceVolumeShares(const std::vector<TopoDS_Face>& faces, const gp_Pnt& origin);

/// While one lives, the integrations above run in at most this many threads (the caller's
/// among them; 1 runs them in the caller's alone) and on every shape, whatever its faces;
/// by default as many as the processors left free take, at most kMostIntegratingThreads, on
/// shapes of at least kLeastCurvedFaces faces other than planes.
class IntegratingThreadsWithin {
public:
  explicit IntegratingThreadsWithin(std::size_t threads);
  ~IntegratingThreadsWithin();
  IntegratingThreadsWithin(const IntegratingThreadsWithin&) = delete;
  IntegratingThreadsWithin& operator=(const IntegratingThreadsWithin&) = delete;

private:
  std::optional<std::size_t> m_outer;
};

inline constexpr std::size_t kMostIntegratingThreads = 8;
inline constexpr std::size_t kLeastCurvedFaces = 8;

}  // namespace kernel::detail
