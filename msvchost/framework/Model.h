// The model a run works on: named elements, what the associative-highlight
// service gives for each, and the faults a run injects into that service.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"
#include "QELPathElement.h"

namespace msvchost {

class QEL_HOST_API Element : public QELBaseUnknown {
 public:
  explicit Element(const char* name);
  ~Element() override;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // The element that `object` is, or null when it is none.
  static Element* Find(const QELBaseUnknown* object);

  // Replaces the associates, in order; repeats count, and null entries are kept.
  void SetAssociates(Element* const* associates, int count);
  int AssociateCount() const { return associateCount_; }
  Element* Associate(int position) const { return associates_[position]; }

  // A new path element leading here, with one reference for the caller, or
  // null while the element has no path.
  QELPathElement* MakePath();

  // Faults of the service's answer for this element.
  bool hasPath = true;
  bool queryFails = false;
  bool answersWithoutSet = false;
  // As many null entries as associates, and at least one.
  bool allNull = false;
  // Position from 1 of a null entry in the answer, put in after allNull's; 0 none.
  int nullEntryAt = 0;

 private:
  Element** associates_ = nullptr;
  int associateCount_ = 0;
};

class QEL_HOST_API AssociativeHighlightFaults {
 public:
  // Every creation of the component fails while `every`; otherwise only the
  // N-th of each step when `nth` is not 0.
  static void SetCreationFault(bool every, int nth);
  // A step starts: creations are counted afresh.
  static void BeginStep();
};

}  // namespace msvchost
