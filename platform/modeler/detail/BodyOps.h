// Operations of the layer that make new bodies from kernel shapes (copies, booleans,
// merging, sheets, sweeps, sections), carrying the attributes of faces and edges along.
// Every function answers null (or 0) on failure; kernel exceptions stay inside.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/kernel/KernelTypes.h"

#include <vector>

namespace mil::detail {

/// SubtractWithin: a tool within the body and bounded mostly by its faces (see kernel::cutWithin).
enum class BodyBoolean { Unite, Subtract, SubtractWithin, Intersect };

CComPtr<IBody2> CopyBody(IBody2* body);
/// a op b. singleSolid refuses a result of several solids; solidCount receives their number.
CComPtr<IBody2> BooleanBodies(IBody2* a, IBody2* b, BodyBoolean operation, bool singleSolid, int* solidCount = nullptr);
CComPtr<IBody2> MergeRedundantTopology(IBody2* body);
/// The edges where the boundaries of a and b cross, as a temporary body of edges (null when
/// none); count receives their number.
CComPtr<IBody2> SectionEdges(IBody2* a, IBody2* b, int& count);
CComPtr<IBody2> SheetOfFace(IFace2* face);
/// A planar sheet bounded by the edges (in any order); null when they do not close.
CComPtr<IBody2> SheetOfEdges(const std::vector<IEdge*>& edges);
/// The planar region bounded by the coedges of one loop swept along direction.
CComPtr<IBody2> SweepLoop(IFace2* face, const std::vector<IEdge*>& loopEdges, const kernel::Vector& direction,
                          double draft = 0.0);
/// The solids of body on the side of the plane (through point, with normal) that the normal
/// points to (front) and on the other side (back); false when the kernel fails.
bool SplitByPlane(IBody2* body, const kernel::Point& point, const kernel::Vector& normal,
                  std::vector<CComPtr<IBody2>>& front, std::vector<CComPtr<IBody2>>& back);
/// 1 when both faces lie on one surface object of the kernel.
bool ShareSurface(IFace2* a, IFace2* b);
/// 1 when the surfaces of both faces coincide where the faces lie: a grid of points over each
/// face's parameter range lies on the other's surface within tolerance. For surfaces without an
/// analytic kind, whose copies share no surface object with the original.
bool SurfacesCoincide(IFace2* a, IFace2* b, double tolerance);

}  // namespace mil::detail
