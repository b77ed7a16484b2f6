// What the fake associative-highlight service answers while faults are
// active: the one description of it, which the stand-in's service answers by
// and the reference model predicts from. A fault of the service's answer is
// one case here.
#pragma once

#include <string>
#include <vector>

#include "harness/ActiveFaults.h"

namespace harness {

enum class CreationOutcome {
  Fails,
  Made,          // with S_OK
  MadePositive,  // with S_FALSE, a success all the same
};

// The outcome of the `creationOfStep`-th creation of a step, from 1.
CreationOutcome CreationOutcomeOf(const ActiveFaults& faults, int creationOfStep);

enum class QueryOutcome {
  Fails,
  FailsWithSet,  // fails, and still writes a set the host keeps its reference on
  NoSet,         // succeeds and gives no set
  Set,           // with S_OK
  SetPositive,   // with S_FALSE, a success all the same
};

QueryOutcome QueryOutcomeOf(const ActiveFaults& faults, const std::string& element);

// The entries of the set the query for `element` writes, made from its
// `associates`: element names, NullName for a null entry. A fault may put any
// element of the model there, not only an associate.
std::vector<std::string> AnswerOf(const ActiveFaults& faults, const std::string& element,
                                  const std::vector<std::string>& associates);

}  // namespace harness
