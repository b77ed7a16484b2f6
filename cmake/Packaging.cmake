# What an integrator picks up. CPack makes one ZIP per target.
#
# Windows (the build in the host's ABI, preset windows-msvc): the plug-in
# alone in plugin/, with its PDB, apart from the test host in test-host/ (the
# host program, the stand-in and its framework, the example scenarios), the
# fit check in fit-check/, and at the top a note that says which is which and
# the list of the host operations the plug-in imports. Built against the
# host's SDK: the plug-in with its PDB, the note and the list, nothing else.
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

# The note and the list of the host operations imported, from the built
# DLL's own import table. In the build against the host's SDK, from the DLLs
# its import libraries name, where LLVM's tools are installed.
if(MSVC)
  set(qel_note_tools_required REQUIRED)
  set(qel_note_arguments "")
  if(QEL_BUILD_AGAINST_HOST_SDK)
    set(qel_note_tools_required "")
    set(qel_note_template ${PROJECT_SOURCE_DIR}/cmake/PackageNoteSdk.txt.in)
    set(qel_sdk_library_names "")
    foreach(library IN LISTS QEL_HOST_SDK_LIBRARIES)
      get_filename_component(name ${library} NAME)
      list(APPEND qel_sdk_library_names ${name})
    endforeach()
    list(JOIN qel_sdk_library_names ", " qel_sdk_library_names)
    string(REPLACE ";" "," qel_sdk_dlls "${QEL_HOST_SDK_DLLS}")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "MSVC")
      set(qel_compiler "Microsoft's cl ${CMAKE_CXX_COMPILER_VERSION}, linked with its linker")
    else()
      set(qel_compiler "clang-cl ${CMAKE_CXX_COMPILER_VERSION} (${CMAKE_CXX_COMPILER_TARGET}) for Microsoft's compiler, linked with lld-link")
    endif()
    if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
      set(qel_runtime "none: the start-up code of msvcentry/ stands in for Microsoft's")
    else()
      set(qel_runtime "Microsoft's C and C++ runtime")
      list(APPEND qel_note_arguments -DRUNTIME=ON)
    endif()
    list(APPEND qel_note_arguments "-DHOST_LIBRARIES=${qel_sdk_dlls}"
         "-DQEL_COMPILER=${qel_compiler}" "-DQEL_RUNTIME=${qel_runtime}"
         "-DQEL_HOST_SDK=import libraries ${qel_sdk_library_names}")
  else()
    set(qel_note_template ${PROJECT_SOURCE_DIR}/cmake/PackageNote.txt.in)
    list(APPEND qel_note_arguments
         "-DQEL_COMPILER=clang-cl ${CMAKE_CXX_COMPILER_VERSION} (${CMAKE_CXX_COMPILER_TARGET})")
  endif()
  find_program(QEL_PACKAGE_READOBJ NAMES llvm-readobj-14 llvm-readobj ${qel_note_tools_required})
  find_program(QEL_PACKAGE_UNDNAME NAMES llvm-undname-14 llvm-undname ${qel_note_tools_required})
endif()
if(MSVC AND QEL_PACKAGE_READOBJ AND QEL_PACKAGE_UNDNAME)
  set(qel_note_folder ${PROJECT_BINARY_DIR}/package-note)
  set(qel_note ${qel_note_folder}/README.txt)
  set(qel_imports_list ${qel_note_folder}/IMPORTS.txt)
  add_custom_command(OUTPUT ${qel_note} ${qel_imports_list}
    COMMAND ${CMAKE_COMMAND} -DREADOBJ=${QEL_PACKAGE_READOBJ} -DUNDNAME=${QEL_PACKAGE_UNDNAME}
            -DDLL=$<TARGET_FILE:QELPrtTRCrossHighlight>
            -DTEMPLATE=${qel_note_template} -DOUTPUT=${qel_note} -DIMPORTS_OUTPUT=${qel_imports_list}
            -DQEL_VERSION=${PROJECT_VERSION} ${qel_note_arguments}
            -P ${PROJECT_SOURCE_DIR}/cmake/PackageNote.cmake
    DEPENDS QELPrtTRCrossHighlight ${qel_note_template}
            ${PROJECT_SOURCE_DIR}/cmake/PackageNoteCommon.txt.in
            ${PROJECT_SOURCE_DIR}/cmake/PackageNoteWithoutRuntime.txt.in
            ${PROJECT_SOURCE_DIR}/cmake/PackageNote.cmake
            ${PROJECT_SOURCE_DIR}/cmake/ArtifactTools.cmake
    COMMENT "The package's note on what goes into the host, and the list of its imports"
    VERBATIM)
  add_custom_target(QELPackageNote ALL DEPENDS ${qel_note} ${qel_imports_list})
  install(FILES ${qel_note} ${qel_imports_list} DESTINATION .)
elseif(MSVC)
  message(STATUS "No package note: it needs LLVM's llvm-readobj and llvm-undname")
endif()

# The host program's folder may come after this file: look for it once
# every folder has been read.
function(qel_install_host_program)
  if(TARGET qelhost)
    install(TARGETS qelhost QELHostCore RUNTIME DESTINATION ${qel_host_destination}
            LIBRARY DESTINATION ${qel_host_destination})
    set_target_properties(qelhost QELHostCore PROPERTIES INSTALL_RPATH "$ORIGIN")
  elseif(TARGET QELHostFramework AND QEL_WINDOWS_DRIVERS_DIR)
    # The Windows build's host program and stand-in, on which this build's
    # framework and plug-in run, and the fit check; a build against the
    # host's SDK has none of them. Each goes in stripped: its debug
    # information, with the build's paths, stays in the build folder beside
    # the stripped copy (NAME.debug, which the copy names for a debugger).
    find_program(QEL_MINGW_OBJCOPY NAMES x86_64-w64-mingw32-objcopy REQUIRED)
    set(stripped_folder ${PROJECT_BINARY_DIR}/package-programs)
    set(stripped_programs "")
    foreach(program ${QEL_WINDOWS_DRIVERS_DIR}/qelhost.exe ${QEL_WINDOWS_DRIVERS_DIR}/QELHostCore.dll
                    ${QEL_WINDOWS_FIT_PROGRAM})
      get_filename_component(name ${program} NAME)
      set(copy ${stripped_folder}/${name})
      # objcopy writes the clock's time into the image it writes unless told
      # one; the linker wrote none.
      set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${QEL_MINGW_OBJCOPY})
      add_custom_command(OUTPUT ${copy} ${copy}.debug
        COMMAND ${objcopy} --only-keep-debug ${program} ${copy}.debug
        COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${copy}.debug ${program} ${copy}
        DEPENDS ${program}
        COMMENT "${name} stripped for the package, its debug information beside it"
        VERBATIM)
      list(APPEND stripped_programs ${copy})
    endforeach()
    add_custom_target(QELPackagePrograms ALL DEPENDS ${stripped_programs})
    list(POP_BACK stripped_programs fit_program)
    install(PROGRAMS ${stripped_programs} DESTINATION ${qel_host_destination})
    install(PROGRAMS ${fit_program} DESTINATION fit-check)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/integration.md DESTINATION docs)
  endif()
  # Last: the checksums of every file installed before, for sha256sum -c.
  install(CODE [[
    set(qel_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(qel_sums "")
    set(qel_packed ${CMAKE_INSTALL_MANIFEST_FILES})
    list(SORT qel_packed)
    foreach(qel_file IN LISTS qel_packed)
      file(RELATIVE_PATH qel_name "${qel_root}" "${qel_file}")
      file(SHA256 "${qel_file}" qel_sum)
      string(APPEND qel_sums "${qel_sum}  ${qel_name}\n")
    endforeach()
    file(WRITE "${qel_root}/SHA256SUMS" "${qel_sums}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${qel_root}/SHA256SUMS")
  ]])
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qel_install_host_program)

if(NOT WIN32)
  set_target_properties(QELHostFramework QELPrtTRCrossHighlight PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
# Not to be taken for the package with the test host.
if(QEL_BUILD_AGAINST_HOST_SDK)
  string(APPEND CPACK_SYSTEM_NAME -host-sdk)
endif()
# On Windows the PDB must match the DLL it describes: nothing is stripped there.
if(NOT WIN32)
  set(CPACK_STRIP_FILES TRUE)
endif()
# The same ZIP at any time: its file times (cmake/CPackReproducible.cmake.in).
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackReproducible.cmake.in
               ${PROJECT_BINARY_DIR}/CPackReproducible.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackReproducible.cmake)
include(CPack)
