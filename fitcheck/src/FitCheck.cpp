/*
 * Runs the resolution, then writes the text report, or hands back the error with nothing written.
 */
#include "FitCheck.h"

namespace fitcheck {

FitStatus CheckFit(const FitRequest& request, std::ostream& report, std::string& error) {
  const FitResult result = ResolveFit(request);
  if (result.status == BadInput) {
    error = result.error;
    return BadInput;
  }
  WriteTextReport(result, report);
  return result.status;
}

}  // namespace fitcheck
