# What an integrator picks up, for either target: the host program, the
# stand-in framework library and the plug-in side by side in bin/, as the
# program loads them, and the example scenarios in scenarios/. CPack makes
# one ZIP of it per target.

# The MinGW-w64 build is in the Itanium C++ ABI, which the host cannot load:
# it carries the tests to Windows, and the Windows package comes from the
# build in the host's ABI (preset windows-msvc).
if(WIN32 AND NOT MSVC)
  return()
endif()

# Installed programs find the framework library beside them, as in the build.
set(qel_installed_targets QELHostFramework QELPrtTRCrossHighlight)
install(TARGETS QELPrtTRCrossHighlight LIBRARY DESTINATION bin)
# A build against the host's own SDK has no framework of its own to ship.
if(TARGET QELHostFramework)
  install(TARGETS QELHostFramework
    RUNTIME DESTINATION bin
    LIBRARY DESTINATION bin
    ARCHIVE DESTINATION lib COMPONENT Development EXCLUDE_FROM_ALL)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/scenarios)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/scenarios/ DESTINATION scenarios
          FILES_MATCHING PATTERN "*.scenario")
endif()

# The host program's folder may come after this file: look for it once
# every folder has been read.
function(qel_install_host_program)
  if(TARGET qelhost)
    install(TARGETS qelhost QELHostCore RUNTIME DESTINATION bin LIBRARY DESTINATION bin)
    set_target_properties(qelhost QELHostCore PROPERTIES INSTALL_RPATH "$ORIGIN")
  elseif(QEL_WINDOWS_DRIVERS_DIR)
    # The Windows build's host program and stand-in, on which this build's
    # framework and plug-in run.
    install(PROGRAMS ${QEL_WINDOWS_DRIVERS_DIR}/qelhost.exe ${QEL_WINDOWS_DRIVERS_DIR}/QELHostCore.dll
            DESTINATION bin)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qel_install_host_program)

if(NOT WIN32)
  set_target_properties(${qel_installed_targets} PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES TRUE)
include(CPack)
