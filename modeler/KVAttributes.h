// The in-memory attributes the system attaches to faces and edges of modeler bodies, and the
// registration of their types with the modeler layer:
// - the part link and the local part link, from a face or edge of a body copy back to the one
//   it was copied from (the two live side by side without disturbing each other);
// - the delete-faces marker and the sheet-metal fixed-face marker, whose presence is the
//   information.
// Nothing here is persisted. Constructing an attribute attaches it to the entity; the layer
// carries it to the corresponding entities of body copies.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MOD_ATTRIB.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_ENT.h"
#include "platform/modeler/MOD_FACE.h"

struct IBody;

/// Link to the source face or source edge; exactly one of the two is set.
class KV_LNK_PARTLINK_ATTRIB : public MOD_ATTRIB {
public:
    KV_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition, const MOD_EDGE& sourceEdge);
    KV_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition, const MOD_FACE& sourceFace);
    ~KV_LNK_PARTLINK_ATTRIB() override;

    MOD_FACE GetFace() const { return m_face; }
    MOD_EDGE GetEdge() const { return m_edge; }

private:
    MOD_FACE m_face;
    MOD_EDGE m_edge;
};

/// The link of local recognition (while a created feature is edited), of its own type.
class KV_LOCAL_LNK_PARTLINK_ATTRIB : public MOD_ATTRIB {
public:
    KV_LOCAL_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition, const MOD_EDGE& sourceEdge);
    KV_LOCAL_LNK_PARTLINK_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition, const MOD_FACE& sourceFace);
    ~KV_LOCAL_LNK_PARTLINK_ATTRIB() override;

    MOD_FACE GetFace() const { return m_face; }
    MOD_EDGE GetEdge() const { return m_edge; }

private:
    MOD_FACE m_face;
    MOD_EDGE m_edge;
};

/// Marks the face of the working body that corresponds to the host sheet-metal feature's fixed face.
class KV_SHEETMETAL_FIXED_FACE_ATTRIB : public MOD_ATTRIB {
public:
    KV_SHEETMETAL_FIXED_FACE_ATTRIB(MOD_ENT entity, MOD_ATTRIB_DEF* definition);
    ~KV_SHEETMETAL_FIXED_FACE_ATTRIB() override;
};

/// Marks a face (or edge) chosen for deletion, so that it can be found again on a copy.
class IFR_DELFAS_ATTRIBUTE : public MOD_ATTRIB {
public:
    IFR_DELFAS_ATTRIBUTE(MOD_ENT entity, MOD_ATTRIB_DEF* definition);
    ~IFR_DELFAS_ATTRIBUTE() override;
};

/// Defines, each only when not yet defined, the part-link ("KV_LNK_PARTLINK_ATTRIB"), the local
/// part-link ("KV_LNK_LOCAL_PARTLINK_ATTRIB") and the sheet-metal fixed-face
/// ("KV_LNK_SHEETMETAL_FIXED_REFERENCE_ATTRIB") types. The entity serves only the layer's call.
KORVAXFUNC_API void kv_define_attrib_type(const MOD_ENT& entity);
/// Defines the three types on the first face of the body; 0 for a null body, else 1.
KORVAXFUNC_API int kv_attrib_initialize(IBody* body);

void DefinePartLinkAttribType(const MOD_ENT& entity);
void DefineLocalPartLinkAttribType(const MOD_ENT& entity);
void DefineSheetMetalFixedFaceAttribType(const MOD_ENT& entity);
/// Defines the delete-faces type ("KV_IFR_DELFAS_ATTRIBUTE") when not yet defined; every user
/// of the marker calls it before the first one.
void DefineDelFacesAttribType(const MOD_ENT& entity);

/// The part-link type (null until defined); other code reads its numeric tag.
MOD_ATTRIB_DEF* GetPartLinkAttribDef();
