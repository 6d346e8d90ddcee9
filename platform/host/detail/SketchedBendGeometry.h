// The solid of a sketched bend ("SketchBend"): a flat sheet bent along the line of a sketch
// drawn on one of its faces, the side with the fixed face staying where it is.
#pragma once

#include "platform/host/detail/Sketch.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

#include <vector>

namespace hoststandin::detail {

/// Where the bend lies against its line: centred on it (0), the flange's outer face through it
/// (1, material inside), the flange's inner face through it (2, material outside), or the bend
/// starting at it (3, bend outside). 4 is the definition's other number for the centre line,
/// which a copy hands back to the creation as 0.
inline constexpr double kSketchedBendCentreLine = 0;
inline constexpr double kSketchedBendCentreLineOfDefinition = 4;
inline constexpr double kSketchedBendMaterialInside = 1;
inline constexpr double kSketchedBendMaterialOutside = 2;
inline constexpr double kSketchedBendOutside = 3;

struct SketchedBendValues {
    double thickness = 0.0;
    double radius = 0.0;  ///< inner radius
    double angle = 0.0;   ///< radians, above 0 and up to a half-turn
    /// Non-zero: the free side turns towards the side the sketch's face looks to (that face on
    /// the inside of the bend); 0: away from it.
    double direction = 1;
    double position = kSketchedBendCentreLine;
    double kFactor = 0.5;
};

/// The solids with the sheet bent along the sketch's one line. The line lies on a planar face
/// of a sheet of the thickness; the side of it that holds fixedPoint stays, the flat strip of
/// the bend allowance (angle * (radius + kFactor * thickness)) becomes the bend, and the rest
/// turns rigidly by the angle. A line on which the sheet is bent already (a bend of the part
/// of this radius whose axis lies over the line) leaves the solids as they are. An error names
/// what cannot be bent: more than one line, a line off the sheet, a fixed point on the line,
/// a sheet that is not flat across the strip (a cut-out or a wall in the bend).
kernel::Status BendSheetAlongLine(std::vector<kernel::Shape>& solids, const SketchDefinition& sketch,
                                  const kernel::Point& fixedPoint, const SketchedBendValues& values);

}  // namespace hoststandin::detail
