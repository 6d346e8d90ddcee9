// MOD_ENT: the entity wrapper.
#include "platform/modeler/MOD_ENT.h"

#include "platform/modeler/detail/HostBridge.h"

// Wraps a host object as an entity, by query or directly, and compares wrappers by the entity
// behind them.
MOD_ENT::MOD_ENT(IUnknown* object) {
    if (object != nullptr) object->QueryInterface(&m_entity);
}

MOD_ENT::MOD_ENT(IEntity* entity) : m_entity(entity) {}

bool MOD_ENT::operator==(const MOD_ENT& other) const { return mil::detail::SameEntity(m_entity, other.m_entity); }
