# The plug-in's module, set up in one place for the plug-in itself and for
# every copy of it the benchmarks build (bench/CommandVariant.cmake):
#
#   qel_plugin_module(TARGET COMMAND_DIR)
#
# makes the MODULE library TARGET from module/'s sources and the command's in
# COMMAND_DIR: command/ for the plug-in, a variant's copies of its files for
# a benchmark's copy. It sees only the host's declarations: the framework's
# own headers are not on its include path.
include_guard(GLOBAL)

function(qel_plugin_module target command_dir)
  set(module_dir ${PROJECT_SOURCE_DIR}/module)
  add_library(${target} MODULE
    ${module_dir}/QELPrtTRCrossHighlightRegistration.cpp
    ${module_dir}/QELPrtTRCrossHighlightClassIdentity.cpp
    ${command_dir}/QELPrtTRCrossHighlightCmdLifecycle.cpp
    ${command_dir}/QELPrtTRCrossHighlightCmdHighlighting.cpp)
  set_target_properties(${target} PROPERTIES PREFIX "")
  target_include_directories(${target} PRIVATE ${module_dir} ${command_dir})
  # The framework, or in the Microsoft-ABI build the import library of its exports.
  set(host_libraries ${QEL_HOST_LIBRARIES})
  if(NOT host_libraries)
    set(host_libraries QELHostFramework)
  endif()
  target_link_libraries(${target} PRIVATE ${host_libraries} qel_warnings)

  # The factory entry made at load is never withdrawn and points at the module's
  # code, so the module stays loaded for the rest of the process: on Windows it
  # pins itself at attach (the Microsoft-ABI build's entry, msvcentry/, or
  # winentry/ where a C runtime calls DllMain); on Linux the dynamic linker
  # never unloads it.
  if(WIN32)
    target_sources(${target} PRIVATE ${module_dir}/QELPrtTRCrossHighlight.def)
    if(NOT QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/winentry/DllMain.cpp)
    endif()
  else()
    # Exactly the two exports, and an unresolved symbol fails the link, not the load.
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${module_dir}/QELPrtTRCrossHighlight.map
      -Wl,-z,nodelete ${QEL_NO_UNDEFINED_LINK_OPTIONS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
      ${module_dir}/QELPrtTRCrossHighlight.map)
  endif()

  if(QEL_FUZZING)
    # Without coverage counters, as when each fuzz input unloaded the plug-in
    # and libFuzzer could not follow a library unloaded again. It now stays
    # loaded, so they could be followed; that changes what the fuzzers explore
    # and is a change of its own.
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()
