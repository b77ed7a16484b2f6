# qel_add_build_tests(PREFIX PROGRAM_FOLDER PLUGIN_FOLDER): the framework's
# conformance tests and the plug-in's suites, built in PROGRAM_FOLDER, run
# against the build whose plug-in, framework and probe are in PLUGIN_FOLDER
# (the programs' own when empty), as tests named PREFIX + their program's
# name. Each passes on the program's own report (cmake/GoogleTestRuns.cmake).
# module_load_tests gives each of its tests a process of its own, as a test
# PREFIX + module_load_tests.NAME, since only a process's first load of the
# plug-in shows what they check.
include(${PROJECT_SOURCE_DIR}/cmake/GoogleTestRuns.cmake)
function(qel_add_build_tests prefix programs folder)
  set(folder_argument "")
  if(folder)
    set(folder_argument --plugin-folder ${folder})
  endif()
  set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  foreach(program framework_tests module_tests)
    qel_add_gtest(${prefix}${program}
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${programs}/${program}${suffix} ${folder_argument})
  endforeach()
  qel_module_load_tests_target("${prefix}" ${programs} program)
  qel_discover_gtests(${program} ${prefix}module_load_tests. EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR}
                      EXTRA_ARGS ${folder_argument})
endfunction()

# qel_module_load_tests_target(PREFIX PROGRAM_FOLDER VARIABLE): the target of
# PROGRAM_FOLDER's module_load_tests, this build's own or, for the programs of
# another build, one imported from there.
function(qel_module_load_tests_target prefix programs variable)
  if(TARGET module_load_tests AND programs STREQUAL "$<TARGET_FILE_DIR:module_load_tests>")
    set(${variable} module_load_tests PARENT_SCOPE)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${prefix}module_load_tests" target)
  add_executable(${target} IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${programs}/module_load_tests${CMAKE_EXECUTABLE_SUFFIX})
  set(${variable} ${target} PARENT_SCOPE)
endfunction()
