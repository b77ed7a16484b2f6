# Cross-build for Windows x86-64 with Debian's MinGW-w64 (posix threads).
# Every program and DLL carries its own C and C++ runtime, so that the
# outputs run with nothing from the build tools on the path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QEL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The debug information names the checkout's files relative to it, so that
# the same sources give the same debug information wherever they are checked
# out: the packed programs are stripped, and name their debug information by
# its checksum (cmake/Packaging.cmake).
get_filename_component(QEL_MINGW_CHECKOUT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${QEL_MINGW_CHECKOUT}=.")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${QEL_MINGW_CHECKOUT}=.")

# -static takes libgcc, libstdc++ and winpthread from their archives,
# for DLLs as well as for programs; no link time in the image's header, so
# that the same objects link the same file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# CTest runs the built programs through Wine, in a prefix of this build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-emulator.sh ${CMAKE_BINARY_DIR}/wineprefix)
# What the wrapper says of a run that Windows would have refused, for the
# tests that judge a run by its output alone (PASS_REGULAR_EXPRESSION).
set(QEL_EMULATOR_REFUSAL_PATTERN "wine-emulator: [^\n]*Windows would refuse")
