// DModelViewEvents: the outgoing event interface of a model view (hostapi::kViewEvent...). A sink is an
// IDispatch that answers this id; the host calls its Invoke with the event's dispatch id.
#pragma once

#include "platform/com/ComInterfaces.h"

struct DModelViewEvents : IDispatch {
    KORVATH_DECLARE_IID(DModelViewEvents, IDispatch, "{D5E29B20-2CAE-4146-9CE0-F366E870BBE1}");
};
