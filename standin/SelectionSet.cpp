#include "standin/SelectionSet.h"

#include <algorithm>
#include <utility>

#include "QELCSOChangeNotification.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/QELCallbackManager.h"
#include "standin/Violations.h"

namespace standin {

SelectionSet::SelectionSet(const std::string& label) { ObjectRegistry::SetLabel(this, label); }

int SelectionSet::GetSize() const {
  const HostCall call;
  const int size = static_cast<int>(elements_.size());
  if (call.Journaled()) {
    call.Record(this, "GetSize", {}, std::to_string(size));
  }
  return size;
}

QELBaseUnknown* SelectionSet::GetElement(int position) const {
  const HostCall call;
  QELBaseUnknown* element = nullptr;
  if (position >= 1 && position <= static_cast<int>(elements_.size())) {
    element = elements_[static_cast<std::size_t>(position - 1)];
  } else {
    Violations::Report(Describe(this) + ".GetElement(" + std::to_string(position) +
                       ") outside 1.." + std::to_string(elements_.size()));
  }
  if (call.Journaled()) {
    call.Record(this, "GetElement", {std::to_string(position)}, Describe(element));
  }
  return element;
}

void SelectionSet::Replace(std::vector<QELBaseUnknown*> elements) {
  elements_ = std::move(elements);
  Publish();
}

void SelectionSet::Add(QELBaseUnknown* element) {
  elements_.push_back(element);
  Publish();
}

void SelectionSet::Remove(const QELBaseUnknown* element) {
  elements_.erase(std::remove(elements_.begin(), elements_.end(), element), elements_.end());
  Publish();
}

void SelectionSet::Clear() {
  elements_.clear();
  Publish();
}

void SelectionSet::Publish() {
  // The framework's own calls stay out of the journal; the subscribers' do not.
  const HostCall quiet;
  auto* notification = new QELCSOChangeNotification();
  ObjectRegistry::SetLabel(notification, ObjectRegistry::NextLabel("notification"));
  QELCallbackManager::Instance().Publish(this, QELCSOChangeNotification::ClassName(), notification);
  notification->Release();
}

}  // namespace standin
