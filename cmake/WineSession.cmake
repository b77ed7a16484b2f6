# One Wine session for every test of a build whose programs run under Wine
# (cmake/wine-emulator.sh): a CTest fixture whose set-up starts one
# persistent wineserver for the build's prefix and makes the prefix with
# wineboot, and whose clean-up stops the server. Once Wine is started, a test
# program starts in about a tenth of a second, not the several seconds of a
# cold start, and no test starts before the prefix is made.
# A project's top CMakeLists.txt calls qel_add_wine_session() after its
# last test, so that the fixture reaches every test of the tree.

function(qel_tests_below folder out)
  get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS folders)
    qel_tests_below(${child} below)
    list(APPEND tests ${below})
  endforeach()
  set(${out} ${tests} PARENT_SCOPE)
endfunction()

function(qel_add_wine_session)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine-emulator\\.sh")
    return()
  endif()
  qel_tests_below(${CMAKE_SOURCE_DIR} qel_session_users)
  if(qel_session_users)
    add_subdirectory(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-session ${CMAKE_BINARY_DIR}/wine-session)
  endif()
endfunction()
