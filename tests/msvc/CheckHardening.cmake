# cmake -DREADOBJ=llvm-readobj -DDLL=file -DVERSION=x.y.z -DPRODUCT=name
#       [-DOBJDUMP=llvm-objdump -DPDBUTIL=llvm-pdbutil] -P CheckHardening.cmake
# What the build gives the DLL against attacks, for reading its crashes and
# for telling it apart: a load-configuration directory whose stack cookie
# lies in a writable section of the image; control-flow guard, whose check
# and dispatch pointers lie in a read-only one and whose table of valid call
# targets holds the exports; the loader's address randomisation, no-execute
# data and CET shadow-stack compatibility; an export table numbered from 1
# without an empty slot; a version resource with VERSION and PRODUCT; and a
# PDB beside it that the DLL names without a folder. With OBJDUMP and
# PDBUTIL, what the flags cannot show: that every indirect call goes through
# the guard's pointers, and that the DLL had a release link (its linker's
# command line, which the PDB records).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)

# The section of the image that holds ADDRESS, an absolute address, in
# <variable> and whether it is writable in <variable>_WRITABLE; both empty
# when no section does. Reads `sections` and `image_base`.
function(qel_section_of address variable)
  math(EXPR address "${address}" OUTPUT_FORMAT DECIMAL)
  set(${variable} "" PARENT_SCOPE)
  set(${variable}_WRITABLE "" PARENT_SCOPE)
  foreach(section IN LISTS sections)
    string(REGEX MATCH "Name: ([^ \n]*)" found "${section}")
    set(name ${CMAKE_MATCH_1})
    string(REGEX MATCH "VirtualSize: (0x[0-9A-Fa-f]+)" found "${section}")
    math(EXPR size "${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
    string(REGEX MATCH "VirtualAddress: (0x[0-9A-Fa-f]+)" found "${section}")
    math(EXPR start "${image_base} + ${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
    math(EXPR end "${start} + ${size}" OUTPUT_FORMAT DECIMAL)
    if(address GREATER_EQUAL start AND address LESS end)
      set(${variable} ${name} PARENT_SCOPE)
      if(section MATCHES "IMAGE_SCN_MEM_WRITE")
        set(${variable}_WRITABLE ON PARENT_SCOPE)
      else()
        set(${variable}_WRITABLE OFF PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

qel_read_object(--coff-load-config ${DLL} config)
if(NOT config MATCHES "SecurityCookie: (0x[0-9A-Fa-f]+)")
  message(FATAL_ERROR "${DLL} has no load-configuration directory with a stack cookie:\n${config}")
endif()
set(cookie ${CMAKE_MATCH_1})

qel_read_object("--file-headers;--section-headers" ${DLL} headers)
string(REGEX MATCH "ImageBase: (0x[0-9A-Fa-f]+)" found "${headers}")
math(EXPR image_base "${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
foreach(flag IMAGE_DLL_CHARACTERISTICS_DYNAMIC_BASE IMAGE_DLL_CHARACTERISTICS_NX_COMPAT
             IMAGE_DLL_CHARACTERISTICS_HIGH_ENTROPY_VA IMAGE_DLL_CHARACTERISTICS_GUARD_CF)
  if(NOT headers MATCHES "${flag}")
    message(FATAL_ERROR "${DLL} lacks ${flag}")
  endif()
endforeach()
string(REGEX MATCHALL "Section {[^}]*}[^}]*}" sections "${headers}")

# The cookie, which the entry writes at attach.
qel_section_of(${cookie} holder)
if(holder STREQUAL "")
  message(FATAL_ERROR "${DLL}: the stack cookie's address lies in no section of the image")
endif()
if(NOT holder_WRITABLE)
  message(FATAL_ERROR "${DLL}: the stack cookie lies in ${holder}, which is not writable")
endif()

# Control-flow guard: the pointers that guarded code calls through, which
# only the loader may change; the compiler's instrumentation and the
# linker's table of valid targets; and in it the exports, which the host
# calls through the addresses it looks up.
foreach(field GuardCFCheckFunction GuardCFCheckDispatch)
  if(NOT config MATCHES "${field}: (0x[0-9A-Fa-f]+)")
    message(FATAL_ERROR "${DLL}'s load configuration has no ${field}:\n${config}")
  endif()
  qel_section_of(${CMAKE_MATCH_1} guard_holder)
  if(guard_holder STREQUAL "" OR guard_holder_WRITABLE)
    message(FATAL_ERROR "${DLL}: the guard's ${field} pointer (${CMAKE_MATCH_1}) lies in "
                        "\"${guard_holder}\", not in a read-only section of the image")
  endif()
endforeach()
string(REGEX MATCH "GuardFlags: (0x[0-9A-Fa-f]+)" found "${config}")
set(guard_flags "${CMAKE_MATCH_1}")
if(guard_flags STREQUAL "")
  message(FATAL_ERROR "${DLL}'s load configuration has no GuardFlags:\n${config}")
endif()
# Instrumented (0x100), with its table of call targets (0x400).
math(EXPR instrumented "${guard_flags} & 0x500")
if(NOT instrumented EQUAL 0x500)
  message(FATAL_ERROR "${DLL}: GuardFlags ${guard_flags} lack the instrumentation (0x100) "
                      "or the function table (0x400)")
endif()
string(REGEX MATCH "GuardCFFunctionCount: ([0-9]+)" found "${config}")
set(guard_count "${CMAKE_MATCH_1}")
string(REGEX MATCH "GuardFidTable \\[([^]]*)\\]" found "${config}")
string(REGEX MATCHALL "0x[0-9A-Fa-f]+" guard_targets "${CMAKE_MATCH_1}")
list(LENGTH guard_targets listed)
if(guard_count STREQUAL "" OR guard_count EQUAL 0 OR NOT listed EQUAL guard_count)
  message(FATAL_ERROR "${DLL}: the guard's function table has ${listed} targets, its count "
                      "says \"${guard_count}\"")
endif()
set(guard_decimal "")
foreach(target IN LISTS guard_targets)
  math(EXPR target "${target}" OUTPUT_FORMAT DECIMAL)
  list(APPEND guard_decimal ${target})
endforeach()

qel_read_object(--coff-exports ${DLL} exports)
string(REGEX MATCHALL "Export {[^}]*}" entries "${exports}")
set(ordinals "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "Ordinal: ([0-9]+)" found "${entry}")
  set(ordinal ${CMAKE_MATCH_1})
  string(REGEX MATCH "Name: ([^\n]*)" found "${entry}")
  set(name "${CMAKE_MATCH_1}")
  string(REGEX MATCH "RVA: (0x[0-9A-Fa-f]+)" found "${entry}")
  math(EXPR address "${image_base} + ${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
  if(name STREQUAL "" OR CMAKE_MATCH_1 STREQUAL "0x0")
    message(FATAL_ERROR "${DLL}: export slot ${ordinal} is empty:\n${exports}")
  endif()
  if(NOT address IN_LIST guard_decimal)
    message(FATAL_ERROR "${DLL}: the export ${name} is no valid call target of the guard")
  endif()
  list(APPEND ordinals ${ordinal})
endforeach()
list(LENGTH ordinals export_count)
set(numbered_from_one "")
foreach(ordinal RANGE 1 ${export_count})
  list(APPEND numbered_from_one ${ordinal})
endforeach()
list(SORT ordinals COMPARE NATURAL)
if(export_count EQUAL 0 OR NOT ordinals STREQUAL numbered_from_one)
  message(FATAL_ERROR "${DLL}: its exports' ordinals are \"${ordinals}\", not 1 to ${export_count}")
endif()

qel_read_object(--coff-debug-directory ${DLL} debug)
if(NOT debug MATCHES "PDBFileName: ([^\n]*)")
  message(FATAL_ERROR "${DLL} names no PDB:\n${debug}")
endif()
set(pdb ${CMAKE_MATCH_1})
get_filename_component(dll_name ${DLL} NAME_WE)
if(NOT pdb STREQUAL "${dll_name}.pdb")
  message(FATAL_ERROR "${DLL} names its PDB as \"${pdb}\", not by its file name alone")
endif()
get_filename_component(folder ${DLL} DIRECTORY)
if(NOT EXISTS ${folder}/${pdb})
  message(FATAL_ERROR "there is no ${pdb} beside ${DLL}")
endif()

# CET shadow-stack compatibility, an extended characteristic in the debug directory.
if(NOT debug MATCHES "IMAGE_DLL_CHARACTERISTICS_EX_CET_COMPAT")
  message(FATAL_ERROR "${DLL} is not marked compatible with the CET shadow stack:\n${debug}")
endif()

# The version resource, with VERSION and PRODUCT.
include(${CMAKE_CURRENT_LIST_DIR}/CheckVersionResource.cmake)

set(guarded_calls_said "")
if(OBJDUMP AND PDBUTIL)
  include(${CMAKE_CURRENT_LIST_DIR}/CheckGuardedCalls.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/CheckReleaseLink.cmake)
  set(guarded_calls_said
      "; ${guarded_calls} indirect calls through the guard's pointers, none past it; a release link")
endif()

message(STATUS "stack cookie in ${holder}; control-flow guard with ${guard_count} targets, "
               "flags ${guard_flags}; CET compatible; exports numbered 1 to ${export_count}; "
               "version ${VERSION} of ${PRODUCT}; PDB ${pdb} beside the DLL${guarded_calls_said}")
