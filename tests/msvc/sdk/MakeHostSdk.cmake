# cmake -DHOST=host -DEXPORTS=QELHostFramework.def -DDLLTOOL=llvm-dlltool -DOUTPUT=dir
#       -P MakeHostSdk.cmake
# An SDK folder made from host/, laid out as the host's would be, for the
# build against the SDK to run here (scripts/test-windows-msvc-sdk.sh):
# - include/: host/'s headers, with the platform's two base interfaces under
#   other names, as another SDK may name them, and one header of the SDK's
#   own that warns at /W4, which the build must take as external;
# - lib/: import libraries of two framework DLLs, neither of them named
#   QELHostFramework.dll, over which the host's operations are split: the
#   object model and its collections in one, the editor's and the commands'
#   classes in the other.
cmake_minimum_required(VERSION 3.25)
foreach(input HOST EXPORTS DLLTOOL OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "MakeHostSdk.cmake needs -D${input}=...")
  endif()
endforeach()

set(renamed QELIUnknown=QELPlatformUnknown QELIDispatch=QELPlatformDispatch)
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT}/include ${OUTPUT}/lib)
file(GLOB headers ${HOST}/*.h)
foreach(header IN LISTS headers)
  get_filename_component(name ${header} NAME)
  file(READ ${header} text)
  foreach(pair IN LISTS renamed)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REGEX REPLACE "([^A-Za-z0-9_])${from}([^A-Za-z0-9_])" "\\1${to}\\2" text "${text}")
    string(REPLACE "${from}.h" "${to}.h" name "${name}")
  endforeach()
  if(name STREQUAL "QELHostApi.h")
    string(APPEND text "\n#include \"QELSdkVersion.h\"\n")
  endif()
  file(WRITE ${OUTPUT}/include/${name} "${text}")
endforeach()
file(WRITE ${OUTPUT}/include/QELSdkVersion.h [=[
// The SDK's version, with a parameter it never reads: a warning at /W4
// (unreferenced parameter) that only taking this folder as external silences.
#pragma once

inline int QELSdkVersion(int component) { return 2024; }
]=])

# The host's operations, without the stand-in's table of calls.
file(STRINGS ${EXPORTS} lines REGEX "^    [?]")
set(editor_classes QELCommand QELCommandSelector QELCSO QELCSOChangeNotification QELFrmEditor
                   QELHighlightSet QELNotification QELSO QELIRUVAssociativeHighlight QELFillDictionary)
list(JOIN editor_classes "|" editor_pattern)
set(object_model "")
set(editor "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  # The class of a member: after the member's name, or after a special
  # member's code (??0 constructor, ??1 destructor, ??_7 table, ??8 operator).
  if(name MATCHES "^[?]([?]_?[0-9A-Z]|[^?@][^@]*@)(${editor_pattern})@@")
    list(APPEND editor "${name}")
  else()
    list(APPEND object_model "${name}")
  endif()
endforeach()

foreach(library IN ITEMS QELObjectModel QELEditorFrame)
  if(library STREQUAL QELObjectModel)
    set(names ${object_model})
  else()
    set(names ${editor})
  endif()
  list(LENGTH names count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${EXPORTS} gives ${library}.dll no export")
  endif()
  list(JOIN names "\n    " body)
  file(WRITE ${OUTPUT}/lib/${library}.def "LIBRARY ${library}.dll\nEXPORTS\n    ${body}\n")
  execute_process(COMMAND ${DLLTOOL} -m i386:x86-64 -d ${OUTPUT}/lib/${library}.def
                          -l ${OUTPUT}/lib/${library}.lib
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DLLTOOL} could not make ${library}.lib: ${errors}")
  endif()
  message(STATUS "${library}.dll: ${count} exports")
endforeach()
