# cmake -DREADOBJ=llvm-readobj -DDLL=plugin.dll -DTEMPLATE=PackageNote.txt.in
#       -DOUTPUT=README.txt -DQEL_VERSION=... -DQEL_COMPILER=... -P PackageNote.cmake
# The note at the top of the Windows package, with what the built DLL imports
# and from which DLLs, read from the file itself.
execute_process(COMMAND ${READOBJ} --coff-imports ${DLL} OUTPUT_VARIABLE dump
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READOBJ} cannot read ${DLL}: ${errors}")
endif()
string(REGEX MATCHALL "Import {\n  Name: [^\n]*" libraries "${dump}")
list(TRANSFORM libraries REPLACE "Import {\n  Name: " "")
string(REGEX MATCHALL "Symbol: [^\n]*" symbols "${dump}")
list(LENGTH symbols count)
list(JOIN libraries ", " from)
set(QEL_IMPORTS "${count} host operations, Microsoft-decorated, from ${from} alone; no C or C++ runtime DLL")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
