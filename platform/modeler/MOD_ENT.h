// MOD_ENT: a value wrapper of any host entity (a face, edge, vertex or body) as the entity
// that attributes are attached to.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MILDefs.h"

class MIL_API MOD_ENT {
public:
    MOD_ENT() = default;
    /// Queries the object for its entity interface; an object without one gives an empty wrapper.
    explicit MOD_ENT(IUnknown* object);
    MOD_ENT(IEntity* entity);

    bool isNULL() const { return !m_entity; }
    bool notNULL() const { return static_cast<bool>(m_entity); }
    IEntity* data() const { return m_entity; }

    /// The same host entity (both empty counts as the same).
    bool operator==(const MOD_ENT& other) const;
    bool operator!=(const MOD_ENT& other) const { return !(*this == other); }

private:
    CComPtr<IEntity> m_entity;
};
