// Small helpers over host faces, bodies, sketches and the feature tree that recognisers and
// creators share. They keep no state.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"
#include "modeler/AFRList.h"
#include "platform/modeler/MODENT_LIST.h"

struct IFace;
struct IModelDoc;
class MOD_BODY;
class MOD_FACE;

/// 1 when a "ProcessBends" feature comes after the newest "Imported", "BaseBody" or
/// "FlatPattern" feature of the active part.
KORVAXFUNC_API int IsProcessBendsAfterBaseBody();
/// For each face of first, the first face of second that holds its point and either has its
/// own point within FR_KERN_RESABS of it or the same geometry; in the order of first.
KORVAXFUNC_API MODENT_LIST MatchFacesByPoint(const MODENT_LIST& first, const MODENT_LIST& second);
/// 1 when the faces' cylindrical neighbours exist and every face meets every one of them.
KORVAXFUNC_API int AreCylindricalNeighboursShared(const AFRList<IFace*>& faces);
/// Selects the body's face at the point (exactly on it, else within FR_RESABS); 0 for the
/// origin, a null body or no face there.
KORVAXFUNC_API int SelectBodyFaceAtPoint(const FRPosition& point, const MOD_BODY& body, int append);
/// The vector divided by its length; the null unit vector for a vector of no length (or one
/// that is no number), which has no direction.
KORVAXFUNC_API FRUnitVector MakeUnitVector(const FRVector& vector);
/// The convexity angle (radians) at the middle of the edge the faces share into angle, which
/// stays as it was when they share none; 1.
KORVAXFUNC_API int GetCommonEdgeConvexity(const MOD_FACE& a, const MOD_FACE& b, double& angle);
/// 1 when the point lies within FR_RESABS of one of the face's edges.
KORVAXFUNC_API int IsPointOnFaceEdge(IFace* face, const FRPosition& point);
/// Joins the coincident points of the sketch of the current document's last feature by
/// "sgMERGEPOINTS" relations: 1 when the pass ran.
KORVAXFUNC_API int MergeCoincidentSketchPoints();
/// The faces across the outer loop's edges into outer, across the other loops' into inner; 1.
KORVAXFUNC_API int GetFaceNeighboursByLoopKind(const MOD_FACE& face, MODENT_LIST& outer, MODENT_LIST& inner);
/// Selects the face across the outer-loop edge of the face nearest the point; 1 when selected.
KORVAXFUNC_API int SelectNeighbourAcrossNearestEdge(IFace* face, const FRPosition& point, IModelDoc* document,
                                                    int append);
