# GoogleTest for the suites: Debian's built libraries (libgtest-dev) in a
# build for this machine, where they link as they are; built from Debian's
# sources (googletest) in a cross build, whose compiler cannot link them.
# Either way the targets are GTest::gtest, GTest::gtest_main and GTest::gmock.
if(TARGET GTest::gtest_main)
  return()
endif()
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest 1.11 CONFIG REQUIRED)
else()
  set(QEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build with")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${QEL_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                   SYSTEM)
endif()
