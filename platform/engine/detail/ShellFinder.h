// The shell rules: walls of one thickness, each inner face the offset of an outer face (a
// parallel plane, or a coaxial cylinder), the inner faces joined along concave edges round a
// hollow that opens through the faces they meet along convex edges (the lip). The shell is
// proved by filling the hollow.
#pragma once

#include "platform/engine/detail/BodyEdit.h"
#include "platform/kernel/Shape.h"

#include <memory>
#include <optional>
#include <vector>

namespace enginestandin::detail {

struct ShellShape {
    kernel::Shape source;
    std::vector<kernel::Shape> inner;
    std::vector<kernel::Shape> lips;
    double thickness = 0.0;
    /// The hollow filled in source; null when it could not be.
    std::shared_ptr<const Edit> proof;
};

/// The shell of the solid that the clue face is a wall face of (inside or out); none when
/// the face is not one, or the hollow cannot be filled.
std::optional<ShellShape> FindShell(const kernel::Shape& solid, const kernel::Shape& clue);

/// The hollow of the shell (its faces given on solid) filled.
std::optional<Edit> FillShell(const kernel::Shape& solid, const ShellShape& shell);

}  // namespace enginestandin::detail
