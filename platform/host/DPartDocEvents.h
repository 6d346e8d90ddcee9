// DPartDocEvents: the outgoing event interface of a part document (hostapi::kPartEvent...). A sink is an
// IDispatch that answers this id; the host calls its Invoke with the event's dispatch id.
#pragma once

#include "platform/com/ComInterfaces.h"

struct DPartDocEvents : IDispatch {
    KORVATH_DECLARE_IID(DPartDocEvents, IDispatch, "{E6597C98-522A-4329-BB42-D4D813FC1527}");
};
