// Whether two solids are one shape: their mass properties side by side and the volumes of the
// two boolean differences, each judged against a tolerance relative to the reference solid.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/Measure.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// How far the volume and the area may lie from the reference's, relative to it; and how
/// much volume each boolean difference may leave, relative to the reference's volume.
inline constexpr double kShapeVolumeTolerance = 1e-6;
inline constexpr double kShapeAreaTolerance = 1e-6;
/// How far the centre of mass may move, relative to the diagonal of the reference's bounding
/// box: a volume within kShapeVolumeTolerance moved anywhere in the part moves the centre by
/// at most that much of the part's size.
inline constexpr double kShapeCentreTolerance = 1e-6;
/// How far any entry of the inertia matrix about the centre may move, relative to the
/// reference's largest principal moment. A volume within kShapeVolumeTolerance moved in the
/// part changes an entry by at most about ten times that of the largest moment (the ratio of
/// volume times squared size to the largest moment stays below twenty for solid parts).
inline constexpr double kShapeMomentTolerance = 1e-5;

/// What a comparison can find different.
enum class ShapeAspect {
  Volume,          ///< relative difference of the volumes
  Area,            ///< relative difference of the surface areas
  Centre,          ///< distance between the centres of mass, metres
  Moments,         ///< largest change of an inertia entry, relative to the largest moment
  ReferenceOnly,   ///< volume of the reference minus the candidate, cubic metres
  CandidateOnly,   ///< volume of the candidate minus the reference, cubic metres
};

/// One aspect beyond its tolerance: what was measured and what was allowed, in the aspect's
/// units (relative, metres or cubic metres as above).
struct ShapeDifference {
  ShapeAspect aspect = ShapeAspect::Volume;
  double measured = 0.0;
  double allowed = 0.0;
};

/// The two solids measured and compared. Mass properties are at unit density, integrated
/// exactly where every face is elementary (planes, cylinders, cones, spheres, tori, and
/// surfaces swept from lines, circles and ellipses) and bounded by lines, circles and
/// ellipses alone, else to kVolumePrecision on the volume, the centre and the moments alike.
struct ShapeComparison {
  MassProperties reference;
  MassProperties candidate;
  /// The diagonal of the reference's bounding box, the length the centre is judged against.
  double size = 0.0;
  double volumeDifference = 0.0;  ///< |candidate - reference| / reference volume
  double areaDifference = 0.0;    ///< |candidate - reference| / reference area
  double centreShift = 0.0;       ///< metres
  double momentDifference = 0.0;  ///< largest |inertia entry change| / largest reference moment
  double referenceOnly = 0.0;     ///< volume of reference minus candidate
  double candidateOnly = 0.0;     ///< volume of candidate minus reference
  /// Whether the two boundaries were found one, face for face or, where their faces are split
  /// otherwise, as the regions they cover on each surface, so that both differences are empty
  /// without the booleans.
  bool boundariesMatched = false;
  /// The aspects beyond their tolerances, in the order of ShapeAspect; empty when the solids
  /// are one shape. A figure that is no number counts as beyond.
  std::vector<ShapeDifference> differences;

  bool same() const { return differences.empty(); }
};

/// Whether a comparison measures shape by the adaptive integration (it has a freeform face, or
/// an edge of another curve than a line, a circle or an ellipse), which takes seconds on a part
/// of many such faces where the fixed one takes milliseconds.
bool measuredAdaptively(const Shape& shape);

/// reference and candidate (each a solid, or a compound of solids) measured and compared.
/// Errors: InvalidArgument (a null shape, or a reference that encloses no volume), and the
/// errors of measuring or of the boolean differences.
Result<ShapeComparison> compareShapes(const Shape& reference, const Shape& candidate);

/// Whether the boundaries of a and b (each a solid) are one so closely that neither difference
/// of the two can hold more than allowed (a volume): face for face, or, where their faces are
/// split otherwise, region by region on each surface. False where they differ, or where the
/// match cannot read them (a face on another surface than a plane, a cylinder, a cone, a
/// sphere, a torus, a B-spline or a Bezier surface); the booleans tell then. Two solids that coincide
/// face for face are where the kernel's booleans fare worst: on some they lose which side of
/// the shared faces each solid lies and leave the whole of each outside the other.
bool boundariesWithin(const Shape& a, const Shape& b, double allowed);

class PreparedReference;

namespace detail {
/// The comparison compareShapes(reference, candidate) makes, each step in turn in the caller's
/// thread but the reference's: the candidate measured first, the booleans after. It gives the
/// same figures; it is there to show that.
Result<ShapeComparison> compareShapesInTurn(const PreparedReference& reference, const Shape& candidate);
}  // namespace detail

/// A reference solid whose side of a comparison is measured ahead, on a copy of it in a thread
/// of its own, while the caller goes on (reading back the candidate, say): what
/// compareShapes(prepared, candidate) finds is what compareShapes(reference, candidate) finds,
/// figure for figure. The thread reads the reference only to copy it, and the caller leaves the
/// reference alone until the copy is made (at the latest the comparison, which waits for the
/// copy before it measures the candidate and for the thread before it goes on); the prepared
/// reference waits for it too when it goes.
class PreparedReference {
public:
  PreparedReference(PreparedReference&&) noexcept;
  PreparedReference& operator=(PreparedReference&&) noexcept;
  PreparedReference(const PreparedReference&) = delete;
  PreparedReference& operator=(const PreparedReference&) = delete;
  ~PreparedReference();

  /// The measuring of reference (a solid, or a compound of solids) started. Errors:
  /// InvalidArgument (a null shape, or a shape without a solid); a shape without extent, or one
  /// that cannot be copied, is refused by the comparison.
  static Result<PreparedReference> prepare(const Shape& reference);
  /// The measuring of reference started on a copy made here, in a child process: the caller
  /// may then go on working on the reference (in place too, and with modelling operations that
  /// fork children of their own, which a thread running the kernel beside them would hand its
  /// locks) while the copy is measured, so that a reference prepared long before the candidate
  /// is made costs the comparison nothing. The comparison reads the copy, the part as it was
  /// prepared. Where no child can be had, or it ends without its figures, the copy is measured
  /// here. Errors: those of prepare.
  static Result<PreparedReference> prepareApart(const Shape& reference);

  struct State;

private:
  explicit PreparedReference(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
  friend Result<ShapeComparison> compareShapes(const PreparedReference& reference, const Shape& candidate);
  friend Result<ShapeComparison> detail::compareShapesInTurn(const PreparedReference& reference, const Shape& candidate);
};

/// The prepared reference and candidate compared, as compareShapes above does. Where the two
/// boundaries cannot be matched face for face, the candidate is measured on a copy in a thread
/// of its own while the two solids are intersected; the caller leaves the candidate alone
/// until it returns. Errors: those of
/// compareShapes, and those of measuring the reference ahead.
Result<ShapeComparison> compareShapes(const PreparedReference& reference, const Shape& candidate);

}  // namespace kernel
