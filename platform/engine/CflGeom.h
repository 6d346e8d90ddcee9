// CflGeom, the geometry of a chamfer or fillet the engine found, and its kinds: constant- and
// variable-radius edge fillets, edge chamfers, and the blends at a vertex where blends meet.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/engine/AFRDefs.h"

#include <vector>

/// The geometry type codes (CflGeom::GetGeomType).
enum CFL_GEOM_TYPE {
    CFL_CONST_EDGE_FILLET = 1,
    CFL_VARIABLE_EDGE_FILLET = 2,
    CFL_VERTEX_BLEND = 3,
    CFL_EDGE_CHAMFER = 4,
    CFL_VERTEX_CHAMFER = 5,
};

/// Which side of its supports a blend lies on (CflGeom::GetConvexityKind).
enum CFL_CONVEXITY_KIND {
    CFL_CONVEXITY_UNKNOWN = 0,
    CFL_CONVEX = 1,   ///< on a convex edge: material was taken off (a round)
    CFL_CONCAVE = 2,  ///< in a concave edge: material was added
};

/// One point as three reals: sample[0] x, sample[1] y, sample[2] z.
struct CflSample {
    double xyz[3] = {0.0, 0.0, 0.0};
    double operator[](int i) const { return xyz[i]; }
};

class AFR_API CflGeom {
public:
    virtual ~CflGeom() = default;
    /// The type code (CFL_GEOM_TYPE).
    virtual int GetGeomType() const = 0;
    /// CFL_CONVEX or CFL_CONCAVE.
    int GetConvexityKind() const { return m_convexity; }

protected:
    explicit CflGeom(int convexity) : m_convexity(convexity) {}

private:
    int m_convexity;
};

class AFR_API CflConstEdgeFillet : public CflGeom {
public:
    CflConstEdgeFillet(int convexity, double radius, double angle) : CflGeom(convexity), m_radius(radius), m_angle(angle) {}
    int GetGeomType() const override { return CFL_CONST_EDGE_FILLET; }
    double GetRadius() const { return m_radius; }
    /// The angle the fillet's cross-section arc turns through, radians.
    double GetAngle() const { return m_angle; }

private:
    double m_radius;
    double m_angle;
};

class AFR_API CflVariableEdgeFillet : public CflGeom {
public:
    /// radii and positions hold one sample each, in the order they run along the edge.
    CflVariableEdgeFillet(int convexity, std::vector<double> radii, std::vector<FRPosition> positions,
                          const FRUnitVector& direction);
    int GetGeomType() const override { return CFL_VARIABLE_EDGE_FILLET; }
    int GetNumSamples() const { return static_cast<int>(m_radii.size()); }
    /// GetNumSamples radii, at even steps along the edge from its start to its end.
    const double* GetRadiusSamples() const { return m_radii.data(); }
    /// Where each radius sample lies on the sharp edge the fillet stands for.
    const CflSample* GetPositionSamples() const { return m_positions.data(); }
    /// The way the samples run along the edge, at its middle.
    FRUnitVector GetDirection() const { return m_direction; }

private:
    std::vector<double> m_radii;
    std::vector<CflSample> m_positions;
    FRUnitVector m_direction;
};

class AFR_API CflEdgeChamfer : public CflGeom {
public:
    CflEdgeChamfer(int convexity, double width, double angle1, double angle2)
        : CflGeom(convexity), m_width(width), m_angle1(angle1), m_angle2(angle2) {}
    int GetGeomType() const override { return CFL_EDGE_CHAMFER; }
    /// The width of the chamfer face, from one spring edge to the other.
    double GetWidth() const { return m_width; }
    /// The angles (radians) the chamfer face makes with the first and the second support, in
    /// the triangle that the chamfer cuts off the sharp edge.
    double GetAngle1() const { return m_angle1; }
    double GetAngle2() const { return m_angle2; }

private:
    double m_width;
    double m_angle1;
    double m_angle2;
};

/// The face where edge fillets meet at a vertex.
class AFR_API CflVertexBlend : public CflGeom {
public:
    explicit CflVertexBlend(int convexity) : CflGeom(convexity) {}
    int GetGeomType() const override { return CFL_VERTEX_BLEND; }
};

/// The face where edge chamfers meet at a vertex.
class AFR_API CflVertexChamfer : public CflGeom {
public:
    explicit CflVertexChamfer(int convexity) : CflGeom(convexity) {}
    int GetGeomType() const override { return CFL_VERTEX_CHAMFER; }
};
