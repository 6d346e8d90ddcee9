// The engine's face-by-face body comparison. Faces of both bodies are sorted by one value of
// their surface (a plane's offset, a cylinder's radius, ...) so that faces on one surface are
// found in a short window, then compared in full: the same kind of surface with the same
// parameters within the distance tolerance, and the material on the same side. Faces on one
// surface that share area (points sampled inside one lie inside the other) make a cluster;
// a cluster whose faces of either body cover the same region is the same, any other is
// modified; a face that shares area with no face of the other body is deleted (first body)
// or new (second body). A body compared many times, each time moved by another transform (the
// instances of a pattern fit), is described once: a rigid motion moves its description, the
// samples at the same parameters of moved faces, without a moved copy of the body.
#include "platform/engine/BodyComparison.h"

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Transform.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/detail/HostBridge.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

struct Controls {
    double distance = 0.001;
    double angle = 0.0001;
};

Controls& CurrentControls() {
    static Controls controls;
    return controls;
}

/// Interior points sampled on a grid of the face's parameter range, at most this many.
constexpr int kSampleGrid = 5;

struct FaceData {
    MOD_FACE host;
    TopoDS_Face face;
    bool first = true;  ///< of the first body
    kernel::SurfaceInfo surface;
    double key = 0.0;  ///< the value faces are sorted by
    double area = 0.0;
    Bnd_Box box;
    std::vector<gp_Pnt> samples;
    std::vector<gp_Dir> normals;  ///< the face's normal at each sample, out of the material
};

double SortKey(const kernel::SurfaceInfo& s) {
    switch (s.kind) {
        case kernel::SurfaceKind::Plane: {
            // The offset of the plane along its unsigned normal.
            kernel::Vector n = s.axis.normalized();
            const double c[3] = {n.x, n.y, n.z};
            int largest = 0;
            for (int i = 1; i < 3; ++i)
                if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
            if (c[largest] < 0) n = -n;
            return n.x * s.origin.x + n.y * s.origin.y + n.z * s.origin.z;
        }
        case kernel::SurfaceKind::Cylinder:
        case kernel::SurfaceKind::Sphere: return s.radius;
        // A cone's half angle is signed by the way its axis runs: the same cone read from its
        // other end has the opposite sign.
        case kernel::SurfaceKind::Cone: return std::fabs(s.halfAngle);
        case kernel::SurfaceKind::Torus: return s.majorRadius;
        default: return 0.0;
    }
}

double DistanceToLine(const kernel::Point& p, const kernel::Point& origin, const kernel::Vector& direction) {
    const kernel::Vector d = p - origin;
    const kernel::Vector u = direction.normalized();
    return (d - u * kernel::dot(d, u)).length();
}

bool ParallelLines(const kernel::Vector& a, const kernel::Vector& b, double angle) {
    return kernel::cross(a.normalized(), b.normalized()).length() <= angle;
}

bool SameFreeformSurface(const FaceData& a, const FaceData& b, const Controls& c);

/// The same surface within the tolerances (whichever way each is parametrised).
bool SameSurface(const FaceData& a, const FaceData& b, const Controls& c) {
    const kernel::SurfaceInfo& s = a.surface;
    const kernel::SurfaceInfo& t = b.surface;
    if (s.kind != t.kind) return false;
    switch (s.kind) {
        case kernel::SurfaceKind::Plane:
            return ParallelLines(s.axis, t.axis, c.angle) &&
                   std::fabs(kernel::dot(t.origin - s.origin, s.axis.normalized())) <= c.distance;
        case kernel::SurfaceKind::Cylinder:
            return std::fabs(s.radius - t.radius) <= c.distance && ParallelLines(s.axis, t.axis, c.angle) &&
                   DistanceToLine(t.origin, s.origin, s.axis) <= c.distance;
        case kernel::SurfaceKind::Cone:
            return std::fabs(std::fabs(s.halfAngle) - std::fabs(t.halfAngle)) <= c.angle &&
                   kernel::distance(s.apex, t.apex) <= c.distance &&
                   ParallelLines(s.axis, t.axis, c.angle);
        case kernel::SurfaceKind::Sphere:
            return std::fabs(s.radius - t.radius) <= c.distance && kernel::distance(s.origin, t.origin) <= c.distance;
        case kernel::SurfaceKind::Torus:
            return std::fabs(s.majorRadius - t.majorRadius) <= c.distance &&
                   std::fabs(s.minorRadius - t.minorRadius) <= c.distance &&
                   kernel::distance(s.origin, t.origin) <= c.distance && ParallelLines(s.axis, t.axis, c.angle);
        default: return SameFreeformSurface(a, b, c);
    }
}

/// Where the point lies on the face: inside (or on its boundary), or off it.
bool OnFace(const FaceData& face, const gp_Pnt& point, double tolerance) {
    BRepClass_FaceClassifier classifier(face.face, point, tolerance);
    const TopAbs_State state = classifier.State();
    return state == TopAbs_IN || state == TopAbs_ON;
}

/// The face's normal (out of the material) at its point nearest p.
bool NormalNear(const FaceData& face, const gp_Pnt& p, gp_Dir& normal) {
    const auto nearest = kernel::closestPointOnFace(kernel::Shape::fromOcc(face.face), {p.X(), p.Y(), p.Z()});
    if (!nearest) return false;
    BRepAdaptor_Surface surface(face.face, Standard_False);
    BRepLProp_SLProps props(surface, nearest->u, nearest->v, 1, 1e-9);
    if (!props.IsNormalDefined()) return false;
    normal = props.Normal();
    if (face.face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    return true;
}

/// Whether the two faces on one surface share area with the material on the same side.
bool ShareArea(const FaceData& a, const FaceData& b, const Controls& c) {
    if (a.box.IsOut(b.box)) return false;
    for (const FaceData* from : {&a, &b}) {
        const FaceData& to = from == &a ? b : a;
        for (std::size_t k = 0; k < from->samples.size(); ++k) {
            if (!OnFace(to, from->samples[k], c.distance)) continue;
            gp_Dir normal;
            if (NormalNear(to, from->samples[k], normal) && normal.Dot(from->normals[k]) > 0.0) return true;
        }
    }
    return false;
}

/// For surfaces of no analytic kind: every sample of each face lies on the other's surface.
bool SameFreeformSurface(const FaceData& a, const FaceData& b, const Controls& c) {
    if (a.box.IsOut(b.box)) return false;
    for (const FaceData* from : {&a, &b}) {
        const FaceData& to = from == &a ? b : a;
        Handle(Geom_Surface) surface = BRep_Tool::Surface(to.face);
        if (surface.IsNull()) return false;
        for (const gp_Pnt& p : from->samples) {
            GeomAPI_ProjectPointOnSurf projection(p, surface);
            if (projection.NbPoints() == 0 || projection.LowerDistance() > c.distance) return false;
        }
    }
    return true;
}

void Describe(FaceData& data) {
    const kernel::Shape shape = kernel::Shape::fromOcc(data.face);
    if (auto surface = kernel::surfaceInfo(shape)) {
        data.surface = *surface;
        data.key = SortKey(data.surface);
    }
    GProp_GProps props;
    BRepGProp::SurfaceProperties(data.face, props);
    data.area = props.Mass();
    BRepBndLib::Add(data.face, data.box);
    data.box.Enlarge(CurrentControls().distance);

    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(data.face, u0, u1, v0, v1);
    BRepAdaptor_Surface surface(data.face, Standard_False);
    for (int i = 0; i < kSampleGrid; ++i)
        for (int j = 0; j < kSampleGrid; ++j) {
            const double u = u0 + (u1 - u0) * (i + 0.5) / kSampleGrid;
            const double v = v0 + (v1 - v0) * (j + 0.5) / kSampleGrid;
            BRepClass_FaceClassifier classifier(data.face, gp_Pnt2d(u, v), 1e-9);
            if (classifier.State() != TopAbs_IN) continue;
            BRepLProp_SLProps props2(surface, u, v, 1, 1e-9);
            if (!props2.IsNormalDefined()) continue;
            gp_Dir normal = props2.Normal();
            if (data.face.Orientation() == TopAbs_REVERSED) normal.Reverse();
            data.samples.push_back(props2.Value());
            data.normals.push_back(normal);
        }
    if (data.samples.empty()) {
        if (auto inside = kernel::pointInsideFace(shape)) {
            BRepLProp_SLProps props3(surface, inside->u, inside->v, 1, 1e-9);
            if (props3.IsNormalDefined()) {
                gp_Dir normal = props3.Normal();
                if (data.face.Orientation() == TopAbs_REVERSED) normal.Reverse();
                data.samples.push_back(props3.Value());
                data.normals.push_back(normal);
            }
        }
    }
}

std::vector<FaceData> FacesOf(const MOD_BODY& body, bool first) {
    std::vector<FaceData> faces;
    MODENT_LIST list;
    body.all_faces(list);
    for (int i = 0; i < list.num_ents(); ++i) {
        FaceData data;
        data.host = MOD_FACE(list[i]);
        const kernel::Shape shape = mil::detail::ShapeOf(data.host.data());
        if (shape.isNull()) continue;
        data.face = TopoDS::Face(shape.occ());
        data.first = first;
        Describe(data);
        faces.push_back(std::move(data));
    }
    return faces;
}

class Groups {
public:
    explicit Groups(std::size_t size) : m_parent(size) { std::iota(m_parent.begin(), m_parent.end(), std::size_t{0}); }
    std::size_t Find(std::size_t i) {
        while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> m_parent;
};

IFace** ToArray(const std::vector<MOD_FACE>& faces) {
    if (faces.empty()) return nullptr;
    auto** array = new IFace*[faces.size()];
    for (std::size_t i = 0; i < faces.size(); ++i) {
        array[i] = faces[i].data();
        if (array[i] != nullptr) array[i]->AddRef();
    }
    return array;
}

/// Two regions of one surface are the same when their areas and boxes agree.
bool SameRegion(const std::vector<const FaceData*>& a, const std::vector<const FaceData*>& b, const Controls& c) {
    double areaA = 0.0;
    double areaB = 0.0;
    Bnd_Box boxA;
    Bnd_Box boxB;
    for (const FaceData* f : a) {
        areaA += f->area;
        boxA.Add(f->box);
    }
    for (const FaceData* f : b) {
        areaB += f->area;
        boxB.Add(f->box);
    }
    const double scale = std::max(areaA, areaB);
    if (std::fabs(areaA - areaB) > 1e-6 * scale + 4.0 * c.distance * std::sqrt(scale)) return false;
    double a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
    boxA.Get(a0, a1, a2, a3, a4, a5);
    boxB.Get(b0, b1, b2, b3, b4, b5);
    const double da[6] = {a0, a1, a2, a3, a4, a5};
    const double db[6] = {b0, b1, b2, b3, b4, b5};
    for (int i = 0; i < 6; ++i)
        if (std::fabs(da[i] - db[i]) > 2.0 * c.distance) return false;
    return true;
}

}  // namespace

int SetBodyDiffControls(double distanceTolerance, double angleTolerance, int, int, int, int, int, double) {
    Controls& controls = CurrentControls();
    controls.distance = distanceTolerance > 0.0 ? distanceTolerance : 0.001;
    controls.angle = angleTolerance > 0.0 ? angleTolerance : 0.0001;
    return 1;
}

namespace {

/// The comparison proper, over the faces of both bodies (those of the first body marked first).
int CompareFaces(const std::vector<FaceData>& faces, const Controls& controls, BodyDiffResult& result) {
    // Faces on one surface, found in a window of the sorted values.
    std::vector<std::size_t> order(faces.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        if (faces[x].surface.kind != faces[y].surface.kind) return faces[x].surface.kind < faces[y].surface.kind;
        return faces[x].key < faces[y].key;
    });
    const double window = std::max(controls.distance, controls.angle);
    Groups clusters(faces.size());
    std::vector<bool> touched(faces.size(), false);
    try {
        for (std::size_t i = 0; i < order.size(); ++i) {
            const FaceData& x = faces[order[i]];
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                const FaceData& y = faces[order[j]];
                if (y.surface.kind != x.surface.kind || y.key - x.key > window) break;
                if (x.first == y.first) continue;
                if (!SameSurface(x, y, controls) || !ShareArea(x, y, controls)) continue;
                clusters.Join(order[i], order[j]);
                touched[order[i]] = touched[order[j]] = true;
            }
        }
    } catch (const Standard_Failure&) {
        return 0;
    }

    std::vector<std::vector<std::size_t>> members(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (touched[i]) members[clusters.Find(i)].push_back(i);
    std::vector<MOD_FACE> sameA, sameB, changedA, changedB, onlyA, onlyB;
    for (std::size_t root = 0; root < faces.size(); ++root) {
        const std::vector<std::size_t>& cluster = members[root];
        if (cluster.empty()) continue;
        std::vector<const FaceData*> ofA;
        std::vector<const FaceData*> ofB;
        for (std::size_t i : cluster) (faces[i].first ? ofA : ofB).push_back(&faces[i]);
        const bool same = SameRegion(ofA, ofB, controls);
        // One pair for every face of the larger side, each with the face of the other side it
        // shares area with first.
        const bool byFirst = ofA.size() >= ofB.size();
        const std::vector<const FaceData*>& many = byFirst ? ofA : ofB;
        const std::vector<const FaceData*>& few = byFirst ? ofB : ofA;
        for (const FaceData* face : many) {
            const FaceData* partner = few.front();
            for (const FaceData* other : few)
                if (ShareArea(*face, *other, controls)) {
                    partner = other;
                    break;
                }
            (same ? sameA : changedA).push_back(byFirst ? face->host : partner->host);
            (same ? sameB : changedB).push_back(byFirst ? partner->host : face->host);
        }
    }
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (!touched[i]) (faces[i].first ? onlyA : onlyB).push_back(faces[i].host);

    result.sameCount = static_cast<int>(sameA.size());
    result.sameFirst = ToArray(sameA);
    result.sameSecond = ToArray(sameB);
    result.changedCount = static_cast<int>(changedA.size());
    result.changedFirst = ToArray(changedA);
    result.changedSecond = ToArray(changedB);
    result.onlyFirstCount = static_cast<int>(onlyA.size());
    result.onlyFirst = ToArray(onlyA);
    result.onlySecondCount = static_cast<int>(onlyB.size());
    result.onlySecond = ToArray(onlyB);
    return 1;
}

}  // namespace

int CompareBodies(IBody* first, IBody* second, BodyDiffResult& result) {
    result = BodyDiffResult();
    const MOD_BODY a(first);
    const MOD_BODY b(second);
    if (a.isNULL() || b.isNULL()) return 0;
    std::vector<FaceData> faces;
    try {
        faces = FacesOf(a, true);
        std::vector<FaceData> others = FacesOf(b, false);
        for (FaceData& face : others) faces.push_back(std::move(face));
    } catch (const Standard_Failure&) {
        return 0;
    }
    return CompareFaces(faces, CurrentControls(), result);
}

class BodyDescription {
public:
    MOD_BODY body;
    Controls controls;
    std::vector<FaceData> faces;
};

namespace {

bool SameControls(const Controls& a, const Controls& b) { return a.distance == b.distance && a.angle == b.angle; }

/// The faces of the description, described again when the controls changed since.
std::vector<FaceData> CurrentFaces(const BodyDescription& description, bool first) {
    std::vector<FaceData> faces = SameControls(description.controls, CurrentControls())
                                      ? description.faces
                                      : FacesOf(description.body, first);
    for (FaceData& face : faces) face.first = first;
    return faces;
}

/// The kernel's transform of a record that moves a body without changing its shape or its
/// handedness; false for a mirror, a scaling or a record the kernel refuses.
bool RigidMotionOf(const double* record, gp_Trsf& motion) {
    if (record[15] != 1.0) return false;
    std::array<double, 12> values{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) values[row * 4 + column] = record[column * 4 + row];
        values[row * 4 + 3] = record[row * 4 + 3];
    }
    const auto transform = kernel::Transform::fromValues(values);
    if (!transform || transform->isMirror() || std::fabs(transform->scaleFactor() - 1.0) > 1e-12) return false;
    const auto& m = transform->values();
    motion.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    return true;
}

/// The faces moved as a rigid copy of their body would be: the same parameters, so the same
/// samples, at moved places. Only the surface and the box are read again.
std::vector<FaceData> MovedFaces(const std::vector<FaceData>& faces, const gp_Trsf& motion, const Controls& controls) {
    const TopLoc_Location location(motion);
    std::vector<FaceData> moved;
    moved.reserve(faces.size());
    for (const FaceData& face : faces) {
        FaceData data;
        data.host = face.host;
        data.first = face.first;
        data.area = face.area;
        data.face = TopoDS::Face(face.face.Moved(location));
        if (auto surface = kernel::surfaceInfo(kernel::Shape::fromOcc(data.face))) {
            data.surface = *surface;
            data.key = SortKey(data.surface);
        }
        BRepBndLib::Add(data.face, data.box);
        data.box.Enlarge(controls.distance);
        data.samples.reserve(face.samples.size());
        for (const gp_Pnt& p : face.samples) data.samples.push_back(p.Transformed(motion));
        data.normals.reserve(face.normals.size());
        for (const gp_Dir& n : face.normals) data.normals.push_back(n.Transformed(motion));
        moved.push_back(std::move(data));
    }
    return moved;
}

}  // namespace

std::shared_ptr<const BodyDescription> DescribeBody(IBody* body) {
    auto description = std::make_shared<BodyDescription>();
    description->body = MOD_BODY(body);
    if (description->body.isNULL()) return nullptr;
    description->controls = CurrentControls();
    try {
        description->faces = FacesOf(description->body, true);
    } catch (const Standard_Failure&) {
        return nullptr;
    }
    return description;
}

int CompareBodies(const BodyDescription& first, const double* record, const BodyDescription& second,
                  BodyDiffResult& result) {
    result = BodyDiffResult();
    if (record == nullptr || first.body.isNULL() || second.body.isNULL()) return 0;
    const Controls controls = CurrentControls();
    std::vector<FaceData> faces;
    try {
        gp_Trsf motion;
        if (RigidMotionOf(record, motion)) {
            faces = MovedFaces(CurrentFaces(first, true), motion, controls);
        } else {
            MOD_BODY moved = first.body.copy();
            if (moved.isNULL() || moved.transform(record) == 0) return 0;
            faces = FacesOf(moved, true);
        }
        std::vector<FaceData> others = CurrentFaces(second, false);
        for (FaceData& face : others) faces.push_back(std::move(face));
    } catch (const Standard_Failure&) {
        return 0;
    }
    return CompareFaces(faces, controls, result);
}

int afr_free_face_array(IFace**& array, int count) {
    if (array != nullptr) {
        for (int i = 0; i < count; ++i)
            if (array[i] != nullptr) array[i]->Release();
        delete[] array;
    }
    array = nullptr;
    return 1;
}

int afr_free_body_diff(BodyDiffResult& result) {
    afr_free_face_array(result.sameFirst, result.sameCount);
    afr_free_face_array(result.sameSecond, result.sameCount);
    afr_free_face_array(result.changedFirst, result.changedCount);
    afr_free_face_array(result.changedSecond, result.changedCount);
    afr_free_face_array(result.onlyFirst, result.onlyFirstCount);
    afr_free_face_array(result.onlySecond, result.onlySecondCount);
    result = BodyDiffResult();
    return 1;
}
