// A program run to its end, as a shell would run it: its standard output
// into a file (or /dev/null), its standard error the caller's.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The exit status, 128 + the signal for a program a signal ended; -1 with
// the reason in `error` when it could not be started.
int RunToEnd(const std::vector<std::string>& arguments, const std::string& outputPath,
             std::string& error);

}  // namespace bench
