# A copy of the plug-in made from the real sources of command/ by find and
# replace, for the benchmarks only: the proof that a target catches a fault.
#
#   qel_add_command_variant(NAME "WHAT IT DOES" FILE FIND REPLACE [FILE FIND REPLACE]...)
#
# builds QELPrtTRCrossHighlight_NAME beside the real plug-in, by the same
# set-up (qel_plugin_module, cmake/PluginModule.cmake). Every file of command/
# is copied into the variant's folder, where each FIND is replaced in its FILE,
# and is compiled from there, so that a changed header is the one every source
# sees. A FIND no longer in its file fails the configure: a variant never
# silently turns back into the real command. Each variant is listed, with what
# it does, in speed-variants.txt in the build folder, which scripts/bench.sh
# reads.
include(${PROJECT_SOURCE_DIR}/cmake/PluginModule.cmake)

set(qel_variant_list ${PROJECT_BINARY_DIR}/speed-variants.txt)
file(WRITE ${qel_variant_list} "")

function(qel_add_command_variant name what)
  # By ARGV#, not ARGN: the texts are C++, whose semicolons would split a list.
  math(EXPR count "${ARGC} - 2")
  math(EXPR remainder "${count} % 3")
  if(count EQUAL 0 OR NOT remainder EQUAL 0)
    message(FATAL_ERROR "variant ${name}: wants FILE FIND REPLACE, one or more times")
  endif()

  file(GLOB command_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/command
       ${PROJECT_SOURCE_DIR}/command/*.cpp ${PROJECT_SOURCE_DIR}/command/*.h)
  foreach(file IN LISTS command_files)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/command/${file})
    file(READ ${PROJECT_SOURCE_DIR}/command/${file} "source_of_${file}")
  endforeach()

  math(EXPR last "${ARGC} - 1")
  foreach(first RANGE 2 ${last} 3)
    math(EXPR find_at "${first} + 1")
    math(EXPR replace_at "${first} + 2")
    set(file "${ARGV${first}}")
    set(find "${ARGV${find_at}}")
    set(replace "${ARGV${replace_at}}")
    if(NOT file IN_LIST command_files)
      message(FATAL_ERROR "variant ${name}: there is no command/${file}")
    endif()
    # A later change to the same file works on the earlier one's result.
    string(FIND "${source_of_${file}}" "${find}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "variant ${name}: its text is no longer in command/${file}:\n${find}")
    endif()
    string(REPLACE "${find}" "${replace}" "source_of_${file}" "${source_of_${file}}")
  endforeach()

  set(folder ${CMAKE_CURRENT_BINARY_DIR}/variants/${name})
  foreach(file IN LISTS command_files)
    # Rewritten only when it changed, so that a configure alone rebuilds nothing.
    file(WRITE ${folder}/${file}.new "${source_of_${file}}")
    file(COPY_FILE ${folder}/${file}.new ${folder}/${file} ONLY_IF_DIFFERENT)
    file(REMOVE ${folder}/${file}.new)
  endforeach()

  set(target QELPrtTRCrossHighlight_${name})
  # command/ is not on its include path: the sources find the variant's header.
  qel_plugin_module(${target} ${folder})
  file(APPEND ${qel_variant_list} "${target}.so\t${what}\n")
endfunction()
