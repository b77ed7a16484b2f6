# The fixture plug-ins of the host program's tests, each wrong in one way,
# built against the framework target QEL_FIXTURE_FRAMEWORK (the framework of
# this build, or its import library in the Microsoft-ABI build).
add_library(QELIncompletePlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/IncompletePlugin.cpp)
add_library(QELMarkerlessPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/IncompletePlugin.cpp)
target_compile_definitions(QELMarkerlessPlugin PRIVATE QEL_WITHOUT_MARKER)
add_library(QELForeignMarkerPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/IncompletePlugin.cpp)
target_compile_definitions(QELForeignMarkerPlugin PRIVATE QEL_MARKER_ANSWER=0)
add_library(QELMisbehavingPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/MisbehavingPlugin.cpp)
target_link_libraries(QELMisbehavingPlugin PRIVATE ${QEL_FIXTURE_FRAMEWORK})
# The hostile ones: one watching command, and what each does wrong in a file
# of its own. Forking is for POSIX systems; printing and forging need a C
# runtime, which the Microsoft-ABI build has not (QEL_FIXTURE_WITHOUT_RUNTIME).
set(qel_hostile_kinds Crashing Looping Overflowing OverReleasing)
if(NOT QEL_FIXTURE_WITHOUT_RUNTIME)
  list(APPEND qel_hostile_kinds Printing Forging Flooding)
  if(NOT WIN32)
    list(APPEND qel_hostile_kinds Forking Escaping Signalling Allocating)
  endif()
endif()
set(QEL_HOSTILE_FIXTURES "")
foreach(kind IN LISTS qel_hostile_kinds)
  add_library(QEL${kind}Plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/HostilePlugin.cpp
              ${CMAKE_CURRENT_LIST_DIR}/fixtures/${kind}Plugin.cpp)
  target_link_libraries(QEL${kind}Plugin PRIVATE ${QEL_FIXTURE_FRAMEWORK})
  # The forging one writes frames as qelhost's child does.
  target_include_directories(QEL${kind}Plugin PRIVATE ${PROJECT_SOURCE_DIR})
  list(APPEND QEL_HOSTILE_FIXTURES QEL${kind}Plugin)
endforeach()
if(TARGET QELForgingPlugin)
  target_sources(QELForgingPlugin PRIVATE ${PROJECT_SOURCE_DIR}/hostprog/ChildChannel.cpp)
endif()
# The real command, stuck for good at the 1500th selection change it hears:
# a validation that hangs in a step of its own, many steps in. Made from
# command/'s sources at configure time; a change whose text is gone fails it.
if(NOT QEL_FIXTURE_WITHOUT_RUNTIME)
  set(qel_stalling_folder ${CMAKE_CURRENT_BINARY_DIR}/stalling-command)
  foreach(file QELPrtTRCrossHighlightCmd.h QELPrtTRCrossHighlightCmdLifecycle.cpp
               QELPrtTRCrossHighlightCmdHighlighting.cpp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/command/${file})
    file(READ ${PROJECT_SOURCE_DIR}/command/${file} qel_source)
    if(file STREQUAL "QELPrtTRCrossHighlightCmdHighlighting.cpp")
      set(qel_heard [[void* /*subscriberData*/, int /*flags*/) {]])
      string(FIND "${qel_source}" "${qel_heard}" qel_at)
      if(qel_at EQUAL -1)
        message(FATAL_ERROR "the stalling command: its text is no longer in command/${file}")
      endif()
      string(REPLACE "${qel_heard}" "${qel_heard}
  static int heard = 0;
  if (++heard == 1500) {
    for (volatile unsigned long spins = 0;; spins = spins + 1) {
    }
  }" qel_source "${qel_source}")
    endif()
    file(WRITE ${qel_stalling_folder}/${file} "${qel_source}")
  endforeach()
  include(${PROJECT_SOURCE_DIR}/cmake/PluginModule.cmake)
  qel_plugin_module(QELStallingPlugin ${qel_stalling_folder})
endif()

set(QEL_FIXTURE_PLUGINS QELIncompletePlugin QELMarkerlessPlugin QELForeignMarkerPlugin
                        QELMisbehavingPlugin ${QEL_HOSTILE_FIXTURES})
foreach(fixture ${QEL_FIXTURE_PLUGINS})
  set_target_properties(${fixture} PROPERTIES PREFIX "")
  target_link_libraries(${fixture} PRIVATE qel_warnings)
  target_link_options(${fixture} PRIVATE ${QEL_NO_UNDEFINED_LINK_OPTIONS})
endforeach()

