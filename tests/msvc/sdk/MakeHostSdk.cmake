# cmake -DHOST=host -DEXPORTS=QELHostFramework.def -DLAYOUT=x64|split|gnu
#       -DDLLTOOL=llvm-dlltool -DGNU_DLLTOOL=x86_64-w64-mingw32-dlltool -DLIB=llvm-lib
#       -DOUTPUT=dir -P MakeHostSdk.cmake
# An SDK folder made from host/, laid out as a host's SDK may be, for the
# build against the SDK to run here (scripts/test-windows-msvc-sdk.sh). In
# every layout the headers are host/'s, with the platform's two base
# interfaces under other names, as another SDK may name them, and one header
# of the SDK's own that warns at /W4, which the build must take as external;
# the host's operations are split over two framework DLLs, neither of them
# named QELHostFramework.dll: the object model and its collections in one,
# the editor's and the commands' classes in the other. The SDK holds import
# libraries alone: no .def file, no DLL.
# - x64: include/, and lib/x64/ with short import libraries (llvm-dlltool)
#   of QELObjects64.dll and QELFrame64.dll, and a third, QELRendering.lib,
#   of a DLL the plug-in does not use. Settings: QEL_HOST_SDK_DIR alone.
# - split: the headers in two folders, include/ and frame/include/ (the
#   editor's and the commands'), which need two definitions,
#   QELSDK_PLATFORM_X64 and QELSDK_API_LEVEL=7; one library, lib/QELHost.lib,
#   for both DLLs, QELObjectModel.dll and QELEditorFrame.dll (llvm-lib of two). Settings: QEL_HOST_SDK_DIR,
#   QEL_HOST_SDK_INCLUDE_DIR and QEL_HOST_SDK_DEFINITIONS.
# - gnu: include/, and libraries/ with GNU dlltool's long import libraries,
#   named otherwise than their DLLs: ObjectModel.lib of QELKrnl64.dll and
#   EditorFrame.lib of QELEdFrame64.dll. Settings: QEL_HOST_SDK_DIR and
#   QEL_HOST_SDK_LIBRARIES.
cmake_minimum_required(VERSION 3.25)
foreach(input HOST EXPORTS LAYOUT DLLTOOL GNU_DLLTOOL LIB OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "MakeHostSdk.cmake needs -D${input}=...")
  endif()
endforeach()
if(NOT LAYOUT MATCHES "^(x64|split|gnu)$")
  message(FATAL_ERROR "MakeHostSdk.cmake: LAYOUT is x64, split or gnu, not \"${LAYOUT}\"")
endif()

set(editor_classes QELCommand QELCommandSelector QELCSO QELCSOChangeNotification QELFrmEditor
                   QELHighlightSet QELNotification QELSO QELIRUVAssociativeHighlight QELFillDictionary)
set(renamed QELIUnknown=QELPlatformUnknown QELIDispatch=QELPlatformDispatch)
file(REMOVE_RECURSE ${OUTPUT})
set(scratch ${OUTPUT}-definitions)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${OUTPUT}/include ${scratch})

# The headers.
file(GLOB headers ${HOST}/*.h)
foreach(header IN LISTS headers)
  get_filename_component(name ${header} NAME)
  get_filename_component(stem ${header} NAME_WE)
  file(READ ${header} text)
  foreach(pair IN LISTS renamed)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REGEX REPLACE "([^A-Za-z0-9_])${from}([^A-Za-z0-9_])" "\\1${to}\\2" text "${text}")
    string(REPLACE "${from}.h" "${to}.h" name "${name}")
  endforeach()
  set(folder ${OUTPUT}/include)
  if(name STREQUAL "QELHostApi.h")
    string(APPEND text "\n#include \"QELSdkVersion.h\"\n")
    if(LAYOUT STREQUAL "split")
      string(APPEND text [=[
#if !defined(QELSDK_PLATFORM_X64) || QELSDK_API_LEVEL != 7
#error "The host's SDK needs QELSDK_PLATFORM_X64 and QELSDK_API_LEVEL=7 defined"
#endif
]=])
    endif()
  endif()
  if(LAYOUT STREQUAL "split" AND stem IN_LIST editor_classes)
    set(folder ${OUTPUT}/frame/include)
  endif()
  file(WRITE ${folder}/${name} "${text}")
endforeach()
file(WRITE ${OUTPUT}/include/QELSdkVersion.h [=[
// The SDK's version, with a parameter it never reads: a warning at /W4
// (unreferenced parameter) that only taking the SDK's folders as external silences.
#pragma once

inline int QELSdkVersion(int component) { return 2024; }
]=])

# The host's operations, without the stand-in's table of calls, split by class.
file(STRINGS ${EXPORTS} lines REGEX "^    [?]")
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

# import_library(TOOL DLL LIBRARY NAMES...): LIBRARY, the import library of
# DLL's exports NAMES, made by llvm-dlltool (short) or GNU dlltool (long)
# from a module definition kept outside the SDK.
function(import_library tool dll library)
  list(LENGTH ARGN count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${EXPORTS} gives ${dll} no export")
  endif()
  get_filename_component(stem ${dll} NAME_WE)
  list(JOIN ARGN "\n    " body)
  file(WRITE ${scratch}/${stem}.def "LIBRARY ${dll}\nEXPORTS\n    ${body}\n")
  get_filename_component(folder ${library} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(tool STREQUAL "gnu")
    set(command ${GNU_DLLTOOL} -d ${scratch}/${stem}.def -D ${dll} -l ${library})
  else()
    set(command ${DLLTOOL} -m i386:x86-64 -d ${scratch}/${stem}.def -l ${library})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${command} could not make ${library}: ${errors}")
  endif()
  message(STATUS "${library}: ${count} exports of ${dll}")
endfunction()

if(LAYOUT STREQUAL "x64")
  import_library(llvm QELObjects64.dll ${OUTPUT}/lib/x64/QELObjects64.lib ${object_model})
  import_library(llvm QELFrame64.dll ${OUTPUT}/lib/x64/QELFrame64.lib ${editor})
  import_library(llvm QELRendering.dll ${OUTPUT}/lib/x64/QELRendering.lib
                 "?Render@QELRenderer@@QEAAHXZ" "?Instance@QELRenderer@@SAPEAV1@XZ")
elseif(LAYOUT STREQUAL "split")
  import_library(llvm QELObjectModel.dll ${scratch}/QELObjectModel.lib ${object_model})
  import_library(llvm QELEditorFrame.dll ${scratch}/QELEditorFrame.lib ${editor})
  file(MAKE_DIRECTORY ${OUTPUT}/lib)
  execute_process(COMMAND ${LIB} -machine:x64 -out:${OUTPUT}/lib/QELHost.lib
                          ${scratch}/QELObjectModel.lib ${scratch}/QELEditorFrame.lib
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${LIB} could not join the two import libraries: ${errors}")
  endif()
else()
  import_library(gnu QELKrnl64.dll ${OUTPUT}/libraries/ObjectModel.lib ${object_model})
  import_library(gnu QELEdFrame64.dll ${OUTPUT}/libraries/EditorFrame.lib ${editor})
endif()
file(REMOVE_RECURSE ${scratch})
