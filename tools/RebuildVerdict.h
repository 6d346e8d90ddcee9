// The verdict of the korvath program on a rebuilt part: whether it is the imported part, told
// by the solids the written file holds, their volume against the imported one, their twelve
// mass properties side by side (KVMassProperties under the verdict's tolerances), and the
// volumes of the two boolean differences.
#pragma once

#include "platform/kernel/ShapeComparison.h"
#include "verification/KVMassProperties.h"

#include <cstddef>
#include <string>

namespace korvathtools {

/// How far the rebuilt volume may lie from the imported one, relative to it, for the rebuild
/// to count as the same part.
inline constexpr double kVolumeTolerance = kernel::kShapeVolumeTolerance;
/// The relative tolerances of the mass properties in the verdict: volume, mass and area; each
/// coordinate of the centre of mass (taken from a point the part's size below the imported
/// centre on each axis, so the tolerance is that much of the part's size); each moment (taken
/// about that point).
inline constexpr double kMassTolerance = kernel::kShapeVolumeTolerance;
inline constexpr double kAreaTolerance = kernel::kShapeAreaTolerance;
inline constexpr double kCentreTolerance = kernel::kShapeCentreTolerance;
inline constexpr double kMomentTolerance = kernel::kShapeMomentTolerance;

/// The twelve mass properties of both solids as the verdict compares them. The centre of mass
/// and the moments are taken about the point O that lies the part's size (the diagonal of the
/// imported solid's bounding box) below the imported centre of mass on each axis: no figure
/// of the imported part is then 0 or near it, and a relative tolerance holds for every one.
struct VerdictMassProperties {
    KVMassProperties imported;
    KVMassProperties rebuilt;
    /// O in model space, metres.
    double origin[3] = {0, 0, 0};
    /// The first quantity (1 to 12) that differs, by KVMassProperties::Compare; 0 when none.
    int differs = 0;
};

/// The verdict's tolerances made the shared tolerances of KVMassProperties.
void UseVerdictTolerances();
/// Both solids' mass properties of the comparison, about O, compared under the verdict's
/// tolerances.
VerdictMassProperties MassPropertiesOf(const kernel::ShapeComparison& shape);

struct RebuildVerdict {
    bool same = false;
    /// |rebuilt - imported| / imported.
    double relativeDifference = 0.0;
    /// How the rebuilt part differs, with the figures; empty when it is the same.
    std::string difference;
};

/// The rebuilt part is the imported part when it is one solid whose volume lies within
/// kVolumeTolerance of the imported volume (which is positive: the import check sees to that)
/// and, when shape is given, whose twelve mass properties agree with the imported ones under
/// the verdict's tolerances and whose boolean differences with the imported solid leave no
/// more than kVolumeTolerance of its volume (the comparison's reference is the imported solid).
RebuildVerdict JudgeRebuild(double importedVolume, double rebuiltVolume, std::size_t rebuiltSolids,
                            const kernel::ShapeComparison* shape = nullptr);

/// One difference the comparison found, as the user reads it: "the imported minus the rebuilt
/// part leaves 2.3e-06 m^3 (tolerance 2e-11 m^3)".
std::string DescribeShapeDifference(const kernel::ShapeDifference& difference);

/// What differs of the mass properties, as the user reads it ("the centre of mass moved by
/// 17 mm (tolerance 0.000141 mm on each axis)"), the differing quantities joined by "; "; empty
/// when they agree. With volumeJudged the volume and the mass are left out: the precise volume
/// has judged them already.
std::string DescribeMassDifferences(const VerdictMassProperties& mass, bool volumeJudged = false);

/// The relative difference |rebuilt - imported| / |imported| of one quantity (infinite for an
/// imported 0 against another value).
double RelativeDifference(const VerdictMassProperties& mass, int quantity);

/// What the body comparison behind the face map found: the pairs of like faces of the two parts
/// (a region split into several faces on one side gives a pair for each), the pairs of modified
/// faces, and the faces of either part that share area with no face of the other, with their
/// areas (m^2).
struct FaceComparison {
    int importedFaces = 0;
    int same = 0;
    int modified = 0;
    int onlyImported = 0;
    double onlyImportedArea = 0.0;
    int onlyRebuilt = 0;
    double onlyRebuiltArea = 0.0;
    /// The imported part's surface area.
    double importedArea = 0.0;
};

/// What the face map's comparison finds of the two parts: the faces of either part without a
/// counterpart, where they cover more than the area tolerance (relative to the imported area),
/// as the user reads it; empty when every face of both has one.
std::string DescribeFaceDifferences(const FaceComparison& compared);

}  // namespace korvathtools
