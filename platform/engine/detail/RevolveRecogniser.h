// The engine's revolve rules on a solid's B-rep: the common axis of faces of revolution, the
// coaxial chain of faces a few seed faces belong to, and a revolve's angle and half-section.
//
// The half-section lies in a half-plane through the axis: the meridians of the revolved faces
// and of the flat rings and discs between them, closed to the axis (a boss, a hole) or, where
// the feature was cut into or raised from a surface of revolution (a groove in a shaft, a
// collar on it), along that surface. Revolved about the axis by the angle it gives the
// feature's volume.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

/// An axis: a point on it and its unit direction.
struct RevolveAxis {
    kernel::Point point;
    kernel::Vector direction;
};

/// The common axis of the faces of revolution among faces: from the surfaces' own axes (and
/// the centres of spheres), or with fromEdges from the circles that bound the faces. None
/// when the faces have no axis or several.
std::optional<RevolveAxis> CommonAxis(const std::vector<kernel::Shape>& faces, bool fromEdges);

/// A face of revolution about the axis (cylinder, cone, sphere, torus, surface of revolution),
/// and a planar face square to it bounded only by circles about it (a ring or a disc).
bool RevolvesAbout(const kernel::Shape& face, const RevolveAxis& axis);
bool FlatAbout(const kernel::Shape& face, const RevolveAxis& axis, const kernel::Shape& solid);

/// The faces of solid chained to the seeds about their common axis: faces of revolution,
/// flats, and the faces that end the chain. None when the seeds have no common axis.
struct RevolvedChain {
    RevolveAxis axis;
    std::vector<kernel::Shape> revolved;
    std::vector<kernel::Shape> flats;
    std::vector<kernel::Shape> ends;
};
std::optional<RevolvedChain> ChainOfSeeds(const kernel::Shape& solid, const std::vector<kernel::Shape>& seeds,
                                          const std::vector<kernel::Shape>& stops);

/// A revolve of the faces: the axis (running from centre1 to centre2), the angle, and the
/// half-section at the start of the sweep (a planar face; the sweep turns it about the axis
/// the right-handed way).
struct RevolveFound {
    RevolveAxis axis;
    double angle = 0.0;
    kernel::Point centre1;
    kernel::Point centre2;
    kernel::Shape profile;
};
std::optional<RevolveFound> FindRevolve(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                        bool axisFromEdges);

/// The angle of a full revolve, as the system writes it.
inline constexpr double kFullRevolve = 6.2831853071796;

}  // namespace enginestandin::detail
