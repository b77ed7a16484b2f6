# cmake -DREADOBJ=llvm-readobj -DUNDNAME=llvm-undname -DDLL=file
#       -DEXPECTED=PluginImports.expected -DEXPECTED_SYSTEM=PluginSystemImports.expected
#       -P CheckImports.cmake
# The plug-in imports the host's operations from the host framework DLL, every
# name in the Microsoft ABI's decoration, and demangled they are exactly the
# expected list; from the system it imports only what its start-up code calls,
# and no C or C++ runtime DLL at all.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)
qel_coff_imports(${DLL} imports)

set(host_library QELHostFramework.dll)
set(system_library KERNEL32.dll)
set(libraries ${imports})
set(symbols "")
set(system_symbols "")
foreach(library IN LISTS libraries)
  if(library STREQUAL host_library)
    list(APPEND symbols ${imports_${library}})
  else()
    list(APPEND system_symbols ${imports_${library}})
  endif()
endforeach()
list(SORT libraries)
if(NOT libraries STREQUAL "${system_library};${host_library}")
  message(FATAL_ERROR "${DLL} must import from ${host_library} and ${system_library} alone; it "
                      "imports from: ${libraries}")
endif()
list(SORT system_symbols)
qel_read_list(${EXPECTED_SYSTEM} expected_system)
qel_report_difference("The functions ${DLL} imports from ${system_library} (- expected, + found)"
  "${expected_system}" "${system_symbols}")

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
message(STATUS "${operation_count} imports from ${host_library} and the start-up code's from "
               "${system_library}, as expected")
