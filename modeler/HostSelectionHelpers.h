// The face the user selected last in a host document, and a point of a host face that picking
// can aim at.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/host/IFace.h"
#include "platform/host/IModelDoc2.h"

/// The most recently selected object of the document when it is a face (selection type 2),
/// with a reference for the caller; null otherwise.
KORVAXFUNC_API IFace* GetSelectedFace(IModelDoc2* document);

/// point = the face's point nearest the middle of its parameter range, normal = the face
/// normal there; true. false, with both (0, 0, 0), when the middle cannot be evaluated.
KORVAXFUNC_API bool GetFaceMidPointOnHost(IFace* face, FRPosition& point, FRVector& normal);
