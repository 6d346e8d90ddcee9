// In-memory attributes on faces and edges: MOD_ATTRIB_DEF (a registered attribute type),
// MILAttrib and MOD_ATTRIB (the base of every attribute object). The layer keeps which
// attribute objects an entity carries. A body copy carries the same attribute objects on
// its corresponding entities, so one object can answer for a body and its copies; detaching
// from one entity leaves the others alone. An attached object belongs to the entities that
// carry it: when the last of them ends (the bodies and wrappers that held it are gone), the
// layer destroys the object. Detaching destroys nothing: an object detached from every entity
// belongs to whoever holds it, and one destroyed by its holder is detached from every entity.
#pragma once

#include "platform/modeler/MOD_ENT.h"

#include <string>
#include <vector>

class MIL_API MOD_ATTRIB_DEF {
public:
    /// The type registered under name, defined on first use; the same definition for the
    /// same name every time. The entity is not needed. Null for an empty name.
    static MOD_ATTRIB_DEF* define_attrib_type(const char* name, const MOD_ENT& entity);
    const std::string& name() const { return m_name; }
    /// A number of the type, distinct per type.
    int tag() const { return m_tag; }

    MOD_ATTRIB_DEF(std::string name, int tag) : m_name(std::move(name)), m_tag(tag) {}
    MOD_ATTRIB_DEF(const MOD_ATTRIB_DEF&) = delete;
    MOD_ATTRIB_DEF& operator=(const MOD_ATTRIB_DEF&) = delete;

private:
    std::string m_name;
    int m_tag;
};

class MIL_API MILAttrib {
public:
    MILAttrib(const MILAttrib&) = delete;
    MILAttrib& operator=(const MILAttrib&) = delete;
    /// Detaches the object from every entity that still carries it.
    virtual ~MILAttrib();

    MOD_ATTRIB_DEF* definition() const { return m_definition; }
    /// The number of entities (of a body and of its copies alike) that carry the object.
    int attachment_count() const;

protected:
    explicit MILAttrib(MOD_ATTRIB_DEF* definition) : m_definition(definition) {}

private:
    MOD_ATTRIB_DEF* m_definition;
};

class MIL_API MOD_ATTRIB : public MILAttrib {
public:
    /// Attaches the new object to the entity (a face or an edge; a null entity or type
    /// attaches nothing).
    MOD_ATTRIB(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition);
    ~MOD_ATTRIB() override;

    /// The first attribute of the type attached to the entity; null when none.
    static MOD_ATTRIB* find_attrib(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition);
    /// Every attribute of the type attached to the entity, first attached first.
    static std::vector<MOD_ATTRIB*> find_attribs(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition);
    /// Detaches every attribute of the type from the entity, without destroying any; the
    /// number detached.
    static int cleanup_attrib(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition);
};
