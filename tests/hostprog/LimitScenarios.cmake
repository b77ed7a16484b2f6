# qel_make_limit_scenarios(FOLDER): the scenario files at qelhost's limits,
# made at configure time rather than kept: FOLDER/long-line.scenario, one
# line a byte too long, and FOLDER/large-file.scenario, a line too large.
function(qel_make_limit_scenarios folder)
  if(NOT EXISTS ${folder}/long-line.scenario)
    string(REPEAT "x" 1048577 line)
    file(WRITE ${folder}/long-line.scenario "element A\n# ${line}\n")
  endif()
  if(NOT EXISTS ${folder}/large-file.scenario)
    string(REPEAT "# a line of 32 bytes, a comment\n" 32768 mebibyte)
    string(REPEAT "${mebibyte}" 16 lines)
    file(WRITE ${folder}/large-file.scenario "${lines}notify\n")
  endif()
endfunction()
