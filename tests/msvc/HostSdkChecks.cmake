# The checks that a Windows machine with the host's SDK can run: the plug-in's
# exports with LLVM's llvm-readobj, and its virtual table against the SDK's
# headers with clang-cl, each where the tool is installed. That every host
# operation the plug-in uses has the decoration the SDK exports is shown by
# the link itself: a name that differs is an unresolved symbol there.
find_program(QEL_READOBJ NAMES llvm-readobj)
find_program(QEL_CLANG_CL NAMES clang-cl)
if(QEL_READOBJ)
  add_test(NAME msvc.exports
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DDLL=$<TARGET_FILE:QELPrtTRCrossHighlight>
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)
endif()
if(QEL_CLANG_CL)
  add_test(NAME msvc.virtual_table
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${QEL_CLANG_CL}
            -DSOURCE=${PROJECT_SOURCE_DIR}/command/QELPrtTRCrossHighlightCmdLifecycle.cpp
            -DINCLUDES=${QEL_HOST_SDK_INCLUDE_DIR},${PROJECT_SOURCE_DIR}/command
            -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/CommandVirtualTable.expected
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/layout
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckVirtualTable.cmake)
endif()
