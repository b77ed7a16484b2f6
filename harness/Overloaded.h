// One visitor of HostEvent out of lambdas, one for each event type: with no
// lambda that takes any type, std::visit does not compile while an event type
// has none, so that a new step cannot be left out of an action.
#pragma once

namespace harness {

template <typename... Actions>
struct Overloaded : Actions... {
  using Actions::operator()...;
};
template <typename... Actions>
Overloaded(Actions...) -> Overloaded<Actions...>;

}  // namespace harness
