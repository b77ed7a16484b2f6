# cmake -DREADOBJ=llvm-readobj -DDLL=file -P CheckGuard.cmake
# The DLL built against the SDK is marked for control-flow guard and as
# compatible with the processor's shadow stack (CET), as Microsoft's
# toolchain marks it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/ArtifactTools.cmake)
qel_read_object(--file-headers ${DLL} headers)
if(NOT headers MATCHES "IMAGE_DLL_CHARACTERISTICS_GUARD_CF")
  message(FATAL_ERROR "${DLL} is not marked for control-flow guard (/guard:cf)")
endif()
qel_read_object(--coff-debug-directory ${DLL} debug)
if(NOT debug MATCHES "IMAGE_DLL_CHARACTERISTICS_EX_CET_COMPAT")
  message(FATAL_ERROR "${DLL} is not marked as compatible with the shadow stack (/CETCOMPAT)")
endif()
message(STATUS "GUARD_CF and CET_COMPAT")
