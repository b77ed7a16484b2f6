# cmake -DREADOBJ=llvm-readobj -DDLL=plugin.dll -DTEMPLATE=PackageNote.txt.in
#       -DOUTPUT=README.txt -DQEL_VERSION=... -DQEL_COMPILER=... -P PackageNote.cmake
# The note at the top of the Windows package, with what the built DLL imports
# and from which DLLs, read from the file itself. A DLL imported from any
# other DLL has no note.
include(${CMAKE_CURRENT_LIST_DIR}/ArtifactTools.cmake)
qel_coff_imports(${DLL} imports)
set(parts "")
foreach(library IN LISTS imports)
  list(LENGTH imports_${library} count)
  if(library STREQUAL "QELHostFramework.dll")
    list(APPEND parts "${count} host operations, Microsoft-decorated, from ${library}")
  elseif(library STREQUAL "KERNEL32.dll")
    list(APPEND parts "${count} functions of its start-up code from ${library}")
  else()
    message(FATAL_ERROR "${DLL} imports from ${library}, neither the host's framework nor "
                        "KERNEL32.dll: the note could not say it needs no C or C++ runtime DLL")
  endif()
endforeach()
list(JOIN parts ";\n             " QEL_IMPORTS)
string(APPEND QEL_IMPORTS "; no C or C++ runtime DLL")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
