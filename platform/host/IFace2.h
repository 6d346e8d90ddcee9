// IFace2: the newer form of the face interface, reached by a query on a face; it offers what
// IFace offers.
#pragma once

#include "platform/host/IFace.h"

struct IFace2 : IFace {
    KORVATH_DECLARE_IID(IFace2, IFace, "{4A8BA4D8-DA25-4B75-8E2D-4922B74D81ED}");
};
