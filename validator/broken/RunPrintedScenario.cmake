# Validates a broken variant, keeps what the validator printed as a scenario
# file, and runs qelhost on that file: it must read it (not exit 2) and show
# the variant's walk in its transcript.
execute_process(
  COMMAND ${EMULATOR} ${QELHOST} --validate --seed 1 --steps 3000 --plugin ${PLUGIN}
  OUTPUT_FILE ${SCENARIO} RESULT_VARIABLE validated)
if(NOT validated EQUAL 1)
  message(FATAL_ERROR "qelhost --validate gave ${validated}, not 1, for ${PLUGIN}")
endif()
execute_process(
  COMMAND ${EMULATOR} ${QELHOST} --plugin ${PLUGIN} ${SCENARIO}
  OUTPUT_VARIABLE transcript ERROR_VARIABLE errors RESULT_VARIABLE ran)
if(ran EQUAL 2 OR NOT transcript MATCHES "\nstep [0-9]+: select ")
  file(READ ${SCENARIO} printed)
  message(FATAL_ERROR "qelhost did not run the printed scenario (exit ${ran}):\n${errors}\n"
                      "${printed}")
endif()
