// The status area's progress bar that the host application lends to the add-in.
#pragma once

#include "platform/host/IUserProgressBar.h"
#include "platform/host/detail/HostState.h"

#include <memory>

namespace hoststandin::detail {

/// A new IUserProgressBar over the application's one bar (one reference) into bar.
HRESULT NewUserProgressBar(const std::shared_ptr<HostState>& state, IUserProgressBar** bar);

}  // namespace hoststandin::detail
