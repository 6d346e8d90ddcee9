// Body-making operations of the layer over the kernel and OpenCASCADE.
#include "platform/modeler/detail/BodyOps.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Unify.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Vec.hxx>

namespace mil::detail {

namespace {

int SolidCount(const kernel::Shape& shape) {
    if (shape.isNull()) return 0;
    if (shape.type() == kernel::ShapeType::Solid) return 1;
    return static_cast<int>(kernel::Topology(shape).solids().size());
}

// Runs an OpenCASCADE computation; a kernel exception gives the empty result.
template <class F>
kernel::Shape Guarded(F&& compute) {
    try {
        return compute();
    } catch (const Standard_Failure&) {
        return {};
    }
}

}  // namespace

CComPtr<IBody2> CopyBody(IBody2* body) {
    const kernel::Shape shape = ShapeOf(body);
    if (shape.isNull()) return nullptr;
    kernel::ShapeHistory history;
    auto copied = kernel::copyShape(shape, &history);
    if (!copied) return nullptr;
    CComPtr<IBody2> result = TemporaryBody(body, *copied);
    if (result) CarryAttributes(shape, history);
    return result;
}

CComPtr<IBody2> BooleanBodies(IBody2* a, IBody2* b, BodyBoolean operation, bool singleSolid, int* solidCount) {
    if (solidCount != nullptr) *solidCount = 0;
    const kernel::Shape shapeA = ShapeOf(a);
    const kernel::Shape shapeB = ShapeOf(b);
    if (shapeA.isNull() || shapeB.isNull()) return nullptr;
    const kernel::BooleanKind kind = operation == BodyBoolean::Unite      ? kernel::BooleanKind::Fuse
                                     : operation == BodyBoolean::Subtract ? kernel::BooleanKind::Cut
                                                                          : kernel::BooleanKind::Common;
    kernel::ShapeHistory history;
    auto made = kernel::booleanOperation(kind, shapeA, shapeB, &history);
    if (!made) return nullptr;
    const int solids = SolidCount(*made);
    if (solidCount != nullptr) *solidCount = solids;
    if (solids == 0 || (singleSolid && solids != 1)) return nullptr;
    CComPtr<IBody2> result = TemporaryBody(a, *made);
    if (result) {
        CarryAttributes(shapeA, history);
        CarryAttributes(shapeB, history);
    }
    return result;
}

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
        BRepAlgoAPI_Section algorithm(shapeA.occ(), shapeB.occ(), Standard_False);
        algorithm.ComputePCurveOn1(Standard_False);
        algorithm.Approximation(Standard_False);
        algorithm.Build();
        if (!algorithm.IsDone() || algorithm.HasErrors()) return {};
        return kernel::Shape::fromOcc(algorithm.Shape());
    });
    if (section.isNull()) return nullptr;
    count = static_cast<int>(kernel::Topology(section).edges().size());
    return count > 0 ? TemporaryBody(a, section) : nullptr;
}

CComPtr<IBody2> SheetOfFace(IFace2* face) {
    const kernel::Shape shape = ShapeOf(face);
    if (shape.isNull()) return nullptr;
    const kernel::Shape sheet = Guarded([&]() -> kernel::Shape {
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
            if (shape.isNull()) return {};
            list.Append(shape.occ());
        }
        BRepBuilderAPI_MakeWire wire;
        wire.Add(list);
        if (!wire.IsDone() || !wire.Wire().Closed()) return {};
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

CComPtr<IBody2> SweepLoop(IFace2* face, const std::vector<IEdge*>& loopEdges, const kernel::Vector& direction) {
    if (loopEdges.empty() || direction.length() <= 0.0) return nullptr;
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
        BRepPrimAPI_MakePrism prism(region.Face(), gp_Vec(direction.x, direction.y, direction.z), Standard_True);
        if (!prism.IsDone()) return {};
        return kernel::Shape::fromOcc(prism.Shape());
    });
    return TemporaryBody(face != nullptr ? static_cast<IUnknown*>(face) : loopEdges.front(), solid);
}

bool ShareSurface(IFace2* a, IFace2* b) {
    const kernel::Shape faceA = ShapeOf(a);
    const kernel::Shape faceB = ShapeOf(b);
    if (faceA.isNull() || faceB.isNull()) return false;
    try {
        TopLoc_Location locationA;
        TopLoc_Location locationB;
        const auto surfaceA = BRep_Tool::Surface(TopoDS::Face(faceA.occ()), locationA);
        const auto surfaceB = BRep_Tool::Surface(TopoDS::Face(faceB.occ()), locationB);
        return !surfaceA.IsNull() && surfaceA == surfaceB && locationA.IsEqual(locationB);
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace mil::detail
