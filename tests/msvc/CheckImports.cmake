# cmake -DREADOBJ=llvm-readobj -DUNDNAME=llvm-undname -DDLL=file
#       -DEXPECTED=PluginImports.expected [-DEXPECTED_SYSTEM=PluginSystemImports.expected]
#       [-DIMPORT_LIBRARIES=a.lib,b.lib -DNM=llvm-nm -DNOTE=folder] -P CheckImports.cmake
# The plug-in imports the host's operations from the host's DLLs, every name
# in the Microsoft ABI's decoration, and demangled they are exactly the
# expected list. Without IMPORT_LIBRARIES the host's DLL is the framework's,
# QELHostFramework.dll. With them (the build against the host's SDK), the
# host's DLLs are those the libraries' members name (cmake/ImportLibraryReader.cmake),
# any of which the plug-in may leave unused: each operation it imports must
# be one its DLL exports there, and the package's note in NOTE (README.txt,
# IMPORTS.txt) must name each DLL it imports from, with its count. Linked with
# the start-up code of msvcentry/ (EXPECTED_SYSTEM given), it imports from the
# system only what that code calls, and no C or C++ runtime DLL at all;
# linked with Microsoft's runtime, what it imports from the runtime and the
# system is the runtime's affair.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ImportLibraryReader.cmake)
qel_coff_imports(${DLL} imports)

# Each host DLL by its name in lower case, as Windows matches it, with the
# names it exports: read from the SDK's libraries, or for the framework
# whatever the plug-in imports from it.
set(host_keys "")
if(DEFINED IMPORT_LIBRARIES)
  string(REPLACE "," ";" libraries "${IMPORT_LIBRARIES}")
  foreach(library IN LISTS libraries)
    qel_import_library_exports(${library} library)
    foreach(host IN LISTS library)
      string(TOLOWER "${host}" key)
      list(APPEND host_keys ${key})
      list(APPEND exports_${key} ${library_${host}})
    endforeach()
  endforeach()
else()
  set(host_keys qelhostframework.dll)
endif()
set(system_library KERNEL32.dll)
set(symbols "")
set(system_symbols "")
set(host_found "")
set(others "")
set(unexported "")
foreach(library IN LISTS imports)
  string(TOLOWER "${library}" library_key)
  if(library_key IN_LIST host_keys)
    list(APPEND symbols ${imports_${library}})
    list(APPEND host_found ${library})
    if(DEFINED IMPORT_LIBRARIES)
      foreach(name IN LISTS imports_${library})
        if(NOT name IN_LIST exports_${library_key})
          list(APPEND unexported "${library}: ${name}")
        endif()
      endforeach()
    endif()
  elseif(library STREQUAL system_library)
    list(APPEND system_symbols ${imports_${library}})
  else()
    list(APPEND others ${library})
  endif()
endforeach()
if(NOT host_found)
  message(FATAL_ERROR "${DLL} imports nothing from the host's DLLs (${host_keys}); "
                      "it imports from: ${imports}")
endif()
if(NOT DEFINED IMPORT_LIBRARIES AND NOT host_found STREQUAL "QELHostFramework.dll")
  message(FATAL_ERROR "${DLL} must import the host's operations from QELHostFramework.dll; "
                      "it imports from: ${imports}")
endif()
if(unexported)
  list(JOIN unexported "\n  " unexported)
  message(FATAL_ERROR "${DLL} imports what the SDK's import libraries (${IMPORT_LIBRARIES}) do "
                      "not give its DLL:\n  ${unexported}")
endif()
if(DEFINED EXPECTED_SYSTEM)
  if(others)
    message(FATAL_ERROR "${DLL} must import from the host's DLLs and ${system_library} alone; "
                        "it also imports from: ${others}")
  endif()
  list(SORT system_symbols)
  qel_read_list(${EXPECTED_SYSTEM} expected_system)
  qel_report_difference("The functions ${DLL} imports from ${system_library} (- expected, + found)"
    "${expected_system}" "${system_symbols}")
endif()

# The note of the package names each host DLL imported from, with its count.
if(DEFINED NOTE)
  file(READ ${NOTE}/README.txt note)
  file(READ ${NOTE}/IMPORTS.txt listing)
  string(REPLACE "\r\n" "\n" note "${note}")
  string(REPLACE "\r\n" "\n" listing "${listing}")
  string(REGEX REPLACE "[ \n]+" " " note "${note}")
  foreach(library IN LISTS host_found)
    list(LENGTH imports_${library} count)
    string(FIND "${note}" "${count} host operations, Microsoft-decorated, from ${library}" said)
    string(FIND "${listing}" "\n${library}, ${count} imports\n" listed)
    if(said EQUAL -1)
      message(FATAL_ERROR "${NOTE}/README.txt does not say that the plug-in imports ${count} host "
                          "operations from ${library}")
    endif()
    if(listed EQUAL -1)
      message(FATAL_ERROR "${NOTE}/IMPORTS.txt does not list the ${count} imports from ${library}")
    endif()
  endforeach()
endif()

set(undecorated "")
foreach(symbol IN LISTS symbols)
  if(NOT symbol MATCHES "^\\?")
    list(APPEND undecorated "${symbol}")
  endif()
endforeach()
if(undecorated)
  message(FATAL_ERROR "${DLL} imports names without the Microsoft ABI's decoration "
                      "(an Itanium build, or a C function): ${undecorated}")
endif()

# One name a line in, its demangled form after it.
string(REPLACE ";" "\n" names "${symbols}\n")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/imports.decorated "${names}")
execute_process(COMMAND ${UNDNAME} INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/imports.decorated
                OUTPUT_VARIABLE demangled RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${UNDNAME} failed on the imports of ${DLL}")
endif()
string(REPLACE ";" "\\;" demangled "${demangled}")
string(REPLACE "\n" ";" lines "${demangled}")
set(operations "")
foreach(line IN LISTS lines)
  if(NOT line STREQUAL "" AND NOT line MATCHES "^\\?")
    list(APPEND operations "${line}")
  endif()
endforeach()
list(LENGTH symbols symbol_count)
list(LENGTH operations operation_count)
if(NOT symbol_count EQUAL operation_count)
  message(FATAL_ERROR "${UNDNAME} demangled ${operation_count} of ${symbol_count} imports")
endif()
list(SORT operations)
qel_read_list(${EXPECTED} expected)
qel_report_difference("The host operations ${DLL} imports (- expected, + found)"
  "${expected}" "${operations}")
message(STATUS "${operation_count} imports from ${host_found}, as expected")
