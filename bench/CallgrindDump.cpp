/*
 * Adds up the self cost in a callgrind dump by object file, line by line. An "ob=" line sets the
 * object that later cost lines are charged to, a "calls=" line makes the next cost line be
 * skipped, and "totals:" gives the figure that the sum must match before the dump is accepted.
 */
#include "CallgrindDump.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace bench {
namespace {

bool StartsWith(std::string_view line, std::string_view prefix) {
  // A line shorter than the prefix is cut at its own end and compares unequal.
  return line.substr(0, prefix.size()) == prefix;
}

// "(3) /path/file.so", "(3)" for a name given before, or a bare name.
std::string ObjectName(std::string_view text, std::map<std::string, std::string>& namesById) {
  // "(3) /usr/lib/libm.so" stores "libm.so" under "(3)" and returns it; a later "(3)" alone
  // returns the stored name. An id not defined before gives an empty name.
  std::string id;
  if (!text.empty() && text.front() == '(') {
    const std::size_t close = text.find(')');
    // Without a closing parenthesis, close + 1 wraps to 0, so the id and the text are both empty
    // and so is the name.
    id = std::string(text.substr(0, close + 1));
    text = close == std::string_view::npos ? std::string_view() : text.substr(close + 1);
    while (!text.empty() && text.front() == ' ') {
      text.remove_prefix(1);
    }
    if (text.empty()) {
      return namesById[id];
    }
  }
  const std::size_t slash = text.rfind('/');
  std::string name(slash == std::string_view::npos ? text : text.substr(slash + 1));
  if (!id.empty()) {
    namesById[id] = name;
  }
  return name;
}

bool IsCostLine(std::string_view line) {
  // The line must not be empty; the caller skips empty ones first. Besides digits, a position may
  // be relative: "+3", "-3" or "*".
  const char first = line.front();
  return std::isdigit(static_cast<unsigned char>(first)) != 0 || first == '+' || first == '-' ||
         first == '*';
}

}  // namespace

bool ReadCallgrindDump(const std::string& path, CallgrindDump& dump, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  // Clears what an earlier read left, since the costs below are added to the map. A failure after
  // this point leaves the dump partly filled.
  dump = CallgrindDump{};
  std::map<std::string, std::string> objectNames;
  std::string object;
  bool callCostFollows = false;
  bool sawTotals = false;
  long long counted = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const auto where = [&] { return path + ":" + std::to_string(number) + ": "; };
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (StartsWith(line, "desc: Trigger: Client Request: ")) {
      dump.trigger = line.substr(std::string_view("desc: Trigger: Client Request: ").size());
    } else if (StartsWith(line, "events:")) {
      std::istringstream events(line.substr(7));
      std::string first;
      std::string more;
      if (!(events >> first) || first != "Ir" || (events >> more)) {
        error = where() + "wants the one event Ir, not \"" + line + "\"";
        return false;
      }
    } else if (StartsWith(line, "ob=")) {
      object = ObjectName(std::string_view(line).substr(3), objectNames);
    } else if (StartsWith(line, "cob=")) {
      // Names the callee's object, defining its number for later "ob=" lines.
      (void)ObjectName(std::string_view(line).substr(4), objectNames);
    } else if (StartsWith(line, "calls=")) {
      // The next cost line is the callee's inclusive cost, not the caller's own.
      callCostFollows = true;
    } else if (StartsWith(line, "totals:")) {
      // Not "summary:", which callgrind gets wrong in the dump at exit.
      std::istringstream value(line.substr(line.find(':') + 1));
      if (!(value >> dump.instructions)) {
        error = where() + "a total without a number";
        return false;
      }
      sawTotals = true;
    } else if (IsCostLine(line)) {
      std::istringstream costs(line);
      // Read as text because a relative position is not a plain number: "+3 12" gives 12
      // instructions.
      std::string position;
      long long instructions = 0;
      costs >> position >> instructions;
      if (callCostFollows) {
        callCostFollows = false;
      } else {
        // With 10 instructions of its own and a call costing 30, a caller is charged 10. The
        // callee's own lines bring the 30, so adding the call line too would make 70 instead of
        // 40.
        dump.instructionsByObject[object] += instructions;
        counted += instructions;
      }
    }
    // Every other line names a file or function, or describes the run.
  }
  if (!sawTotals) {
    error = path + ": no total: not a complete callgrind dump";
    return false;
  }
  if (counted != dump.instructions) {
    error = path + ": the functions' own costs add up to " + std::to_string(counted) +
            ", the total says " + std::to_string(dump.instructions);
    return false;
  }
  return true;
}

}  // namespace bench
