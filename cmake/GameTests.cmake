# How test programs are built and registered.
#
# Test sources are compiled without optimisation: the code under test lives in
# the libraries, which keep the build type's flags, and an unoptimised test file
# compiles about three times faster under the sanitizers.
#
# Each test program is registered as a few shards (GoogleTest's own sharding)
# rather than one process per test case: starting an instrumented program costs
# more than most of our test cases, so the shards keep both cores busy without
# paying that start a thousand times. Configure with -DGAME_TEST_EACH_CASE=ON to
# register every case on its own (for `ctest -R NAME` while working on a test).

option(GAME_TEST_EACH_CASE "Register every test case with CTest on its own" OFF)

function(game_test_unoptimised target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# game_register_tests(TARGET SHARDS N [PREFIX P] [LABELS L] [ENVIRONMENT E...])
function(game_register_tests target)
  cmake_parse_arguments(ARG "" "SHARDS;PREFIX;LABELS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 2)
  endif()
  set(props ENVIRONMENT "${ARG_ENVIRONMENT}")
  if(ARG_LABELS)
    list(APPEND props LABELS ${ARG_LABELS})
  endif()
  if(GAME_TEST_EACH_CASE)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_PREFIX}" PROPERTIES ${props})
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    set(test "${ARG_PREFIX}${target}.${i}")
    add_test(NAME ${test} COMMAND ${target})
    set_tests_properties(${test} PROPERTIES ${props})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${i})
  endforeach()
endfunction()
