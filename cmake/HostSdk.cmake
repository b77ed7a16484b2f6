# The host's own SDK, for the build with Microsoft's compiler on Windows
# (preset windows-msvc-sdk). Set at configure time:
#   QEL_HOST_SDK_DIR          the SDK's folder (the preset takes it from the
#                             environment variable of that name)
#   QEL_HOST_SDK_INCLUDE_DIR  its headers; by default QEL_HOST_SDK_DIR/include
#   QEL_HOST_SDK_LIBRARIES    its import libraries; by default every .lib in
#                             QEL_HOST_SDK_DIR/lib
# The plug-in's sources are built as they are, against these instead of host/,
# and linked with Microsoft's runtime, which then gives the DLL its entry point
# and calls the DllMain of winentry/ that pins the module.
set(QEL_HOST_SDK_DIR "" CACHE PATH "Folder of the host's SDK: headers and import libraries")
if(NOT QEL_HOST_SDK_DIR OR NOT IS_DIRECTORY "${QEL_HOST_SDK_DIR}")
  message(FATAL_ERROR "The windows-msvc-sdk build needs the host's SDK: set QEL_HOST_SDK_DIR "
                      "(-DQEL_HOST_SDK_DIR=... or the environment variable) to its folder; "
                      "it is \"${QEL_HOST_SDK_DIR}\".")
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
target_include_directories(QELHostImports INTERFACE ${QEL_HOST_SDK_INCLUDE_DIR})
target_link_libraries(QELHostImports INTERFACE ${QEL_HOST_SDK_LIBRARIES})
