# cmake -DDEFINITIONS=QELObjectModel.def -DTARGET=QELHostFramework -DOUTPUT=file.def
#       -P MakeForwarders.cmake
# A module-definition file for a DLL of the same name and exports as
# DEFINITIONS, each export forwarded to the one of that name in TARGET.dll:
# the SDK's DLLs, for runs here on the framework built in the host's ABI.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${DEFINITIONS} lines)
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^    ([^ ]+)( DATA)?$")
    string(APPEND text "    ${CMAKE_MATCH_1}=${TARGET}.${CMAKE_MATCH_1}${CMAKE_MATCH_2}\n")
  else()
    string(APPEND text "${line}\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
