// The tear-off through which the host application offers its text-valued user preferences.
#pragma once

#include "platform/host/IZanthecPreferences.h"
#include "platform/host/detail/HostState.h"

#include <memory>

namespace hoststandin::detail {

/// A new IZanthecPreferences of the application (one reference) into object.
HRESULT QueryTextPreferences(IUnknown* application, const std::shared_ptr<HostState>& state, void** object);

}  // namespace hoststandin::detail
