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
    list(APPEND qel_hostile_kinds Forking Escaping Evading Signalling Allocating)
  else()
    list(APPEND qel_hostile_kinds Spawning)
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
  target_sources(QELForgingPlugin PRIVATE ${PROJECT_SOURCE_DIR}/hostprog/child/Channel.cpp)
endif()
# The real command, stuck for good in a class-identity answer many steps
# into a validation: a validation that hangs in a step of its own. Built from
# the plug-in's sources with the fixture's load-time frame for the module's,
# no patch: an edit of the command that keeps its host calls leaves it as it is.
if(NOT QEL_FIXTURE_WITHOUT_RUNTIME)
  include(${PROJECT_SOURCE_DIR}/cmake/PluginModule.cmake)
  qel_plugin_module_with_frame(QELStallingPlugin ${CMAKE_CURRENT_LIST_DIR}/fixtures/StallingCommand.cpp)
endif()

set(QEL_FIXTURE_PLUGINS QELIncompletePlugin QELMarkerlessPlugin QELForeignMarkerPlugin
                        QELMisbehavingPlugin ${QEL_HOSTILE_FIXTURES})
foreach(fixture ${QEL_FIXTURE_PLUGINS})
  set_target_properties(${fixture} PROPERTIES PREFIX "")
  target_link_libraries(${fixture} PRIVATE qel_warnings)
  target_link_options(${fixture} PRIVATE ${QEL_NO_UNDEFINED_LINK_OPTIONS})
endforeach()

