# Run by CTest before the tests start (see korvath_add_test): lists the test
# cases of one GoogleTest program and registers one CTest test per test suite,
# named <program>.<suite>, which runs that suite's cases in one process.
#
# A process per suite rather than per case: starting a sanitizer-built program
# that loads the kernel libraries costs about a second, which over every case
# was a good part of the whole test time.
#
# Expects: PROGRAM (path of the test program), NAME (program name),
# WORKING_DIR, ENVIRONMENT (variables separated by |), TIMEOUT, CACHE (file to
# write).

string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")

if(NOT EXISTS "${PROGRAM}")
  # Not built: one test that fails and says so.
  file(WRITE "${CACHE}" "add_test([==[${NAME}.NOT_BUILT]==] [==[${PROGRAM}]==])\n")
  return()
endif()

if(EXISTS "${CACHE}" AND NOT "${PROGRAM}" IS_NEWER_THAN "${CACHE}")
  return()
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${ENVIRONMENT} "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  file(WRITE "${CACHE}" "add_test([==[${NAME}.LISTING_FAILED]==] [==[${PROGRAM}]==] --gtest_list_tests)\n")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(out "")
foreach(line IN LISTS lines)
  # A suite line starts at the first column and ends with a dot, perhaps
  # followed by a comment naming the type parameter.
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND out
      "add_test([==[${NAME}.${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${NAME}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
      "TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  endif()
endforeach()
file(WRITE "${CACHE}" "${out}")
