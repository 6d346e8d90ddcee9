// The view transform that the host's view events deliver: 13 doubles, kept in one module-wide
// buffer until the next event.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/com/Variant.h"

/// Copies the first 13 doubles of the array in value (VT_ARRAY | VT_R8, or a reference to
/// one) into the view transform buffer and returns the buffer; null, the buffer unchanged,
/// when value holds no such array of at least 13 doubles. The array stays with its owner.
KORVAXFUNC_API double* ReadViewTransformArray(const VARIANT& value);
