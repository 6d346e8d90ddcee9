// Sketches of a host document: the frame a sketch is drawn in, its segments and points (kept
// in model coordinates), its relations and dimensions, the regions its closed contours bound,
// and the COM objects of its segments and points.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/detail/PartModel.h"
#include "platform/kernel/SketchRegions.h"

#include <array>
#include <string>
#include <vector>

namespace hoststandin::detail {

/// How far apart two points of a sketch may lie and still be one point (metres).
inline constexpr double kSketchPointTolerance = 1e-7;
/// How near a segment a point that picks it for trimming must lie: a hundredth of a millimetre.
inline constexpr double kSketchTrimPickTolerance = 1e-5;

/// A right-handed frame: model point = origin + x·xAxis + y·yAxis + z·normal.
struct SketchFrame {
    kernel::Point origin;
    kernel::Vector xAxis{1, 0, 0};
    kernel::Vector yAxis{0, 1, 0};
    kernel::Vector normal{0, 0, 1};
    /// The frame of a 3-D sketch: sketch coordinates are model coordinates, z included.
    bool spatial = false;

    /// The frame of a 3-D sketch.
    static SketchFrame Spatial();
    /// The frame of a plane; xDirection is made perpendicular to the normal (any direction
    /// of the plane when it lies along the normal).
    static SketchFrame OfPlane(const kernel::Point& origin, const kernel::Vector& xDirection,
                               const kernel::Vector& normal);
    /// The point of the sketch plane at sketch coordinates (x, y); z is dropped (kept in a 3-D sketch).
    kernel::Point ToModel(const double* sketchPoint) const;
    std::array<double, 3> ToSketch(const kernel::Point& point) const;
    /// Model to sketch: a row point p maps to (p · M) · scale + translation; the nine values of
    /// M row by row, the translation, the scale 1.
    std::array<double, 13> Transform() const;
};

enum class SegmentKind { Line, Arc, Circle, Ellipse, EllipticArc, Spline, Parabola };

struct SketchItemRef {
    bool point = false;
    int id = 0;
    bool operator==(const SketchItemRef&) const = default;
};

struct SketchSegmentData {
    int id = 0;
    SegmentKind kind = SegmentKind::Line;
    bool construction = false;
    kernel::SketchCurve curve;  ///< in model coordinates
    int start = -1;             ///< point ids; a closed segment starts and ends at one point
    int end = -1;
    int centre = -1;  ///< arcs, circles, ellipses
    std::vector<int> throughPoints;            ///< the points a spline was drawn through
    std::vector<kernel::Point> splinePoints;   ///< their positions (model coordinates)
    SHORT direction = 1;
};

struct SketchPointData {
    int id = 0;
    kernel::Point position;  ///< model coordinates
};

struct SketchRelationData {
    std::wstring name;
    std::vector<SketchItemRef> items;
};

/// What a dimension measures: the measure of its items (a length, a radius, a distance), or a
/// point's horizontal or vertical distance from the sketch origin.
enum class SketchDimensionKind { Measured, Horizontal, Vertical };

struct SketchDimensionData {
    std::vector<SketchItemRef> items;
    kernel::Point placement;
    double value = 0.0;
    SketchDimensionKind kind = SketchDimensionKind::Measured;
    LONG scheme = 1;  ///< the scheme of an automatic dimension (hostapi::kAutoDimension...)
};

/// A sketch: "ProfileFeature", or "3DProfileFeature" on a spatial frame. It changes no solid;
/// the features built on it read its regions or its curves.
class SketchDefinition : public FeatureDefinition {
public:
    /// A sketch on a reference plane (plane set) or on a face of the part (face set).
    SketchDefinition(SketchFrame frame, CComPtr<HostFeature> plane, kernel::Shape face);

    std::wstring TypeName() const override { return m_frame.spatial ? hostapi::kType3DSketch : hostapi::kTypeSketch; }
    std::wstring DefaultBaseName() const override { return m_frame.spatial ? L"3DSketch" : L"Sketch"; }
    LONG SelectionType() const override { return hostapi::kSelectSketch; }
    std::wstring SelectionTypeName() const override { return hostapi::kSelectNameSketch; }

    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<kernel::Shape> ReferencedEntities() const override;

    const SketchFrame& Frame() const { return m_frame; }
    /// How near two curve ends must come to join.
    double JoinTolerance() const { return m_joinTolerance; }
    const CComPtr<HostFeature>& ReferencePlane() const { return m_plane; }
    const kernel::Shape& ReferenceFace() const { return m_face; }

    /// The point at position (model coordinates): one there already, or a new one.
    int PointAt(const kernel::Point& position);
    /// A segment of the curve (model coordinates) with its end and centre points; the error
    /// when the curve cannot be made.
    kernel::Result<int> AddSegment(SegmentKind kind, kernel::SketchCurve curve, SHORT direction = 1,
                                   std::vector<kernel::Point> splinePoints = {});
    const std::vector<SketchSegmentData>& Segments() const { return m_segments; }
    const std::vector<SketchPointData>& Points() const { return m_points; }
    SketchSegmentData* FindSegment(int id);
    const SketchSegmentData* FindSegment(int id) const;
    const SketchPointData* FindPoint(int id) const;
    /// Where an item lies (a segment: its middle), in model coordinates.
    kernel::Point PositionOf(const SketchItemRef& item) const;
    bool Holds(const SketchItemRef& item) const;

    /// The curves that bound regions: every segment but construction geometry.
    std::vector<kernel::SketchCurve> ProfileCurves() const;
    kernel::Result<kernel::SketchContours> Contours() const;
    /// The faces the closed contours bound, normal along the sketch's z axis.
    kernel::Result<std::vector<kernel::Shape>> Regions() const;

    /// Puts the points and segments in place of the sketch's own, as a part file recorded them,
    /// with the id the next new item takes and the join tolerance; the first problem found when
    /// they do not fit together (a segment naming a point that is not there, an id used twice or
    /// not below nextId, a curve that cannot be made) and the sketch unchanged.
    kernel::Status Restore(std::vector<SketchPointData> points, std::vector<SketchSegmentData> segments, int nextId,
                           double joinTolerance);
    /// The id the next new point or segment takes.
    int NextId() const { return m_nextId; }

    std::vector<SketchRelationData> relations;
    std::vector<SketchDimensionData> dimensions;
    bool automaticRepair = false;

    /// A point is fixed by a fixed relation on it or on a segment it belongs to.
    bool IsFixed(int pointId) const;
    /// The relation names an item takes part in, one per relation.
    std::vector<std::wstring> RelationsOf(const SketchItemRef& item) const;
    /// Joins the points closer than distance; with repair mode on the regions are then found
    /// with that distance as the gap ends may leave. The number of points that went.
    int MergePoints(double distance);
    /// Makes gone the point keep is: every segment, relation and dimension of gone takes keep,
    /// and gone leaves the sketch. False when either point is not there or they are one.
    bool JoinPoints(int keep, int gone);
    /// Trims the line, arc or circle nearest the point (model coordinates, within
    /// kSketchTrimPickTolerance) back to its nearest crossings with the other segments on either
    /// side of the point: the piece the point lies on goes, a segment that crosses nothing goes
    /// whole (a circle needs two crossings). Relations and dimensions of the trimmed segment go
    /// with it. False, the sketch unchanged, when no such segment is near the point or the
    /// sketch is a 3-D one.
    bool TrimAt(const kernel::Point& pick);

private:
    void ReplacePoint(int gone, int keep);

    SketchFrame m_frame;
    CComPtr<HostFeature> m_plane;
    kernel::Shape m_face;
    std::vector<SketchSegmentData> m_segments;
    std::vector<SketchPointData> m_points;
    int m_nextId = 1;
    double m_joinTolerance = kernel::kLinearTolerance;
};

/// What a segment or point wrapper shares: its sketch feature and its id there.
class SketchItem {
public:
    virtual ~SketchItem() = default;
    /// The item behind an interface the host handed out; null for any other object.
    static const SketchItem* From(IUnknown* object);
    bool SameItemAs(const SketchItem& other) const;
    HostFeature* SketchFeature() const { return m_sketch; }
    SketchItemRef Ref() const { return m_ref; }
    /// The item's sketch while its document is open and the item is there; null otherwise.
    SketchDefinition* LiveSketch() const;

protected:
    SketchItem(CComPtr<HostFeature> sketch, SketchItemRef ref) : m_sketch(std::move(sketch)), m_ref(ref) {}

    CComPtr<HostFeature> m_sketch;
    SketchItemRef m_ref;
};

/// How far the relations and dimensions define the sketch, by its degrees of freedom: every
/// point's coordinates, a circle's radius and the shape of an ellipse or parabola, less what
/// the fixed relations, the dimensions and the geometric relations take. A dimension that takes
/// nothing the fixed relations and the other dimensions leave over-defines it
/// (hostapi::kSketchOverDefined); otherwise
/// hostapi::kSketchUnderDefined while a degree of freedom is left, else kSketchFullyDefined.
LONG SketchConstraintStatus(const SketchDefinition& sketch);
/// Dimensions the sketch as far as its entities allow, adding only dimensions that take a degree
/// of freedom the sketch still has: the sizes first (lengths of lines, radii), then each point's
/// horizontal and vertical distance from the sketch origin. The number of dimensions added.
int AutoDimensionSketch(SketchDefinition& sketch, LONG horizontalScheme, LONG horizontalPlacement,
                        LONG verticalScheme, LONG verticalPlacement);

CComPtr<ISketchSegment> MakeSketchSegment(HostFeature* sketch, int id);
CComPtr<ISketchPoint> MakeSketchPoint(HostFeature* sketch, int id);

}  // namespace hoststandin::detail
