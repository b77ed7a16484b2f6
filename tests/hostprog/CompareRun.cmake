# cmake [-DEXPECTED_STDOUT=file] [-DEXPECTED_STDERR=file] [-DEXPECTED_EXIT=status]
#       [-DWORKING_DIRECTORY=dir] [-DACTUAL=path-stem] [-DCHILD_MARKER=text]
#       [-DSTDERR_REGEX=regex] [-DSTDERR_REGEX_FILE=file] [-DEXPECTED_VERBATIM=ON]
#       [-DNAME=value]... -P CompareRun.cmake -- [EMULATOR...] PROGRAM [ARGUMENT...]
#
# Runs the command after "--" and compares its standard output, standard
# error and exit status with what is expected: a file not given means
# nothing is expected on that stream, and the exit status defaults to 0. What
# the run wrote stays in ACTUAL.stdout and ACTUAL.stderr; on a mismatch it
# prints a unified diff against them.
# In expected files @NAME@ stands for the value of a -DNAME=value given here,
# for the file names that differ between platforms. With CHILD_MARKER, no
# process of qelhost's child whose command line holds it may be left once
# the run is over (LeftoverProcesses.sh).
# STDERR_REGEX takes the place of EXPECTED_STDERR where the text holds what
# differs from one machine to the next: standard error must match it.
# STDERR_REGEX_FILE gives it as the text of a file, its last line end aside.
# EXPECTED_VERBATIM takes the expected files as written, for texts whose
# "@" are their own (decorated C++ names).
# qelhost's verdict, a last line "qelhost: verdict: ... (exit status N)" of
# standard error, must name the exit status the run ended with, and is left
# out of the comparison; with VERDICT=ON the run must end with one.

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ScriptArguments.cmake)
qel_arguments_after_separator(command)
if(NOT command)
  message(FATAL_ERROR "CompareRun.cmake: no command after \"--\"")
endif()
if(DEFINED STDERR_REGEX_FILE)
  file(READ "${STDERR_REGEX_FILE}" STDERR_REGEX)
  string(REGEX REPLACE "\r?\n$" "" STDERR_REGEX "${STDERR_REGEX}")
endif()
if(NOT DEFINED EXPECTED_EXIT)
  set(EXPECTED_EXIT 0)
endif()
if(NOT DEFINED WORKING_DIRECTORY)
  set(WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endif()
if(NOT DEFINED ACTUAL)
  set(ACTUAL "${CMAKE_CURRENT_BINARY_DIR}/actual")
endif()

# Through files, read as hex for the line ends: execute_process and file(READ)
# drop carriage returns from the text they give.
get_filename_component(actual_folder "${ACTUAL}" DIRECTORY)
file(MAKE_DIRECTORY "${actual_folder}")
execute_process(
  COMMAND ${command}
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_FILE "${ACTUAL}.stdout"
  ERROR_FILE "${ACTUAL}.stderr"
  RESULT_VARIABLE actual_exit)
file(READ "${ACTUAL}.stdout" actual_stdout)
file(READ "${ACTUAL}.stderr" actual_stderr)

set(verdict_problem "")
set(lines "\n${actual_stderr}")
if(lines MATCHES "\nqelhost: verdict: [^\n]* \\(exit status ([0-9]+)\\)\n$")
  if(NOT CMAKE_MATCH_1 STREQUAL "${actual_exit}")
    set(verdict_problem
        "the verdict names exit status ${CMAKE_MATCH_1}, the run ended with ${actual_exit}")
  endif()
  string(REGEX REPLACE "\nqelhost: verdict: [^\n]*\n$" "\n" lines "${lines}")
  string(SUBSTRING "${lines}" 1 -1 actual_stderr)
elseif(VERDICT)
  set(verdict_problem "standard error does not end with qelhost's verdict")
endif()

find_program(diff_program diff)
set(mismatches "")

# Compares one stream; `expected_file` may be empty for "nothing".
function(compare stream actual expected_file)
  set(expected "")
  if(expected_file)
    file(READ "${expected_file}" expected)
    # A checkout may have turned the expected file's line ends into "\r\n".
    string(REPLACE "\r\n" "\n" expected "${expected}")
    if(NOT EXPECTED_VERBATIM)
      string(CONFIGURE "${expected}" expected @ONLY)
    endif()
  endif()
  set(found "")
  file(READ "${ACTUAL}.${stream}" bytes HEX)
  if(bytes MATCHES "^(..)*0d")
    list(APPEND found "${stream} holds a carriage return")
  endif()
  if(stream STREQUAL "stderr" AND NOT "${STDERR_REGEX}" STREQUAL "")
    if(NOT actual MATCHES "${STDERR_REGEX}")
      list(APPEND found "${stream} does not match \"${STDERR_REGEX}\"")
      message("--- actual ${stream}\n${actual}")
    endif()
  elseif(NOT actual STREQUAL expected)
    list(APPEND found "${stream} differs")
    file(WRITE "${ACTUAL}.${stream}.expected" "${expected}")
    if(diff_program)
      execute_process(COMMAND "${diff_program}" -u "${ACTUAL}.${stream}.expected"
                              "${ACTUAL}.${stream}")
    else()
      message("--- expected ${stream}\n${expected}--- actual ${stream}\n${actual}")
    endif()
  endif()
  set(mismatches ${mismatches} ${found} PARENT_SCOPE)
endfunction()

if(verdict_problem)
  list(APPEND mismatches "${verdict_problem}")
endif()
compare(stdout "${actual_stdout}" "${EXPECTED_STDOUT}")
compare(stderr "${actual_stderr}" "${EXPECTED_STDERR}")
if(NOT "${actual_exit}" STREQUAL "${EXPECTED_EXIT}")
  list(APPEND mismatches "exit status ${actual_exit}, expected ${EXPECTED_EXIT}")
endif()

if(DEFINED CHILD_MARKER)
  execute_process(
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/LeftoverProcesses.sh" "${CHILD_MARKER}"
    OUTPUT_VARIABLE leftover ERROR_VARIABLE leftover RESULT_VARIABLE leftover_status)
  if(NOT leftover_status EQUAL 0)
    message("${leftover}")
    list(APPEND mismatches "processes of its child are left over")
  endif()
endif()

if(mismatches)
  list(JOIN command " " command_text)
  list(JOIN mismatches "; " mismatch_text)
  message(FATAL_ERROR "${command_text}\n  in ${WORKING_DIRECTORY}: ${mismatch_text}")
endif()
