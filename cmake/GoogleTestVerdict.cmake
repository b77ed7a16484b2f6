# cmake [-DREPORT=file.xml | -DREPORT_FOLDER=dir] -P GoogleTestVerdict.cmake
#       -- [EMULATOR...] PROGRAM [ARGUMENT...]
#
# Runs a GoogleTest program and passes only when its own report says that
# every test it ran passed: its exit status is 0, the XML report it writes at
# its end (--gtest_output) is there and counts at least one test, no failure,
# no error and no skipped test, and its printed summary says as many passed as
# the report counts. A program that crashes, hangs up or ends early writes no
# report and no summary, whatever status the system or Wine gives its end.
# A run that lists the tests (--gtest_list_tests) is passed through as it is:
# it is how gtest_discover_tests asks for them, with this script as the
# program's launcher (cmake/GoogleTestRuns.cmake).
# REPORT_FOLDER names the report after the run's --gtest_filter, for a
# launcher shared by many tests.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptArguments.cmake)
qel_arguments_after_separator(command)
if(NOT command)
  message(FATAL_ERROR "GoogleTestVerdict.cmake: no command after \"--\"")
endif()

if("--gtest_list_tests" IN_LIST command)
  execute_process(COMMAND ${command} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the test program cannot list its tests (exit status ${status})")
  endif()
  return()
endif()

if(NOT DEFINED REPORT)
  if(NOT DEFINED REPORT_FOLDER)
    message(FATAL_ERROR "GoogleTestVerdict.cmake: give REPORT or REPORT_FOLDER")
  endif()
  set(filter "all")
  foreach(argument IN LISTS command)
    if(argument MATCHES "^--gtest_filter=(.+)$")
      set(filter "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  string(MAKE_C_IDENTIFIER "${filter}" report_name)
  set(REPORT "${REPORT_FOLDER}/${report_name}.xml")
endif()
get_filename_component(report_folder "${REPORT}" DIRECTORY)
file(MAKE_DIRECTORY "${report_folder}")
file(REMOVE "${REPORT}")

# Under Wine a program takes the report's path on its drive Z:, the root.
set(report_argument "${REPORT}")
if(command MATCHES "wine-emulator\\.sh")
  string(REPLACE "/" "\\" report_argument "Z:${REPORT}")
endif()
execute_process(COMMAND ${command} --gtest_output=xml:${report_argument}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" output "${output}")
# What the program wrote, for CTest's log, its standard output first.
message("${output}${errors}")

set(verdict "")
if(NOT status STREQUAL "0")
  list(APPEND verdict "exit status ${status}")
endif()
if(NOT EXISTS "${REPORT}")
  list(APPEND verdict "no XML report: the program did not reach the end of its run")
else()
  file(READ "${REPORT}" report)
  if(NOT report MATCHES "<testsuites tests=\"([0-9]+)\" failures=\"([0-9]+)\" disabled=\"[0-9]+\" errors=\"([0-9]+)\"")
    list(APPEND verdict "the XML report has no count of tests")
  else()
    set(ran ${CMAKE_MATCH_1})
    set(failures ${CMAKE_MATCH_2})
    set(report_errors ${CMAKE_MATCH_3})
    if(ran EQUAL 0)
      list(APPEND verdict "no test ran")
    endif()
    if(NOT failures EQUAL 0 OR NOT report_errors EQUAL 0)
      list(APPEND verdict "${failures} failures and ${report_errors} errors in the report")
    endif()
    if(report MATCHES "result=\"skipped\"")
      list(APPEND verdict "a test was skipped")
    endif()
    if(NOT output MATCHES "\n\\[  PASSED  \\] ${ran} tests?\\.\n")
      list(APPEND verdict "the summary does not say that the ${ran} tests of the report passed")
    endif()
  endif()
endif()
if(verdict)
  list(JOIN command " " command_text)
  list(JOIN verdict "; " verdict_text)
  message(FATAL_ERROR "${command_text}: ${verdict_text}")
endif()
