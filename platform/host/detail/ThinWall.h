// The wall of a thin extrusion or a thin revolve: the boundary of each region grown into a wall
// outside, inside, about or on both sides of it, swept as the region would be, in place of the
// region swept whole.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/windows/WinTypes.h"

#include <string>

namespace hoststandin::detail {

/// The wall of a thin feature (see IModelDoc2::InsertBossExtrusionThin).
struct ThinWall {
    bool thin = false;
    double thickness1 = 0.0;
    double thickness2 = 0.0;
    LONG type = 0;  ///< hostapi::kThinWall...
    bool capEnds = false;
    double capStart = 0.0;
    double capEnd = 0.0;
    LONG option = 0;  ///< kept as it came
};

/// Why the wall cannot be made; empty when it can (or the feature is not thin).
std::string RefusalOf(const ThinWall& wall);

/// The walls that the boundary of region makes out of swept (region swept along d, both
/// directions together), by the wall's thickness and type; with capped ends, closed by plates
/// at the start (the region's plane) and at depth along d.
kernel::Result<kernel::Shape> ThinWallOf(const kernel::Shape& swept, const kernel::Shape& region, const kernel::Vector& d,
                                         double depth, const ThinWall& wall);

/// The walls that the boundary of a region makes out of what the region turns out about the
/// axis, open where the turn starts and ends (a full turn has no ends and is refused).
kernel::Result<kernel::Shape> RevolvedThinWallOf(const kernel::Shape& turned, const kernel::Axis& axis,
                                                 const ThinWall& wall);

}  // namespace hoststandin::detail
