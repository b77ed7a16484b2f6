/*
 * Replays events against the live command numbers, the active faults and the numbering, and gives
 * the reason when an event cannot happen. Kinds of event without a branch in Apply can happen
 * anywhere. Feasible runs a whole list through one check, so each event is judged after those
 * before it.
 */
#include "harness/EventCheck.h"

#include <type_traits>

namespace harness {

EventCheck::Problem EventCheck::Apply(const HostEvent& event, int line) {
  return std::visit(
      [&](const auto& step) -> Problem {
        using Step = std::decay_t<decltype(step)>;
        if constexpr (std::is_same_v<Step, event::Create>) {
          // A creation whose allocation fails is still possible; it just adds no command.
          if (const int number = numbering_.Next(faults_)) {
            commands_.Add(number, 0);
          }
        } else if constexpr (std::is_same_v<Step, event::End>) {
          const int number = CommandNumbering::Ended(step, commands_.Latest());
          // An end that gives a number skips this test and is judged by Has alone.
          if (!step.command && number == 0) {
            return Problem::NothingLive;
          }
          if (!commands_.Has(number)) {
            return Problem::NotLive;
          }
          // A mere request leaves the command live, so a later end may name it again.
          if (step.how != event::Ending::RequestOnly) {
            commands_.Remove(number);
          }
        } else if constexpr (std::is_same_v<Step, event::Identity>) {
          if (commands_.Latest() == 0) {
            return Problem::NothingLive;
          }
        } else if constexpr (std::is_same_v<Step, event::InjectFault>) {
          if (!faults_.Inject(step.fault, line)) {
            return Problem::FaultActive;
          }
        } else if constexpr (std::is_same_v<Step, event::Heal>) {
          if (!step.fault) {
            if (faults_.Empty()) {
              return Problem::NothingToHeal;
            }
            faults_.HealAll();
          } else if (!faults_.Heal(*step.fault)) {
            return Problem::FaultInactive;
          }
        }
        return Problem::None;
      },
      event);
}

std::vector<HostEvent> Feasible(const std::vector<HostEvent>& events) {
  EventCheck check;
  std::vector<HostEvent> feasible;
  feasible.reserve(events.size());
  for (const HostEvent& event : events) {
    // Create, End, End keeps the first two: the second End finds nothing live.
    if (check.Apply(event) == EventCheck::Problem::None) {
      feasible.push_back(event);
    }
  }
  return feasible;
}

}  // namespace harness
