# The checks of the build against the host's SDK, each where its tool is
# installed (LLVM's llvm-readobj, llvm-nm, llvm-undname and clang-cl), each
# following the SDK's own headers and import libraries: the plug-in's
# exports; its imports, each exported by its DLL as the SDK's libraries say,
# against the list the DLL built here imports, and the package's note on
# them; its hardening; and the command's virtual table under the SDK's
# headers, slot by slot. That every host operation the plug-in uses has the
# decoration the SDK exports is shown by the link itself: a name that
# differs is an unresolved symbol there. HostContract.cpp is compiled beside
# them (tests/msvc/CMakeLists.txt).
find_program(QEL_READOBJ NAMES llvm-readobj-14 llvm-readobj)
find_program(QEL_UNDNAME NAMES llvm-undname-14 llvm-undname)
find_program(QEL_CLANG_CL NAMES clang-cl-14 clang-cl)
set(qel_plugin $<TARGET_FILE:QELPrtTRCrossHighlight>)
set(qel_sdk_checks ${CMAKE_CURRENT_SOURCE_DIR}/sdk)
string(REPLACE ";" "," qel_sdk_library_list "${QEL_HOST_SDK_LIBRARIES}")

if(QEL_READOBJ)
  add_test(NAME msvc.exports
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DDLL=${qel_plugin}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckExports.cmake)
  # With LLVM's disassembler and PDB reader, the guarded calls and the release link too.
  find_program(QEL_OBJDUMP NAMES llvm-objdump-14 llvm-objdump)
  find_program(QEL_PDBUTIL NAMES llvm-pdbutil-14 llvm-pdbutil)
  set(qel_code_tools "")
  if(QEL_OBJDUMP AND QEL_PDBUTIL)
    set(qel_code_tools -DOBJDUMP=${QEL_OBJDUMP} -DPDBUTIL=${QEL_PDBUTIL})
  endif()
  add_test(NAME msvc.hardening
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DDLL=${qel_plugin} ${qel_code_tools}
            -DVERSION=${PROJECT_VERSION} -DPRODUCT=${PROJECT_NAME}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckHardening.cmake)
endif()
find_program(QEL_NM NAMES llvm-nm-14 llvm-nm)
if(QEL_READOBJ AND QEL_UNDNAME AND QEL_NM)
  # With the start-up code of msvcentry/, what it imports from the system is known.
  set(qel_system_imports "")
  if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
    set(qel_system_imports -DEXPECTED_SYSTEM=${CMAKE_CURRENT_SOURCE_DIR}/PluginSystemImports.expected)
  endif()
  add_test(NAME msvc.imports
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DUNDNAME=${QEL_UNDNAME} -DNM=${QEL_NM}
            -DDLL=${qel_plugin} -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/PluginImports.expected
            ${qel_system_imports} -DIMPORT_LIBRARIES=${qel_sdk_library_list}
            -DNOTE=${PROJECT_BINARY_DIR}/package-note
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckImports.cmake)
  set_tests_properties(msvc.imports PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endif()
if(QEL_CLANG_CL)
  list(JOIN QEL_HOST_SDK_INCLUDE_DIR "," qel_layout_includes)
  string(APPEND qel_layout_includes ",${PROJECT_SOURCE_DIR}/command")
  if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
    string(APPEND qel_layout_includes ",${PROJECT_SOURCE_DIR}/framework/freestanding")
  endif()
  list(JOIN QEL_HOST_SDK_DEFINITIONS "," qel_layout_definitions)
  add_test(NAME msvc.virtual_table
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${QEL_CLANG_CL}
            -DSOURCE=${PROJECT_SOURCE_DIR}/command/QELPrtTRCrossHighlightCmdLifecycle.cpp
            -DINCLUDES=${qel_layout_includes} "-DDEFINITIONS=${qel_layout_definitions}"
            -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/CommandVirtualTable.expected
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/layout
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckVirtualTable.cmake)
endif()

# Here, with clang-cl for the compiler and an SDK made from host/
# (sdk/MakeHostSdk.cmake): that the SDK's header folders are external, which
# a header of the check's own that warns shows, that the SDK's import
# libraries are read for what they hold, and that a prompt for another target is refused
# at configure time.
if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  list(JOIN QEL_HOST_SDK_INCLUDE_DIR "," qel_sdk_include_list)
  add_test(NAME msvc.sdk.external_headers
    COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${PROJECT_BINARY_DIR}/compile_commands.json
            -DSOURCE=${PROJECT_SOURCE_DIR}/command/QELPrtTRCrossHighlightCmdLifecycle.cpp
            -DINCLUDE_DIRS=${qel_sdk_include_list} -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/external
            -P ${qel_sdk_checks}/CheckExternalHeaders.cmake)
  # The reader of import libraries, on one of each form, named unlike its DLLs.
  find_program(QEL_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool)
  find_program(QEL_GNU_DLLTOOL NAMES x86_64-w64-mingw32-dlltool)
  find_program(QEL_LLVM_LIB NAMES llvm-lib-14 llvm-lib)
  find_program(QEL_LLVM_AR NAMES llvm-ar-14 llvm-ar)
  if(QEL_READOBJ AND QEL_NM AND QEL_DLLTOOL AND QEL_GNU_DLLTOOL AND QEL_LLVM_LIB AND QEL_LLVM_AR)
    add_test(NAME msvc.sdk.import_library_reader
      COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DNM=${QEL_NM} -DDLLTOOL=${QEL_DLLTOOL}
              -DGNU_DLLTOOL=${QEL_GNU_DLLTOOL} -DLIB=${QEL_LLVM_LIB} -DAR=${QEL_LLVM_AR}
              -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/import-libraries
              -P ${qel_sdk_checks}/CheckImportLibraryReader.cmake)
  endif()
  add_test(NAME msvc.sdk.other_targets_refused
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSDK=${QEL_HOST_SDK_DIR}
            -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/other-targets
            -DGENERATOR=${CMAKE_GENERATOR}
            -P ${qel_sdk_checks}/CheckOtherTargetsRefused.cmake)

  # The plug-in run under Wine by the windows build's programs: every run of
  # the windows-msvc stage that loads the plug-in, here on this one. The
  # SDK's DLLs, of the names its import libraries give them, are made beside
  # it, each export forwarded to the framework of the windows-msvc build,
  # copied there too. Windows finds them in the current folder, where the
  # runs start.
  set(QEL_SDK_RUN_FRAMEWORK "" CACHE FILEPATH
      "The framework DLL in the host's ABI (windows-msvc) that the SDK's DLLs forward to, for the runs")
  set(QEL_SDK_RUN_DRIVERS_DIR "" CACHE PATH
      "The bin folder of the windows build: qelhost.exe, the plug-in's suites and QELHostCore.dll, for the runs")
  if(QEL_SDK_RUN_FRAMEWORK AND QEL_SDK_RUN_DRIVERS_DIR AND QEL_READOBJ AND QEL_NM)
    set(qel_here ${PROJECT_BINARY_DIR}/bin)
    set(qel_forwarding_dlls "")
    foreach(dll IN LISTS QEL_HOST_SDK_DLLS)
      get_filename_component(name ${dll} NAME_WE)
      set(target qel_sdk_dll_${name})
      set(forwards ${CMAKE_CURRENT_BINARY_DIR}/forwarders/${name}.def)
      add_custom_command(OUTPUT ${forwards}
        COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_READOBJ} -DNM=${QEL_NM}
                -DLIBRARIES=${qel_sdk_library_list} -DNAME=${dll} -DTARGET=QELHostFramework
                -DOUTPUT=${forwards} -P ${qel_sdk_checks}/MakeForwarders.cmake
        DEPENDS ${QEL_HOST_SDK_LIBRARIES} ${qel_sdk_checks}/MakeForwarders.cmake
                ${PROJECT_SOURCE_DIR}/cmake/ImportLibraryReader.cmake
        COMMENT "${dll}'s exports, as the SDK's import libraries give them, forwarded to the framework")
      # The .def among the sources is the DLL's module definition.
      add_library(${target} SHARED ${qel_sdk_checks}/ForwardingDll.cpp ${forwards})
      set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
      target_link_options(${target} PRIVATE /NOENTRY)
      list(APPEND qel_forwarding_dlls ${target})
    endforeach()
    add_custom_command(OUTPUT ${qel_here}/QELHostFramework.dll
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QEL_SDK_RUN_FRAMEWORK} ${qel_here}
      DEPENDS ${QEL_SDK_RUN_FRAMEWORK}
      COMMENT "The framework in the host's ABI, beside the plug-in, for the runs")
    add_custom_target(QELSdkRunFramework ALL DEPENDS ${qel_here}/QELHostFramework.dll)

    # qelhost on the plug-in, against its expected transcript, in the folder
    # of the SDK's DLLs; held to its whole output.
    set(qel_plugin_argument --plugin ${qel_here}/QELPrtTRCrossHighlight.dll)
    function(qel_sdk_run name expected)
      add_test(NAME msvc.sdk.${name}
        COMMAND ${CMAKE_COMMAND} -DEXPECTED_STDOUT=${expected}
                -DWORKING_DIRECTORY=${qel_here} -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/actual/${name}
                -P ${PROJECT_SOURCE_DIR}/tests/hostprog/CompareRun.cmake
                -- ${CMAKE_CROSSCOMPILING_EMULATOR} ${QEL_SDK_RUN_DRIVERS_DIR}/qelhost.exe
                ${qel_plugin_argument} ${ARGN})
    endfunction()
    file(GLOB qel_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/*.scenario)
    foreach(scenario_file IN LISTS qel_scenarios)
      get_filename_component(scenario ${scenario_file} NAME_WE)
      qel_sdk_run(golden.${scenario} ${PROJECT_SOURCE_DIR}/scenarios/${scenario}.expected
                  ${scenario_file})
      if(EXISTS ${PROJECT_SOURCE_DIR}/scenarios/${scenario}.trace.expected)
        qel_sdk_run(golden.${scenario}.trace
                    ${PROJECT_SOURCE_DIR}/scenarios/${scenario}.trace.expected --trace ${scenario_file})
      endif()
    endforeach()
    set(qel_hostprog_tests ${PROJECT_SOURCE_DIR}/tests/hostprog)
    qel_sdk_run(golden.builtin-default ${PROJECT_SOURCE_DIR}/scenarios/default.expected)
    qel_sdk_run(print-default ${PROJECT_SOURCE_DIR}/scenarios/default.scenario --print-default)
    foreach(name byte-order-mark escaped-transcript)
      qel_sdk_run(${name} ${qel_hostprog_tests}/${name}.expected ${qel_hostprog_tests}/${name}.scenario)
    endforeach()
    qel_sdk_run(validation-without-a-terminal ${qel_hostprog_tests}/validated.expected
                --validate --steps 3000)
    include(${PROJECT_SOURCE_DIR}/cmake/QelhostVerdict.cmake)
    add_test(NAME msvc.sdk.validate
      COMMAND ${CMAKE_COMMAND} "-DPATTERN=${QEL_QELHOST_VALIDATION_END}" -P ${QEL_PROGRAM_VERDICT}
              -- ${CMAKE_CROSSCOMPILING_EMULATOR} ${QEL_SDK_RUN_DRIVERS_DIR}/qelhost.exe
              --validate --seed 1 --steps 20000 ${qel_plugin_argument}
      WORKING_DIRECTORY ${qel_here})

    # The plug-in's suites on it, as on the windows-msvc build's; that it
    # imports from QELHostFramework.dll is not so here: msvc.imports checks
    # its DLLs.
    set(qel_folder_arguments --plugin-folder ${qel_here})
    include(${PROJECT_SOURCE_DIR}/tests/BuildTests.cmake)
    qel_add_gtest(msvc.sdk.module_tests
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${QEL_SDK_RUN_DRIVERS_DIR}/module_tests.exe
              ${qel_folder_arguments} --gtest_filter=-Dependencies.ThePluginNeedsTheFrameworkLibrary
      WORKING_DIRECTORY ${qel_here})
    qel_module_load_tests_target(msvc.sdk. ${QEL_SDK_RUN_DRIVERS_DIR} qel_load_tests)
    qel_discover_gtests(${qel_load_tests} msvc.sdk.module_load_tests.
      EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR} EXTRA_ARGS ${qel_folder_arguments}
      WORKING_DIRECTORY ${qel_here})
    # And it fails on its own report on a plug-in that crashes in a step.
    include(${PROJECT_SOURCE_DIR}/tests/CrashingSuites.cmake)
    list(TRANSFORM qel_forwarding_dlls REPLACE "(.+)" "$<TARGET_FILE:\\1>"
         OUTPUT_VARIABLE qel_sdk_dll_files)
    qel_add_crashing_suites_test(msvc.sdk.crashing_step_fails_suites ${QEL_SDK_RUN_DRIVERS_DIR}
      ${qel_sdk_dll_files} ${qel_here}/QELHostFramework.dll)
  else()
    message(STATUS "No runs of the plug-in built against the SDK: set QEL_SDK_RUN_FRAMEWORK and "
                   "QEL_SDK_RUN_DRIVERS_DIR (scripts/test-windows-msvc-sdk.sh does), with "
                   "LLVM's llvm-readobj and llvm-nm installed")
  endif()
endif()
