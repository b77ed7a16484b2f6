# cmake -DCOMMANDS=compile_commands.json -DSOURCE=file -DINCLUDE_DIRS=dir,dir -DOUTPUT=dir
#       -P CheckExternalHeaders.cmake
# The build takes the SDK's headers as external, so that a warning in them
# does not stop /WX: the source's own compile command names each of the SDK's
# header folders (INCLUDE_DIRS) with /external:I. That this silences what a
# header there warns of is shown with a header of the check's own, which
# warns at /W4 (an unreferenced parameter), in a folder of its own, included
# ahead of the source: the same command compiles with that folder given as
# the SDK's are, and fails with it as a plain include. Whatever the SDK's
# own headers hold, the check holds.
cmake_minimum_required(VERSION 3.25)
file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(command "")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(file STREQUAL SOURCE)
    string(JSON command GET "${commands}" ${index} command)
    string(JSON directory GET "${commands}" ${index} directory)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "${COMMANDS} has no compile command for ${SOURCE}")
endif()
separate_arguments(arguments NATIVE_COMMAND "${command}")
string(REPLACE "," ";" folders "${INCLUDE_DIRS}")
foreach(folder IN LISTS folders)
  if(NOT "-external:I${folder}" IN_LIST arguments)
    message(FATAL_ERROR "${SOURCE} is compiled without -external:I${folder}:\n${command}")
  endif()
endforeach()

set(own ${OUTPUT}/headers)
file(MAKE_DIRECTORY ${own})
file(WRITE ${own}/QELExternalHeaderCheck.h [=[
// A header that warns at /W4: a parameter it never reads.
#pragma once

inline int QELExternalHeaderCheck(int unread) { return 2024; }
]=])
# Relative to the command's folder: an absolute /Fo/... reads as a file name.
file(RELATIVE_PATH object ${directory} ${OUTPUT}/checked.obj)
list(TRANSFORM arguments REPLACE "^[-/]Fo.*" "/Fo${object}")
list(GET folders 0 first)
list(FIND arguments "-external:I${first}" at)

# compile(<include option> <variable>): the command, with the check's folder
# given by that option beside the SDK's first, and its header included first.
function(compile option variable)
  set(changed ${arguments})
  list(INSERT changed ${at} "${option}${own}" "-FIQELExternalHeaderCheck.h")
  execute_process(COMMAND ${changed} WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${variable}_status ${status} PARENT_SCOPE)
  set(${variable}_output "${out}${err}" PARENT_SCOPE)
endfunction()

compile(-external:I external)
if(NOT external_status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile with its own command and a warning header in "
                      "a folder given as the SDK's are:\n${external_output}")
endif()
compile(-I plain)
if(plain_status EQUAL 0 OR NOT plain_output MATCHES "QELExternalHeaderCheck\\.h.*unused parameter")
  message(FATAL_ERROR "With the folder as a plain include, ${SOURCE} should fail on the warning "
                      "in QELExternalHeaderCheck.h; it gave status ${plain_status}:\n${plain_output}")
endif()
message(STATUS "the SDK's header folders are external: a warning there does not stop /WX")
