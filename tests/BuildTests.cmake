# qel_add_build_tests(PREFIX PROGRAM_FOLDER PLUGIN_FOLDER): the framework's
# conformance tests and the plug-in's suites, built in PROGRAM_FOLDER, run
# against the build whose plug-in, framework and probe are in PLUGIN_FOLDER
# (the programs' own when empty), as tests named PREFIX + their program's
# name. module_load_tests runs each of its tests in a process of its own,
# since only a process's first load of the plug-in shows what they check.
function(qel_add_build_tests prefix programs folder)
  set(folder_argument "")
  if(folder)
    set(folder_argument --plugin-folder ${folder})
  endif()
  set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  foreach(program framework_tests module_tests)
    add_test(NAME ${prefix}${program}
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${programs}/${program}${suffix} ${folder_argument})
  endforeach()
  add_test(NAME ${prefix}module_load_tests
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${programs}/module_load_tests${suffix}
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" "-DARGUMENTS=${folder_argument}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EachTestAlone.cmake)
endfunction()
