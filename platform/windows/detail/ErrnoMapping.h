// Translation of POSIX errno values into the Windows error codes of this layer.
#pragma once

#include "platform/windows/WinTypes.h"

namespace winplatform::detail {

DWORD WindowsErrorFromErrno(int errnoValue);

} // namespace winplatform::detail
