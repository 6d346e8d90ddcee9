// Markers: the delete-faces marker, which labels the faces (or edges) chosen for deletion so
// that they can be found again on a copy of the body, and the sheet-metal fixed-face marker.
// Their presence is the information. The types must have been defined (DefineDelFacesAttribType,
// kv_attrib_initialize). A marker ends when no entity carries it any more: clearing or removing
// destroys the markers that no copy still carries.
#pragma once

#include "modeler/KVAttributes.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

/// A new delete-faces marker on the entity, whether or not it carries one; null when the type is
/// not defined or the entity is null.
IFR_DELFAS_ATTRIBUTE* SetDelFacesMark(const MOD_FACE& face);
IFR_DELFAS_ATTRIBUTE* SetDelFacesMark(const MOD_EDGE& edge);
bool HasDelFacesMark(const MOD_FACE& face);
bool HasDelFacesMark(const MOD_EDGE& edge);
/// Detaches the delete-faces marker from the entity.
void ClearDelFacesMark(const MOD_FACE& face);
void ClearDelFacesMark(const MOD_EDGE& edge);
/// Detaches the delete-faces markers of every face, then every edge, of the body.
void ClearDelFacesMarks(const MOD_BODY& body);

/// A new fixed-face marker on the face; null when the type is not defined or the face is null.
KV_SHEETMETAL_FIXED_FACE_ATTRIB* SetSheetMetalFixedFace(const MOD_FACE& face);
bool IsSheetMetalFixedFace(const MOD_FACE& face);
/// Detaches the fixed-face marker from the face.
void ClearSheetMetalFixedFace(const MOD_FACE& face);
/// Detaches the face's fixed-face marker and destroys it unless a copy still carries it.
void RemoveSheetMetalFixedFace(const MOD_FACE& face);
/// The same for every face of the body (edges are not visited).
void RemoveSheetMetalFixedFaces(const MOD_BODY& body);
