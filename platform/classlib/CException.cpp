// Exception classes and their throw helpers.
#include "platform/classlib/CException.h"

// Gives the exception classes their runtime type data and fixed what() texts, and lets other code
// throw them by value through two helpers, leaving nothing for the catcher to delete.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

const char* CException::what() const noexcept { return "class library exception"; }
const char* CInvalidArgException::what() const noexcept { return "invalid argument"; }
const char* CUserException::what() const noexcept { return "operation stopped by the user"; }

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowUserException() { throw CUserException(); }
