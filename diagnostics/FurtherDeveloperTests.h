// The developer tests that no command or switch runs, kept for a developer to call from a
// debugger or a test: picking a vertex, selecting by ray from a face, the common vertex of three
// edges, deleting marked faces from a copy of the body, the attribute look-ups on the body and
// on a picked edge, the B-spline data of a curve in the active sketch's frame, and the
// colouring of a set of equal rounds, the coaxial test of the selected faces and the values of
// a selected reference plane.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEdge.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IVertex.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

/// Picks the selected vertex of the active part; 0 in every case.
KORVAXFUNC_API int TestPickVertex();
/// Selects, on the active part, what the ray from the middle of the picked face's parameter box
/// along the face's normal there meets first. 1, or 0 without a face.
KORVAXFUNC_API int TestSelectFaceByRay();
/// Selects the face the ray along direction from 5e-5 behind point meets; the host's answer.
KORVAXFUNC_API int SelectByRayBehindPoint(IModelDoc* document, const FRPosition& point, const FRUnitVector& direction);
/// The vertex at the end of the first of exactly three edges that one of the others touches;
/// null for another number of edges or none.
KORVAXFUNC_API CComPtr<IVertex> GetCommonVertexOfThreeEdges(const std::vector<CComPtr<IEdge>>& edges);
/// A copy of part whose face carries the delete-faces marker, face itself left unmarked; the
/// marker's type is defined by the first call. Null when the copy fails.
MOD_BODY CopyWithFaceMarkedForDeletion(const MOD_BODY& part, const MOD_FACE& face);
/// Deletes the picked face from a copy of the part body, found by its delete-faces marker, and
/// writes the copy when it passes its check. 1, or 0 when a step yields nothing.
KORVAXFUNC_API int TestDeleteMarkedFaces(IModelDoc* document);
/// Asks the part body, as an entity, twice for its "FACE_LINK" attribute. 1, or 0 without a body.
KORVAXFUNC_API int TestFaceLinkAttributeOnBody(IModelDoc* document);
/// Puts on the picked edge an instance "ZRV_KV_EDGE1" of the attribute "ZRVKVChamFilAttrib"
/// (defined and registered once) unless it has one. 1, or 0 when the definition cannot be made.
KORVAXFUNC_API int TestChamFilAttribute(IZanthec* application, IModelDoc* document);
/// The B-spline data of the curve (header: values per point, order, count, rational flag),
/// its knots and its control values, the points moved into the active sketch's frame: 1 for
/// 3 or 4 values per point, 0 (copied unchanged) for 2; -1 when the curve gives no data. The
/// outputs are the caller's.
KORVAXFUNC_API int ReadCurveSplineData(IModelDoc* document, const MOD_CURVE& curve, std::vector<int>& header,
                                       std::vector<double>& knots, std::vector<double>& controls);

/// 1 for a face where rounds meet at a corner: a sphere to the modeler layer or its fit.
KORVAXFUNC_API int IsChainCandidateFace(const MOD_FACE& face);
KORVAXFUNC_API int ListContainsEntity(const std::vector<MOD_FACE>& list, const MOD_FACE& face);
/// Paints red the selected rounds of the active part (all of the first one's radius: 0 for
/// another or a flat face) and every round of that radius they reach across their edges whose
/// corners are of that radius too. 1, or 0 without a document, a selection or a round.
KORVAXFUNC_API int ColorFilletFaceSet();
/// Tells whether the selected faces of the active part are surfaces of revolution about one
/// common axis: "Faces CoAxial and Revolved" or "Faces not CoAxial Revolved". 1, or 0 without a
/// document or a selected face.
KORVAXFUNC_API int TestCoaxialRevolve();
/// The values behind selected object 1 when it is a reference plane: the feature's object, as a
/// plane, gives its nine values (origin, unit x direction, unit normal) into values, which holds
/// nine doubles. 1, or 0 with values untouched for no selection, another kind of object or a
/// plane that gives nothing.
KORVAXFUNC_API int GetSelectedObjectValue(ISelectionMgr* selection, double* values);
