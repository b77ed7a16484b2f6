# cmake -DREADOBJ=llvm-readobj -DDLL=plugin.dll -DTEMPLATE=PackageNote.txt.in
#       -DOUTPUT=README.txt -DQEL_VERSION=... -DQEL_COMPILER=... -P PackageNote.cmake
# The note at the top of the Windows package, with what the built DLL imports
# and from which DLLs, read from the file itself.
include(${CMAKE_CURRENT_LIST_DIR}/ArtifactTools.cmake)
qel_coff_imports(${DLL} imports)
set(parts "")
foreach(library IN LISTS imports)
  list(LENGTH imports_${library} count)
  if(library STREQUAL "QELHostFramework.dll")
    list(APPEND parts "${count} host operations, Microsoft-decorated, from ${library}")
  else()
    list(APPEND parts "${count} functions of its start-up code from ${library}")
  endif()
endforeach()
list(JOIN parts ";\n             " QEL_IMPORTS)
string(APPEND QEL_IMPORTS "; no C or C++ runtime DLL")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
