# The programs this build's tests and package take from other builds, made as
# part of this one, so that a fresh configure and build of the windows-msvc
# preset tests and packs on its own: the MinGW-w64 build of this project
# (preset windows: qelhost.exe, the test programs, QELHostCore.dll) in the
# folder above QEL_WINDOWS_DRIVERS_DIR, and the fit check for Windows
# (fitcheck/, its preset windows) in the folder above QEL_WINDOWS_FIT_PROGRAM's,
# each configured as its preset does when it is not yet. An up-to-date build
# costs one look by Ninja. Their Ninja takes its number of jobs from
# CMAKE_BUILD_PARALLEL_LEVEL, as scripts/test.sh sets it, not from this
# build's -j. Off, they are built apart, first.
option(QEL_BUILD_WINDOWS_PROGRAMS
       "Build the MinGW-w64 programs and the fit check for Windows as part of this build" ON)
if(NOT QEL_BUILD_WINDOWS_PROGRAMS)
  return()
endif()
include(ExternalProject)
set(qel_mingw_toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
get_filename_component(qel_drivers_build ${QEL_WINDOWS_DRIVERS_DIR} DIRECTORY)
get_filename_component(qel_fit_bin ${QEL_WINDOWS_FIT_PROGRAM} DIRECTORY)
get_filename_component(qel_fit_build ${qel_fit_bin} DIRECTORY)
set(qel_driver_files "")
foreach(program qelhost.exe framework_tests.exe module_tests.exe module_load_tests.exe QELHostCore.dll)
  list(APPEND qel_driver_files ${QEL_WINDOWS_DRIVERS_DIR}/${program})
endforeach()

ExternalProject_Add(QELWindowsDrivers
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${qel_drivers_build}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${qel_mingw_toolchain} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${qel_drivers_build}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${qel_driver_files}
  INSTALL_COMMAND ""
  STEP_TARGETS build)
# Its tests, configured with it, read files of this build: built first.
set(qel_fit_samples QELPrtTRCrossHighlight QELHostFramework)
set(qel_fit_tests "")
if(QEL_BUILD_TESTS)
  list(APPEND qel_fit_samples cookie_probe)
else()
  set(qel_fit_tests -DQEL_FIT_BUILD_TESTS=OFF)
endif()
ExternalProject_Add(QELWindowsFitCheck
  DEPENDS ${qel_fit_samples}
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/fitcheck
  BINARY_DIR ${qel_fit_build}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${qel_mingw_toolchain} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DQEL_FIT_SAMPLES=${PROJECT_BINARY_DIR}/bin ${qel_fit_tests}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${qel_fit_build} --target qelfit
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${QEL_WINDOWS_FIT_PROGRAM}
  INSTALL_COMMAND "")
