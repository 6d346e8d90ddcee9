// Export marker of the main library KorvaxFunc. The project builds with hidden visibility;
// the entry points and classes that the loader and developer tools reach are KORVAXFUNC_API.
#pragma once

#define KORVAXFUNC_API __attribute__((visibility("default")))
