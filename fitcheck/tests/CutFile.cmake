# cmake -DINPUT=file -DOUTPUT=file (-DBYTES=n | -DSHORT_BY=n) -P CutFile.cmake
# Writes the first BYTES bytes of INPUT, or all but its last SHORT_BY: a file
# cut short.
cmake_minimum_required(VERSION 3.25)
if(DEFINED SHORT_BY)
  file(SIZE ${INPUT} size)
  math(EXPR BYTES "${size} - ${SHORT_BY}")
endif()
execute_process(COMMAND head -c ${BYTES} ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the first ${BYTES} bytes of ${INPUT} to ${OUTPUT}")
endif()
