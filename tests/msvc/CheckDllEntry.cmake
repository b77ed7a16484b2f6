# cmake -DPROBE=program -P CheckDllEntry.cmake -- [EMULATOR...]
# What the DLL entry does at attach, seen through a probe DLL with the
# plug-in's entry: it sets the stack cookie to a value that differs from one
# load to the next and is never the unset one, with the upper 16 bits clear,
# and a failed check ends the process at once; it pins the module, which
# stays loaded and answering after FreeLibrary.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ScriptArguments.cmake)
qel_arguments_after_separator(emulator)

set(cookies "")
foreach(load 1 2 3)
  execute_process(COMMAND ${emulator} ${PROBE} OUTPUT_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT output MATCHES "^(0x0000[0-9a-f]+)\npinned\n$")
    message(FATAL_ERROR "load ${load}: the probe gave \"${output}\" with status ${status}, "
                        "not its cookie and \"pinned\"")
  endif()
  set(cookie ${CMAKE_MATCH_1})
  if(cookie STREQUAL "0x00002b992ddfa232")
    message(FATAL_ERROR "load ${load}: the cookie is still the unset value")
  endif()
  list(APPEND cookies ${cookie})
endforeach()
list(REMOVE_DUPLICATES cookies)
list(LENGTH cookies distinct)
if(NOT distinct EQUAL 3)
  message(FATAL_ERROR "three loads gave only ${distinct} distinct cookies: ${cookies}")
endif()

execute_process(COMMAND ${emulator} ${PROBE} mismatch OUTPUT_VARIABLE output
                RESULT_VARIABLE status)
if(status EQUAL 0 OR output MATCHES "survived")
  message(FATAL_ERROR "a failed cookie check did not end the process: status ${status}, "
                      "output \"${output}\"")
endif()
message(STATUS "cookies ${cookies}; a failed check ended the probe with status ${status}")
