# Included by CheckHardening.cmake, which has read DLL's load configuration
# (`config`), its headers (`headers`) and its image base (`image_base`).
# GuardFlags say what the linker was told; the code says whether the compiler
# instrumented it. Each call or jump through a register or through memory
# must go through the guard's dispatch or check pointer, or be a call of an
# import through the import address table, directly or through a register
# loaded from it; the one other register jump allowed is the dispatch's own,
# where its pointer leads. Sets `guarded_calls`, the
# number through the guard, and fails when there is none.

function(qel_hex_to_decimal hex variable)
  math(EXPR value "${hex}" OUTPUT_FORMAT DECIMAL)
  set(${variable} ${value} PARENT_SCOPE)
endfunction()

foreach(field GuardCFCheckFunction GuardCFCheckDispatch)
  string(REGEX MATCH "${field}: (0x[0-9A-Fa-f]+)" found "${config}")
  qel_hex_to_decimal(${CMAKE_MATCH_1} ${field})
endforeach()
string(REGEX MATCH "IATRVA: (0x[0-9A-Fa-f]+)" found "${headers}")
math(EXPR import_table_start "${image_base} + ${CMAKE_MATCH_1}")
string(REGEX MATCH "IATSize: (0x[0-9A-Fa-f]+)" found "${headers}")
math(EXPR import_table_end "${import_table_start} + ${CMAKE_MATCH_1}")

# Where the dispatch pointer leads, as the image holds it before relocation:
# the row of its section's dump that holds it (`guard_holder`, the section
# CheckHardening.cmake found the dispatch pointer in).
execute_process(COMMAND ${OBJDUMP} -s -j ${guard_holder} ${DLL}
                OUTPUT_VARIABLE pointer_dump RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read the section ${guard_holder} of ${DLL}: ${errors}")
endif()
string(REGEX MATCHALL "\n [0-9a-f]+ [0-9a-f ]+" rows "${pointer_dump}")
set(bytes_of_section "")
set(section_start "")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\n ([0-9a-f]+) (.*)$" found "${row}")
  if(section_start STREQUAL "")
    qel_hex_to_decimal(0x${CMAKE_MATCH_1} section_start)
  endif()
  string(SUBSTRING "${CMAKE_MATCH_2}" 0 35 digits)
  string(REPLACE " " "" digits "${digits}")
  string(APPEND bytes_of_section "${digits}")
endforeach()
math(EXPR pointer_at "(${GuardCFCheckDispatch} - ${section_start}) * 2")
string(LENGTH "${bytes_of_section}" section_digits)
math(EXPR pointer_end "${pointer_at} + 16")
if(section_start STREQUAL "" OR pointer_at LESS 0 OR pointer_end GREATER section_digits)
  message(FATAL_ERROR "${DLL}: the guard's dispatch pointer is not in the dump of ${guard_holder}")
endif()
set(dispatch_target "")
foreach(byte 7 6 5 4 3 2 1 0)
  math(EXPR at "${pointer_at} + ${byte} * 2")
  string(SUBSTRING "${bytes_of_section}" ${at} 2 digits)
  string(APPEND dispatch_target ${digits})
endforeach()
qel_hex_to_decimal(0x${dispatch_target} dispatch_target)

execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --x86-asm-syntax=intel ${DLL}
                OUTPUT_VARIABLE code RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot disassemble ${DLL}: ${errors}")
endif()
# Brackets would group list elements in CMake.
string(REPLACE "[" "(" code "${code}")
string(REPLACE "]" ")" code "${code}")
string(REGEX MATCHALL "\n *[0-9a-f]+:[ \t]+[a-z][^\n]*" instructions "${code}")

# The 64-bit register that REGISTER, any of its widths, is part of; empty for
# anything else.
function(qel_register_family register variable)
  set(family "")
  if(register MATCHES "^r([0-9]+)[dwb]?$")
    set(family r${CMAKE_MATCH_1})
  elseif(register MATCHES "^[re]?([abcd])[xlh]$")
    set(family r${CMAKE_MATCH_1}x)
  elseif(register MATCHES "^[re]?(si|di|bp|sp)l?$")
    set(family r${CMAKE_MATCH_1})
  endif()
  set(${variable} ${family} PARENT_SCOPE)
endfunction()

# A register may hold an import's address, loaded from the import address
# table and called later, as clang-cl hoists the load out of a loop. So each
# register's last load is followed in the order of the code, from the start of
# each function (after the padding between them); a call leaves the registers
# it may change holding nothing known.
set(registers rax rbx rcx rdx rsi rdi rbp rsp r8 r9 r10 r11 r12 r13 r14 r15)
set(volatile rax rcx rdx r8 r9 r10 r11)
macro(qel_forget registers_to_forget)
  foreach(register IN LISTS ${registers_to_forget})
    set(holds_${register} "")
  endforeach()
endmacro()
qel_forget(registers)

set(guarded_calls 0)
set(unguarded "")
foreach(instruction IN LISTS instructions)
  string(REGEX MATCH "^\n *([0-9a-f]+):[ \t]+([a-z0-9]+)[ \t]*(.*)$" found "${instruction}")
  set(at 0x${CMAKE_MATCH_1})
  set(mnemonic ${CMAKE_MATCH_2})
  set(operand "${CMAKE_MATCH_3}")
  string(REGEX REPLACE "^\n *" "" instruction "${instruction}")
  if(mnemonic STREQUAL "int3")
    qel_forget(registers)
    continue()
  endif()
  set(through "")
  if(operand MATCHES "\\(rip [+-] [0-9]+\\)[ \t]*# (0x[0-9a-f]+)")
    qel_hex_to_decimal(${CMAKE_MATCH_1} through)
  endif()
  set(from_import_table OFF)
  if(NOT through STREQUAL "" AND through GREATER_EQUAL import_table_start
     AND through LESS import_table_end)
    set(from_import_table ON)
  endif()
  if(mnemonic STREQUAL "call" OR mnemonic STREQUAL "jmp")
    if(mnemonic STREQUAL "call")
      set(after_call ON)
    else()
      set(after_call OFF)
    endif()
    if(operand MATCHES "^0x[0-9a-f]+ <" OR operand MATCHES "^0x[0-9a-f]+$")
      # direct
    elseif(NOT through STREQUAL "" AND (through EQUAL GuardCFCheckDispatch OR
                                         through EQUAL GuardCFCheckFunction))
      math(EXPR guarded_calls "${guarded_calls} + 1")
    elseif(from_import_table)
      # an import, through its slot
    elseif(operand MATCHES "^r[a-z0-9]+$" AND holds_${operand} STREQUAL "import")
      # an import, through the register loaded from its slot
    else()
      qel_hex_to_decimal(${at} at_decimal)
      if(NOT (at_decimal EQUAL dispatch_target AND operand MATCHES "^r[a-z0-9]+$"))
        list(APPEND unguarded "${instruction}")
      endif()
    endif()
    if(after_call)
      qel_forget(volatile)
    endif()
    continue()
  endif()
  # What else writes a register names it first, as Intel's syntax has it.
  if(mnemonic MATCHES "^(cmp|test|push|bt|ucomiss|ucomisd|comiss|comisd|nop)$")
    continue()
  endif()
  string(REGEX MATCH "^([a-z0-9]+)(,|$)" found "${operand}")
  qel_register_family("${CMAKE_MATCH_1}" family)
  if(NOT family STREQUAL "")
    if(mnemonic STREQUAL "mov" AND from_import_table AND operand MATCHES "^r[a-z0-9]+, qword ptr")
      set(holds_${family} import)
    else()
      set(holds_${family} "")
    endif()
  endif()
endforeach()
if(unguarded)
  list(LENGTH unguarded count)
  list(JOIN unguarded "\n  " listed)
  message(FATAL_ERROR "${DLL}: ${count} indirect calls or jumps do not go through the guard's "
                      "pointers (compiled without /guard:cf?):\n  ${listed}")
endif()
if(guarded_calls EQUAL 0)
  message(FATAL_ERROR "${DLL}: no call goes through the guard's dispatch or check pointer")
endif()
