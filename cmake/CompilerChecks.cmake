# The g++ and clang checks of the project's builds, shared with the fit
# check (fitcheck/), which is a project of its own.

# qel_add_warnings(<target>): an INTERFACE library that makes these warnings
# errors in the code that links it.
function(qel_add_warnings target)
  add_library(${target} INTERFACE)
  target_compile_options(${target} INTERFACE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wcast-qual
    -Wconversion -Wsign-conversion)
endfunction()

# qel_use_sanitizers([<sanitizer>...]): those sanitizers, e.g. address
# undefined, for every target of the calling directory and below; none for
# an empty list. A finding ends the program.
function(qel_use_sanitizers)
  if(ARGN)
    list(JOIN ARGN "," sanitizers)
    add_compile_options(-fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${sanitizers})
  endif()
endfunction()

# qel_use_line_tables(): RelWithDebInfo's debug information cut to line tables
# (-g1) for the calling directory and below. That is enough for backtraces,
# for the sanitizers' reports and valgrind's, and the g++ build takes a sixth
# less time; a Debug build keeps it whole, for a debugger.
macro(qel_use_line_tables)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO
                       "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endmacro()
