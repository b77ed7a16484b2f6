# The build in the host's C++ ABI, Microsoft's: the plug-in, and the checks on
# it. Two ways in:
# - clang-cl and lld-link here (cmake/clang-cl-x86_64.cmake, preset
#   windows-msvc), without Microsoft's headers and runtime. The framework
#   (framework/), the probe and the fixture plug-ins are built here in the
#   same ABI; the stand-in, qelhost and the test programs are those of the
#   MinGW-w64 build in QEL_WINDOWS_DRIVERS_DIR, which run everything built
#   here under Wine through the stand-in's C interface;
# - against the host's own SDK (QEL_BUILD_AGAINST_HOST_SDK, cmake/HostSdk.cmake),
#   which builds the plug-in alone against the SDK's headers and import
#   libraries: with Microsoft's compiler and runtime (preset windows-msvc-sdk),
#   or here with clang-cl standing in for the compiler and msvcentry/ for the
#   runtime (preset windows-msvc-sdk-clang-cl, scripts/test-windows-msvc-sdk.sh).

# The plug-in's version resource.
enable_language(RC)

add_library(qel_warnings INTERFACE)
target_compile_options(qel_warnings INTERFACE /W4 /WX)

# Microsoft's defaults that need no runtime, for everything either path
# builds: control-flow guard (the compiler checks each indirect call, the
# linker lists the valid targets) and compatibility with the CET shadow
# stack. Without the runtime, msvcentry/ gives the guard's check and dispatch
# and the load configuration that publishes them. Another build takes them
# from these two lists.
set(QEL_MICROSOFT_HARDENING_COMPILE_OPTIONS /guard:cf)
set(QEL_MICROSOFT_HARDENING_LINK_OPTIONS /guard:cf /CETCOMPAT)
add_compile_options(${QEL_MICROSOFT_HARDENING_COMPILE_OPTIONS})
add_link_options(${QEL_MICROSOFT_HARDENING_LINK_OPTIONS})

# The same sources make the same files, byte for byte, wherever they are
# checked out and whenever they are built: no time in the objects or the
# image (/Brepro: the image's timestamp and the PDB's GUID become a hash of
# the contents), the checkout's folder written relative to the build folder
# in every command line (cmake/relative-paths.sh), and the compilation
# folder as ".". lld-link makes the PDB's relative paths absolute: from a
# fixed root instead of the build folder. Every DLL and program names its
# PDB by its file name alone, never by the build's folder.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(qel_relative_paths ${PROJECT_SOURCE_DIR}/cmake/relative-paths.sh ${PROJECT_SOURCE_DIR})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${qel_relative_paths})
  set(CMAKE_CXX_LINKER_LAUNCHER ${qel_relative_paths})
  add_compile_options(/Brepro /clang:-ffile-compilation-dir=.)
  add_link_options(/Brepro /PDBSOURCEPATH:C:\\${PROJECT_NAME} /PDBALTPATH:%_PDB%)
endif()

# This project's framework is built only here, without Microsoft's runtime:
# Microsoft's compiler builds against the host's SDK.
if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  set(qel_against_sdk_default OFF)
else()
  set(qel_against_sdk_default ON)
endif()
option(QEL_BUILD_AGAINST_HOST_SDK "Build the plug-in alone against the host's SDK (QEL_HOST_SDK_DIR)"
       ${qel_against_sdk_default})
if(NOT QEL_BUILD_AGAINST_HOST_SDK AND NOT QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  message(FATAL_ERROR "With Microsoft's compiler the plug-in is built against the host's SDK: "
                      "QEL_BUILD_AGAINST_HOST_SDK must be ON (preset windows-msvc-sdk).")
endif()

if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  # No run-time type information, exceptions or guarded statics: each would
  # need Microsoft's runtime. Stack cookies (/GS) are checked against the
  # start-up code's own cookie (msvcentry/). /Zl leaves the runtime's library
  # names out of the objects.
  add_compile_options(/GR- /EHs-c- /GS /Zc:threadSafeInit- /Zl)
  add_link_options(/NODEFAULTLIB /MANIFEST:NO)
  set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
  # The standard headers host/ and the fixtures include, from the compiler's own C headers.
  include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/framework/freestanding)
  add_subdirectory(msvcentry)
  include(cmake/ImportLibrary.cmake)
endif()

if(QEL_BUILD_AGAINST_HOST_SDK)
  include(cmake/HostSdk.cmake)
else()
  set(QEL_WINDOWS_DRIVERS_DIR "${PROJECT_SOURCE_DIR}/build/windows/bin" CACHE PATH
      "The bin folder of the MinGW-w64 build (preset windows): qelhost.exe, the test programs and QELHostCore.dll")
  set(QEL_WINDOWS_FIT_PROGRAM "${PROJECT_SOURCE_DIR}/build/fitcheck-windows/bin/qelfit.exe" CACHE FILEPATH
      "The fit check for Windows (fitcheck/, preset windows), which the package carries")

  # The framework in this ABI, on the stand-in of the Windows build. Its
  # exports are the list the plug-in's import library is made from, so that
  # it must define each one.
  include(cmake/CoreImports.cmake)
  set(QEL_CORE_LIBRARY QELHostCoreImports)
  add_subdirectory(framework)
  set(qel_host_exports ${PROJECT_SOURCE_DIR}/framework/QELHostFramework.def)
  target_link_libraries(QELHostFramework PRIVATE QELDllEntry)
  target_link_options(QELHostFramework PRIVATE /DEF:${qel_host_exports})
  set_property(TARGET QELHostFramework APPEND PROPERTY LINK_DEPENDS ${qel_host_exports})
  qel_version_resource(QELHostFramework
                       "QELHostFramework, a stand-in for the host's framework, for tests: never for the host")

  qel_import_library(QELHostImports ${qel_host_exports}
                     ${PROJECT_BINARY_DIR}/lib/host/QELHostFramework.lib
                     "Import library of the host framework's exports")
  target_include_directories(QELHostImports INTERFACE ${PROJECT_SOURCE_DIR}/host)
endif()

set(QEL_HOST_LIBRARIES QELHostImports)
add_subdirectory(module)
if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  target_link_libraries(QELPrtTRCrossHighlight PRIVATE QELDllEntry)
endif()
# Its debug information in a PDB beside it, which the DLL names without the
# build's folder, so that a debugger finds it wherever the two are copied.
# A release link: with /DEBUG the linker keeps every unreferenced function
# and every duplicate unless told, and links incrementally by default.
set(QEL_RELEASE_LINK_OPTIONS /OPT:REF /OPT:ICF /INCREMENTAL:NO)
target_compile_options(QELPrtTRCrossHighlight PRIVATE /Zi)
target_link_options(QELPrtTRCrossHighlight PRIVATE /DEBUG /PDBALTPATH:%_PDB% ${QEL_RELEASE_LINK_OPTIONS})

if(QEL_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/msvc)
endif()
# Once the files the fit check's tests read are targets.
if(NOT QEL_BUILD_AGAINST_HOST_SDK)
  include(cmake/WindowsPrograms.cmake)
endif()

include(cmake/Packaging.cmake)
