// What a test makes: the text a report printed to a stream, and a folder of
// its own for the files it reads back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchtest {

template <typename Print>
std::string Captured(Print print) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  print(out);
  std::fclose(out);
  std::string captured(text, size);
  std::free(text);
  return captured;
}

// Made afresh, apart from any other run of the tests beside this one.
inline std::filesystem::path OwnFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                       ("speed_judgement_" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace benchtest
