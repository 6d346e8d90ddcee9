// The mass-property check with the kernel's tolerances of one shape.
#include "diagnostics/MassPropertyCheck.h"

#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/ShapeComparison.h"

#include <algorithm>
#include <cmath>

// Takes the centroid, volume, area and moments of a part's body from the host and judges whether
// two such readings describe the same solid. A caller takes one snapshot before an operation and
// one after, then hands both to the comparison, which scales its tolerances by the first. The two
// functions share nothing but the snapshot, and the indexes used in the comparison rely on the
// order of its twelve values.
std::optional<HostMassSnapshot> TakeHostMassSnapshot(IModelDoc* model) {
    CComQIPtr<IPartDoc> part(model);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return std::nullopt;
    HostMassSnapshot snapshot;
    if (body->GetMassProperties(1.0, snapshot.values.data()) != S_OK) return std::nullopt;
    double box[6] = {};
    // A box the host cannot give leaves size at 0, and the comparison then accepts no shift of the
    // centre at all.
    if (body->GetBox(box) == S_OK)
        snapshot.size = std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                                  (box[5] - box[2]) * (box[5] - box[2]));
    return snapshot;
}

int CompareHostMassSnapshots(const std::optional<HostMassSnapshot>& before,
                             const std::optional<HostMassSnapshot>& after) {
    if (!before || !after) return before.has_value() == after.has_value() ? 0 : 1;
    const auto& a = before->values;
    const auto& b = after->values;
    // Written so that a figure that is no number counts as beyond its tolerance.
    const auto beyond = [](double measured, double allowed) { return !(measured <= allowed); };
    if (beyond(std::fabs(b[3] - a[3]), kernel::kShapeVolumeTolerance * std::fabs(a[3]))) return 1;
    if (beyond(std::fabs(b[4] - a[4]), kernel::kShapeAreaTolerance * std::fabs(a[4]))) return 1;
    const double shift = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                   (b[2] - a[2]) * (b[2] - a[2]));
    if (beyond(shift, kernel::kShapeCentreTolerance * before->size)) return 1;
    // The largest of Ixx, Iyy and Izz scales the check of all six, since a product of inertia can
    // be zero and would then allow itself no deviation.
    double largest = 0.0;
    for (int k = 6; k < 9; ++k) largest = std::max(largest, std::fabs(a[k]));
    for (int k = 6; k < 12; ++k)
        if (beyond(std::fabs(b[k] - a[k]), kernel::kShapeMomentTolerance * largest)) return 1;
    return 0;
}
