// SelectBodyFaceAtPoint: the host face of a list that stands where a face of another body
// stands, selected in the host.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

/// Selects, adding to the host's selection, the first face of hostFaces that is not null,
/// holds the point and has the face's geometry; 1 when one was selected, else 0.
KORVAXFUNC_API int SelectBodyFaceAtPoint(const MODENT_LIST& hostFaces, const FRPosition& point, const MOD_FACE& face);
