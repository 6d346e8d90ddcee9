// Shared vocabulary of the modeler interface layer: surface and convexity codes, control
// numbers, the kernel distance tolerance and the result record of face queries.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

/// The layer's surface kind of a face.
enum mil_surf_type {
    MIL_PLANE = 0,
    MIL_CONE_FAMILY = 1,  ///< a cylinder or a cone
    MIL_SPHERE = 2,
    MIL_TORUS = 3,
    MIL_TO_BE_CLASSIFIED = 4,  ///< no analytic kind of its own
};

/// Convexity codes of an edge as seen from one of its coedges (MOD_COEDGE::edge_mid_convexity).
enum mil_convexity {
    MIL_CONVEX = 0,
    MIL_CONCAVE = 1,
    MIL_CONVEX_TANGENT = 2,   ///< convex, the faces nearly tangent
    MIL_CONCAVE_TANGENT = 3,  ///< concave, the faces nearly tangent
    MIL_SMOOTH = 4,           ///< the faces are tangent
    MIL_CONVEX_MIXED = 5,     ///< convex here, concave elsewhere along the edge
    MIL_CONCAVE_MIXED = 6,    ///< concave here, convex elsewhere along the edge
    MIL_CONVEXITY_UNKNOWN = 7,  ///< a free edge or a failed query
};

/// Curve kinds of MOD_EDGE::analytic_type and MOD_COEDGE::curve_type.
enum mil_curve_type {
    MIL_LINE = 0,
    MIL_CIRCLE = 1,
    MIL_ELLIPSE = 2,
    MIL_SPLINE = 3,
    MIL_OTHER_CURVE = 4,
    MIL_NO_CURVE = -1,
};

/// Controls of mil_set_control_state.
enum MIL_CONTROL_TYPE {
    MIL_RELAXED_BODY_CHECK = 0,  ///< 1: MOD_BODY::check accepts any body that has faces
};

#define MIL_API __attribute__((visibility("default")))

/// The layer's absolute distance tolerance (metres).
extern MIL_API double FR_KERN_RESABS;

/// The value of a face query: a verdict, with the position or unit vector it found.
class MILReturn {
public:
    MILReturn() = default;
    explicit MILReturn(unsigned char verdict) : m_verdict(verdict) {}
    MILReturn(unsigned char verdict, const FRPosition& position) : m_verdict(verdict), m_position(position) {}
    MILReturn(unsigned char verdict, const FRUnitVector& direction) : m_verdict(verdict), m_direction(direction) {}

    unsigned char GetVerdict() const { return m_verdict; }
    const FRPosition& GetPosition() const { return m_position; }
    const FRUnitVector& GetUnitVector() const { return m_direction; }
    explicit operator bool() const { return m_verdict != 0; }

private:
    unsigned char m_verdict = 0;
    FRPosition m_position;
    FRUnitVector m_direction;
};
