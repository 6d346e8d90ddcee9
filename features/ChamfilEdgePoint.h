// ChamfilEdgePoint: a point on an edge to be filleted again, with the flag that tells a short
// edge (picked by entity before by point).
#pragma once

#include "geometry/FRPosition.h"

/// Edges shorter than this (plus FR_RESABS) are short edges.
inline constexpr double kChamfilShortEdgeLength = 0.02;

struct ChamfilEdgePoint {
    FRPosition m_Point;
    /// 1 for an edge shorter than kChamfilShortEdgeLength + FR_RESABS.
    unsigned char m_bShortEdge = 0;
};
