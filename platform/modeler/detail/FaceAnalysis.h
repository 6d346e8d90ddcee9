// What the layer finds out about a face's surface: its kind (from the host surface, or by
// sampling a surface without an analytic kind) and its defining values.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/host/IFace2.h"
#include "platform/modeler/MILDefs.h"

namespace mil::detail {

struct SurfaceShape {
    mil_surf_type kind = MIL_TO_BE_CLASSIFIED;
    bool native = false;    ///< the host surface is of this kind itself
    LONG hostKind = 0;      ///< hostapi::kSurface...
    FRPosition point;       ///< plane point, axis point, cone axis point, centre
    FRUnitVector direction; ///< plane normal (out of the material for a face), axis
    double value1 = 0.0;    ///< radius, major radius
    double value2 = 0.0;    ///< half-angle, minor radius
};

/// The shape of the face's surface; a face without a surface gives kind 4.
SurfaceShape AnalyseFace(IFace2* face);
/// The host kind mapped to the layer's kind.
mil_surf_type KindOfHostSurface(LONG hostKind);

}  // namespace mil::detail
