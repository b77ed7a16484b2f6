# qel_add_build_tests(PREFIX PLUGIN_FOLDER): the framework's conformance
# tests and the plug-in's suites, built here, run against the build whose
# plug-in, framework and probe are in PLUGIN_FOLDER (this build's when
# empty), as tests named PREFIX + their program's name.
function(qel_add_build_tests prefix folder)
  set(folder_argument "")
  if(folder)
    set(folder_argument --plugin-folder ${folder})
  endif()
  foreach(program framework_tests module_tests)
    add_test(NAME ${prefix}${program} COMMAND ${program} ${folder_argument})
  endforeach()
endfunction()
