# Registers each test suite of a GoogleTest program as one CTest test (run as a script after the
# program links). A suite runs in one process: starting a sanitized program costs more than most
# of its tests, so one process per test spent more time starting than testing. EACH_TEST=ON
# registers every test on its own instead, for programs whose tests need a process each.
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D TEST_ENVIRONMENT=... -D TEST_TIMEOUT=...
#         -D TEST_FIXTURE=... [-D EACH_TEST=ON] [-D TEST_COSTS=tests/slow-suites.txt] -P GTestSuites.cmake
# TEST_COSTS gives the slow tests' seconds: their COST, so that ctest starts them first.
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
macro(register name filter)
  set(extra "")
  list(FIND cost_names "${program}:${name}" at)
  if(at GREATER -1)
    list(GET cost_values ${at} seconds)
    string(APPEND extra " COST ${seconds}")
  endif()
  string(APPEND script
    "add_test([==[${program}:${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${program}:${name}]==] PROPERTIES ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]"
    " FIXTURES_REQUIRED [==[${TEST_FIXTURE}]==] TIMEOUT ${TEST_TIMEOUT}${extra})\n")
endmacro()
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  # Suites start at the left margin ("Suite." or "Prefix/Suite.  # TypeParam = ..."), their tests
  # are indented ("  Test" or "  Test/0  # GetParam() = ...").
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    elseif(NOT EACH_TEST)
      register("${suite}" "${suite}.*")
    endif()
  elseif(EACH_TEST AND suite AND line MATCHES "^  ([^ #]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_")
      register("${suite}.${test}" "${suite}.${test}")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
