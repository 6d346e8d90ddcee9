// The body under construction that a part document offers as a tear-off of its own.
#pragma once

#include "platform/host/IBodyBuilder.h"

namespace hoststandin::detail {

class HostDocument;

/// A new IBodyBuilder of the part document (one reference) into object; E_NOINTERFACE for a
/// document that is no part.
HRESULT QueryBodyBuilder(HostDocument& document, void** object);

}  // namespace hoststandin::detail
