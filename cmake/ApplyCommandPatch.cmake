# cmake -DVARIANT=NAME -DPATCH=FILE -DSOURCE_DIR=DIR -DFOLDER=DIR -P ApplyCommandPatch.cmake
#
# Copies DIR/command/ into FOLDER/command/ with the unified diff FILE applied
# (qel_command_variant, cmake/CommandVariant.cmake). The patch is tried on a
# scratch copy first, so that a failed one leaves FOLDER as it was.
foreach(variable VARIANT PATCH SOURCE_DIR FOLDER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ApplyCommandPatch.cmake: wants -D${variable}=...")
  endif()
endforeach()

find_program(QEL_PATCH patch)
if(NOT QEL_PATCH)
  message(FATAL_ERROR "variant ${VARIANT}: patch is not installed (Debian's patch)")
endif()

set(scratch ${FOLDER}/scratch)
file(REMOVE_RECURSE ${scratch})
file(COPY ${SOURCE_DIR}/command DESTINATION ${scratch})
# No fuzz and no questions: the context must be found as it was written.
execute_process(
  COMMAND ${QEL_PATCH} --force --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
          -p1 -d ${scratch} -i ${PATCH}
  INPUT_FILE /dev/null
  RESULT_VARIABLE status
  OUTPUT_VARIABLE said
  ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE ${scratch})
  message(FATAL_ERROR "variant ${VARIANT}: its patch ${PATCH} no longer applies to "
                      "${SOURCE_DIR}/command/:\n${said}")
endif()

file(MAKE_DIRECTORY ${FOLDER}/command)
file(GLOB patched RELATIVE ${scratch}/command ${scratch}/command/*)
foreach(file IN LISTS patched)
  file(COPY_FILE ${scratch}/command/${file} ${FOLDER}/command/${file})
  # Newer than the sources and the patch, so the step runs again only when they change.
  file(TOUCH ${FOLDER}/command/${file})
endforeach()
file(REMOVE_RECURSE ${scratch})
