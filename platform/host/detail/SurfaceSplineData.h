// The B-spline definition of a face's surface, offered by the surface as a tear-off.
#pragma once

#include "platform/host/ISurfaceSplineData.h"
#include "platform/host/detail/HostState.h"
#include "platform/kernel/Shape.h"

#include <functional>
#include <memory>

namespace hoststandin::detail {

/// A new ISurfaceSplineData of the surface (one reference) into object; face gives the face
/// the surface lies under (a null shape when the face is gone).
HRESULT QuerySurfaceSplineData(IUnknown* surface, const std::shared_ptr<HostState>& state,
                               std::function<kernel::Shape()> face, void** object);

}  // namespace hoststandin::detail
