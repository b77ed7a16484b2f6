# The stand-in's import library for the Microsoft-ABI framework: made from
# the C interface in standin/HostCore.h, whose functions the stand-in DLL
# of the Windows build (QELHostCore.dll, MinGW-w64) exports by these names.
set(qel_core_header ${PROJECT_SOURCE_DIR}/standin/HostCore.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qel_core_header})
file(READ ${qel_core_header} qel_core_text)
string(REGEX MATCHALL "QEL_CORE_API[^;(]* (qelcore_[a-z_]+)\\(" qel_core_declarations
       "${qel_core_text}")
set(qel_core_def "LIBRARY QELHostCore.dll\nEXPORTS\n")
foreach(declaration IN LISTS qel_core_declarations)
  string(REGEX REPLACE ".* (qelcore_[a-z_]+)\\($" "\\1" name "${declaration}")
  string(APPEND qel_core_def "    ${name}\n")
endforeach()
set(qel_core_exports ${PROJECT_BINARY_DIR}/lib/host/QELHostCore.def)
file(CONFIGURE OUTPUT ${qel_core_exports} CONTENT "${qel_core_def}")

qel_import_library(QELHostCoreImports ${qel_core_exports}
                   ${PROJECT_BINARY_DIR}/lib/host/QELHostCore.lib
                   "Import library of the stand-in's C interface")
