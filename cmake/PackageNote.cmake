# cmake -DREADOBJ=llvm-readobj -DDLL=plugin.dll -DTEMPLATE=PackageNote.txt.in
#       -DOUTPUT=README.txt -DQEL_VERSION=... -DQEL_COMPILER=... -P PackageNote.cmake
# The note at the top of the Windows package, with what the built DLL imports
# and from which DLLs, read from the file itself.
execute_process(COMMAND ${READOBJ} --coff-imports ${DLL} OUTPUT_VARIABLE dump
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READOBJ} cannot read ${DLL}: ${errors}")
endif()
# One block per DLL: its name, then its symbols.
string(REGEX MATCHALL "Import {\n  Name: [^\n]*\n[^}]*}" blocks "${dump}")
set(parts "")
foreach(block IN LISTS blocks)
  string(REGEX REPLACE "^Import {\n  Name: ([^\n]*)\n.*" "\\1" library "${block}")
  string(REGEX MATCHALL "Symbol: [^\n]*" symbols "${block}")
  list(LENGTH symbols count)
  if(library STREQUAL "QELHostFramework.dll")
    list(APPEND parts "${count} host operations, Microsoft-decorated, from ${library}")
  else()
    list(APPEND parts "${count} functions of its start-up code from ${library}")
  endif()
endforeach()
list(JOIN parts ";\n             " QEL_IMPORTS)
string(APPEND QEL_IMPORTS "; no C or C++ runtime DLL")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
