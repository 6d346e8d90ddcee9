// The active sketch of a host document: its transform, and a tangent relation between two of
// its segments.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRTransf.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/ISketchSegment.h"

/// 0 when the document has no active sketch; else transform = the sketch's transform (rotation
/// rows, translation, scale; rotate flag 1) and 1.
KORVAXFUNC_API int GetActiveSketchTransform(IModelDoc2* document, FRTransf& transform);

/// Puts the relation "sgTANGENT" on the two segments in the host's active document: clears
/// the selection, selects both, requires exactly these two to be selected, adds the relation
/// and clears the selection again. false when a segment is missing, the host has no active
/// document, the selection is not those two, or the relation is refused.
KORVAXFUNC_API bool AddTangentRelation(ISketchSegment* first, ISketchSegment* second);
