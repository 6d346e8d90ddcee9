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

set(KORVATH_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/ubsan.supp"
  # OpenCASCADE allocates through malloc, so the sanitizers see every block.
  "MMGT_OPT=0")

function(korvath_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # The main library's objects come from the one shared library of them (see the top level).
  list(TRANSFORM ARG_LIBS REPLACE "^KorvaxFuncCode$" KorvaxFuncTesting)
  add_executable(${name} ${ARG_SOURCES})
  # A test's own code is cheap to run and dear to compile with its assertion macros: it is built
  # without optimisation whatever the tree's build type; the code under test keeps its flags.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  # Every STEP file a test reads goes through the reader program, and start-up looks for the
  # hole-standards database the build makes.
  add_dependencies(${name} korvath_step_reader hole_standards_db)
  # CTest tests are the program's test suites, named <program>.<suite>, so
  # `ctest -R <program prefix>` selects a program. They are listed when CTest
  # starts, from the built program.
  set(environment "${KORVATH_SANITIZER_ENV};KORVATH_SOURCE_DIR=${PROJECT_SOURCE_DIR};KORVATH_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry/${name}")
  string(REPLACE ";" "|" escaped "${environment}")
  set(cache "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake" CONTENT
"execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
  -D [==[PROGRAM=$<TARGET_FILE:${name}>]==] -D [==[NAME=${name}]==]
  -D [==[WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}]==] -D [==[ENVIRONMENT=${escaped}]==]
  -D TIMEOUT=900 -D [==[CACHE=${cache}]==]
  -P [==[${PROJECT_SOURCE_DIR}/cmake/KorvathSuiteDiscovery.cmake]==])
include([==[${cache}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
endfunction()
