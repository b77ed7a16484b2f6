# cmake -DPROGRAMS=dir -DSUFFIX=.exe -DPLUGIN=file "-DFILES=file;..." -DFOLDER=dir
#       -DVERDICT=GoogleTestVerdict.cmake -DSOURCE_DIR=dir -P CheckCrashingSuites.cmake
#       -- [EMULATOR...]
# PLUGIN, a plug-in that crashes in a step (a read through a null pointer
# where the service fails), is copied into FOLDER under the plug-in's name
# with FILES beside it, and what loads it there must fail: the plug-in's
# suite, module_tests, on its own report, where the verdict its test is
# registered with finds no report, since the program never reached its end,
# whatever its exit status (under Wine the access violation's code,
# 0xC0000005, exit status 5, and no debugger: cmake/wine-emulator.sh); and
# PROGRAMS' qelhost on the golden scenario of the service's faults, which
# reports the crash (exit status 3) where its expected transcript does not.
# (module_load_tests makes no selection change: no step of its reaches it.)
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/ScriptArguments.cmake)
qel_arguments_after_separator(emulator)

get_filename_component(extension "${PLUGIN}" LAST_EXT)
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY_FILE "${PLUGIN}" "${FOLDER}/QELPrtTRCrossHighlight${extension}")
if(FILES)
  file(COPY ${FILES} DESTINATION "${FOLDER}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DREPORT=${FOLDER}/module_tests.xml -P ${VERDICT}
          -- ${emulator} ${PROGRAMS}/module_tests${SUFFIX} --plugin-folder ${FOLDER}
  WORKING_DIRECTORY "${FOLDER}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
set(wanted "no XML report: the program did not reach the end of its run")
if(emulator MATCHES "wine-emulator")
  set(wanted "exit status 5; ${wanted}")
endif()
string(REGEX REPLACE "[ \n]+" " " verdict "${output}")
string(FIND "${verdict}" "${wanted}" found)
if(status EQUAL 0 OR found EQUAL -1 OR output MATCHES "\nBacktrace:")
  message(FATAL_ERROR "module_tests on a plug-in that crashes in a step: the verdict does not "
                      "say \"${wanted}\" (status ${status}):\n${output}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DEXPECTED_STDOUT=${SOURCE_DIR}/scenarios/faults.expected
          -DWORKING_DIRECTORY=${FOLDER} -DACTUAL=${FOLDER}/golden.faults
          -P ${SOURCE_DIR}/tests/hostprog/CompareRun.cmake
          -- ${emulator} ${PROGRAMS}/qelhost${SUFFIX} --plugin ${FOLDER}/QELPrtTRCrossHighlight${extension}
          ${SOURCE_DIR}/scenarios/faults.scenario
  OUTPUT_VARIABLE golden ERROR_VARIABLE golden RESULT_VARIABLE golden_status)
string(REGEX REPLACE "[ \n]+" " " golden_said "${golden}")
if(golden_status EQUAL 0 OR NOT golden_said MATCHES "exit status 3, expected 0")
  message(FATAL_ERROR "qelhost's golden run of faults.scenario on a plug-in that crashes in a "
                      "step: no crash reported (status ${golden_status}):\n${golden}")
endif()
message(STATUS "on a plug-in that crashes in a step, module_tests failed (${wanted}) and the "
               "golden run of faults.scenario reported the crash")
