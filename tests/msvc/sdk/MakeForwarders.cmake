# cmake -DREADOBJ=llvm-readobj -DNM=llvm-nm -DLIBRARIES=a.lib,b.lib -DNAME=QELKrnl64.dll
#       -DTARGET=QELHostFramework -DOUTPUT=file.def -P MakeForwarders.cmake
# A module-definition file for the DLL NAME with the exports the SDK's import
# libraries give it (cmake/ImportLibraryReader.cmake), each forwarded to the
# one of that name in TARGET.dll: the SDK's DLLs, for runs here on the
# framework built in the host's ABI.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/ImportLibraryReader.cmake)
string(REPLACE "," ";" libraries "${LIBRARIES}")
string(TOLOWER "${NAME}" wanted)
set(names "")
foreach(library IN LISTS libraries)
  qel_import_library_exports(${library} library)
  foreach(dll IN LISTS library)
    string(TOLOWER "${dll}" key)
    if(key STREQUAL wanted)
      list(APPEND names ${library_${dll}})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
if(NOT names)
  message(FATAL_ERROR "No import library of ${LIBRARIES} gives ${NAME} an export")
endif()
set(text "LIBRARY ${NAME}\nEXPORTS\n")
foreach(name IN LISTS names)
  string(APPEND text "    ${name}=${TARGET}.${name}\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
