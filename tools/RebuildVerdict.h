// The verdict of the korvath program on a rebuilt part: whether it is the imported part, told
// by the solids the written file holds and their volume against the imported one.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace korvathtools {

/// How far the rebuilt volume may lie from the imported one, relative to it, for the rebuild
/// to count as the same part.
inline constexpr double kVolumeTolerance = 1e-6;

struct RebuildVerdict {
    bool same = false;
    /// |rebuilt - imported| / imported.
    double relativeDifference = 0.0;
    /// How the rebuilt part differs, with the figures; empty when it is the same.
    std::string difference;
};

/// The rebuilt part is the imported part when it is one solid whose volume lies within
/// kVolumeTolerance of the imported volume (which is positive: the import check sees to that).
inline RebuildVerdict JudgeRebuild(double importedVolume, double rebuiltVolume, std::size_t rebuiltSolids) {
    RebuildVerdict verdict;
    verdict.relativeDifference = std::fabs(rebuiltVolume - importedVolume) / importedVolume;
    char text[256];
    if (rebuiltSolids != 1) {
        std::snprintf(text, sizeof text, "it holds %zu solids, the imported part one", rebuiltSolids);
        verdict.difference = text;
    } else if (!(verdict.relativeDifference <= kVolumeTolerance)) {
        // Written so that a difference that is no number (NaN) differs too.
        std::snprintf(text, sizeof text,
                      "volume %.9g m^3 against %.9g m^3, relative difference %.3g beyond the tolerance %g",
                      rebuiltVolume, importedVolume, verdict.relativeDifference, kVolumeTolerance);
        verdict.difference = text;
    }
    verdict.same = verdict.difference.empty();
    return verdict;
}

}  // namespace korvathtools
