// The sheet-metal features the engine finds: SMFRFeature, a feature with the faces of its top
// side (the side of the fixed face), its bottom side and across the sheet (SMFREntity, each
// one host face); SMFRFlange, a flange (a bend and the wall beyond it) with where it stands,
// its bend radius and angle; and its kinds: the edge flange, whose recreation information
// gives the outline of its wall, the hems, and the miter flange with its planar profile.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRSketch.h"
#include "platform/host/ICoEdge.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <memory>
#include <vector>

namespace enginestandin::detail {
struct SheetFlange;
struct SheetMiterFlange;
}

/// SMFRFeature::GetFeatureType of a flange.
inline constexpr int SMFR_FLANGE_FEATURE = 6;

/// SMFRFlange::GetFlangeType.
enum SMFRFlangeType {
    SMFR_EDGE_FLANGE = 1,
    SMFR_OPEN_HEM = 2,
    SMFR_CLOSED_HEM = 3,
    SMFR_ROLL_HEM = 4,
    SMFR_TEARDROP_HEM = 5,
    SMFR_MITER_FLANGE = 6,
};

class AFR_API SMFREntity {
public:
    explicit SMFREntity(const MOD_FACE& face) : m_face(face) {}
    /// The host face (not counted).
    IFace2* GetFace() const { return m_face.data(); }

private:
    MOD_FACE m_face;
};

class AFR_API SMFRFeature {
public:
    explicit SMFRFeature(int type);
    virtual ~SMFRFeature();
    SMFRFeature(const SMFRFeature&) = delete;
    SMFRFeature& operator=(const SMFRFeature&) = delete;

    int GetFeatureType() const { return m_type; }
    /// Append the feature's entities (which it keeps); their number.
    int GetTopEntities(AFRList<SMFREntity*>& entities) const;
    int GetBottomEntities(AFRList<SMFREntity*>& entities) const;
    int GetOtherEntities(AFRList<SMFREntity*>& entities) const;

    void AddEntity(int side, const MOD_FACE& face);  ///< side 0 top, 1 bottom, 2 other

private:
    int m_type;
    std::vector<std::unique_ptr<SMFREntity>> m_entities[3];
};

class AFR_API SMFRFlange : public SMFRFeature {
public:
    SMFRFlange(int flangeType, double bendRadius, double angle);
    ~SMFRFlange() override;

    int GetFlangeType() const { return m_flangeType; }
    /// Appends the coedges (of the body) where the flange's bend leaves the wall it stands on;
    /// their number.
    int GetBaseCoedges(AFRList<ICoEdge*>& coedges) const;
    /// The middle of the first base coedge; false without one.
    bool GetBaseCoedgeMidPos(double position[3]) const;
    /// The inner radius of the bend.
    double GetBendRadius() const { return m_bendRadius; }
    /// The flange's angle (radians): for an edge flange the angle between the base and the wall
    /// across the inside of the bend, for a hem or a miter flange the turn of its bend.
    double GetAngle() const { return m_angle; }

    void AddBaseCoedge(ICoEdge* coedge, const double middle[3]);
    /// The shape the engine suppresses the flange by.
    enginestandin::detail::SheetFlange& Shape() { return *m_shape; }

private:
    int m_flangeType;
    double m_bendRadius;
    double m_angle;
    AFRList<ICoEdge*> m_base;
    double m_baseMiddle[3] = {0.0, 0.0, 0.0};
    std::unique_ptr<enginestandin::detail::SheetFlange> m_shape;
};

/// How an edge flange is made again: where its material lies against the edge it stands on
/// (0 to 3), the length of its wall, and the outline of its outer wall face extended back to
/// the plane of the outer face of the wall it stands on, laid across the sheet onto the plane
/// through the edge it stands on.
class AFR_API SMFREdgeFlangeRecreationInfo {
public:
    SMFREdgeFlangeRecreationInfo(int materialType, double flangeLength, std::unique_ptr<FRSketch> sketch);
    int GetMaterialType() const { return m_materialType; }
    double GetFlangeLength() const { return m_length; }
    /// Null when the outline could not be drawn.
    FRSketch* GetExtendedFlangeSketch() const { return m_sketch.get(); }

private:
    int m_materialType;
    double m_length;
    std::unique_ptr<FRSketch> m_sketch;
};

class AFR_API SMFREdgeFlange : public SMFRFlange {
public:
    SMFREdgeFlange(double bendRadius, double angle, std::unique_ptr<SMFREdgeFlangeRecreationInfo> info);
    SMFREdgeFlangeRecreationInfo* GetRecreationInfo() const { return m_info.get(); }

private:
    std::unique_ptr<SMFREdgeFlangeRecreationInfo> m_info;
};

/// How a hem is made again: the length of its wall.
class AFR_API SMFRHemRecreationInfo {
public:
    explicit SMFRHemRecreationInfo(double flangeLength) : m_length(flangeLength) {}
    double GetFlangeLength() const { return m_length; }

private:
    double m_length;
};

class AFR_API SMFRHemFlange : public SMFRFlange {
public:
    SMFRHemFlange(int flangeType, double bendRadius, double angle, double flangeLength)
        : SMFRFlange(flangeType, bendRadius, angle), m_info(flangeLength) {}
    SMFRHemRecreationInfo* GetRecreationInfo() { return &m_info; }

private:
    SMFRHemRecreationInfo m_info;
};

class AFR_API SMFROpenHemFlange : public SMFRHemFlange {
public:
    SMFROpenHemFlange(double bendRadius, double angle, double flangeLength)
        : SMFRHemFlange(SMFR_OPEN_HEM, bendRadius, angle, flangeLength) {}
};
class AFR_API SMFRClosedHemFlange : public SMFRHemFlange {
public:
    SMFRClosedHemFlange(double bendRadius, double angle, double flangeLength)
        : SMFRHemFlange(SMFR_CLOSED_HEM, bendRadius, angle, flangeLength) {}
};
class AFR_API SMFRRollHemFlange : public SMFRHemFlange {
public:
    SMFRRollHemFlange(double bendRadius, double angle, double flangeLength)
        : SMFRHemFlange(SMFR_ROLL_HEM, bendRadius, angle, flangeLength) {}
};
class AFR_API SMFRTearDropHemFlange : public SMFRHemFlange {
public:
    SMFRTearDropHemFlange(double bendRadius, double angle, double flangeLength)
        : SMFRHemFlange(SMFR_TEARDROP_HEM, bendRadius, angle, flangeLength) {}
};

/// One segment of a planar profile: its host curve and its ends.
class AFR_API FRProfileSegment {
public:
    FRProfileSegment(IDispatch* curve, const double start[3], const double end[3]);
    IDispatch* GetCurve() const { return m_curve.p; }
    const double* GetStartPos() const { return m_start; }
    const double* GetEndPos() const { return m_end; }

private:
    CComPtr<IDispatch> m_curve;
    double m_start[3];
    double m_end[3];
};

/// A planar profile: its segments in order and its plane.
class AFR_API FRPlanarProfile {
public:
    FRPlanarProfile() = default;
    int GetNumOfProfileSegments() const { return static_cast<int>(m_segments.size()); }
    /// Null out of range.
    FRProfileSegment* GetProfileSegment(int i) const;
    const double* GetProfilePlanePos() const { return m_point; }
    const double* GetProfilePlaneNormal() const { return m_normal; }

    void AddSegment(std::shared_ptr<FRProfileSegment> segment) { m_segments.push_back(std::move(segment)); }
    void SetPlane(const double point[3], const double normal[3]);

private:
    std::vector<std::shared_ptr<FRProfileSegment>> m_segments;
    double m_point[3] = {0.0, 0.0, 0.0};
    double m_normal[3] = {0.0, 0.0, 0.0};
};

/// A miter flange: walls and bends of one inner radius swept along a chain of the sheet's edges
/// (its base coedges, in chain order), mitered where two edges meet.
class AFR_API SMFRMiterFlange : public SMFRFlange {
public:
    SMFRMiterFlange(double bendRadius, double angle);
    ~SMFRMiterFlange() override;

    /// 3 for the bend outside the sheet (the sheet keeps its length, the first bend starts at
    /// the edges), the one position the engine finds.
    int GetMiterFlangePosition() const { return m_position; }
    /// How far the flange stops short of the chain's start and of its end.
    void GetOffsetDistance(double& start, double& end) const {
        start = m_offsets[0];
        end = m_offsets[1];
    }
    /// Between the pieces where two edges of the chain meet.
    double GetGapDistance() const { return m_gap; }
    /// Fills the profile the flange's walls are swept from: the line of its side on the sheet's
    /// face with the bends sharp, set back by the first bend, in the plane square to the chain
    /// at its start; 1, or 0 when there is none.
    int GetPlanarProfile(FRPlanarProfile& profile) const;

    void SetMiterFlangePosition(int position) { m_position = position; }
    void SetOffsetDistance(double start, double end) {
        m_offsets[0] = start;
        m_offsets[1] = end;
    }
    void SetGapDistance(double gap) { m_gap = gap; }
    void SetPlanarProfile(const FRPlanarProfile& profile) { m_profile = profile; }
    /// Keeps the temporary body the curve of a profile segment lies on.
    void KeepCurveBody(const MOD_BODY& holder) { m_curveBodies.push_back(holder); }
    /// The reading the engine suppresses the flange by; null for a flange it did not read.
    const enginestandin::detail::SheetMiterFlange* Reading() const { return m_reading.get(); }
    void SetReading(std::unique_ptr<enginestandin::detail::SheetMiterFlange> reading);

private:
    int m_position = 0;
    double m_offsets[2] = {0.0, 0.0};
    double m_gap = 0.0;
    FRPlanarProfile m_profile;
    std::vector<MOD_BODY> m_curveBodies;
    std::unique_ptr<enginestandin::detail::SheetMiterFlange> m_reading;
};
