// The entity wrappers of the host: bodies, faces, loops, coedges, edges, vertices, surfaces
// and curves over kernel topology. Every wrapper lives in an EntityContext, the solids of a
// part (replaced at each rebuild) or of a temporary body; a wrapper handed out before the
// solids changed finds its entity again in the new ones, or answers E_FAIL when it is gone.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/ICurve.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IVertex.h"
#include "platform/host/detail/HostState.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Topology.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace hoststandin::detail {

class PartModel;
class EntityBase;

/// The solids as one shape: the solid itself, a compound of several, null for none.
kernel::Shape CompoundOf(const std::vector<kernel::Shape>& solids);

/// Sets the function the host calls each time a context has let solids go (it ended, or its
/// solids were replaced), after it let them go; null for none. The modeler layer forgets
/// then what it kept for the entities that ended with them. closed is true when a document
/// was closed: everything of it must go now, where a replacement lets the layer wait until
/// forgetting is worth a pass over all it keeps.
void SetSolidsReleasedHook(void (*hook)(bool closed));

/// Sets the function the host calls when a feature turns solids into others, with what each
/// face and edge became, so that the modeler layer's attributes stay on the faces a feature
/// leaves as they were, as a host keeps its faces' identity through a rebuild; null for none.
void SetAttributesCarriedHook(void (*hook)(const kernel::Shape& source, const kernel::ShapeHistory& history));
/// Tells the hook what became of source's entities.
void CarryEntityAttributes(const kernel::Shape& source, const kernel::ShapeHistory& history);
/// A copy of shape (copyShape) whose faces and edges carry what the originals carry.
kernel::Result<kernel::Shape> CopyShapeKeepingAttributes(const kernel::Shape& shape);

/// The solids a family of entity wrappers lives on.
class EntityContext {
public:
    /// part is empty for a temporary body.
    EntityContext(std::shared_ptr<HostState> state, std::weak_ptr<PartModel> part, bool temporary);
    ~EntityContext();
    EntityContext(const EntityContext&) = delete;
    EntityContext& operator=(const EntityContext&) = delete;

    const std::shared_ptr<HostState>& State() const { return m_state; }
    std::shared_ptr<PartModel> Part() const { return m_part.lock(); }
    bool IsTemporary() const { return m_temporary; }

    /// New solids: every wrapper resolves its entity again at its next call.
    void Replace(std::vector<kernel::Shape> solids);
    /// The same for solids an operation made of the context's own, history saying what became
    /// of their entities: a wrapper of the solids replaced follows its entity through it.
    void Replace(std::vector<kernel::Shape> solids, kernel::ShapeHistory history);
    /// The entity (of the solids of generation) followed through the replacements since, when
    /// one of them said what became of the entities; none when it cannot be followed so.
    std::optional<kernel::Shape> FollowReplacements(const kernel::Shape& entity, unsigned generation) const;
    /// The document closed: every wrapper answers E_FAIL from now on, and the solids are let go.
    void Close();
    bool IsClosed() const { return m_closed; }
    unsigned Generation() const { return m_generation; }

    const std::vector<kernel::Shape>& Solids() const { return m_solids; }
    /// The solids as one shape (a compound of several); null without solids.
    const kernel::Shape& Root() const { return m_root; }
    /// The index of the solid that holds a face, loop, edge or vertex (or is the solid); -1 when none.
    int SolidIndexOf(const kernel::Shape& shape) const;
    /// The topology of the solid at index; null for an index out of range.
    const kernel::Topology* SolidTopology(int index) const;
    /// The topology of the solid that holds shape; null when none does.
    const kernel::Topology* TopologyOf(const kernel::Shape& shape) const;

    // The wrapper of an entity, so that one entity keeps one wrapper while it lives.
    EntityBase* FindWrapper(int kind, const kernel::Shape& shape, const kernel::Shape& face) const;
    void RegisterWrapper(EntityBase* wrapper);
    void UnregisterWrapper(EntityBase* wrapper);

    /// The material values that faces were given, by face; a face a rebuild replaced loses them.
    std::unordered_map<kernel::Shape, std::array<double, 9>> faceMaterials;
    /// The identifiers that faces were given, by face; a face a rebuild replaced loses its own.
    std::unordered_map<kernel::Shape, LONG> faceIds;
    /// Whether a temporary body is drawn (IBody2::Display).
    bool displayed = true;

private:
    struct Key {
        int kind;
        kernel::Shape shape;
        int orientation;
        kernel::Shape face;
        bool operator==(const Key& other) const {
            return kind == other.kind && shape == other.shape && orientation == other.orientation &&
                   face == other.face;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Cache {
        std::vector<kernel::Topology> topologies;
    };
    /// Puts solids in place of the context's; true when it had solids, which it let go then.
    bool TakeSolids(std::vector<kernel::Shape> solids);
    static Key KeyOf(int kind, const kernel::Shape& shape, const kernel::Shape& face);
    static Key KeyOf(const EntityBase& wrapper);
    const Cache& GetCache() const;

    std::shared_ptr<HostState> m_state;
    std::weak_ptr<PartModel> m_part;
    bool m_temporary;
    bool m_closed = false;
    unsigned m_generation = 0;
    /// The replacements since the first that said what became of the entities (a few, the
    /// latest last): the generation each led to, its root, and its history when it had one.
    struct Replacement {
        unsigned generation;
        kernel::Shape root;
        std::optional<kernel::ShapeHistory> history;
    };
    std::vector<Replacement> m_replacements;
    std::vector<kernel::Shape> m_solids;
    kernel::Shape m_root;
    mutable std::optional<Cache> m_cache;
    std::unordered_map<Key, EntityBase*, KeyHash> m_wrappers;
    /// The key each registered wrapper is listed under, so that a wrapper going away is found
    /// at once among the many a long run makes (its entity may have changed since).
    std::unordered_map<const EntityBase*, Key> m_keysOfWrappers;
};

/// What every entity wrapper shares.
class EntityBase {
public:
    enum Kind { kBody, kFace, kLoop, kCoEdge, kEdge, kVertex };

    virtual ~EntityBase();
    EntityBase(const EntityBase&) = delete;
    EntityBase& operator=(const EntityBase&) = delete;

    Kind GetKind() const { return m_kind; }
    /// S_OK when the entity is current (found again when the solids changed); E_FAIL when its
    /// document closed or the entity is gone.
    HRESULT Resolve();
    /// The entity: the solid of a body, the face, the loop's wire, the coedge's oriented edge,
    /// the edge or the vertex. Valid after a successful Resolve.
    const kernel::Shape& Shape() const { return m_shape; }
    /// The face of a loop or coedge.
    const kernel::Shape& Face() const { return m_face; }
    const std::shared_ptr<EntityContext>& Context() const { return m_context; }
    /// The same entity of the same context, both resolved now.
    bool SameEntityAs(EntityBase& other);
    /// Lets go of the entity for good (its document closed, or it is gone): E_FAIL from now on.
    void Forget();

protected:
    EntityBase(Kind kind, std::shared_ptr<EntityContext> context, kernel::Shape shape, kernel::Shape face,
               kernel::Shape edge);

private:
    bool Refind();

    Kind m_kind;
    std::shared_ptr<EntityContext> m_context;
    kernel::Shape m_shape;
    kernel::Shape m_face;
    kernel::Shape m_edge;  ///< an edge of a loop, for finding the loop again
    unsigned m_generation;
    int m_solidIndex = -1;
    std::size_t m_solidCount = 0;
    bool m_gone = false;
};

CComPtr<IBody2> MakeBody(const std::shared_ptr<EntityContext>& context, int solidIndex);
CComPtr<IFace2> MakeFace(const std::shared_ptr<EntityContext>& context, const kernel::Shape& face);
CComPtr<ILoop2> MakeLoop(const std::shared_ptr<EntityContext>& context, const kernel::Shape& loop,
                         const kernel::Shape& face);
CComPtr<ICoEdge> MakeCoEdge(const std::shared_ptr<EntityContext>& context, const kernel::Coedge& coedge);
CComPtr<IEdge> MakeEdge(const std::shared_ptr<EntityContext>& context, const kernel::Shape& edge);
/// The ICurve of an edge that is no entity of a part: it answers as the curve of an edge of
/// the part does, on that edge.
CComPtr<ICurve> MakeFreeCurve(std::shared_ptr<HostState> state, kernel::Shape edge);
CComPtr<IVertex> MakeVertex(const std::shared_ptr<EntityContext>& context, const kernel::Shape& vertex);
/// A temporary body in a context of its own.
CComPtr<IBody2> MakeTemporaryBody(const std::shared_ptr<HostState>& state, const kernel::Shape& shape);

/// The wrapper behind an interface the host handed out; null for an object of another kind.
EntityBase* EntityOf(IUnknown* object);
/// The current solid (or compound) behind a body the host handed out; null when it is none
/// or gone.
kernel::Shape ShapeOfBody(IUnknown* body);

}  // namespace hoststandin::detail
