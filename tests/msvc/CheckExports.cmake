# cmake -DREADOBJ=llvm-readobj -DDLL=file -P CheckExports.cmake
# The plug-in's export table holds exactly its two functions, undecorated,
# and nothing exported by ordinal alone.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)
qel_read_object(--coff-exports ${DLL} dump)
# One "Export { Ordinal, Name, RVA }" block per entry of the address table;
# an entry at address 0 is an unused one.
string(REGEX MATCHALL "Name: [^\n]*\n  RVA: 0x[0-9A-Fa-f]+" entries "${dump}")
set(names "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "Name: ([^\n]*)\n  RVA: (0x[0-9A-Fa-f]+)" "\\1;\\2" fields "${entry}")
  list(GET fields 1 address)
  list(LENGTH fields count)
  if(address STREQUAL "0x0")
    continue()
  endif()
  if(count LESS 2 OR fields MATCHES "^;")
    message(FATAL_ERROR "${DLL} exports an entry at ${address} by ordinal only")
  endif()
  list(GET fields 0 name)
  list(APPEND names "${name}")
endforeach()
list(SORT names)
qel_report_difference("The exports of ${DLL}"
  "ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight;fctCreateQELPrtTRCrossHighlightCmd" "${names}")
message(STATUS "exports: ${names}")
