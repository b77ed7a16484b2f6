// The host program's own associative-highlight component,
// "QELTerRUVBiDiHighlight": it answers from the scenario's model, with the
// faults that the scenario injects.
#pragma once

#include <vector>

#include "QELIRUVAssociativeHighlight.h"

namespace hostprog {

// What the service answers for one element.
struct Answer {
  enum Outcome { Fails, NoSet, Set };
  Outcome outcome = Set;
  // Borrowed; null entries stay null.
  std::vector<QELBaseUnknown*> entries;
};

class AnswerSource {
 public:
  virtual ~AnswerSource() = default;
  virtual Answer AnswerFor(QELBaseUnknown* element) = 0;
  // Asked once per component creation.
  virtual bool AdmitsCreation() = 0;
};

class ModelHighlightComponent : public QELIRUVAssociativeHighlight {
 public:
  explicit ModelHighlightComponent(AnswerSource& source);

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override;
  using QELIRUVAssociativeHighlight::QueryInterface;
  HRESULT GetAssociatedElements(QELBaseUnknown* element, QELSO** associated) override;

  // Makes the stand-in create this component under its name; `source` must
  // outlive the registration.
  static void Register(AnswerSource& source);
  static void Unregister();

 private:
  AnswerSource& source_;
};

}  // namespace hostprog
