# What an integrator picks up. CPack makes one ZIP per target.
#
# Windows (the build in the host's ABI, preset windows-msvc): the plug-in
# alone in plugin/, with its PDB, apart from the test host in test-host/ (the
# host program, the stand-in and its framework, the example scenarios), the
# fit check in fit-check/, and a note at the top that says which is which.
# Linux: the host program, the stand-in, the framework and the plug-in side by
# side in bin/, as the program loads them, and the scenarios in scenarios/.

# The MinGW-w64 build is in the Itanium C++ ABI, which the host cannot load:
# its programs go into the Windows package of the build in the host's ABI.
if(WIN32 AND NOT MSVC)
  return()
endif()

if(WIN32)
  set(qel_plugin_destination plugin)
  set(qel_host_destination test-host)
  set(qel_scenario_destination test-host/scenarios)
else()
  set(qel_plugin_destination bin)
  set(qel_host_destination bin)
  set(qel_scenario_destination scenarios)
endif()

install(TARGETS QELPrtTRCrossHighlight LIBRARY DESTINATION ${qel_plugin_destination}
        RUNTIME DESTINATION ${qel_plugin_destination})
if(MSVC)
  install(FILES $<TARGET_PDB_FILE:QELPrtTRCrossHighlight> DESTINATION ${qel_plugin_destination})
endif()
# A build against the host's own SDK has no framework of its own to ship.
if(TARGET QELHostFramework)
  install(TARGETS QELHostFramework
    RUNTIME DESTINATION ${qel_host_destination}
    LIBRARY DESTINATION ${qel_host_destination}
    ARCHIVE DESTINATION lib COMPONENT Development EXCLUDE_FROM_ALL)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/scenarios/ DESTINATION ${qel_scenario_destination}
          FILES_MATCHING PATTERN "*.scenario")
endif()

# The note, from the built DLL's own import table.
if(MSVC AND QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  find_program(QEL_PACKAGE_READOBJ NAMES llvm-readobj-14 llvm-readobj REQUIRED)
  set(qel_note ${PROJECT_BINARY_DIR}/package-note/README.txt)
  add_custom_command(OUTPUT ${qel_note}
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_PACKAGE_READOBJ}
            -DDLL=$<TARGET_FILE:QELPrtTRCrossHighlight>
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/cmake/PackageNote.txt.in -DOUTPUT=${qel_note}
            -DQEL_VERSION=${PROJECT_VERSION}
            "-DQEL_COMPILER=clang-cl ${CMAKE_CXX_COMPILER_VERSION} (${CMAKE_CXX_COMPILER_TARGET})"
            -P ${PROJECT_SOURCE_DIR}/cmake/PackageNote.cmake
    DEPENDS QELPrtTRCrossHighlight ${PROJECT_SOURCE_DIR}/cmake/PackageNote.txt.in
            ${PROJECT_SOURCE_DIR}/cmake/PackageNote.cmake
            ${PROJECT_SOURCE_DIR}/cmake/ArtifactTools.cmake
    COMMENT "The package's note on what goes into the host"
    VERBATIM)
  add_custom_target(QELPackageNote ALL DEPENDS ${qel_note})
  install(FILES ${qel_note} DESTINATION .)
endif()

# The host program's folder may come after this file: look for it once
# every folder has been read.
function(qel_install_host_program)
  if(TARGET qelhost)
    install(TARGETS qelhost QELHostCore RUNTIME DESTINATION ${qel_host_destination}
            LIBRARY DESTINATION ${qel_host_destination})
    set_target_properties(qelhost QELHostCore PROPERTIES INSTALL_RPATH "$ORIGIN")
  elseif(QEL_WINDOWS_DRIVERS_DIR)
    # The Windows build's host program and stand-in, on which this build's
    # framework and plug-in run.
    install(PROGRAMS ${QEL_WINDOWS_DRIVERS_DIR}/qelhost.exe ${QEL_WINDOWS_DRIVERS_DIR}/QELHostCore.dll
            DESTINATION ${qel_host_destination})
    install(PROGRAMS ${QEL_WINDOWS_FIT_PROGRAM} DESTINATION fit-check)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qel_install_host_program)

if(NOT WIN32)
  set_target_properties(QELHostFramework QELPrtTRCrossHighlight PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
# On Windows the PDB must match the DLL it describes: nothing is stripped there.
if(NOT WIN32)
  set(CPACK_STRIP_FILES TRUE)
endif()
include(CPack)
