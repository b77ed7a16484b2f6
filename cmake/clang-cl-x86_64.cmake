# Cross-build for Windows x86-64 in the Microsoft C++ ABI, the host's own:
# clang-cl and lld-link, with no Microsoft headers or libraries. The few
# system functions the code needs are declared where they are used, and
# come from MinGW-w64's import libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_CXX_COMPILER clang-cl-14)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER lld-link-14)
set(CMAKE_AR llvm-lib-14)
set(CMAKE_RC_COMPILER llvm-rc-14)
set(CMAKE_MT llvm-mt-14)
# Makes an import library from a .def list.
set(QEL_DLLTOOL llvm-dlltool-14)

# There is no C runtime to link a test program with.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Built without the C or C++ runtime: see cmake/MicrosoftAbi.cmake.
set(QEL_MICROSOFT_ABI_WITHOUT_RUNTIME ON)
set(QEL_MINGW_IMPORT_LIBRARY_DIR /usr/x86_64-w64-mingw32/lib)

# CTest runs the built programs through Wine, in a prefix of this build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-emulator.sh ${CMAKE_BINARY_DIR}/wineprefix)
# What the wrapper says of a run that Windows would have refused, for the
# tests that judge a run by its output alone (PASS_REGULAR_EXPRESSION).
set(QEL_EMULATOR_REFUSAL_PATTERN "wine-emulator: [^\n]*Windows would refuse")
