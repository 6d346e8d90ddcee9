// The measured bends of a hem and the free helpers of the interactive hem recogniser: the
// tangent walls of a bend face, the fillet reading of a bend, and the plane and corner tests of
// the hem's removal.
#pragma once

#include "geometry/FRPosition.h"
#include "modeler/AFRList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_SURFACE.h"

class CflChain;

/// One bend of a hem as the analysis measures it. A folded hem fills every member; a rolled
/// hem has no wall and no near edge, and its one spring edge clear of the shell is farEdge.
struct HemBendGroup {
    MOD_FACE wall;
    MOD_FACE bendFace;
    MOD_FACE farFace;   ///< beyond the bend, across its far edge
    MOD_EDGE nearEdge;  ///< the spring edge against the wall
    MOD_EDGE farEdge;
    double angle = 0.0;   ///< radians
    double radius = 0.0;  ///< of the bend face
};

/// The hem kind of the measured bends: 3 rolled for a cylindrical seed; else, with the inner
/// angle a half turn within FR_RESABS, 1 closed when the inner radius lies within FR_KERN_RESABS
/// of 0 and 0 open otherwise (the outer angle must be a half turn too); 2 teardrop for an inner
/// angle strictly between PI + FR_RESABS and 3 PI / 2 - FR_RESABS. 0 (kind untouched) when the
/// angles fit no kind.
int DecideHemKind(int rolled, double innerAngle, double outerAngle, double innerRadius, int& kind);

/// The planar faces that continue the bend face smoothly across its straight edges, appended
/// to walls: the bend face itself for one such wall (notParallel 1); for two or more, the first
/// two as they are rectangular, the smaller first (notParallel 1 unless they are exactly
/// parallel). 0 when there is none, or none that suits.
int FindTangentHemWalls(MOD_FACE bendFace, MODENT_LIST& walls, int* notParallel);

/// 0 when the near edge is longer than the far edge by more than FR_RESABS, else 1.
int CheckHemBendEdgeLengths(MOD_EDGE farEdge, MOD_EDGE nearEdge);

/// The roll face as a constant-radius fillet: its two spring edges, its radius, its angle as
/// the engine gives it and its kind flag (1 inner, 0 outer). 1 on success.
int RecognizeRolledHemBendFillet(MOD_FACE rollFace, MODENT_LIST& edges, double& radius, double& angle, int& kindFlag);

/// The radius (absolute), convexity code and angle of the one constant-radius fillet of the
/// one chain with one leaf chain of one feature. 1 on success.
int GetChainFilletParams(AFRList<CflChain*>& chains, double& radius, int& kindCode, double& angle);

/// The plane through p0 whose normal is normalise((p0 - p1) x (p2 - p1)); 1 when made.
int CreatePlaneThroughPoints(FRPosition p0, FRPosition p1, FRPosition p2, MOD_SURFACE& surface);

/// Copies into kept, in order, the first count points that lie on an edge of the face; count
/// becomes how many. 1.
int FilterPointsOnFaceEdges(MOD_FACE face, const FRPosition* points, FRPosition* kept, int& count);

/// 1 when the point lies on an edge of the face.
int IsPointOnFaceEdge(const MOD_FACE& face, const FRPosition& point);
