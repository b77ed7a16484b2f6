# qel_add_probe(TARGET FRAMEWORK): the framework's probe, a module built as a
# plug-in is, in the framework's ABI, exporting its one table of calls.
function(qel_add_probe target framework)
  add_library(${target} MODULE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/HostProbe.cpp)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME QELHostProbe)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  target_link_libraries(${target} PRIVATE ${framework} qel_warnings)
  target_link_options(${target} PRIVATE ${QEL_NO_UNDEFINED_LINK_OPTIONS})
endfunction()
