// Points inside host faces, for selecting a face again at a point that lies on none of its
// edges.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/host/IFace2.h"

/// A point of the face on none of its edges; the origin for a null face.
KORVAXFUNC_API FRPosition GetInteriorPointOfFace(IFace* face);
/// The same; found is 1 when a point was found, else 0.
KORVAXFUNC_API FRPosition GetInteriorPointOfFace2(IFace2* face, int& found);
