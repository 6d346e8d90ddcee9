// The verdict's judgement and its wording.
#include "tools/RebuildVerdict.h"

#include <cmath>
#include <cstdio>

namespace korvathtools {

std::string DescribeShapeDifference(const kernel::ShapeDifference& difference) {
    char text[256];
    switch (difference.aspect) {
    case kernel::ShapeAspect::Volume:
        std::snprintf(text, sizeof text, "the volume differs by %.3g of the imported (tolerance %g)", difference.measured,
                      difference.allowed);
        break;
    case kernel::ShapeAspect::Area:
        std::snprintf(text, sizeof text, "the surface area differs by %.3g of the imported (tolerance %g)",
                      difference.measured, difference.allowed);
        break;
    case kernel::ShapeAspect::Centre:
        std::snprintf(text, sizeof text, "the centre of mass moved by %.3g mm (tolerance %.3g mm)",
                      difference.measured * 1e3, difference.allowed * 1e3);
        break;
    case kernel::ShapeAspect::Moments:
        std::snprintf(text, sizeof text,
                      "the moments of inertia about the centre differ by %.3g of the largest (tolerance %g)",
                      difference.measured, difference.allowed);
        break;
    case kernel::ShapeAspect::ReferenceOnly:
        std::snprintf(text, sizeof text, "the imported minus the rebuilt part leaves %.3g m^3 (tolerance %.3g m^3)",
                      difference.measured, difference.allowed);
        break;
    case kernel::ShapeAspect::CandidateOnly:
        std::snprintf(text, sizeof text, "the rebuilt minus the imported part leaves %.3g m^3 (tolerance %.3g m^3)",
                      difference.measured, difference.allowed);
        break;
    }
    return text;
}

RebuildVerdict JudgeRebuild(double importedVolume, double rebuiltVolume, std::size_t rebuiltSolids,
                            const kernel::ShapeComparison* shape) {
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
    } else if (shape != nullptr) {
        // The volumes agree (the check above has the last word on them): what else the
        // comparison found is the difference.
        for (const kernel::ShapeDifference& found : shape->differences) {
            if (found.aspect == kernel::ShapeAspect::Volume) continue;
            if (!verdict.difference.empty()) verdict.difference += "; ";
            verdict.difference += DescribeShapeDifference(found);
        }
    }
    verdict.same = verdict.difference.empty();
    return verdict;
}

}  // namespace korvathtools
