# Run after a test program is built: lists its test suites and writes one ctest entry per suite.
# -D EXE=<program> -D NAME=<prefix of the entries> -D OUT=<file to write> -D LSAN_SUPPRESSIONS=<file>
# llvmpipe draws on the test thread (LP_NUM_THREADS=0): parallel tests would otherwise each start a
# rasteriser thread per core, and the leak checker has tripped over those threads at exit.
execute_process(COMMAND "${EXE}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()
set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."); tests are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script "add_test([=[${NAME}.${suite}]=] [=[${EXE}]=] [=[--gtest_filter=${suite}.*]=])\n")
    string(APPEND script "set_tests_properties([=[${NAME}.${suite}]=] PROPERTIES TIMEOUT 300 ENVIRONMENT [=[LSAN_OPTIONS=suppressions=${LSAN_SUPPRESSIONS};LP_NUM_THREADS=0]=])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
