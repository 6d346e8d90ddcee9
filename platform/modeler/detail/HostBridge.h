// The layer's reach behind the host interfaces: the kernel entity behind a host entity, the
// identity of host entities, and new temporary host bodies over kernel shapes.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Topology.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace hoststandin::detail {
class EntityContext;
}

namespace mil::detail {

/// The current kernel entity behind a host body, face, loop, coedge, edge or vertex; null for
/// anything else or an entity that is gone.
kernel::Shape ShapeOf(IUnknown* entity);
/// The same host entity: the same object, or two wrappers of one entity.
bool SameEntity(IUnknown* a, IUnknown* b);
/// A temporary host body over shape, made by the host that made related; null on failure.
CComPtr<IBody2> TemporaryBody(IUnknown* related, const kernel::Shape& shape);
/// The host face (edge) of a kernel face (edge) of the body; null when the body has no such entity.
CComPtr<IFace2> FaceOfBody(IBody2* body, const kernel::Shape& face);
CComPtr<IEdge> EdgeOfBody(IBody2* body, const kernel::Shape& edge);
/// Gives a temporary body new solids in place: every holder of the body, and of its faces and
/// edges, sees the new shape from its next call. false, and the body unchanged, for a body of a
/// part, a null shape or one without a solid.
bool ReplaceTemporaryBody(IUnknown* body, const kernel::Shape& shape);
/// The same for a shape an operation made of the body's own, history saying what became of its
/// entities: the holders of its faces and edges follow them through it.
bool ReplaceTemporaryBody(IUnknown* body, const kernel::Shape& shape, const kernel::ShapeHistory& history);
/// The host coedge of a kernel coedge of the body; null when the body has no such coedge.
CComPtr<ICoEdge> CoEdgeOfBody(IBody2* body, const kernel::Coedge& coedge);

/// What a host body or entity is now, to tell later whether it is still that: its family of
/// entities (held weakly), the generation of the family's solids, and the entity resolved in
/// it (its topology for a body, the hash of its kernel entity otherwise). Equal states of one
/// entity mean the same kernel entity; two entities the same host entity have equal states.
struct EntityState {
    std::weak_ptr<hoststandin::detail::EntityContext> context;
    const void* family = nullptr;
    unsigned generation = 0;
    int kind = -1;
    std::size_t hash = 0;
    const void* topology = nullptr;
};
/// The state of the body, face or edge now; false for anything else or an entity that is gone.
bool StateOf(IUnknown* entity, EntityState& state);
/// true while the family is alive and open and its solids are still of the state's generation.
bool StillCurrent(const EntityState& state);
/// The body's faces in its stable order (as IBody2::GetFaces gives them): the count, and the
/// face at an index; null past the end or for a body that is gone.
int BodyFaceCount(IBody2* body);
CComPtr<IFace2> BodyFaceAt(IBody2* body, int index);

/// The interfaces of a VT_ARRAY | VT_DISPATCH variant, queried for T; the variant is cleared.
template <class T>
std::vector<CComPtr<T>> TakeArray(VARIANT& array);

}  // namespace mil::detail
