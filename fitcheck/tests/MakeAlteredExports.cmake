# cmake -DREADOBJ=llvm-readobj -DDLL=framework.dll -DOUTPUT=altered.def -P MakeAlteredExports.cmake
# The framework DLL's export list with one change of each kind the fit check
# must report, every name an alias of the placeholder function. A change
# whose name is no longer exported fails, so that the list stays in step.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)
qel_read_object(--coff-exports ${DLL} dump)
string(REGEX MATCHALL "Name: [^\n]+" names "${dump}")
list(TRANSFORM names REPLACE "^Name: " "")

# Each change: the exported name, then what it becomes ("" for none).
set(changes
  # One name missing.
  "?RemoveAll@QELRawCollPV@@QEAAXW4MemoryHandling@QELCollec@@@Z" ""
  # Another parameter type: operator[](long) for operator[](int).
  "??AQELRawCollPV@@QEBAPEAXH@Z" "??AQELRawCollPV@@QEBAPEAXJ@Z"
  # Other access: protected for public.
  "?GetImpl@QELBaseUnknown@@UEAAPEAV1@XZ" "?GetImpl@QELBaseUnknown@@MEAAPEAV1@XZ"
  # Const dropped.
  "?Size@QELRawCollPV@@QEBAHXZ" "?Size@QELRawCollPV@@QEAAHXZ"
  # struct for class, in a parameter.
  "??0QELCommand@@QEAA@AEBVQELString@@W4QELCommandMode@@@Z"
  "??0QELCommand@@QEAA@AEBUQELString@@W4QELCommandMode@@@Z")
list(LENGTH changes count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
  math(EXPR next "${index} + 1")
  list(GET changes ${index} from)
  list(GET changes ${next} to)
  list(FIND names "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DLL} no longer exports ${from}: the altered list is out of step")
  endif()
  list(REMOVE_AT names ${at})
  if(NOT to STREQUAL "")
    list(APPEND names "${to}")
  endif()
endforeach()

set(text "LIBRARY QELHostFramework.dll\nEXPORTS\n")
foreach(name IN LISTS names)
  string(APPEND text "    ${name}=QELFitPlaceholder\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
