# The plug-in's module, set up in one place for the plug-in itself and for
# every deliberately broken or slowed copy of it (cmake/CommandVariant.cmake):
#
#   qel_plugin_module(TARGET COMMAND_DIR)
#
# makes the MODULE library TARGET from module/'s sources and the command's in
# COMMAND_DIR: command/ for the plug-in, a variant's patched copies of its
# files for a variant. It sees only the host's declarations: the framework's
# own headers are not on its include path.
include_guard(GLOBAL)

# qel_module_export_table(TARGET DEF_FILE): TARGET exports what DEF_FILE
# lists, with ordinals from 1 as Microsoft's linker numbers them. lld-link
# before version 17 numbers them from 0 and leaves slot 0 empty; it takes an
# export table given as an object as it stands, so there binutils' dlltool
# makes the table from the same list, without the time it writes into it.
function(qel_module_export_table target definitions)
  if(NOT CMAKE_LINKER MATCHES "lld-link")
    target_sources(${target} PRIVATE ${definitions})
    return()
  endif()
  find_program(QEL_EXPORT_TABLE_TOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
  find_program(QEL_EXPORT_TABLE_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${target}Exports.obj)
  set(clear_time ${PROJECT_SOURCE_DIR}/cmake/clear-export-time.sh)
  add_custom_command(OUTPUT ${table}
    COMMAND ${QEL_EXPORT_TABLE_TOOL} --machine i386:x86-64 --input-def ${definitions}
            --output-exp ${table}
    COMMAND sh ${clear_time} ${QEL_EXPORT_TABLE_OBJDUMP} ${table}
    DEPENDS ${definitions} ${clear_time}
    COMMENT "Export table of ${target}, ordinals from 1"
    VERBATIM)
  target_sources(${target} PRIVATE ${table})
endfunction()

# qel_module_version_resource(TARGET): the version resource of TARGET, a DLL,
# made from module/ModuleVersion.rc.in and the project's version.
function(qel_module_version_resource target)
  set(module_name ${target})
  set(module_file_name ${target}${CMAKE_SHARED_MODULE_SUFFIX})
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}Version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/module/ModuleVersion.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()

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
    qel_module_export_table(${target} ${module_dir}/QELPrtTRCrossHighlight.def)
    if(MSVC)
      qel_module_version_resource(${target})
    endif()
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

# qel_plugin_module_with_frame(TARGET FRAME_SOURCE): the real command, as it
# is, under a load-time frame of a test's own (FRAME_SOURCE in place of the
# module's registration), for a fixture that no edit of the command changes.
function(qel_plugin_module_with_frame target frame_source)
  qel_plugin_module(${target} ${PROJECT_SOURCE_DIR}/command)
  get_target_property(sources ${target} SOURCES)
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/module/QELPrtTRCrossHighlightRegistration.cpp)
  list(APPEND sources ${frame_source})
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()
