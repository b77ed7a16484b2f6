# cmake -DPAGE=docs/host-assumptions.md -DIMPORTS=PluginImports.expected
#       -DSYSTEM=PluginSystemImports.expected -DSLOTS=CommandVirtualTable.expected
#       -P CheckAssumptions.cmake
# The page on what the plug-in assumes about the host names exactly the
# imports and slots that msvc.imports and msvc.virtual_table prove of the DLL.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)

file(READ ${PAGE} page)
# The first column of each table row under the heading, between backticks for
# names, bare for slot numbers.
function(qel_page_column heading variable)
  string(FIND "${page}" "\n## ${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no section \"${heading}\"")
  endif()
  string(SUBSTRING "${page}" ${start} -1 section)
  string(SUBSTRING "${section}" 4 -1 rest)
  string(FIND "${rest}" "\n## " end)
  if(NOT end EQUAL -1)
    string(SUBSTRING "${rest}" 0 ${end} rest)
  endif()
  string(REPLACE ";" "<semicolon>" rest "${rest}")
  string(REPLACE "\n" ";" lines "${rest}")
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\| `([^`]+)` \\|")
      list(APPEND found "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^\\| ([0-9]+) \\| `([^`]+)` \\|")
      list(APPEND found "${CMAKE_MATCH_1} | ${CMAKE_MATCH_2}")
    endif()
  endforeach()
  list(SORT found)
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()

qel_read_list(${IMPORTS} imports)
qel_page_column("Imports from QELHostFramework.dll" documented)
qel_report_difference("The imports in ${PAGE}" "${imports}" "${documented}")

qel_read_list(${SYSTEM} system)
qel_page_column("Imports from the system" documented)
qel_report_difference("The system imports in ${PAGE}" "${system}" "${documented}")

file(STRINGS ${SLOTS} slot_lines REGEX "^ *[0-9]+ \\| ")
set(slots "")
foreach(line IN LISTS slot_lines)
  string(REGEX REPLACE "^ *([0-9]+) \\| (.*)$" "\\1 | \\2" slot "${line}")
  list(APPEND slots "${slot}")
endforeach()
list(SORT slots)
qel_page_column("The command's table" documented)
qel_report_difference("The slots in ${PAGE}" "${slots}" "${documented}")
message("${PAGE} names every import and slot of the DLL, and no other")
