// Options the benchmark programs take before the rest of their arguments go
// on (to Google Benchmark, for one), and how a program refuses its arguments.
#pragma once

#include <string>

namespace bench {

// Takes "NAME VALUE" or "NAME=VALUE" out of the arguments into `value`, which
// keeps what it held when the option is absent; false with the reason in
// `error` when the option has no value.
bool TakeOption(int& argc, char** argv, const std::string& name, std::string& value,
                std::string& error);

// What is wrong with the arguments once the options are taken out: `error`
// when an option was wrong, else the first argument that none took.
std::string LeftOverProblem(const std::string& error, int argc, char** argv);

// Says on standard error "PROGRAM: PROBLEM" and then "usage: USAGE"; returns
// 2, the exit status of a program that refuses its arguments.
int RefuseArguments(const std::string& program, const std::string& problem,
                    const std::string& usage);

}  // namespace bench
