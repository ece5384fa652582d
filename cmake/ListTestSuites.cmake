# Run at the end of a test program's build (cmake -P): writes the ctest file that runs the program once for each
# of its GoogleTest suites, `--gtest_filter=Suite.*`. A suite's tests share one process: starting a test program
# (and, in the sanitizer build, checking it for leaks at its end) costs more than most tests, so one process a
# test would spend most of the suite's time on starts and ends.
#   EXECUTABLE   the test program
#   OUTPUT       the ctest file to write
#   WORKING_DIRECTORY, ENVIRONMENT, TIMEOUT   what each suite runs with
#   WEIGHT       what one test of the program costs, in tests of an ordinary one: a suite's cost is its number of
#                tests times that, so that a run of many at once starts the longest suites first
foreach(var EXECUTABLE OUTPUT WORKING_DIRECTORY TIMEOUT WEIGHT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ListTestSuites.cmake needs -D ${var}=...")
  endif()
endforeach()

# Listing runs none of the tests, so the leak checker has nothing to tell at its end.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY} TIMEOUT 60
  RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} could not list its tests (${result}):\n${listed}${errors}")
endif()

# A suite's line is its name and a dot, at the start of a line (a typed suite's is followed by a comment); its
# tests' lines are indented below it. A parameter's text, shown after a test's name, may hold what a CMake list
# reads as its own (";" and brackets): it is made plain first.
string(REGEX REPLACE "[][;]" "_" listed "${listed}")
string(REGEX MATCHALL "\n[^ \n#]+\\.[^\n]*(\n  [^\n]*)*" suites "\n${listed}")
set(content "# Written by ListTestSuites.cmake from `${EXECUTABLE} --gtest_list_tests`.\n")
# A disabled test (its suite's name or its own begins with DISABLED_, after any prefix and slash, as GoogleTest
# reads it) is never run: the suite's run leaves it out, and it stands in ctest as a disabled test of its own,
# which ctest lists as not run.
set(disabled_name "(^|/)DISABLED_")
foreach(block IN LISTS suites)
  string(REGEX MATCH "^\n([^ \n#]+)\\." suite "${block}")
  set(suite ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "\n  [^ \n]+" tests "${block}")
  set(count 0)
  foreach(test IN LISTS tests)
    string(STRIP "${test}" test)
    if(suite MATCHES "${disabled_name}" OR test MATCHES "${disabled_name}")
      string(APPEND content
        "add_test([==[${suite}.${test}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.${test}]==] --gtest_also_run_disabled_tests)\n"
        "set_tests_properties([==[${suite}.${test}]==] PROPERTIES DISABLED TRUE)\n")
    else()
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR cost "${count} * ${WEIGHT}")
  string(APPEND content
    "add_test([==[${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT ${TIMEOUT} COST ${cost})\n")
endforeach()
file(WRITE ${OUTPUT} "${content}")
