# Helpers of the checks and the package note that read built files.
# qel_read_object(<option> <file> <variable>): what llvm-readobj (READOBJ) prints
# for the option, or a failure naming the file.
function(qel_read_object option file variable)
  execute_process(COMMAND ${READOBJ} ${option} ${file} OUTPUT_VARIABLE dump ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READOBJ} cannot read ${file}: ${errors}")
  endif()
  set(${variable} "${dump}" PARENT_SCOPE)
endfunction()

# qel_coff_imports(<file> <variable>): the DLLs a PE file imports from, in
# the file's order, in <variable>; the names it imports from each DLL, each
# without its hint, in <variable>_<DLL>.
function(qel_coff_imports file variable)
  qel_read_object(--coff-imports ${file} dump)
  # One block per DLL: its name, then its symbols.
  string(REGEX MATCHALL "Import {\n  Name: [^\n]*\n[^}]*}" blocks "${dump}")
  set(libraries "")
  foreach(block IN LISTS blocks)
    string(REGEX REPLACE "^Import {\n  Name: ([^\n]*)\n.*" "\\1" library "${block}")
    string(REGEX MATCHALL "Symbol: [^\n]*" names "${block}")
    list(TRANSFORM names REPLACE "^Symbol: (.*) \\([0-9]+\\)$" "\\1")
    list(APPEND libraries "${library}")
    list(APPEND names_${library} ${names})
    set(${variable}_${library} "${names_${library}}" PARENT_SCOPE)
  endforeach()
  set(${variable} "${libraries}" PARENT_SCOPE)
endfunction()

# qel_read_list(<file> <variable>): the lines of a list file, without the
# comments ('#' lines) and blank lines, sorted.
function(qel_read_list file variable)
  file(STRINGS "${file}" lines)
  set(kept "")
  foreach(line IN LISTS lines)
    if(NOT line STREQUAL "" AND NOT line MATCHES "^#")
      list(APPEND kept "${line}")
    endif()
  endforeach()
  list(SORT kept)
  set(${variable} "${kept}" PARENT_SCOPE)
endfunction()

# qel_report_difference(<what> <expected-list> <actual-list>): fails, naming
# each entry missing from the actual list and each one it has in excess.
function(qel_report_difference what expected actual)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${actual})
  set(extra ${actual})
  list(REMOVE_ITEM extra ${expected})
  if(missing OR extra)
    set(message "${what} differ from what is expected:")
    foreach(name IN LISTS missing)
      string(APPEND message "\n  - ${name}")
    endforeach()
    foreach(name IN LISTS extra)
      string(APPEND message "\n  + ${name}")
    endforeach()
    message(FATAL_ERROR "${message}")
  endif()
endfunction()
