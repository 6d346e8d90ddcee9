// The face and body analysis under every revolve recogniser: the axis of a face of revolution,
// the sorting of a feature body's faces into revolved, end and cap faces, the common axis of
// revolved faces, the axis, angle and profile of a revolved feature body, the engine's revolve
// parameters, the revolved chain a seed face belongs to, points of a profile on its axis, and
// the two angles of a revolve whose profile lies inside its sweep. All are free functions
// without state that answer 1 for success and 0 for failure; outputs are reference parameters.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class MOD_COEDGE;
class MOD_LOOP;

/// 6.2831853071796 and 3.1415926535898: the angles of a full and of a half revolve, as every
/// revolve operation sets and compares them.
inline constexpr double kFullRevolveAngle = 6.2831853071796;
inline constexpr double kHalfRevolveAngle = 3.1415926535898;

// ---- faces of revolution and their common axis ---------------------------------------------

/// The axis of a cylinder, cone, sphere, torus or surface of revolution as the host describes
/// the face's surface; kind 2, 3, 4, 5 or 7 (0 on failure). A sphere's axis comes from its two
/// circular loops, (0, 0, 1) when they give none.
KORVAXFUNC_API int GetFaceAxisFromHostSurface(const MOD_FACE& face, FRUnitVector& axis, FRPosition& point, int& kind);
/// The axis of the first circle of each of exactly two loops, when the two agree; else the zero
/// vector.
KORVAXFUNC_API FRVector GetSphereAxisFromCircularEdges(const MODENT_LIST& loops, const MOD_FACE& face);
/// Planar faces into planar, revolved ones into revolved; 0 at the first face of another kind.
KORVAXFUNC_API int ClassifyRevolveBodyFaces(const MOD_BODY& body, MODENT_LIST& revolved, MODENT_LIST& planar);
/// As ClassifyRevolveBodyFaces, but a non-planar face counts only when it lies on one of the
/// selected faces (source 1: the replication selection, else the interactive selection set);
/// faces of other kinds are passed over. 1 whenever the body has faces.
KORVAXFUNC_API int ClassifySelectedRevolveFaces(const MOD_BODY& body, MODENT_LIST& revolved, MODENT_LIST& planar,
                                                int source);
/// The one axis every non-spherical face shares; onlySpheres 1 (axis and point untouched)
/// when every face is a sphere. 0 when two axes differ.
KORVAXFUNC_API int GetCommonRevolveAxis(const MODENT_LIST& faces, FRUnitVector& axis, FRPosition& point,
                                        int& onlySpheres);
/// Tells the user, through the interactive recognisers' error report of the active document,
/// that the revolved faces share no axis (message 41104).
KORVAXFUNC_API void ReportRevolveFacesNotCoaxial();
/// The axis of spherical faces from the planar faces that meet them. Fails when nothing
/// settles a direction, so that the axis is never reported unset.
KORVAXFUNC_API int GetAxisOfSphericalFaces(const MODENT_LIST& spheres, const MODENT_LIST& planes, FRUnitVector& axis,
                                           FRPosition& point);
/// Planes square to the axis into caps, planes along it into ends; 0 at a plane at any other
/// angle.
KORVAXFUNC_API int SplitPlanarFacesByAxis(const MODENT_LIST& planes, MODENT_LIST& ends, MODENT_LIST& caps,
                                          const FRUnitVector& axis);
/// The axis all faces share, each face's own point compared along the axis.
KORVAXFUNC_API int GetCommonAxisOfFaces(const MODENT_LIST& faces, FRUnitVector& axis, FRPosition& point);
/// 1 when the list holds faces and every one is a surface of revolution about one common axis,
/// which it then gives (direction and a point on it); 0, with both left as they were, for an
/// empty list, a null entry, a face of another kind or two axes that differ.
KORVAXFUNC_API int CheckFacesCoaxialRevolved(const MODENT_LIST& faces, FRUnitVector& axisDir, FRPosition& axisPoint);

// ---- axis, angle and profile of a revolved body ----------------------------------------------

/// The axis, the angle and a planar profile face (with the body that carries it) from which the
/// host revolves the feature body; outputs are relied on only when it answers 1.
KORVAXFUNC_API int ComputeRevolveAxisAndAngle(const MOD_BODY& featureBody, MOD_FACE& profileFace,
                                              MOD_BODY& profileBody, double& angle, FRPosition& axisPoint,
                                              FRUnitVector& axisDir);
/// 1 when the first circular edges of the caps have centres on one line square to the caps.
KORVAXFUNC_API int AreCapFacesCoaxial(const MODENT_LIST& caps);
/// 1 when every end face's plane holds the axis.
KORVAXFUNC_API int AreEndFacesThroughAxis(const MODENT_LIST& ends, const FRVector& axisDir, const FRPosition& axisPoint);
/// The first point of the face's first loop (start, end or middle of an edge) off the axis.
KORVAXFUNC_API int GetLoopPointOffAxis(const MOD_FACE& face, const FRVector& axisDir, const FRPosition& axisPoint,
                                       FRPosition& point);
/// The angle swept between two end faces about the axis, and the end face the sweep starts
/// from. 0 when neither probe finds the revolved face, so that no unset angle is reported.
KORVAXFUNC_API int ComputeAngleBetweenEndFaces(const MOD_FACE& first, const MOD_FACE& second,
                                               const MOD_FACE& revolvedFace, const FRUnitVector& axisDir,
                                               const FRPosition& axisPoint, double& angle, MOD_FACE& profile);
/// The profile of a half revolve: half its end face, on a quarter piece of the body.
KORVAXFUNC_API int BuildHalfRevolveProfile(const MOD_BODY& body, const MOD_FACE& endFace, const FRUnitVector& axisDir,
                                           const FRPosition& axisPoint, MOD_BODY& profileBody, MOD_FACE& profileFace);
/// Of the matching end faces of two section pieces, the one the orientation rule takes.
KORVAXFUNC_API int PickProfileFromSectionPieces(const MODENT_LIST& endsA, const MODENT_LIST& endsB,
                                                const MOD_BODY& pieceA, const MOD_BODY& pieceB,
                                                const FRUnitVector& axisDir, const FRPosition& axisPoint,
                                                MOD_BODY& profileBody, MOD_FACE& profileFace);
/// The profile of a full revolve: half the section through the axis.
KORVAXFUNC_API int BuildFullRevolveProfile(const MOD_BODY& body, const FRUnitVector& axisDir,
                                           const FRPosition& axisPoint, const MOD_FACE& revolvedFace,
                                           MOD_BODY& profileBody, MOD_FACE& profileFace);
/// The body split by the plane through point with the normal: the piece on the normal's side
/// (above) and the piece on the other (below); 0 unless both hold material.
KORVAXFUNC_API int SectionBodyByPlane(const MOD_BODY& body, const FRPosition& point, const FRUnitVector& normal,
                                      MOD_BODY& above, MOD_BODY& below);

// ---- the engine's revolve parameters -----------------------------------------------------------

/// The revolve that the engine recognises in the faces: its profile (one face of the engine's
/// half-section sheet), the angle, the axis and the two centres. Every success also reports
/// fullRevolveFlag 1 and fullAngle 6.2831853071796, for a retry as a full revolve.
KORVAXFUNC_API int RecognizeRevolveParamsFromFaces(const MOD_BODY& body, const MODENT_LIST& faces,
                                                   MOD_FACE& profileFace, MOD_BODY& profileBody, double& angle,
                                                   FRPosition& axisPoint, FRVector& axisDir, FRPosition& centre1,
                                                   FRPosition& centre2, int& fullRevolveFlag, double& fullAngle);
/// 1 when an outer loop of a face holds an edge that does not run round the axis and whose other
/// face is not planar.
KORVAXFUNC_API int HasNonCircularEdgeToCurvedFace(const MODENT_LIST& faces, const FRUnitVector& axis,
                                                  const FRPosition& point);
KORVAXFUNC_API int FaceHasNonCircularEdgeToCurvedFace(const MOD_FACE& face, const FRUnitVector& axis,
                                                      const FRPosition& point);
/// The coedges of the loop that are circles about the axis, and the others.
KORVAXFUNC_API int SplitLoopCoedgesByAxis(const MOD_LOOP& loop, MODENT_LIST& circles, MODENT_LIST& others,
                                          const FRUnitVector& axis, const FRPosition& point);
/// flag 1 when the coedge is a circle about the axis.
KORVAXFUNC_API int IsCoedgeCircleAboutAxis(const MOD_COEDGE& coedge, const FRUnitVector& axis, const FRPosition& point,
                                           int& flag);
/// 1 when the face across the coedge is not planar (or there is none fit to a plane).
KORVAXFUNC_API int IsPartnerFaceNonPlanar(const MOD_COEDGE& coedge);
/// Which of the sheet's two faces faces the way the revolve starts.
KORVAXFUNC_API int FindProfileFaceIndex(const MOD_BODY& sheet, const FRVector& axisDir, const FRPosition& centre1,
                                        double angle, int& index);
/// Exchanges the centres when they run against the profile's sweep; 1.
KORVAXFUNC_API int OrderRevolveCentres(const MOD_FACE& profile, const FRVector& axisDir, const FRPosition& axisPoint,
                                       FRPosition& centre1, FRPosition& centre2);

// ---- revolved chains and points on the axis ----------------------------------------------------

/// The revolved chain the seed faces belong to (appended to chainFaces) and the faces that end
/// it (to endFaces); 0 with both lists unchanged when the engine finds none.
KORVAXFUNC_API int GetRevolvedChainFaces(const MODENT_LIST& seeds, MODENT_LIST& chainFaces, MODENT_LIST& endFaces);
/// The foot on the axis of the first point of the face's first loop.
KORVAXFUNC_API int ProjectLoopStartOntoAxis(const MOD_FACE& face, const FRVector& axisDir, const FRPosition& axisPoint,
                                            FRPosition& point);
/// Two distinct points on the axis under the face, the first before the second along axisDir.
KORVAXFUNC_API int GetAxisSegmentOfFace(const MOD_FACE& face, const FRVector& axisDir, const FRPosition& axisPoint,
                                        FRPosition& start, FRPosition& end);

// ---- the revolve manager's volume checks --------------------------------------------------------

/// 1 when |v0 - changed| / v0, in per cent, exceeds 0.1 + FR_KERN_RESABS; also for a reference
/// volume v0 of nought, of which no share can be taken.
KORVAXFUNC_API int RevolveVolumeErrorExceeds(double v0, double changed);
/// The solid the planar loop sweeps turning by angle about the axis, made by the host; 0 with
/// body untouched when the host makes none.
KORVAXFUNC_API int RevolvePlanarLoop(const MOD_LOOP& loop, const FRPosition& axisPoint, const FRUnitVector& axisDir,
                                     double angle, MOD_BODY& body);
/// 1 when |a / c| lies within [1 - FR_RESABS, 1 + FR_RESABS]; two noughts agree, nought and a
/// value do not.
KORVAXFUNC_API int MassPropertiesAgree(double a, double c);
/// 1 when a body's volume went from before to after by no more than a millionth of the
/// feature's volume: adding or taking away the feature changed nothing.
KORVAXFUNC_API int VolumeChangeIsNothing(double before, double after, double featureVolume);

// ---- two-sided revolve angles ------------------------------------------------------------------

/// The axis of the selected revolved faces of a tool body, a profile through its extreme point
/// and the two angles about that profile (angle1 about the reversed axis, angle2 about the axis).
KORVAXFUNC_API int ComputeTwoSidedRevolveAngles(const MOD_BODY& toolBody, MOD_FACE& profileFace, MOD_BODY& profileBody,
                                                double& angle1, double& angle2, FRPosition& axisPoint,
                                                FRUnitVector& axisDir, int faceSource);
/// The piece of the body cut by the plane through the axis and the body's extreme point, and
/// its face on that plane.
KORVAXFUNC_API int BuildProfileThroughExtremePoint(const MOD_BODY& body, const FRUnitVector& axisDir,
                                                   const FRPosition& axisPoint, MOD_BODY& profileBody,
                                                   MOD_FACE& profileFace);
/// The planar face of the body square to the axis with the most neighbours; null when none.
KORVAXFUNC_API MOD_FACE FindMainCapFace(const MOD_BODY& body, const FRUnitVector& axisDir);
