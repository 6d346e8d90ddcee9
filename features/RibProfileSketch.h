// The profile sketch of a rib: its open profile drawn in a new host sketch on the plane of the
// face it lies in, the selection of that sketch for the rib request, and its removal when the
// host refuses the rib.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CString.h"

class CSketch;
class MOD_FACE;
class MODENT_LIST;

/// Draws the coedges, in order, in a new sketch on the face's plane of the current document;
/// sketchNormal receives the z axis of the host sketch and sketchName its host name. 1 when drawn; 0, with
/// nothing left in the host, otherwise.
KORVAXFUNC_API int CreateSketchForRibs(const MOD_FACE& face, const MODENT_LIST& coedges, FRUnitVector& sketchNormal,
                                       CString& sketchName);
/// The z axis, in model space, of the host sketch that the sketch was created as (the host
/// plane it lies on decides its sense); the null vector before its creation.
KORVAXFUNC_API FRUnitVector HostSketchAxis(const CSketch& sketch);
/// Selects the named sketch alone; 1 when the host selected it.
KORVAXFUNC_API int SelectRibSketch(const CString& sketchName);
/// Deletes the named sketch from the history (after a refused rib); 1 when deleted.
KORVAXFUNC_API int DeleteRibSketch(const CString& sketchName);
