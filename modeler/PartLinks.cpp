// The part-link operations.
#include "modeler/PartLinks.h"

#include "modeler/detail/AttributeOwnership.h"
#include "platform/modeler/MOD_ENT.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

using kvattrib::detail::DestroyUnreachable;
using kvattrib::detail::DetachType;

namespace {

template <class Link, class Entity>
Link* Attach(const Entity& entity, const Entity& source, MOD_ATTRIB_DEF* definition) {
    if (definition == nullptr || entity.isNULL()) return nullptr;
    return new Link(entity.entity(), definition, source);
}

// The link attached last: a copy of a copy carries the link its source had beside the one
// to the source itself, and the one to the source is the later.
template <class Link>
const Link* LinkOn(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) {
    if (definition == nullptr) return nullptr;
    const std::vector<MOD_ATTRIB*> links = MOD_ATTRIB::find_attribs(entity, definition);
    return links.empty() ? nullptr : dynamic_cast<const Link*>(links.back());
}

template <class Link>
MOD_FACE LinkedFace(const MOD_FACE& face, MOD_ATTRIB_DEF* definition) {
    const Link* link = LinkOn<Link>(face.entity(), definition);
    return link != nullptr ? link->GetFace() : MOD_FACE();
}

template <class Link>
MOD_EDGE LinkedEdge(const MOD_EDGE& edge, MOD_ATTRIB_DEF* definition) {
    const Link* link = LinkOn<Link>(edge.entity(), definition);
    return link != nullptr ? link->GetEdge() : MOD_EDGE();
}

template <class Link>
MOD_FACE BodyFaceLinkedToByWalk(const MOD_BODY& body, const MOD_FACE& face, MOD_ATTRIB_DEF* definition) {
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE candidate(faces[i]);
        if (LinkedFace<Link>(candidate, definition) == face) return candidate;
    }
    return {};
}

// The faces of a body by the face their link names, for one state of the body and of the
// links: the faces in the body's order whose linked face hashes alike, by the linked face's
// family of entities and hash. A face linked to the one looked for is among those filed under
// its hash (two wrappers of one entity resolve alike); each is still compared as the walk
// compares, so a hash shared by other faces changes nothing. The index holds no entity: a
// face is fetched by its place in the body when asked for.
struct LinkKey {
    const void* family;
    int kind;
    std::size_t hash;
    bool operator==(const LinkKey& other) const = default;
};
struct LinkKeyHash {
    std::size_t operator()(const LinkKey& key) const {
        return key.hash ^ (std::hash<const void*>()(key.family) * 31u) ^ static_cast<std::size_t>(key.kind);
    }
};
struct BodyLinkIndex {
    const MOD_ATTRIB_DEF* definition = nullptr;
    mil::detail::EntityState body;
    int faces = 0;
    std::uint64_t changes = 0;
    // The families of the linked faces, as they were when the index was made.
    std::vector<mil::detail::EntityState> families;
    std::unordered_map<LinkKey, std::vector<int>, LinkKeyHash> byLink;
};

bool SameBody(const mil::detail::EntityState& a, const mil::detail::EntityState& b) {
    return a.family == b.family && a.generation == b.generation && a.kind == b.kind && a.hash == b.hash &&
           a.topology == b.topology;
}

// The few last bodies indexed: a stage looks faces up on one body or two at a time.
constexpr std::size_t kIndexedBodies = 4;
// Below this many faces the walk is as quick.
constexpr int kFewFaces = 32;

std::vector<BodyLinkIndex>& Indexes() {
    static auto* indexes = new std::vector<BodyLinkIndex>();
    return *indexes;
}

/// The index of the body in its state now, made when there is none that is still current.
template <class Link>
const BodyLinkIndex* IndexOf(IBody2* body, const mil::detail::EntityState& state, MOD_ATTRIB_DEF* definition) {
    const std::uint64_t changes = mil::detail::AttributeChanges(definition);
    auto& indexes = Indexes();
    for (auto it = indexes.begin(); it != indexes.end(); ++it) {
        if (it->definition != definition || !SameBody(it->body, state)) continue;
        bool current = it->changes == changes && mil::detail::StillCurrent(it->body);
        for (const auto& family : it->families) current = current && mil::detail::StillCurrent(family);
        if (current) {
            std::rotate(indexes.begin(), it, it + 1);
            return &indexes.front();
        }
        indexes.erase(it);
        break;
    }
    BodyLinkIndex index;
    index.definition = definition;
    index.body = state;
    index.changes = changes;
    index.faces = mil::detail::BodyFaceCount(body);
    for (int i = 0; i < index.faces; ++i) {
        const MOD_FACE candidate(mil::detail::BodyFaceAt(body, i).p);
        const MOD_FACE linked = LinkedFace<Link>(candidate, definition);
        if (linked.isNULL()) continue;
        mil::detail::EntityState of;
        // A linked face that is gone equals no face that is not (the same object would be gone
        // too), and one gone stays gone: it is left out, and a face looked for that is gone is
        // looked for by the walk.
        if (!mil::detail::StateOf(linked.data(), of)) continue;
        if (std::none_of(index.families.begin(), index.families.end(),
                         [&](const mil::detail::EntityState& f) { return f.family == of.family; }))
            index.families.push_back(of);
        index.byLink[LinkKey{of.family, of.kind, of.hash}].push_back(i);
    }
    // Making the index resolved entities, which changes no attribute: the count is as before.
    if (mil::detail::AttributeChanges(definition) != changes) return nullptr;
    indexes.insert(indexes.begin(), std::move(index));
    if (indexes.size() > kIndexedBodies) indexes.pop_back();
    return &indexes.front();
}

template <class Link>
MOD_FACE BodyFaceLinkedTo(const MOD_BODY& body, const MOD_FACE& face, MOD_ATTRIB_DEF* definition) {
    if (face.isNULL()) return {};
    mil::detail::EntityState bodyState, faceState;
    if (definition == nullptr || !mil::detail::StateOf(body.data(), bodyState) ||
        !mil::detail::StateOf(face.data(), faceState) || mil::detail::BodyFaceCount(body.data()) < kFewFaces)
        return BodyFaceLinkedToByWalk<Link>(body, face, definition);
    const BodyLinkIndex* index = IndexOf<Link>(body.data(), bodyState, definition);
    if (index == nullptr) return BodyFaceLinkedToByWalk<Link>(body, face, definition);
    const auto found = index->byLink.find(LinkKey{faceState.family, faceState.kind, faceState.hash});
    if (found == index->byLink.end()) return {};
    for (int i : found->second) {
        const MOD_FACE candidate(mil::detail::BodyFaceAt(body.data(), i).p);
        if (LinkedFace<Link>(candidate, definition) == face) return candidate;
    }
    return {};
}

template <class Link>
MOD_EDGE BodyEdgeLinkedTo(const MOD_BODY& body, const MOD_EDGE& edge, MOD_ATTRIB_DEF* definition) {
    if (edge.isNULL()) return {};
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE candidate(static_cast<IUnknown*>(edges[i]));
        if (LinkedEdge<Link>(candidate, definition) == edge) return candidate;
    }
    return {};
}

// Detaches the type from every face, then every edge, of the body; the objects detached.
std::vector<MOD_ATTRIB*> DetachFromBody(const MOD_BODY& body, MOD_ATTRIB_DEF* definition) {
    std::vector<MOD_ATTRIB*> detached;
    if (definition == nullptr) return detached;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        auto found = DetachType(MOD_FACE(faces[i]).entity(), definition);
        detached.insert(detached.end(), found.begin(), found.end());
    }
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        auto found = DetachType(MOD_EDGE(static_cast<IUnknown*>(edges[i])).entity(), definition);
        detached.insert(detached.end(), found.begin(), found.end());
    }
    return detached;
}

template <class Link>
MOD_BODY CopyWithLinks(const MOD_BODY& source, MOD_ATTRIB_DEF* definition) {
    MODENT_LIST faces;
    source.all_faces(faces);
    MODENT_LIST edges;
    source.all_edges(edges);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        Attach<Link>(face, face, definition);
    }
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        Attach<Link>(edge, edge, definition);
    }
    MOD_BODY copy = source.copy();
    // The links now belong to the copy; without a copy nothing holds them and they go.
    DestroyUnreachable(DetachFromBody(source, definition));
    return copy;
}

}  // namespace

KV_LNK_PARTLINK_ATTRIB* AttachPartLink(const MOD_FACE& face, const MOD_FACE& source) {
    return Attach<KV_LNK_PARTLINK_ATTRIB>(face, source, GetPartLinkAttribDef());
}
KV_LNK_PARTLINK_ATTRIB* AttachPartLink(const MOD_EDGE& edge, const MOD_EDGE& source) {
    return Attach<KV_LNK_PARTLINK_ATTRIB>(edge, source, GetPartLinkAttribDef());
}
KV_LOCAL_LNK_PARTLINK_ATTRIB* AttachLocalPartLink(const MOD_FACE& face, const MOD_FACE& source) {
    return Attach<KV_LOCAL_LNK_PARTLINK_ATTRIB>(face, source, kvattrib::detail::LocalPartLinkDefinition());
}
KV_LOCAL_LNK_PARTLINK_ATTRIB* AttachLocalPartLink(const MOD_EDGE& edge, const MOD_EDGE& source) {
    return Attach<KV_LOCAL_LNK_PARTLINK_ATTRIB>(edge, source, kvattrib::detail::LocalPartLinkDefinition());
}

MOD_FACE GetPartLinkFace(const MOD_FACE& face) {
    return LinkedFace<KV_LNK_PARTLINK_ATTRIB>(face, GetPartLinkAttribDef());
}
MOD_EDGE GetPartLinkEdge(const MOD_EDGE& edge) {
    return LinkedEdge<KV_LNK_PARTLINK_ATTRIB>(edge, GetPartLinkAttribDef());
}
MOD_FACE GetLocalPartLinkFace(const MOD_FACE& face) {
    return LinkedFace<KV_LOCAL_LNK_PARTLINK_ATTRIB>(face, kvattrib::detail::LocalPartLinkDefinition());
}
MOD_EDGE GetLocalPartLinkEdge(const MOD_EDGE& edge) {
    return LinkedEdge<KV_LOCAL_LNK_PARTLINK_ATTRIB>(edge, kvattrib::detail::LocalPartLinkDefinition());
}

MOD_FACE FindFaceLinkedTo(const MOD_FACE& face, const MODENT_LIST& entities) {
    if (face.isNULL()) return {};
    for (int i = 0; i < entities.num_ents(); ++i) {
        const MOD_FACE candidate(entities[i]);
        if (candidate.notNULL() && GetPartLinkFace(candidate) == face) return candidate;
    }
    return {};
}

MOD_FACE FindBodyFaceLinkedTo(const MOD_BODY& body, const MOD_FACE& face) {
    return BodyFaceLinkedTo<KV_LNK_PARTLINK_ATTRIB>(body, face, GetPartLinkAttribDef());
}
MOD_FACE FindBodyFaceLocallyLinkedTo(const MOD_BODY& body, const MOD_FACE& face) {
    return BodyFaceLinkedTo<KV_LOCAL_LNK_PARTLINK_ATTRIB>(body, face, kvattrib::detail::LocalPartLinkDefinition());
}
MOD_EDGE FindBodyEdgeLinkedTo(const MOD_BODY& body, const MOD_EDGE& edge) {
    return BodyEdgeLinkedTo<KV_LNK_PARTLINK_ATTRIB>(body, edge, GetPartLinkAttribDef());
}
MOD_EDGE FindBodyEdgeLocallyLinkedTo(const MOD_BODY& body, const MOD_EDGE& edge) {
    return BodyEdgeLinkedTo<KV_LOCAL_LNK_PARTLINK_ATTRIB>(body, edge, kvattrib::detail::LocalPartLinkDefinition());
}

MOD_BODY CopyBodyWithPartLinks(const MOD_BODY& source) {
    return CopyWithLinks<KV_LNK_PARTLINK_ATTRIB>(source, GetPartLinkAttribDef());
}
MOD_BODY CopyBodyWithLocalPartLinks(const MOD_BODY& source) {
    return CopyWithLinks<KV_LOCAL_LNK_PARTLINK_ATTRIB>(source, kvattrib::detail::LocalPartLinkDefinition());
}

void RemovePartLink(const MOD_FACE& face) { DestroyUnreachable(DetachType(face.entity(), GetPartLinkAttribDef())); }
void RemovePartLink(const MOD_EDGE& edge) { DestroyUnreachable(DetachType(edge.entity(), GetPartLinkAttribDef())); }
void RemoveLocalPartLink(const MOD_FACE& face) {
    DestroyUnreachable(DetachType(face.entity(), kvattrib::detail::LocalPartLinkDefinition()));
}
void RemoveLocalPartLink(const MOD_EDGE& edge) {
    DestroyUnreachable(DetachType(edge.entity(), kvattrib::detail::LocalPartLinkDefinition()));
}

void DetachPartLinks(const MOD_BODY& body) { DestroyUnreachable(DetachFromBody(body, GetPartLinkAttribDef())); }
void RemovePartLinks(const MOD_BODY& body) { DestroyUnreachable(DetachFromBody(body, GetPartLinkAttribDef())); }
void RemoveLocalPartLinks(const MOD_BODY& body) {
    DestroyUnreachable(DetachFromBody(body, kvattrib::detail::LocalPartLinkDefinition()));
}
