/*
 * Plays the associative-highlight service over a registry of elements. QELInstantiateComponent
 * creates a component unless a creation fault applies; its GetAssociatedElements looks the object
 * up with Element::Find and answers with an ElementSet, copied from the element's associates and
 * altered by its fault fields. The registry, the creation faults and the creation count are module
 * globals shared by all components, and BeginStep has to run at each step for the count to start
 * afresh.
 */
#include "framework/Model.h"

#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELIRUVAssociativeHighlight.h"
#include "QELInstantiateComponent.h"
#include "QELSO.h"
#include "framework/ObjectTable.h"
#include "system/Text.h"

// {6A1F3C52-0B7E-4D1A-9C3E-5F2B8D4A7E10}
const GUID IID_QELIRUVAssociativeHighlight = {
    0x6a1f3c52, 0x0b7e, 0x4d1a, {0x9c, 0x3e, 0x5f, 0x2b, 0x8d, 0x4a, 0x7e, 0x10}};

namespace msvchost {
namespace {

const int ElementCapacity = 4096;
Element* Elements[ElementCapacity];
int ElementCount = 0;

bool EveryCreationFails = false;
int FailingCreation = 0;
int CreationsThisStep = 0;

bool SameGuid(const GUID& left, const GUID& right) {
  if (left.Data1 != right.Data1 || left.Data2 != right.Data2 || left.Data3 != right.Data3) {
    return false;
  }
  for (int at = 0; at < 8; ++at) {
    if (left.Data4[at] != right.Data4[at]) {
      return false;
    }
  }
  return true;
}

// A path keeps the object it leads to.
class ElementPath : public QELPathElement {
 public:
  explicit ElementPath(Element* leaf) : leaf_(leaf) { leaf_->AddRef(); }
  ~ElementPath() override { leaf_->Release(); }
  ElementPath(const ElementPath&) = delete;
  ElementPath& operator=(const ElementPath&) = delete;
  QELBaseUnknown* GetLeaf() const override { return leaf_; }

 private:
  Element* leaf_;
};

// The service's answer: borrowed entries, null ones included.
class ElementSet : public QELSO {
 public:
  // The associates of `element`, or as many nulls and at least one; with
  // room for one null entry more.
  explicit ElementSet(const Element& element)
      : entries_(new Element*[static_cast<unsigned>(element.AssociateCount()) + 2]), count_(0) {
    // With 3 associates the array has 5 slots. With none and allNull set it has 2, enough for the
    // null added below and the one InsertNull may add.
    for (int at = 0; at < element.AssociateCount(); ++at) {
      entries_[count_++] = element.allNull ? nullptr : element.Associate(at);
    }
    if (element.allNull && count_ == 0) {
      entries_[count_++] = nullptr;
    }
  }
  ~ElementSet() override { delete[] entries_; }
  ElementSet(const ElementSet&) = delete;
  ElementSet& operator=(const ElementSet&) = delete;

  // Puts a null entry at `position`, counted from 1, or after the last.
  void InsertNull(int position) {
    // With 3 entries, position 1 gives index 0, 4 gives index 3, and 9 is also cut to index 3.
    // Positions below 1 are not handled, and the array has room for one such call.
    const int at = position > count_ + 1 ? count_ : position - 1;
    // Runs from the end down, so each entry is moved before its slot is overwritten.
    for (int from = count_; from > at; --from) {
      entries_[from] = entries_[from - 1];
    }
    entries_[at] = nullptr;
    ++count_;
  }

  int GetSize() const override { return count_; }
  // Counts from 0, unlike InsertNull and SelectionSet::GetElement, which count from 1.
  QELBaseUnknown* operator[](int position) const override {
    return position >= 0 && position < count_ ? entries_[position] : nullptr;
  }

 private:
  Element** entries_;
  int count_;
};

class AssociativeHighlight : public QELIRUVAssociativeHighlight {
 public:
  HRESULT QueryInterface(const GUID& interfaceId, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    *object = nullptr;
    if (!SameGuid(interfaceId, IID_QELIRUVAssociativeHighlight)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<QELIRUVAssociativeHighlight*>(this);
    // The reference belongs to the caller, who has to release it.
    AddRef();
    return S_OK;
  }
  using QELIRUVAssociativeHighlight::QueryInterface;

  HRESULT GetAssociatedElements(QELBaseUnknown* object, QELSO** associated) override {
    if (associated == nullptr) {
      return E_POINTER;
    }
    *associated = nullptr;
    // Matched by address only, so an object that is no registered element, null included, ends in
    // E_FAIL.
    Element* element = Element::Find(object);
    if (element == nullptr || element->queryFails) {
      return E_FAIL;
    }
    // Success with a null set is a possible answer, so callers must check both. queryFails is
    // tested first and wins over this; this wins over allNull and nullEntryAt.
    if (element->answersWithoutSet) {
      return S_OK;
    }
    auto* answer = new ElementSet(*element);
    if (element->nullEntryAt != 0) {
      answer->InsertNull(element->nullEntryAt);
    }
    ObjectTable::SetLabel(answer, "associated");
    *associated = answer;
    return S_OK;
  }
};

}  // namespace

Element::Element(const char* name) {
  ObjectTable::SetLabel(this, name);
  // Beyond the capacity an element still works but is not entered, and Find gives null for it.
  if (ElementCount < ElementCapacity) {
    Elements[ElementCount++] = this;
  }
}

Element::~Element() {
  delete[] associates_;
  for (int at = 0; at < ElementCount; ++at) {
    if (Elements[at] == this) {
      // The last entry fills the gap; order does not matter, as Find compares addresses.
      Elements[at] = Elements[--ElementCount];
      break;
    }
  }
}

Element* Element::Find(const QELBaseUnknown* object) {
  for (int at = 0; at < ElementCount; ++at) {
    if (Elements[at] == object) {
      return Elements[at];
    }
  }
  return nullptr;
}

void Element::SetAssociates(Element* const* associates, int count) {
  delete[] associates_;
  // Holds the associates without references, so they must outlive their use here. The extra slot
  // keeps the array non-empty for a count of 0.
  associates_ = new Element*[static_cast<unsigned>(count) + 1];
  for (int at = 0; at < count; ++at) {
    associates_[at] = associates[at];
  }
  associateCount_ = count;
}

QELPathElement* Element::MakePath() {
  if (!hasPath) {
    return nullptr;
  }
  auto* path = new ElementPath(this);
  char* label = JoinText("path(", ObjectTable::Label(this), ")");
  ObjectTable::SetLabel(path, label);
  // SetLabel stored its own copy, so the joined text is freed here.
  delete[] label;
  return path;
}

void AssociativeHighlightFaults::SetCreationFault(bool every, int nth) {
  EveryCreationFails = every;
  FailingCreation = nth;
}

void AssociativeHighlightFaults::BeginStep() { CreationsThisStep = 0; }

}  // namespace msvchost

HRESULT QELInstantiateComponent(const char* componentName, const GUID& interfaceId, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  if (!msvchost::SameText(componentName, "QELTerRUVBiDiHighlight")) {
    return E_FAIL;
  }
  // Counted before the fault test, so failed creations count too: with `nth` 2 the first succeeds,
  // the second fails and the third succeeds. Counting starts at 1, so an `nth` of 0 matches none.
  const int creation = ++msvchost::CreationsThisStep;
  if (msvchost::EveryCreationFails || creation == msvchost::FailingCreation) {
    return E_FAIL;
  }
  auto* component = new msvchost::AssociativeHighlight();
  msvchost::ObjectTable::SetLabel(component, "component");
  const HRESULT status = component->QueryInterface(interfaceId, object);
  // Drops the creation reference. On success the caller's reference from QueryInterface remains;
  // for another interface none does.
  component->Release();
  return status;
}
