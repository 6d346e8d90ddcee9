// Small COM objects shared by the COM layer's tests: an object that counts how many of its
// kind are alive, and interfaces with a derivation chain.
#pragma once

#include "platform/com/ComObject.h"

namespace comtest {

struct IShape : IUnknown {
    KORVATH_DECLARE_IID(IShape, IUnknown, "{6F1B2C3D-0001-4A5B-8C9D-0E1F2A3B4C5D}");
    virtual int Corners() = 0;
};

struct ISolid : IShape {
    KORVATH_DECLARE_IID(ISolid, IShape, "{6F1B2C3D-0002-4A5B-8C9D-0E1F2A3B4C5D}");
    virtual double Volume() = 0;
};

struct IColour : IUnknown {
    KORVATH_DECLARE_IID(IColour, IUnknown, "{6F1B2C3D-0003-4A5B-8C9D-0E1F2A3B4C5D}");
    virtual int Rgb() = 0;
};

/// Offers ISolid (and so IShape) and IColour; counts live instances.
class Cube : public korvath::com::ComObject<ISolid, IColour> {
public:
    Cube() { ++s_alive; }
    ~Cube() override { --s_alive; }

    int Corners() override { return 8; }
    double Volume() override { return 1.0; }
    int Rgb() override { return 0xFF0000; }

    ULONG References() const { return m_refCount; }

    static inline int s_alive = 0;
};

/// The current count of an object, read without changing it.
template <class T>
ULONG RefCountOf(T* object) {
    object->AddRef();
    return object->Release();
}
template <class T>
ULONG RefCountOf(const CComPtr<T>& object) {
    return RefCountOf(object.p);
}

}  // namespace comtest
