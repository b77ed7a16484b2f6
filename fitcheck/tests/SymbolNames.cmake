# cmake -DNM=llvm-nm -DOBJECT=file.obj -DOUTPUT=file -P SymbolNames.cmake
# Writes the names of OBJECT's symbols, defined and undefined, one a line.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} --format=just-symbols ${OBJECT} OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot list the symbols of ${OBJECT}")
endif()
