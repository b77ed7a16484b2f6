# The command with a 20-step spin per inserted element: its own code several
# times slower, its host calls unchanged. Made from the real source by one
# find and replace, as the broken variants are; a text no longer found fails
# the configure. Next to the real plug-in as QELPrtTRCrossHighlight_slowed.
set(qel_slowed_file QELPrtTRCrossHighlightCmdHighlighting.cpp)
set(qel_slowed_original ${PROJECT_SOURCE_DIR}/command/${qel_slowed_file})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qel_slowed_original})
file(READ ${qel_slowed_original} qel_slowed_source)
set(qel_slowed_find [[      ++inserted;]])
string(FIND "${qel_slowed_source}" "${qel_slowed_find}" qel_slowed_at)
if(qel_slowed_at EQUAL -1)
  message(FATAL_ERROR "slowed variant: its text is no longer in command/${qel_slowed_file}")
endif()
string(REPLACE "${qel_slowed_find}" [[      ++inserted;
      for (volatile int spin = 0; spin < 20; spin = spin + 1) {
      }]] qel_slowed_source "${qel_slowed_source}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/slowed/${qel_slowed_file} "${qel_slowed_source}")

add_library(QELPrtTRCrossHighlight_slowed MODULE
  ${PROJECT_SOURCE_DIR}/module/QELPrtTRCrossHighlightRegistration.cpp
  ${PROJECT_SOURCE_DIR}/module/QELPrtTRCrossHighlightClassIdentity.cpp
  ${PROJECT_SOURCE_DIR}/command/QELPrtTRCrossHighlightCmdLifecycle.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/slowed/${qel_slowed_file})
set_target_properties(QELPrtTRCrossHighlight_slowed PROPERTIES PREFIX "")
target_include_directories(QELPrtTRCrossHighlight_slowed PRIVATE
  ${PROJECT_SOURCE_DIR}/module ${PROJECT_SOURCE_DIR}/command)
target_link_libraries(QELPrtTRCrossHighlight_slowed PRIVATE QELHostFramework)
