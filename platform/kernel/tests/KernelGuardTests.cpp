// Exceptions from OpenCASCADE stop at the kernel's boundary.
#include "platform/kernel/KernelGuard.h"

#include <gtest/gtest.h>

#include <Standard_ConstructionError.hxx>

#include <stdexcept>

namespace {

// Runs guarded with two bodies that throw and one that returns, and looks at the Result. An
// OpenCASCADE exception and a standard one both become KernelFailure; for the first the message
// must keep the operation's name, the exception's type and its text. A returned value comes
// through unchanged.
TEST(KernelGuardTest, OpenCascadeFailureBecomesAnErrorResult) {
  auto result = kernel::detail::guarded<int>("test operation", []() -> kernel::Result<int> {
    throw Standard_ConstructionError("null direction");
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, kernel::ErrorCode::KernelFailure);
  EXPECT_NE(result.error().message.find("test operation"), std::string::npos);
  EXPECT_NE(result.error().message.find("Standard_ConstructionError"), std::string::npos);
  EXPECT_NE(result.error().message.find("null direction"), std::string::npos);
}

TEST(KernelGuardTest, StandardExceptionsAndSuccessPassThrough) {
  // std::bad_alloc is no OpenCASCADE exception, yet it too must end as an error result and not
  // leave guarded.
  auto failed = kernel::detail::guarded<int>("other", []() -> kernel::Result<int> { throw std::bad_alloc(); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, kernel::ErrorCode::KernelFailure);
  auto fine = kernel::detail::guarded<int>("fine", []() -> kernel::Result<int> { return 7; });
  ASSERT_TRUE(fine);
  EXPECT_EQ(*fine, 7);
}

}  // namespace
