/*
 * Finds the files of one run by a common stem and reads them lazily: the status is parsed at once,
 * while the two outputs stay paths until a caller wants their text. The reasons for a stop come
 * from standard error, which is scanned line by line for the words that mark a time limit.
 */
#include "RunRecord.h"

#include <fstream>
#include <sstream>

namespace bench {
namespace {

bool NamesALimit(const std::string& line) {
  return line.find("time limit") != std::string::npos ||
         line.find("its limit") != std::string::npos;
}

}  // namespace

std::string TextOf(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string RunRecord::LimitLines() const {
  std::istringstream lines(TextOf(err));
  std::string line;
  std::string found;
  while (std::getline(lines, line)) {
    if (NamesALimit(line)) {
      found += line + "\n";
    }
  }
  return found;
}

std::string RunRecord::WhyStopped() const {
  std::istringstream lines(TextOf(err));
  std::string line;
  while (std::getline(lines, line)) {
    if (!NamesALimit(line)) {
      continue;
    }
    // With "prog: a time limit of 5 s: stopped", the cut after the first ": " and then the cut of
    // the ending leave "a time limit of 5 s".
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) {
      line.erase(0, colon + 2);
    }
    const std::string stopped = ": stopped";
    if (line.size() >= stopped.size() &&
        line.compare(line.size() - stopped.size(), stopped.size(), stopped) == 0) {
      line.erase(line.size() - stopped.size());
    }
    return line;
  }
  return "stopped at a time limit";
}

RunRecord ReadRunRecord(const std::string& folder, const std::string& name) {
  RunRecord record;
  record.name = name;
  const std::string stem = folder + "/" + name;
  record.out = stem + ".out";
  record.err = stem + ".err";
  std::ifstream status(stem + ".status");
  // A missing or non-numeric status leaves `ran` false and `status` 0, which alone would look like
  // success: test `ran` first.
  record.ran = static_cast<bool>(status >> record.status);
  return record;
}

}  // namespace bench
