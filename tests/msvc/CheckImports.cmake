# cmake -DREADOBJ=llvm-readobj -DUNDNAME=llvm-undname -DDLL=file
#       -DEXPECTED=PluginImports.expected -P CheckImports.cmake
# The plug-in imports from the host framework DLL alone, every name in the
# Microsoft ABI's decoration, and demangled they are exactly the expected list.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ArtifactTools.cmake)
qel_read_object(--coff-imports ${DLL} dump)

string(REGEX MATCHALL "Import {\n  Name: [^\n]*" libraries "${dump}")
list(TRANSFORM libraries REPLACE "Import {\n  Name: " "")
if(NOT libraries STREQUAL "QELHostFramework.dll")
  message(FATAL_ERROR "${DLL} must import from QELHostFramework.dll alone; it imports from: "
                      "${libraries}")
endif()

string(REGEX MATCHALL "Symbol: [^\n]*" symbols "${dump}")
list(TRANSFORM symbols REPLACE "^Symbol: (.*) \\([0-9]+\\)$" "\\1")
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
message(STATUS "${operation_count} imports, all from QELHostFramework.dll, as expected")
