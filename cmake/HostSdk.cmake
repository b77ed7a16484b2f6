# The build against the host's own SDK (QEL_BUILD_AGAINST_HOST_SDK): the
# plug-in alone, from the same sources, against the SDK's headers and import
# libraries instead of host/. Preset windows-msvc-sdk, with Microsoft's
# compiler and runtime, which then gives the DLL its entry point and calls the
# DllMain of winentry/ that pins the module; preset windows-msvc-sdk-clang-cl,
# the same code here with clang-cl for the compiler and msvcentry/ for the
# runtime, against an SDK made from host/ (scripts/test-windows-msvc-sdk.sh).
# Set at configure time (docs/integration.md):
#   QEL_HOST_SDK_DIR          the SDK's folder (both presets take it from the
#                             environment variable of that name)
#   QEL_HOST_SDK_INCLUDE_DIR  its header folders, a list; empty: QEL_HOST_SDK_DIR/include
#   QEL_HOST_SDK_LIBRARIES    its import libraries, a list; empty: every .lib in
#                             QEL_HOST_SDK_DIR/lib and QEL_HOST_SDK_DIR/lib/x64
#   QEL_HOST_SDK_DEFINITIONS  preprocessor definitions its headers need, a list
#                             (NAME or NAME=VALUE)
#   QEL_HOST_SDK_DLLS         the DLLs the libraries import from; empty: read
#                             from the libraries' own import members with
#                             llvm-readobj and llvm-nm
# What is derived from QEL_HOST_SDK_DIR is derived again at every configure,
# never kept in the cache: a folder given anew in the same build folder
# takes effect at once.

# The host is an x86-64 program. Checked here, since in another prompt the
# first compiler error would be the size of a pointer to member, far from the cause.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8 OR NOT CMAKE_CXX_COMPILER_ARCHITECTURE_ID MATCHES "^[xX]64$")
  message(FATAL_ERROR "The plug-in is loaded by an x86-64 host and must be built for x64, but "
                      "${CMAKE_CXX_COMPILER} targets ${CMAKE_CXX_COMPILER_ARCHITECTURE_ID} "
                      "(${CMAKE_SIZEOF_VOID_P}-byte pointers). Open an x64 developer command "
                      "prompt (vcvarsall.bat x64) and configure again in an empty build folder.")
endif()

set(QEL_HOST_SDK_DIR "" CACHE PATH "Folder of the host's SDK: headers and import libraries")
set(QEL_HOST_SDK_INCLUDE_DIR "" CACHE STRING
    "The host SDK's header folders, a list; empty: QEL_HOST_SDK_DIR/include")
set(QEL_HOST_SDK_LIBRARIES "" CACHE STRING
    "The host SDK's import libraries, a list; empty: the .lib files of QEL_HOST_SDK_DIR/lib and lib/x64")
set(QEL_HOST_SDK_DEFINITIONS "" CACHE STRING
    "Preprocessor definitions the host SDK's headers need, a list of NAME or NAME=VALUE")
set(QEL_HOST_SDK_DLLS "" CACHE STRING
    "The DLLs the host's operations come from; empty: read from the import libraries")
if(NOT QEL_HOST_SDK_DIR OR NOT IS_DIRECTORY "${QEL_HOST_SDK_DIR}")
  message(FATAL_ERROR "The build against the host's SDK needs its folder: set QEL_HOST_SDK_DIR "
                      "(-DQEL_HOST_SDK_DIR=... or the environment variable) to it; "
                      "it is \"${QEL_HOST_SDK_DIR}\". For the build here with clang-cl, "
                      "scripts/test-windows-msvc-sdk.sh makes one from host/.")
endif()

# Normal variables of the cache entries' names, which the rest of the build
# reads: the entry where it is set, else what the SDK's folder gives now.
if(NOT QEL_HOST_SDK_INCLUDE_DIR)
  set(QEL_HOST_SDK_INCLUDE_DIR "${QEL_HOST_SDK_DIR}/include")
endif()
set(qel_sdk_command_header "")
foreach(folder IN LISTS QEL_HOST_SDK_INCLUDE_DIR)
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "QEL_HOST_SDK_INCLUDE_DIR names ${folder}, which is no folder "
                        "(QEL_HOST_SDK_INCLUDE_DIR is ${QEL_HOST_SDK_INCLUDE_DIR})")
  endif()
  if(EXISTS "${folder}/QELCommand.h")
    set(qel_sdk_command_header "${folder}/QELCommand.h")
  endif()
endforeach()
if(NOT qel_sdk_command_header)
  message(FATAL_ERROR "No QELCommand.h in the SDK's header folders (QEL_HOST_SDK_INCLUDE_DIR: "
                      "${QEL_HOST_SDK_INCLUDE_DIR}): set QEL_HOST_SDK_INCLUDE_DIR to the folders "
                      "that hold the SDK's headers, a list.")
endif()
if(NOT QEL_HOST_SDK_LIBRARIES)
  file(GLOB QEL_HOST_SDK_LIBRARIES "${QEL_HOST_SDK_DIR}/lib/*.lib" "${QEL_HOST_SDK_DIR}/lib/x64/*.lib")
  if(NOT QEL_HOST_SDK_LIBRARIES)
    message(FATAL_ERROR "No import library (.lib) in ${QEL_HOST_SDK_DIR}/lib or "
                        "${QEL_HOST_SDK_DIR}/lib/x64: set QEL_HOST_SDK_LIBRARIES to the SDK's "
                        ".lib files, a list.")
  endif()
endif()
foreach(library IN LISTS QEL_HOST_SDK_LIBRARIES)
  if(NOT EXISTS "${library}" OR IS_DIRECTORY "${library}")
    message(FATAL_ERROR "QEL_HOST_SDK_LIBRARIES names ${library}, which is no file")
  endif()
endforeach()
message(STATUS "Host SDK: headers ${QEL_HOST_SDK_INCLUDE_DIR}; libraries ${QEL_HOST_SDK_LIBRARIES}"
               "; definitions ${QEL_HOST_SDK_DEFINITIONS}")

add_library(QELHostImports INTERFACE)
# External headers (cl: /external:I with /external:W0): a warning in the
# host's own headers is not this project's to mend and must not stop /WX.
target_include_directories(QELHostImports SYSTEM INTERFACE ${QEL_HOST_SDK_INCLUDE_DIR})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang-cl takes them as cl does, where CMake would give it -imsvc; it reads
  # what is there as system headers and has no use for /external:W0.
  set(CMAKE_INCLUDE_SYSTEM_FLAG_CXX "-external:I")
endif()
target_compile_definitions(QELHostImports INTERFACE ${QEL_HOST_SDK_DEFINITIONS})
target_link_libraries(QELHostImports INTERFACE ${QEL_HOST_SDK_LIBRARIES})

# The DLLs the host's operations come from, as the import libraries' members
# name them, for the import checks, the runs and the package's note.
find_program(QEL_READOBJ NAMES llvm-readobj-14 llvm-readobj)
find_program(QEL_NM NAMES llvm-nm-14 llvm-nm)
if(NOT QEL_HOST_SDK_DLLS AND QEL_READOBJ AND QEL_NM)
  include(${CMAKE_CURRENT_LIST_DIR}/ImportLibraryReader.cmake)
  set(READOBJ ${QEL_READOBJ})
  set(NM ${QEL_NM})
  foreach(library IN LISTS QEL_HOST_SDK_LIBRARIES)
    qel_import_library_exports(${library} qel_library_dlls)
    list(APPEND QEL_HOST_SDK_DLLS ${qel_library_dlls})
  endforeach()
  list(REMOVE_DUPLICATES QEL_HOST_SDK_DLLS)
endif()
message(STATUS "Host SDK: its DLLs ${QEL_HOST_SDK_DLLS}")

# Control-flow guard and CET compatibility come from cmake/MicrosoftAbi.cmake,
# which gives them to either path: with Microsoft's runtime, its guard check
# and dispatch; here, msvcentry/'s.
