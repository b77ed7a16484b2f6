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
