// qelhost's last line on standard error: the result of the run in its own
// words, with its exit status, written once everything else is out. A run
// that ends without it did not end by qelhost's hand, whatever its exit
// status says (a process that ended qelhost from outside, a stub under Wine).
#pragma once

#include <string>

namespace hostprog {

// The line, its line end included, for qelhost's `status`; `signal` when a
// signal stopped qelhost, which then ends by it.
std::string VerdictLine(int status, int signal);

}  // namespace hostprog
