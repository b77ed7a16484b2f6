# qel_import_library(<target> <definitions.def> <library.lib> <comment>): an
# INTERFACE library <target> that links the import library llvm-dlltool
# (QEL_DLLTOOL) makes from the module-definition file, made before anything
# that links <target> is.
function(qel_import_library target definitions library comment)
  get_filename_component(folder ${library} DIRECTORY)
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${QEL_DLLTOOL} -m i386:x86-64 -d ${definitions} -l ${library}
    DEPENDS ${definitions}
    COMMENT "${comment}")
  add_custom_target(${target}Library DEPENDS ${library})
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE ${library})
  add_dependencies(${target} ${target}Library)
endfunction()
