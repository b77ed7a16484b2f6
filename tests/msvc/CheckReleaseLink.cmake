# Included by CheckHardening.cmake: DLL had a release link, read from the
# linker's command line, which the PDB beside it (`folder`/`pdb`) records in
# its linker module: unreferenced code dropped (/OPT:REF), identical code
# folded (/OPT:ICF), not linked incrementally. With /DEBUG the linker does
# neither of the first two unless told, and links incrementally by default;
# the last of each option given is the one that holds.
execute_process(COMMAND ${PDBUTIL} dump --symbols ${folder}/${pdb}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PDBUTIL} cannot read ${folder}/${pdb}: ${errors}")
endif()
if(NOT symbols MATCHES "`\\* Linker \\*`:[^\n]*\n(.*)")
  message(FATAL_ERROR "${folder}/${pdb} has no linker module")
endif()
if(NOT CMAKE_MATCH_1 MATCHES "\n *- cmd\n *- ([^\n]*)")
  message(FATAL_ERROR "${folder}/${pdb} does not record the linker's command line")
endif()
string(REGEX MATCHALL "[^ ]+" link_arguments "${CMAKE_MATCH_1}")
set(references kept)
set(folding none)
set(incremental yes)
foreach(argument IN LISTS link_arguments)
  string(TOUPPER "${argument}" argument)
  if(argument MATCHES "^[-/]INCREMENTAL(:NO)?$")
    if(CMAKE_MATCH_1)
      set(incremental no)
    else()
      set(incremental yes)
    endif()
  elseif(argument MATCHES "^[-/]OPT:(.*)$")
    string(REPLACE "," ";" choices "${CMAKE_MATCH_1}")
    foreach(choice IN LISTS choices)
      if(choice STREQUAL "REF")
        set(references dropped)
      elseif(choice STREQUAL "NOREF")
        set(references kept)
      elseif(choice MATCHES "^ICF(=[0-9]+)?$")
        set(folding identical)
      elseif(choice STREQUAL "NOICF")
        set(folding none)
      endif()
    endforeach()
  endif()
endforeach()
if(NOT references STREQUAL "dropped" OR NOT folding STREQUAL "identical" OR NOT incremental STREQUAL "no")
  message(FATAL_ERROR "${DLL} had no release link: unreferenced code ${references} (/OPT:REF), "
                      "identical code folded: ${folding} (/OPT:ICF), incremental: ${incremental} "
                      "(/INCREMENTAL:NO); its linker was given:\n  ${CMAKE_MATCH_1}")
endif()
