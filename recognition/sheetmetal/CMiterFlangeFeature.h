// CMiterFlangeFeature: a recognised sheet-metal miter flange with the mid-points of the edges it
// runs along, its bend radius, offsets, gap and material position, the point on the sheet that a
// conversion keeps fixed and its profile sketch; it creates itself as the host's miter flange.
// Also the steps that make one from the engine's miter flange.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"

class CSketch;
class SMFRFeature;
class SMFRMiterFlange;

class KORVAXFUNC_API CMiterFlangeFeature : public CIfrFeature {
public:
    /// No points, no sketch; no type code.
    CMiterFlangeFeature();
    /// Copies the edgeCount points (no array for a count of 0); no sketch, no type code.
    CMiterFlangeFeature(const int& edgeCount, const FRPosition* edgePoints, const double& bendRadius,
                        const double& firstOffset, const double& secondOffset, const int& positionCode,
                        const double& gap, const int& arcFlag);
    /// Deletes the point array and the profile sketch.
    ~CMiterFlangeFeature() override;
    CMiterFlangeFeature(const CMiterFlangeFeature&) = delete;
    CMiterFlangeFeature& operator=(const CMiterFlangeFeature&) = delete;

    /// The engine's planar profile as the object's profile sketch: a line per straight segment,
    /// an arc through five samples per circular one (the arc flag becomes 1). 0, with no sketch
    /// left, for an empty profile or a segment that is neither.
    int BuildProfileSketch(const SMFRMiterFlange& flange);
    /// Converts the part to sheet metal first (the fixed face picked at the face point) when the
    /// document has not, draws the profile sketch, selects it with every base edge and inserts
    /// the miter flange; an arc profile with no bend radius gets 0.0001.
    int CreateInModeller() override;
    /// A copy with the same values, points and profile sketch.
    int Clone(CIfrFeature*& clone) override;
    /// The face point becomes a point on the first face; 1.
    int SetFacePoint(MODENT_LIST faces);

    int GetBaseEdgeCount() const { return m_nBaseEdgeCount; }
    const FRPosition* GetBaseEdgePoints() const { return m_pBaseEdgePoints; }
    double GetBendRadius() const { return m_dBendRadius; }
    double GetFirstOffset() const { return m_dFirstOffset; }
    double GetSecondOffset() const { return m_dSecondOffset; }
    const FRPosition& GetFacePoint() const { return m_FacePoint; }
    int GetPositionCode() const { return m_nPositionCode; }
    double GetGap() const { return m_dGap; }
    int GetArcFlag() const { return m_bArc; }
    CSketch* GetProfileSketch() const { return m_pProfileSketch; }

private:
    CSketch* m_pProfileSketch = nullptr;
    int m_nBaseEdgeCount = 0;
    FRPosition* m_pBaseEdgePoints = nullptr;
    double m_dBendRadius = 0.0;
    double m_dFirstOffset = 0.0;
    double m_dSecondOffset = 0.0;
    FRPosition m_FacePoint;
    MODENT_LIST m_Faces;
    int m_nPositionCode = 0;
    double m_dGap = 0.0;
    int m_bArc = 0;
};

/// The miter flange object of an engine flange (type 6, a miter flange) with its profile
/// sketch; 1 with the new object (the caller's), or 0 with none.
KORVAXFUNC_API int CreateMiterFlangeFromEngine(SMFRFeature* feature, CMiterFlangeFeature*& flange);
/// A new array (the caller's, null without base coedges) with the mid-point of each base
/// coedge's edge (the origin for one without a host edge); 1.
KORVAXFUNC_API int GetMiterBaseEdgePoints(const SMFRMiterFlange& flange, FRPosition*& points);
/// Appends the faces of the parallel feature tree's body linked to the same part faces as the
/// engine feature's faces (top, bottom, then the others not yet listed); 0 for no feature, no
/// face or no active document.
KORVAXFUNC_API int CollectMiterFaces(SMFRFeature* feature, MODENT_LIST& faces);
