// CflVariableEdgeFillet: its samples.
#include "platform/engine/CflGeom.h"

// The two vectors must be equally long: GetNumSamples counts the radii alone, so a reader using it
// to index the positions would otherwise run past their end.
CflVariableEdgeFillet::CflVariableEdgeFillet(int convexity, std::vector<double> radii,
                                             std::vector<FRPosition> positions, const FRUnitVector& direction)
    : CflGeom(convexity), m_radii(std::move(radii)), m_positions(positions.size()), m_direction(direction) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        m_positions[i].xyz[0] = positions[i].x();
        m_positions[i].xyz[1] = positions[i].y();
        m_positions[i].xyz[2] = positions[i].z();
    }
}
