// The extrusion and revolution fits.
#include "modeler/ExtrusionRevolutionFit.h"

#include "modeler/CurveClassification.h"
#include "modeler/SimGeomNumerics.h"
#include "modeler/SurfaceClassification.h"
#include "modeler/detail/SurfaceSampling.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// Recognises swept faces from a grid of surface points, read as two families of lines: rows and
// columns. An extrusion needs one family of planar lines, whose normal becomes the direction, and
// another of straight rulings that meet this direction at one angle. A revolution needs a family
// whose lines are circles with agreeing normals; rows are tried before columns. The face-level
// functions own the grid and sample it, then pass row pointers to the grid functions, which thin
// repeated points from each line before fitting it.
constexpr double kDuplicateTolerance = 1e-6;

// nv rows of nu points, owned here; rows() is what the grid functions take.
class SampleGrid {
public:
    // Points are sized before the row pointers are taken, because resizing them afterwards would
    // leave the pointers dangling. With nu = 5, row 2 starts at point 10. Running out of memory is
    // reported as false, so no exception leaves the fit.
    bool Allocate(int nu, int nv) {
        try {
            m_points.assign(static_cast<std::size_t>(nu) * nv, FRPosition());
            m_rows.resize(nv);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int i = 0; i < nv; ++i) m_rows[i] = m_points.data() + static_cast<std::size_t>(i) * nu;
        return true;
    }
    // The pointers are valid as long as the grid lives and Allocate is not called again.
    FRPosition* const* rows() const { return m_rows.data(); }

private:
    std::vector<FRPosition> m_points;
    std::vector<FRPosition*> m_rows;
};

// Line k of a family: row k (nu points) for family 1, column k (nv points) for family 2.
std::vector<FRPosition> LineOf(FRPosition* const* rows, int nu, int nv, int family, int k) {
    // Returns a copy, so thinning a line leaves the grid untouched. Rows are contiguous and copied
    // whole; a column takes one point from each row.
    std::vector<FRPosition> line;
    if (family == 1) {
        line.assign(rows[k], rows[k] + nu);
    } else {
        line.reserve(nv);
        for (int i = 0; i < nv; ++i) line.push_back(rows[i][k]);
    }
    return line;
}

// The line thinned of all its duplicates; false when the thinning fails.
bool ThinAll(const std::vector<FRPosition>& line, std::vector<FRPosition>& thinned) {
    // The output is given the full input size first, because the thinning writes through a bare
    // pointer, and is then cut to the number of points kept.
    thinned.assign(line.size(), FRPosition());
    int count = 0;
    if (!RemoveAllDuplicatePoints(line.data(), static_cast<int>(line.size()), thinned.data(), count,
                                  kDuplicateTolerance))
        return false;
    thinned.resize(count);
    return true;
}

// The line thinned of its consecutive duplicates; false when the thinning fails.
bool ThinConsecutive(const std::vector<FRPosition>& line, std::vector<FRPosition>& thinned) {
    // A closed line may keep an end point that repeats its start, since the two are not
    // neighbours. FitCircleThroughPoints copes with that by picking distinct points.
    thinned.assign(line.size(), FRPosition());
    int count = 0;
    if (!RemoveDuplicatePoints(line.data(), static_cast<int>(line.size()), thinned.data(), count, kDuplicateTolerance))
        return false;
    thinned.resize(count);
    return true;
}

// False covers a failed thinning as well as points without a common plane; callers treat both
// alike.
bool PlanarLine(const std::vector<FRPosition>& line, FRUnitVector& normal) {
    std::vector<FRPosition> thinned;
    if (!ThinAll(line, thinned)) return false;
    FRPosition point;
    return FitPlaneThroughPoints(thinned.data(), static_cast<int>(thinned.size()), point, normal);
}

// The distinction matters to the caller: NoCircle and Failed let it try the other family, whereas
// Abandon ends the whole fit.
enum class PassResult { Circles, NoCircle, Failed, Abandon };

// One pass of the revolution fit over the lines of a family. Circles: at least one line was a
// circle and all agreed; NoCircle: every line collapsed; Failed: a line was no circle or
// disagreed; Abandon: a thinning failed.
PassResult RevolutionPass(FRPosition* const* rows, int nu, int nv, int family, double tolerance,
                          FRUnitVector& axisDirection, FRPosition& axisPoint) {
    // Family 1 has one line per row, family 2 one per column.
    const int lines = family == 1 ? nv : nu;
    bool haveReference = false;
    FRUnitVector reference;
    for (int k = 0; k < lines; ++k) {
        std::vector<FRPosition> thinned;
        if (!ThinConsecutive(LineOf(rows, nu, nv, family, k), thinned)) return PassResult::Abandon;
        // A circle needs three points, so a collapsed line says nothing for or against a
        // revolution and is passed over.
        if (thinned.size() <= 2) continue;  // collapsed, as at a pole
        FRPosition centre;
        FRVector radiusVector;
        FRUnitVector normal;
        if (!FitCircleThroughPoints(thinned.data(), static_cast<int>(thinned.size()), centre, radiusVector, normal))
            return PassResult::Failed;
        // The first circle supplies both outputs and the reference normal. Later normals are
        // compared by dot product: a tolerance of 0.001 permits about 2.6 degrees, while an
        // opposite normal differs by 2 and fails.
        if (!haveReference) {
            haveReference = true;
            reference = normal;
            axisDirection = normal;
            axisPoint = centre;
            continue;
        }
        // Parallel to the first circle's normal, and of the same sense.
        if (std::fabs((normal % reference) - (normal % normal)) > tolerance) return PassResult::Failed;
    }
    // Having no reference means that no line was left to judge, which must not count as success.
    return haveReference ? PassResult::Circles : PassResult::NoCircle;
}

}  // namespace

bool SampleSurfaceGrid(const MOD_SURFACE& surface, int nu, int nv, FRPosition* const* rows) {
    if (rows == nullptr || nu <= 1 || nv <= 1) return false;
    // Row pointers are checked before sampling, as the visitor below writes through them
    // unchecked.
    for (int i = 0; i < nv; ++i)
        if (rows[i] == nullptr) return false;
    FRParBox box;
    if (surface.isNULL() || !surface.getUVRange(box)) return false;
    // i selects the row and j the place within it, matching the layout LineOf reads. The surface
    // normal is not needed here.
    return simgeom::detail::VisitGrid(surface, box, nu, nv, nu - 1, nv - 1, 0,
                                      [&](int i, int j, const FRPosition& point, const FRUnitVector&) {
                                          rows[i][j] = point;
                                          return true;
                                      });
}

bool FitExtrusionToFace(const MOD_FACE& face, FRUnitVector& direction, double& rulingAngle) {
    if (face.isNULL()) return false;
    SampleGrid grid;
    if (!grid.Allocate(SimGeomGridU, SimGeomGridV)) return false;
    int family = 0;
    // The order matters: the direction search reads the sampled grid, and the ruling check needs
    // the direction and family it found.
    return SampleSurfaceGrid(face.geometry(), SimGeomGridU, SimGeomGridV, grid.rows()) &&
           FindExtrusionDirection(grid.rows(), SimGeomGridU, SimGeomGridV, direction, family) &&
           CheckExtrusionRulings(grid.rows(), SimGeomGridU, SimGeomGridV, family, direction, rulingAngle, 0.001);
}

bool FindExtrusionDirection(FRPosition* const* rows, int nu, int nv, FRUnitVector& direction, int& family) {
    if (rows == nullptr || nu <= 1 || nv <= 1) return false;
    FRUnitVector normal;
    int lines = nv;
    family = 1;
    // The first line decides the family: columns are tried just when row 0 is not planar.
    if (!PlanarLine(LineOf(rows, nu, nv, 1, 0), normal)) {
        if (!PlanarLine(LineOf(rows, nu, nv, 2, 0), normal)) return false;
        family = 2;
        lines = nu;
    }
    // Each call overwrites normal, so the direction returned is that of the last line.
    for (int k = 1; k < lines; ++k)
        if (!PlanarLine(LineOf(rows, nu, nv, family, k), normal)) return false;
    direction = normal;
    return true;
}

bool CheckExtrusionRulings(FRPosition* const* rows, int nu, int nv, int family, const FRUnitVector& direction,
                           double& angle, double tolerance) {
    if (rows == nullptr || (family != 1 && family != 2) || nu <= 1 || nv <= 1) return false;
    // The rulings run across the planar lines, hence the other family.
    const int rulingFamily = family == 1 ? 2 : 1;
    const int rulings = rulingFamily == 1 ? nv : nu;
    double first = 0.0;
    for (int k = 0; k < rulings; ++k) {
        std::vector<FRPosition> thinned;
        if (!ThinAll(LineOf(rows, nu, nv, rulingFamily, k), thinned)) return false;
        FRPosition point;
        FRUnitVector d;
        if (!FitLineThroughPoints(thinned.data(), static_cast<int>(thinned.size()), point, d)) return false;
        // Taking atan2 of the sine and cosine gives an angle from 0 to pi and stays accurate near
        // both ends, where an arccosine loses digits. For d = (0, 0, 1) and direction (0, 0.6,
        // 0.8) it is atan2(0.6, 0.8), about 0.6435.
        double phi = std::atan2((d * direction).len(), d % direction);
        // Makes a straight extrusion report exactly 0 instead of rounding noise.
        if (std::fabs(phi) < 1e-6) phi = 0.0;
        if (k == 0)
            first = phi;
        else if (std::fabs(phi - first) > tolerance)
            return false;
    }
    // The angle of the first ruling stands for all of them, and is written just on success.
    angle = first;
    return true;
}

bool FindRevolutionAxis(const MOD_FACE& face, int nu, int nv, FRUnitVector& axisDirection, FRPosition& axisPoint) {
    if (face.isNULL() || nu <= 1 || nv <= 1) return false;
    SampleGrid grid;
    if (!grid.Allocate(nu, nv)) return false;
    // 0.001 bounds the difference of dot products in RevolutionPass; it is not an angle.
    return SampleSurfaceGrid(face.geometry(), nu, nv, grid.rows()) &&
           FitRevolutionAxisToGrid(grid.rows(), nu, nv, 0.001, axisDirection, axisPoint);
}

bool FitRevolutionAxisToGrid(FRPosition* const* rows, int nu, int nv, double tolerance, FRUnitVector& axisDirection,
                             FRPosition& axisPoint) {
    if (rows == nullptr || nu <= 1 || nv <= 1) return false;
    // Locals are used because a pass may store its first circle and still fail later. The caller's
    // values change on success alone.
    FRUnitVector direction;
    FRPosition point;
    const PassResult rowPass = RevolutionPass(rows, nu, nv, 1, tolerance, direction, point);
    if (rowPass == PassResult::Abandon) return false;
    // Whatever the row pass left in the locals is replaced by the first circle of the column pass.
    if (rowPass != PassResult::Circles) {
        if (RevolutionPass(rows, nu, nv, 2, tolerance, direction, point) != PassResult::Circles) return false;
    }
    axisDirection = direction;
    axisPoint = point;
    return true;
}
