// DZanthecEvents: the outgoing event interface of the host application (hostapi::kApplicationEvent...). A sink is an
// IDispatch that answers this id; the host calls its Invoke with the event's dispatch id.
#pragma once

#include "platform/com/ComInterfaces.h"

struct DZanthecEvents : IDispatch {
    KORVATH_DECLARE_IID(DZanthecEvents, IDispatch, "{8E197EC3-835B-493A-8183-E9FE52134516}");
};
