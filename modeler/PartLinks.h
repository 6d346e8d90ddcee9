// Part links: every face and edge of a working copy of a body links back to the face or edge it
// was copied from, so that what is recognised on the copy maps back to the host's entities. The
// part link serves ordinary recognition, the local part link the copies made while a created
// feature is edited; each operation exists for both (Local/Locally in the name) and sees only
// its own type. The types must have been defined (kv_attrib_initialize).
//
// An attribute object ends when no entity carries it any more: an operation that detaches links
// destroys those of them that no other body's entity still carries, and leaves the others to
// the copies that still use them; they end with the last of those copies.
#pragma once

#include "modeler/KVAttributes.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"

/// A new link to source attached to face (edge), whether or not it carries one already; null
/// when the type is not defined or the entity is null.
KV_LNK_PARTLINK_ATTRIB* AttachPartLink(const MOD_FACE& face, const MOD_FACE& source);
KV_LNK_PARTLINK_ATTRIB* AttachPartLink(const MOD_EDGE& edge, const MOD_EDGE& source);
KV_LOCAL_LNK_PARTLINK_ATTRIB* AttachLocalPartLink(const MOD_FACE& face, const MOD_FACE& source);
KV_LOCAL_LNK_PARTLINK_ATTRIB* AttachLocalPartLink(const MOD_EDGE& edge, const MOD_EDGE& source);

/// The source face (edge) the entity links to; null when it carries no link of the type.
MOD_FACE GetPartLinkFace(const MOD_FACE& face);
MOD_EDGE GetPartLinkEdge(const MOD_EDGE& edge);
MOD_FACE GetLocalPartLinkFace(const MOD_FACE& face);
MOD_EDGE GetLocalPartLinkEdge(const MOD_EDGE& edge);

/// The first entity of the list, as a face, whose part link is face; null when none is or when
/// face is null.
MOD_FACE FindFaceLinkedTo(const MOD_FACE& face, const MODENT_LIST& entities);
/// The first face (edge) of the body, in the layer's order, whose link is the given one; null
/// when none is or when the given one is null.
MOD_FACE FindBodyFaceLinkedTo(const MOD_BODY& body, const MOD_FACE& face);
MOD_FACE FindBodyFaceLocallyLinkedTo(const MOD_BODY& body, const MOD_FACE& face);
MOD_EDGE FindBodyEdgeLinkedTo(const MOD_BODY& body, const MOD_EDGE& edge);
MOD_EDGE FindBodyEdgeLocallyLinkedTo(const MOD_BODY& body, const MOD_EDGE& edge);

/// A copy of the body each of whose faces and edges links to the one of source it came from;
/// source carries no link of the type afterwards.
MOD_BODY CopyBodyWithPartLinks(const MOD_BODY& source);
MOD_BODY CopyBodyWithLocalPartLinks(const MOD_BODY& source);

/// Detaches the link type from the entity.
void RemovePartLink(const MOD_FACE& face);
void RemovePartLink(const MOD_EDGE& edge);
void RemoveLocalPartLink(const MOD_FACE& face);
void RemoveLocalPartLink(const MOD_EDGE& edge);

/// Detaches the part links of every face, then every edge, of the body: for a copy of a linked
/// copy that is given up; the links stay with the first copy.
void DetachPartLinks(const MOD_BODY& body);
/// Detaches the links of every face, then every edge, of the body and destroys them, except
/// those that entities of other bodies (copies) still carry.
void RemovePartLinks(const MOD_BODY& body);
void RemoveLocalPartLinks(const MOD_BODY& body);
