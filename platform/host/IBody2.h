// IBody2: the newer form of the body interface, reached by a query on a body; it offers what
// IBody offers.
#pragma once

#include "platform/host/IBody.h"

struct IBody2 : IBody {
    KORVATH_DECLARE_IID(IBody2, IBody, "{61D137F5-8FE0-4BD4-91E3-17699B0284A7}");

    /// Whether a temporary body is drawn in the document's views (off for a body about to be
    /// handed to a feature, which draws its own copy).
    virtual HRESULT Display(SHORT shown) = 0;
    virtual HRESULT IsDisplayed(SHORT* shown) = 0;
};
