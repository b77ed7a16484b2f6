# cmake -DREADOBJ=llvm-readobj -DUNDNAME=llvm-undname -DDLL=file
#       -DEXPECTED=PluginImports.expected [-DEXPECTED_SYSTEM=PluginSystemImports.expected]
#       [-DHOST_LIBRARIES=a.dll,b.dll] -P CheckImports.cmake
# The plug-in imports the host's operations from the host's DLLs
# (HOST_LIBRARIES, by default the framework's QELHostFramework.dll), from each
# of them, every name in the Microsoft ABI's decoration, and demangled they
# are exactly the expected list. Linked with the start-up code of msvcentry/
# (EXPECTED_SYSTEM given), it imports from the system only what that code
# calls, and no C or C++ runtime DLL at all; linked with Microsoft's runtime,
# what it imports from the runtime and the system is the runtime's affair.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)
qel_coff_imports(${DLL} imports)

if(NOT DEFINED HOST_LIBRARIES)
  set(HOST_LIBRARIES QELHostFramework.dll)
endif()
string(REPLACE "," ";" host_libraries "${HOST_LIBRARIES}")
set(system_library KERNEL32.dll)
set(symbols "")
set(system_symbols "")
set(host_found "")
set(others "")
foreach(library IN LISTS imports)
  string(TOLOWER "${library}" library_key)
  set(is_host OFF)
  foreach(host IN LISTS host_libraries)
    string(TOLOWER "${host}" host_key)
    if(library_key STREQUAL host_key)
      set(is_host ON)
    endif()
  endforeach()
  if(is_host)
    list(APPEND symbols ${imports_${library}})
    list(APPEND host_found ${library})
  elseif(library STREQUAL system_library)
    list(APPEND system_symbols ${imports_${library}})
  else()
    list(APPEND others ${library})
  endif()
endforeach()
string(TOLOWER "${host_libraries}" wanted_keys)
string(TOLOWER "${host_found}" found_keys)
list(SORT wanted_keys)
list(SORT found_keys)
if(NOT found_keys STREQUAL wanted_keys)
  message(FATAL_ERROR "${DLL} must import the host's operations from each of ${host_libraries}; "
                      "it imports from: ${imports}")
endif()
if(DEFINED EXPECTED_SYSTEM)
  if(others)
    message(FATAL_ERROR "${DLL} must import from ${host_libraries} and ${system_library} alone; "
                        "it also imports from: ${others}")
  endif()
  list(SORT system_symbols)
  qel_read_list(${EXPECTED_SYSTEM} expected_system)
  qel_report_difference("The functions ${DLL} imports from ${system_library} (- expected, + found)"
    "${expected_system}" "${system_symbols}")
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
message(STATUS "${operation_count} imports from ${host_libraries}, as expected")
