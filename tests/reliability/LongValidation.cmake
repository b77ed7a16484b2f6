# qel_add_long_validation(NAME STEPS_VARIABLE DEFAULT_STEPS SEED PROGRAM...)
# A long validation against the reference model, labelled `long`: PROGRAM
# (qelhost, behind its emulator, with any --plugin) run with --validate from
# SEED, a number or `drawn` (QEL_SEED, or one drawn for the run), for as many
# steps as the environment variable STEPS_VARIABLE says when the test runs,
# or DEFAULT_STEPS.
# It passes on qelhost's verdict at the end of the run, and its exit status.
include(${PROJECT_SOURCE_DIR}/cmake/QelhostVerdict.cmake)
function(qel_add_long_validation name steps_variable default_steps seed)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DPATTERN=${QEL_QELHOST_VALIDATION_END}" -P ${QEL_PROGRAM_VERDICT}
            -- /bin/sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/validate.sh
            ${steps_variable} ${default_steps} ${seed} ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS long)
endfunction()
