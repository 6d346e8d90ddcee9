// The association of kernel entities with attribute objects. Keys hold their kernel entity,
// so an entity's identity cannot be taken over by another while it is listed here.
#include "platform/modeler/detail/AttributeStore.h"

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

void Uncount(const MILAttrib* attribute) {
    auto& counts = Counts();
    const auto found = counts.find(attribute);
    if (found != counts.end() && --found->second <= 0) counts.erase(found);
}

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
            }
        }
    }
}

}  // namespace

void AttachAttribute(const kernel::Shape& entity, MILAttrib* attribute) {
    if (entity.isNull() || attribute == nullptr) return;
    Store()[entity].push_back(attribute);
    ++Counts()[attribute];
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
    for (auto it = kept; it != list.end(); ++it) Uncount(*it);
    list.erase(kept, list.end());
    if (list.empty()) store.erase(found);
    return detached;
}

void ForgetAttribute(const MILAttrib* attribute) {
    Counts().erase(attribute);
    auto& store = Store();
    for (auto it = store.begin(); it != store.end();) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), attribute), list.end());
        it = list.empty() ? store.erase(it) : std::next(it);
    }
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
