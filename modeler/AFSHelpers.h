// Helpers over the engine's atomic form features: the surface kinds of their faces, their end
// faces and face roles, and the angles at which their walls meet the end faces (square,
// smooth, or drafted within the application's extrude draft limits). Verdicts are 1 for yes
// and 0 for no; other results come back through the reference parameters.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/AFRList.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/engine/FEA_FACE.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

/// The angle of a square convex edge; a draft is measured from it.
inline constexpr double kAFSRightAngle = 1.5707963267949;
/// The angle of a square concave edge.
inline constexpr double kAFSThreeRightAngles = 4.7123889803847;
inline constexpr double kAFSStraightAngle = 3.1415926535898;
inline constexpr double kAFSAngleTolerance = 1e-6;

// ---- surface kinds ----------------------------------------------------------------------------

/// 1 when the face's modeler surface type (0 plane, 1 cylinder or cone, 2 sphere, 3 torus, 4
/// none), with a surface of type 4 classified first, is one of the count types.
KORVAXFUNC_API int FaceHasModelerSurfaceType(const MOD_FACE& face, int count, const int* types);
/// 1 when the face's analytic code (1 plane, 2 cylinder, 3 cone, 4 torus, 5 sphere, 6
/// extrusion, 7 revolution, 0 none) is one of the count types.
KORVAXFUNC_API int FaceHasAnalyticSurfaceType(const MOD_FACE& face, int count, const int* types);
/// FaceHasModelerSurfaceType on the node's face of the feature's solid; 0 without one.
KORVAXFUNC_API int FeaFaceHasSurfaceType(const FEA_FACE* node, int count, const int* types);
/// 1 when every shared face of role 3 or 8 and every created face of role 0 has one of the types.
KORVAXFUNC_API int AFSFacesHaveSurfaceTypes(ATOMIC_FORM_FEATURE* feature, int count, const int* types);
KORVAXFUNC_API int IsPlanarAFS(ATOMIC_FORM_FEATURE* feature);
/// 1 when every face of the feature's solid is a plane, cylinder, cone or extrusion; 0 for a
/// solid without faces.
KORVAXFUNC_API int HasExtrudableFaceTypes(ATOMIC_FORM_FEATURE* feature);
/// The same without looking at the two end faces.
KORVAXFUNC_API int HasExtrudableSideFaceTypes(ATOMIC_FORM_FEATURE* feature);

// ---- end faces and face roles ---------------------------------------------------------------

/// The face of the feature's solid at the first (second) end; out is null when there is none.
KORVAXFUNC_API int GetAFSFirstEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out);
KORVAXFUNC_API int GetAFSSecondEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out);
/// The same with the end node's second face handle.
KORVAXFUNC_API int GetAFSFirstEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out);
KORVAXFUNC_API int GetAFSSecondEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& out);
/// The node's role lies in 2..8.
KORVAXFUNC_API bool FeaFaceKindInRange(const FEA_FACE* node);
KORVAXFUNC_API int AreAFSEndFacesPlanar(ATOMIC_FORM_FEATURE* feature);
KORVAXFUNC_API int AreAFSEndFacesOpposed(ATOMIC_FORM_FEATURE* feature);
/// side: the shared faces of the side roles (2, 4 and 5, except for feature type 5; 7 for the
/// types 5 and 7); created: the created faces of roles 1 and 11; total their sum, returned.
KORVAXFUNC_API int CountAFSFaces(ATOMIC_FORM_FEATURE* feature, int& total, int& side, int& created);
/// The total of CountAFSFaces, with role 7 counted for feature type 5 only.
KORVAXFUNC_API int CountAFSSideAndCreatedFaces(ATOMIC_FORM_FEATURE* feature);
/// 1 when CountAFSFaces gives more than 2.
KORVAXFUNC_API int HasManySideFaces(ATOMIC_FORM_FEATURE* feature);
KORVAXFUNC_API int AFSSolidHasInnerLoops(AFS* afs);
/// 1 when a face next to the first end face that touches the second end face is not planar.
KORVAXFUNC_API int HasCurvedFaceBetweenEndFaces(AFS* afs);
/// 1 when every face of the body in neither list shares an edge with a face of each list.
KORVAXFUNC_API int DoOtherFacesTouchBothSets(const MOD_BODY& body, const MODENT_LIST& first, const MODENT_LIST& second);

// ---- edge angles and draft ------------------------------------------------------------------

/// 1 with the common edge angle when every coedge of every loop of the face meets it at the
/// same angle, at its middle and at its start.
KORVAXFUNC_API int GetUniformEdgeAngle(const MOD_FACE& face, double& angle);
/// 1 when the draft of an edge angle, its distance from the right angle, lies within the
/// application's extrude draft limits (both ends included).
KORVAXFUNC_API int IsDraftInExtrudeLimits(double angle);
/// 1 for a face whose outer loop's edges are square or smooth, and whose cylindrical
/// neighbours across the square edges have their axes along the face's normal.
KORVAXFUNC_API int IsFaceWithoutDraft(const MOD_FACE& face);
/// For a planar face: (0, 0) without draft, or (1, the edge angle itself) for a uniform edge
/// angle within the draft limits, and 1; otherwise 0 with the outputs as they were.
KORVAXFUNC_API int GetFaceDraftAngle(const MOD_FACE& face, int& has_draft, double& angle);
/// Pushes each source face without draft onto target (which takes a reference on it); the
/// target's count.
KORVAXFUNC_API int CollectFacesWithoutDraft(const AFRList<IFace*>& source, AFRList<IFace*>& target);
