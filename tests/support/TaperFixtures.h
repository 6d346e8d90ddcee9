// Turned stocks of discs and frustums about z, trimmed by cuts whose walls run along z: flats
// across the rim and passages through the stock. Sizes in metres; a frustum is given by its
// radius at the bottom and at the top. A helper that cannot build its solid throws
// std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

#include <utility>
#include <vector>

namespace testsupport {

/// A disc about z from z = -discHeight to 0 with a frustum standing on it (bottomRadius at
/// z = 0, topRadius at frustumHeight), both cut off flat where x lies beyond flatAt: the flat
/// meets the disc's side along lines and the cone along a hyperbola.
kernel::Shape discAndFrustumWithFlat(double discRadius, double discHeight, double bottomRadius, double topRadius,
                                     double frustumHeight, double flatAt);

/// A frustum about z from z = 0 (bottomRadius) to height (topRadius); with fromTop its cone is
/// made from the top down, so that the cone's axis runs the other way (and its half angle has
/// the other sign) for the same solid.
kernel::Shape frustumAbout(double bottomRadius, double topRadius, double height, bool fromTop);

/// Two frustums about z, the lower from z = 0 to lowerHeight, the upper standing on it up to
/// lowerHeight + upperHeight, with a passage along z through the whole part whose section is
/// the polygon (x, y corners in order): it runs through the lower frustum and, where it lies
/// under the upper one, rises into it until it leaves through its cone.
kernel::Shape frustumStackWithPassage(double lowerBottomRadius, double lowerTopRadius, double lowerHeight,
                                      double upperBottomRadius, double upperTopRadius, double upperHeight,
                                      const std::vector<std::pair<double, double>>& section);

}  // namespace testsupport
