// Measures of a solid that an operation made from another, taken over what the operation
// changed rather than over the whole solid.
#pragma once

#include <optional>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

class TopoDS_Face;
class TopoDS_Shape;
class gp_Pnt;

namespace kernel::detail {

/// The share of a solid's volume that one of its faces holds, seen from origin (a third of the
/// flux of the position from origin through the face), integrated as the measure of a whole
/// solid integrates each of its faces: the shares of a closed shell's faces add up to its
/// volume whatever the origin. 0 for a face without wires that is no natural restriction.
double faceVolumeShare(const TopoDS_Face& face, const gp_Pnt& origin);

/// The volume of solid, which an operation made from base, taken over the faces it changed:
/// baseVolume less the shares of the faces base holds and solid does not, plus those of the
/// faces solid holds anew, seen from the origin placed as both are, so that the faces left
/// alone count the same on both sides. None where the two are placed apart or base uses a face
/// twice, and, with cheaperOnly, where integrating the changed faces would cost as much as
/// integrating solid whole.
std::optional<double> volumeOverChanges(const TopoDS_Shape& solid, const TopoDS_Shape& base, double baseVolume,
                                        bool cheaperOnly);

/// The volume of shape, which an operation made from base: base's volume (baseVolume, else as
/// volume() knows it), less what the faces
/// base holds and shape does not add to it, plus what the faces shape holds anew add. A
/// solid's volume is the sum of its faces' shares seen from one origin, so the faces the
/// operation left alone need not be integrated again; the sum comes out as the volume of the
/// whole would. The volume is remembered for volume(). The whole is measured when base is not
/// one solid of known volume, or when the two are placed apart or share too few faces for this to save time.
Result<double> volumeBeside(const Shape& shape, const Shape& base, std::optional<double> baseVolume = std::nullopt);

/// checkedSolidResult of result, an operation's change of base, for a result of one solid:
/// its validity checked beside base (checkValidityBeside) and its volume measured beside
/// base (volumeBeside) and remembered. Any other result is checked as checkedSolidResult does.
Result<Shape> checkedSolidBeside(const Shape& result, const char* operation, const Shape& base);

}  // namespace kernel::detail
