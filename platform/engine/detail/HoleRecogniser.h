// The hole recogniser: the walls of revolution of a solid (cylinders and cones, concave for
// holes and convex for bosses) grouped into hole features, with their extent along the axis,
// how far round they go, the edges round them, and the planar floors and steps between them.
#pragma once

#include "platform/engine/FRHoleControls.h"
#include "platform/engine/detail/HoleModel.h"

#include <memory>

namespace enginestandin::detail {

/// The hole features of the body's solid; null for a body that is not one solid. Each host
/// face a feature, floor or step touches gets its wrapper now, so that the wrappers find their
/// faces again after the body changed.
std::shared_ptr<HoleModel> RecogniseHoleFeatures(const MOD_BODY& body, const FRHoleRecognizerControls& controls);

}  // namespace enginestandin::detail
