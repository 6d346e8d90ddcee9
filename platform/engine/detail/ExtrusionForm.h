// The extrusions and revolutions the generic builders make from given faces or edges of a
// solid: the region of a planar face (or of a closed loop of edges) swept along its normal as
// far as the walls beside it run, or up to an end face, with a draft when every wall leans by
// one angle; and the revolved volume whose faces turn about one axis. A boss is material of
// the solid, a cut the void against it; each form is proved against the solid.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

struct ExtrusionForm {
    kernel::Shape profile;  ///< the region swept, a planar face
    kernel::Shape solid;
    /// From the face or edges given to the far end of the walls: the profile of the swept
    /// volume lies in its cap whose outward normal this is, and the extrusion runs against it.
    kernel::Vector sweep;
    double depth = 0.0;  ///< 0 for an extrusion up to a face that is not square to it
    double draftAngle = 0.0;
    std::vector<kernel::Shape> walls;
    /// The solid's faces the feature made: they lie on its volume, away from its start.
    std::vector<kernel::Shape> created;
};

/// From a planar face of the solid: a boss's top or a cut's floor.
std::optional<ExtrusionForm> ExtrusionFromFace(const kernel::Shape& solid, const kernel::Shape& face, bool boss);
/// From edges of the solid that close round one planar region; up to the end face when given.
std::optional<ExtrusionForm> ExtrusionFromEdges(const kernel::Shape& solid, const std::vector<kernel::Shape>& edges,
                                                bool boss, const kernel::Shape& endFace = {});
/// From a planar face of the solid up to another face of it.
std::optional<ExtrusionForm> ExtrusionBetween(const kernel::Shape& solid, const kernel::Shape& face,
                                              const kernel::Shape& endFace, bool boss);

struct RevolutionForm {
    kernel::Shape solid;
    kernel::Shape profile;  ///< the section in a half-plane through the axis
    kernel::Axis axis;
    double angle = 0.0;
    std::vector<kernel::Shape> created;
};

/// The full revolution whose faces (turning about one axis) are the given faces of the solid.
std::optional<RevolutionForm> RevolutionFromFaces(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                                  bool boss);

/// The faces turning about the axis of the seed face (a cylinder, cone, sphere, torus or
/// surface of revolution) that join it through each other, and the planar rings across that
/// axis among them; empty for a seed that does not turn about an axis.
std::vector<kernel::Shape> RevolvedChain(const kernel::Shape& solid, const kernel::Shape& seed);

}  // namespace enginestandin::detail
