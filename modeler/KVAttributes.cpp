// The attribute classes and the registration of their types.
#include "modeler/KVAttributes.h"

#include "modeler/detail/AttributeOwnership.h"

#include "platform/host/IBody.h"
#include "platform/modeler/MOD_BODY.h"

#include <unordered_set>
#include <vector>

namespace {

// One definition per type for the whole process, null until defined and never reset.
MOD_ATTRIB_DEF* g_partLinkDefinition = nullptr;
MOD_ATTRIB_DEF* g_localPartLinkDefinition = nullptr;
MOD_ATTRIB_DEF* g_sheetMetalFixedFaceDefinition = nullptr;
MOD_ATTRIB_DEF* g_delFacesDefinition = nullptr;

// The definition is taken by reference, so the first call fills the file's global and later calls
// return without reaching the layer. If the layer hands back null, the global stays null and the
// next call tries again.
void Define(MOD_ATTRIB_DEF*& definition, const char* name, const MOD_ENT& entity) {
    if (definition == nullptr) definition = MOD_ATTRIB_DEF::define_attrib_type(name, entity);
}

}  // namespace

// The base constructor attaches the new object to the entity. Only the edge is set here; m_face
// stays default-constructed, so GetFace gives an empty face for a link made from an edge.
KV_LNK_PARTLINK_ATTRIB::KV_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition, const MOD_EDGE& sourceEdge)
    : MOD_ATTRIB(entity, definition), m_edge(sourceEdge) {}

KV_LNK_PARTLINK_ATTRIB::KV_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition, const MOD_FACE& sourceFace)
    : MOD_ATTRIB(entity, definition), m_face(sourceFace) {}

KV_LNK_PARTLINK_ATTRIB::~KV_LNK_PARTLINK_ATTRIB() = default;

// Same layout as the part link but a separate class: lookups go by definition and then cast to the
// class, so an object must be built with the definition that belongs to its own class.
KV_LOCAL_LNK_PARTLINK_ATTRIB::KV_LOCAL_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition,
                                                           const MOD_EDGE& sourceEdge)
    : MOD_ATTRIB(entity, definition), m_edge(sourceEdge) {}

KV_LOCAL_LNK_PARTLINK_ATTRIB::KV_LOCAL_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition,
                                                           const MOD_FACE& sourceFace)
    : MOD_ATTRIB(entity, definition), m_face(sourceFace) {}

KV_LOCAL_LNK_PARTLINK_ATTRIB::~KV_LOCAL_LNK_PARTLINK_ATTRIB() = default;

// Carries no data of its own; finding an attribute of this type on an entity is the whole answer.
KV_SHEETMETAL_FIXED_FACE_ATTRIB::KV_SHEETMETAL_FIXED_FACE_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition)
    : MOD_ATTRIB(entity, definition) {}

KV_SHEETMETAL_FIXED_FACE_ATTRIB::~KV_SHEETMETAL_FIXED_FACE_ATTRIB() = default;

IFR_DELFAS_ATTRIBUTE::IFR_DELFAS_ATTRIBUTE(MOD_ENT entity, MOD_ATTRIB_DEF* definition)
    : MOD_ATTRIB(entity, definition) {}

IFR_DELFAS_ATTRIBUTE::~IFR_DELFAS_ATTRIBUTE() = default;

void DefinePartLinkAttribType(const MOD_ENT& entity) { Define(g_partLinkDefinition, "KV_LNK_PARTLINK_ATTRIB", entity); }

void DefineLocalPartLinkAttribType(const MOD_ENT& entity) {
    // The registered name puts LOCAL after LNK, unlike the class name, so searching for one
    // spelling does not find the other.
    Define(g_localPartLinkDefinition, "KV_LNK_LOCAL_PARTLINK_ATTRIB", entity);
}

void DefineSheetMetalFixedFaceAttribType(const MOD_ENT& entity) {
    Define(g_sheetMetalFixedFaceDefinition, "KV_LNK_SHEETMETAL_FIXED_REFERENCE_ATTRIB", entity);
}

void DefineDelFacesAttribType(const MOD_ENT& entity) {
    Define(g_delFacesDefinition, "KV_IFR_DELFAS_ATTRIBUTE", entity);
}

// Leaves out the delete-faces type, which has to be defined through its own function before use.
void kv_define_attrib_type(const MOD_ENT& entity) {
    DefinePartLinkAttribType(entity);
    DefineLocalPartLinkAttribType(entity);
    DefineSheetMetalFixedFaceAttribType(entity);
}

int kv_attrib_initialize(IBody* body) {
    if (body == nullptr) return 0;
    const MOD_BODY wrapped(body);
    // One face is enough, because the types are defined for the whole process and not for this
    // body.
    kv_define_attrib_type(wrapped.face().entity());
    return 1;
}

MOD_ATTRIB_DEF* GetPartLinkAttribDef() { return g_partLinkDefinition; }

namespace kvattrib::detail {

// Null until the type is defined. DetachType takes that null as nothing to detach and returns an
// empty list.
MOD_ATTRIB_DEF* LocalPartLinkDefinition() { return g_localPartLinkDefinition; }
MOD_ATTRIB_DEF* SheetMetalFixedFaceDefinition() { return g_sheetMetalFixedFaceDefinition; }
MOD_ATTRIB_DEF* DelFacesDefinition() { return g_delFacesDefinition; }

std::vector<MOD_ATTRIB*> DetachType(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) {
    if (definition == nullptr) return {};
    // The pointers are collected before the cleanup, since afterwards the entity no longer leads
    // to them. The cleanup takes the attributes off this entity only; the returned objects still
    // exist, and the caller hands them to DestroyUnreachable.
    std::vector<MOD_ATTRIB*> detached = MOD_ATTRIB::find_attribs(entity, definition);
    MOD_ATTRIB::cleanup_attrib(entity, definition);
    return detached;
}

// Example: a link detached from two faces arrives twice but is kept once in the set. With no
// attachment left its count is 0 and it is deleted; if a body copy still carries it, the count is
// above 0 and it stays.
void DestroyUnreachable(const std::vector<MOD_ATTRIB*>& attributes) {
    // One object may have been met on several entities; each goes once. The ones still carried
    // are read before any is destroyed: destroying one may end the last entity that carries
    // another, and the layer destroys that one itself.
    std::unordered_set<MOD_ATTRIB*> unique(attributes.begin(), attributes.end());
    std::vector<MOD_ATTRIB*> unreachable;
    for (MOD_ATTRIB* attribute : unique)
        if (attribute->attachment_count() == 0) unreachable.push_back(attribute);
    for (MOD_ATTRIB* attribute : unreachable) delete attribute;
}

}  // namespace kvattrib::detail
