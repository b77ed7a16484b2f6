# How a GoogleTest program's tests are registered, so that each passes on the
# program's own report, never on its exit status alone
# (cmake/GoogleTestVerdict.cmake):
#
# qel_add_gtest(NAME COMMAND [EMULATOR...] PROGRAM [ARGUMENT...]
#               [WORKING_DIRECTORY dir]): one test, one run of the program.
#   A PROGRAM that is a target of this build is run, as add_test runs it,
#   from its file behind the build's cross-compiling emulator.
#
# qel_discover_gtests(TARGET PREFIX [EMULATOR emulator...] [EXTRA_ARGS argument...]
#                     [WORKING_DIRECTORY dir] [PROPERTIES name value...]):
# each test of TARGET's program a CTest test of its own, PREFIX + its name,
# run in a process of its own, for what only a process's first load shows.
# The tests are listed when CTest starts (the program may come from another
# build, as an imported target), through EMULATOR where it runs under Wine.
include(GoogleTest)

set(QEL_GTEST_VERDICT ${CMAKE_CURRENT_LIST_DIR}/GoogleTestVerdict.cmake)

function(qel_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 run "" "WORKING_DIRECTORY" "COMMAND")
  set(directory "")
  if(run_WORKING_DIRECTORY)
    set(directory WORKING_DIRECTORY ${run_WORKING_DIRECTORY})
  endif()
  list(GET run_COMMAND 0 program)
  if(TARGET ${program})
    list(POP_FRONT run_COMMAND)
    list(PREPEND run_COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/gtest-reports/${name}.xml
            -P ${QEL_GTEST_VERDICT} -- ${run_COMMAND}
    ${directory})
endfunction()

function(qel_discover_gtests target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 run "" "WORKING_DIRECTORY" "EMULATOR;EXTRA_ARGS;PROPERTIES")
  if(NOT run_WORKING_DIRECTORY)
    set(run_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # gtest_discover_tests runs the program, to list its tests and to run each,
  # behind the target's launcher: the verdict's script, then the emulator.
  # Windows drops a folder name's last dot.
  string(MAKE_C_IDENTIFIER "${prefix}" reports)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -DREPORT_FOLDER=${CMAKE_CURRENT_BINARY_DIR}/gtest-reports/${reports}
    -P ${QEL_GTEST_VERDICT} -- ${run_EMULATOR})
  # The Wine session's fixture (cmake/WineSession.cmake) reaches only the
  # tests known when CMake runs; these are known when CTest starts.
  if(run_EMULATOR MATCHES "wine-emulator\\.sh")
    list(APPEND run_PROPERTIES FIXTURES_REQUIRED qel_wine_session)
  endif()
  # A first start of Wine makes its prefix, which takes several seconds.
  gtest_discover_tests(${target} TEST_PREFIX ${prefix} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES WORKING_DIRECTORY ${run_WORKING_DIRECTORY}
    EXTRA_ARGS ${run_EXTRA_ARGS} PROPERTIES ${run_PROPERTIES})
endfunction()
