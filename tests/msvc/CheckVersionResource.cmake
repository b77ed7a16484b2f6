# cmake -DREADOBJ=llvm-readobj -DDLL=file -DVERSION=x.y.z -DPRODUCT=name -P CheckVersionResource.cmake
# The version resource of a Windows DLL or program (DLL): its fixed part's
# file and product versions VERSION, and its strings: FileVersion and
# ProductVersion VERSION, ProductName PRODUCT, InternalName the file's name
# without its suffix, OriginalFilename the file's name, and a
# FileDescription. CheckHardening.cmake includes it; the package's check
# runs it on every packed program and DLL.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ArtifactTools.cmake)

# The version resource: the fixed part's file and product versions, and its
# strings, each a UTF-16 key followed by its value, read from the resource's bytes.
qel_read_object(--coff-resources ${DLL} resources)
string(FIND "${resources}" "Type: VERSIONINFO (ID 16)" version_at)
if(version_at EQUAL -1)
  message(FATAL_ERROR "${DLL} has no version resource:\n${resources}")
endif()
string(SUBSTRING "${resources}" ${version_at} -1 version_resource)
string(REGEX REPLACE "\n *\\]\n *\\]\n.*" "" version_resource "${version_resource}")
# Rows of the hex dump: offset, up to 16 bytes, and the bytes as text.
string(REGEX MATCHALL "\n *[0-9A-F]+: [0-9A-F ]+\\|" rows "${version_resource}")
list(TRANSFORM rows REPLACE "^\n *[0-9A-F]+: ([0-9A-F ]+)\\|$" "\\1")
string(REGEX REPLACE "[^0-9A-F]" "" bytes "${rows}")
string(LENGTH "${bytes}" digits)

# The 32-bit little-endian number at byte OFFSET of the resource.
function(qel_resource_word offset variable)
  math(EXPR at "${offset} * 2")
  set(value "")
  foreach(byte 3 2 1 0)
    math(EXPR byte_at "${at} + ${byte} * 2")
    string(SUBSTRING "${bytes}" ${byte_at} 2 digits)
    string(APPEND value ${digits})
  endforeach()
  math(EXPR value "0x${value}" OUTPUT_FORMAT DECIMAL)
  set(${variable} ${value} PARENT_SCOPE)
endfunction()

string(FIND "${bytes}" "BD04EFFE" signature)
math(EXPR misaligned "${signature} % 2")
if(signature EQUAL -1 OR misaligned)
  message(FATAL_ERROR "${DLL}'s version resource has no fixed part")
endif()
math(EXPR fixed "${signature} / 2")
string(REPLACE "." ";" version_parts "${VERSION}")
list(GET version_parts 0 major)
list(GET version_parts 1 minor)
list(GET version_parts 2 patch)
math(EXPR expected_high "${major} * 65536 + ${minor}")
math(EXPR expected_low "${patch} * 65536")
foreach(which "file;8" "product;16")
  list(GET which 0 kind)
  list(GET which 1 offset)
  math(EXPR high_at "${fixed} + ${offset}")
  math(EXPR low_at "${fixed} + ${offset} + 4")
  qel_resource_word(${high_at} high)
  qel_resource_word(${low_at} low)
  if(NOT high EQUAL expected_high OR NOT low EQUAL expected_low)
    math(EXPR found_major "${high} >> 16")
    math(EXPR found_minor "${high} & 0xFFFF")
    math(EXPR found_patch "${low} >> 16")
    math(EXPR found_build "${low} & 0xFFFF")
    message(FATAL_ERROR "${DLL}'s version resource gives the ${kind} version as "
                        "${found_major}.${found_minor}.${found_patch}.${found_build}, not ${VERSION}.0")
  endif()
endforeach()

# The text, each character of the printable ASCII range kept and every other
# one a NUL between strings, or "?".
set(text "")
math(EXPR last "${digits} - 4")
foreach(at RANGE 0 ${last} 4)
  string(SUBSTRING "${bytes}" ${at} 4 unit)
  string(SUBSTRING "${unit}" 2 2 high_byte)
  string(SUBSTRING "${unit}" 0 2 low_byte)
  math(EXPR code "0x${high_byte}${low_byte}")
  if(code EQUAL 0)
    string(APPEND text "\n")
  elseif(code GREATER_EQUAL 32 AND code LESS 127)
    string(ASCII ${code} character)
    string(APPEND text "${character}")
  else()
    string(APPEND text "?")
  endif()
endforeach()
get_filename_component(file_name ${DLL} NAME)
get_filename_component(module_name ${DLL} NAME_WE)
foreach(pair "FileVersion=${VERSION}" "ProductVersion=${VERSION}" "ProductName=${PRODUCT}"
             "InternalName=${module_name}" "OriginalFilename=${file_name}")
  string(REGEX MATCH "^([^=]*)=(.*)$" found "${pair}")
  set(key ${CMAKE_MATCH_1})
  set(expected "${CMAKE_MATCH_2}")
  if(NOT text MATCHES "(^|[^A-Za-z])${key}\n+([^\n]*)\n")
    message(FATAL_ERROR "${DLL}'s version resource has no ${key}")
  endif()
  if(NOT CMAKE_MATCH_2 STREQUAL expected)
    message(FATAL_ERROR "${DLL}'s version resource gives ${key} as \"${CMAKE_MATCH_2}\", "
                        "not \"${expected}\"")
  endif()
endforeach()
if(NOT text MATCHES "(^|[^A-Za-z])FileDescription\n+[^\n]")
  message(FATAL_ERROR "${DLL}'s version resource has no FileDescription")
endif()
