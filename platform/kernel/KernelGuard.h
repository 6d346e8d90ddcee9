// The boundary between the kernel and OpenCASCADE's exceptions: every kernel entry
// runs its OpenCASCADE work through guarded() so that a Standard_Failure (or any
// other exception) becomes an error result and never reaches the caller.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/kernel/Result.h"

namespace kernel::detail {

/// Runs body; an exception it throws comes back as a KernelFailure naming operation.
std::optional<Error> runGuarded(const char* operation, const std::function<void()>& body);

template <class T, class Body>
Result<T> guarded(const char* operation, Body&& body) {
  std::optional<Result<T>> out;
  if (auto failure = runGuarded(operation, [&] { out.emplace(body()); })) return std::move(*failure);
  return std::move(*out);
}

}  // namespace kernel::detail
