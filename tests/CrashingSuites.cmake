# qel_add_crashing_suites_test(NAME PROGRAM_FOLDER [FILE...]): a test that the
# plug-in's suite of PROGRAM_FOLDER, module_tests, fails on its own report
# (cmake/GoogleTestVerdict.cmake, as its tests are registered), and the
# golden run of its qelhost fails, when the plug-in crashes in a step. The plug-in is the real command with a null
# dereference (CrashingStep.patch), a variant of its own (NAME.plugin, built
# by the test NAME.plugin.build), copied under the plug-in's name into a
# folder of its own with each FILE it needs beside it (its framework), where
# the run starts (CheckCrashingSuites.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/CommandVariant.cmake)

function(qel_add_crashing_suites_test name programs)
  set(variant ${name}.plugin)
  qel_command_variant(${variant} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CrashingStep.patch)
  if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
    # The start-up code the plug-in has in place of Microsoft's runtime.
    target_link_libraries(${variant} PRIVATE QELDllEntry)
  endif()
  qel_command_variant_test(${variant})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${variant})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${programs} -DSUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
            -DPLUGIN=$<TARGET_FILE:${variant}> "-DFILES=${ARGN}" -DFOLDER=${folder}/run
            -DVERDICT=${PROJECT_SOURCE_DIR}/cmake/GoogleTestVerdict.cmake
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckCrashingSuites.cmake
            -- ${CMAKE_CROSSCOMPILING_EMULATOR}
    WORKING_DIRECTORY ${folder})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${variant})
endfunction()
