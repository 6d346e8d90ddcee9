// The key functors of the keyed lists: each turns an element into the untyped 64-bit key
// under which the list's hash index files it. Their layout (one table of virtual operations,
// no data) is shared with the recognition engine.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

/// The abstract key of an element of type T.
template <class T>
class basekey {
public:
    virtual void* key(T value) const = 0;
};

/// The element itself: a pointer as it is, an integer sign-extended to 64 bits.
template <class T>
class voidkey : public basekey<T> {
public:
    void* key(T value) const override {
        static_assert(std::is_pointer_v<T> || std::is_integral_v<T>, "voidkey serves pointers and integers");
        if constexpr (std::is_pointer_v<T>)
            return const_cast<void*>(static_cast<const volatile void*>(value));
        else
            return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
    }
};

/// floor(1e8 x) as a signed 64-bit integer: reals closer than 1e-8 mostly share a key.
class doublekey : public basekey<double> {
public:
    void* key(double value) const override {
        const double scaled = std::floor(1e8 * value);
        // Out of the 64-bit range (or not a number) the key saturates instead of overflowing.
        constexpr double kLimit = 9.2e18;
        const double bounded = std::isnan(scaled) ? 0.0 : std::fmax(-kLimit, std::fmin(kLimit, scaled));
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(bounded));
    }
};

/// The same key, 0, for every value.
template <class T>
class constkey : public basekey<T> {
public:
    void* key(T) const override { return nullptr; }
};
