// The mass-property check of a developer recognition run: the part's mass properties taken
// before and after, and whether the part kept them, judged as the kernel judges two solids to
// be one shape (volume and area relative to the first, the centre of mass relative to the
// part's size, the moments relative to the largest moment).
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/host/IModelDoc.h"

#include <array>
#include <optional>

/// The host's twelve values at unit density (centroid, volume, area, mass, then the moments
/// Ixx, Iyy, Izz, Ixy, Izx, Iyz) and the diagonal of the body's box.
struct HostMassSnapshot {
    std::array<double, 12> values{};
    double size = 0.0;
};

/// The snapshot of the part's body; none without a part, a body or the host's properties.
KORVAXFUNC_API std::optional<HostMassSnapshot> TakeHostMassSnapshot(IModelDoc* model);

/// 0 when after is the part of before within the tolerances (two missing snapshots agree),
/// else 1.
KORVAXFUNC_API int CompareHostMassSnapshots(const std::optional<HostMassSnapshot>& before,
                                            const std::optional<HostMassSnapshot>& after);
