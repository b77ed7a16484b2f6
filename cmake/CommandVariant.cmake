# A copy of the plug-in with one deliberate fault, for the checks that must
# catch it: the validator's (validator/broken/) and the speed targets' (bench/).
#
#   qel_command_variant(TARGET PATCH)
#
# builds the MODULE library TARGET as the plug-in is built (qel_plugin_module:
# its version script and -z nodelete) from command/ with PATCH applied. PATCH
# is a unified diff against command/ (paths a/command/FILE, b/command/FILE),
# applied with patch at build time into TARGET's folder in the build tree,
# with no fuzz, so that a variant never quietly lands somewhere else. TARGET
# is not part of the tree's build: a patch that no longer applies, or a
# variant that no longer compiles, fails only the step that builds TARGET,
# which the variant's own check runs (qel_command_variant_test below, or
# scripts/bench.sh), and the message names the variant.
#
#   qel_command_variant_test(TARGET)
#
# adds the test TARGET.build, which builds TARGET, as the set-up of the
# fixture TARGET: each test of the variant requires it (FIXTURES_REQUIRED), and
# is not run when it fails.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/PluginModule.cmake)

function(qel_command_variant target patch)
  file(GLOB command_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/command/*.cpp ${PROJECT_SOURCE_DIR}/command/*.h)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(apply ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ApplyCommandPatch.cmake)
  list(TRANSFORM command_files PREPEND ${folder}/ OUTPUT_VARIABLE patched)
  list(TRANSFORM command_files PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE originals)
  add_custom_command(OUTPUT ${patched}
    COMMAND ${CMAKE_COMMAND} -DVARIANT=${target} -DPATCH=${patch}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DFOLDER=${folder} -P ${apply}
    DEPENDS ${originals} ${patch} ${apply}
    COMMENT "Applying ${patch} to command/ for ${target}"
    VERBATIM)
  # command/ is not on its include path: the sources find the variant's header.
  qel_plugin_module(${target} ${folder}/command)
  target_sources(${target} PRIVATE ${patched})
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
endfunction()

function(qel_command_variant_test target)
  add_test(NAME ${target}.build
           COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${target})
  # One build at a time in the tree, whatever else runs beside it.
  set_tests_properties(${target}.build PROPERTIES
    FIXTURES_SETUP ${target} RESOURCE_LOCK qel_build_tree)
endfunction()
