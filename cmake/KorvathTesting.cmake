# Test registration shared by every directory.
#
#   korvath_add_test(<name> SOURCES <files...> [LIBS <targets...>])
#
# builds one GoogleTest program and registers its tests with CTest. Under the
# sanitizer build, the tests run with leak checking on and any undefined
# behaviour fails them. No test touches the user's own registry store: each
# program gets one in the build tree (tests that need a fresh one set their own).
if(NOT KORVATH_TESTS)
  function(korvath_add_test)
  endfunction()
  return()
endif()

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

set(KORVATH_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/ubsan.supp")

function(korvath_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  # Test names carry the program's name, so `ctest -R <program prefix>` selects a program.
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${KORVATH_SANITIZER_ENV};KORVATH_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVATH_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry/${name}"
               TIMEOUT 120)
endfunction()
