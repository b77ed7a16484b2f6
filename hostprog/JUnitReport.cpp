/*
 * Collects a run's messages under the phase each belongs to, then renders them as one JUnit XML
 * suite. A report comes from one of the two factories, which size the per-phase buffers that later
 * calls index. LineTee forwards a stream and hands out its finished lines, in a form that
 * JUnitReport::Line accepts. Xml only reads what has gathered, so it belongs after the last line,
 * and WriteWhole puts a finished text on disk.
 */
#include "hostprog/JUnitReport.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include "hostprog/Options.h"

namespace hostprog {
namespace {

// XML's own characters escaped, and the control characters it cannot hold
// (qelhost's messages escape the plug-in's bytes already) as '?'.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 text, would
        // otherwise compare below 0x20 and turn into '?'. A carriage return does become '?'.
        escaped += static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' ? '?' : c;
    }
  }
  return escaped;
}

// The number after "in step " in `line`, 0 when there is none.
std::size_t StepNamed(std::string_view line) {
  const std::string_view mark = " in step ";
  const std::size_t at = line.find(mark);
  if (at == std::string_view::npos) {
    return 0;
  }
  std::size_t number = 0;
  // The bound is tested before each digit is added, so the result stays at or below 999999999 and
  // cannot overflow. "in step 4 (...)" gives 4.
  for (std::size_t index = at + mark.size();
       index < line.size() && line[index] >= '0' && line[index] <= '9' && number < 100000000;
       ++index) {
    number = number * 10 + static_cast<std::size_t>(line[index] - '0');
  }
  return number;
}

}  // namespace

JUnitReport JUnitReport::ForScenario(std::string scenario, std::vector<std::string> steps) {
  JUnitReport report;
  report.suite_ = "qelhost " + std::move(scenario);
  report.steps_ = std::move(steps);
  // One slot per step plus loading and the end: three steps make indexes 0 to 4, and EndPhase() is
  // 4.
  report.lines_.resize(report.steps_.size() + 2);
  return report;
}

JUnitReport JUnitReport::ForValidation(std::uint64_t seed, std::uint64_t steps) {
  JUnitReport report;
  report.suite_ = "qelhost --validate";
  report.validation_ = true;
  report.steps_ = {"validation of " + std::to_string(steps) + " steps from seed " +
                   std::to_string(seed)};
  report.lines_.resize(3);
  return report;
}

std::size_t JUnitReport::PhaseNamed(std::string_view line, std::size_t current) const {
  if (validation_) {
    return 1;
  }
  const std::size_t step = StepNamed(line);
  // A step number outside the scenario is not trusted as an index; the line falls through to the
  // tests below.
  if (step > 0 && step <= steps_.size()) {
    return step;
  }
  if (line.find("while loading the plug-in") != std::string_view::npos ||
      line.find("before loading the plug-in") != std::string_view::npos) {
    return 0;
  }
  if (line.find("in teardown") != std::string_view::npos ||
      line.find("after the run finished") != std::string_view::npos) {
    return EndPhase();
  }
  // Clamped because Line uses the result as an index into lines_ without a check.
  return std::min(current, EndPhase());
}

void JUnitReport::Line(std::string_view line, std::size_t current) {
  std::string& lines = lines_[PhaseNamed(line, current)];
  // Bounded, as qelhost's words are.
  if (lines.size() < 65536) {
    lines.append(line);
    lines += '\n';
  }
}

std::string JUnitReport::Xml(int status, std::size_t reached, const std::string& verdict) const {
  struct Case {
    std::string name;
    const std::string* lines;
    std::size_t phase;
  };
  std::vector<Case> cases;
  if (validation_) {
    cases.push_back({steps_.front(), &lines_[1], 1});
    // A validation has only phase 1, so a run that stopped at 0 must still count as having reached
    // it; otherwise its case would be skipped rather than failed.
    reached = std::max<std::size_t>(reached, 1);
  } else {
    cases.push_back({"load", &lines_[0], 0});
    for (std::size_t step = 1; step <= steps_.size(); ++step) {
      cases.push_back(
          {"step " + std::to_string(step) + ": " + steps_[step - 1], &lines_[step], step});
    }
    cases.push_back({"end of the run", &lines_[EndPhase()], EndPhase()});
  }
  const bool behaved = status == Behaved;
  // A run that went wrong with no word against any phase goes wrong where it stopped.
  bool anyWord = false;
  for (const Case& each : cases) {
    anyWord = anyWord || !each.lines->empty();
  }
  int failures = 0;
  int skipped = 0;
  std::string body;
  for (const Case& each : cases) {
    body +=
        "    <testcase classname=\"" + Escaped(suite_) + "\" name=\"" + Escaped(each.name) + "\"";
    // Words fail a case even past the phase reached, since this is tested before skipping. With
    // three steps, a stop in step 2 and words only there, load and step 1 pass, step 2 fails, and
    // step 3 and the end are skipped: 5 tests, 1 failure, 2 skipped.
    const bool fails = !behaved && (!each.lines->empty() || (!anyWord && each.phase == reached));
    if (fails) {
      ++failures;
      const std::string words = each.lines->empty() ? verdict : *each.lines;
      const std::string first = words.substr(0, words.find('\n'));
      body += ">\n      <failure message=\"" + Escaped(first) + "\">" + Escaped(words) +
              "</failure>\n    </testcase>\n";
    } else if (!behaved && each.phase > reached) {
      ++skipped;
      body += ">\n      <skipped message=\"not reached\"/>\n    </testcase>\n";
    } else {
      body += "/>\n";
    }
  }
  const std::string counts = " tests=\"" + std::to_string(cases.size()) + "\" failures=\"" +
                             std::to_string(failures) + "\" errors=\"0\" skipped=\"" +
                             std::to_string(skipped) + "\"";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + counts +
         ">\n  <testsuite name=\"" + Escaped(suite_) + "\"" + counts + ">\n" + body +
         "    <system-err>" + Escaped(verdict) + "</system-err>\n  </testsuite>\n</testsuites>\n";
}

LineTee::int_type LineTee::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  const char character = traits_type::to_char_type(c);
  // No put area is ever set, so single characters arrive here and take the same path as blocks.
  xsputn(&character, 1);
  return c;
}

std::streamsize LineTee::xsputn(const char* data, std::streamsize size) {
  const std::streamsize written = target_->sputn(data, size);
  for (std::streamsize index = 0; index < size; ++index) {
    if (data[index] == '\n') {
      take_(line_);
      line_.clear();
    } else if (line_.size() < 4096) {
      line_ += data[index];
    }
  }
  return written;
}

std::string WriteWhole(const std::string& path, const std::string& text) {
  const std::string beside = path + ".part";
  {
    std::ofstream file(beside, std::ios::binary | std::ios::trunc);
    file << text;
    // Flushed so that a failed write shows in the test below; the destructor would close the file
    // without reporting it.
    file.flush();
    if (!file) {
      std::remove(beside.c_str());
      return "cannot write \"" + beside + "\"";
    }
  }
  if (std::rename(beside.c_str(), path.c_str()) != 0) {
    std::remove(beside.c_str());
    return "cannot put the report in place as \"" + path + "\"";
  }
  return {};
}

}  // namespace hostprog
