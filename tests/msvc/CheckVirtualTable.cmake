# cmake -DCOMPILER=clang-cl -DSOURCE=file -DINCLUDES=dir,dir -DEXPECTED=file
#       -DOUTPUT=dir [-DBASES=class,class] [-DDEFINITIONS=NAME,NAME=VALUE]
#       -P CheckVirtualTable.cmake
# Compiles the command's source with the compiler's own dump of virtual-table
# layouts and compares the command's table, slot by slot, with the expected one.
# The host calls by slot, so the slots are what binds; BASES, where given,
# also requires the line of classes the table comes down through, which only
# host/'s declarations name (an SDK may name its base interfaces otherwise).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)
set(arguments --target=x86_64-pc-windows-msvc /nologo /c /std:c++17 /GR- /Zl
              -Xclang -fdump-vtable-layouts /Fo${OUTPUT}/layout.obj)
string(REPLACE "," ";" folders "${INCLUDES}")
foreach(folder IN LISTS folders)
  list(APPEND arguments -imsvc ${folder})
endforeach()
# The definitions the headers need (an SDK's, QEL_HOST_SDK_DEFINITIONS).
string(REPLACE "," ";" definitions "${DEFINITIONS}")
foreach(definition IN LISTS definitions)
  list(APPEND arguments -D${definition})
endforeach()
file(MAKE_DIRECTORY ${OUTPUT})
# "--": a path that starts with '/' would read as an option.
execute_process(COMMAND ${COMPILER} ${arguments} -- ${SOURCE}
                OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMPILER} failed on ${SOURCE}:\n${errors}")
endif()
file(WRITE ${OUTPUT}/layout.dump "${dump}")

# The one table the command's objects point at: "VFTable for 'A' in ... in 'Cmd' (N entries)."
set(command QELPrtTRCrossHighlightCmd)
string(REGEX MATCHALL "VFTable for [^\n]*'${command}' \\([0-9]+ entries\\)" titles "${dump}")
list(LENGTH titles title_count)
if(NOT title_count EQUAL 1)
  message(FATAL_ERROR "the dump (${OUTPUT}/layout.dump) has ${title_count} tables for ${command} "
                      "where one is expected: ${titles}")
endif()
if(DEFINED BASES)
  string(REPLACE "," "' in '" line "${BASES}")
  if(NOT titles MATCHES "^VFTable for '${line}' in '${command}' ")
    message(FATAL_ERROR "the command's table is \"${titles}\": the command no longer derives "
                        "from the host's classes in the line ${BASES}")
  endif()
endif()
string(FIND "${dump}" "${titles}" start)
string(SUBSTRING "${dump}" ${start} -1 table)
string(FIND "${table}" "\n\n" end)
string(SUBSTRING "${table}" 0 ${end} table)
string(REPLACE ";" "\\;" table "${table}")
string(REPLACE "\n" ";" lines "${table}")
list(POP_FRONT lines heading)

file(STRINGS ${EXPECTED} expected REGEX "^ *[0-9]+ \\| ")
list(LENGTH expected expected_count)
list(LENGTH lines found_count)
set(mismatches "")
if(NOT heading MATCHES "\\(${expected_count} entries\\)")
  string(APPEND mismatches "\n  the table has: ${heading}")
endif()
foreach(slot RANGE 0 ${expected_count})
  if(slot EQUAL expected_count)
    break()
  endif()
  list(GET expected ${slot} want)
  set(have "(none)")
  if(slot LESS found_count)
    list(GET lines ${slot} have)
  endif()
  if(NOT have STREQUAL want)
    string(APPEND mismatches "\n  slot ${slot}: expected \"${want}\"\n  slot ${slot}: found    \"${have}\"")
  endif()
endforeach()
if(found_count GREATER expected_count)
  string(APPEND mismatches "\n  ${found_count} slots where ${expected_count} are expected")
endif()
if(mismatches)
  message(FATAL_ERROR "The command's virtual table under the Microsoft ABI is not the "
                      "expected one (${EXPECTED}):${mismatches}")
endif()
message(STATUS "${expected_count} slots, each as expected")
