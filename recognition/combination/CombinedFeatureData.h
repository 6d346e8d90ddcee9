// What the combination of recognised extrudes shares: the record in which coplanar extrudes
// merged into one multi-profile extrude reach the combined tree node, and the coplanarity test
// of two planar faces.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/classlib/CObject.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

/// The data a combination hands to the combined tree node it is made for.
class KORVAXFUNC_API CCombinedFeatureData : public CObject {
public:
    CCombinedFeatureData() = default;
    ~CCombinedFeatureData() override = default;
};

/// Coplanar boss or cut extrudes merged into one: one tool body, start face and (unless the
/// extrudes end up to a vertex) end face per profile, the shared depth and draft, and every face
/// of the merged features. The entity lists refer to host entities and own nothing.
class KORVAXFUNC_API CCombinedCoplanarExtrFeatData : public CCombinedFeatureData {
public:
    CCombinedCoplanarExtrFeatData() = default;
    /// Takes the first profileCount solids and start faces, and end faces only when noEndFace
    /// is 0; the caller guarantees that many entries. The feature faces are taken whole.
    CCombinedCoplanarExtrFeatData(const MODENT_LIST& profileSolids, const MODENT_LIST& startFaces,
                                  const MODENT_LIST& endFaces, double depth, int draftFlag, double sideFaceAngle,
                                  int profileCount, MODENT_LIST featureFaces, int noEndFace);
    ~CCombinedCoplanarExtrFeatData() override;

    MODENT_LIST m_ProfileSolids;
    MODENT_LIST m_StartFaces;
    MODENT_LIST m_EndFaces;
    int m_bDraft = 0;
    double m_dSideFaceAngle = 0.0;
    double m_dDepth = 0.0;
    int m_nProfileCount = 0;
    int m_bNoEndFace = 0;
    MODENT_LIST m_FeatureFaces;
};

/// 1 when both faces are planar and lie in one plane, with normals either way; the test of the
/// line between their first points is angular (1e-6 + FR_RESABS), not a distance.
KORVAXFUNC_API int AreFacesCoplanar(MOD_FACE first, MOD_FACE second);
/// The start of the first edge of the face's first loop; 0 when the face has none.
KORVAXFUNC_API int GetFaceFirstPoint(MOD_FACE face, FRPosition& point);
