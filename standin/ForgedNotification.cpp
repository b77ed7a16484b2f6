/*
 * Makes a notification whose answer to IsAKindOf is chosen at creation; the class name asked for
 * goes into the journal and has no part in the answer.
 */
#include "standin/ForgedNotification.h"

#include <memory>

#include "standin/HostCore.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {

ForgedNotification* ForgedNotification::Make(const std::string& label, int kindAnswer) {
  return Made(std::make_unique<ForgedNotification>(kindAnswer), QelForgedNotificationObject, label);
}

}  // namespace standin

int qelcore_forged_is_a_kind_of(const void* notification, const char* className) {
  return standin::Guarded(0, [&] {
    const standin::HostCall call;
    const auto* state =
        standin::StateAs<standin::ForgedNotification>(notification, QelForgedNotificationObject);
    // An object without this state answers 0, as if it were not of the class.
    const int answer = state == nullptr ? 0 : state->KindAnswer();
    if (call.Journaled()) {
      call.Record(notification, "IsAKindOf", {standin::Quote(className)}, std::to_string(answer));
    }
    return answer;
  });
}
