// qelhost --junit FILE: the run as a CI system reads it. A scenario run is a
// test suite with a case for loading, one for each step and one for the end
// of the run; a validation, a case for its seed. Each of qelhost's own lines
// on standard error counts against the phase it names ("in step 4 (...)",
// "while loading the plug-in", "in teardown", "after the run finished"), or
// else the phase the run was in when it was said; a case with such lines
// fails with them when the run did not behave. The cases past where the run
// stopped are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace hostprog {

class JUnitReport {
 public:
  // Phases are numbered 0 (loading), 1 to the number of steps, then the end.
  static JUnitReport ForScenario(std::string scenario, std::vector<std::string> steps);
  static JUnitReport ForValidation(std::uint64_t seed, std::uint64_t steps);

  // One of qelhost's lines, said while the run was in phase `current`.
  void Line(std::string_view line, std::size_t current);
  // The phase number of the end of the run.
  std::size_t EndPhase() const { return steps_.size() + 1; }
  // The report for a run that ended with `status`, having reached phase
  // `reached`, with `verdict` as qelhost's last word on it.
  std::string Xml(int status, std::size_t reached, const std::string& verdict) const;

 private:
  JUnitReport() = default;
  std::size_t PhaseNamed(std::string_view line, std::size_t current) const;

  std::string suite_;
  bool validation_ = false;
  std::vector<std::string> steps_;
  // Each phase's lines, loading to the end.
  std::vector<std::string> lines_;
};

// A stream buffer that passes everything on to `target` and gives each whole
// line to `take` as well.
class LineTee : public std::streambuf {
 public:
  LineTee(std::streambuf* target, std::function<void(std::string_view)> take)
      : target_(target), take_(std::move(take)) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;
  std::function<void(std::string_view)> take_;
  std::string line_;
};

// Writes `text` to `path` whole or not at all (a file beside it, renamed);
// empty or why not.
std::string WriteWhole(const std::string& path, const std::string& text);

}  // namespace hostprog
