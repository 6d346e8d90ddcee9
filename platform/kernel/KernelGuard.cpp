// Conversion of OpenCASCADE and standard exceptions into kernel errors.
#include "platform/kernel/KernelGuard.h"

#include <Standard_Failure.hxx>

#include <exception>
#include <string>

namespace kernel::detail {

std::optional<Error> runGuarded(const char* operation, const std::function<void()>& body) {
  try {
    body();
    return std::nullopt;
  } catch (const RehearsalFailed&) {
    // RehearsalFailed carries a finished Error out of a rehearsed body. Without this clause the
    // last handler would catch it and replace that error with an unknown exception.
    throw;
  } catch (const Standard_Failure& failure) {
    // The exception's type name is the base of the reason, so a failure with a null or empty
    // message still says what was thrown.
    std::string reason = failure.DynamicType()->Name();
    const char* text = failure.GetMessageString();
    if (text != nullptr && *text != '\0') reason += std::string(": ") + text;
    return Error{ErrorCode::KernelFailure, std::string(operation) + " failed inside the kernel (" + reason + ")"};
  } catch (const std::exception& failure) {
    return Error{ErrorCode::KernelFailure, std::string(operation) + " failed: " + failure.what()};
  } catch (...) {
    return Error{ErrorCode::KernelFailure, std::string(operation) + " failed with an unknown exception"};
  }
}

}  // namespace kernel::detail
