// The verdict of the korvath program on a rebuilt part: whether it is the imported part, told
// by the solids the written file holds, their volume against the imported one, and the
// comparison of their shapes (mass properties and the two boolean differences).
#pragma once

#include "platform/kernel/ShapeComparison.h"

#include <cstddef>
#include <string>

namespace korvathtools {

/// How far the rebuilt volume may lie from the imported one, relative to it, for the rebuild
/// to count as the same part.
inline constexpr double kVolumeTolerance = kernel::kShapeVolumeTolerance;

struct RebuildVerdict {
    bool same = false;
    /// |rebuilt - imported| / imported.
    double relativeDifference = 0.0;
    /// How the rebuilt part differs, with the figures; empty when it is the same.
    std::string difference;
};

/// The rebuilt part is the imported part when it is one solid whose volume lies within
/// kVolumeTolerance of the imported volume (which is positive: the import check sees to that)
/// and, when shape is given, whose shape the comparison finds the imported one's (the
/// comparison's reference is the imported solid).
RebuildVerdict JudgeRebuild(double importedVolume, double rebuiltVolume, std::size_t rebuiltSolids,
                            const kernel::ShapeComparison* shape = nullptr);

/// One difference the comparison found, as the user reads it: "the centre of mass moved by
/// 17 mm (tolerance 0.000141 mm)".
std::string DescribeShapeDifference(const kernel::ShapeDifference& difference);

}  // namespace korvathtools
