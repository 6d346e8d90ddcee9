// A modeler body moved by a transform of the geometry library.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRTransf.h"
#include "platform/modeler/MOD_BODY.h"

/// Moves body by transform (a point p goes to (p M) s + t, M the affine part, s the scaling
/// and t the translation); the modeler's answer, 0 when the body cannot be moved.
KORVAXFUNC_API int TransformBody(MOD_BODY& body, const FRTransf& transform);
