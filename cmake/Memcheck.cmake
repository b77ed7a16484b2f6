# valgrind memcheck through CTest: `ctest -T memcheck -L memcheck` runs each
# test labelled `memcheck` under valgrind with these options, read from the
# build's DartConfiguration.tcl. ctest -T memcheck counts valgrind's defects
# but still returns 0 for them, so the options make valgrind itself fail the
# test, by its exit status, on any error and on any leak, definite, indirect
# or possible.
find_program(MEMORYCHECK_COMMAND valgrind DOC "valgrind, for ctest -T memcheck")
set(MEMORYCHECK_COMMAND_OPTIONS
    "--quiet --leak-check=full --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=3")
set(MEMORYCHECK_SUPPRESSIONS_FILE "" CACHE FILEPATH "valgrind's suppressions, if any are ever needed")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/DartConfiguration.tcl CONTENT [[
SourceDirectory: @PROJECT_SOURCE_DIR@
BuildDirectory: @PROJECT_BINARY_DIR@
MemoryCheckCommand: @MEMORYCHECK_COMMAND@
MemoryCheckCommandOptions: @MEMORYCHECK_COMMAND_OPTIONS@
MemoryCheckSuppressionFile: @MEMORYCHECK_SUPPRESSIONS_FILE@
]] @ONLY)
