# The fixture plug-ins of the host program's tests, each wrong in one way,
# built against the framework target QEL_FIXTURE_FRAMEWORK (the framework of
# this build, or its import library in the Microsoft-ABI build).
add_library(QELIncompletePlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/IncompletePlugin.cpp)
add_library(QELMarkerlessPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/IncompletePlugin.cpp)
target_compile_definitions(QELMarkerlessPlugin PRIVATE QEL_WITHOUT_MARKER)
add_library(QELMisbehavingPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/MisbehavingPlugin.cpp)
target_link_libraries(QELMisbehavingPlugin PRIVATE ${QEL_FIXTURE_FRAMEWORK})
add_library(QELCrashingPlugin MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/CrashingPlugin.cpp)
target_link_libraries(QELCrashingPlugin PRIVATE ${QEL_FIXTURE_FRAMEWORK})
set(QEL_FIXTURE_PLUGINS QELIncompletePlugin QELMarkerlessPlugin QELMisbehavingPlugin
                        QELCrashingPlugin)
foreach(fixture ${QEL_FIXTURE_PLUGINS})
  set_target_properties(${fixture} PROPERTIES PREFIX "")
  target_link_libraries(${fixture} PRIVATE qel_warnings)
  target_link_options(${fixture} PRIVATE ${QEL_NO_UNDEFINED_LINK_OPTIONS})
endforeach()

