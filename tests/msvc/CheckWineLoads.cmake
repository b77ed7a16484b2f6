# cmake -DPROGRAM=load_library -P CheckWineLoads.cmake -- EMULATOR...
# Runs load_library through the emulator, Wine's wrapper, on DLLs that load
# on Windows and on DLLs that Windows refuses (error 127) but Wine loads with
# stubs. A clean run keeps the program's output and exit status, without
# Wine's messages; a refused one fails with exit status 125, whatever the
# program said, naming each import and forwarder that leads nowhere.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ScriptArguments.cmake)
qel_arguments_after_separator(emulator)
if(NOT emulator)
  message(FATAL_ERROR "CheckWineLoads.cmake: no emulator after \"--\"")
endif()

# Each case: its name, the arguments, the exit status, and patterns that
# standard output and standard error must match, "^$" for nothing.
set(cases
  "clean load|QELExportsFixture.dll,QELCount|0|^loaded QELExportsFixture.dll\nfound QELCount\n$|^$"
  "a DLL that is not there|QELNoSuchFixture.dll|1|^cannot load QELNoSuchFixture.dll\n$|^$"
  "an import that is not exported|QELUnexportedImport.dll|125|^loaded QELUnexportedImport.dll\n$|^wine-emulator: [^\n]*load_library.exe \\(exit status 0\\): Windows would refuse [^\n]*\n  [^\n]*\\\\QELUnexportedImport.dll imports QELExportsFixture.dll.\\?Size@QELRawCollectionPV@@QEBAHXZ: no implementation, bound to a stub\n$"
  "an import that forwards to a DLL that is not there|QELForwardedImport.dll|125|^loaded QELForwardedImport.dll\n$|\n  [^\n]*\\\\QELExportsFixture.dll forwards an export to QELHostMissing.QELSize: no such DLL\n  [^\n]*\\\\QELForwardedImport.dll imports QELExportsFixture.dll.QELSize: no implementation, bound to a stub\n$"
  "an export looked up that forwards to a name that is not there|QELExportsFixture.dll,QELLength|125|^loaded QELExportsFixture.dll\nno export QELLength\n$|\\(exit status 2\\)[^\n]*\n  [^\n]*\\\\QELExportsFixture.dll forwards an export to KERNEL32.QELNoSuchFunction: no such export\n$")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 arguments)
  list(GET fields 2 expected_status)
  list(GET fields 3 expected_output)
  list(GET fields 4 expected_errors)
  string(REPLACE "," ";" arguments "${arguments}")
  execute_process(COMMAND ${emulator} ${PROGRAM} ${arguments}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REPLACE "\r" "" output "${output}")
  string(REPLACE "\r" "" errors "${errors}")
  if(NOT status STREQUAL expected_status OR NOT output MATCHES "${expected_output}"
     OR NOT errors MATCHES "${expected_errors}")
    string(APPEND failures "\n${name}: exit status ${status}, expected ${expected_status}\n"
                           "--- standard output, to match \"${expected_output}\":\n${output}"
                           "--- standard error, to match \"${expected_errors}\":\n${errors}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "load_library under Wine's wrapper:${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} loads under Wine's wrapper, each passed or refused as Windows would")
