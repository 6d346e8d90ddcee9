// The delete-faces and sheet-metal fixed-face markers.
#include "modeler/AttributeMarkers.h"

#include "modeler/detail/AttributeOwnership.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_ENT.h"

#include <vector>

using kvattrib::detail::DelFacesDefinition;
using kvattrib::detail::DestroyUnreachable;
using kvattrib::detail::DetachType;
using kvattrib::detail::SheetMetalFixedFaceDefinition;

namespace {

// One body serves faces and edges. Both checks come before the allocation, so a refused call
// creates nothing, and a second call on the same entity adds a second marker.
template <class Marker, class Entity>
Marker* Mark(const Entity& entity, MOD_ATTRIB_DEF* definition) {
    if (definition == nullptr || entity.isNULL()) return nullptr;
    return new Marker(entity.entity(), definition);
}

// An undefined type reads as not marked, so callers need not check the definition first.
bool Carries(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) {
    return definition != nullptr && MOD_ATTRIB::find_attrib(entity, definition) != nullptr;
}

// Detaching comes first, because a marker is destroyed only when nothing carries it any more.
void Unmark(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) { DestroyUnreachable(DetachType(entity, definition)); }

// Detaches the type from the faces (and, with edges, the edges) of the body.
void UnmarkBody(const MOD_BODY& body, MOD_ATTRIB_DEF* definition, bool edgesToo) {
    if (definition == nullptr) return;
    // Detached markers are gathered from the whole body and destroyed in one go at the end. A
    // marker carried by several faces or edges is thus judged after all of them have let go, and
    // no entity still to be visited can point to a destroyed one.
    std::vector<MOD_ATTRIB*> detached;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        auto found = DetachType(MOD_FACE(faces[i]).entity(), definition);
        detached.insert(detached.end(), found.begin(), found.end());
    }
    if (edgesToo) {
        MODENT_LIST edges;
        body.all_edges(edges);
        for (int i = 0; i < edges.num_ents(); ++i) {
            auto found = DetachType(MOD_EDGE(static_cast<IUnknown*>(edges[i])).entity(), definition);
            detached.insert(detached.end(), found.begin(), found.end());
        }
    }
    DestroyUnreachable(detached);
}

}  // namespace

IFR_DELFAS_ATTRIBUTE* SetDelFacesMark(const MOD_FACE& face) {
    return Mark<IFR_DELFAS_ATTRIBUTE>(face, DelFacesDefinition());
}
IFR_DELFAS_ATTRIBUTE* SetDelFacesMark(const MOD_EDGE& edge) {
    return Mark<IFR_DELFAS_ATTRIBUTE>(edge, DelFacesDefinition());
}
bool HasDelFacesMark(const MOD_FACE& face) { return Carries(face.entity(), DelFacesDefinition()); }
bool HasDelFacesMark(const MOD_EDGE& edge) { return Carries(edge.entity(), DelFacesDefinition()); }
void ClearDelFacesMark(const MOD_FACE& face) { Unmark(face.entity(), DelFacesDefinition()); }
void ClearDelFacesMark(const MOD_EDGE& edge) { Unmark(edge.entity(), DelFacesDefinition()); }
// Edges are included because this marker can be set on them too.
void ClearDelFacesMarks(const MOD_BODY& body) { UnmarkBody(body, DelFacesDefinition(), true); }

KV_SHEETMETAL_FIXED_FACE_ATTRIB* SetSheetMetalFixedFace(const MOD_FACE& face) {
    return Mark<KV_SHEETMETAL_FIXED_FACE_ATTRIB>(face, SheetMetalFixedFaceDefinition());
}
bool IsSheetMetalFixedFace(const MOD_FACE& face) { return Carries(face.entity(), SheetMetalFixedFaceDefinition()); }
void ClearSheetMetalFixedFace(const MOD_FACE& face) { Unmark(face.entity(), SheetMetalFixedFaceDefinition()); }
// Does the same work as ClearSheetMetalFixedFace; either one leaves a marker alive while a copy
// carries it.
void RemoveSheetMetalFixedFace(const MOD_FACE& face) { Unmark(face.entity(), SheetMetalFixedFaceDefinition()); }
// Edges are left out, as this marker is only set on faces here.
void RemoveSheetMetalFixedFaces(const MOD_BODY& body) { UnmarkBody(body, SheetMetalFixedFaceDefinition(), false); }
