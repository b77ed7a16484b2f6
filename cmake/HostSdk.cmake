# The build against the host's own SDK (QEL_BUILD_AGAINST_HOST_SDK): the
# plug-in alone, from the same sources, against the SDK's headers and import
# libraries instead of host/. Preset windows-msvc-sdk, with Microsoft's
# compiler and runtime, which then gives the DLL its entry point and calls the
# DllMain of winentry/ that pins the module; preset windows-msvc-sdk-clang-cl,
# the same code here with clang-cl for the compiler and msvcentry/ for the
# runtime, against an SDK made from host/ (scripts/test-windows-msvc-sdk.sh).
# Set at configure time:
#   QEL_HOST_SDK_DIR          the SDK's folder (the preset windows-msvc-sdk
#                             takes it from the environment variable of that name)
#   QEL_HOST_SDK_INCLUDE_DIR  its headers; by default QEL_HOST_SDK_DIR/include
#   QEL_HOST_SDK_LIBRARIES    its import libraries; by default every .lib in
#                             QEL_HOST_SDK_DIR/lib
#   QEL_HOST_SDK_DLLS         the DLLs they import from; by default read from
#                             their members with llvm-readobj

# The host is an x86-64 program. Checked here, since in another prompt the
# first compiler error would be the size of a pointer to member, far from the cause.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8 OR NOT CMAKE_CXX_COMPILER_ARCHITECTURE_ID MATCHES "^[xX]64$")
  message(FATAL_ERROR "The plug-in is loaded by an x86-64 host and must be built for x64, but "
                      "${CMAKE_CXX_COMPILER} targets ${CMAKE_CXX_COMPILER_ARCHITECTURE_ID} "
                      "(${CMAKE_SIZEOF_VOID_P}-byte pointers). Open an x64 developer command "
                      "prompt (vcvarsall.bat x64) and configure again in an empty build folder.")
endif()

set(QEL_HOST_SDK_DIR "" CACHE PATH "Folder of the host's SDK: headers and import libraries")
if(NOT QEL_HOST_SDK_DIR OR NOT IS_DIRECTORY "${QEL_HOST_SDK_DIR}")
  message(FATAL_ERROR "The build against the host's SDK needs its folder: set QEL_HOST_SDK_DIR "
                      "(-DQEL_HOST_SDK_DIR=... or the environment variable) to it; "
                      "it is \"${QEL_HOST_SDK_DIR}\". For the build here with clang-cl, "
                      "scripts/test-windows-msvc-sdk.sh makes one from host/.")
endif()
set(QEL_HOST_SDK_INCLUDE_DIR "${QEL_HOST_SDK_DIR}/include" CACHE PATH "The host SDK's headers")
if(NOT DEFINED QEL_HOST_SDK_LIBRARIES)
  file(GLOB qel_sdk_libraries "${QEL_HOST_SDK_DIR}/lib/*.lib")
  set(QEL_HOST_SDK_LIBRARIES "${qel_sdk_libraries}" CACHE STRING "The host SDK's import libraries")
endif()
if(NOT EXISTS "${QEL_HOST_SDK_INCLUDE_DIR}/QELCommand.h" OR NOT QEL_HOST_SDK_LIBRARIES)
  message(FATAL_ERROR "No QELCommand.h in QEL_HOST_SDK_INCLUDE_DIR (${QEL_HOST_SDK_INCLUDE_DIR}) "
                      "or no import library in QEL_HOST_SDK_LIBRARIES: set them to the SDK's "
                      "headers and .lib files.")
endif()
message(STATUS "Host SDK: headers ${QEL_HOST_SDK_INCLUDE_DIR}; libraries ${QEL_HOST_SDK_LIBRARIES}")

add_library(QELHostImports INTERFACE)
# External headers (cl: /external:I with /external:W0): a warning in the
# host's own headers is not this project's to mend and must not stop /WX.
target_include_directories(QELHostImports SYSTEM INTERFACE ${QEL_HOST_SDK_INCLUDE_DIR})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang-cl takes them as cl does, where CMake would give it -imsvc; it reads
  # what is there as system headers and has no use for /external:W0.
  set(CMAKE_INCLUDE_SYSTEM_FLAG_CXX "-external:I")
endif()
target_link_libraries(QELHostImports INTERFACE ${QEL_HOST_SDK_LIBRARIES})

# The DLLs the host's operations come from, as the import libraries' members
# name them, for the import checks and the package's note.
find_program(QEL_READOBJ NAMES llvm-readobj-14 llvm-readobj)
if(NOT DEFINED QEL_HOST_SDK_DLLS AND QEL_READOBJ)
  set(qel_sdk_dlls "")
  foreach(library IN LISTS QEL_HOST_SDK_LIBRARIES)
    execute_process(COMMAND ${QEL_READOBJ} ${library} OUTPUT_VARIABLE dump ERROR_QUIET)
    string(REGEX MATCHALL "File: [^\n]*\nFormat: COFF-import-file" members "${dump}")
    foreach(member IN LISTS members)
      string(REGEX REPLACE "File: ([^\n]*)\n.*" "\\1" dll "${member}")
      list(APPEND qel_sdk_dlls ${dll})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES qel_sdk_dlls)
  set(QEL_HOST_SDK_DLLS "${qel_sdk_dlls}" CACHE STRING
      "The DLLs the host's operations are imported from, as the SDK's import libraries name them")
endif()
message(STATUS "Host SDK: its DLLs ${QEL_HOST_SDK_DLLS}")

# Control-flow guard and CET compatibility come from cmake/MicrosoftAbi.cmake,
# which gives them to either path: with Microsoft's runtime, its guard check
# and dispatch; here, msvcentry/'s.
