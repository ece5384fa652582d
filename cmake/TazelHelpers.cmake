# tazel_sources(<var> <dir>...): the C and C++ sources of the given folders. Folders are globbed so that a new
# file needs no edit of the build; CONFIGURE_DEPENDS re-runs the glob on every build.
function(tazel_sources var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# tazel_library(<target> <SHARED|STATIC|MODULE> DIRS <dir>... [LINKS <lib>...] [OUTPUT <file name>])
# A library built from whole folders. A folder without sources yet still gives a library, so that the
# link graph of the design exists from the start.
function(tazel_library target kind)
  cmake_parse_arguments(ARG "" "OUTPUT" "DIRS;LINKS" ${ARGN})
  tazel_sources(srcs ${ARG_DIRS})
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} ${kind} ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LINKS)
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  endif()
  if(ARG_OUTPUT)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_OUTPUT})
  endif()
endfunction()

# The corpus of real worlds (a public collection of VRML 1.0 demo worlds, not in the repository) lies in shared/
# beside the repository (or beside the folder of a worktree), or where -DTAZEL_CORPUS_DIR names it. Without it
# the tests that need it skip, saying so.
if(NOT TAZEL_CORPUS_DIR)
  foreach(up IN ITEMS .. ../..)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${up}/shared/corpus/castle-demo-models)
      get_filename_component(found ${CMAKE_SOURCE_DIR}/${up}/shared/corpus/castle-demo-models ABSOLUTE)
      set(TAZEL_CORPUS_DIR ${found} CACHE PATH "The corpus of VRML worlds used by tests and benchmarks")
      break()
    endif()
  endforeach()
  if(NOT TAZEL_CORPUS_DIR)
    message(STATUS "No corpus of real worlds at ../shared/corpus/castle-demo-models: the tests that need it skip")
  endif()
endif()

# tazel_test(<name> [DIRS <folder>...] LINKS <lib>...): one GoogleTest executable, test_<name>, built from the
# given folders under tests/ (by default tests/<name>). The folders under tests/ mirror those of the code.
function(tazel_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${name})
  endif()
  list(TRANSFORM ARG_DIRS PREPEND tests/)
  tazel_sources(srcs ${ARG_DIRS})
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TAZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TAZEL_CORPUS_DIR="${TAZEL_CORPUS_DIR}"
    TAZEL_BIN_DIR="${TAZEL_OUT}")
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  # A suite that was not built (a build of some targets only) stands in ctest as one placeholder test,
  # <target>_NOT_BUILT, which would fail: it is not run instead, and listed as not run (tools/skipped_tests.py
  # says why). A suite that was built but whose tests could not be listed still fails.
  set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${target}_not_built.cmake)
  file(GENERATE OUTPUT ${placeholder} CONTENT
    "if(NOT EXISTS \"$<TARGET_FILE:${target}>\")\n  set_tests_properties(${target}_NOT_BUILT PROPERTIES DISABLED TRUE)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${placeholder})
endfunction()
