// Names of error codes and the fault raised by reading the value of an error result.
#include "platform/kernel/Result.h"

#include <stdexcept>

namespace kernel {

// Turns error codes into fixed text and raises the fault for a result whose value is read without
// a check. Result<T>::check() hands the stored Error to throwBadResultAccess, which puts the
// code's name before the error's own message, so NotFound with "no face" ends in "NotFound: no
// face".
const char* errorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidArgument: return "InvalidArgument";
    case ErrorCode::FileNotFound: return "FileNotFound";
    case ErrorCode::EmptyFile: return "EmptyFile";
    case ErrorCode::NotStepFile: return "NotStepFile";
    case ErrorCode::NoSolid: return "NoSolid";
    case ErrorCode::ReadFailed: return "ReadFailed";
    case ErrorCode::WriteFailed: return "WriteFailed";
    case ErrorCode::OperationFailed: return "OperationFailed";
    case ErrorCode::InvalidResult: return "InvalidResult";
    case ErrorCode::EmptyResult: return "EmptyResult";
    case ErrorCode::NotFound: return "NotFound";
    case ErrorCode::KernelFailure: return "KernelFailure";
    case ErrorCode::BadStepData: return "BadStepData";
    case ErrorCode::ReaderCrashed: return "ReaderCrashed";
    case ErrorCode::ReaderTimedOut: return "ReaderTimedOut";
    case ErrorCode::OperationTimedOut: return "OperationTimedOut";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast. Without a default
  // label, compilers can warn when a new code has no case.
  return "Unknown";
}

namespace detail {

void throwBadResultAccess(const Error& error) {
  throw std::logic_error(std::string("value of a failed kernel result read: ") + errorCodeName(error.code) +
                         ": " + error.message);
}

}  // namespace detail
}  // namespace kernel
