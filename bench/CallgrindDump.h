// One dump of callgrind's profile (its "callgrind.out" format with the one
// event Ir): what triggered it, the instructions it counts, and how many of
// them each object file executed in its own code.
#pragma once

#include <map>
#include <string>

namespace bench {

struct CallgrindDump {
  std::string trigger;  // for a client request, the text the program gave it
  long long instructions = 0;
  // Self cost by the object file's name without its folder.
  std::map<std::string, long long> instructionsByObject;
};

// False with what is wrong, and where, in `error` when the file cannot be read as a dump.
bool ReadCallgrindDump(const std::string& path, CallgrindDump& dump, std::string& error);

}  // namespace bench
