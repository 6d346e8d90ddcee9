// The hole wizard's names of its standards and fastener types, by the numbers the hole-wizard
// calls take: a standard by its index, a fastener type by its family (generic hole type), its
// standard and its number.
#pragma once

#include <string>

namespace hoststandin::detail {

/// The standard's name; empty for an index of none.
std::wstring HoleStandardName(long standard);
/// The fastener type's name; empty when the standard has no such fastener type in the family.
std::wstring HoleFastenerTypeName(long genericType, long standard, long fastenerType);

}  // namespace hoststandin::detail
