// The stack of extrudes of a solid along one direction, with what it cannot hold kept in
// imported pieces. The work is done in the direction's own frame (the direction its z axis,
// the largest wall's normal its x axis), where each piece is cut out by an axis-aligned box and each
// prism of the stack the solid between two levels.
#include "platform/engine/detail/ExtrudeStack.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceBoxes.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/ShapeComparison.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Unify.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <NCollection_DataMap.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Vertex.hxx>
#include <BRep_Builder.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace enginestandin::detail {

namespace {

/// Angles (radians) below this are nought: the directions are those of exact faces.
constexpr double kAngularTolerance = 1e-8;
/// Caps closer than this (metres) lie at one level.
constexpr double kLevelTolerance = 1e-7;
/// The stack must make the solid to this share of its volume.
constexpr double kVolumeTolerance = 1e-7;
/// Directions tried at most, the largest planar faces' first.
constexpr std::size_t kMaximumDirections = 6;
/// A piece that keeps more of the solid than this leaves too little to the stack.
constexpr double kLargestImportedShare = 0.9;
/// The box about the faces the stack cannot hold grows out to a vertex of the solid this
/// near (a share of the solid's size that way), so that it cuts no sliver off a face beside it.
constexpr double kBoxSnap = 0.02;
/// Rounds of growing the boxes over the edges they cut, at most.
constexpr int kMaximumGrowth = 8;
/// Points of an edge looked at to tell whether a box cuts it.
constexpr int kEdgeSamples = 16;
/// A kept point this near (metres) lies on a face or an edge.
constexpr double kKeptPointTolerance = 1e-6;

/// Cones of one surface differ by less than this in their half angle (radians).
constexpr double kConeAngleTolerance = 1e-7;

/// A taper is a cone about an axis along z: the wall of a drafted extrude.
enum class Role { Cap, Wall, Taper, Other };

/// What the face is along z of the frame it is given in; a taper is Other unless tapers are
/// taken.
Role RoleAlongZ(const TopoDS_Face& face, bool tapers = false) {
    const BRepAdaptor_Surface surface(face, Standard_False);
    const gp_Dir z = gp::DZ();
    switch (surface.GetType()) {
    case GeomAbs_Cone:
        return tapers && surface.Cone().Axis().Direction().IsParallel(z, kAngularTolerance) ? Role::Taper : Role::Other;
    case GeomAbs_Plane: {
        const gp_Dir n = surface.Plane().Axis().Direction();
        if (n.IsParallel(z, kAngularTolerance)) return Role::Cap;
        if (n.IsNormal(z, kAngularTolerance)) return Role::Wall;
        return Role::Other;
    }
    case GeomAbs_Cylinder:
        return surface.Cylinder().Axis().Direction().IsParallel(z, kAngularTolerance) ? Role::Wall : Role::Other;
    default:
        // Walls of other curves would come back through sketch splines, not exactly.
        return Role::Other;
    }
}

double AreaOf(const TopoDS_Shape& face) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties);
    return properties.Mass();
}

struct Direction {
    gp_Dir along;
    double area = 0.0;
};

/// The directions of the solid's planar faces, the ones of more planar area first.
std::vector<Direction> PlanarDirections(const TopoDS_Shape& solid) {
    std::vector<Direction> directions;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        const BRepAdaptor_Surface surface(face, Standard_False);
        if (surface.GetType() != GeomAbs_Plane) continue;
        const gp_Dir n = surface.Plane().Axis().Direction();
        const double area = AreaOf(face);
        auto known = std::find_if(directions.begin(), directions.end(),
                                  [&](const Direction& d) { return d.along.IsParallel(n, kAngularTolerance); });
        if (known == directions.end()) directions.push_back({n, area});
        else known->area += area;
    }
    std::stable_sort(directions.begin(), directions.end(),
                     [](const Direction& a, const Direction& b) { return a.area > b.area; });
    if (directions.size() > kMaximumDirections) directions.resize(kMaximumDirections);
    return directions;
}

/// The frame of the direction: z along it, x along the normal of the largest planar wall.
gp_Ax3 FrameOf(const TopoDS_Shape& solid, const gp_Dir& along) {
    double largest = 0.0;
    std::optional<gp_Dir> x;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        const BRepAdaptor_Surface surface(face, Standard_False);
        if (surface.GetType() != GeomAbs_Plane) continue;
        const gp_Dir n = surface.Plane().Axis().Direction();
        if (!n.IsNormal(along, kAngularTolerance)) continue;
        const double area = AreaOf(face);
        if (area > largest) {
            largest = area;
            x = n;
        }
    }
    if (x) {
        // The exact normal to the direction, free of the tolerance's last digits.
        const gp_Vec normal = gp_Vec(*x) - gp_Vec(along) * gp_Vec(*x).Dot(gp_Vec(along));
        if (normal.Magnitude() > 0.5) return gp_Ax3(gp::Origin(), along, gp_Dir(normal));
    }
    return gp_Ax3(gp::Origin(), along);
}

/// The tight box of the shape.
Bnd_Box TightBox(const TopoDS_Shape& shape) { return kernel::detail::tightBox(shape); }

/// The tight boxes of a solid's faces and edges in the frame it is given in, each worked out the
/// first time it is asked for (the kernel keeps faces' boxes between calls as well): the
/// tight box of a shape takes each of its faces on its own, so the box of any group of its
/// faces is the box about theirs. Asked of a solid as it came, before any face merging has
/// mended its edges in place.
class TightBoxes {
public:
    const Bnd_Box& Of(const TopoDS_Shape& shape) {
        if (const Bnd_Box* known = m_boxes.Seek(shape)) return *known;
        return *m_boxes.Bound(shape, TightBox(shape));
    }

    /// The face's tight box taken into box, as the tight box of a shape holding it takes it.
    void AddFace(const TopoDS_Face& face, Bnd_Box& box) {
        TopLoc_Location location;
        if (BRep_Tool::Surface(face, location).IsNull()) return;
        double low[3];
        double high[3];
        Of(face).Get(low[0], low[1], low[2], high[0], high[1], high[2]);
        box.Update(low[0], low[1], low[2], high[0], high[1], high[2]);
    }

private:
    NCollection_DataMap<TopoDS_Shape, Bnd_Box, TopTools_OrientedShapeMapHasher> m_boxes;
};

TopoDS_Shape MakeBox(const gp_Pnt& low, const gp_Pnt& high) { return BRepPrimAPI_MakeBox(low, high).Shape(); }

std::optional<double> VolumeOf(const kernel::Shape& shape) {
    auto volume = kernel::volume(shape);
    if (!volume) return std::nullopt;
    return *volume;
}

/// a with b: null when nothing is left, none when the boolean fails.
std::optional<kernel::Shape> Boolean(kernel::BooleanKind kind, const kernel::Shape& a, const kernel::Shape& b) {
    auto made = kernel::booleanOperation(kind, a, b);
    if (!made && made.error().code == kernel::ErrorCode::EmptyResult) return kernel::Shape();
    if (!made) return std::nullopt;
    return *made;
}

int SolidCount(const kernel::Shape& shape) {
    int count = 0;
    for (TopExp_Explorer it(shape.occ(), TopAbs_SOLID); it.More(); it.Next()) ++count;
    return count;
}

/// The shape with its faces on one surface merged: a boolean leaves a cap split where the
/// tools' faces crossed it, and a profile sketch of such pieces would branch.
std::optional<kernel::Shape> Merged(const kernel::Shape& shape) {
    auto merged = kernel::unifySameDomain(shape);
    if (!merged) return std::nullopt;
    return *merged;
}

/// Whether the faces of the prism's caps meet one another only where they must: two faces
/// of one cap that share a vertex would make a sketch whose contours branch.
bool CapsAreSeparate(const TopoDS_Shape& prism) {
    std::vector<TopoDS_Face> caps[2];
    for (TopExp_Explorer it(prism, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        if (RoleAlongZ(face) != Role::Cap) continue;
        gp_Dir n = BRepAdaptor_Surface(face, Standard_False).Plane().Axis().Direction();
        if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
        caps[n.Z() > 0.0 ? 1 : 0].push_back(face);
    }
    for (const std::vector<TopoDS_Face>& cap : caps) {
        TopTools_IndexedMapOfShape seen;
        for (const TopoDS_Face& face : cap) {
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(face, TopAbs_VERTEX, vertices);
            for (int i = 1; i <= vertices.Extent(); ++i)
                if (seen.Contains(vertices(i))) return false;
            for (int i = 1; i <= vertices.Extent(); ++i) seen.Add(vertices(i));
        }
    }
    return true;
}

/// The coordinates of the solid's vertices along one axis of its frame, sorted.
std::vector<double> VertexCoordinates(const TopoDS_Shape& solid, int axis) {
    std::vector<double> values;
    for (TopExp_Explorer it(solid, TopAbs_VERTEX); it.More(); it.Next())
        values.push_back(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).Coord(axis));
    std::sort(values.begin(), values.end());
    return values;
}

/// The bound moved outward (down for a low bound) to the nearest vertex coordinate within
/// reach, and out of the solid altogether when that is its own bound.
double SnapOutward(double bound, bool low, const std::vector<double>& coordinates, double reach, double solidLow,
                   double solidHigh) {
    double best = bound;
    double nearest = std::numeric_limits<double>::infinity();
    for (double c : coordinates) {
        const double outward = low ? bound - c : c - bound;
        if (outward < -kLevelTolerance || outward > reach) continue;
        if (std::fabs(outward) < nearest) {
            nearest = std::fabs(outward);
            best = c;
        }
    }
    const double size = solidHigh - solidLow;
    if (low && best <= solidLow + kLevelTolerance) return solidLow - size;
    if (!low && best >= solidHigh - kLevelTolerance) return solidHigh + size;
    return best;
}

/// The levels of the solid's caps along z, and of the circles where a taper ends.
std::vector<double> Levels(const TopoDS_Shape& solid, bool tapers) {
    std::vector<double> levels;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        const Role role = RoleAlongZ(face, tapers);
        if (role == Role::Taper) {
            for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
                if (curve.GetType() == GeomAbs_Circle && curve.Circle().Axis().Direction().IsParallel(gp::DZ(), kAngularTolerance))
                    levels.push_back(curve.Circle().Location().Z());
            }
        }
        if (role != Role::Cap) continue;
        levels.push_back(BRepAdaptor_Surface(face, Standard_False).Plane().Location().Z());
    }
    std::sort(levels.begin(), levels.end());
    std::vector<double> distinct;
    for (double level : levels)
        if (distinct.empty() || level - distinct.back() > kLevelTolerance) distinct.push_back(level);
    return distinct;
}

bool EveryFaceAlongZ(const TopoDS_Shape& solid, bool tapers) {
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next())
        if (RoleAlongZ(TopoDS::Face(it.Current()), tapers) == Role::Other) return false;
    return true;
}

struct Slab {
    kernel::Shape solid;
    double low = 0.0;
    double high = 0.0;
    double volume = 0.0;
    /// For a slab whose outer wall is a taper: the whole frustum between its levels, made by a
    /// drafted extrude, and the prism a cut through the slab then takes out of it (null for
    /// none).
    kernel::Shape frustum;
    kernel::Shape cut;
    /// The taper's half angle, and whether it narrows towards the high level.
    double halfAngle = 0.0;
    bool narrowsUp = false;
};

/// A stack in the frame, not yet proved.
struct Candidate {
    kernel::Shape imported;
    double importedVolume = 0.0;
    std::vector<Slab> slabs;
    double largestSlab = 0.0;
};

/// A box of the frame, low and high along x, y and z.
struct AxisBox {
    double low[3] = {0.0, 0.0, 0.0};
    double high[3] = {0.0, 0.0, 0.0};
};

/// One box about each group of faces that run neither along nor across z and meet one
/// another along edges: the features the stages left, each kept in a piece of its own.
std::vector<AxisBox> BoxesAboutOtherFaces(const TopoDS_Shape& shape, bool tapers, TightBoxes& tight) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    std::vector<int> group(static_cast<std::size_t>(faces.Extent() + 1), 0);
    std::vector<bool> other(group.size(), false);
    for (int i = 1; i <= faces.Extent(); ++i) other[i] = RoleAlongZ(TopoDS::Face(faces(i)), tapers) == Role::Other;
    for (int i = 1; i <= faces.Extent(); ++i) group[i] = i;
    const auto root = [&](int i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        int first = 0;
        for (TopTools_ListIteratorOfListOfShape it(edgeFaces(e)); it.More(); it.Next()) {
            const int index = faces.FindIndex(it.Value());
            if (index == 0 || !other[index]) continue;
            if (first == 0) first = index;
            else group[root(index)] = root(first);
        }
    }
    std::vector<int> rootOfBox;
    std::vector<Bnd_Box> bounds;
    for (int i = 1; i <= faces.Extent(); ++i) {
        if (!other[i]) continue;
        const int r = root(i);
        auto at = std::find(rootOfBox.begin(), rootOfBox.end(), r);
        if (at == rootOfBox.end()) {
            rootOfBox.push_back(r);
            bounds.emplace_back();
            at = rootOfBox.end() - 1;
        }
        tight.AddFace(TopoDS::Face(faces(i)), bounds[static_cast<std::size_t>(at - rootOfBox.begin())]);
    }
    std::vector<AxisBox> boxes;
    for (const Bnd_Box& bound : bounds) {
        if (bound.IsVoid()) continue;
        AxisBox box;
        bound.Get(box.low[0], box.low[1], box.low[2], box.high[0], box.high[1], box.high[2]);
        boxes.push_back(box);
    }
    return boxes;
}

/// Boxes that overlap or touch, replaced by the box about both, until none meet.
void MergeMeetingBoxes(std::vector<AxisBox>& boxes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                bool meet = true;
                for (int axis = 0; axis < 3; ++axis)
                    meet = meet && boxes[i].low[axis] <= boxes[j].high[axis] + kLevelTolerance &&
                           boxes[j].low[axis] <= boxes[i].high[axis] + kLevelTolerance;
                if (!meet) continue;
                for (int axis = 0; axis < 3; ++axis) {
                    boxes[i].low[axis] = std::min(boxes[i].low[axis], boxes[j].low[axis]);
                    boxes[i].high[axis] = std::max(boxes[i].high[axis], boxes[j].high[axis]);
                }
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
}

/// Whether the box holds the box from low to high, boundary and all.
bool Holds(const AxisBox& box, const double low[3], const double high[3]) {
    for (int axis = 0; axis < 3; ++axis)
        if (box.low[axis] > low[axis] || box.high[axis] < high[axis]) return false;
    return true;
}

/// Whether the box cuts the edge: a point of the edge away from its ends lies in the box or
/// on its boundary, and another outside it.
bool CutsEdge(const AxisBox& box, const TopoDS_Edge& edge) {
    BRepAdaptor_Curve curve(edge);
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    bool in = false;
    bool out = false;
    for (int i = 0; i <= kEdgeSamples; ++i) {
        const gp_Pnt p = curve.Value(first + (last - first) * i / kEdgeSamples);
        bool outside = false;
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis) {
            const double c = p.Coord(axis + 1);
            outside = outside || c < box.low[axis] - kLevelTolerance || c > box.high[axis] + kLevelTolerance;
            inside = inside && c >= box.low[axis] - kLevelTolerance && c <= box.high[axis] + kLevelTolerance;
        }
        out = out || outside;
        // An end on the boundary is where the edge meets the box, not a cut.
        if (i > 0 && i < kEdgeSamples) in = in || inside;
    }
    return in && out;
}

/// The faces and edges of the shape through the points.
std::vector<TopoDS_Shape> ShapesThrough(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& points,
                                        TightBoxes& tight) {
    std::vector<TopoDS_Shape> through;
    if (points.empty()) return through;
    for (const TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE}) {
        TopTools_IndexedMapOfShape shapes;
        TopExp::MapShapes(shape, kind, shapes);
        for (int i = 1; i <= shapes.Extent(); ++i) {
            Bnd_Box bound = tight.Of(shapes(i));
            if (bound.IsVoid()) continue;
            bound.Enlarge(kKeptPointTolerance);
            for (const gp_Pnt& p : points) {
                if (bound.IsOut(p)) continue;
                const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(p).Vertex();
                BRepExtrema_DistShapeShape distance(vertex, shapes(i));
                if (distance.IsDone() && distance.Value() <= kKeptPointTolerance) {
                    through.push_back(shapes(i));
                    break;
                }
            }
        }
    }
    return through;
}

/// Whether the box cuts into or touches the face, and does not hold all of it: a draft made
/// later on a face would meet the piece's faces beside it, which the host's draft does not
/// take through.
bool MeetsFace(const AxisBox& box, const Bnd_Box& face) {
    double low[3];
    double high[3];
    face.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::min(box.high[axis], high[axis]) - std::max(box.low[axis], low[axis]) < -kLevelTolerance) return false;
        inside = inside && low[axis] >= box.low[axis] - kLevelTolerance && high[axis] <= box.high[axis] + kLevelTolerance;
    }
    return !inside;
}

/// Each box grown over the whole of every kept face it meets and edge it cuts; whether one
/// grew.
bool GrowOverCutShapes(const std::vector<TopoDS_Shape>& kept, std::vector<AxisBox>& boxes, TightBoxes& tight) {
    bool grown = false;
    for (const TopoDS_Shape& shape : kept) {
        const Bnd_Box& bound = tight.Of(shape);
        if (bound.IsVoid()) continue;
        double low[3];
        double high[3];
        bound.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
        for (AxisBox& box : boxes) {
            const bool cut = shape.ShapeType() == TopAbs_EDGE ? CutsEdge(box, TopoDS::Edge(shape)) : MeetsFace(box, bound);
            if (!cut) continue;
            for (int axis = 0; axis < 3; ++axis) {
                box.low[axis] = std::min(box.low[axis], low[axis]);
                box.high[axis] = std::max(box.high[axis], high[axis]);
            }
            grown = true;
        }
    }
    return grown;
}

/// The slab as a drafted extrude of its taper's frustum, less a cut whose walls run along z
/// (with cuts taken): false when its tapers lie on more than one cone, the cone's apex lies
/// between the levels, or the frustum less the cut is not the slab. A cut that would take
/// anything of the imported piece is refused too: the piece is made first.
/// The imported piece with its faces merged, worked out the first time it is asked for: a
/// candidate that fails on its layers never needs it. Null for no piece; none when the
/// merging fails.
class MergedPiece {
public:
    explicit MergedPiece(const kernel::Shape& piece) : m_piece(piece) {}
    bool Empty() const { return m_piece.isNull(); }
    const std::optional<kernel::Shape>& Get() {
        if (!m_done) {
            m_merged = m_piece.isNull() ? std::optional<kernel::Shape>(kernel::Shape()) : Merged(m_piece);
            m_done = true;
        }
        return m_merged;
    }

private:
    kernel::Shape m_piece;
    std::optional<kernel::Shape> m_merged;
    bool m_done = false;
};

bool AsFrustum(Slab& slab, MergedPiece& imported, double solidVolume, bool cuts) {
    const TopoDS_Shape& shape = slab.solid.occ();
    std::optional<gp_Cone> cone;
    bool walls = false;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        const Role role = RoleAlongZ(face, true);
        if (role == Role::Wall) walls = true;
        if (role != Role::Taper) continue;
        const gp_Cone c = BRepAdaptor_Surface(face, Standard_False).Cone();
        if (!cone) {
            cone = c;
            continue;
        }
        if (c.Apex().Distance(cone->Apex()) > kLevelTolerance ||
            std::fabs(std::fabs(std::tan(c.SemiAngle())) - std::fabs(std::tan(cone->SemiAngle()))) > kConeAngleTolerance)
            return false;
    }
    if (!cone) return true;
    if (walls && !cuts) return false;
    const gp_Pnt apex = cone->Apex();
    if (apex.Z() > slab.low - kLevelTolerance && apex.Z() < slab.high + kLevelTolerance) return false;
    const double slope = std::fabs(std::tan(cone->SemiAngle()));
    const double rLow = std::fabs(slab.low - apex.Z()) * slope;
    const double rHigh = std::fabs(slab.high - apex.Z()) * slope;
    const double height = slab.high - slab.low;
    const gp_Ax2 axis(gp_Pnt(apex.X(), apex.Y(), slab.low), gp::DZ());
    const kernel::Shape frustum = kernel::Shape::fromOcc(BRepPrimAPI_MakeCone(axis, rLow, rHigh, height).Shape());
    const double tolerance = kVolumeTolerance * solidVolume;
    // The cut: the disc at the wide level less the slab's cap there, through the slab.
    const bool wideLow = rLow >= rHigh;
    const double wideLevel = wideLow ? slab.low : slab.high;
    BRep_Builder builder;
    TopoDS_Compound caps;
    builder.MakeCompound(caps);
    int capCount = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        if (RoleAlongZ(face) != Role::Cap) continue;
        if (std::fabs(BRepAdaptor_Surface(face, Standard_False).Plane().Location().Z() - wideLevel) > kLevelTolerance)
            continue;
        builder.Add(caps, BRepPrimAPI_MakePrism(face, gp_Vec(0.0, 0.0, wideLow ? height : -height)).Shape());
        ++capCount;
    }
    if (capCount == 0) return false;
    const kernel::Shape disc =
        kernel::Shape::fromOcc(BRepPrimAPI_MakeCylinder(axis, std::max(rLow, rHigh), height).Shape());
    auto cut = Boolean(kernel::BooleanKind::Cut, disc, kernel::Shape::fromOcc(caps));
    if (!cut) return false;
    kernel::Shape made = frustum;
    if (!cut->isNull()) {
        auto cutVolume = VolumeOf(*cut);
        if (!cutVolume) return false;
        if (*cutVolume > tolerance) {
            if (!cuts) return false;
            auto mergedCut = Merged(*cut);
            if (!mergedCut || !CapsAreSeparate(mergedCut->occ())) return false;
            if (!imported.Empty()) {
                const std::optional<kernel::Shape>& piece = imported.Get();
                if (!piece) return false;
                auto overlap = Boolean(kernel::BooleanKind::Common, *mergedCut, *piece);
                if (!overlap) return false;
                if (!overlap->isNull()) {
                    auto volume = VolumeOf(*overlap);
                    if (!volume || *volume > tolerance) return false;
                }
            }
            auto left = Boolean(kernel::BooleanKind::Cut, frustum, *mergedCut);
            if (!left || left->isNull()) return false;
            made = *left;
            slab.cut = *mergedCut;
        }
    }
    for (const bool fromSlab : {true, false}) {
        auto difference = Boolean(kernel::BooleanKind::Cut, fromSlab ? slab.solid : made, fromSlab ? made : slab.solid);
        if (!difference) return false;
        if (difference->isNull()) continue;
        auto volume = VolumeOf(*difference);
        if (!volume || *volume > tolerance) return false;
    }
    slab.frustum = frustum;
    slab.halfAngle = std::atan(slope);
    slab.narrowsUp = rHigh < rLow;
    return true;
}

/// A direction's candidate as far as the piece it keeps imported: the piece's volume is what
/// the directions are ranked by first, so the rest of a candidate (what is left of the solid,
/// its layers) is worked out only once its turn comes.
struct PartialCandidate {
    kernel::Shape local;
    gp_Trsf toSolid;
    std::vector<TopoDS_Shape> kept;
    bool tapers = false;
    bool cuts = false;
    /// The boxes about what stays imported, and the compound of their solids (both empty for none).
    std::vector<AxisBox> boxes;
    kernel::Shape tool;
    /// The solid in common with the boxes, and the rest cut from the same intersection of the
    /// two once the candidate is finished (none without boxes).
    std::shared_ptr<kernel::CommonAndCut> split;
    /// The solid in common with the boxes, as the boolean gave it, and its volume.
    kernel::Shape piece;
    double pieceVolume = 0.0;
};

/// The piece about the faces that run neither along nor across z: none when the boxes about
/// them cannot be made or the piece keeps too much of the solid.
/// whole is the tight box of local, the same for both kinds of candidate along one direction;
/// tight holds the boxes of local's faces and edges, worked out once along it.
std::optional<PartialCandidate> PieceAlongZ(const kernel::Shape& local, const Bnd_Box& whole, double solidVolume,
                                            const std::vector<TopoDS_Shape>& kept,
                                            const std::vector<TopoDS_Shape>& importedWhole, bool tapers, bool cuts,
                                            TightBoxes& tight) {
    const TopoDS_Shape& shape = local.occ();
    if (whole.IsVoid()) return std::nullopt;
    double lowWhole[3];
    double highWhole[3];
    whole.Get(lowWhole[0], lowWhole[1], lowWhole[2], highWhole[0], highWhole[1], highWhole[2]);

    PartialCandidate partial;
    partial.local = local;
    partial.kept = kept;
    partial.tapers = tapers;
    partial.cuts = cuts;
    std::vector<AxisBox>& boxes = partial.boxes;
    boxes = BoxesAboutOtherFaces(shape, tapers, tight);
    // A face that a draft made later works on stays imported whole, as it was before there was
    // a stack: the host's draft of a face takes the faces about it along.
    for (const TopoDS_Shape& face : importedWhole) {
        const Bnd_Box& bound = tight.Of(face);
        if (bound.IsVoid()) continue;
        AxisBox box;
        bound.Get(box.low[0], box.low[1], box.low[2], box.high[0], box.high[1], box.high[2]);
        boxes.push_back(box);
    }
    if (!boxes.empty()) {
        std::vector<double> coordinates[3];
        for (int axis = 0; axis < 3; ++axis) coordinates[axis] = VertexCoordinates(shape, axis + 1);
        for (AxisBox& box : boxes)
            for (int axis = 0; axis < 3; ++axis) {
                const double reach = kBoxSnap * (highWhole[axis] - lowWhole[axis]);
                box.low[axis] =
                    SnapOutward(box.low[axis], true, coordinates[axis], reach, lowWhole[axis], highWhole[axis]);
                box.high[axis] =
                    SnapOutward(box.high[axis], false, coordinates[axis], reach, lowWhole[axis], highWhole[axis]);
                if (!(box.high[axis] - box.low[axis] > kLevelTolerance)) return std::nullopt;
            }
        // Boxes that meet would cut slivers off each other's faces: they become one. A kept face
        // or edge a box cuts would come back in two, where the draft, round or chamfer made on
        // it later would not find it whole: the box takes in all of it.
        for (int round = 0; round < kMaximumGrowth; ++round) {
            MergeMeetingBoxes(boxes);
            if (!GrowOverCutShapes(kept, boxes, tight)) break;
        }
        MergeMeetingBoxes(boxes);
        // A box about the whole solid keeps all of it imported, more than any stack may leave:
        // the boolean that would find the piece the solid itself need not run.
        if (std::any_of(boxes.begin(), boxes.end(), [&](const AxisBox& box) { return Holds(box, lowWhole, highWhole); }))
            return std::nullopt;
        BRep_Builder builder;
        TopoDS_Compound tools;
        builder.MakeCompound(tools);
        for (const AxisBox& box : boxes)
            builder.Add(tools, MakeBox(gp_Pnt(box.low[0], box.low[1], box.low[2]), gp_Pnt(box.high[0], box.high[1], box.high[2])));
        partial.tool = kernel::Shape::fromOcc(tools);
        partial.split = std::make_shared<kernel::CommonAndCut>(local, partial.tool);
        const kernel::Result<kernel::Shape>& piece = partial.split->common();
        if (!piece || piece->isNull()) return std::nullopt;
        auto pieceVolume = VolumeOf(*piece);
        if (!pieceVolume || *pieceVolume > kLargestImportedShare * solidVolume) return std::nullopt;
        partial.piece = *piece;
        partial.pieceVolume = *pieceVolume;
    }
    return partial;
}

/// What the stack along z of the frame would be: the piece about the faces that run neither
/// along nor across z, and the prisms between the levels of what is left.
std::optional<Candidate> FinishAlongZ(const PartialCandidate& partial, double solidVolume) {
    const kernel::Shape& local = partial.local;
    const std::vector<TopoDS_Shape>& kept = partial.kept;
    const std::vector<AxisBox>& boxes = partial.boxes;
    const bool tapers = partial.tapers;
    const bool cuts = partial.cuts;
    Candidate candidate;
    kernel::Shape rest = local;
    MergedPiece imported(boxes.empty() ? kernel::Shape() : partial.piece);
    if (!boxes.empty()) {
        const kernel::Result<kernel::Shape>& left = partial.split->cut();
        if (!left || left->isNull()) return std::nullopt;
        auto mergedRest = Merged(*left);
        if (!mergedRest) return std::nullopt;
        candidate.importedVolume = partial.pieceVolume;
        rest = *mergedRest;
    }
    if (!EveryFaceAlongZ(rest.occ(), tapers)) return std::nullopt;

    const std::vector<double> levels = Levels(rest.occ(), tapers);
    if (levels.size() < 2) return std::nullopt;
    // Each layer is an extrude of its own: a kept face or edge that runs through a level would
    // come back in pieces, one a layer, unless it lies in an imported piece.
    for (const TopoDS_Shape& shape : kept) {
        const Bnd_Box bound = TightBox(shape);
        if (bound.IsVoid()) continue;
        double low[3];
        double high[3];
        bound.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
        const bool imported = std::any_of(boxes.begin(), boxes.end(), [&](const AxisBox& box) {
            for (int axis = 0; axis < 3; ++axis)
                if (low[axis] < box.low[axis] - kLevelTolerance || high[axis] > box.high[axis] + kLevelTolerance)
                    return false;
            return true;
        });
        if (imported) continue;
        for (double level : levels)
            if (level > low[2] + kLevelTolerance && level < high[2] - kLevelTolerance) return std::nullopt;
    }
    const Bnd_Box restBox = TightBox(rest.occ());
    double lo[3];
    double hi[3];
    restBox.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    const double margin = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        const kernel::Shape box = kernel::Shape::fromOcc(
            MakeBox(gp_Pnt(lo[0] - margin, lo[1] - margin, levels[i]), gp_Pnt(hi[0] + margin, hi[1] + margin, levels[i + 1])));
        auto cutOut = Boolean(kernel::BooleanKind::Common, rest, box);
        if (!cutOut) return std::nullopt;
        if (cutOut->isNull()) continue;
        auto slab = Merged(*cutOut);
        if (!slab || !CapsAreSeparate(slab->occ())) return std::nullopt;
        auto volume = VolumeOf(*slab);
        if (!volume) return std::nullopt;
        if (!(*volume > kVolumeTolerance * solidVolume)) continue;
        Slab made;
        made.solid = *slab;
        made.low = levels[i];
        made.high = levels[i + 1];
        made.volume = *volume;
        if (tapers && !AsFrustum(made, imported, solidVolume, cuts)) return std::nullopt;
        candidate.slabs.push_back(std::move(made));
        candidate.largestSlab = std::max(candidate.largestSlab, *volume);
    }
    if (candidate.slabs.empty()) return std::nullopt;
    const std::optional<kernel::Shape>& piece = imported.Get();
    if (!piece) return std::nullopt;
    candidate.imported = *piece;
    return candidate;
}

/// Whether every edge of the shape bounds at most two faces: pieces that meet only along an
/// edge leave one that four faces share, which no part file can hold.
bool Manifold(const TopoDS_Shape& shape) {
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        TopTools_IndexedMapOfShape faces;
        for (TopTools_ListIteratorOfListOfShape it(edgeFaces(e)); it.More(); it.Next()) faces.Add(it.Value());
        if (faces.Extent() > 2) return false;
    }
    return true;
}

/// The candidate built up in an order where every step touches what was made before, as the
/// stack in the solid's own frame; none when no such order is found or the whole is not the
/// solid.
std::optional<ExtrudeStack> Prove(const Candidate& candidate, const kernel::Shape& local, double solidVolume,
                                  const gp_Trsf& toSolid) {
    std::vector<const Slab*> left;
    for (const Slab& slab : candidate.slabs) left.push_back(&slab);
    kernel::Shape made = candidate.imported;
    double madeLow = 0.0;
    double madeHigh = 0.0;
    std::vector<const Slab*> order;
    std::vector<bool> upward;
    if (made.isNull()) {
        const auto base = std::max_element(left.begin(), left.end(),
                                           [](const Slab* a, const Slab* b) { return a->volume < b->volume; });
        made = (*base)->frustum.isNull() ? (*base)->solid : (*base)->frustum;
        if (!(*base)->cut.isNull()) {
            auto left = Boolean(kernel::BooleanKind::Cut, made, (*base)->cut);
            if (!left || left->isNull()) return std::nullopt;
            made = *left;
        }
        madeLow = (*base)->low;
        madeHigh = (*base)->high;
        order.push_back(*base);
        upward.push_back(true);
        left.erase(base);
    } else {
        const Bnd_Box box = TightBox(made.occ());
        double x0, y0, x1, y1;
        box.Get(x0, y0, madeLow, x1, y1, madeHigh);
    }
    const double middle = (madeLow + madeHigh) / 2;
    // Nearest to the start first, so that each prism stands on the ones before it.
    std::stable_sort(left.begin(), left.end(), [&](const Slab* a, const Slab* b) {
        return std::fabs((a->low + a->high) / 2 - middle) < std::fabs((b->low + b->high) / 2 - middle);
    });
    // Prisms whose fuse with what was made stood apart from it or failed. Of what is made, a
    // prism can share faces only with the imported pieces, there from the start, and with the
    // prisms on the planes of its two levels: what it meets stays as it was until one of those
    // joins, and till then it is not fused again for nothing.
    std::vector<const Slab*> unjoined;
    const auto onLevelOf = [](const Slab& a, const Slab& b) {
        return std::fabs(a.low - b.high) <= kLevelTolerance || std::fabs(a.high - b.low) <= kLevelTolerance;
    };
    while (!left.empty()) {
        bool joined = false;
        for (auto it = left.begin(); it != left.end(); ++it) {
            // Each prism joins what is made, or joins pieces of it: none stands apart.
            const Slab& slab = **it;
            if (std::find(unjoined.begin(), unjoined.end(), &slab) != unjoined.end()) continue;
            auto together = Boolean(kernel::BooleanKind::Fuse, made, slab.frustum.isNull() ? slab.solid : slab.frustum);
            if (!together || together->isNull() || SolidCount(*together) > SolidCount(made)) {
                unjoined.push_back(&slab);
                continue;
            }
            if (!slab.cut.isNull()) {
                auto left = Boolean(kernel::BooleanKind::Cut, *together, slab.cut);
                if (!left || left->isNull() || SolidCount(*left) > SolidCount(made)) continue;
                together = *left;
            }
            made = *together;
            order.push_back(*it);
            upward.push_back((*it)->low >= middle - kLevelTolerance);
            left.erase(it);
            std::erase_if(unjoined, [&](const Slab* other) { return onLevelOf(*other, slab); });
            joined = true;
            break;
        }
        if (!joined) return std::nullopt;
    }
    if (SolidCount(made) != 1 || !Manifold(made.occ())) return std::nullopt;
    // Every step is a prism of the solid's own, but the booleans may round: the whole must be
    // the solid, with nothing of either outside the other.
    auto madeVolume = VolumeOf(made);
    if (!madeVolume || std::fabs(*madeVolume - solidVolume) > kVolumeTolerance * solidVolume) return std::nullopt;
    // Boundaries that are one, as closely as the rebuilt part's comparison with the imported
    // one asks, leave nothing of either outside the other, and spare the booleans, which on
    // two solids that coincide face for face can find the whole of each outside the other.
    // Else both differences from one intersection: the two nearly coincide, which costs most
    // to intersect.
    if (!kernel::boundariesWithin(local, made, kernel::kShapeVolumeTolerance * solidVolume)) {
        const auto nothingOutside = [&](const kernel::Result<kernel::Shape>& difference) {
            if (!difference) return difference.error().code == kernel::ErrorCode::EmptyResult;
            auto volume = VolumeOf(*difference);
            return volume && *volume <= kVolumeTolerance * solidVolume;
        };
        const kernel::Differences differences = kernel::differences(local, made, nothingOutside);
        if (!nothingOutside(differences.first) || !differences.second || !nothingOutside(*differences.second))
            return std::nullopt;
    }

    const TopLoc_Location back(toSolid);
    const auto inSolid = [&](const kernel::Shape& shape) { return kernel::Shape::fromOcc(shape.occ().Moved(back)); };
    const auto vectorInSolid = [&](const gp_Vec& v) {
        const gp_Vec moved = v.Transformed(toSolid);
        return kernel::Vector{moved.X(), moved.Y(), moved.Z()};
    };
    ExtrudeStack stack;
    if (!candidate.imported.isNull())
        for (const kernel::Shape& piece : kernel::Topology(candidate.imported).solids())
            stack.imported.push_back(inSolid(piece));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Slab& slab = *order[i];
        StackedExtrude extrude;
        extrude.solid = inSolid(slab.frustum.isNull() ? slab.solid : slab.frustum);
        // Upward from the level below, or downward from the one above: the profile's cap faces
        // away from where the prism runs.
        extrude.sweep = vectorInSolid(gp_Vec(0, 0, upward[i] ? -1.0 : 1.0));
        extrude.depth = slab.high - slab.low;
        // A frustum narrowing the way it runs has its walls drafted inward.
        if (!slab.frustum.isNull()) extrude.draft = slab.narrowsUp == upward[i] ? slab.halfAngle : -slab.halfAngle;
        stack.extrudes.push_back(extrude);
        if (slab.cut.isNull()) continue;
        StackedExtrude cut;
        cut.solid = inSolid(slab.cut);
        cut.sweep = extrude.sweep;
        cut.depth = extrude.depth;
        cut.cut = true;
        stack.extrudes.push_back(cut);
    }
    return stack;
}

/// Whether the values fall into groups that lie within the tolerance of one another and
/// farther than it from every other group, so that telling them apart by the tolerance orders
/// them consistently.
bool FallIntoSeparateGroups(std::vector<double> values, double tolerance) {
    std::sort(values.begin(), values.end());
    std::size_t first = 0;
    for (std::size_t i = 1; i <= values.size(); ++i) {
        if (i < values.size() && values[i] - values[i - 1] <= tolerance) continue;
        if (values[i - 1] - values[first] > tolerance) return false;
        first = i;
    }
    return true;
}

/// Of the directions' candidates, the stack of the first that proves in the order of the least
/// imported, then the largest base prism, then the fewest extrudes. Candidates are finished
/// (their rest and layers worked out) a group of equal imported volume at a time, so that a
/// direction ranked after one that proves costs no more than its piece. Where the volumes do not
/// fall into clearly separate groups, every candidate is finished and all are ranked together,
/// as they are with every direction asked for.
std::optional<ExtrudeStack> ChooseStack(const std::vector<PartialCandidate>& partials, double solidVolume,
                                        bool everyDirection) {
    const double tolerance = kVolumeTolerance * solidVolume;
    const auto before = [tolerance](const Candidate& a, const Candidate& b) {
        if (std::fabs(a.importedVolume - b.importedVolume) > tolerance) return a.importedVolume < b.importedVolume;
        if (std::fabs(a.largestSlab - b.largestSlab) > tolerance) return a.largestSlab > b.largestSlab;
        return a.slabs.size() < b.slabs.size();
    };
    // Each partial finished at most once, and each candidate proved at most once.
    std::vector<std::optional<Candidate>> finished(partials.size());
    std::vector<char> done(partials.size(), 0);
    std::vector<char> proved(partials.size(), 0);
    const auto finish = [&](std::size_t i) -> const std::optional<Candidate>& {
        if (!done[i]) {
            finished[i] = FinishAlongZ(partials[i], solidVolume);
            done[i] = 1;
        }
        return finished[i];
    };
    // The candidates given, in the order of rank, each proved until one gives its stack.
    const auto proveInOrder = [&](std::vector<std::size_t> indices) -> std::optional<ExtrudeStack> {
        std::vector<std::size_t> ranked;
        for (std::size_t i : indices)
            if (finish(i)) ranked.push_back(i);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [&](std::size_t a, std::size_t b) { return before(*finished[a], *finished[b]); });
        for (std::size_t i : ranked) {
            if (proved[i]) continue;
            proved[i] = 1;
            if (auto stack = Prove(*finished[i], partials[i].local, solidVolume, partials[i].toSolid)) return stack;
        }
        return std::nullopt;
    };
    std::vector<std::size_t> all(partials.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    std::vector<double> volumes;
    for (const PartialCandidate& partial : partials) volumes.push_back(partial.pieceVolume);
    if (everyDirection || !FallIntoSeparateGroups(volumes, tolerance)) return proveInOrder(all);

    // The groups of equal imported volume, the least first; each keeps the directions' order.
    std::vector<std::size_t> byVolume = all;
    std::stable_sort(byVolume.begin(), byVolume.end(),
                     [&](std::size_t a, std::size_t b) { return partials[a].pieceVolume < partials[b].pieceVolume; });
    std::size_t first = 0;
    while (first < byVolume.size()) {
        std::size_t end = first + 1;
        while (end < byVolume.size() &&
               partials[byVolume[end]].pieceVolume - partials[byVolume[end - 1]].pieceVolume <= tolerance)
            ++end;
        std::vector<std::size_t> group(byVolume.begin() + static_cast<std::ptrdiff_t>(first),
                                       byVolume.begin() + static_cast<std::ptrdiff_t>(end));
        std::sort(group.begin(), group.end());
        std::vector<double> largest;
        for (std::size_t i : group)
            if (finish(i)) largest.push_back(finished[i]->largestSlab);
        // Base prisms that the tolerance cannot tell apart consistently: ranked as one lot.
        if (!FallIntoSeparateGroups(largest, tolerance)) return proveInOrder(all);
        if (auto stack = proveInOrder(group)) return stack;
        first = end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ExtrudeStack> FindExtrudeStack(const kernel::Shape& solid, const std::vector<kernel::Point>& kept,
                                             const std::vector<kernel::Point>& importedWhole, bool cuts,
                                             bool everyDirection) {
    try {
        if (solid.isNull() || SolidCount(solid) != 1) return std::nullopt;
        auto solidVolume = VolumeOf(solid);
        if (!solidVolume || !(*solidVolume > 0.0)) return std::nullopt;
        std::vector<PartialCandidate> partials;
        for (const Direction& direction : PlanarDirections(solid.occ())) {
            gp_Trsf toFrame;
            toFrame.SetTransformation(FrameOf(solid.occ(), direction.along));
            const kernel::Shape local = kernel::Shape::fromOcc(solid.occ().Moved(TopLoc_Location(toFrame)));
            std::vector<gp_Pnt> points;
            for (const kernel::Point& p : kept) points.push_back(gp_Pnt(p.x, p.y, p.z).Transformed(toFrame));
            std::vector<gp_Pnt> importedPoints;
            for (const kernel::Point& p : importedWhole)
                importedPoints.push_back(gp_Pnt(p.x, p.y, p.z).Transformed(toFrame));
            std::vector<TopoDS_Shape> importedFaces;
            // The faces' boxes in the direction's frame, taken once for every use along it.
            TightBoxes tight;
            for (const TopoDS_Shape& shape : ShapesThrough(local.occ(), importedPoints, tight))
                if (shape.ShapeType() == TopAbs_FACE) importedFaces.push_back(shape);
            const std::vector<TopoDS_Shape> keptShapes = ShapesThrough(local.occ(), points, tight);
            // Tapers about the direction first; where they give no stack, the stack without
            // them, which keeps them in imported pieces.
            bool tapered = false;
            for (TopExp_Explorer it(local.occ(), TopAbs_FACE); it.More() && !tapered; it.Next())
                tapered = RoleAlongZ(TopoDS::Face(it.Current()), true) == Role::Taper;
            const Bnd_Box whole = TightBox(local.occ());
            for (const bool tapers : {true, false}) {
                if (tapers && !tapered) continue;
                auto partial =
                    PieceAlongZ(local, whole, *solidVolume, keptShapes, importedFaces, tapers, tapers && cuts, tight);
                if (!partial) continue;
                partial->toSolid = toFrame.Inverted();
                partials.push_back(std::move(*partial));
            }
        }
        return ChooseStack(partials, *solidVolume, everyDirection);
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace enginestandin::detail
