# cmake -DPROBE=program -P CheckSecurityCookie.cmake -- [EMULATOR...]
# The start-up code's stack cookie: set at attach to a value that differs
# from one load to the next and is never the unset one, with the upper 16
# bits clear; and a failed check ends the process at once.
cmake_minimum_required(VERSION 3.25)
set(emulator "")
set(take OFF)
foreach(index RANGE ${CMAKE_ARGC})
  if(take AND index LESS CMAKE_ARGC)
    list(APPEND emulator "${CMAKE_ARGV${index}}")
  elseif(index LESS CMAKE_ARGC AND "${CMAKE_ARGV${index}}" STREQUAL "--")
    set(take ON)
  endif()
endforeach()

set(cookies "")
foreach(load 1 2 3)
  execute_process(COMMAND ${emulator} ${PROBE} OUTPUT_VARIABLE output RESULT_VARIABLE status)
  string(STRIP "${output}" cookie)
  if(NOT status EQUAL 0 OR NOT cookie MATCHES "^0x0000[0-9a-f]+$")
    message(FATAL_ERROR "load ${load}: the probe gave \"${output}\" with status ${status}")
  endif()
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
