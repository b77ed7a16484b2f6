# cmake -DREADOBJ=llvm-readobj -DNM=llvm-nm -DDLLTOOL=llvm-dlltool
#       -DGNU_DLLTOOL=x86_64-w64-mingw32-dlltool -DLIB=llvm-lib -DAR=llvm-ar -DOUTPUT=dir
#       -P CheckImportLibraryReader.cmake
# The reader of import libraries (cmake/ImportLibraryReader.cmake) on a
# library of each form an SDK may hold, each named otherwise than its DLL:
# short import members (llvm-dlltool), GNU dlltool's long form, and one
# library of two DLLs' short members (llvm-lib); each must give its DLLs and
# the names each exports, data among them. An archive of anything else must stop the reader, naming it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/ImportLibraryReader.cmake)
# Run again with -DREAD=library: the reader on that library alone.
if(DEFINED READ)
  qel_import_library_exports(${READ} found)
  return()
endif()
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})

# definitions(DLL NAME...): a module definition of DLL's exports.
function(definitions dll)
  list(JOIN ARGN "\n    " body)
  file(WRITE ${OUTPUT}/${dll}.def "LIBRARY ${dll}\nEXPORTS\n    ${body}\n")
endfunction()
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${errors}")
  endif()
endfunction()
set(object_names "?Size@QELRawCollPV@@QEBAHXZ" "?IID_QELIRUVAssociativeHighlight@@3U_GUID@@B DATA")
set(frame_names "?GetCurrentEditor@QELFrmEditor@@SAPEAV1@XZ")
definitions(QELKrnl64.dll ${object_names})
definitions(QELEdFrame64.dll ${frame_names})
run(${DLLTOOL} -m i386:x86-64 -d ${OUTPUT}/QELKrnl64.dll.def -l ${OUTPUT}/Short.lib)
run(${GNU_DLLTOOL} -d ${OUTPUT}/QELKrnl64.dll.def -D QELKrnl64.dll -l ${OUTPUT}/Long.lib)
run(${DLLTOOL} -m i386:x86-64 -d ${OUTPUT}/QELEdFrame64.dll.def -l ${OUTPUT}/Frame.lib)
run(${LIB} -machine:x64 -out:${OUTPUT}/Joined.lib ${OUTPUT}/Short.lib ${OUTPUT}/Frame.lib)

# Each case: the library, its DLLs and the names they export, "," between.
set(object_exports "?Size@QELRawCollPV@@QEBAHXZ,?IID_QELIRUVAssociativeHighlight@@3U_GUID@@B")
set(cases
  "Short.lib|QELKrnl64.dll|${object_exports}"
  "Long.lib|QELKrnl64.dll|${object_exports}"
  "Joined.lib|QELKrnl64.dll,QELEdFrame64.dll|${object_exports},${frame_names}")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 library)
  list(GET fields 1 dlls)
  list(GET fields 2 wanted)
  string(REPLACE "," ";" dlls "${dlls}")
  string(REPLACE "," ";" wanted "${wanted}")
  qel_import_library_exports(${OUTPUT}/${library} found)
  set(exports "")
  foreach(dll IN LISTS found)
    list(APPEND exports ${found_${dll}})
  endforeach()
  list(SORT exports)
  list(SORT wanted)
  list(SORT found)
  list(SORT dlls)
  if(NOT found STREQUAL dlls OR NOT exports STREQUAL wanted)
    string(APPEND failures "\n${library}: DLLs \"${found}\", expected \"${dlls}\"; exports "
                           "\"${exports}\", expected \"${wanted}\"")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "the reader of import libraries:${failures}")
endif()

# An archive of something else than import members stops the reader, named.
file(WRITE ${OUTPUT}/notes.txt "not an object\n")
run(${AR} rc ${OUTPUT}/Notes.lib ${OUTPUT}/notes.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -DREADOBJ=${READOBJ} -DNM=${NM} -DREAD=${OUTPUT}/Notes.lib
                        -P ${CMAKE_CURRENT_LIST_FILE}
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
if(status EQUAL 0 OR NOT errors MATCHES "Notes\\.lib")
  message(FATAL_ERROR "the reader took an archive of a text file (status ${status}): ${errors}")
endif()
list(LENGTH cases count)
message(STATUS "${count} import libraries read: their DLLs and exports, whatever their names; "
               "an archive of text refused")
