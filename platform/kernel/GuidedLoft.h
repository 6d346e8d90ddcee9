// Lofts that follow a guide curve between their sections.
#pragma once

#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The smooth loft through the sections (faces without holes, at least two, in parallel planes
/// one after another) whose side follows the guide (a wire or an edge) from the first section's
/// boundary to the last one's. Between the sections each cross-section of the plain loft is
/// scaled about the line through the sections' centres so that its boundary meets the guide
/// where the guide crosses its plane. An error when the sections are not parallel or not in
/// order, the guide does not start and end on the first and last sections' boundaries, or it
/// does not cross each plane between them once.
Result<Shape> loftWithGuide(const std::vector<Shape>& sections, const Shape& guide);

}  // namespace kernel
