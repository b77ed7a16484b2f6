// Options the benchmark programs take before the rest of their arguments go
// on (to Google Benchmark, for one).
#pragma once

#include <string>

namespace bench {

// Takes "NAME VALUE" or "NAME=VALUE" out of the arguments into `value`, which
// keeps what it held when the option is absent; false with the reason in
// `error` when the option has no value.
bool TakeOption(int& argc, char** argv, const std::string& name, std::string& value,
                std::string& error);

}  // namespace bench
