# cmake -DINPUT=file -DOUTPUT=file -DBYTES=n -P CutFile.cmake
# Writes the first BYTES bytes of INPUT: a file cut short.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND head -c ${BYTES} ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the first ${BYTES} bytes of ${INPUT} to ${OUTPUT}")
endif()
