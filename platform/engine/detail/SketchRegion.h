// What an EAFRSketch holds: the planar region and a host entity whose host makes its bodies.
#pragma once

#include "platform/kernel/Shape.h"
#include "platform/modeler/MOD_FACE.h"

namespace enginestandin::detail {

struct SketchRegion {
    kernel::Shape face;
    MOD_FACE related;
};

}  // namespace enginestandin::detail
