// The extrude analysis of the engine's atomic form features: whether a feature can be built
// as a boss or cut extrude, and from which end face (the profile), with which draft, which
// end condition (0, 2, or 4 up to a face) and in which direction. Verdicts are 1 for yes and
// 0 for no; other results come back through the reference parameters.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRUnitVector.h"
#include "platform/engine/AFS.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/modeler/MOD_FACE.h"

/// Developer switch, 1 at start: 0 makes TestExtrudableAFS accept every feature.
KORVAXFUNC_API extern int g_bExtrudeShapeCheck;
/// Developer switch, 0 at start: 1 makes TestExtrudableAFS refuse every feature.
KORVAXFUNC_API extern int g_bSuppressExtrudes;

/// Whether the feature can be built as an extrude.
KORVAXFUNC_API int TestExtrudableAFS(AFS* afs);
KORVAXFUNC_API int IsExtrudableAFSById(FEAT_SET* set, int id);
/// For a corner slot: TestExtrudableAFS after turning the record to each planar created face
/// without draft in turn; the first success. The record keeps the last set-up tried.
KORVAXFUNC_API int TestExtrudableAFSReoriented(AFS* afs);
/// TestExtrudableAFS, and when that refuses and also_reoriented is set, TestExtrudableAFSReoriented.
KORVAXFUNC_API int IsExtrudableAFS(AFS* afs, int also_reoriented);
/// A depression that runs through.
KORVAXFUNC_API int IsThroughCutAFS(AFS* afs);
KORVAXFUNC_API int AFSIsBlind(AFS* afs);
/// The planar end face a through feature is drawn from, with its draft: has_draft 0 for a
/// square face, else 1 with the face's edge angle, which lies within the draft limits.
KORVAXFUNC_API int GetAFSEndFaceDraft(AFS* afs, MOD_FACE& profile, int& has_draft, double& angle);
KORVAXFUNC_API int HasAFSEndFaceDraft(AFS* afs);
/// The profile face with its draft, whether it is drawn from the other end (from_other_end
/// 1), and the end condition: 0, 2, or 4 up to up_to_face.
KORVAXFUNC_API int GetAFSExtrudeEndCondition(AFS* afs, MOD_FACE& profile, int& has_draft, double& angle,
                                             int& from_other_end, int& end_condition, MOD_FACE& up_to_face);
/// The extrusion direction and depth between the end faces, measured by the interactive
/// extrude recogniser (direction left as it was when there is none); with find_end_condition,
/// also whether an extrusion from the first end face finds where it ends.
KORVAXFUNC_API int GetAFSExtrudeDirection(AFS* afs, double& depth, FRUnitVector& direction, int find_end_condition);
/// Where an extrusion of the feature from its first end face along direction for depth ends:
/// the farthest planar face square to the direction, on a copy of the feature's solid, that
/// the first end face's outline swept for depth × 4 reaches, else for depth × 100 (the face
/// stays on the copy, which the caller's sketch needs). The last try's result, up-to face and
/// reverse flag (1 when the face looks back against the direction).
KORVAXFUNC_API int FindAFSExtrudeEnd(ATOMIC_FORM_FEATURE* feature, double depth, const FRUnitVector& direction,
                                     int volume_flag, MOD_FACE& up_to_face, int& reverse);
/// The verdict for a blind feature: its end condition, or else its direction.
KORVAXFUNC_API int CheckBlindAFS(AFS* afs);
/// 1 for a two-face solid of a cone and a plane square to the cone's axis.
KORVAXFUNC_API int IsPlaneCappedCone(ATOMIC_FORM_FEATURE* feature);
/// 0 when a ray that starts beyond second (as far from first as second lies, and 0.001 more,
/// against first's normal) and runs on against that normal meets nothing of the active
/// part's body; 1 otherwise, and whenever the host cannot give that body.
KORVAXFUNC_API int IsPartMaterialBeyond(const MOD_FACE& first, const MOD_FACE& second);
