# qel_import_library_exports(<library> <variable>): the DLLs whose exports an
# import library holds, in <variable>, and the names each DLL exports, in
# <variable>_<DLL>, read from the library's own members with LLVM's
# llvm-readobj (READOBJ) and llvm-nm (NM), whatever the library's file name:
# - short import members, as Microsoft's lib, llvm-lib, llvm-dlltool and
#   lld-link make them: each is named after its DLL, and holds its symbol,
#   __imp_NAME;
# - the long form of GNU dlltool: objects, of which one holds the DLL's name
#   in its .idata$7 section and the others each define an __imp_NAME.
# A library of neither kind, or one whose long members name more than one
# DLL, stops with what it holds.
include_guard(GLOBAL)

function(qel_import_library_exports library variable)
  execute_process(COMMAND ${READOBJ} ${library} OUTPUT_VARIABLE dump ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READOBJ} cannot read the import library ${library}: ${errors}")
  endif()
  set(dlls "")
  string(REGEX MATCHALL "File: [^\n]*\nFormat: COFF-import-file[^\n]*\n([^\n]+\n)*" members
         "${dump}\n")
  foreach(member IN LISTS members)
    # The member's name is its DLL's; llvm-lib, joining libraries, puts a
    # relative folder before it.
    string(REGEX REPLACE "^File: ([^\n]*)\n.*" "\\1" dll "${member}")
    get_filename_component(dll "${dll}" NAME)
    string(REGEX MATCHALL "\nSymbol: __imp_[^\n]*" names "${member}")
    list(TRANSFORM names REPLACE "^\nSymbol: __imp_" "")
    list(APPEND dlls ${dll})
    list(APPEND names_${dll} ${names})
  endforeach()

  if(dump MATCHES "\nFormat: COFF-x86-64\n")
    execute_process(COMMAND ${READOBJ} "--string-dump=.idata$7" ${library}
                    OUTPUT_VARIABLE strings ERROR_QUIET)
    string(REGEX MATCHALL "String dump of section '.idata\\$7':\n\\[ *0\\] [^\n]+" found "${strings}")
    list(TRANSFORM found REPLACE "^[^\n]*\n\\[ *0\\] " "")
    list(REMOVE_DUPLICATES found)
    execute_process(COMMAND ${NM} --defined-only ${library} OUTPUT_VARIABLE symbols
                    ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${NM} cannot read the import library ${library}: ${errors}")
    endif()
    # The long form's import pointers are idata symbols (I); a short member's are text (T).
    string(REGEX MATCHALL "\n[0-9a-f]+ I __imp_[^\n]*" names "\n${symbols}")
    list(TRANSFORM names REPLACE "^\n[0-9a-f]+ I __imp_" "")
    list(LENGTH found found_count)
    if(names AND NOT found_count EQUAL 1)
      message(FATAL_ERROR "${library}: its GNU dlltool members name ${found_count} DLLs "
                          "(${found}) in their .idata$7 sections; one library holds one DLL's")
    endif()
    if(names)
      list(APPEND dlls ${found})
      list(APPEND names_${found} ${names})
    endif()
  endif()

  list(REMOVE_DUPLICATES dlls)
  if(NOT dlls)
    message(FATAL_ERROR "${library} holds no import member, of either form: no DLL is named in it")
  endif()
  foreach(dll IN LISTS dlls)
    set(${variable}_${dll} "${names_${dll}}" PARENT_SCOPE)
  endforeach()
  set(${variable} "${dlls}" PARENT_SCOPE)
endfunction()
