# The project's one version, in the file VERSION at the top of the checkout,
# which the project and the fit check (fitcheck/, a project of its own) both
# declare: include this before project() and give it ${QEL_VERSION}.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../VERSION QEL_VERSION LIMIT_COUNT 1)
if(NOT QEL_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_DIR}/../VERSION: \"${QEL_VERSION}\" is no version "
                      "MAJOR.MINOR.PATCH")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../VERSION)

# qel_version_header(<target>): <target> includes "QELVersion.h", which gives
# the version as qel::Version.
function(qel_version_header target)
  set(folder ${CMAKE_BINARY_DIR}/generated/version)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QELVersion.h.in ${folder}/QELVersion.h @ONLY)
  target_include_directories(${target} PRIVATE ${folder})
endfunction()

# qel_version_resource(<target> <description>): the version resource of
# <target>, a Windows program or DLL, with the version and the description.
function(qel_version_resource target description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(file_type 1)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  else()
    set(file_type 2)
    set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  get_target_property(prefix ${target} PREFIX)
  if(type STREQUAL "EXECUTABLE")
    set(prefix "")
  elseif(prefix STREQUAL "prefix-NOTFOUND")
    set(prefix ${CMAKE_SHARED_LIBRARY_PREFIX})
  endif()
  set(internal_name ${output_name})
  set(file_name ${prefix}${output_name}${suffix})
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}Version.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionResource.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
