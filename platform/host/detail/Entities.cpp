// The entity wrappers of the host over kernel topology and geometry, and the contexts they
// live in.
#include "platform/host/detail/SurfaceSplineData.h"
#include "platform/host/detail/Entities.h"
#include "platform/kernel/IsoCurves.h"

#include "platform/host/HostConstants.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEntity.h"
#include "platform/host/ISurface.h"
#include "platform/host/detail/Attributes.h"
#include "platform/host/detail/BodyFeatures.h"
#include "platform/host/detail/HostObject.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Convexity.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/SheetBodies.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace hoststandin::detail {

namespace {

/// The healing option of a face deletion that may patch what it cannot grow over.
constexpr LONG kHealOrPatch = 2;

kernel::Point PointOf(double x, double y, double z) { return {x, y, z}; }

// Body::ClassifyPoint takes the minimum of these codes over several solids, so it depends on their
// order: inside lowest, outside highest. A value outside the enumeration counts as outside.
LONG PointStateCode(kernel::PointState state) {
    switch (state) {
        case kernel::PointState::Inside: return hostapi::kPointInside;
        case kernel::PointState::OnBoundary: return hostapi::kPointOnBoundary;
        case kernel::PointState::Outside: return hostapi::kPointOutside;
    }
    return hostapi::kPointOutside;
}

// Both the edge and the coedge convexity calls answer through this mapping. A value outside the
// enumeration is reported as smooth.
LONG ConvexityCode(kernel::Convexity convexity) {
    switch (convexity) {
        case kernel::Convexity::Convex: return hostapi::kEdgeConvex;
        case kernel::Convexity::Concave: return hostapi::kEdgeConcave;
        case kernel::Convexity::Smooth: return hostapi::kEdgeSmooth;
    }
    return hostapi::kEdgeSmooth;
}

// Passes the object's reference on to the caller: Detach gives up ownership without a Release, so
// the caller must release it. A null object becomes S_FALSE with a null pointer, which is how
// "there is none" reaches the caller.
template <class T>
HRESULT Hand(CComPtr<T> object, T** out) {
    *out = object.Detach();
    return *out != nullptr ? S_OK : S_FALSE;
}

// The IEntity calls shared by bodies, faces, edges and vertices.
HRESULT EntityFindAttribute(EntityBase& entity, IUnknown* self, IAttributeDef* definition, LONG instance,
                            IAttribute** attribute) {
    if (attribute == nullptr) return E_POINTER;
    *attribute = nullptr;
    // Resolving comes before the argument checks, so a lost entity is reported as E_FAIL even when
    // the definition is null as well.
    if (FAILED(entity.Resolve())) return E_FAIL;
    if (definition == nullptr || instance < 0) return E_INVALIDARG;
    const std::shared_ptr<PartModel> part = entity.Context()->Part();
    // A temporary body belongs to no part, so it has no attributes to look through; that is an
    // ordinary "none".
    if (!part) return S_FALSE;
    // The search goes by the wrapper's interface pointer. The pointer passed as self should
    // therefore be the same one on each call, which is why the callers cast to a fixed interface.
    HostAttribute* found = part->FindAttribute(definition, self, instance);
    if (found == nullptr) return S_FALSE;
    // The part's attribute object is handed out with a reference added for the caller.
    found->AddRef();
    *attribute = found;
    return S_OK;
}

HRESULT EntitySelect(EntityBase& entity, IDispatch* self, LONG type, const kernel::Point& point, VARIANT_BOOL append,
                     LONG mark, VARIANT_BOOL* selected) {
    // The answer is set to false first, so the failing returns below leave a defined value. The
    // pointer itself may be null.
    if (selected != nullptr) *selected = VARIANT_FALSE;
    if (FAILED(entity.Resolve())) return E_FAIL;
    const std::shared_ptr<PartModel> part = entity.Context()->Part();
    // An entity of a temporary body cannot be selected, since a selection lives in a part.
    if (!part || part->closed) return E_FAIL;
    const bool done = part->Select(self, type, mark, point, append != VARIANT_FALSE);
    // S_OK means that the call was carried out; whether the part accepted the selection is told
    // only through this flag.
    if (selected != nullptr) *selected = done ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class T>
std::vector<CComPtr<IDispatch>> Dispatches(const std::vector<CComPtr<T>>& objects) {
    std::vector<CComPtr<IDispatch>> out;
    out.reserve(objects.size());
    for (const auto& object : objects) out.emplace_back(static_cast<IDispatch*>(object.p));
    return out;
}

/// The face's point as a fallback position for a selection made through IEntity::Select.
kernel::Point SamplePoint(const kernel::Shape& shape) {
    if (shape.type() == kernel::ShapeType::Face) {
        // When a measurement fails, control falls through to the default point at the end, so a
        // selection does not fail for want of a position.
        if (auto inside = kernel::pointInsideFace(shape)) return inside->point;
    } else if (shape.type() == kernel::ShapeType::Edge) {
        if (auto range = kernel::edgeParameterRange(shape))
            if (auto at = kernel::evaluateEdge(shape, range->middle())) return at->point;
    } else if (shape.type() == kernel::ShapeType::Vertex) {
        if (auto p = kernel::vertexPoint(shape)) return *p;
    }
    // Reached for other shape types too, such as solids and loops.
    return {};
}

// One hook for the whole program, null until it is set. It runs after a context has let go of
// solids: false for a replacement or the end of a context, true when a context is closed.
void (*g_solidsReleased)(bool closed) = nullptr;

void SolidsReleased(bool closed) {
    if (g_solidsReleased != nullptr) g_solidsReleased(closed);
}

}  // namespace

// Setting a hook replaces the one before it, and null turns the calls off.
void SetSolidsReleasedHook(void (*hook)(bool closed)) { g_solidsReleased = hook; }

namespace {
// Called with a source shape and the history that tells what became of its entities. Null until it
// is set, which makes CarryEntityAttributes do nothing.
void (*g_attributesCarried)(const kernel::Shape&, const kernel::ShapeHistory&) = nullptr;
}  // namespace

void SetAttributesCarriedHook(void (*hook)(const kernel::Shape& source, const kernel::ShapeHistory& history)) {
    g_attributesCarried = hook;
}

// With no hook, a null source or an empty history there is nothing to carry over, so callers need
// not check for these themselves.
void CarryEntityAttributes(const kernel::Shape& source, const kernel::ShapeHistory& history) {
    if (g_attributesCarried != nullptr && !source.isNull() && !history.isEmpty()) g_attributesCarried(source, history);
}

// Unlike a plain copyShape, this asks for the history, because that is what ties the entities of
// the copy to those of the original. The attributes follow only when the copy succeeded; otherwise
// the kernel's error is returned as it is.
kernel::Result<kernel::Shape> CopyShapeKeepingAttributes(const kernel::Shape& shape) {
    kernel::ShapeHistory history;
    auto copy = kernel::copyShape(shape, &history);
    if (copy) CarryEntityAttributes(shape, history);
    return copy;
}

// Gives a context one root shape to search in. No solids give a null shape and a single solid is
// returned itself, without a compound around it.
kernel::Shape CompoundOf(const std::vector<kernel::Shape>& solids) {
    if (solids.empty()) return {};
    if (solids.size() == 1) return solids.front();
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    // The compound refers to the same solids and does not copy them, so faces and edges found
    // under the root are still the ones the solids hold.
    for (const kernel::Shape& solid : solids) builder.Add(compound, solid.occ());
    return kernel::Shape::fromOcc(compound);
}

// ---- EntityContext --------------------------------------------------------------------------

EntityContext::EntityContext(std::shared_ptr<HostState> state, std::weak_ptr<PartModel> part, bool temporary)
    : m_state(std::move(state)), m_part(std::move(part)), m_temporary(temporary) {}

// The face maps are emptied first because their keys are faces and would keep parts of the old
// solids in memory while the hook runs. The hook is called only when there were solids to let go.
EntityContext::~EntityContext() {
    faceMaterials.clear();
    faceIds.clear();
    if (TakeSolids({})) SolidsReleased(false);
}

// The one place where the solids change. The root and the cached topologies are derived from them,
// so all three move together; a cache kept over a change would answer for entities that are gone.
// Returns whether any solids were held before.
bool EntityContext::TakeSolids(std::vector<kernel::Shape> solids) {
    // The old solids live until this function returns, so they are gone by the time a caller runs
    // the hook.
    const std::vector<kernel::Shape> old = std::exchange(m_solids, std::move(solids));
    m_root = CompoundOf(m_solids);
    m_cache.reset();
    return !old.empty();
}

namespace {

/// Replacements remembered for the wrappers to follow.
constexpr std::size_t kRememberedReplacements = 12;

}  // namespace

// The call to the plain Replace swaps the solids and raises the generation; after that this
// function attaches the history to the entry of that new generation.
void EntityContext::Replace(std::vector<kernel::Shape> solids, kernel::ShapeHistory history) {
    Replace(std::move(solids));
    // The plain Replace adds an entry only when the list is not empty. The first replacement with
    // a history therefore adds its own entry here, while later ones find theirs at the back.
    if (m_replacements.empty() || m_replacements.back().generation != m_generation)
        m_replacements.push_back({m_generation, m_root, std::nullopt});
    m_replacements.back().history = std::move(history);
}

// Carries an entity from the generation in which it was last known to the present one, a
// replacement at a time. Returns nothing when the trail is incomplete, and Refind then falls back
// to comparing geometry with the new root.
std::optional<kernel::Shape> EntityContext::FollowReplacements(const kernel::Shape& entity, unsigned generation) const {
    // Starts with the replacement right after the entity's generation: for one known in generation
    // 3 while the context is at 5, the steps are 4 and 5. If that entry was already dropped, the
    // entity cannot be followed.
    const auto from = std::find_if(m_replacements.begin(), m_replacements.end(),
                                   [&](const Replacement& r) { return r.generation == generation + 1; });
    // Without a history in any of the steps, following would bring nothing beyond a direct search
    // in the newest root.
    if (from == m_replacements.end() ||
        std::none_of(from, m_replacements.end(), [](const Replacement& r) { return r.history.has_value(); }))
        return std::nullopt;
    kernel::Shape followed = entity;
    for (auto step = from; step != m_replacements.end(); ++step) {
        // A step without a history is still made, by comparing with that step's root alone, so
        // that the next step starts from an entity of the right generation.
        auto found = kernel::findCorrespondingEntity(followed, step->root, step->history ? &*step->history : nullptr);
        // An operation whose result was mended after it names images the mended result holds
        // again on the same geometry.
        if (!found && step->history)
            for (const kernel::Shape& image : step->history->modified(followed)) {
                found = kernel::findCorrespondingEntity(image, step->root);
                if (found) break;
            }
        // One lost step ends the search, as the later histories speak of entities of the
        // generation before them.
        if (!found) return std::nullopt;
        followed = *found;
    }
    return followed;
}

// Swaps the solids without saying what became of their entities. Wrappers are not touched here:
// they notice the new generation at their next Resolve and look for their entity then.
void EntityContext::Replace(std::vector<kernel::Shape> solids) {
    // Remembered so that the hook runs last, when the maps, the generation and the list of
    // replacements agree with the new solids.
    const bool released = TakeSolids(std::move(solids));
    // The materials of faces the new solids no longer hold would keep those faces alive.
    std::erase_if(faceMaterials, [&](const auto& entry) { return SolidIndexOf(entry.first) < 0; });
    // As with the materials, an id stays only when the new solids hold the very same face.
    std::erase_if(faceIds, [&](const auto& entry) { return SolidIndexOf(entry.first) < 0; });
    // Raised after the solids are in place. Wrappers compare this number with their own to see
    // whether they are out of date.
    ++m_generation;
    // Once a replacement said what became of the entities, the ones after it are remembered too,
    // so that a wrapper can follow its entity through all of them.
    if (!m_replacements.empty()) {
        m_replacements.push_back({m_generation, m_root, std::nullopt});
        // Drops the oldest entry once there are 13. A wrapper that was not asked for longer than
        // the list reaches back can no longer be followed through it.
        if (m_replacements.size() > kRememberedReplacements) m_replacements.erase(m_replacements.begin());
    }
    if (released) SolidsReleased(false);
}

// Ends the context for good. The order matters: first the wrappers stop answering, then they and
// the maps let go of their shapes, then the solids go, and the hook comes last.
void EntityContext::Close() {
    // Set first, so that a wrapper asked during the rest of this function fails in Resolve and
    // does not look at solids that are being released.
    m_closed = true;
    // Nothing reaches the entities of a closed document any more: they end here, with whatever
    // held them (wrappers the add-in still has, the kernel's recent shapes), and what was kept
    // for them goes then (attribute objects, which may hold wrappers of this context in turn).
    // The kernel keeps what it found of the shapes others still hold: the body of the part a
    // scratch part was opened for is not checked and measured again once the scratch part closes.
    m_keysOfWrappers.clear();
    // The map is emptied before the loop, so it no longer lists the wrappers while they forget
    // their shapes. The wrappers themselves stay, as clients may still hold them, and their later
    // unregistering finds no key and does nothing.
    for (const auto& [key, wrapper] : std::exchange(m_wrappers, {})) wrapper->Forget();
    faceMaterials.clear();
    faceIds.clear();
    TakeSolids({});
    // Has to follow TakeSolids: while the context still held the solids, they would count as held
    // elsewhere.
    kernel::forgetRecentShapesHeldNowhereElse();
    // Called without asking whether there were solids, because closing is itself the news.
    SolidsReleased(true);
}

// Builds the topologies of all solids on first use and keeps them until TakeSolids resets them.
// References and pointers into the cache are therefore good only until the solids are next
// replaced.
const EntityContext::Cache& EntityContext::GetCache() const {
    if (!m_cache) {
        // Filled as a local and moved in at the end, so an exception on the way does not leave a
        // half-filled cache behind.
        Cache cache;
        for (const kernel::Shape& solid : m_solids) cache.topologies.emplace_back(solid);
        m_cache = std::move(cache);
    }
    return *m_cache;
}

// The index of the solid that is, or holds, the shape, and -1 for none. This also serves as the
// test of whether an entity still belongs to the present solids.
int EntityContext::SolidIndexOf(const kernel::Shape& shape) const {
    if (shape.isNull()) return -1;
    // A solid (or the shape a temporary body holds) is found among the solids without indexing
    // their topology.
    for (std::size_t i = 0; i < m_solids.size(); ++i)
        if (m_solids[i].isSame(shape)) return static_cast<int>(i);
    // A solid that was not matched above cannot lie within another one, so the topologies are not
    // built for it.
    if (shape.type() == kernel::ShapeType::Solid) return -1;
    // Each solid's index answers for its own entities (a face asks no more than the faces).
    const Cache& cache = GetCache();
    for (std::size_t i = 0; i < cache.topologies.size(); ++i)
        if (cache.topologies[i].indexOf(shape) >= 0) return static_cast<int>(i);
    return -1;
}

// Returns a pointer into the cache, or null for an index out of range. The null case is what lets
// TopologyOf pass on the -1 of SolidIndexOf unchecked.
const kernel::Topology* EntityContext::SolidTopology(int index) const {
    const Cache& cache = GetCache();
    if (index < 0 || index >= static_cast<int>(cache.topologies.size())) return nullptr;
    return &cache.topologies[static_cast<std::size_t>(index)];
}

// Null means that no present solid holds the shape; the wrappers turn that into E_FAIL.
const kernel::Topology* EntityContext::TopologyOf(const kernel::Shape& shape) const {
    return SolidTopology(SolidIndexOf(shape));
}

// Combines the fields that KeyOf fills. A null face is left out, so the keys of bodies, faces,
// edges and vertices depend on kind and shape.
std::size_t EntityContext::KeyHash::operator()(const Key& key) const {
    std::size_t h = std::hash<int>()(key.kind);
    h = h * 31 + key.shape.hash();
    h = h * 31 + std::hash<int>()(key.orientation);
    if (!key.face.isNull()) h = h * 31 + key.face.hash();
    return h;
}

// Decides what makes two wrappers the same entity. An edge's coedges share its shape and differ in
// direction and face, so both go into their key. A loop is keyed with its face. For the other
// kinds orientation and face are dropped, so that they are found however they were reached.
EntityContext::Key EntityContext::KeyOf(int kind, const kernel::Shape& shape, const kernel::Shape& face) {
    const bool oriented = kind == EntityBase::kCoEdge;
    const bool withFace = kind == EntityBase::kCoEdge || kind == EntityBase::kLoop;
    return Key{kind, shape, oriented ? static_cast<int>(shape.orientation()) : 0,
               withFace ? face : kernel::Shape()};
}

EntityContext::Key EntityContext::KeyOf(const EntityBase& wrapper) {
    return KeyOf(wrapper.GetKind(), wrapper.Shape(), wrapper.Face());
}

// Finds the living wrapper of an entity, so that Wrap can hand out the same object again. Returns
// null when there is none or when the one listed has moved on to another shape.
EntityBase* EntityContext::FindWrapper(int kind, const kernel::Shape& shape, const kernel::Shape& face) const {
    const auto found = m_wrappers.find(KeyOf(kind, shape, face));
    if (found == m_wrappers.end()) return nullptr;
    // A wrapper registered under a shape of an older generation answers for it only once it
    // has found the same shape again (resolving may re-register it, so keep the pointer).
    EntityBase* wrapper = found->second;
    // Brings the listed wrapper up to date before it is compared. This may change the map, so the
    // iterator found must not be used after this line.
    if (FAILED(wrapper->Resolve())) return nullptr;
    // isSame ignores orientation, while isEqual includes it. Coedges need the stricter test,
    // because the two directions along one edge are different coedges.
    const bool same = kind == EntityBase::kCoEdge ? wrapper->Shape().isEqual(shape) : wrapper->Shape().isSame(shape);
    return same ? wrapper : nullptr;
}

// The map holds plain pointers and does not keep a wrapper alive; the destructor takes it out
// again. The key is also stored by wrapper, because the wrapper's shape may change before it is
// unregistered.
void EntityContext::RegisterWrapper(EntityBase* wrapper) {
    Key key = KeyOf(*wrapper);
    // A key another wrapper holds stays that wrapper's.
    if (m_wrappers.emplace(key, wrapper).second) m_keysOfWrappers[wrapper] = std::move(key);
}

// Uses the key noted at registration, not one computed from the present shape. A wrapper that was
// not registered, or whose context was closed, has no key and is left alone.
void EntityContext::UnregisterWrapper(EntityBase* wrapper) {
    const auto key = m_keysOfWrappers.find(wrapper);
    if (key == m_keysOfWrappers.end()) return;
    const auto listed = m_wrappers.find(key->second);
    // The entry is removed only if it is this wrapper's own, so another wrapper listed under an
    // equal key keeps its place.
    if (listed != m_wrappers.end() && listed->second == wrapper) m_wrappers.erase(listed);
    m_keysOfWrappers.erase(key);
}

// ---- EntityBase -------------------------------------------------------------------------------

EntityBase::EntityBase(Kind kind, std::shared_ptr<EntityContext> context, kernel::Shape shape, kernel::Shape face,
                       kernel::Shape edge)
    : m_kind(kind),
      m_context(std::move(context)),
      m_shape(std::move(shape)),
      m_face(std::move(face)),
      m_edge(std::move(edge)),
      m_generation(m_context->Generation()) {
    // Only a body needs its place among the solids: Refind falls back on it when a rebuilt part no
    // longer holds the same solid.
    if (m_kind == kBody) {
        m_solidIndex = m_context->SolidIndexOf(m_shape);
        m_solidCount = m_context->Solids().size();
    }
    // Comes last because the key is made from the kind, shape and face set above.
    m_context->RegisterWrapper(this);
}

// The context lists wrappers by plain pointer, so an entry left behind would point to a destroyed
// object.
EntityBase::~EntityBase() { m_context->UnregisterWrapper(this); }

// Must succeed before a method uses the stored shapes. It costs one comparison while the solids
// are unchanged; after a replacement it looks for the entity in the new solids and files the
// wrapper under its new key.
HRESULT EntityBase::Resolve() {
    // m_gone is not taken back: an entity that was lost once stays lost, even if a later rebuild
    // brings similar geometry.
    if (m_context->IsClosed() || m_gone) return E_FAIL;
    if (m_generation == m_context->Generation()) return S_OK;
    // The old key is given up before the shape changes, so the map does not list the wrapper under
    // a shape it no longer stands for.
    m_context->UnregisterWrapper(this);
    if (!Refind()) {
        Forget();
        return E_FAIL;
    }
    m_generation = m_context->Generation();
    // Two wrappers may end at the same entity, for instance when two faces have merged. The one
    // already listed keeps the key; this one still works but is not found by later look-ups.
    if (m_context->FindWrapper(m_kind, m_shape, m_face) == nullptr) m_context->RegisterWrapper(this);
    return S_OK;
}

// Drops the shapes so that a wrapper a client still holds does not keep old geometry in memory.
// With m_gone set, Resolve fails from here on.
void EntityBase::Forget() {
    m_gone = true;
    m_shape = kernel::Shape();
    m_face = kernel::Shape();
    m_edge = kernel::Shape();
}

// Looks for the wrapper's entity among the present solids and stores what it finds. Stored shapes
// are changed only on success; Resolve forgets the wrapper after a failure.
bool EntityBase::Refind() {
    const kernel::Shape& root = m_context->Root();
    // A context without solids has nothing to search.
    if (root.isNull()) return false;
    // Three attempts, from certain to approximate: the same entity is still there, the remembered
    // replacements lead to it, or an entity with matching geometry lies under the new root. A null
    // shape means that all three failed.
    auto find = [&](const kernel::Shape& old) -> kernel::Shape {
        if (m_context->SolidIndexOf(old) >= 0) return old;
        if (auto followed = m_context->FollowReplacements(old, m_generation)) return *followed;
        auto found = kernel::findCorrespondingEntity(old, root);
        return found ? *found : kernel::Shape();
    };
    switch (m_kind) {
        case kBody: {
            const auto& solids = m_context->Solids();
            // A body that survived may have moved in the list, so its index is refreshed when it
            // is found again by identity.
            for (std::size_t i = 0; i < solids.size(); ++i) {
                if (solids[i].isSame(m_shape)) {
                    m_solidIndex = static_cast<int>(i);
                    return true;
                }
            }
            // A part rebuilt with as many bodies keeps each body at its place.
            if (solids.size() == m_solidCount && m_solidIndex >= 0 &&
                m_solidIndex < static_cast<int>(solids.size())) {
                m_shape = solids[static_cast<std::size_t>(m_solidIndex)];
                return true;
            }
            return false;
        }
        case kFace:
        case kEdge:
        case kVertex: {
            // Faces, edges and vertices need nothing but their own shape found again.
            kernel::Shape found = find(m_shape);
            if (found.isNull()) return false;
            m_shape = found;
            return true;
        }
        case kLoop:
        case kCoEdge: {
            // A loop or coedge is not searched for directly. Its face and one edge are found
            // first, and then it is looked up by them: for a loop the edge remembered in m_edge,
            // for a coedge its own shape.
            const kernel::Shape face = find(m_face);
            const kernel::Shape edge = find(m_kind == kLoop ? m_edge : m_shape);
            if (face.isNull() || edge.isNull()) return false;
            const kernel::Topology* topology = m_context->TopologyOf(face);
            if (topology == nullptr) return false;
            if (m_kind == kLoop) {
                // The loop is the one of the new face that runs along the remembered edge. The
                // edge is stored again too, ready for the next replacement.
                for (const kernel::Shape& loop : topology->loopsOfFace(face)) {
                    for (const kernel::Coedge& coedge : topology->coedgesOfLoop(loop)) {
                        if (coedge.edge.isSame(edge)) {
                            m_face = face;
                            m_shape = loop;
                            m_edge = edge;
                            return true;
                        }
                    }
                }
                return false;
            }
            std::optional<kernel::Coedge> match;
            // A face may run along the same edge twice, once in each direction, as a closed
            // cylinder does at its seam, so the first hit is not yet the answer.
            for (const kernel::Coedge& coedge : topology->coedgesOfFace(face)) {
                if (!coedge.edge.isSame(edge)) continue;
                // Takes the coedge with the old direction if there is one, else the first along
                // the edge. m_shape must still be the old shape here, as its orientation is what
                // is compared.
                if (!match || coedge.edge.orientation() == m_shape.orientation()) match = coedge;
            }
            if (!match) return false;
            m_face = face;
            m_shape = match->edge;
            // For a coedge m_edge holds the loop, while for a loop it holds an edge.
            m_edge = match->loop;
            return true;
        }
    }
    return false;
}

// Tells whether two wrapper objects stand for one entity, which their pointers alone do not settle
// once two wrappers have come to the same shape.
bool EntityBase::SameEntityAs(EntityBase& other) {
    // Entities of different contexts are not the same, even if a temporary body was made from the
    // very shape of a part.
    if (m_kind != other.m_kind || m_context != other.m_context) return false;
    if (FAILED(Resolve()) || FAILED(other.Resolve())) return false;
    // As in the key of a coedge, direction and face count here; for the other kinds the shape
    // alone decides.
    if (m_kind == kCoEdge) return m_shape.isEqual(other.m_shape) && m_face.isSame(other.m_face);
    return m_shape.isSame(other.m_shape);
}

// ---- the wrappers -------------------------------------------------------------------------------

namespace {

class Face;
class Edge;

// A body of a part or a temporary one. Nearly all its methods go through Run, which resolves the
// wrapper and supplies the topology; bodies that methods make get temporary contexts of their own.
class Body final : public HostObject<IBody2, IEntity>, public EntityBase {
public:
    Body(const std::shared_ptr<EntityContext>& context, kernel::Shape solid)
        : HostObject(context->State()), EntityBase(kBody, context, std::move(solid), {}, {}) {}

    HRESULT GetFirstFace(IFace2** face) override {
        if (face == nullptr) return E_POINTER;
        *face = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetFirstFace");
        return Run([&](const kernel::Topology& topology) {
            if (topology.faces().empty()) return S_FALSE;
            // Faces come in the order of the topology's list, which Face::GetNextFace continues,
            // so the two calls together walk through the body's faces.
            return Hand(MakeFace(Context(), topology.faces().front()), face);
        });
    }
    HRESULT GetFaceCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetFaceCount");
        return Count(count, [](const kernel::Topology& t) { return t.faces().size(); });
    }
    HRESULT GetFaces(VARIANT* faces) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetFaces");
        return List(faces, [&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            // The pointer put into the list takes its own reference before the temporary one from
            // MakeFace is released, so the wrapper stays alive.
            for (const kernel::Shape& f : t.faces()) out.emplace_back(MakeFace(Context(), f).p);
            return out;
        });
    }
    HRESULT GetEdgeCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetEdgeCount");
        return Count(count, [](const kernel::Topology& t) { return t.edges().size(); });
    }
    HRESULT GetEdges(VARIANT* edges) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetEdges");
        return List(edges, [&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            for (const kernel::Shape& e : t.edges()) out.emplace_back(MakeEdge(Context(), e).p);
            return out;
        });
    }
    HRESULT GetVertexCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetVertexCount");
        return Count(count, [](const kernel::Topology& t) { return t.vertices().size(); });
    }
    HRESULT GetVertices(VARIANT* vertices) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetVertices");
        return List(vertices, [&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            for (const kernel::Shape& v : t.vertices()) out.emplace_back(MakeVertex(Context(), v).p);
            return out;
        });
    }

    // Writes 12 numbers: centroid (0 to 2), volume (3), surface area (4), the volume again in the
    // place of the mass (5), the diagonal of the inertia matrix (6 to 8) and its xy, zx and yz
    // entries (9 to 11). The unnamed first argument plays no part.
    HRESULT GetMassProperties(double, double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetMassProperties");
        if (values == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto mass = kernel::massProperties(Shape());
            if (!mass) return E_FAIL;
            Store(mass->centroid, values);
            values[3] = mass->volume;
            values[4] = mass->surfaceArea;
            values[5] = mass->volume;
            values[6] = mass->inertia[0][0];
            values[7] = mass->inertia[1][1];
            values[8] = mass->inertia[2][2];
            values[9] = mass->inertia[0][1];
            values[10] = mass->inertia[2][0];
            values[11] = mass->inertia[1][2];
            return S_OK;
        });
    }
    HRESULT GetBox(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetBox");
        if (values == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto box = kernel::boundingBox(Shape());
            // An empty box has no corners to report, so it counts as a failure.
            if (!box || box->empty) return E_FAIL;
            StoreBox(*box, values);
            return S_OK;
        });
    }
    // Reports 0 for a valid body and 1 for any other; it is not a count of the faults found.
    HRESULT Check(LONG* faults) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::Check");
        if (faults == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            *faults = kernel::checkValidity(Shape()) ? 0 : 1;
            return S_OK;
        });
    }
    HRESULT Copy(IBody2** copy) override {
        if (copy == nullptr) return E_POINTER;
        *copy = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IBody::Copy");
        return Run([&](const kernel::Topology&) {
            // A copy of its own, so that it shares no entity with this body.
            auto copied = kernel::copyShape(Shape());
            if (!copied) return E_FAIL;
            return Hand(MakeTemporaryBody(m_state, *copied), copy);
        });
    }
    HRESULT Display(SHORT shown) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody2::Display");
        if (FAILED(Resolve())) return E_FAIL;
        // The flag is kept by the context and not by this wrapper, so it outlives the wrapper and
        // is shared by the bodies of one context.
        Context()->displayed = shown != 0;
        return S_OK;
    }
    HRESULT IsDisplayed(SHORT* shown) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody2::IsDisplayed");
        if (shown == nullptr) return E_POINTER;
        if (FAILED(Resolve())) return E_FAIL;
        *shown = Context()->displayed ? 1 : 0;
        return S_OK;
    }
    HRESULT IsTemporary(SHORT* temporary) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::IsTemporary");
        if (temporary == nullptr) return E_POINTER;
        if (FAILED(Resolve())) return E_FAIL;
        *temporary = Context()->IsTemporary() ? 1 : 0;
        return S_OK;
    }
    // Hits come back as two arrays that run side by side: face i belongs to the three numbers from
    // 3 * i on. With two hits there are two faces and six numbers.
    HRESULT CastRay(double ox, double oy, double oz, double dx, double dy, double dz, LONG* hitCount, VARIANT* faces,
                    VARIANT* points) override {
        // Both arrays are initialised before the null check, so whichever was supplied is left
        // empty if the call fails. VariantInit does not free earlier contents, so the caller must
        // pass variants that own nothing.
        if (faces != nullptr) VariantInit(faces);
        if (points != nullptr) VariantInit(points);
        HOSTSTANDIN_ENTER(*m_state, "IBody::CastRay");
        if (hitCount == nullptr || faces == nullptr || points == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto hits = kernel::castRay(Shape(), PointOf(ox, oy, oz), kernel::Vector{dx, dy, dz});
            // A ray the kernel calls invalid is the caller's mistake and is told apart from a
            // failed computation.
            if (!hits) return hits.error().code == kernel::ErrorCode::InvalidArgument ? E_INVALIDARG : E_FAIL;
            std::vector<CComPtr<IDispatch>> hitFaces;
            std::vector<double> hitPoints;
            for (const kernel::RayHit& hit : *hits) {
                hitFaces.emplace_back(MakeFace(Context(), hit.face).p);
                hitPoints.insert(hitPoints.end(), {hit.point.x, hit.point.y, hit.point.z});
            }
            *hitCount = static_cast<LONG>(hits->size());
            const HRESULT hr = StoreDispatchArray(hitFaces, faces);
            return FAILED(hr) ? hr : StoreDoubleArray(hitPoints, points);
        });
    }
    // Leaves both operands as they are and returns the result as a new temporary body. error stays
    // 1 on every way out but the last.
    HRESULT Boolean(LONG operation, IBody2* tool, IBody2** result, LONG* error) override {
        if (result == nullptr || error == nullptr) return E_POINTER;
        *result = nullptr;
        *error = 1;
        HOSTSTANDIN_ENTER(*m_state, "IBody::Boolean");
        return Run([&](const kernel::Topology&) {
            // The tool may come from another context, such as a temporary body used on a part's
            // body, as only its shape is read. A null, lost or non-body object gives a null shape.
            const kernel::Shape other = ShapeOfBody(tool);
            if (other.isNull()) return E_INVALIDARG;
            kernel::BooleanKind kind;
            switch (operation) {
                case hostapi::kBooleanUnite: kind = kernel::BooleanKind::Fuse; break;
                case hostapi::kBooleanSubtract: kind = kernel::BooleanKind::Cut; break;
                case hostapi::kBooleanIntersect: kind = kernel::BooleanKind::Common; break;
                default: return E_INVALIDARG;
            }
            auto made = kernel::booleanOperation(kind, Shape(), other);
            // An operation the kernel could not carry out is answered with S_FALSE and a null
            // result; E_INVALIDARG is kept for a bad operation code or tool.
            if (!made) return S_FALSE;
            if (Hand(MakeTemporaryBody(m_state, *made), result) != S_OK) return E_FAIL;
            *error = 0;
            return S_OK;
        });
    }

    // Unlike Boolean, this changes the body it is called on and also lists the solids of the
    // result. The operation codes are a set of their own.
    HRESULT Operations(LONG operation, IBody2* other, LONG* error, VARIANT* bodies) override {
        if (error == nullptr || bodies == nullptr) return E_POINTER;
        *error = 1;
        VariantInit(bodies);
        HOSTSTANDIN_ENTER(*m_state, "IBody::Operations");
        return Run([&](const kernel::Topology&) -> HRESULT {
            // A part's bodies are what its features make: only a temporary body changes in place.
            if (!Context()->IsTemporary()) return S_FALSE;
            // Taken as a copy of the shape before anything changes, so the tool may even be this
            // same body.
            const kernel::Shape tool = ShapeOfBody(other);
            if (tool.isNull()) return E_INVALIDARG;
            kernel::BooleanKind kind;
            switch (operation) {
                case hostapi::kBodyOperationUnite: kind = kernel::BooleanKind::Fuse; break;
                case hostapi::kBodyOperationSubtract: kind = kernel::BooleanKind::Cut; break;
                case hostapi::kBodyOperationIntersect: kind = kernel::BooleanKind::Common; break;
                default: return E_INVALIDARG;
            }
            auto made = kernel::booleanOperation(kind, Shape(), tool);
            if (!made) return S_FALSE;
            const std::vector<kernel::Shape> pieces = kernel::solidsOf(*made);
            // An operation that leaves no solid, such as the intersection of two bodies apart,
            // stops here, before the body has been changed.
            if (pieces.empty()) return S_FALSE;
            // The whole result takes the one place in the temporary context, even if it has
            // several solids; this wrapper finds it again by that place. The cache is reset here,
            // so the topology passed in by Run must not be used below.
            Context()->Replace({*made});
            std::vector<CComPtr<IDispatch>> results;
            // The listed bodies have contexts of their own and do not follow later operations on
            // this one.
            for (const kernel::Shape& piece : pieces) results.emplace_back(MakeTemporaryBody(m_state, piece).p);
            *error = 0;
            return StoreDispatchArray(results, bodies);
        });
    }

    HRESULT ClassifyPoint(double x, double y, double z, LONG* state) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::ClassifyPoint");
        if (state == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology& t) -> HRESULT {
            // A temporary body may hold several solids: inside any of them is inside.
            LONG best = hostapi::kPointOutside;
            for (const kernel::Shape& solid : t.solids()) {
                auto where = kernel::classifyPointInSolid(solid, PointOf(x, y, z));
                // One solid that cannot be classified fails the call, since the point might lie in
                // just that solid.
                if (!where) return E_FAIL;
                best = std::min(best, PointStateCode(*where));
            }
            *state = best;
            return S_OK;
        });
    }
    // Takes the same way as RemoveFaces, through DeleteFacesOfBody, but with the other flag and
    // with the healing option.
    HRESULT DeleteFaces(LONG count, IFace2* const* faces, LONG option, SHORT* done) override {
        if (done != nullptr) *done = 0;
        HOSTSTANDIN_ENTER(*m_state, "IBody::DeleteFaces");
        if (count > 0 && faces == nullptr) return E_POINTER;
        // Healing option 2 patches a planar opening the neighbouring faces cannot close.
        return GuardedCall(
            [&] { return DeleteFacesOfBody(*this, Gather(count, faces), true, done, option == kHealOrPatch); });
    }
    // count is how many entries of faces are read; a null array is accepted when count is zero.
    HRESULT RemoveFaces(LONG count, IFace2* const* faces, SHORT* done) override {
        if (done != nullptr) *done = 0;
        HOSTSTANDIN_ENTER(*m_state, "IBody::RemoveFaces");
        if (count > 0 && faces == nullptr) return E_POINTER;
        return GuardedCall([&] { return DeleteFacesOfBody(*this, Gather(count, faces), false, done); });
    }
    // The hinges pair with the faces by position, so both arrays must hold count entries. pull
    // must point to three numbers.
    HRESULT DraftFaces(LONG count, IFace2* const* faces, IEdge* const* hinges, double angle, const double* pull,
                       SHORT* done) override {
        if (done != nullptr) *done = 0;
        HOSTSTANDIN_ENTER(*m_state, "IBody::DraftFaces");
        if (pull == nullptr || (count > 0 && (faces == nullptr || hinges == nullptr))) return E_POINTER;
        std::vector<CComPtr<IUnknown>> edges;
        for (LONG i = 0; i < count; ++i) edges.emplace_back(static_cast<IUnknown*>(hinges[i]));
        return GuardedCall([&] {
            return DraftFacesOfBody(*this, Gather(count, faces), edges, angle, kernel::Vector{pull[0], pull[1], pull[2]},
                                    done);
        });
    }
    // Uses the first count objects of the array and state of the host only; the body it is called
    // on lends it nothing else.
    HRESULT CreateBodyFromFaces(LONG count, VARIANT faces, IBody2** body) override {
        if (body == nullptr) return E_POINTER;
        *body = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IBody::CreateBodyFromFaces");
        std::vector<CComPtr<IUnknown>> objects;
        // The array may be longer than count, but not shorter: with count 2 and three objects the
        // first two are used, with count 4 the call is refused.
        if (!ReadDispatchArray(faces, objects) || count < 0 || static_cast<std::size_t>(count) > objects.size())
            return E_INVALIDARG;
        objects.resize(static_cast<std::size_t>(count));
        return GuardedCall([&] { return BodyFromFaces(m_state, objects, body); });
    }

    // The merged shape becomes a new temporary body, and this one keeps its faces and edges.
    HRESULT RemoveRedundantTopology(IBody2** result) override {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IBody::RemoveRedundantTopology");
        return Run([&](const kernel::Topology&) {
            auto merged = kernel::unifySameDomain(Shape());
            if (!merged) return E_FAIL;
            return Hand(MakeTemporaryBody(m_state, *merged), result);
        });
    }
    HRESULT GetExtremePoint(double directionX, double directionY, double directionZ, double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "IBody::GetExtremePoint");
        if (point == nullptr) return E_POINTER;
        const kernel::Vector direction{directionX, directionY, directionZ};
        // Written as a negated comparison so that a direction with a NaN is refused along with the
        // zero vector, neither of which points anywhere.
        if (!(direction.length() > 0.0)) return E_INVALIDARG;
        return Run([&](const kernel::Topology&) {
            auto extreme = kernel::extremePoint(Shape(), direction);
            if (!extreme) return E_FAIL;
            Store(*extreme, point);
            return S_OK;
        });
    }

    HRESULT FindAttribute(IAttributeDef* definition, LONG instance, IAttribute** attribute) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::FindAttribute");
        // The class has two interface bases, so the cast says which pointer stands for the object.
        // Select passes the same one.
        return EntityFindAttribute(*this, static_cast<IBody2*>(this), definition, instance, attribute);
    }
    HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::Select");
        // A body is selected without a position, so the default point is passed.
        return EntitySelect(*this, static_cast<IBody2*>(this), hostapi::kSelectSolidBody, {}, append, mark,
                            selected);
    }
    HRESULT GetSelectionType(LONG* type) override {
        if (type == nullptr) return E_POINTER;
        *type = hostapi::kSelectSolidBody;
        return S_OK;
    }

private:
    // Collects the array into references that hold the faces while they are worked on. A count of
    // zero or less gives an empty list, and the array is not read.
    static std::vector<CComPtr<IUnknown>> Gather(LONG count, IFace2* const* faces) {
        std::vector<CComPtr<IUnknown>> out;
        for (LONG i = 0; i < count; ++i) out.emplace_back(static_cast<IUnknown*>(faces[i]));
        return out;
    }
    // The body's topology, resolved; the body of a temporary context is all of it.
    template <class Body>
    HRESULT Run(Body&& body) {
        // GuardedCall wraps the work of the method, resolving included. The topology is looked up
        // anew for each call, since the cached one changes with the solids.
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(Resolve())) return E_FAIL;
            const kernel::Topology* topology = Context()->TopologyOf(Shape());
            if (topology == nullptr) return E_FAIL;
            return body(*topology);
        });
    }
    // counter takes the topology and returns a number. The output is written only after the body
    // has been resolved, so a failed call leaves it alone.
    template <class Counter>
    HRESULT Count(LONG* count, Counter&& counter) {
        if (count == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology& t) {
            *count = static_cast<LONG>(counter(t));
            return S_OK;
        });
    }
    // The variant is set to empty before the work starts, so a failed call leaves an empty
    // variant. What it held before is not freed.
    template <class Lister>
    HRESULT List(VARIANT* out, Lister&& lister) {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        return Run([&](const kernel::Topology& t) { return StoreDispatchArray(lister(t), out); });
    }
};

// The surface under a face. It keeps no geometry of its own: each call resolves the face and asks
// the kernel anew, so the object goes on working after a rebuild for as long as the face is found
// again.
class Surface final : public HostObject<ISurface> {
public:
    Surface(std::shared_ptr<HostState> state, CComPtr<IFace2> face, EntityBase& entity)
        : HostObject(std::move(state)), m_face(std::move(face)), m_entity(entity) {}

    /// The B-spline definition is a tear-off (SurfaceSplineData.h).
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != korvath::com::uuidof<ISurfaceSplineData>()) return HostObject::QueryInterface(iid, object);
        // The tear-off gets a callback instead of a shape, so it sees the face as it is when the
        // callback runs, or a null shape once the face is lost.
        return QuerySurfaceSplineData(static_cast<ISurface*>(this), m_state, [this] {
            return SUCCEEDED(m_entity.Resolve()) ? m_entity.Shape() : kernel::Shape();
        }, object);
    }

    HRESULT GetKind(LONG* kind) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetKind");
        if (kind == nullptr) return E_POINTER;
        // The kernel's kinds without a host code of their own come out as free form.
        return WithInfo([&](const kernel::SurfaceInfo& info) {
            *kind = KindOf(info.kind);
            return S_OK;
        });
    }
    HRESULT IsPlane(SHORT* answer) override { return Is("ISurface::IsPlane", hostapi::kSurfacePlane, answer); }
    HRESULT IsCylinder(SHORT* answer) override {
        return Is("ISurface::IsCylinder", hostapi::kSurfaceCylinder, answer);
    }
    HRESULT IsCone(SHORT* answer) override { return Is("ISurface::IsCone", hostapi::kSurfaceCone, answer); }
    HRESULT IsSphere(SHORT* answer) override { return Is("ISurface::IsSphere", hostapi::kSurfaceSphere, answer); }
    HRESULT IsTorus(SHORT* answer) override { return Is("ISurface::IsTorus", hostapi::kSurfaceTorus, answer); }

    // Writes six numbers: origin, then the unit axis. This is the surface's own axis;
    // Face::GetNormal reports faceNormal instead.
    HRESULT GetPlaneParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetPlaneParameters");
        return Parameters(values, hostapi::kSurfacePlane, [&](const kernel::SurfaceInfo& info) {
            Store(info.origin, values);
            Store(info.axis.normalized(), values + 3);
        });
    }
    // Writes seven numbers: a point on the axis, the unit axis and the radius.
    HRESULT GetCylinderParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetCylinderParameters");
        return Parameters(values, hostapi::kSurfaceCylinder, [&](const kernel::SurfaceInfo& info) {
            Store(info.origin, values);
            Store(info.axis.normalized(), values + 3);
            values[6] = info.radius;
        });
    }
    // Writes eight numbers: origin, unit axis, the radius and the half angle in the last place.
    HRESULT GetConeParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetConeParameters");
        return Parameters(values, hostapi::kSurfaceCone, [&](const kernel::SurfaceInfo& info) {
            Store(info.origin, values);
            Store(info.axis.normalized(), values + 3);
            values[6] = info.radius;
            values[7] = info.halfAngle;
        });
    }
    // Writes four numbers: the centre and the radius. There is no axis, so the radius stands at
    // index 3 and not at 6.
    HRESULT GetSphereParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetSphereParameters");
        return Parameters(values, hostapi::kSurfaceSphere, [&](const kernel::SurfaceInfo& info) {
            Store(info.origin, values);
            values[3] = info.radius;
        });
    }
    // Writes eight numbers: centre, unit axis, then the major radius before the minor one.
    HRESULT GetTorusParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetTorusParameters");
        return Parameters(values, hostapi::kSurfaceTorus, [&](const kernel::SurfaceInfo& info) {
            Store(info.origin, values);
            Store(info.axis.normalized(), values + 3);
            values[6] = info.majorRadius;
            values[7] = info.minorRadius;
        });
    }
    // u and v are the surface's parameters. The point and the normal are three numbers each.
    HRESULT Evaluate(double u, double v, double* point, double* normal) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::Evaluate");
        if (point == nullptr || normal == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::SurfaceInfo& info) {
            auto at = kernel::evaluateFace(m_entity.Shape(), u, v);
            if (!at) return E_FAIL;
            Store(at->point, point);
            // The face's normal turned back to the surface's own.
            Store(info.faceReversed ? -at->normal : at->normal, normal);
            return S_OK;
        });
    }

    HRESULT IsRevolution(SHORT* answer) override {
        return Is("ISurface::IsRevolution", hostapi::kSurfaceRevolution, answer);
    }
    // Fills eight places, as for a cone or torus; a general profile has no radius or angle, so the
    // last two are set to zero.
    HRESULT GetRevolutionParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetRevolutionParameters");
        return Parameters(values, hostapi::kSurfaceRevolution, [&](const kernel::SurfaceInfo& info) {
            Store(info.origin, values);
            Store(info.axis.normalized(), values + 3);
            values[6] = 0.0;
            values[7] = 0.0;
        });
    }

    // Answers with the parameters of the nearest point of the face, so a point off the face also
    // gets a pair.
    HRESULT ReverseEvaluate(double x, double y, double z, double* uv) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::ReverseEvaluate");
        if (uv == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::SurfaceInfo&) {
            auto near = kernel::closestPointOnFace(m_entity.Shape(), PointOf(x, y, z));
            if (!near) return E_FAIL;
            uv[0] = near->u;
            uv[1] = near->v;
            return S_OK;
        });
    }
    // Writes 15 numbers: point (0 to 2), derivative by u (3 to 5), derivative by v (6 to 8),
    // normal (9 to 11) and three zeros (12 to 14).
    HRESULT EvaluateWithDerivatives(double u, double v, LONG uDerivatives, LONG vDerivatives,
                                    double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::EvaluateWithDerivatives");
        if (values == nullptr) return E_POINTER;
        // The layout has room for just one derivative each way, so any other request is refused.
        if (uDerivatives != 1 || vDerivatives != 1) return E_INVALIDARG;
        return WithInfo([&](const kernel::SurfaceInfo& info) {
            auto at = kernel::evaluateFace(m_entity.Shape(), u, v);
            if (!at) return E_FAIL;
            Store(at->point, values);
            Store(at->du, values + 3);
            Store(at->dv, values + 6);
            // As in Evaluate, the normal is the surface's own and not the face's.
            Store(info.faceReversed ? -at->normal : at->normal, values + 9);
            values[12] = values[13] = values[14] = 0.0;
            return S_OK;
        });
    }

    HRESULT CreateRevolvedBody(const double* axisPoint, const double* axisDirection, double angle,
                               IBody2** body) override {
        if (body == nullptr || axisPoint == nullptr || axisDirection == nullptr) return E_POINTER;
        *body = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ISurface::CreateRevolvedBody");
        if (FAILED(m_entity.Resolve())) return E_FAIL;
        // Refuses infinite and NaN values in the axis before they reach the kernel; the angle is
        // left for the kernel to judge.
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(axisPoint[i]) || !std::isfinite(axisDirection[i])) return E_INVALIDARG;
        const kernel::Axis axis{{axisPoint[0], axisPoint[1], axisPoint[2]},
                                {axisDirection[0], axisDirection[1], axisDirection[2]}};
        return GuardedCall([&]() -> HRESULT {
            // A new solid: it shares no entity with the part.
            auto revolved = kernel::revolveSheet(m_entity.Shape(), axis, angle);
            // A sheet that cannot be revolved this way gives S_FALSE and a null body.
            if (!revolved) return S_FALSE;
            *body = MakeTemporaryBody(m_state, *revolved).Detach();
            return *body != nullptr ? S_OK : E_FAIL;
        });
    }

    // Shared by GetKind, Is and Parameters, so a surface that one of them calls a cone is a cone
    // for the others too.
    static LONG KindOf(kernel::SurfaceKind kind) {
        switch (kind) {
            case kernel::SurfaceKind::Plane: return hostapi::kSurfacePlane;
            case kernel::SurfaceKind::Cylinder: return hostapi::kSurfaceCylinder;
            case kernel::SurfaceKind::Cone: return hostapi::kSurfaceCone;
            case kernel::SurfaceKind::Sphere: return hostapi::kSurfaceSphere;
            case kernel::SurfaceKind::Torus: return hostapi::kSurfaceTorus;
            case kernel::SurfaceKind::Revolution: return hostapi::kSurfaceRevolution;
            case kernel::SurfaceKind::Extrusion: return hostapi::kSurfaceExtrusion;
            default: return hostapi::kSurfaceFreeForm;
        }
    }

    // The handle is the hash of the face with its lowest bit set, so that it is not zero, the
    // value left on failure. Hashes 6 and 7 both give 7, so equal handles alone do not prove that
    // two surfaces are the same.
    HRESULT GetHandle(LONGLONG* handle) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurface::GetHandle");
        if (handle == nullptr) return E_POINTER;
        *handle = 0;
        if (FAILED(m_entity.Resolve())) return E_FAIL;
        *handle = static_cast<LONGLONG>(m_entity.Shape().hash() | 1u);
        return S_OK;
    }
    // Holding u fixed gives a curve that runs along v, and the other way round. first and last
    // bound both curves, each in the parameter that it runs along.
    HRESULT CreateIsoCurves(double u, double v, double first, double last, ICurve** constantU,
                            ICurve** constantV) override {
        if (constantU == nullptr || constantV == nullptr) return E_POINTER;
        *constantU = nullptr;
        *constantV = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ISurface::CreateIsoCurves");
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(m_entity.Resolve())) return E_FAIL;
            auto alongV = kernel::isoCurveOfFace(m_entity.Shape(), true, u, first, last);
            auto alongU = kernel::isoCurveOfFace(m_entity.Shape(), false, v, first, last);
            // Both curves are computed before either is handed out, so the caller gets two curves
            // or none. They belong to no part and do not change with it.
            if (!alongV || !alongU) return E_INVALIDARG;
            *constantU = MakeFreeCurve(m_state, *alongV).Detach();
            *constantV = MakeFreeCurve(m_state, *alongU).Detach();
            return S_OK;
        });
    }

private:
    // Every geometric question starts here: resolve the face, read its surface description and
    // pass it on. m_entity.Shape() is current while body runs.
    template <class Body>
    HRESULT WithInfo(Body&& body) {
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(m_entity.Resolve())) return E_FAIL;
            auto info = kernel::surfaceInfo(m_entity.Shape());
            if (!info) return E_FAIL;
            return body(*info);
        });
    }
    // The answer is written only when the surface could be read, so a failure is not mistaken for
    // "no".
    HRESULT Is(const char* call, LONG kind, SHORT* answer) {
        HOSTSTANDIN_ENTER(*m_state, call);
        if (answer == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::SurfaceInfo& info) {
            *answer = KindOf(info.kind) == kind ? 1 : 0;
            return S_OK;
        });
    }
    // Checks the kind before anything is written: asking a plane for cylinder values fails and
    // leaves the array untouched. The caller's array must be as long as the fill function needs.
    template <class Filler>
    HRESULT Parameters(double* values, LONG kind, Filler&& fill) {
        if (values == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::SurfaceInfo& info) {
            if (KindOf(info.kind) != kind) return E_FAIL;
            fill(info);
            return S_OK;
        });
    }

    CComPtr<IFace2> m_face;  // keeps m_entity alive
    EntityBase& m_entity;
};

// A face of a body, with the data clients attach to it. Materials and ids are kept in the context
// by face, not in the wrapper, so they outlast the wrapper.
class Face final : public HostObject<IFace2, IEntity>, public EntityBase {
public:
    Face(const std::shared_ptr<EntityContext>& context, kernel::Shape face)
        : HostObject(context->State()), EntityBase(kFace, context, std::move(face), {}, {}) {}

    HRESULT GetNextFace(IFace2** next) override {
        if (next == nullptr) return E_POINTER;
        *next = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetNextFace");
        return Run([&](const kernel::Topology& t) {
            const auto& faces = t.faces();
            const int index = t.indexOf(Shape());
            // The last face of the solid has no next one. The walk stays within one solid, because
            // the topology is that of the solid that holds this face.
            if (index < 0 || index + 1 >= static_cast<int>(faces.size())) return S_FALSE;
            return Hand(MakeFace(Context(), faces[static_cast<std::size_t>(index + 1)]), next);
        });
    }
    HRESULT GetBody(IBody2** body) override {
        if (body == nullptr) return E_POINTER;
        *body = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetBody");
        return Run([&](const kernel::Topology&) {
            // The wrapper of the solid that holds the face; if that body already has one, it is
            // the same object.
            return Hand(MakeBody(Context(), Context()->SolidIndexOf(Shape())), body);
        });
    }
    HRESULT GetFeature(IFeature** feature) override {
        if (feature == nullptr) return E_POINTER;
        *feature = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetFeature");
        return Run([&](const kernel::Topology&) -> HRESULT {
            const std::shared_ptr<PartModel> part = Context()->Part();
            // Ownership is known to the part alone, so a face of a temporary body has no feature
            // and gets S_FALSE.
            HostFeature* owner = part ? part->OwnerOf(Shape()) : nullptr;
            if (owner == nullptr) return S_FALSE;
            owner->AddRef();
            *feature = owner;
            return S_OK;
        });
    }
    HRESULT GetSurface(ISurface** surface) override {
        if (surface == nullptr) return E_POINTER;
        *surface = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetSurface");
        if (FAILED(Resolve())) return E_FAIL;
        // A new surface object on each call. It receives this face as a counted reference and as
        // its entity, so the face lives at least as long as the surface.
        return Hand(CComPtr<ISurface>(new Surface(m_state, this, *this)), surface);
    }
    HRESULT GetLoopCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetLoopCount");
        if (count == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology& t) {
            *count = static_cast<LONG>(t.loopsOfFace(Shape()).size());
            return S_OK;
        });
    }
    HRESULT GetFirstLoop(ILoop2** loop) override {
        if (loop == nullptr) return E_POINTER;
        *loop = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetFirstLoop");
        return Run([&](const kernel::Topology& t) {
            const auto loops = t.loopsOfFace(Shape());
            if (loops.empty()) return S_FALSE;
            return Hand(MakeLoop(Context(), loops.front(), Shape()), loop);
        });
    }
    HRESULT GetLoops(VARIANT* loops) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetLoops");
        return List(loops, [&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            // A loop wrapper needs its face as well, for its key and to be found again after a
            // rebuild.
            for (const kernel::Shape& l : t.loopsOfFace(Shape())) out.emplace_back(MakeLoop(Context(), l, Shape()).p);
            return out;
        });
    }
    HRESULT GetEdgeCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetEdgeCount");
        if (count == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology& t) {
            *count = static_cast<LONG>(t.edgesOfFace(Shape()).size());
            return S_OK;
        });
    }
    HRESULT GetEdges(VARIANT* edges) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetEdges");
        return List(edges, [&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            for (const kernel::Shape& e : t.edgesOfFace(Shape())) out.emplace_back(MakeEdge(Context(), e).p);
            return out;
        });
    }
    // The neighbours are searched in the topology of the solid that holds this face, so faces of
    // other bodies are not among them.
    HRESULT GetAdjacentFaces(VARIANT* faces) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetAdjacentFaces");
        return List(faces, [&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            for (const kernel::Shape& f : t.adjacentFaces(Shape())) out.emplace_back(MakeFace(Context(), f).p);
            return out;
        });
    }
    HRESULT GetNormal(double* normal) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetNormal");
        if (normal == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto info = kernel::surfaceInfo(Shape());
            // A curved face has no single normal and is refused; GetNormalAtPoint answers for it.
            if (!info || info->kind != kernel::SurfaceKind::Plane) return E_FAIL;
            Store(info->faceNormal, normal);
            return S_OK;
        });
    }
    HRESULT GetNormalAtPoint(double x, double y, double z, double* normal) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetNormalAtPoint");
        if (normal == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            // A plane's normal is the same everywhere: the closest point of a face of many
            // wires (a plate's top round its holes) is a search over all of them.
            if (auto info = kernel::surfaceInfo(Shape()); info && info->kind == kernel::SurfaceKind::Plane) {
                Store(info->faceNormal, normal);
                return S_OK;
            }
            // On a curved face the point is first brought to its nearest place on the face, and
            // the normal is evaluated at the parameters found there. The point given need not lie
            // on the face.
            auto near = kernel::closestPointOnFace(Shape(), PointOf(x, y, z));
            if (!near) return E_FAIL;
            auto at = kernel::evaluateFace(Shape(), near->u, near->v);
            if (!at) return E_FAIL;
            Store(at->normal, normal);
            return S_OK;
        });
    }
    HRESULT GetClosestPoint(double x, double y, double z, double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetClosestPoint");
        if (point == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto near = kernel::closestPointOnFace(Shape(), PointOf(x, y, z));
            if (!near) return E_FAIL;
            Store(near->point, point);
            return S_OK;
        });
    }
    // The order is first and last of u, then first and last of v.
    HRESULT GetUVBounds(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetUVBounds");
        if (values == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto range = kernel::faceParameterRange(Shape());
            if (!range) return E_FAIL;
            values[0] = range->u.first;
            values[1] = range->u.last;
            values[2] = range->v.first;
            values[3] = range->v.last;
            return S_OK;
        });
    }
    // Gives the face's own normal, in contrast to Surface::Evaluate, which turns it back on a
    // reversed face.
    HRESULT Evaluate(double u, double v, double* point, double* normal) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::Evaluate");
        if (point == nullptr || normal == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto at = kernel::evaluateFace(Shape(), u, v);
            if (!at) return E_FAIL;
            Store(at->point, point);
            Store(at->normal, normal);
            return S_OK;
        });
    }
    HRESULT GetInteriorPoint(double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetInteriorPoint");
        if (point == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto inside = kernel::pointInsideFace(Shape());
            if (!inside) return E_FAIL;
            Store(inside->point, point);
            return S_OK;
        });
    }
    HRESULT GetArea(double* area) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetArea");
        if (area == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto measured = kernel::faceArea(Shape());
            if (!measured) return E_FAIL;
            *area = *measured;
            return S_OK;
        });
    }
    HRESULT GetBox(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetBox");
        if (values == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto box = kernel::boundingBox(Shape());
            if (!box || box->empty) return E_FAIL;
            StoreBox(*box, values);
            return S_OK;
        });
    }
    // Tells whether the face looks against its surface's own normal. A client needs this to relate
    // the surface's normal to the face's.
    HRESULT IsReversed(SHORT* reversed) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::IsReversed");
        if (reversed == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto info = kernel::surfaceInfo(Shape());
            if (!info) return E_FAIL;
            *reversed = info->faceReversed ? 1 : 0;
            return S_OK;
        });
    }

    // Copies nine numbers. S_FALSE means that the face has no values of its own, and the array is
    // left as it was.
    HRESULT GetMaterialPropertyValues(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetMaterialPropertyValues");
        if (values == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) -> HRESULT {
            const auto found = Context()->faceMaterials.find(Shape());
            if (found == Context()->faceMaterials.end()) return S_FALSE;
            std::copy(found->second.begin(), found->second.end(), values);
            return S_OK;
        });
    }
    // Reads nine numbers and keeps a copy, so the caller's array is free afterwards. The entry is
    // dropped when a replacement no longer holds this face.
    HRESULT SetMaterialPropertyValues(const double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::SetMaterialPropertyValues");
        if (values == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) -> HRESULT {
            std::array<double, 9> copied{};
            std::copy(values, values + 9, copied.begin());
            Context()->faceMaterials[Shape()] = copied;
            return S_OK;
        });
    }
    // The id is the one given by SetFaceId; a face without one gets S_FALSE, and the output is not
    // written.
    HRESULT GetFaceId(LONG* id) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::GetFaceId");
        if (id == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) -> HRESULT {
            const auto found = Context()->faceIds.find(Shape());
            if (found == Context()->faceIds.end()) return S_FALSE;
            *id = found->second;
            return S_OK;
        });
    }
    // A second call overwrites the first. Nothing checks that ids differ between faces.
    HRESULT SetFaceId(LONG id) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::SetFaceId");
        return Run([&](const kernel::Topology&) -> HRESULT {
            Context()->faceIds[Shape()] = id;
            return S_OK;
        });
    }
    HRESULT Highlight(VARIANT_BOOL on) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::Highlight");
        return Run([&](const kernel::Topology&) -> HRESULT {
            const std::shared_ptr<PartModel> part = Context()->Part();
            if (!part) return E_FAIL;
            auto& faces = part->highlightedFaces;
            const auto found = std::find(faces.begin(), faces.end(), Shape());
            // Together the two conditions keep a face in the list at most once, and switching off
            // a face that is not highlighted changes nothing.
            if (on != VARIANT_FALSE && found == faces.end()) faces.push_back(Shape());
            if (on == VARIANT_FALSE && found != faces.end()) faces.erase(found);
            return S_OK;
        });
    }

    // Places a point relative to the face's area and boundary, with the same codes that a body
    // uses for its inside.
    HRESULT ClassifyPoint(double x, double y, double z, LONG* state) override {
        HOSTSTANDIN_ENTER(*m_state, "IFace::ClassifyPoint");
        if (state == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto where = kernel::classifyPointOnFace(Shape(), PointOf(x, y, z));
            if (!where) return E_FAIL;
            *state = PointStateCode(*where);
            return S_OK;
        });
    }

    HRESULT FindAttribute(IAttributeDef* definition, LONG instance, IAttribute** attribute) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::FindAttribute");
        return EntityFindAttribute(*this, static_cast<IFace2*>(this), definition, instance, attribute);
    }
    HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::Select");
        // Resolved here although EntitySelect resolves too, because SamplePoint reads the shape
        // while the arguments are prepared, before EntitySelect runs.
        if (FAILED(Resolve())) return E_FAIL;
        return EntitySelect(*this, static_cast<IFace2*>(this), hostapi::kSelectFace, SamplePoint(Shape()), append,
                            mark, selected);
    }
    HRESULT GetSelectionType(LONG* type) override {
        if (type == nullptr) return E_POINTER;
        *type = hostapi::kSelectFace;
        return S_OK;
    }

private:
    // Works as the body's Run, with the topology of the solid that holds the face. After a
    // successful Resolve a missing topology is still checked.
    template <class Body>
    HRESULT Run(Body&& body) {
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(Resolve())) return E_FAIL;
            const kernel::Topology* topology = Context()->TopologyOf(Shape());
            if (topology == nullptr) return E_FAIL;
            return body(*topology);
        });
    }
    template <class Lister>
    HRESULT List(VARIANT* out, Lister&& lister) {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        return Run([&](const kernel::Topology& t) { return StoreDispatchArray(lister(t), out); });
    }
};

// A loop of a face. It keeps the face and one of its edges, since Refind identifies a loop by
// these two.
class Loop final : public HostObject<ILoop2>, public EntityBase {
public:
    Loop(const std::shared_ptr<EntityContext>& context, kernel::Shape loop, kernel::Shape face, kernel::Shape edge)
        : HostObject(context->State()), EntityBase(kLoop, context, std::move(loop), std::move(face), std::move(edge)) {}

    HRESULT IsOuter(SHORT* outer) override {
        HOSTSTANDIN_ENTER(*m_state, "ILoop2::IsOuter");
        if (outer == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology& t) {
            *outer = t.outerLoop(Face()).isSame(Shape()) ? 1 : 0;
            return S_OK;
        });
    }
    HRESULT GetNext(ILoop2** next) override {
        if (next == nullptr) return E_POINTER;
        *next = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ILoop2::GetNext");
        return Run([&](const kernel::Topology& t) {
            const auto loops = t.loopsOfFace(Face());
            // Stops one short of the end, so the last loop falls through to S_FALSE and the walk
            // from GetFirstLoop ends there.
            for (std::size_t i = 0; i + 1 < loops.size(); ++i)
                if (loops[i].isSame(Shape())) return Hand(MakeLoop(Context(), loops[i + 1], Face()), next);
            return S_FALSE;
        });
    }
    HRESULT GetFace(IFace2** face) override {
        if (face == nullptr) return E_POINTER;
        *face = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ILoop2::GetFace");
        return Run([&](const kernel::Topology&) { return Hand(MakeFace(Context(), Face()), face); });
    }
    HRESULT GetCoEdgeCount(LONG* count) override {
        HOSTSTANDIN_ENTER(*m_state, "ILoop2::GetCoEdgeCount");
        if (count == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology& t) {
            *count = static_cast<LONG>(t.coedgesOfLoop(Shape()).size());
            return S_OK;
        });
    }
    HRESULT GetFirstCoEdge(ICoEdge** coedge) override {
        if (coedge == nullptr) return E_POINTER;
        *coedge = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ILoop2::GetFirstCoEdge");
        return Run([&](const kernel::Topology& t) {
            const auto coedges = t.coedgesOfLoop(Shape());
            if (coedges.empty()) return S_FALSE;
            // The coedges that follow are reached with CoEdge::GetNext.
            return Hand(MakeCoEdge(Context(), coedges.front()), coedge);
        });
    }
    HRESULT GetCoEdges(VARIANT* coedges) override {
        HOSTSTANDIN_ENTER(*m_state, "ILoop2::GetCoEdges");
        if (coedges == nullptr) return E_POINTER;
        VariantInit(coedges);
        return Run([&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            for (const kernel::Coedge& c : t.coedgesOfLoop(Shape())) out.emplace_back(MakeCoEdge(Context(), c).p);
            return StoreDispatchArray(out, coedges);
        });
    }
    HRESULT GetEdges(VARIANT* edges) override {
        HOSTSTANDIN_ENTER(*m_state, "ILoop2::GetEdges");
        if (edges == nullptr) return E_POINTER;
        VariantInit(edges);
        return Run([&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            // One entry per coedge: an edge that the loop runs along in both directions is listed
            // twice, with the same edge wrapper.
            for (const kernel::Coedge& c : t.coedgesOfLoop(Shape())) out.emplace_back(MakeEdge(Context(), c.edge).p);
            return StoreDispatchArray(out, edges);
        });
    }

private:
    template <class Body>
    HRESULT Run(Body&& body) {
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(Resolve())) return E_FAIL;
            // Looked up by the face and not by the loop, as the methods ask this topology about
            // that face.
            const kernel::Topology* topology = Context()->TopologyOf(Face());
            if (topology == nullptr) return E_FAIL;
            return body(*topology);
        });
    }
};

// One face's use of an edge, in a direction. In EntityBase the shape is the edge with this
// direction, and the third shape is the loop.
class CoEdge final : public HostObject<ICoEdge>, public EntityBase {
public:
    CoEdge(const std::shared_ptr<EntityContext>& context, const kernel::Coedge& coedge)
        : HostObject(context->State()), EntityBase(kCoEdge, context, coedge.edge, coedge.face, coedge.loop) {}

    HRESULT GetEdge(IEdge** edge) override {
        if (edge == nullptr) return E_POINTER;
        *edge = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ICoEdge::GetEdge");
        // Run hands over the coedge as the topology has it, so edge, face and loop are the present
        // ones.
        return Run([&](const kernel::Topology&, const kernel::Coedge& c) {
            // The edge as the body lists it, whatever way this coedge runs along it.
            return Hand(MakeEdge(Context(), c.edge), edge);
        });
    }
    HRESULT GetLoop(ILoop2** loop) override {
        if (loop == nullptr) return E_POINTER;
        *loop = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ICoEdge::GetLoop");
        return Run([&](const kernel::Topology&, const kernel::Coedge& c) {
            return Hand(MakeLoop(Context(), c.loop, c.face), loop);
        });
    }
    HRESULT GetNext(ICoEdge** next) override {
        if (next == nullptr) return E_POINTER;
        *next = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ICoEdge::GetNext");
        return Run([&](const kernel::Topology& t, const kernel::Coedge& c) {
            auto following = t.nextInLoop(c);
            // Unlike ILoop2::GetNext there is no S_FALSE for an end: a coedge without a follower
            // is treated as a failure.
            if (!following) return E_FAIL;
            return Hand(MakeCoEdge(Context(), *following), next);
        });
    }
    HRESULT GetPartner(ICoEdge** partner) override {
        if (partner == nullptr) return E_POINTER;
        *partner = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "ICoEdge::GetPartner");
        return Run([&](const kernel::Topology& t, const kernel::Coedge& c) {
            auto other = t.partner(c);
            // An edge with no second coedge, such as the border of an open sheet, has no partner,
            // which is not an error.
            if (!other) return S_FALSE;
            return Hand(MakeCoEdge(Context(), *other), partner);
        });
    }
    HRESULT IsReversed(SHORT* reversed) override {
        HOSTSTANDIN_ENTER(*m_state, "ICoEdge::IsReversed");
        if (reversed == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&, const kernel::Coedge& c) {
            *reversed = c.isReversed() ? 1 : 0;
            return S_OK;
        });
    }
    HRESULT GetConvexity(double fraction, LONG* convexity) override {
        HOSTSTANDIN_ENTER(*m_state, "ICoEdge::GetConvexity");
        if (convexity == nullptr) return E_POINTER;
        // The negated form also refuses a NaN, which would pass a test for "less than 0 or more
        // than 1".
        if (!(fraction >= 0.0 && fraction <= 1.0)) return E_INVALIDARG;
        return Run([&](const kernel::Topology& t, const kernel::Coedge& c) {
            auto found = kernel::edgeConvexity(t, c, fraction);
            if (!found) return E_FAIL;
            *convexity = ConvexityCode(*found);
            return S_OK;
        });
    }
    // fraction runs from 0 at the coedge's start to 1 at its end, so that walking a loop with
    // rising fractions keeps the loop's direction.
    HRESULT Evaluate(double fraction, double* point, double* tangent) override {
        HOSTSTANDIN_ENTER(*m_state, "ICoEdge::Evaluate");
        if (point == nullptr || tangent == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&, const kernel::Coedge& c) {
            auto range = kernel::edgeParameterRange(c.edge);
            if (!range) return E_FAIL;
            // A reversed coedge is measured back from the far end. With a range of 2 to 6 and a
            // fraction of 0.25, the parameter is 3 along the edge and 5 against it.
            const double t = c.isReversed() ? range->last - fraction * range->length()
                                            : range->first + fraction * range->length();
            auto at = kernel::evaluateEdge(c.edge, t);
            if (!at) return E_FAIL;
            Store(at->point, point);
            Store(at->tangent, tangent);
            return S_OK;
        });
    }

private:
    // Gives the method the topology and this coedge as the topology lists it. The search needs the
    // same direction and the same face, which are also what the wrapper's key is made of.
    template <class Body>
    HRESULT Run(Body&& body) {
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(Resolve())) return E_FAIL;
            const kernel::Topology* topology = Context()->TopologyOf(Face());
            if (topology == nullptr) return E_FAIL;
            // Found among the few coedges of its edge, not the face's (a plate's face may hold a
            // thousand holes): a face runs an edge at most once each way.
            for (const kernel::Coedge& c : topology->coedgesOfEdge(Shape()))
                if (c.edge.isEqual(Shape()) && c.face.isSame(Face())) return body(*topology, c);
            return E_FAIL;
        });
    }
};

// The curve under an edge, from one of two sources: a wrapper that is resolved on each call and
// follows rebuilds, or a fixed edge shape that stays as it is. m_entity is null in the second
// case.
class Curve final : public HostObject<ICurve> {
public:
    Curve(std::shared_ptr<HostState> state, CComPtr<IEdge> edge, EntityBase& entity)
        : HostObject(std::move(state)), m_edge(std::move(edge)), m_entity(&entity) {}
    /// The curve of an edge that belongs to no part (a sketch segment's, in sketch coordinates).
    Curve(std::shared_ptr<HostState> state, kernel::Shape edge)
        : HostObject(std::move(state)), m_entity(nullptr), m_fixed(std::move(edge)) {}

    HRESULT GetKind(LONG* kind) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::GetKind");
        if (kind == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::CurveInfo& info) {
            *kind = KindOf(info.kind);
            return S_OK;
        });
    }
    HRESULT IsLine(SHORT* answer) override { return Is("ICurve::IsLine", hostapi::kCurveLine, answer); }
    HRESULT IsCircle(SHORT* answer) override { return Is("ICurve::IsCircle", hostapi::kCurveCircle, answer); }
    // Writes six numbers: a point on the line and its unit direction.
    HRESULT GetLineParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::GetLineParameters");
        return Parameters(values, hostapi::kCurveLine, [&](const kernel::CurveInfo& info) {
            Store(info.origin, values);
            Store(info.direction.normalized(), values + 3);
        });
    }
    // Writes seven numbers: centre, unit normal of the circle's plane and radius.
    HRESULT GetCircleParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::GetCircleParameters");
        return Parameters(values, hostapi::kCurveCircle, [&](const kernel::CurveInfo& info) {
            Store(info.origin, values);
            Store(info.direction.normalized(), values + 3);
            values[6] = info.radius;
        });
    }
    // Writes eight numbers: centre, unit normal, major radius and minor radius. The directions of
    // the axes come from GetEllipseAxes.
    HRESULT GetEllipseParameters(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::GetEllipseParameters");
        return Parameters(values, hostapi::kCurveEllipse, [&](const kernel::CurveInfo& info) {
            Store(info.origin, values);
            Store(info.direction.normalized(), values + 3);
            values[6] = info.majorRadius;
            values[7] = info.minorRadius;
        });
    }
    // Writes 11 numbers: centre (0 to 2), major radius (3), major direction (4 to 6), minor radius
    // (7) and minor direction (8 to 10).
    HRESULT GetEllipseAxes(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::GetEllipseAxes");
        return Parameters(values, hostapi::kCurveEllipse, [&](const kernel::CurveInfo& info) {
            const kernel::Vector major = info.refDirection.normalized();
            // Normal times major gives the minor direction of a right-handed frame: a normal along
            // z and a major axis along x give a minor axis along y.
            const kernel::Vector minor = kernel::cross(info.direction.normalized(), major).normalized();
            Store(info.origin, values);
            values[3] = info.majorRadius;
            Store(major, values + 4);
            values[7] = info.minorRadius;
            Store(minor, values + 8);
        });
    }
    // parameter is the curve's own, within the range that GetEndParams reports for the edge.
    HRESULT Evaluate(double parameter, double* point, double* tangent) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::Evaluate");
        if (point == nullptr || tangent == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::CurveInfo& info) {
            auto at = kernel::evaluateEdge(EdgeShape(), parameter);
            if (!at) return E_FAIL;
            Store(at->point, point);
            // The curve's own direction, whatever way the edge runs.
            Store(info.edgeReversed ? -at->tangent : at->tangent, tangent);
            return S_OK;
        });
    }
    // The point is the nearest on the edge, and parameter can be passed to Evaluate to come back
    // to it.
    HRESULT GetClosestPoint(double x, double y, double z, double* point, double* parameter) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::GetClosestPoint");
        if (point == nullptr || parameter == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::CurveInfo&) {
            auto near = kernel::closestPointOnEdge(EdgeShape(), PointOf(x, y, z));
            if (!near) return E_FAIL;
            Store(near->point, point);
            *parameter = near->parameter;
            return S_OK;
        });
    }
    // start and end are the edge's range in the curve's parameter. reversed tells that the edge
    // runs against the curve, as the range itself is not turned round.
    HRESULT GetEndParams(double* start, double* end, SHORT* closed, SHORT* periodic, SHORT* reversed) override {
        HOSTSTANDIN_ENTER(*m_state, "ICurve::GetEndParams");
        if (start == nullptr || end == nullptr || closed == nullptr || periodic == nullptr || reversed == nullptr)
            return E_POINTER;
        return WithInfo([&](const kernel::CurveInfo& info) {
            auto range = kernel::edgeParameterRange(EdgeShape());
            if (!range) return E_FAIL;
            *start = range->first;
            *end = range->last;
            *closed = info.closed ? 1 : 0;
            // A circle or ellipse is periodic even when the edge covers a part of it: a half
            // circle reports closed 0 and periodic 1. Another curve counts as periodic when it is
            // closed.
            const bool conic = info.kind == kernel::CurveKind::Circle || info.kind == kernel::CurveKind::Ellipse;
            *periodic = conic || info.closed ? 1 : 0;
            *reversed = info.edgeReversed ? 1 : 0;
            return S_OK;
        });
    }

    // Other kinds, splines among them, are reported as free form.
    static LONG KindOf(kernel::CurveKind kind) {
        switch (kind) {
            case kernel::CurveKind::Line: return hostapi::kCurveLine;
            case kernel::CurveKind::Circle: return hostapi::kCurveCircle;
            case kernel::CurveKind::Ellipse: return hostapi::kCurveEllipse;
            default: return hostapi::kCurveFreeForm;
        }
    }

private:
    template <class Body>
    HRESULT WithInfo(Body&& body) {
        return GuardedCall([&]() -> HRESULT {
            // A fixed edge has no wrapper to resolve and is read directly.
            if (m_entity != nullptr && FAILED(m_entity->Resolve())) return E_FAIL;
            auto info = kernel::curveInfo(EdgeShape());
            if (!info) return E_FAIL;
            return body(*info);
        });
    }
    HRESULT Is(const char* call, LONG kind, SHORT* answer) {
        HOSTSTANDIN_ENTER(*m_state, call);
        if (answer == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::CurveInfo& info) {
            *answer = KindOf(info.kind) == kind ? 1 : 0;
            return S_OK;
        });
    }
    // As on a surface, a curve of another kind fails before the array is touched.
    template <class Filler>
    HRESULT Parameters(double* values, LONG kind, Filler&& fill) {
        if (values == nullptr) return E_POINTER;
        return WithInfo([&](const kernel::CurveInfo& info) {
            if (KindOf(info.kind) != kind) return E_FAIL;
            fill(info);
            return S_OK;
        });
    }

    // The single place that chooses between the two sources. For a part's edge the result is
    // current only after the wrapper was resolved, which WithInfo does first.
    const kernel::Shape& EdgeShape() const { return m_entity != nullptr ? m_entity->Shape() : m_fixed; }

    CComPtr<IEdge> m_edge;  // keeps m_entity alive
    EntityBase* m_entity;
    kernel::Shape m_fixed;
};

// An edge of a body. Questions about neighbours go to the topology of the solid that holds it,
// measurements to the kernel with the shape alone.
class Edge final : public HostObject<IEdge, IEntity>, public EntityBase {
public:
    Edge(const std::shared_ptr<EntityContext>& context, kernel::Shape edge)
        : HostObject(context->State()), EntityBase(kEdge, context, std::move(edge), {}, {}) {}

    HRESULT GetCurve(ICurve** curve) override {
        if (curve == nullptr) return E_POINTER;
        *curve = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetCurve");
        if (FAILED(Resolve())) return E_FAIL;
        // The curve gets a counted reference to this edge together with the plain pointer it works
        // with, so the edge cannot go away under it.
        return Hand(CComPtr<ICurve>(new Curve(m_state, this, *this)), curve);
    }
    HRESULT GetStartVertex(IVertex** vertex) override { return EndVertex("IEdge::GetStartVertex", 0, vertex); }
    HRESULT GetEndVertex(IVertex** vertex) override { return EndVertex("IEdge::GetEndVertex", 1, vertex); }
    HRESULT GetCoEdges(VARIANT* coedges) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetCoEdges");
        if (coedges == nullptr) return E_POINTER;
        VariantInit(coedges);
        return Run([&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            // One entry for each use of the edge by a face; an edge between two faces usually has
            // two.
            for (const kernel::Coedge& c : t.coedgesOfEdge(Shape())) out.emplace_back(MakeCoEdge(Context(), c).p);
            return StoreDispatchArray(out, coedges);
        });
    }
    HRESULT GetFaces(VARIANT* faces) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetFaces");
        if (faces == nullptr) return E_POINTER;
        VariantInit(faces);
        return Run([&](const kernel::Topology& t) {
            std::vector<CComPtr<IDispatch>> out;
            for (const kernel::Shape& f : t.facesOfEdge(Shape())) out.emplace_back(MakeFace(Context(), f).p);
            return StoreDispatchArray(out, faces);
        });
    }
    HRESULT GetParameterRange(double* start, double* end) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetParameterRange");
        if (start == nullptr || end == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto range = kernel::edgeParameterRange(Shape());
            if (!range) return E_FAIL;
            *start = range->first;
            *end = range->last;
            return S_OK;
        });
    }
    // The tangent follows the edge's direction, while Curve::Evaluate turns it back to the curve's
    // own on a reversed edge.
    HRESULT Evaluate(double parameter, double* point, double* tangent) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::Evaluate");
        if (point == nullptr || tangent == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto at = kernel::evaluateEdge(Shape(), parameter);
            if (!at) return E_FAIL;
            Store(at->point, point);
            Store(at->tangent, tangent);
            return S_OK;
        });
    }
    HRESULT GetClosestPoint(double x, double y, double z, double* point, double* parameter) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetClosestPoint");
        if (point == nullptr || parameter == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto near = kernel::closestPointOnEdge(Shape(), PointOf(x, y, z));
            if (!near) return E_FAIL;
            Store(near->point, point);
            *parameter = near->parameter;
            return S_OK;
        });
    }
    HRESULT GetLength(double* length) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetLength");
        if (length == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology&) {
            auto measured = kernel::edgeLength(Shape());
            if (!measured) return E_FAIL;
            *length = *measured;
            return S_OK;
        });
    }
    HRESULT GetConvexity(LONG* convexity) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetConvexity");
        if (convexity == nullptr) return E_POINTER;
        return Run([&](const kernel::Topology& t) {
            // Any coedge of the edge would do to start from; without one there are no faces to
            // form an angle.
            const auto coedges = t.coedgesOfEdge(Shape());
            if (coedges.empty()) return E_FAIL;
            // Judged at the middle of the edge only. CoEdge::GetConvexity takes the place as an
            // argument, for edges whose angle changes along their length.
            auto found = kernel::edgeConvexity(t, coedges.front(), 0.5);
            if (!found) return E_FAIL;
            *convexity = ConvexityCode(*found);
            return S_OK;
        });
    }
    // Answers which of the edge's two faces the given one is, by its place in the topology's list:
    // 0 for the first, 1 for the second.
    HRESULT GetChamferFlip(IFace2* face, SHORT* flip) override {
        HOSTSTANDIN_ENTER(*m_state, "IEdge::GetChamferFlip");
        if (flip == nullptr) return E_POINTER;
        EntityBase* wrapper = EntityOf(face);
        // The face must be a living wrapper of this same context. Shapes from another context
        // would not match the faces of this topology.
        if (wrapper == nullptr || wrapper->GetKind() != kFace || wrapper->Context() != Context() ||
            FAILED(wrapper->Resolve()))
            return E_INVALIDARG;
        const kernel::Shape faceShape = wrapper->Shape();
        return Run([&](const kernel::Topology& t) {
            const auto faces = t.facesOfEdge(Shape());
            // An edge with one face, or with more than two, has no clear first and second side.
            if (faces.size() != 2) return E_INVALIDARG;
            if (faces[0].isSame(faceShape)) *flip = 0;
            else if (faces[1].isSame(faceShape)) *flip = 1;
            else return E_INVALIDARG;
            return S_OK;
        });
    }

    HRESULT FindAttribute(IAttributeDef* definition, LONG instance, IAttribute** attribute) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::FindAttribute");
        return EntityFindAttribute(*this, static_cast<IEdge*>(this), definition, instance, attribute);
    }
    HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::Select");
        // Needed before SamplePoint reads the shape, as for a face.
        if (FAILED(Resolve())) return E_FAIL;
        return EntitySelect(*this, static_cast<IEdge*>(this), hostapi::kSelectEdge, SamplePoint(Shape()), append,
                            mark, selected);
    }
    HRESULT GetSelectionType(LONG* type) override {
        if (type == nullptr) return E_POINTER;
        *type = hostapi::kSelectEdge;
        return S_OK;
    }

private:
    template <class Body>
    HRESULT Run(Body&& body) {
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(Resolve())) return E_FAIL;
            const kernel::Topology* topology = Context()->TopologyOf(Shape());
            if (topology == nullptr) return E_FAIL;
            return body(*topology);
        });
    }
    // Serves both end calls; which is 0 for the start and 1 for the end.
    HRESULT EndVertex(const char* call, std::size_t which, IVertex** vertex) {
        if (vertex == nullptr) return E_POINTER;
        *vertex = nullptr;
        HOSTSTANDIN_ENTER(*m_state, call);
        return Run([&](const kernel::Topology& t) {
            const auto ends = t.verticesOfEdge(Shape());
            if (ends.empty()) return S_FALSE;
            // A closed edge may list a single vertex, which is then both start and end: which = 1
            // is brought down to index 0. The empty list was handled above, so size() - 1 does not
            // wrap round.
            return Hand(MakeVertex(Context(), ends[std::min(which, ends.size() - 1)]), vertex);
        });
    }
};

// A vertex of a body. It has no Run helper, as reading its point needs the shape alone and just
// GetEdges asks the topology.
class Vertex final : public HostObject<IVertex, IEntity>, public EntityBase {
public:
    Vertex(const std::shared_ptr<EntityContext>& context, kernel::Shape vertex)
        : HostObject(context->State()), EntityBase(kVertex, context, std::move(vertex), {}, {}) {}

    HRESULT GetPoint(double* point) override {
        HOSTSTANDIN_ENTER(*m_state, "IVertex::GetPoint");
        if (point == nullptr) return E_POINTER;
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(Resolve())) return E_FAIL;
            auto p = kernel::vertexPoint(Shape());
            if (!p) return E_FAIL;
            Store(*p, point);
            return S_OK;
        });
    }
    HRESULT GetEdges(VARIANT* edges) override {
        HOSTSTANDIN_ENTER(*m_state, "IVertex::GetEdges");
        if (edges == nullptr) return E_POINTER;
        VariantInit(edges);
        return GuardedCall([&]() -> HRESULT {
            if (FAILED(Resolve())) return E_FAIL;
            // The edges come from the solid that holds this vertex.
            const kernel::Topology* t = Context()->TopologyOf(Shape());
            if (t == nullptr) return E_FAIL;
            std::vector<CComPtr<IDispatch>> out;
            for (const kernel::Shape& e : t->edgesOfVertex(Shape())) out.emplace_back(MakeEdge(Context(), e).p);
            return StoreDispatchArray(out, edges);
        });
    }

    HRESULT FindAttribute(IAttributeDef* definition, LONG instance, IAttribute** attribute) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::FindAttribute");
        return EntityFindAttribute(*this, static_cast<IVertex*>(this), definition, instance, attribute);
    }
    HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override {
        HOSTSTANDIN_ENTER(*m_state, "IEntity::Select");
        // Resolved first, because the vertex's own point is read for the selection.
        if (FAILED(Resolve())) return E_FAIL;
        return EntitySelect(*this, static_cast<IVertex*>(this), hostapi::kSelectVertex, SamplePoint(Shape()), append,
                            mark, selected);
    }
    HRESULT GetSelectionType(LONG* type) override {
        if (type == nullptr) return E_POINTER;
        *type = hostapi::kSelectVertex;
        return S_OK;
    }
};

// One wrapper per entity while it lives: the one registered in the context, else a new one.
template <class Impl, class Interface, class... Args>
CComPtr<Interface> Wrap(const std::shared_ptr<EntityContext>& context, int kind, const kernel::Shape& shape,
                        const kernel::Shape& face, Args&&... args) {
    // A null context or shape gives no wrapper, which Hand turns into S_FALSE for the caller.
    if (!context || shape.isNull()) return nullptr;
    // The kind is part of the key, and each kind goes with one class, so the static_cast matches
    // the object found. The caller receives a further reference to it.
    if (EntityBase* existing = context->FindWrapper(kind, shape, face))
        return CComPtr<Interface>(static_cast<Impl*>(existing));
    // The constructor registers the new wrapper, so the next request for this entity finds it.
    return CComPtr<Interface>(new Impl(context, std::forward<Args>(args)...));
}

}  // namespace

// The index is checked, so the -1 of SolidIndexOf may be passed on and gives a null body.
CComPtr<IBody2> MakeBody(const std::shared_ptr<EntityContext>& context, int solidIndex) {
    if (!context || solidIndex < 0 || solidIndex >= static_cast<int>(context->Solids().size())) return nullptr;
    const kernel::Shape& solid = context->Solids()[static_cast<std::size_t>(solidIndex)];
    return Wrap<Body, IBody2>(context, EntityBase::kBody, solid, {}, solid);
}

namespace {

// The entity as its body's topology lists it, so that a wrapper's orientation does not
// depend on the way it was reached.
kernel::Shape Listed(const std::shared_ptr<EntityContext>& context, const kernel::Shape& shape,
                     const std::vector<kernel::Shape>& (kernel::Topology::*list)() const&) {
    // Without a topology, or if the shape is not in it, the shape is used as it came.
    const kernel::Topology* topology = context ? context->TopologyOf(shape) : nullptr;
    if (topology == nullptr) return shape;
    const int index = topology->indexOf(shape);
    const auto& shapes = (topology->*list)();
    return index >= 0 && index < static_cast<int>(shapes.size()) ? shapes[static_cast<std::size_t>(index)] : shape;
}

}  // namespace

// Taken from the topology's list first, so that a new wrapper has the same orientation whether the
// face was reached through the body, an edge or a ray.
CComPtr<IFace2> MakeFace(const std::shared_ptr<EntityContext>& context, const kernel::Shape& face) {
    const kernel::Shape listed = Listed(context, face, &kernel::Topology::faces);
    return Wrap<Face, IFace2>(context, EntityBase::kFace, listed, {}, listed);
}

CComPtr<ILoop2> MakeLoop(const std::shared_ptr<EntityContext>& context, const kernel::Shape& loop,
                         const kernel::Shape& face) {
    const kernel::Topology* topology = context ? context->TopologyOf(face) : nullptr;
    if (topology == nullptr) return nullptr;
    const auto coedges = topology->coedgesOfLoop(loop);
    // Any edge of the loop serves to find it again later. A loop without coedges gets a null one.
    const kernel::Shape edge = coedges.empty() ? kernel::Shape() : coedges.front().edge;
    return Wrap<Loop, ILoop2>(context, EntityBase::kLoop, loop, face, loop, face, edge);
}

CComPtr<ICoEdge> MakeCoEdge(const std::shared_ptr<EntityContext>& context, const kernel::Coedge& coedge) {
    // The edge is passed on with the coedge's direction and not replaced by the listed one, since
    // the direction belongs to the key.
    return Wrap<CoEdge, ICoEdge>(context, EntityBase::kCoEdge, coedge.edge, coedge.face, coedge);
}

// Reached through a coedge, the edge may come in reverse. The listed one is used, so that both
// coedges of an edge lead to the same wrapper and direction.
CComPtr<IEdge> MakeEdge(const std::shared_ptr<EntityContext>& context, const kernel::Shape& edge) {
    const kernel::Shape listed = Listed(context, edge, &kernel::Topology::edges);
    return Wrap<Edge, IEdge>(context, EntityBase::kEdge, listed, {}, listed);
}

// Used as given: the key ignores orientation, and a vertex's point does not depend on it.
CComPtr<IVertex> MakeVertex(const std::shared_ptr<EntityContext>& context, const kernel::Shape& vertex) {
    return Wrap<Vertex, IVertex>(context, EntityBase::kVertex, vertex, {}, vertex);
}

// Puts a shape into a context of its own, with no part behind it. The context lives as long as
// some wrapper refers to it, and what happens to it does not touch the body the shape came from.
CComPtr<IBody2> MakeTemporaryBody(const std::shared_ptr<HostState>& state, const kernel::Shape& shape) {
    if (shape.isNull()) return nullptr;
    auto context = std::make_shared<EntityContext>(state, std::weak_ptr<PartModel>(), true);
    // The whole shape takes one place, even when it is a compound of several solids, so the body
    // made is the one at index 0.
    context->Replace({shape});
    return MakeBody(context, 0);
}

// Finds the wrapper behind a COM pointer by its C++ class. Null and objects of other classes give
// null. The result is a plain pointer without a reference, good only while the caller holds the
// object.
EntityBase* EntityOf(IUnknown* object) {
    if (object == nullptr) return nullptr;
    // The implementation behind any of the interfaces a wrapper hands out.
    if (auto* body = dynamic_cast<Body*>(object)) return body;
    if (auto* face = dynamic_cast<Face*>(object)) return face;
    if (auto* loop = dynamic_cast<Loop*>(object)) return loop;
    if (auto* coedge = dynamic_cast<CoEdge*>(object)) return coedge;
    if (auto* edge = dynamic_cast<Edge*>(object)) return edge;
    if (auto* vertex = dynamic_cast<Vertex*>(object)) return vertex;
    return nullptr;
}

// The current shape of a body, or a null shape when the object is null, is no body or has lost its
// solid. Callers need to test just for null.
kernel::Shape ShapeOfBody(IUnknown* body) {
    EntityBase* entity = EntityOf(body);
    if (entity == nullptr || entity->GetKind() != EntityBase::kBody || FAILED(entity->Resolve())) return {};
    return entity->Shape();
}

// The curve has no wrapper behind it, so it does not follow a part and stays usable after the
// document has closed.
CComPtr<ICurve> MakeFreeCurve(std::shared_ptr<HostState> state, kernel::Shape edge) {
    return CComPtr<ICurve>(new Curve(std::move(state), std::move(edge)));
}

}  // namespace hoststandin::detail
