// The attribute types and the attribute base classes.
#include "platform/modeler/MOD_ATTRIB.h"

#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <map>
#include <memory>

namespace {

// Ties attribute objects to faces and edges: each operation turns the entity into a kernel shape
// here, then hands that shape and the definition to the store functions in mil::detail. A shape
// that is neither face nor edge, such as a whole body, becomes an empty one. Types are told apart
// by definition pointer, and one table per process gives the same pointer for the same name.
kernel::Shape EntityShape(const MOD_ENT& entity) {
    const kernel::Shape shape = mil::detail::ShapeOf(entity.data());
    if (shape.type() != kernel::ShapeType::Face && shape.type() != kernel::ShapeType::Edge) return {};
    return shape;
}

}  // namespace

MOD_ATTRIB_DEF* MOD_ATTRIB_DEF::define_attrib_type(const char* name, const MOD_ENT&) {
    if (name == nullptr || *name == '\0') return nullptr;
    // Definitions live as long as the process; callers keep their pointers in statics.
    static auto* definitions = new std::map<std::string, std::unique_ptr<MOD_ATTRIB_DEF>>();
    auto& slot = (*definitions)[name];
    // The new slot is already in the map when size() is read, so the first name gets tag 1 and the
    // second 2. Tags stay distinct because no entry is erased.
    if (!slot) slot = std::make_unique<MOD_ATTRIB_DEF>(name, static_cast<int>(definitions->size()));
    return slot.get();
}

MILAttrib::~MILAttrib() { mil::detail::ForgetAttribute(this); }

int MILAttrib::attachment_count() const { return mil::detail::AttachmentCount(this); }

MOD_ATTRIB::MOD_ATTRIB(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) : MILAttrib(definition) {
    if (definition == nullptr) return;
    // This runs in the base constructor, so a derived class's part of the object is not built yet
    // when the store receives the pointer.
    mil::detail::AttachAttribute(EntityShape(entity), this);
}

MOD_ATTRIB::~MOD_ATTRIB() = default;

MOD_ATTRIB* MOD_ATTRIB::find_attrib(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) {
    if (definition == nullptr) return nullptr;
    const auto found = mil::detail::AttributesOf(EntityShape(entity), definition);
    // The downcast is unchecked and rests on the stored objects being MOD_ATTRIBs, as those
    // attached by the constructor above are.
    return found.empty() ? nullptr : static_cast<MOD_ATTRIB*>(found.front());
}

std::vector<MOD_ATTRIB*> MOD_ATTRIB::find_attribs(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) {
    std::vector<MOD_ATTRIB*> out;
    if (definition == nullptr) return out;
    for (MILAttrib* attribute : mil::detail::AttributesOf(EntityShape(entity), definition))
        out.push_back(static_cast<MOD_ATTRIB*>(attribute));
    return out;
}

int MOD_ATTRIB::cleanup_attrib(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) {
    if (definition == nullptr) return 0;
    return mil::detail::DetachAttributes(EntityShape(entity), definition);
}
