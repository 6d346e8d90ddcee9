// IBody2: the newer form of the body interface, reached by a query on a body; it offers what
// IBody offers.
#pragma once

#include "platform/host/IBody.h"

struct IBody2 : IBody {
    KORVATH_DECLARE_IID(IBody2, IBody, "{61D137F5-8FE0-4BD4-91E3-17699B0284A7}");
};
