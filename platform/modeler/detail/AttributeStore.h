// Which attribute objects each kernel entity carries, for the whole process. The entries of
// an entity last as long as the entity: once nothing but this store holds it, they go, and an
// attribute object that no entity carries after that is destroyed with them.
#pragma once

#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

#include <cstdint>
#include <vector>

class MILAttrib;
class MOD_ATTRIB_DEF;

namespace mil::detail {

void AttachAttribute(const kernel::Shape& entity, MILAttrib* attribute);
/// The attributes of the type on the entity, first attached first.
std::vector<MILAttrib*> AttributesOf(const kernel::Shape& entity, const MOD_ATTRIB_DEF* definition);
/// Detaches every attribute of the type from the entity; the number detached.
int DetachAttributes(const kernel::Shape& entity, const MOD_ATTRIB_DEF* definition);
/// Detaches the attribute from every entity that carries it.
void ForgetAttribute(const MILAttrib* attribute);
/// The number of entities that carry the attribute.
int AttachmentCount(const MILAttrib* attribute);
/// A count that grows with every change of which entities carry attributes of the type
/// (attached, detached, destroyed, carried to what an entity became), so that what was read of
/// them can be known to be still true.
std::uint64_t AttributeChanges(const MOD_ATTRIB_DEF* definition);
/// Attaches the attributes of every face and edge of source also to what it became in a
/// shape made from it (the images the history records).
void CarryAttributes(const kernel::Shape& source, const kernel::ShapeHistory& history);

}  // namespace mil::detail
