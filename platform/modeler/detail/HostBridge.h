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

#include <vector>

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

/// The interfaces of a VT_ARRAY | VT_DISPATCH variant, queried for T; the variant is cleared.
template <class T>
std::vector<CComPtr<T>> TakeArray(VARIANT& array);

}  // namespace mil::detail
