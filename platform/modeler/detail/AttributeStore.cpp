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

void Carry(const std::vector<kernel::Shape>& entities, const kernel::ShapeHistory& history) {
    auto& store = Store();
    for (const kernel::Shape& entity : entities) {
        const auto found = store.find(entity);
        if (found == store.end() || found->second.empty()) continue;
        const std::vector<MILAttrib*> attributes = found->second;
        for (const kernel::Shape& image : history.images(entity)) {
            if (image.isSame(entity)) continue;
            std::vector<MILAttrib*>& target = store[image];
            for (MILAttrib* attribute : attributes)
                if (std::find(target.begin(), target.end(), attribute) == target.end()) target.push_back(attribute);
        }
    }
}

}  // namespace

void AttachAttribute(const kernel::Shape& entity, MILAttrib* attribute) {
    if (entity.isNull() || attribute == nullptr) return;
    Store()[entity].push_back(attribute);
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
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MILAttrib* attribute) { return attribute->definition() == definition; }),
               list.end());
    const int detached = static_cast<int>(before - list.size());
    if (list.empty()) store.erase(found);
    return detached;
}

void ForgetAttribute(const MILAttrib* attribute) {
    auto& store = Store();
    for (auto it = store.begin(); it != store.end();) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), attribute), list.end());
        it = list.empty() ? store.erase(it) : std::next(it);
    }
}

void CarryAttributes(const kernel::Shape& source, const kernel::ShapeHistory& history) {
    if (source.isNull() || Store().empty()) return;
    kernel::Topology topology(source);
    Carry(topology.faces(), history);
    Carry(topology.edges(), history);
}

}  // namespace mil::detail
