# cmake -DSOURCE_DIR=dir -DSDK=dir -DTOOLCHAIN=file -DGENERATOR=Ninja -DOUTPUT=dir
#       -P CheckOtherTargetsRefused.cmake
# Configured for a target other than x64, the build against the SDK stops at
# configure time with an error that names the target, before any source is
# compiled: the 32-bit prompt, and the 64-bit one of another processor.
cmake_minimum_required(VERSION 3.25)
set(cases "i686-pc-windows-msvc=X86" "aarch64-pc-windows-msvc=ARM64")
foreach(case IN LISTS cases)
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 target)
  list(GET case 1 architecture)
  set(build ${OUTPUT}/${target})
  file(REMOVE_RECURSE ${build})
  file(MAKE_DIRECTORY ${build})
  file(WRITE ${build}/toolchain.cmake
       "include(${TOOLCHAIN})\nset(CMAKE_CXX_COMPILER_TARGET ${target})\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
            -DCMAKE_TOOLCHAIN_FILE=${build}/toolchain.cmake
            -DQEL_BUILD_AGAINST_HOST_SDK=ON -DQEL_HOST_SDK_DIR=${SDK}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${err}")
  if(status EQUAL 0 OR NOT said MATCHES "must be built for x64, but [^ ]+ targets ${architecture} ")
    message(FATAL_ERROR "Configured for ${target}, the build should stop, naming "
                        "${architecture}; it gave status ${status}:\n${out}${err}")
  endif()
  message(STATUS "${target}: refused at configure time, naming ${architecture}")
endforeach()
