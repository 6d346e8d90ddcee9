// The volume of every solid body of a host part, from the host's mass properties.
#pragma once

#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"

namespace testsupport {

/// The total volume of the solid bodies of the part; 0 when it has none or is no part.
inline double HostBodiesVolume(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    CComVariant bodies;
    if (!part || FAILED(part->GetBodies(&bodies)) || (bodies.vt & VT_ARRAY) == 0 || bodies.parray == nullptr)
        return 0.0;
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(bodies.parray, 1, &lower);
    SafeArrayGetUBound(bodies.parray, 1, &upper);
    double total = 0.0;
    for (LONG i = lower; i <= upper; ++i) {
        IDispatch* element = nullptr;
        if (FAILED(SafeArrayGetElement(bodies.parray, &i, &element)) || element == nullptr) continue;
        CComPtr<IDispatch> held;
        held.Attach(element);
        CComQIPtr<IBody2> body(held);
        double values[12] = {};
        if (body && SUCCEEDED(body->GetMassProperties(1.0, values))) total += values[3];
    }
    return total;
}

}  // namespace testsupport
