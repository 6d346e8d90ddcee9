// The host selection helpers that the chamfer and fillet descriptions share: picking an edge
// again at a stored point and reading the edge selected last.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"

struct IEdge;
struct IModelDoc;
class KVDocument;

/// The edge selected last in the document (referenced), or null when the last selection is no
/// edge or nothing is selected.
KORVAXFUNC_API IEdge* GetLastSelectedEdge(IModelDoc* document);

/// Picks the fillet edge through the point: a short edge by entity first and by point second,
/// any other edge the other way round; first 1 starts a new selection. 1 when an edge was picked.
KORVAXFUNC_API int PickFilletEdge(KVDocument& document, const FRPosition& point, unsigned char shortEdge, int first);
