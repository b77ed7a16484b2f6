# The checks of the build against the host's SDK, each where its tool is
# installed (LLVM's llvm-readobj, llvm-undname and clang-cl): the plug-in's
# exports; its imports, from the SDK's DLLs, against the list the DLL built
# here imports; its hardening; and the command's virtual table under the
# SDK's headers, slot by slot. That every host operation the plug-in uses has
# the decoration the SDK exports is shown by the link itself: a name that
# differs is an unresolved symbol there. HostContract.cpp is compiled beside
# them (tests/msvc/CMakeLists.txt).
find_program(QEL_READOBJ NAMES llvm-readobj-14 llvm-readobj)
find_program(QEL_UNDNAME NAMES llvm-undname-14 llvm-undname)
find_program(QEL_CLANG_CL NAMES clang-cl-14 clang-cl)
set(qel_plugin $<TARGET_FILE:QELPrtTRCrossHighlight>)
set(qel_sdk_checks ${CMAKE_CURRENT_SOURCE_DIR}/sdk)

if(QEL_READOBJ)
  add_test(NAME msvc.exports
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DDLL=${qel_plugin}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckExports.cmake)
  add_test(NAME msvc.hardening
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DDLL=${qel_plugin}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckHardening.cmake)
  add_test(NAME msvc.sdk.guard
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DDLL=${qel_plugin}
            -P ${qel_sdk_checks}/CheckGuard.cmake)
endif()
if(QEL_READOBJ AND QEL_UNDNAME AND QEL_HOST_SDK_DLLS)
  # With the start-up code of msvcentry/, what it imports from the system is known.
  set(qel_system_imports "")
  if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
    set(qel_system_imports -DEXPECTED_SYSTEM=${CMAKE_CURRENT_SOURCE_DIR}/PluginSystemImports.expected)
  endif()
  string(REPLACE ";" "," qel_sdk_dll_list "${QEL_HOST_SDK_DLLS}")
  add_test(NAME msvc.imports
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DUNDNAME=${QEL_UNDNAME} -DDLL=${qel_plugin}
            -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/PluginImports.expected ${qel_system_imports}
            -DHOST_LIBRARIES=${qel_sdk_dll_list}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckImports.cmake)
  set_tests_properties(msvc.imports PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endif()
if(QEL_CLANG_CL)
  set(qel_layout_includes ${QEL_HOST_SDK_INCLUDE_DIR},${PROJECT_SOURCE_DIR}/command)
  if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
    string(APPEND qel_layout_includes ",${PROJECT_SOURCE_DIR}/framework/freestanding")
  endif()
  add_test(NAME msvc.virtual_table
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${QEL_CLANG_CL}
            -DSOURCE=${PROJECT_SOURCE_DIR}/command/QELPrtTRCrossHighlightCmdLifecycle.cpp
            -DINCLUDES=${qel_layout_includes}
            -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/CommandVirtualTable.expected
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/layout
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckVirtualTable.cmake)
endif()

# Here, with clang-cl for the compiler and an SDK made from host/
# (sdk/MakeHostSdk.cmake): that the SDK's headers are external, which its
# header that warns shows, and that a prompt for another target is refused
# at configure time.
if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  add_test(NAME msvc.sdk.external_headers
    COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${PROJECT_BINARY_DIR}/compile_commands.json
            -DSOURCE=${PROJECT_SOURCE_DIR}/command/QELPrtTRCrossHighlightCmdLifecycle.cpp
            -DINCLUDE_DIR=${QEL_HOST_SDK_INCLUDE_DIR} -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/external
            -P ${qel_sdk_checks}/CheckExternalHeaders.cmake)
  add_test(NAME msvc.sdk.other_targets_refused
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSDK=${QEL_HOST_SDK_DIR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/other-targets
            -DGENERATOR=${CMAKE_GENERATOR}
            -P ${qel_sdk_checks}/CheckOtherTargetsRefused.cmake)
endif()
