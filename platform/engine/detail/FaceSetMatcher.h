// Rigid matching of a set of faces of one solid against the faces of another: a motion
// proposed from two distinctive faces of the set and two like faces of the other solid, kept
// when it carries every face of the set onto a face of the same kind, size, place and
// direction; and the images of other faces and edges under it.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <vector>

namespace enginestandin::detail {

/// p' = rotation · p + shift.
struct RigidMotion {
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    kernel::Vector shift;
    kernel::Point apply(const kernel::Point& p) const;
    kernel::Vector turn(const kernel::Vector& v) const;
};

struct FaceSetMatch {
    RigidMotion motion;
    std::vector<kernel::Shape> faces;  ///< the images, in the set's order
};

/// The key entities of a template: faces or edges of its solid.
struct FaceSetTemplateShape {
    kernel::Shape solid;
    std::vector<kernel::Shape> faces;
    std::vector<std::pair<long long, kernel::Shape>> keyed;
};

/// Every place of target where the set occurs; no face of target is in two places.
std::vector<FaceSetMatch> MatchFaceSet(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                       const kernel::Shape& target);

/// The face (edge) of target that the face (edge) of the template's solid lands on; null when none.
kernel::Shape ImageOf(const kernel::Shape& entity, const RigidMotion& motion, const kernel::Shape& target);

}  // namespace enginestandin::detail
