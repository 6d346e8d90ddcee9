// The pattern instance parameters: invariant mass values, directions and solids compared
// under the transform that carries one instance onto another.
#include "recognition/patterns/KorvathPatternFeatureParameter.h"

#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "platform/engine/BodyComparison.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Decides whether one pattern instance, carried by a transform, is the same as another. The
// transform is a record of sixteen reals: rows starting at 0, 4 and 8 turn a vector, and entry 15
// scales it. The other instance's directions and bodies are moved onto this one, while values that
// no rigid motion or mirror changes are compared as they stand. The general parameter tests its
// values and directions before its bodies, so the costly face comparison runs only when all else
// agrees. The hole parameter leaves the general lists empty and compares its own hole data and
// mass values.
constexpr const char* kClassName = "KorvathPatternFeatureParameter";

// The eigenvalues of a symmetric 3 x 3 matrix by Jacobi rotations, ascending.
void SymmetricEigenvalues(double (&a)[3][3], double (&values)[3]) {
    // Each sweep clears the three off-diagonal pairs in turn. Clearing one can refill another, so
    // sweeps repeat until the off-diagonal sum is negligible against the diagonal, and the cap of
    // 50 ends the loop in any case.
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        const double diagonal = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
        if (off <= 1e-15 * diagonal || off == 0.0) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0) continue;
                // t is the smaller root of t² + 2·theta·t − 1 = 0, which keeps the rotation within
                // 45 degrees. For the block 2, 1, 1, 2 theta is 0 and t is 1, so the diagonal
                // becomes 1 and 3 and the off-diagonal 0.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // Columns are turned first, then the rows of that result. Both halves are needed:
                // one alone would leave the matrix unsymmetric and change its eigenvalues.
                for (int k = 0; k < 3; ++k) {
                    const double kp = a[k][p], kq = a[k][q];
                    a[k][p] = c * kp - s * kq;
                    a[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double pk = a[p][k], qk = a[q][k];
                    a[p][k] = c * pk - s * qk;
                    a[q][k] = s * pk + c * qk;
                }
            }
    }
    values[0] = a[0][0];
    values[1] = a[1][1];
    values[2] = a[2][2];
    // The order on the diagonal depends on how the body lies in space; sorting lets two bodies'
    // moments be compared index by index.
    std::sort(values, values + 3);
}

// The vector v (a row vector) moved by the record's matrix and scale, without translation.
PVect MoveVector(const PVect& v, const double* record) {
    // The translation entries are not read, so a direction gives the same result wherever its
    // instance stands.
    const double s = record[15];
    return {(v.x * record[0] + v.y * record[4] + v.z * record[8]) * s,
            (v.x * record[1] + v.y * record[5] + v.z * record[9]) * s,
            (v.x * record[2] + v.y * record[6] + v.z * record[10]) * s};
}

bool SameVector(const PVect& a, const PVect& b) {
    return std::fabs(a.x - b.x) < FR_RESABS && std::fabs(a.y - b.y) < FR_RESABS && std::fabs(a.z - b.z) < FR_RESABS;
}

// Whether other's body, moved by the record, covers every face of mine.
bool SameBodyUnderTransform(IBody* mine, const BodyDescription& described, const BodyDescription& theirs,
                            const double* record) {
    // Their body is the one moved, and the faces found the same must number as many as mine has.
    // The count is copied out before the result is freed.
    BodyDiffResult result;
    CompareBodies(theirs, record, described, result);
    const int same = result.sameCount;
    afr_free_body_diff(result);
    return same == MOD_BODY(mine).num_faces();
}

}  // namespace

// The absolute and the relative test must both pass. Values of 2e-9 and 3e-9 differ by 1e-9, far
// above the 3e-15 allowed for their size, so they are told apart however small both are. Two zeros
// agree, because the relative test admits equality.
bool PatternValuesAgree(double a, double b) {
    const double difference = std::fabs(a - b);
    return difference < FR_RESABS && difference <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

int GetInvariantMassValues(const MOD_BODY& body, double (&values)[6], double (&centroid)[3]) {
    double raw[12] = {};
    // Both outputs are written only after this test, so on failure the caller's arrays keep what
    // they held.
    if (body.isNULL() || FAILED(body.data()->GetMassProperties(1.0, raw))) return 0;
    centroid[0] = raw[0];
    centroid[1] = raw[1];
    centroid[2] = raw[2];
    values[0] = raw[3];
    values[1] = raw[4];
    values[2] = raw[5];
    // The order of the products is XY, ZX, YZ.
    double inertia[3][3] = {{raw[6], raw[9], raw[10]}, {raw[9], raw[7], raw[11]}, {raw[10], raw[11], raw[8]}};
    double principal[3] = {};
    // The moments about the fixed axes change when the body is turned; the principal ones do not.
    // The call overwrites the inertia matrix, which is not used again.
    SymmetricEigenvalues(inertia, principal);
    values[3] = principal[0];
    values[4] = principal[1];
    values[5] = principal[2];
    return 1;
}

// ---- general parameter ------------------------------------------------------------------------

KorvathPatternFeatureParameter::KorvathPatternFeatureParameter(const PatternRealList* values,
                                                               const PatternVectorList* vectors,
                                                               const PatternBodyList* bodies) {
    if (values != nullptr) m_Values = *values;
    if (vectors != nullptr) m_Vectors = *vectors;
    if (bodies != nullptr) m_Bodies = *bodies;
}

KorvathPatternFeatureParameter::~KorvathPatternFeatureParameter() = default;

const char* KorvathPatternFeatureParameter::GetClassName() const { return kClassName; }

unsigned char KorvathPatternFeatureParameter::IsSameUnderTransform(const FRFeatureParameter* other,
                                                                   const double* transform) const {
    if (other == nullptr || transform == nullptr) return 0;
    // The name check is what permits the static cast below. A hole parameter inherits this name
    // and gets through, but its three lists are empty, so one of the count tests refuses it.
    if (other->GetClassName() == nullptr || std::strcmp(other->GetClassName(), kClassName) != 0) return 0;
    const auto* theirs = static_cast<const KorvathPatternFeatureParameter*>(other);
    // A parameter that describes nothing (a feature whose solid could not be read) is the same
    // as nothing: with every list empty all the tests below would pass.
    if (m_Values.num_entry() == 0 && m_Vectors.num_entry() == 0 && m_Bodies.num_entry() == 0) return 0;
    if (theirs->m_Values.num_entry() != m_Values.num_entry()) return 0;
    for (int i = 0; i < m_Values.num_entry(); ++i)
        if (!PatternValuesAgree(theirs->m_Values[i], m_Values[i])) return 0;
    if (theirs->m_Vectors.num_entry() != m_Vectors.num_entry()) return 0;
    // Directions are paired by index, so both instances must list theirs in the same order.
    for (int i = 0; i < m_Vectors.num_entry(); ++i)
        if (!SameVector(MoveVector(theirs->m_Vectors[i], transform), m_Vectors[i])) return 0;
    if (theirs->m_Bodies.num_entry() != m_Bodies.num_entry()) return 0;
    if (m_Bodies.num_entry() == 0) return 1;
    // Set ahead of the loop for the body comparisons in it; parameters without bodies have already
    // been answered.
    SetBodyDiffControls(0.001, 0.0001, 0, 0, 0, 0, 0, -1.0);
    // Bodies are paired by index too. A body that cannot be described makes the instances
    // different, never equal.
    for (int i = 0; i < m_Bodies.num_entry(); ++i) {
        const BodyDescription* mine = Description(i);
        const BodyDescription* other = theirs->Description(i);
        if (mine == nullptr || other == nullptr || !SameBodyUnderTransform(m_Bodies[i], *mine, *other, transform))
            return 0;
    }
    return 1;
}

const BodyDescription* KorvathPatternFeatureParameter::Description(int index) const {
    // A fit compares each instance with many others: its bodies are described once.
    if (m_Descriptions.size() != static_cast<std::size_t>(m_Bodies.num_entry()))
        m_Descriptions.assign(static_cast<std::size_t>(m_Bodies.num_entry()), nullptr);
    // A reference into the cache, so that a new description is stored there. The cache keeps
    // ownership, and the pointer handed out is good only as long as the entry stays. A null entry
    // is tried again on the next call.
    std::shared_ptr<const BodyDescription>& description = m_Descriptions[static_cast<std::size_t>(index)];
    if (description == nullptr && m_Bodies[index] != nullptr) description = DescribeBody(m_Bodies[index]);
    return description.get();
}

// ---- hole parameter ---------------------------------------------------------------------------

KorvathHolePatternFeatureParameter::KorvathHolePatternFeatureParameter(KVFeature* feature) {
    // Without a feature the hole flag stays false, and such a parameter equals nothing, not even
    // itself.
    if (feature == nullptr) return;
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    if (auto* hole = interactive != nullptr ? dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature()) : nullptr) {
        FRUnitVector direction;
        hole->GetDirection(direction);
        m_Hole.direction[0] = direction.x();
        m_Hole.direction[1] = direction.y();
        m_Hole.direction[2] = direction.z();
        m_Hole.radius = hole->GetRadius();
        m_Hole.endCondition = hole->GetEndCondition();
        m_bHasHole = true;
    }
    MOD_BODY solid;
    double centroid[3] = {};
    if (feature->GetFeatureSolid(solid) == 1) GetInvariantMassValues(solid, m_MassValues, centroid);
}

KorvathHolePatternFeatureParameter::KorvathHolePatternFeatureParameter(const PatternHoleData* hole,
                                                                       const double (&massValues)[6]) {
    if (hole != nullptr) {
        m_bHasHole = true;
        m_Hole = *hole;
    }
    std::copy(massValues, massValues + 6, m_MassValues);
}

KorvathHolePatternFeatureParameter::~KorvathHolePatternFeatureParameter() = default;

unsigned char KorvathHolePatternFeatureParameter::IsSameUnderTransform(const FRFeatureParameter* other,
                                                                       const double* transform) const {
    if (transform == nullptr) return 0;
    const auto* theirs = dynamic_cast<const KorvathHolePatternFeatureParameter*>(other);
    // The cast also gives null for a null other, so no separate test is needed.
    if (theirs == nullptr || !m_bHasHole || !theirs->m_bHasHole) return 0;
    const bool withEnd = m_Hole.endCondition != 0;
    if (withEnd != (theirs->m_Hole.endCondition != 0)) return 0;
    const PVect mine{m_Hole.direction[0], m_Hole.direction[1], m_Hole.direction[2]};
    // A unit vector moves by the matrix alone.
    double record[16];
    std::copy(transform, transform + 16, record);
    // With the scale left in, a record that scales by 2 would give a direction of length 2, which
    // matches no unit vector.
    record[15] = 1.0;
    const PVect moved = MoveVector({theirs->m_Hole.direction[0], theirs->m_Hole.direction[1], theirs->m_Hole.direction[2]},
                                   record);
    const PVect reversed{-moved.x, -moved.y, -moved.z};
    // With a nonzero end condition on both sides the opposite sense also counts: a moved direction
    // of (0, 0, -1) then matches (0, 0, 1). With a zero one it does not.
    if (!SameVector(moved, mine) && !(withEnd && SameVector(reversed, mine))) return 0;
    if (!(std::fabs(m_Hole.radius - theirs->m_Hole.radius) < FR_RESABS)) return 0;
    for (int i = 0; i < 6; ++i)
        if (!PatternValuesAgree(m_MassValues[i], theirs->m_MassValues[i])) return 0;
    return 1;
}
