// The classification test solids and the part fixture.
#include "modeler/tests/ClassifyFixtures.h"

#include "modeler/SimGeomTolerance.h"
#include "platform/host/IPartDoc.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <GC_MakeArcOfParabola.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#include <gp_Parab.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <stdexcept>

namespace classifytest {
namespace {

// Builds the test solids with OpenCASCADE and opens them as parts. Every public builder ends in
// Checked, which throws for a null or invalid shape and otherwise wraps it as a kernel::Shape, so
// a bad solid stops the test before the host sees it. Solids without a ready-made primitive start
// as a closed planar wire that is swept or revolved. A test hands the result to PartFixture::Open,
// which sets body; the face and edge lookups search that body, so Open has to come first.
kernel::Shape Checked(const TopoDS_Shape& shape, const char* what) {
    if (shape.IsNull() || !BRepCheck_Analyzer(shape).IsValid())
        throw std::runtime_error(std::string(what) + " is invalid");
    return kernel::Shape::fromOcc(shape);
}

// gp_Dir normalises its input and throws for a zero vector.
gp_Dir Dir(const FRUnitVector& v) { return gp_Dir(v.x(), v.y(), v.z()); }

// The true flag accepts only a planar wire, so a profile that leaves its plane throws here.
// Sweeping a face rather than a wire is what gives a solid; along must leave the profile's plane.
TopoDS_Shape Sweep(const TopoDS_Wire& wire, const gp_Vec& along) {
    BRepBuilderAPI_MakeFace face(wire, true);
    if (!face.IsDone()) throw std::runtime_error("the profile face failed");
    return BRepPrimAPI_MakePrism(face.Face(), along).Shape();
}

}  // namespace

kernel::Shape Box(double dx, double dy, double dz) {
    return Checked(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), dx, dy, dz).Shape(), "box");
}

kernel::Shape SplineBox(double dx, double dy, double dz) {
    // The conversion works on a copy and turns the edge curves into B-splines along with the
    // surfaces.
    BRepBuilderAPI_NurbsConvert convert(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), dx, dy, dz).Shape(), true);
    return Checked(convert.Shape(), "spline box");
}

kernel::Shape Cylinder(double radius, double height, const FRUnitVector& axis) {
    return Checked(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), Dir(axis)), radius, height).Shape(), "cylinder");
}

kernel::Shape MirroredCylinder(double radius, double height) {
    gp_Trsf mirror;
    // Given a gp_Ax2, SetMirror reflects in the plane square to its main direction, here x = 0. A
    // gp_Ax1 would give a half turn about the axis instead, which keeps the handedness.
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    const TopoDS_Shape cylinder =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
    return Checked(BRepBuilderAPI_Transform(cylinder, mirror, true).Shape(), "mirrored cylinder");
}

// The radii must differ, because OpenCASCADE refuses a cone without taper; one of them may be 0
// for a pointed cone.
kernel::Shape Cone(double bottomRadius, double topRadius, double height) {
    return Checked(BRepPrimAPI_MakeCone(bottomRadius, topRadius, height).Shape(), "cone");
}

kernel::Shape Sphere(double radius) { return Checked(BRepPrimAPI_MakeSphere(radius).Shape(), "sphere"); }

// minorRadius has to stay below majorRadius, or the tube runs into itself at the axis.
kernel::Shape Torus(double majorRadius, double minorRadius) {
    return Checked(BRepPrimAPI_MakeTorus(majorRadius, minorRadius).Shape(), "torus");
}

// The torus is symmetric about x = 0, so the mirrored solid fills the same space and only the
// sense of its surface changes.
kernel::Shape MirroredTorus(double majorRadius, double minorRadius) {
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(majorRadius, minorRadius).Shape();
    return Checked(BRepBuilderAPI_Transform(torus, mirror, true).Shape(), "mirrored torus");
}

// gp_Elips throws when major is smaller than minor, here and in the other elliptic builders.
kernel::Shape EllipticCylinder(double major, double minor, double length, const FRUnitVector& normal) {
    const gp_Dir n = Dir(normal);
    // Any x direction square to the normal will do; the ellipse's own frame picks one.
    const gp_Elips ellipse(gp_Ax2(gp_Pnt(0, 0, 0), n), major, minor);
    // A full ellipse is a single closed edge, so it makes a closed wire by itself.
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(ellipse).Edge()).Wire();
    return Checked(Sweep(wire, gp_Vec(n) * length), "elliptic cylinder");
}

kernel::Shape HalfEllipticPrism(double major, double minor, double height) {
    const gp_Elips ellipse(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), major, minor);
    // Parameters 0 to pi run from (major, 0) over (0, minor) to (-major, 0). The straight edge
    // then leads back to the start and closes the profile.
    const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfEllipse(ellipse, 0.0, M_PI, true).Value();
    const TopoDS_Edge curved = BRepBuilderAPI_MakeEdge(arc).Edge();
    const TopoDS_Edge straight = BRepBuilderAPI_MakeEdge(gp_Pnt(-major, 0, 0), gp_Pnt(major, 0, 0)).Edge();
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(curved, straight).Wire();
    return Checked(Sweep(wire, gp_Vec(0, 0, height)), "half elliptic prism");
}

kernel::Shape ArcSegmentPrism(double chordLength, double arcRadius, double height) {
    const double half = chordLength / 2.0;
    // The sagitta is the height of the arc above the chord's middle. A chord of 6 with radius 5
    // gives 5 - sqrt(25 - 9) = 1. arcRadius must be at least half the chord, or the root is of a
    // negative number.
    const double sagitta = arcRadius - std::sqrt(arcRadius * arcRadius - half * half);
    const gp_Pnt a(-half, 0, 0);
    const gp_Pnt b(half, 0, 0);
    const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(a, gp_Pnt(0, sagitta, 0), b).Value();
    const TopoDS_Wire wire =
        BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc).Edge(), BRepBuilderAPI_MakeEdge(b, a).Edge()).Wire();
    return Checked(Sweep(wire, gp_Vec(0, 0, height)), "arc segment prism");
}

kernel::Shape ParabolicSegmentPrism(double focal, double halfWidth, double height) {
    const gp_Parab parabola(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), focal);
    // The parameter of a gp_Parab is y itself, so the half width serves directly as the trim
    // limits. With focal 0.01 and half width 0.02 the ends lie at x = 0.0004 / 0.04 = 0.01.
    const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfParabola(parabola, -halfWidth, halfWidth, true).Value();
    const TopoDS_Edge curved = BRepBuilderAPI_MakeEdge(arc).Edge();
    // Taking the chord's ends from the arc makes them coincide, so the wire closes.
    const TopoDS_Edge chord = BRepBuilderAPI_MakeEdge(arc->EndPoint(), arc->StartPoint()).Edge();
    return Checked(Sweep(BRepBuilderAPI_MakeWire(curved, chord).Wire(), gp_Vec(0, 0, height)),
                   "parabolic segment prism");
}

kernel::Shape Spheroid(double polarRadius, double equatorialRadius) {
    // The major axis lies along z, so polarRadius must not be smaller than equatorialRadius. The
    // frame's y direction is -x, and the arc runs from the upper pole through x =
    // -equatorialRadius to the lower one.
    const gp_Elips ellipse(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(0, 0, 1)), polarRadius, equatorialRadius);
    const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfEllipse(ellipse, 0.0, M_PI, true).Value();
    const TopoDS_Edge curved = BRepBuilderAPI_MakeEdge(arc).Edge();
    // This edge lies on the axis of revolution. The profile touches the axis without crossing it,
    // so a full turn gives a solid that does not overlap itself.
    const TopoDS_Edge axis = BRepBuilderAPI_MakeEdge(arc->EndPoint(), arc->StartPoint()).Edge();
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(curved, axis).Wire();
    BRepBuilderAPI_MakeFace face(wire, true);
    if (!face.IsDone()) throw std::runtime_error("the spheroid profile failed");
    return Checked(BRepPrimAPI_MakeRevol(face.Face(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape(), "spheroid");
}

void PartFixture::SetUp() { SetSimGeomTolerance(0.001); }

// The tolerance is shared by the whole process, so a value changed by one test is set back before
// the next.
void PartFixture::TearDown() {
    body = MOD_BODY();
    SetSimGeomTolerance(0.001);
}

// A failed ASSERT leaves only this function, and the calling test runs on. body is assigned near
// the end, so after an earlier failure it keeps its previous value.
void PartFixture::Open(const kernel::Shape& solid) {
    auto document = host.OpenPartFromShape(solid);
    ASSERT_TRUE(document.ok()) << document.error().message;
    CComQIPtr<IPartDoc> part(document->p);
    ASSERT_TRUE(part);
    CComPtr<IBody2> hostBody;
    ASSERT_EQ(part->GetBody(&hostBody), S_OK);
    body = MOD_BODY(hostBody.p);
    ASSERT_TRUE(body.notNULL());
}

// Returns the first match in the body's own face order, or a null face when none passes, so
// callers should check notNULL before using the result.
MOD_FACE PartFixture::FaceWhere(const std::function<bool(const MOD_FACE&)>& test) const {
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        if (test(face)) return face;
    }
    return {};
}

MOD_EDGE PartFixture::EdgeWhere(const std::function<bool(const MOD_EDGE&)>& test) const {
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        if (test(edge)) return edge;
    }
    return {};
}

MOD_FACE PartFixture::FaceOfKind(mil_surf_type kind) const {
    return FaceWhere([&](const MOD_FACE& face) { return face.geometry().type() == kind; });
}

MOD_EDGE PartFixture::EdgeOfKind(int kind) const {
    return EdgeWhere([&](const MOD_EDGE& edge) { return edge.analytic_type() == kind; });
}

}  // namespace classifytest
