// DMouseEvents: the outgoing event interface of the mouse of a model view (hostapi::kMouseEvent...). A sink is an
// IDispatch that answers this id; the host calls its Invoke with the event's dispatch id.
#pragma once

#include "platform/com/ComInterfaces.h"

struct DMouseEvents : IDispatch {
    KORVATH_DECLARE_IID(DMouseEvents, IDispatch, "{511B84EF-1019-41F9-8AB9-47DF2544134B}");
};
