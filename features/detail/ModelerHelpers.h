// The shared modeler helpers the feature objects call: face tests, draft angles, the end faces
// and extrude analysis of atomic form features, plane frames, host toggles and relations.
// Feature code reaches them through this one namespace, so that it does not depend on where
// each helper lives.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/host/IFace.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketchSegment.h"

class AFS;
class ATOMIC_FORM_FEATURE;
class FEA_FACE;
class MOD_FACE;

namespace featurehelpers {

/// A non-null face whose surface is a plane.
bool IsPlanarFace(const MOD_FACE& face);
/// 1 with the common edge angle when the mid and start angles at every coedge agree.
int GetUniformEdgeAngle(const MOD_FACE& face, double& angle);
/// Planar faces only: (0, 0) without draft, (1, angle) for a uniform angle within the extrude
/// draft limits; 0 otherwise.
int GetFaceDraftAngle(const MOD_FACE& face, int& hasDraft, double& angle);
/// 1 when the draft |angle - π/2| lies within the application's extrude draft limits.
int IsDraftInExtrudeLimits(double edgeAngle);
/// The feature-solid face of the first (second) end record; 0 when missing.
int GetAFSFirstEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face);
int GetAFSSecondEndFace(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face);
/// The same records' other face.
int GetAFSFirstEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face);
int GetAFSSecondEndFace2(ATOMIC_FORM_FEATURE* feature, MOD_FACE& face);
/// The record's kind lies in 2..8.
bool FeaFaceKindInRange(const FEA_FACE* face);
/// Profile face, draft, direction flag and end condition (0, 2 or 4) of an extrude.
int GetAFSExtrudeEndCondition(AFS* afs, MOD_FACE& profileFace, int& draftFlag, double& faceAngle,
                              int& directionFlag, int& endCondition, MOD_FACE& upToFace);
/// The end face a through feature is drawn from, with its draft.
int GetAFSEndFaceDraft(AFS* afs, MOD_FACE& profileFace, int& draftFlag, double& faceAngle);
/// The extrusion direction and depth between the two end faces.
int GetAFSExtrudeDirection(AFS* afs, double& depth, FRUnitVector& direction, int check);
/// The application toggle preference (host status).
long GetAppToggle(unsigned preference, short& value);
/// The plane frame through point with normal: its origin nearest the world origin and the
/// points one unit along its x and y axes.
int GetPlaneFramePoints(const FRPosition& point, const FRUnitVector& normal, FRPosition& origin, FRPosition& xPoint,
                        FRPosition& yPoint);
/// Selects both segments in the active document and relates them "sgTANGENT".
bool AddTangentRelation(ISketchSegment* first, ISketchSegment* second);
/// The face of the most recently selected object (referenced), or null.
IFace* GetSelectedFace(IModelDoc* document);

}  // namespace featurehelpers
