// Export marker of the shared environment library KVSHARU. The project builds with hidden
// visibility; what the loader and the other libraries call is marked KVSHARU_API.
#pragma once

#define KVSHARU_API __attribute__((visibility("default")))
