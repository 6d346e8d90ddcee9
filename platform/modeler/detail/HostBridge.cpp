// The layer's reach behind the host interfaces, through the host stand-in's entity classes.
#include "platform/modeler/detail/HostBridge.h"

#include "platform/com/SafeArray.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IVertex.h"
#include "platform/host/detail/Entities.h"
#include "platform/kernel/Topology.h"

namespace mil::detail {

namespace {

// Gets from host interface pointers to the entities behind them and to the context that holds
// their solids. Resolved is the common entry for whatever needs a live entity: it looks the entity
// up anew and gives null for a foreign object or one that is gone. New wrappers are made over the
// context of the body asked, so they belong to its family. ReplaceBody swaps the solids of such a
// context in place, and StateOf with StillCurrent lets a holder notice that this has happened.
hoststandin::detail::EntityBase* Resolved(IUnknown* object) {
    hoststandin::detail::EntityBase* entity = hoststandin::detail::EntityOf(object);
    if (entity == nullptr || FAILED(entity->Resolve())) return nullptr;
    return entity;
}

}  // namespace

kernel::Shape ShapeOf(IUnknown* object) {
    hoststandin::detail::EntityBase* entity = Resolved(object);
    return entity != nullptr ? entity->Shape() : kernel::Shape();
}

// Goes from the cheap test to the costly one: equal pointers, then COM identity, then the entities
// behind two separate wrappers. Two null pointers count as the same.
bool SameEntity(IUnknown* a, IUnknown* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    CComPtr<IUnknown> identityA;
    CComPtr<IUnknown> identityB;
    // COM promises a stable pointer per object only for IUnknown, so other interface pointers of
    // one object may differ and cannot be compared directly.
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityA));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityB));
    // Without the null test two failed queries would look like one identity.
    if (identityA && identityA == identityB) return true;
    hoststandin::detail::EntityBase* entityA = hoststandin::detail::EntityOf(a);
    hoststandin::detail::EntityBase* entityB = hoststandin::detail::EntityOf(b);
    return entityA != nullptr && entityB != nullptr && entityA->SameEntityAs(*entityB);
}

CComPtr<IBody2> TemporaryBody(IUnknown* related, const kernel::Shape& shape) {
    // Only the host state is taken from related, so it can be an entity of any kind and need not
    // have to do with shape.
    hoststandin::detail::EntityBase* entity = Resolved(related);
    if (entity == nullptr || shape.isNull()) return nullptr;
    return hoststandin::detail::MakeTemporaryBody(entity->Context()->State(), shape);
}

CComPtr<IFace2> FaceOfBody(IBody2* body, const kernel::Shape& face) {
    hoststandin::detail::EntityBase* entity = Resolved(body);
    // A negative index means that none of the family's solids has this face, so a face of another
    // body gets no wrapper here.
    if (entity == nullptr || face.isNull() || entity->Context()->SolidIndexOf(face) < 0) return nullptr;
    return hoststandin::detail::MakeFace(entity->Context(), face);
}

bool StateOf(IUnknown* object, EntityState& state) {
    hoststandin::detail::EntityBase* entity = Resolved(object);
    if (entity == nullptr) return false;
    const auto& context = entity->Context();
    state.context = context;
    // The raw pointer is kept for comparison only; access goes through the weak reference, which
    // does not keep the family alive.
    state.family = context.get();
    state.generation = context->Generation();
    state.kind = static_cast<int>(entity->GetKind());
    state.hash = entity->Shape().hash();
    state.topology = entity->GetKind() == hoststandin::detail::EntityBase::kBody ? context->TopologyOf(entity->Shape())
                                                                              : nullptr;
    return true;
}

// Looks at the family alone, not at kind, hash or topology, so a replacement of the solids ends
// the state of every entity of that family.
bool StillCurrent(const EntityState& state) {
    const auto context = state.context.lock();
    return context != nullptr && context.get() == state.family && !context->IsClosed() &&
           context->Generation() == state.generation;
}

// Counts from the same topology that BodyFaceAt indexes, so 0 to count - 1 are valid until the
// body's solids are replaced. 0 is also the answer for a face, an edge or a body that is gone.
int BodyFaceCount(IBody2* body) {
    hoststandin::detail::EntityBase* entity = Resolved(body);
    if (entity == nullptr || entity->GetKind() != hoststandin::detail::EntityBase::kBody) return 0;
    const kernel::Topology* topology = entity->Context()->TopologyOf(entity->Shape());
    return topology != nullptr ? static_cast<int>(topology->faces().size()) : 0;
}

CComPtr<IFace2> BodyFaceAt(IBody2* body, int index) {
    hoststandin::detail::EntityBase* entity = Resolved(body);
    if (entity == nullptr || entity->GetKind() != hoststandin::detail::EntityBase::kBody || index < 0) return nullptr;
    const kernel::Topology* topology = entity->Context()->TopologyOf(entity->Shape());
    if (topology == nullptr || static_cast<std::size_t>(index) >= topology->faces().size()) return nullptr;
    return hoststandin::detail::MakeFace(entity->Context(), topology->faces()[static_cast<std::size_t>(index)]);
}

CComPtr<IEdge> EdgeOfBody(IBody2* body, const kernel::Shape& edge) {
    hoststandin::detail::EntityBase* entity = Resolved(body);
    if (entity == nullptr || edge.isNull() || entity->Context()->SolidIndexOf(edge) < 0) return nullptr;
    return hoststandin::detail::MakeEdge(entity->Context(), edge);
}

namespace {

// Both public forms end here, a null history standing for none. The checks and the collecting of
// solids come before Replace, so a refused shape never reaches the context.
bool ReplaceBody(IUnknown* body, const kernel::Shape& shape, const kernel::ShapeHistory* history) {
    hoststandin::detail::EntityBase* entity = Resolved(body);
    if (entity == nullptr || entity->GetKind() != hoststandin::detail::EntityBase::kBody || shape.isNull() ||
        !entity->Context()->IsTemporary())
        return false;
    std::vector<kernel::Shape> solids;
    // The context takes a list of solids, so a single solid is wrapped and any other shape is
    // searched for them; loose faces or edges are not carried over.
    if (shape.type() == kernel::ShapeType::Solid) {
        solids.push_back(shape);
    } else {
        for (const kernel::Shape& solid : kernel::Topology(shape).solids()) solids.push_back(solid);
    }
    if (solids.empty()) return false;
    if (history != nullptr) entity->Context()->Replace(std::move(solids), *history);
    else entity->Context()->Replace(std::move(solids));
    return SUCCEEDED(entity->Resolve());
}

}  // namespace

bool ReplaceTemporaryBody(IUnknown* body, const kernel::Shape& shape) { return ReplaceBody(body, shape, nullptr); }

bool ReplaceTemporaryBody(IUnknown* body, const kernel::Shape& shape, const kernel::ShapeHistory& history) {
    return ReplaceBody(body, shape, &history);
}

CComPtr<ICoEdge> CoEdgeOfBody(IBody2* body, const kernel::Coedge& coedge) {
    hoststandin::detail::EntityBase* entity = Resolved(body);
    // The face is looked up rather than the edge, because an edge is shared by neighbouring faces
    // and does not tell whose coedge is meant.
    if (entity == nullptr || coedge.edge.isNull() || entity->Context()->SolidIndexOf(coedge.face) < 0) return nullptr;
    return hoststandin::detail::MakeCoEdge(entity->Context(), coedge);
}

// Elements that do not support T are left out, so the result can be shorter than the array and its
// indices need not match. A variant of another type gives an empty result and is cleared all the
// same.
template <class T>
std::vector<CComPtr<T>> TakeArray(VARIANT& array) {
    std::vector<CComPtr<T>> out;
    if (array.vt == (VT_ARRAY | VT_DISPATCH) && array.parray != nullptr) {
        LONG lower = 0;
        // With -1 as the start value the loop does not run when the bounds cannot be read.
        LONG upper = -1;
        SafeArrayGetLBound(array.parray, 1, &lower);
        SafeArrayGetUBound(array.parray, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            IDispatch* element = nullptr;
            if (FAILED(SafeArrayGetElement(array.parray, &i, &element)) || element == nullptr) continue;
            CComPtr<IDispatch> held;
            // SafeArrayGetElement hands out a counted reference. Attach takes it over without
            // adding another, so it is released at the end of each pass.
            held.Attach(element);
            CComQIPtr<T> typed(held.p);
            if (typed) out.push_back(CComPtr<T>(typed.p));
        }
    }
    // Clearing destroys the array and its references, so it must wait until the elements are read;
    // the pointers in out hold references of their own.
    VariantClear(&array);
    return out;
}

// The template's body stands in this file, so each T used elsewhere needs a line here, or its
// callers fail to link.
template std::vector<CComPtr<IFace2>> TakeArray<IFace2>(VARIANT&);
template std::vector<CComPtr<IEdge>> TakeArray<IEdge>(VARIANT&);
template std::vector<CComPtr<ICoEdge>> TakeArray<ICoEdge>(VARIANT&);
template std::vector<CComPtr<ILoop2>> TakeArray<ILoop2>(VARIANT&);
template std::vector<CComPtr<IVertex>> TakeArray<IVertex>(VARIANT&);
template std::vector<CComPtr<IDispatch>> TakeArray<IDispatch>(VARIANT&);

}  // namespace mil::detail
