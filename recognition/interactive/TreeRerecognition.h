// Recognition of an already recognised feature's faces as another kind, for the parallel
// feature tree: a boss revolve, a cut revolve or a hole from the faces, the tree's body and the
// feature's own solid.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class CIfrFeature;
class CInteractiveFeature;
class CObject;

/// The faces as a cut revolve of the working body, proven by revolving its profile in the host:
/// the target's result list then holds the one new cut revolve description (its old entries,
/// which it owns, are deleted). kind 7 (a hole) refuses spherical faces. 1, or 0 with the target
/// unchanged.
KORVAXFUNC_API int RerecognizeAsCutRevolve(const MODENT_LIST& faces, const MOD_BODY& workingBody,
                                           CInteractiveFeature& target, int kind);

/// The faces as a feature of kind 5 (boss revolve), 6 (cut revolve) or 7 (hole) of the working
/// body, whose volume is the solid. A hole the holes manager does not recognise is built of the
/// first hole kind the solid allows that makes one. 1 with the new description written to
/// result (owned by the caller); 0 with result null for any other kind or when the faces make
/// no such feature.
KORVAXFUNC_API int RerecognizeAsRevolveOrHole(const MODENT_LIST& faces, const MOD_BODY& workingBody, int kind,
                                              const MOD_BODY& solid, CObject*& result);

/// The face set recognised again as the target type (a feature type code) on the body, the
/// feature's solid given: the new recogniser description, or 0 with null.
KORVAXFUNC_API int ReRecognizeFacesAsType(const MODENT_LIST& faces, const MOD_BODY& body, int target,
                                          const MOD_BODY& solid, CIfrFeature*& result);
