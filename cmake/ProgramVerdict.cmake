# cmake -DPATTERN=regex -P ProgramVerdict.cmake -- [EMULATOR...] PROGRAM [ARGUMENT...]
# Runs a program that is not a GoogleTest one and passes only when it ends
# with exit status 0 and its output (standard output, then standard error)
# matches PATTERN: a line it writes only at the end of a run that went
# through (cmake/QelhostVerdict.cmake). A crash, which under Wine may end
# with any status, writes no such line.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptArguments.cmake)
qel_arguments_after_separator(command)
if(NOT command OR NOT DEFINED PATTERN)
  message(FATAL_ERROR "ProgramVerdict.cmake: give -DPATTERN=... and the command after \"--\"")
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" output "${output}")
string(REPLACE "\r\n" "\n" errors "${errors}")
message("${output}${errors}")
set(verdict "")
if(NOT status STREQUAL "0")
  list(APPEND verdict "exit status ${status}")
endif()
if(NOT "${output}${errors}" MATCHES "${PATTERN}")
  list(APPEND verdict "no line of its end, matching \"${PATTERN}\"")
endif()
if(verdict)
  list(JOIN command " " command_text)
  list(JOIN verdict "; " verdict_text)
  message(FATAL_ERROR "${command_text}: ${verdict_text}")
endif()
