// The verdict's judgement and its wording.
#include "tools/RebuildVerdict.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace korvathtools {

namespace {

/// The twelve values of one solid's mass properties about O, at unit density.
KVMassProperties AboutPoint(const kernel::MassProperties& mass, const double origin[3]) {
    // d runs from O to this solid's centre of mass, so its components serve both as the first
    // three values and as the offset that moves the moments.
    const double d[3] = {mass.centroid.x - origin[0], mass.centroid.y - origin[1], mass.centroid.z - origin[2]};
    const double m = mass.volume;
    const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // The parallel-axis theorem on the inertia matrix (whose off-diagonal entries carry the
    // products of inertia negated): I_O = I_c + m (|d|^2 E - d d^T).
    double inertia[3][3];
    // With d = (1, 2, 3) and m = 2, squared is 14: the xx entry gains 2 * (14 - 1) = 26, and the
    // xy entry gains 2 * (0 - 1 * 2) = -4.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) inertia[r][k] = mass.inertia[r][k] + m * ((r == k ? squared : 0.0) - d[r] * d[k]);
    // KVMassProperties takes these by position, so the order must stay: centre, volume, area,
    // mass, three moments, then the products xy, zx, yz. Volume stands in twice because at unit
    // density the mass equals it.
    const double values[KVMassProperties::QuantityCount] = {
        d[0],          d[1],          d[2],          mass.volume,   mass.surfaceArea, mass.volume,
        inertia[0][0], inertia[1][1], inertia[2][2], inertia[0][1], inertia[2][0],    inertia[1][2]};
    return KVMassProperties(values);
}

// True when the comparator answers 0 for the pair. The tolerance is read from the shared table at
// the moment of the call, so UseVerdictTolerances must have run first; MassPropertiesOf sees to
// that.
bool Beyond(const VerdictMassProperties& mass, int quantity) {
    return KVMassProperties::PropComparator(mass.imported.GetValue(quantity), mass.rebuilt.GetValue(quantity),
                                            KVMassProperties::GetTolerance(quantity)) == 0;
}

// An empty addition leaves the text alone, so JudgeRebuild can pass a description that found
// nothing without leaving a stray separator or turning an empty verdict into a difference.
void Join(std::string& text, const std::string& more) {
    if (more.empty()) return;
    if (!text.empty()) text += "; ";
    text += more;
}

}  // namespace

// These settings belong to the class, not to one object: they stay in force after the call for
// other users of KVMassProperties in the process.
void UseVerdictTolerances() {
    KVMassProperties::setToleranceCenterOfMassX(kCentreTolerance);
    KVMassProperties::setToleranceCenterOfMassY(kCentreTolerance);
    KVMassProperties::setToleranceCenterOfMassZ(kCentreTolerance);
    KVMassProperties::setToleranceVolume(kMassTolerance);
    KVMassProperties::setToleranceArea(kAreaTolerance);
    KVMassProperties::setToleranceMass(kMassTolerance);
    for (const int moment : {KVMassProperties::MomXX, KVMassProperties::MomYY, KVMassProperties::MomZZ,
                             KVMassProperties::MomXY, KVMassProperties::MomZX, KVMassProperties::MomYZ})
        KVMassProperties::SetTolerance(moment, kMomentTolerance);
}

// The reference is taken as the imported solid and the candidate as the rebuilt one. The
// tolerances are set first because Compare, further down, works with them.
VerdictMassProperties MassPropertiesOf(const kernel::ShapeComparison& shape) {
    UseVerdictTolerances();
    VerdictMassProperties mass;
    // O comes from the imported solid alone and serves both, so a shifted rebuilt centre shows as
    // a difference. With size 0.1 and imported x 0.02, O lies at -0.08 and the imported coordinate
    // is 0.1; a rebuilt centre at 0.021 reads 0.101, a relative difference of 0.01.
    mass.origin[0] = shape.reference.centroid.x - shape.size;
    mass.origin[1] = shape.reference.centroid.y - shape.size;
    mass.origin[2] = shape.reference.centroid.z - shape.size;
    mass.imported = AboutPoint(shape.reference, mass.origin);
    mass.rebuilt = AboutPoint(shape.candidate, mass.origin);
    mass.differs = mass.imported.Compare(mass.rebuilt);
    return mass;
}

double RelativeDifference(const VerdictMassProperties& mass, int quantity) {
    const double a = mass.imported.GetValue(quantity);
    const double b = mass.rebuilt.GetValue(quantity);
    // Equal values leave here first, so 0 against 0 gives 0 and not the NaN of 0 / 0.
    if (a == b) return 0.0;
    if (a == 0.0) return std::numeric_limits<double>::infinity();
    return std::fabs(b - a) / std::fabs(a);
}

std::string DescribeMassDifferences(const VerdictMassProperties& mass, bool volumeJudged) {
    using Q = KVMassProperties;
    // Compare found no quantity out of tolerance, so the separate checks below are not needed.
    if (mass.differs == 0) return {};
    std::string text;
    char line[256];
    // Volume and mass are the same figure at unit density, so one phrase covers both, and the
    // volume is named when it is beyond.
    if (!volumeJudged && (Beyond(mass, Q::Volume) || Beyond(mass, Q::Mass))) {
        const int which = Beyond(mass, Q::Volume) ? Q::Volume : Q::Mass;
        std::snprintf(line, sizeof line, "the %s differs by %.3g of the imported (tolerance %g)",
                      which == Q::Volume ? "volume" : "mass", RelativeDifference(mass, which),
                      Q::GetTolerance(which));
        Join(text, line);
    }
    if (Beyond(mass, Q::SurfaceArea)) {
        std::snprintf(line, sizeof line, "the surface area differs by %.3g of the imported (tolerance %g)",
                      RelativeDifference(mass, Q::SurfaceArea), Q::GetTolerance(Q::SurfaceArea));
        Join(text, line);
    }
    // One axis out of tolerance is enough to report the centre, but the figure given is the whole
    // shift over three axes: 3 mm in x and 4 mm in y read as 5 mm.
    if (Beyond(mass, Q::CenterOfMassX) || Beyond(mass, Q::CenterOfMassY) || Beyond(mass, Q::CenterOfMassZ)) {
        double shift = 0.0;
        double allowed = 0.0;
        for (int axis = Q::CenterOfMassX; axis <= Q::CenterOfMassZ; ++axis) {
            const double d = mass.rebuilt.GetValue(axis) - mass.imported.GetValue(axis);
            shift += d * d;
            // The relative tolerance becomes a length by multiplying it with the imported
            // coordinate; the largest of the three axes is shown.
            allowed = std::fmax(allowed, Q::GetTolerance(axis) * std::fabs(mass.imported.GetValue(axis)));
        }
        // Coordinates are in metres, hence the factor 1e3 for millimetres.
        std::snprintf(line, sizeof line, "the centre of mass moved by %.3g mm (tolerance %.3g mm on each axis)",
                      std::sqrt(shift) * 1e3, allowed * 1e3);
        Join(text, line);
    }
    // The moments are gathered in a list of their own so that they share one introduction and one
    // closing tolerance.
    std::string moments;
    for (int moment = Q::MomXX; moment <= Q::MomYZ; ++moment) {
        if (!Beyond(mass, moment)) continue;
        // The first seven characters of the name are skipped, so each moment's name must be at
        // least that long.
        std::snprintf(line, sizeof line, "%s%s by %.3g", moments.empty() ? "" : ", ", MassPropertyName(moment) + 7,
                      RelativeDifference(mass, moment));
        moments += line;
    }
    if (!moments.empty()) {
        // The tolerance of MomXX speaks for all six, since UseVerdictTolerances gives them the
        // same one. A separate tolerance per moment would make this wording wrong.
        std::snprintf(line, sizeof line, " of the imported (tolerance %g)", Q::GetTolerance(Q::MomXX));
        Join(text, "the moments of inertia differ: " + moments + line);
    }
    return text;
}

// The unit follows the aspect: volume, area and moments are ratios, the centre is a length turned
// from metres into millimetres, and the two boolean leftovers are volumes in cubic metres.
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

// The checks run from coarse to fine and the first that fails supplies the text: number of solids,
// then volume, then the detailed comparison. With a null shape, the first two decide alone.
RebuildVerdict JudgeRebuild(double importedVolume, double rebuiltVolume, std::size_t rebuiltSolids,
                            const kernel::ShapeComparison* shape) {
    RebuildVerdict verdict;
    // Filled in before any check, so the caller gets the figure even when the number of solids
    // already fails. An imported volume of 2 against 1.98 gives 0.01.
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
        // The volumes agree (the check above has the last word on them): the mass properties
        // and the two differences tell the rest.
        Join(verdict.difference, DescribeMassDifferences(MassPropertiesOf(*shape), true));
        // The comparison's other aspects are passed over because the mass properties above already
        // cover them; reporting both would tell the user the same thing twice.
        for (const kernel::ShapeDifference& found : shape->differences)
            if (found.aspect == kernel::ShapeAspect::ReferenceOnly || found.aspect == kernel::ShapeAspect::CandidateOnly)
                Join(verdict.difference, DescribeShapeDifference(found));
    }
    // The text decides the result: whatever adds a message to difference also makes the part count
    // as different.
    verdict.same = verdict.difference.empty();
    return verdict;
}

std::string DescribeFaceDifferences(const FaceComparison& compared) {
    // Both sides are measured against the imported area, so unmatched faces of the rebuilt part
    // get the same allowance.
    const double allowed = kernel::kShapeAreaTolerance * compared.importedArea;
    std::string text;
    char line[256];
    // The negated comparison also reports an area that is NaN. The endings agree with the count:
    // "1 face ... matches", "2 faces ... match".
    if (compared.onlyImported > 0 && !(compared.onlyImportedArea <= allowed)) {
        std::snprintf(line, sizeof line,
                      "%d face%s of the imported part (%.3g m^2) match%s no face of the rebuilt part (tolerance %.3g m^2)",
                      compared.onlyImported, compared.onlyImported == 1 ? "" : "s", compared.onlyImportedArea,
                      compared.onlyImported == 1 ? "es" : "", allowed);
        text = line;
    }
    // Tested independently of the first side, so a face that changed beyond recognition can be
    // reported from both parts.
    if (compared.onlyRebuilt > 0 && !(compared.onlyRebuiltArea <= allowed)) {
        std::snprintf(line, sizeof line,
                      "%d face%s of the rebuilt part (%.3g m^2) match%s no face of the imported part (tolerance %.3g m^2)",
                      compared.onlyRebuilt, compared.onlyRebuilt == 1 ? "" : "s", compared.onlyRebuiltArea,
                      compared.onlyRebuilt == 1 ? "es" : "", allowed);
        if (!text.empty()) text += "; ";
        text += line;
    }
    return text;
}

}  // namespace korvathtools
