# The build in the host's C++ ABI, Microsoft's: the plug-in, and the checks on
# it. Two ways in:
# - clang-cl and lld-link here (cmake/clang-cl-x86_64.cmake, preset
#   windows-msvc), without Microsoft's headers and runtime: msvchost/ is then
#   the framework the plug-in is linked against and the host it runs in under
#   Wine;
# - Microsoft's compiler with the host's own SDK (preset windows-msvc-sdk),
#   which builds the plug-in alone against the SDK's headers and import
#   libraries.

add_library(qel_warnings INTERFACE)
target_compile_options(qel_warnings INTERFACE /W4 /WX)

if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  # No run-time type information, exceptions or guarded statics: each would
  # need Microsoft's runtime. Stack cookies (/GS) are checked against the
  # start-up code's own cookie (msvcentry/). /Zl leaves the runtime's library
  # names out of the objects.
  add_compile_options(/GR- /EHs-c- /GS /Zc:threadSafeInit- /Zl)
  add_link_options(/NODEFAULTLIB /MANIFEST:NO)
  set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
  # The standard headers host/ and a test fixture include, from the compiler's own C headers.
  include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/msvchost/freestanding)
  add_subdirectory(msvcentry)
  add_subdirectory(msvchost)
else()
  include(cmake/HostSdk.cmake)
endif()

set(QEL_HOST_LIBRARIES QELHostImports)
add_subdirectory(module)
if(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME)
  target_link_libraries(QELPrtTRCrossHighlight PRIVATE QELDllEntry)
endif()
# Its debug information in a PDB beside it, which the DLL names without the
# build's folder, so that a debugger finds it wherever the two are copied.
target_compile_options(QELPrtTRCrossHighlight PRIVATE /Zi)
target_link_options(QELPrtTRCrossHighlight PRIVATE /DEBUG /PDBALTPATH:%_PDB%)

if(QEL_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/msvc)
endif()

include(cmake/Packaging.cmake)
