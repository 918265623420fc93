# Registers each test suite of a GoogleTest program as one CTest test (run as a script after the
# program links). A suite runs in one process: starting a sanitized program costs more than most
# of its tests, so one process per test spent more time starting than testing. EACH_TEST=ON
# registers every test on its own instead, for programs whose tests need a process each.
# A suite that takes SPLIT_SECONDS or more (its cost below) is registered test by test as well: on a
# loaded two-core machine such a suite runs five times slower and its one process would meet the
# timeout, where its tests apart each take a fraction of it and spread over the cores.
# The quick suites (those TEST_COSTS does not list) share a process, up to SUITES_PER_PROCESS of them
# one after another in the order the program lists them: the start of a sanitized program (about
# half a second of CPU, most of it page faults, registering the globals and the leak check at the
# exit) cost more than many of them, and a test run started 659 processes. Such a test is named
# after all its suites ("test_fnd:URLTest,DateTest"), so that ctest -R still finds each.
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D TEST_ENVIRONMENT=... -D TEST_TIMEOUT=...
#         -D TEST_FIXTURE=... [-D EACH_TEST=ON] [-D TEST_COSTS=tests/slow-suites.txt] -P GTestSuites.cmake
# TEST_COSTS gives the slow tests' seconds: their COST, so that ctest starts them first.
set(SPLIT_SECONDS 100)
set(SUITES_PER_PROCESS 8)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${errors}")
endif()
set(script "")
set(cost_names "")
set(cost_values "")
if(TEST_COSTS)
  file(STRINGS "${TEST_COSTS}" cost_lines REGEX "^[^#]")
  foreach(cost_line IN LISTS cost_lines)
    if(cost_line MATCHES "^([^ ]+) +([0-9]+)")
      list(APPEND cost_names "${CMAKE_MATCH_1}")
      list(APPEND cost_values "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()
# Named after the program too ("test_settings:Suite"): two programs may hold suites of one name,
# and CTest keys its fixtures by name.
get_filename_component(program "${TEST_EXECUTABLE}" NAME)
# The seconds TEST_COSTS gives a test or suite of this program, or 0.
function(cost_of name out)
  list(FIND cost_names "${program}:${name}" at)
  set(seconds 0)
  if(at GREATER -1)
    list(GET cost_values ${at} seconds)
  endif()
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()
macro(register name filter cost)
  set(extra "")
  if(${cost} GREATER 0)
    string(APPEND extra " COST ${cost}")
  endif()
  string(APPEND script
    "add_test([==[${program}:${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${program}:${name}]==] PROPERTIES ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]"
    " FIXTURES_REQUIRED [==[${TEST_FIXTURE}]==] TIMEOUT ${TEST_TIMEOUT}${extra})\n")
endmacro()
# Registers the suite whose tests were gathered, whole or test by test; a test split from a slow
# suite gets its share of the suite's cost, so that the suite's tests still start early.
macro(register_suite)
  if(suite AND tests)
    cost_of("${suite}" suite_seconds)
    if(EACH_TEST OR suite_seconds GREATER_EQUAL SPLIT_SECONDS)
      list(LENGTH tests count)
      math(EXPR share "(${suite_seconds} + ${count} - 1) / ${count}")
      foreach(test IN LISTS tests)
        cost_of("${suite}.${test}" seconds)
        if(seconds EQUAL 0)
          set(seconds ${share})
        endif()
        register("${suite}.${test}" "${suite}.${test}" ${seconds})
      endforeach()
    elseif(suite_seconds GREATER 0)
      register("${suite}" "${suite}.*" ${suite_seconds})
    else()
      list(APPEND quick_suites "${suite}")
      list(LENGTH quick_suites quick_count)
      if(quick_count GREATER_EQUAL SUITES_PER_PROCESS)
        register_quick_suites()
      endif()
    endif()
  endif()
endmacro()
# Registers the quick suites gathered so far as one test.
macro(register_quick_suites)
  if(quick_suites)
    list(JOIN quick_suites "," quick_name)
    list(TRANSFORM quick_suites APPEND ".*" OUTPUT_VARIABLE quick_filters)
    list(JOIN quick_filters ":" quick_filter)
    register("${quick_name}" "${quick_filter}" 0)
    set(quick_suites "")
  endif()
endmacro()
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(tests "")
set(quick_suites "")
foreach(line IN LISTS lines)
  # Suites start at the left margin ("Suite." or "Prefix/Suite.  # TypeParam = ..."), their tests
  # are indented ("  Test" or "  Test/0  # GetParam() = ...").
  if(line MATCHES "^([^ #][^ ]*)\\.")
    register_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(tests "")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    endif()
  elseif(suite AND line MATCHES "^  ([^ #]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      list(APPEND tests "${test}")
    endif()
  endif()
endforeach()
register_suite()
register_quick_suites()
file(WRITE "${CTEST_FILE}" "${script}")
