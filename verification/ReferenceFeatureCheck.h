// The probes of the reference-feature dependency check (KVAPP::checkReferenceFeatures): each
// answers 1 when the feature's definition, or the entity, is built on one of the faces.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComPtr.h"
#include "platform/windows/WinTypes.h"

#include <vector>

struct IDispatch;
struct IEdge;
struct IFace2;
struct IFeature;
struct IRefAxis;
struct IRefPlane;
struct ISketchPoint;
struct ISketchSegment;
struct IUnknown;
struct IVertex;
class MODENT_LIST;
class MOD_FACE;

KORVAXFUNC_API int ReferenceFeatureTouchesFaces(IFeature* feature, const MODENT_LIST& faces);
KORVAXFUNC_API int RefAxisTouchesFaces(IFeature* feature, const MODENT_LIST& faces);
KORVAXFUNC_API int RefPlaneTouchesFaces(IFeature* feature, const MODENT_LIST& faces);
KORVAXFUNC_API int SketchTouchesFaces(IFeature* feature, const MODENT_LIST& faces);
KORVAXFUNC_API int OffsetSurfaceTouchesFaces(IFeature* feature, const MODENT_LIST& faces);
KORVAXFUNC_API int MoveFaceTouchesFaces(IFeature* feature, const MODENT_LIST& faces);
KORVAXFUNC_API int DeleteFaceTouchesFaces(IFeature* feature, const MODENT_LIST& faces);
/// An entity a reference-plane definition refers to, with the selection type it gave (the
/// entity's own type wins where it tells one); an unknown type says so and gives 0.
KORVAXFUNC_API int SelectionTouchesFaces(IUnknown* entity, LONG type, const MODENT_LIST& faces);
/// The selections of a reference axis with their types; the walk stops, with 0, at a type it
/// cannot read, and with 1 at the first selection that touches.
KORVAXFUNC_API int AxisSelectionsTouchFaces(const std::vector<CComPtr<IDispatch>>& selections,
                                            const std::vector<LONG>& types, const MODENT_LIST& faces);
KORVAXFUNC_API int EdgeTouchesFaces(IEdge* edge, const MODENT_LIST& faces);
KORVAXFUNC_API int AxisTouchesFaces(IRefAxis* axis, const MODENT_LIST& faces);
KORVAXFUNC_API int PlaneTouchesFaces(IRefPlane* plane, const MODENT_LIST& faces);
KORVAXFUNC_API int VertexTouchesFaces(IVertex* vertex, const MODENT_LIST& faces);
KORVAXFUNC_API int SketchPointTouchesFaces(ISketchPoint* point, const MODENT_LIST& faces);
KORVAXFUNC_API int SketchSegmentTouchesFaces(ISketchSegment* segment, const MODENT_LIST& faces);
/// The same face: a point inside the host face lies on the listed face, on the same surface.
KORVAXFUNC_API int IsSameFaceByPoint(const MOD_FACE& listed, IFace2* face);
/// The faces meet, directly or through a face at a vertex of the host face.
KORVAXFUNC_API int AreFacesTouching(const MOD_FACE& listed, IFace2* face);
/// A point inside the host face; found 0 (and the origin) when there is none.
KORVAXFUNC_API FRPosition GetPointInsideHostFace(IFace2* face, int& found);
KORVAXFUNC_API int GetRefAxisEndPoints(IRefAxis* axis, FRPosition& first, FRPosition& second);
KORVAXFUNC_API int GetRefPlaneRootAndNormal(IRefPlane* plane, FRPosition& root, FRUnitVector& normal);
KORVAXFUNC_API int GetSketchPointPosition(ISketchPoint* point, FRPosition& position);
KORVAXFUNC_API void GetSketchLineEndPoints(ISketchSegment* segment, FRPosition& start, int& startFound,
                                           FRPosition& end, int& endFound);
