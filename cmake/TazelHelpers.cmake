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

# tazel_test(<name> [DIRS <folder>...] LINKS <lib>... [WEIGHT <n>]): one GoogleTest executable, test_<name>,
# built from the given folders under tests/ (by default tests/<name>). The folders under tests/ mirror those of
# the code. WEIGHT: what one of its tests costs in tests of an ordinary program (1), so that ctest starts the
# longest suites first.
function(tazel_test name)
  cmake_parse_arguments(ARG "" "WEIGHT" "DIRS;LINKS" ${ARGN})
  if(NOT ARG_WEIGHT)
    set(ARG_WEIGHT 1)
  endif()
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
  if(TAZEL_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A test file's types in its anonymous namespace stay its own when a unit holds several files.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TAZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TAZEL_CORPUS_DIR="${TAZEL_CORPUS_DIR}"
    TAZEL_BIN_DIR="${TAZEL_OUT}")
  # ctest runs each GoogleTest suite of the program as one test (cmake/ListTestSuites.cmake writes the list when
  # the program is built). A suite gets twice the run's time limit for one test: its tests run one after another.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D OUTPUT=${suites}
      -D WORKING_DIRECTORY=${CMAKE_BINARY_DIR} -D TIMEOUT=1200 -D WEIGHT=${ARG_WEIGHT}
      "-D ENVIRONMENT=LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
      -P ${CMAKE_SOURCE_DIR}/cmake/ListTestSuites.cmake
    VERBATIM)
  # A program that was not built (a build of some targets only) stands in ctest as one placeholder test,
  # <target>_NOT_BUILT, which is disabled: it is listed as not run (tools/skipped_tests.py says why), never as
  # failed.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
    "if(EXISTS \"$<TARGET_FILE:${target}>\" AND EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n  set_tests_properties(${target}_NOT_BUILT PROPERTIES DISABLED TRUE)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
