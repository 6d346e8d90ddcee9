// Body-making operations of the layer over the kernel and OpenCASCADE.
#include "platform/modeler/detail/BodyOps.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Unify.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

namespace mil::detail {

namespace {

// A lone solid is counted directly; another shape, such as a compound from a boolean, is searched
// for the solids in it.
int SolidCount(const kernel::Shape& shape) {
    if (shape.isNull()) return 0;
    if (shape.type() == kernel::ShapeType::Solid) return 1;
    return static_cast<int>(kernel::Topology(shape).solids().size());
}

// Runs an OpenCASCADE computation; a kernel exception gives the empty result.
template <class F>
kernel::Shape Guarded(F&& compute) {
    // Only OpenCASCADE's own exceptions turn into a null shape. Others, such as std::bad_alloc,
    // pass through to the caller.
    try {
        return compute();
    } catch (const Standard_Failure&) {
        return {};
    }
}

}  // namespace

// The copy consists of new kernel entities, which the attribute store does not know. The history
// links each old face and edge to its copy, and CarryAttributes uses it to attach the same
// attribute objects there.
CComPtr<IBody2> CopyBody(IBody2* body) {
    const kernel::Shape shape = ShapeOf(body);
    if (shape.isNull()) return nullptr;
    kernel::ShapeHistory history;
    auto copied = kernel::copyShape(shape, &history);
    if (!copied) return nullptr;
    CComPtr<IBody2> result = TemporaryBody(body, *copied);
    // Attributes are carried only once the body exists, so a failed copy leaves the store
    // unchanged.
    if (result) CarryAttributes(shape, history);
    return result;
}

// With singleSolid set, a result of several solids is refused, yet solidCount still tells how many
// there were. Cutting a bar through its middle then gives null with a count of 2, while a failed
// operation gives null with 0.
CComPtr<IBody2> BooleanBodies(IBody2* a, IBody2* b, BodyBoolean operation, bool singleSolid, int* solidCount) {
    if (solidCount != nullptr) *solidCount = 0;
    const kernel::Shape shapeA = ShapeOf(a);
    const kernel::Shape shapeB = ShapeOf(b);
    if (shapeA.isNull() || shapeB.isNull()) return nullptr;
    kernel::ShapeHistory history;
    const auto combine = [&]() {
        switch (operation) {
            case BodyBoolean::Unite: return kernel::fuse(shapeA, shapeB, &history);
            case BodyBoolean::Subtract: return kernel::cut(shapeA, shapeB, &history);
            case BodyBoolean::SubtractWithin: return kernel::cutWithin(shapeA, shapeB, &history);
            // Intersect leaves the switch for the common volume below, which also gives the lambda
            // a return on every path.
            case BodyBoolean::Intersect: break;
        }
        return kernel::common(shapeA, shapeB, &history);
    };
    auto made = combine();
    if (!made) return nullptr;
    const int solids = SolidCount(*made);
    if (solidCount != nullptr) *solidCount = solids;
    if (solids == 0 || (singleSolid && solids != 1)) return nullptr;
    CComPtr<IBody2> result = TemporaryBody(a, *made);
    if (result) {
        // Both operands pass on their attributes. Where a face of the result descends from both,
        // an attribute object that both carried is attached to it once, since the store skips one
        // already there.
        CarryAttributes(shapeA, history);
        CarryAttributes(shapeB, history);
    }
    return result;
}

// Where several faces or edges merge into one, the result gathers the attributes of each entity
// whose image the history says it is, so it may carry more than one of a type.
CComPtr<IBody2> MergeRedundantTopology(IBody2* body) {
    const kernel::Shape shape = ShapeOf(body);
    if (shape.isNull()) return nullptr;
    kernel::ShapeHistory history;
    auto merged = kernel::unifySameDomain(shape, &history);
    if (!merged) return nullptr;
    CComPtr<IBody2> result = TemporaryBody(body, *merged);
    if (result) CarryAttributes(shape, history);
    return result;
}

CComPtr<IBody2> SectionEdges(IBody2* a, IBody2* b, int& count) {
    count = 0;
    const kernel::Shape shapeA = ShapeOf(a);
    const kernel::Shape shapeB = ShapeOf(b);
    if (shapeA.isNull() || shapeB.isNull()) return nullptr;
    const kernel::Shape section = Guarded([&]() -> kernel::Shape {
        // The last argument puts off the computation until Build, so that the two settings below
        // take effect. They leave out the parameter curves on the first shape and the
        // approximation of the section curves.
        BRepAlgoAPI_Section algorithm(shapeA.occ(), shapeB.occ(), Standard_False);
        algorithm.ComputePCurveOn1(Standard_False);
        algorithm.Approximation(Standard_False);
        algorithm.Build();
        if (!algorithm.IsDone() || algorithm.HasErrors()) return {};
        return kernel::Shape::fromOcc(algorithm.Shape());
    });
    if (section.isNull()) return nullptr;
    // The count is set before the body is made. Bodies that do not meet give 0 and null. No
    // attributes are carried to the section edges.
    count = static_cast<int>(kernel::Topology(section).edges().size());
    return count > 0 ? TemporaryBody(a, section) : nullptr;
}

CComPtr<IBody2> SheetOfFace(IFace2* face) {
    const kernel::Shape shape = ShapeOf(face);
    if (shape.isNull()) return nullptr;
    const kernel::Shape sheet = Guarded([&]() -> kernel::Shape {
        // The geometry is copied and the mesh is not. The sheet therefore has a surface object of
        // its own, and ShareSurface answers false for it and the original face.
        BRepBuilderAPI_Copy copy(shape.occ(), Standard_True, Standard_False);
        if (!copy.IsDone()) return {};
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        builder.Add(shell, copy.Shape());
        return kernel::Shape::fromOcc(shell);
    });
    return TemporaryBody(face, sheet);
}

CComPtr<IBody2> SheetOfEdges(const std::vector<IEdge*>& edges) {
    if (edges.empty()) return nullptr;
    const kernel::Shape sheet = Guarded([&]() -> kernel::Shape {
        TopTools_ListOfShape list;
        for (IEdge* edge : edges) {
            const kernel::Shape shape = ShapeOf(edge);
            // One edge without a shape fails the whole sheet, because the wire could not close
            // without it.
            if (shape.isNull()) return {};
            list.Append(shape.occ());
        }
        BRepBuilderAPI_MakeWire wire;
        // Adding the edges as one list lets the wire builder connect them, so the caller need not
        // pass them in loop order. They must still form one connected, closed wire.
        wire.Add(list);
        if (!wire.IsDone() || !wire.Wire().Closed()) return {};
        // The flag accepts planar wires only: a closed loop that leaves its plane gives no face,
        // and no curved surface is fitted to it.
        BRepBuilderAPI_MakeFace face(wire.Wire(), Standard_True);
        if (!face.IsDone()) return {};
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        builder.Add(shell, face.Face());
        return kernel::Shape::fromOcc(shell);
    });
    return TemporaryBody(edges.front(), sheet);
}

// The region is built anew from the loop's edges, so holes of the face are not left out of it. The
// face serves only as the object handed to TemporaryBody and may be null, in which case the first
// edge takes its place.
CComPtr<IBody2> SweepLoop(IFace2* face, const std::vector<IEdge*>& loopEdges, const kernel::Vector& direction,
                          double draft) {
    if (loopEdges.empty() || direction.length() <= 0.0) return nullptr;
    // A drafted sweep leans its walls by less than a right angle.
    if (!(std::fabs(draft) < 1.5707963267948966)) return nullptr;
    const kernel::Shape solid = Guarded([&]() -> kernel::Shape {
        TopTools_ListOfShape list;
        for (IEdge* edge : loopEdges) {
            const kernel::Shape shape = ShapeOf(edge);
            if (shape.isNull()) return {};
            list.Append(shape.occ());
        }
        BRepBuilderAPI_MakeWire wire;
        wire.Add(list);
        if (!wire.IsDone() || !wire.Wire().Closed()) return {};
        BRepBuilderAPI_MakeFace region(wire.Wire(), Standard_True);
        if (!region.IsDone()) return {};
        if (draft != 0.0) {
            // The kernel takes the direction and the distance apart, and the draft's sign as a
            // flag. A direction of (0, 0, 10) with a draft of -0.1 becomes (0, 0, 1), length 10,
            // angle 0.1 and outward false.
            const double length = direction.length();
            const kernel::Vector along{direction.x / length, direction.y / length, direction.z / length};
            kernel::Draft lean;
            lean.angle = std::fabs(draft);
            lean.outward = draft > 0.0;
            auto drafted = kernel::extrudeBlind(kernel::Shape::fromOcc(region.Face()), along, length, lean);
            return drafted.ok() ? *drafted : kernel::Shape{};
        }
        // Without a draft the direction is used as it is, its length being the distance, and it
        // may be oblique to the region. The copy flag keeps the solid from sharing the region's
        // geometry, and with it that of the source edges.
        BRepPrimAPI_MakePrism prism(region.Face(), gp_Vec(direction.x, direction.y, direction.z), Standard_True);
        if (!prism.IsDone()) return {};
        return kernel::Shape::fromOcc(prism.Shape());
    });
    return TemporaryBody(face != nullptr ? static_cast<IUnknown*>(face) : loopEdges.front(), solid);
}

namespace {

// The solids the body has in common with a slab on the side of the plane that side points
// to, reaching past the body every way (reach: more than the body's diagonal).
bool HalfOfBody(IBody2* body, const kernel::Shape& shape, const gp_Pln& plane, const gp_Dir& side, double reach,
                std::vector<CComPtr<IBody2>>& solids) {
    const kernel::Shape half = Guarded([&]() -> kernel::Shape {
        // The slab's base is a square of side 2 * reach centred on the plane's location, and its
        // height is reach. It covers this side of the body only if reach exceeds the distance from
        // that point to the farthest point of the body.
        BRepBuilderAPI_MakeFace face(plane, -reach, reach, -reach, reach);
        if (!face.IsDone()) return {};
        BRepPrimAPI_MakePrism slab(face.Face(), gp_Vec(side) * reach, Standard_True);
        if (!slab.IsDone()) return {};
        return kernel::Shape::fromOcc(slab.Shape());
    });
    if (half.isNull()) return false;
    kernel::ShapeHistory history;
    auto made = kernel::booleanOperation(kernel::BooleanKind::Common, shape, half, &history);
    if (!made) return false;
    // SplitByPlane runs this once for each side, so a face that the plane cuts passes its
    // attributes to its pieces on both sides.
    CarryAttributes(shape, history);
    const kernel::Shape result = *made;
    // An empty result counts as success and adds no solid; only a failed operation or a body that
    // could not be made gives false.
    if (result.isNull()) return true;
    if (result.type() == kernel::ShapeType::Solid) {
        CComPtr<IBody2> solid = TemporaryBody(body, result);
        if (!solid) return false;
        solids.push_back(solid);
        return true;
    }
    // One side can fall into several pieces: a U cut across both arms gives two solids on the side
    // of the arm ends. Each becomes a body of its own.
    for (const kernel::Shape& piece : kernel::Topology(result).solids()) {
        CComPtr<IBody2> solid = TemporaryBody(body, piece);
        if (!solid) return false;
        solids.push_back(solid);
    }
    return true;
}

// 1 when the shape lies wholly on the normal's side of the plane, -1 when wholly on the
// other, 0 when the plane crosses it (within the kernel's distance tolerance).
int SideOfPlane(const kernel::Shape& shape, const gp_Pln& plane) {
    double lowest = 0.0;
    double highest = 0.0;
    bool first = true;
    for (TopExp_Explorer vertices(shape.occ(), TopAbs_VERTEX); vertices.More(); vertices.Next()) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
        // The plane's axis has unit length, so this product is the signed distance from the plane,
        // positive on the normal's side.
        const double d = gp_Vec(plane.Location(), p).Dot(gp_Vec(plane.Axis().Direction()));
        lowest = first ? d : std::min(lowest, d);
        highest = first ? d : std::max(highest, d);
        first = false;
    }
    Bnd_Box box;
    BRepBndLib::Add(shape.occ(), box);
    // A shape without any geometry has no side, and reading the corners of a void box would throw.
    if (box.IsVoid()) return 0;
    // Curved faces bulge beyond their vertices: the box decides where the vertices do not.
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner pick the high or low bound of x, y and z: corner 5, binary 101,
        // takes x1, y0 and z1.
        const gp_Pnt p((corner & 1) ? x1 : x0, (corner & 2) ? y1 : y0, (corner & 4) ? z1 : z0);
        const double d = gp_Vec(plane.Location(), p).Dot(gp_Vec(plane.Axis().Direction()));
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    // The box is widened by the shape's own tolerance, so a body resting on the plane can read
    // slightly below zero, such as -1e-7. The margin still counts it as wholly on one side.
    const double tolerance = 1e-6;
    if (lowest >= -tolerance) return 1;
    if (highest <= tolerance) return -1;
    return 0;
}

}  // namespace

// Both lists are emptied first, so they hold results of this call alone. The body itself is not
// changed: each piece, even an uncut whole, is a new temporary body.
bool SplitByPlane(IBody2* body, const kernel::Point& point, const kernel::Vector& normal,
                  std::vector<CComPtr<IBody2>>& front, std::vector<CComPtr<IBody2>>& back) {
    front.clear();
    back.clear();
    const kernel::Shape shape = ShapeOf(body);
    const kernel::Vector unit = normal.normalized();
    // A zero normal has to be refused here, because the gp_Dir made from it below would throw
    // outside the guarded blocks.
    if (shape.isNull() || unit.length() <= 0.0) return false;
    double reach = 0.0;
    try {
        Bnd_Box box;
        BRepBndLib::Add(shape.occ(), box);
        if (box.IsVoid()) return false;
        const gp_Pnt origin(point.x, point.y, point.z);
        // The diagonal plus the distance from the low corner to the point bounds how far any part
        // of the body lies from the point; doubling it and adding 1 leaves a margin. For a 10 mm
        // cube split at its centre that is 2 * (17.32 + 8.66) + 1, about 53, while the farthest
        // corner is 8.66 away.
        reach = 2.0 * (box.CornerMax().Distance(box.CornerMin()) + box.CornerMin().Distance(origin)) + 1.0;
    } catch (const Standard_Failure&) {
        return false;
    }
    const gp_Pln plane(gp_Pnt(point.x, point.y, point.z), gp_Dir(unit.x, unit.y, unit.z));
    const gp_Dir ahead(unit.x, unit.y, unit.z);
    // A body wholly on one side is that side's one solid: the kernel answers an empty
    // common volume with a failure.
    int side = 0;
    try {
        side = SideOfPlane(shape, plane);
    } catch (const Standard_Failure&) {
        return false;
    }
    if (side != 0) {
        // CopyBody also carries the attributes over, so an uncut body keeps them just as cut
        // pieces do.
        CComPtr<IBody2> whole = CopyBody(body);
        if (!whole) return false;
        (side > 0 ? front : back).push_back(whole);
        return true;
    }
    // The back half is computed only after the front half succeeded. On false the lists may
    // already hold some pieces, so they are of use only when the answer is true.
    return HalfOfBody(body, shape, plane, ahead, reach, front) &&
           HalfOfBody(body, shape, plane, ahead.Reversed(), reach, back);
}

// This asks for the very same surface object in the same placement, without comparing geometry.
// Two equal planes built separately answer false here and true in SurfacesCoincide.
bool ShareSurface(IFace2* a, IFace2* b) {
    const kernel::Shape faceA = ShapeOf(a);
    const kernel::Shape faceB = ShapeOf(b);
    if (faceA.isNull() || faceB.isNull()) return false;
    try {
        TopLoc_Location locationA;
        TopLoc_Location locationB;
        // This overload returns the surface without its placement applied, so one surface placed
        // twice gives equal handles, and the locations must be compared as well.
        const auto surfaceA = BRep_Tool::Surface(TopoDS::Face(faceA.occ()), locationA);
        const auto surfaceB = BRep_Tool::Surface(TopoDS::Face(faceB.occ()), locationB);
        return !surfaceA.IsNull() && surfaceA == surfaceB && locationA.IsEqual(locationB);
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool SurfacesCoincide(IFace2* a, IFace2* b, double tolerance) {
    const kernel::Shape faceA = ShapeOf(a);
    const kernel::Shape faceB = ShapeOf(b);
    if (faceA.isNull() || faceB.isNull()) return false;
    try {
        // Every sample of one face must lie on the other's surface, both ways round, so that a
        // face that only touches the other's surface along a line is not taken for it.
        auto liesOn = [tolerance](const TopoDS_Face& from, const TopoDS_Face& onto) {
            // Unlike the overload in ShareSurface, this one applies the face's placement, so
            // samples and target lie in the same space.
            const Handle(Geom_Surface) source = BRep_Tool::Surface(from);
            const Handle(Geom_Surface) target = BRep_Tool::Surface(onto);
            if (source.IsNull() || target.IsNull()) return false;
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            BRepTools::UVBounds(from, u0, u1, v0, v1);
            constexpr int kSteps = 3;
            // Four steps each way give 16 samples, borders included: a u range of 0 to 6 is
            // sampled at 0, 2, 4 and 6. They cover the rectangle around the face's parameters, so
            // some may fall outside a trimmed face, yet still on its surface.
            for (int i = 0; i <= kSteps; ++i) {
                for (int j = 0; j <= kSteps; ++j) {
                    const gp_Pnt point =
                        source->Value(u0 + (u1 - u0) * i / kSteps, v0 + (v1 - v0) * j / kSteps);
                    // The projection goes onto the whole target surface and not just the part its
                    // face covers, so two separate faces in one plane coincide without
                    // overlapping. A sample with no projection counts as off the surface.
                    GeomAPI_ProjectPointOnSurf projection(point, target);
                    if (projection.NbPoints() == 0 || projection.LowerDistance() > tolerance) return false;
                }
            }
            return true;
        };
        const TopoDS_Face& first = TopoDS::Face(faceA.occ());
        const TopoDS_Face& second = TopoDS::Face(faceB.occ());
        return liesOn(first, second) && liesOn(second, first);
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace mil::detail
