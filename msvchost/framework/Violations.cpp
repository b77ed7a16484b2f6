#include "Violations.h"

#include "system/Text.h"

namespace msvchost {
namespace {
const int Capacity = 256;
char* Reports[Capacity];
int ReportCount = 0;
}  // namespace

void Violations::Report(const char* subject, const char* what) {
  if (ReportCount == Capacity) {
    return;
  }
  const int subjectLength = TextLength(subject);
  const int whatLength = TextLength(what);
  char* text = new char[static_cast<unsigned>(subjectLength + whatLength) + 2];
  int at = 0;
  for (int from = 0; from < subjectLength; ++from) {
    text[at++] = subject[from];
  }
  if (subjectLength > 0) {
    text[at++] = ' ';
  }
  for (int from = 0; from < whatLength; ++from) {
    text[at++] = what[from];
  }
  text[at] = '\0';
  Reports[ReportCount++] = text;
}

int Violations::Count() { return ReportCount; }

const char* Violations::At(int position) { return Reports[position]; }

}  // namespace msvchost
