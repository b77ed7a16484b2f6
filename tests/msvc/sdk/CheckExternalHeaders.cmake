# cmake -DCOMMANDS=compile_commands.json -DSOURCE=file -DINCLUDE_DIR=dir -DOUTPUT=dir
#       -P CheckExternalHeaders.cmake
# The build takes the SDK's headers as external, so that a warning in them
# does not stop /WX: the source's own compile command names the SDK's folder
# with /external:I and compiles; the same command with the folder as a plain
# include fails on the SDK's header that warns (sdk/MakeHostSdk.cmake), which
# shows that the warning is there to be silenced.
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
set(external "-external:I${INCLUDE_DIR}")
list(FIND arguments "${external}" at)
if(at LESS 0)
  message(FATAL_ERROR "${SOURCE} is compiled without ${external}:\n${command}")
endif()
file(MAKE_DIRECTORY ${OUTPUT})
# Relative to the command's folder: an absolute /Fo/... reads as a file name.
file(RELATIVE_PATH object ${directory} ${OUTPUT}/checked.obj)
list(TRANSFORM arguments REPLACE "^[-/]Fo.*" "/Fo${object}")

execute_process(COMMAND ${arguments} WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile with its own command:\n${out}${err}")
endif()
list(REMOVE_AT arguments ${at})
list(INSERT arguments ${at} "-I${INCLUDE_DIR}")
execute_process(COMMAND ${arguments} WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT "${out}${err}" MATCHES "QELSdkVersion\\.h.*unused parameter")
  message(FATAL_ERROR "With the SDK's folder as a plain include, ${SOURCE} should fail on the "
                      "warning in QELSdkVersion.h; it gave status ${status}:\n${out}${err}")
endif()
message(STATUS "the SDK's headers are external: their warning does not stop /WX")
