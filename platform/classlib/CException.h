// Exceptions of the class library. They are thrown by value and caught by reference
// (catch (CException& e)); they also derive from std::exception so that a stage guard
// catching standard exceptions sees them too.
#pragma once

#include <exception>

#include "platform/classlib/CObject.h"

class CException : public CObject, public std::exception {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    CException(const CException&) : CObject(), std::exception() {}
    CException& operator=(const CException&) { return *this; }
    const char* what() const noexcept override;
};

/// An argument outside what the operation accepts, such as an array index out of range.
class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    const char* what() const noexcept override;
};

/// A failure already reported to the user (a failed dialog data exchange).
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    const char* what() const noexcept override;
};

[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
