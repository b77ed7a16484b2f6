# The lines qelhost writes only at the end of a run that went through, which
# its runs are held to besides their exit status wherever no expected output
# is compared whole (cmake/ProgramVerdict.cmake): a validation ends with its
# verdict. (A scenario run ends with the reference balance, which every
# expected transcript holds.)
set(QEL_QELHOST_VALIDATION_END "(^|\n)validated [0-9]+ steps from seed [0-9]+ on [0-9]+ elements: every host call, highlight and reference count agreed with the model, and every reference balanced at the end\n")
set(QEL_PROGRAM_VERDICT ${CMAKE_CURRENT_LIST_DIR}/ProgramVerdict.cmake)
