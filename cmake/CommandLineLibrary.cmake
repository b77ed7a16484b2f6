# CLI11 reads the programs' command lines: Debian's libcli11-dev, header-only.
# A cross build must not see the system's /usr/include, whose C headers are
# not its own: it gets a copy of CLI11's headers alone in the build folder.
if(CMAKE_CROSSCOMPILING)
  find_path(QEL_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(qel_cli11_copy ${PROJECT_BINARY_DIR}/cli11/include)
  file(COPY ${QEL_CLI11_INCLUDE_DIR}/CLI DESTINATION ${qel_cli11_copy})
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${qel_cli11_copy})
else()
  find_package(CLI11 2.1 CONFIG REQUIRED)
endif()
