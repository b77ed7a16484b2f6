# Validates a plug-in that diverges, keeps what the validator printed as a
# scenario file, and runs qelhost on that file: it must read it (not exit 2)
# and run each of its steps, which the transcript shows in order.
execute_process(
  COMMAND ${EMULATOR} ${QELHOST} --validate --seed 1 --steps 3000 --plugin ${PLUGIN}
  OUTPUT_FILE ${SCENARIO} RESULT_VARIABLE validated)
if(NOT validated EQUAL 1)
  message(FATAL_ERROR "qelhost --validate gave ${validated}, not 1, for ${PLUGIN}")
endif()
execute_process(
  COMMAND ${EMULATOR} ${QELHOST} --plugin ${PLUGIN} ${SCENARIO}
  OUTPUT_VARIABLE transcript ERROR_VARIABLE errors RESULT_VARIABLE ran)
# The steps: the printed lines after the last blank one, which ends the model.
file(READ ${SCENARIO} printed)
string(FIND "${printed}" "\n\n" model_end REVERSE)
math(EXPR steps_start "${model_end} + 2")
string(SUBSTRING "${printed}" ${steps_start} -1 steps)
string(STRIP "${steps}" steps)
string(REPLACE "\n" ";" steps "${steps}")
set(shown "")
string(REGEX MATCHALL "\nstep [0-9]+: [^\n]*" found "${transcript}")
foreach(line IN LISTS found)
  string(REGEX REPLACE "^\nstep [0-9]+: " "" line "${line}")
  list(APPEND shown "${line}")
endforeach()
if(ran EQUAL 2 OR NOT steps OR NOT shown STREQUAL steps)
  message(FATAL_ERROR "qelhost did not run the printed scenario's steps (exit ${ran}): it showed "
                      "\"${shown}\" for \"${steps}\"\n${errors}\n${printed}")
endif()
