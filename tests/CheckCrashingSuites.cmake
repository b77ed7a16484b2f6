# cmake -DPROGRAMS=dir -DSUFFIX=.exe -DPLUGIN=file "-DFILES=file;..." -DFOLDER=dir
#       -DVERDICT=GoogleTestVerdict.cmake -P CheckCrashingSuites.cmake -- [EMULATOR...]
# PLUGIN, a plug-in that crashes in a step (a read through a null pointer),
# is copied into FOLDER under the plug-in's name with FILES beside it, and
# the plug-in's suite, module_tests, run on it there must fail on its own
# report: the verdict its test is registered with finds no report, since the
# program never reached its end, whatever its exit status. Under Wine the
# process ends with the access violation's code (0xC0000005, exit status 5),
# and no debugger starts (cmake/wine-emulator.sh).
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
message(STATUS "module_tests failed on a plug-in that crashes in a step: ${wanted}")
