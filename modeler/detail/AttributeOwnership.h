// Inside the attribute operations: the type definitions beside the part link's, and the rule
// by which attribute objects end. An object attached to a body is carried to the body's copies,
// so detaching it from one body leaves it with the others; it is destroyed only once no entity
// carries it any more, so that nothing that can still find it is left with a freed object:
// here when the last entity lets it go, by the modeler layer when the last entity ends.
#pragma once

#include "platform/modeler/MOD_ATTRIB.h"

#include <vector>

namespace kvattrib::detail {

MOD_ATTRIB_DEF* LocalPartLinkDefinition();
MOD_ATTRIB_DEF* SheetMetalFixedFaceDefinition();
MOD_ATTRIB_DEF* DelFacesDefinition();

/// Detaches every attribute of the type from the entity; the objects it carried.
std::vector<MOD_ATTRIB*> DetachType(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition);
/// Destroys those of the objects that no entity carries any more; the others stay with the
/// entities (of other bodies) that still carry them.
void DestroyUnreachable(const std::vector<MOD_ATTRIB*>& attributes);

}  // namespace kvattrib::detail
