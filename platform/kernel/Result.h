// Results of kernel calls: a value or an error with a reason, never an exception.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kernel {

enum class ErrorCode {
  InvalidArgument,  ///< null shape, wrong shape type, out-of-range number
  FileNotFound,
  EmptyFile,
  NotStepFile,
  NoSolid,          ///< a file or a result without any solid
  ReadFailed,
  WriteFailed,
  OperationFailed,  ///< the modelling algorithm gave up
  InvalidResult,    ///< the algorithm gave a shape that fails the validity check or the volume check
  EmptyResult,      ///< the operation left nothing
  NotFound,         ///< no corresponding entity
  KernelFailure,    ///< an exception inside OpenCASCADE
  BadStepData,      ///< a STEP file whose content is faulty or out of range, refused before it is used
  ReaderCrashed,    ///< the STEP reader's process died: a crash inside the kernel's reader, or out of memory
  ReaderTimedOut,   ///< the STEP reader's process ran past its time limit and was stopped
  OperationTimedOut,  ///< a modelling operation ran past its time limit or the run's budget
};

/// "InvalidArgument", "FileNotFound", ...
const char* errorCodeName(ErrorCode code);

struct Error {
  ErrorCode code = ErrorCode::OperationFailed;
  std::string message;
};

/// A value of T or an Error. Reading the value of an error result is a
/// programming fault and throws std::logic_error with the error's message.
template <class T>
class [[nodiscard]] Result {
public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    check();
    return std::get<0>(m_state);
  }
  T& value() & {
    check();
    return std::get<0>(m_state);
  }
  T&& value() && {
    check();
    return std::get<0>(std::move(m_state));
  }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return std::addressof(value()); }
  T* operator->() { return std::addressof(value()); }

  T valueOr(T fallback) const { return ok() ? std::get<0>(m_state) : std::move(fallback); }

  /// The error; an empty OperationFailed error for a successful result.
  const Error& error() const {
    static const Error none{};
    return ok() ? none : std::get<1>(m_state);
  }

private:
  void check() const;
  std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
  Result() = default;
  Result(Error error) : m_error(std::move(error)) {}

  bool ok() const { return !m_error.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    static const Error none{};
    return m_error ? *m_error : none;
  }

private:
  std::optional<Error> m_error;
};

using Status = Result<void>;

namespace detail {
[[noreturn]] void throwBadResultAccess(const Error& error);
}

template <class T>
void Result<T>::check() const {
  if (!ok()) detail::throwBadResultAccess(std::get<1>(m_state));
}

/// Shorthand for an error result.
inline Error makeError(ErrorCode code, std::string message) { return Error{code, std::move(message)}; }

}  // namespace kernel
