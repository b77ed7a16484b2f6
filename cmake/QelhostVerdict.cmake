# The lines qelhost writes only at the end of a run that went through, which
# its runs are held to besides their exit status wherever no expected output
# is compared whole (cmake/ProgramVerdict.cmake): a validation's summary on
# standard output, and qelhost's own verdict, the last line of its standard
# error. ProgramVerdict.cmake matches standard output followed by standard
# error, so the verdict must end the text.
set(QEL_QELHOST_BEHAVED "qelhost: verdict: the plug-in behaved \\(exit status 0\\)\n$")
set(QEL_QELHOST_VALIDATION_END "(^|\n)validated [0-9]+ steps from seed [0-9]+ on [0-9]+ elements: every host call, highlight and reference count agreed with the model, and every reference balanced at the end\n(.*\n)?${QEL_QELHOST_BEHAVED}")
set(QEL_PROGRAM_VERDICT ${CMAKE_CURRENT_LIST_DIR}/ProgramVerdict.cmake)
