// KORVATH_ADDRESS_SANITIZER is defined in a build under the address sanitizer, by GCC's or
// Clang's own sign of it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KORVATH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVATH_ADDRESS_SANITIZER 1
#endif
#endif
