// The association of kernel entities with attribute objects. Keys hold their kernel entity,
// so an entity's identity cannot be taken over by another while it is listed here. An entity
// that nothing else holds any more has ended: each time the host lets solids go, its entries
// go, and so do the attribute objects that no entity carries after that.
#include "platform/modeler/detail/AttributeStore.h"

#include "platform/host/detail/Entities.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/MOD_ATTRIB.h"

#include <algorithm>
#include <unordered_map>

namespace mil::detail {

namespace {

// Never destroyed, so that attribute objects that outlive static destruction can still
// detach themselves.
std::unordered_map<kernel::Shape, std::vector<MILAttrib*>>& Store() {
    static auto* store = new std::unordered_map<kernel::Shape, std::vector<MILAttrib*>>();
    return *store;
}

// How many entities carry each attribute, kept with every change of the store.
std::unordered_map<const MILAttrib*, int>& Counts() {
    static auto* counts = new std::unordered_map<const MILAttrib*, int>();
    return *counts;
}

// The changes by attribute type, and those that may touch every type (a carry).
std::unordered_map<const MOD_ATTRIB_DEF*, std::uint64_t>& Changes() {
    static auto* changes = new std::unordered_map<const MOD_ATTRIB_DEF*, std::uint64_t>();
    return *changes;
}
std::uint64_t g_changesOfEveryType = 0;

void Changed(const MILAttrib* attribute) { ++Changes()[attribute->definition()]; }

/// One attachment of the attribute less; true when it was its last.
bool Uncount(const MILAttrib* attribute) {
    auto& counts = Counts();
    const auto found = counts.find(attribute);
    if (found == counts.end() || --found->second > 0) return false;
    counts.erase(found);
    return true;
}

/// Releases of solids, each a chance to forget, per pass over the whole store: a run that
/// replaces its solids at every step (a fill per hole on a plate of thousands) would otherwise
/// pass over every entity it keeps at every step. A store smaller than this is passed over at
/// every release.
constexpr std::size_t kReleasesPerPass = 64;

/// Drops the entries of the entities that ended and destroys the attribute objects that lost
/// their last entity with them. Destroying one may end further entities (those its members
/// held), and a host call made meanwhile asks again: both are taken in the next round. After
/// a replacement the pass waits until the releases since the last one, times
/// kReleasesPerPass, reach the store's size, so that what a pass costs is shared among as many
/// releases as it has entries to look at; after a document closed it runs at once.
void ForgetEndedEntities(bool closed) noexcept {
    static bool running = false;
    static bool askedAgain = false;
    static std::size_t releasesSincePass = 0;
    if (running) {
        askedAgain = true;
        return;
    }
    ++releasesSincePass;
    if (!closed && releasesSincePass * kReleasesPerPass < Store().size()) return;
    releasesSincePass = 0;
    running = true;
    try {
        do {
            askedAgain = false;
            std::vector<MILAttrib*> ended;
            auto& store = Store();
            // A face listed here holds its edges: they end in a later pass than the face.
            for (bool dropped = true; dropped;) {
                dropped = false;
                for (auto it = store.begin(); it != store.end();) {
                    if (!it->first.isOnlyHolder()) {
                        ++it;
                        continue;
                    }
                    for (MILAttrib* attribute : it->second)
                        if (Uncount(attribute)) ended.push_back(attribute);
                    it = store.erase(it);
                    dropped = true;
                }
            }
            for (MILAttrib* attribute : ended) delete attribute;
        } while (askedAgain);
    } catch (...) {
        // Out of memory: what is left waits for the next time solids are let go.
    }
    running = false;
}

/// Hears from the host when solids are let go, for as long as this library is loaded.
struct HostReleaseHook {
    HostReleaseHook() {
        hoststandin::detail::SetSolidsReleasedHook(&ForgetEndedEntities);
        hoststandin::detail::SetAttributesCarriedHook(&CarryAttributes);
    }
    ~HostReleaseHook() {
        hoststandin::detail::SetSolidsReleasedHook(nullptr);
        hoststandin::detail::SetAttributesCarriedHook(nullptr);
    }
};
const HostReleaseHook g_hostReleaseHook;

void Carry(const std::vector<kernel::Shape>& entities, const kernel::ShapeHistory& history) {
    auto& store = Store();
    for (const kernel::Shape& entity : entities) {
        const auto found = store.find(entity);
        if (found == store.end() || found->second.empty()) continue;
        const std::vector<MILAttrib*> attributes = found->second;
        for (const kernel::Shape& image : history.images(entity)) {
            if (image.isSame(entity)) continue;
            std::vector<MILAttrib*>& target = store[image];
            for (MILAttrib* attribute : attributes) {
                if (std::find(target.begin(), target.end(), attribute) != target.end()) continue;
                target.push_back(attribute);
                ++Counts()[attribute];
                ++g_changesOfEveryType;
            }
        }
    }
}

}  // namespace

void AttachAttribute(const kernel::Shape& entity, MILAttrib* attribute) {
    if (entity.isNull() || attribute == nullptr) return;
    Store()[entity].push_back(attribute);
    ++Counts()[attribute];
    Changed(attribute);
}

std::vector<MILAttrib*> AttributesOf(const kernel::Shape& entity, const MOD_ATTRIB_DEF* definition) {
    std::vector<MILAttrib*> out;
    const auto found = Store().find(entity);
    if (found == Store().end()) return out;
    for (MILAttrib* attribute : found->second)
        if (attribute->definition() == definition) out.push_back(attribute);
    return out;
}

int DetachAttributes(const kernel::Shape& entity, const MOD_ATTRIB_DEF* definition) {
    auto& store = Store();
    const auto found = store.find(entity);
    if (found == store.end()) return 0;
    auto& list = found->second;
    const auto kept = std::stable_partition(
        list.begin(), list.end(), [&](const MILAttrib* attribute) { return attribute->definition() != definition; });
    const int detached = static_cast<int>(list.end() - kept);
    for (auto it = kept; it != list.end(); ++it) {
        Changed(*it);
        (void)Uncount(*it);
    }
    list.erase(kept, list.end());
    if (list.empty()) store.erase(found);
    return detached;
}

void ForgetAttribute(const MILAttrib* attribute) {
    // Carried by no entity (as is every object its last entity's end destroys): nothing to find.
    if (Counts().erase(attribute) == 0) return;
    Changed(attribute);
    auto& store = Store();
    for (auto it = store.begin(); it != store.end();) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), attribute), list.end());
        it = list.empty() ? store.erase(it) : std::next(it);
    }
}

std::uint64_t AttributeChanges(const MOD_ATTRIB_DEF* definition) {
    const auto found = Changes().find(definition);
    return g_changesOfEveryType + (found != Changes().end() ? found->second : 0);
}

int AttachmentCount(const MILAttrib* attribute) {
    const auto found = Counts().find(attribute);
    return found == Counts().end() ? 0 : found->second;
}

void CarryAttributes(const kernel::Shape& source, const kernel::ShapeHistory& history) {
    if (source.isNull() || Store().empty()) return;
    kernel::Topology topology(source);
    Carry(topology.faces(), history);
    Carry(topology.edges(), history);
}

}  // namespace mil::detail
