// Export marker of the geometry value library TRXUtils. The project builds with
// hidden visibility; everything the other libraries call is marked TRX_API.
#pragma once

#define TRX_API __attribute__((visibility("default")))
