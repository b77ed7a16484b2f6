# cmake -DREADOBJ=llvm-readobj -DUNDNAME=llvm-undname -DDLL=plugin.dll
#       -DTEMPLATE=PackageNote.txt.in -DOUTPUT=README.txt -DIMPORTS_OUTPUT=IMPORTS.txt
#       -DQEL_VERSION=... -DQEL_COMPILER=... [-DHOST_LIBRARIES=a.dll,b.dll]
#       [-DRUNTIME=ON] -P PackageNote.cmake
# The note at the top of the Windows package, with what the built DLL imports
# and from which DLLs, read from the file itself, and beside it the list of
# the host operations it imports, decorated and undecorated. The host's DLLs
# are HOST_LIBRARIES (by default the framework's, QELHostFramework.dll).
# Without Microsoft's runtime a DLL that imports from any other DLL than
# those and KERNEL32.dll has no note; with it (RUNTIME), the others are the
# runtime's and the system's. The note's end, the same for every Windows
# package, is PackageNoteCommon.txt.in, and without the runtime
# PackageNoteWithoutRuntime.txt.in says what that build does not support.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ArtifactTools.cmake)
if(NOT DEFINED HOST_LIBRARIES)
  set(HOST_LIBRARIES QELHostFramework.dll)
endif()
string(REPLACE "," ";" host_libraries "${HOST_LIBRARIES}")
string(TOLOWER "${host_libraries}" host_keys)
qel_coff_imports(${DLL} imports)
set(parts "")
set(host_found "")
set(operations "")
foreach(library IN LISTS imports)
  list(LENGTH imports_${library} count)
  string(TOLOWER "${library}" key)
  if(key IN_LIST host_keys)
    list(APPEND parts "${count} host operations, Microsoft-decorated, from ${library}")
    list(APPEND host_found ${library})
    foreach(name IN LISTS imports_${library})
      list(APPEND operations "${library}|${name}")
    endforeach()
  elseif(library STREQUAL "KERNEL32.dll" AND NOT RUNTIME)
    list(APPEND parts "${count} functions of its start-up code from ${library}")
  elseif(RUNTIME)
    list(APPEND parts "${count} functions from ${library}")
  else()
    message(FATAL_ERROR "${DLL} imports from ${library}, neither the host's framework nor "
                        "KERNEL32.dll: the note could not say it needs no C or C++ runtime DLL")
  endif()
endforeach()
if(NOT host_found)
  message(FATAL_ERROR "${DLL} imports nothing from the host's DLLs (${host_libraries})")
endif()
list(JOIN parts ";\n             " QEL_IMPORTS)
if(NOT RUNTIME)
  string(APPEND QEL_IMPORTS "; no C or C++ runtime DLL")
endif()
list(JOIN host_found ", " QEL_HOST_DLLS)

# The list: each DLL, then each name it gives the plug-in, with the name
# undecorated below it, in the order of the import table.
set(decorated "")
foreach(entry IN LISTS operations)
  string(REGEX REPLACE "^[^|]*[|]" "" name "${entry}")
  string(APPEND decorated "${name}\n")
endforeach()
get_filename_component(folder ${IMPORTS_OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${IMPORTS_OUTPUT}.decorated "${decorated}")
execute_process(COMMAND ${UNDNAME} INPUT_FILE ${IMPORTS_OUTPUT}.decorated
                OUTPUT_VARIABLE demangled RESULT_VARIABLE status)
file(REMOVE ${IMPORTS_OUTPUT}.decorated)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${UNDNAME} failed on the imports of ${DLL}")
endif()
# llvm-undname echoes each name, then gives its undecorated form.
string(REPLACE ";" "\\;" demangled "${demangled}")
string(REPLACE "\n" ";" lines "${demangled}")
list(FILTER lines EXCLUDE REGEX "^(\\?.*)?$")
list(LENGTH operations count)
list(LENGTH lines undecorated_count)
if(NOT count EQUAL undecorated_count)
  message(FATAL_ERROR "${UNDNAME} undecorated ${undecorated_count} of the ${count} imports of ${DLL}")
endif()
get_filename_component(dll_name ${DLL} NAME)
set(listing "The ${count} host operations ${dll_name} imports, from ${QEL_HOST_DLLS}:\n")
string(APPEND listing "each name as the DLL imports it, Microsoft-decorated, then undecorated.\n")
set(current "")
set(index 0)
foreach(entry IN LISTS operations)
  string(REGEX REPLACE "[|].*$" "" library "${entry}")
  string(REGEX REPLACE "^[^|]*[|]" "" name "${entry}")
  list(GET lines ${index} readable)
  math(EXPR index "${index} + 1")
  if(NOT library STREQUAL current)
    list(LENGTH imports_${library} from_library)
    string(APPEND listing "\n${library}, ${from_library} imports\n")
    set(current ${library})
  endif()
  string(APPEND listing "  ${name}\n      ${readable}\n")
endforeach()
# Read on Windows: CRLF line ends.
string(REPLACE "\n" "\r\n" listing "${listing}")
file(WRITE ${IMPORTS_OUTPUT} "${listing}")

file(READ ${TEMPLATE} note)
file(READ ${CMAKE_CURRENT_LIST_DIR}/PackageNoteCommon.txt.in common)
string(APPEND note "\n${common}")
if(NOT RUNTIME)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/PackageNoteWithoutRuntime.txt.in unsupported)
  string(APPEND note "\n${unsupported}")
endif()
string(CONFIGURE "${note}" note @ONLY)
string(REPLACE "\n" "\r\n" note "${note}")
file(WRITE ${OUTPUT} "${note}")
