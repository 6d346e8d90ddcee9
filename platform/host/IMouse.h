// IMouse: the mouse of a model view. It has no calls of its own: it offers its events
// (DMouseEvents) through IProvideClassInfo2 and IConnectionPointContainer.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IMouse : IDispatch {
    KORVATH_DECLARE_IID(IMouse, IDispatch, "{44A35B95-8F75-4D6E-99A9-B0A0F2C0BAAC}");
};
