// Temporary bodies of the host's modeler through the kernel's sheet operations.
#include "platform/host/detail/ModelerBodies.h"

#include "platform/host/detail/Entities.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/SheetBodies.h"
#include "platform/kernel/Topology.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

/// The kernel entity behind a host entity of a kind; null when it is another or gone.
kernel::Shape ShapeOf(IUnknown* object, EntityBase::Kind kind) {
    // Makes temporary bodies out of host objects by handing their kernel shapes to the kernel's
    // sheet operations. The functions follow one path: check the output pointers and clear the
    // body, turn the inputs into kernel shapes, refuse bad input with E_INVALIDARG or E_POINTER,
    // then run the kernel work inside GuardedCall. Hand turns the kernel's result into the answer
    // for the caller, except in RevolvedLoop, which also returns end faces and so builds its
    // answer itself. S_FALSE means that the kernel made nothing from input that was well formed,
    // while E_FAIL means that the host body could not be made.
    EntityBase* entity = EntityOf(object);
    if (entity == nullptr || entity->GetKind() != kind || FAILED(entity->Resolve())) return {};
    return entity->Shape();
}

// The caller owns the reference that Detach gives up. On S_FALSE the output is not touched, so
// callers must have set it to null before.
HRESULT Hand(const kernel::Result<kernel::Shape>& made, const std::shared_ptr<HostState>& state, IBody2** body) {
    if (!made) return S_FALSE;
    *body = MakeTemporaryBody(state, *made).Detach();
    return *body != nullptr ? S_OK : E_FAIL;
}

// Answers true for a count of zero without reading the pointer, which BodyFromTopology relies on
// when a table is null because it has no entries.
bool Finite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

}  // namespace

// One object that is not a live face refuses the whole call, so no sheet is made from a part of
// the list. An empty list is refused as well.
HRESULT SheetFromFaces(const std::shared_ptr<HostState>& state, VARIANT faces, IBody2** sheet) {
    if (sheet == nullptr) return E_POINTER;
    *sheet = nullptr;
    std::vector<CComPtr<IUnknown>> objects;
    if (!ReadDispatchArray(faces, objects) || objects.empty()) return E_INVALIDARG;
    std::vector<kernel::Shape> shapes;
    for (const auto& object : objects) {
        const kernel::Shape face = ShapeOf(object, EntityBase::kFace);
        if (face.isNull()) return E_INVALIDARG;
        shapes.push_back(face);
    }
    return GuardedCall([&] { return Hand(kernel::sheetOfFaces(shapes), state, sheet); });
}

// Cuts the face's surface to the parameter box and makes a sheet of that one face. Finite limits
// are checked here; whether the box suits the surface is left to trimmedFace, whose refusal
// becomes S_FALSE.
HRESULT SheetFromSurface(const std::shared_ptr<HostState>& state, IFace2* face, double uMin, double uMax, double vMin,
                         double vMax, IBody2** sheet) {
    if (sheet == nullptr) return E_POINTER;
    *sheet = nullptr;
    const kernel::Shape shape = ShapeOf(face, EntityBase::kFace);
    const double box[4] = {uMin, uMax, vMin, vMax};
    if (shape.isNull() || !Finite(box, 4)) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        auto trimmed = kernel::trimmedFace(shape, kernel::ParameterRange{{uMin, uMax}, {vMin, vMax}});
        if (!trimmed) return S_FALSE;
        return Hand(kernel::sheetOfFaces({*trimmed}), state, sheet);
    });
}

// The direction goes to the kernel as given, next to the length, without being normalised here.
HRESULT ExtrudedBody(const std::shared_ptr<HostState>& state, IBody2* sheet, const double* direction, double length,
                     IBody2** body) {
    if (body == nullptr || direction == nullptr) return E_POINTER;
    *body = nullptr;
    const kernel::Shape shape = ShapeOfBody(sheet);
    if (shape.isNull() || !Finite(direction, 3) || !std::isfinite(length)) return E_INVALIDARG;
    return GuardedCall([&] {
        return Hand(kernel::extrudeSheet(shape, {direction[0], direction[1], direction[2]}, length), state, body);
    });
}

HRESULT RevolvedBody(const std::shared_ptr<HostState>& state, IBody2* sheet, const double* axisPoint,
                     const double* axisDirection, double angle, IBody2** body) {
    if (body == nullptr || axisPoint == nullptr || axisDirection == nullptr) return E_POINTER;
    *body = nullptr;
    const kernel::Shape shape = ShapeOfBody(sheet);
    if (shape.isNull() || !Finite(axisPoint, 3) || !Finite(axisDirection, 3)) return E_INVALIDARG;
    const kernel::Axis axis{{axisPoint[0], axisPoint[1], axisPoint[2]},
                            {axisDirection[0], axisDirection[1], axisDirection[2]}};
    return GuardedCall([&] { return Hand(kernel::revolveSheet(shape, axis, angle), state, body); });
}

// Turns a wire about an axis into a solid and also returns the faces at the start and end of the
// turn. VariantInit overwrites endFaces without freeing earlier contents, so the caller must pass
// an empty variant.
HRESULT RevolvedLoop(const std::shared_ptr<HostState>& state, ILoop2* loop, const double* axisPoint,
                     const double* axisDirection, double angle, VARIANT* endFaces, IBody2** body) {
    if (body == nullptr || endFaces == nullptr || axisPoint == nullptr || axisDirection == nullptr) return E_POINTER;
    *body = nullptr;
    VariantInit(endFaces);
    const kernel::Shape wire = ShapeOf(loop, EntityBase::kLoop);
    if (wire.isNull() || !Finite(axisPoint, 3) || !Finite(axisDirection, 3)) return E_INVALIDARG;
    const kernel::Axis axis{{axisPoint[0], axisPoint[1], axisPoint[2]},
                            {axisDirection[0], axisDirection[1], axisDirection[2]}};
    return GuardedCall([&]() -> HRESULT {
        auto revolved = kernel::revolveLoop(wire, axis, angle);
        if (!revolved) return S_FALSE;
        CComPtr<IBody2> made = MakeTemporaryBody(state, revolved->solid);
        if (!made) return E_FAIL;
        // The end faces as faces of the body handed out.
        std::vector<CComPtr<IDispatch>> ends;
        // The end faces are made in the context of the new body, so they belong to the body handed
        // out and not to the loop's owner.
        EntityBase* entity = EntityOf(made);
        for (const kernel::Shape& end : {revolved->startFace, revolved->endFace}) {
            // An end face can be null, and is then left out of the array. The others are looked up
            // among the solid's own faces.
            if (end.isNull()) continue;
            for (const kernel::Shape& face : kernel::Topology(revolved->solid).faces())
                if (face == end) ends.emplace_back(MakeFace(entity->Context(), face).p);
        }
        // The body is detached after the array is stored, so a failure here releases the body and
        // leaves the output null.
        if (HRESULT hr = StoreDispatchArray(ends, endFaces); FAILED(hr)) return hr;
        *body = made.Detach();
        return S_OK;
    });
}

// Builds a sheet from flat tables. Points take three numbers a vertex, lines and planes six
// numbers an edge or face, and each table lists its entries in the order in which entities of that
// kind occur in kinds.
HRESULT BodyFromTopology(const std::shared_ptr<HostState>& state, LONG bodyKind, LONG entityCount, const LONG* kinds,
                         const double* points, const double* lines, const double* planes, LONG relationCount,
                         const LONG* parents, const LONG* children, const LONG* senses, IBody2** body) {
    if (body == nullptr) return E_POINTER;
    *body = nullptr;
    // The limit keeps the products below within int: 6 times 1000000 is 6000000.
    constexpr LONG kMostEntities = 1000000;
    if (bodyKind != 2 || entityCount <= 0 || entityCount > kMostEntities || relationCount < 0 ||
        relationCount > kMostEntities)
        return E_INVALIDARG;
    if (kinds == nullptr || (relationCount > 0 && (parents == nullptr || children == nullptr || senses == nullptr)))
        return E_POINTER;
    kernel::TopologyDescription description;
    LONG vertices = 0, edges = 0, faces = 0;
    // Counting the kinds first tells how long each coordinate table must be, before any of them is
    // read.
    for (LONG i = 0; i < entityCount; ++i) {
        description.kinds.push_back(static_cast<int>(kinds[i]));
        vertices += kinds[i] == kernel::TopologyDescription::Vertex;
        edges += kinds[i] == kernel::TopologyDescription::Edge;
        faces += kinds[i] == kernel::TopologyDescription::Face;
    }
    // A table may be null when no entity of its kind exists.
    if ((vertices > 0 && points == nullptr) || (edges > 0 && lines == nullptr) || (faces > 0 && planes == nullptr))
        return E_POINTER;
    if (!Finite(points, 3 * vertices) || !Finite(lines, 6 * edges) || !Finite(planes, 6 * faces)) return E_INVALIDARG;
    for (LONG i = 0; i < vertices; ++i) description.points.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
    for (LONG i = 0; i < edges; ++i) {
        const double* l = lines + 6 * i;
        description.lines.push_back({{l[0], l[1], l[2]}, {l[3], l[4], l[5]}});
    }
    for (LONG i = 0; i < faces; ++i) {
        const double* p = planes + 6 * i;
        description.planes.push_back({{p[0], p[1], p[2]}, {p[3], p[4], p[5]}});
    }
    for (LONG i = 0; i < relationCount; ++i)
        description.relations.push_back({static_cast<int>(parents[i]), static_cast<int>(children[i]),
                                         static_cast<int>(senses[i])});
    return GuardedCall([&] { return Hand(kernel::bodyFromTopology(description), state, body); });
}

}  // namespace hoststandin::detail
