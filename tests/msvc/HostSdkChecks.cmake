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
            -DVERSION=${PROJECT_VERSION} -DPRODUCT=${PROJECT_NAME}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/CheckHardening.cmake)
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

  # The plug-in run under Wine by the windows build's programs: qelhost on
  # every golden scenario, and the plug-in's suites. The SDK's DLLs, beside it, forward each export to the framework
  # of the windows-msvc build, copied there too. Windows finds them in the
  # current folder, where the runs start.
  set(QEL_SDK_RUN_FRAMEWORK "" CACHE FILEPATH
      "The framework DLL in the host's ABI (windows-msvc) that the SDK's DLLs forward to, for the runs")
  set(QEL_SDK_RUN_DRIVERS_DIR "" CACHE PATH
      "The bin folder of the windows build: qelhost.exe, the plug-in's suites and QELHostCore.dll, for the runs")
  if(QEL_SDK_RUN_FRAMEWORK AND QEL_SDK_RUN_DRIVERS_DIR)
    set(qel_here ${PROJECT_BINARY_DIR}/bin)
    set(qel_forwarding_dlls "")
    foreach(library IN LISTS QEL_HOST_SDK_LIBRARIES)
      get_filename_component(name ${library} NAME_WE)
      string(REGEX REPLACE "\\.lib$" ".def" definitions ${library})
      if(NOT EXISTS ${definitions})
        message(FATAL_ERROR "The runs need the .def file beside each of the SDK's import "
                            "libraries, as tests/msvc/sdk/MakeHostSdk.cmake makes them: there "
                            "is no ${definitions}")
      endif()
      set(forwards ${CMAKE_CURRENT_BINARY_DIR}/forwarders/${name}.def)
      add_custom_command(OUTPUT ${forwards}
        COMMAND ${CMAKE_COMMAND} -DDEFINITIONS=${definitions} -DTARGET=QELHostFramework
                -DOUTPUT=${forwards} -P ${qel_sdk_checks}/MakeForwarders.cmake
        DEPENDS ${definitions} ${qel_sdk_checks}/MakeForwarders.cmake
        COMMENT "${name}.dll's exports, forwarded to the framework")
      # The .def among the sources is the DLL's module definition.
      add_library(${name} SHARED ${qel_sdk_checks}/ForwardingDll.cpp ${forwards})
      target_link_options(${name} PRIVATE /NOENTRY)
      list(APPEND qel_forwarding_dlls ${name})
    endforeach()
    add_custom_command(OUTPUT ${qel_here}/QELHostFramework.dll
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QEL_SDK_RUN_FRAMEWORK} ${qel_here}
      DEPENDS ${QEL_SDK_RUN_FRAMEWORK}
      COMMENT "The framework in the host's ABI, beside the plug-in, for the runs")
    add_custom_target(QELSdkRunFramework ALL DEPENDS ${qel_here}/QELHostFramework.dll)

    file(GLOB qel_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/*.scenario)
    foreach(scenario_file IN LISTS qel_scenarios)
      get_filename_component(scenario ${scenario_file} NAME_WE)
      set(runs "golden.${scenario}=")
      if(EXISTS ${PROJECT_SOURCE_DIR}/scenarios/${scenario}.trace.expected)
        list(APPEND runs "golden.${scenario}.trace=--trace")
      endif()
      foreach(run IN LISTS runs)
        string(REGEX REPLACE "=.*" "" name "${run}")
        string(REGEX REPLACE "^[^=]*=" "" option "${run}")
        string(REPLACE "golden.${scenario}" "${scenario}" expected "${name}")
        add_test(NAME msvc.sdk.${name}
          COMMAND ${CMAKE_COMMAND}
                  -DEXPECTED_STDOUT=${PROJECT_SOURCE_DIR}/scenarios/${expected}.expected
                  -DWORKING_DIRECTORY=${qel_here} -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/actual/${name}
                  -P ${PROJECT_SOURCE_DIR}/tests/hostprog/CompareRun.cmake
                  -- ${CMAKE_CROSSCOMPILING_EMULATOR} ${QEL_SDK_RUN_DRIVERS_DIR}/qelhost.exe
                  --plugin ${qel_here}/QELPrtTRCrossHighlight.dll ${option} ${scenario_file})
      endforeach()
    endforeach()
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
    list(TRANSFORM qel_forwarding_dlls REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE qel_sdk_dll_files)
    qel_add_crashing_suites_test(msvc.sdk.crashing_step_fails_suites ${QEL_SDK_RUN_DRIVERS_DIR}
      ${qel_sdk_dll_files} ${qel_here}/QELHostFramework.dll)
  else()
    message(STATUS "No runs of the plug-in built against the SDK: set QEL_SDK_RUN_FRAMEWORK and "
                   "QEL_SDK_RUN_DRIVERS_DIR (scripts/test-windows-msvc-sdk.sh does)")
  endif()
endif()
