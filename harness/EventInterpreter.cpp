#include "harness/EventInterpreter.h"

#include <variant>

#include "harness/Overloaded.h"

#include "standin/Allocator.h"
#include "standin/EventService.h"
#include "standin/ForgedNotification.h"
#include "standin/Framework.h"
#include "standin/Journal.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"

namespace harness {
namespace {
const char* const ChangeEvent = "QELCSOChangeNotification";
}  // namespace

EventInterpreter::EventInterpreter(EditorWorld& world, AssociationService& service,
                                   const PluginUnderTest& plugin, const Model& model)
    : world_(world), service_(service), plugin_(plugin) {
  for (const auto& [element, associates] : model.associates) {
    service_.SetAssociates(world_, element, associates);
  }
  // The service keeps this pointer, so later changes to faults_ reach its creations without
  // another call. The destructor has to take it back, because the service outlives the
  // interpreter.
  service_.FollowFaults(&faults_);
  standin::SetCurrentEditor(&world_.Editor());
}

EventInterpreter::~EventInterpreter() {
  // The stand-in's own faults end with the run (PluginRun), the service's here.
  service_.FollowFaults(nullptr);
  standin::SetCurrentEditor(nullptr);
  standin::Violations::SetPlace(std::string());
}

// Journals just what `calls` does, so objects the host makes before or after it stay out of the
// record. The journal is appended to the record, not assigned, so a step may come through here
// more than once.
template <typename Calls>
void EventInterpreter::HostFacing(StepRecord& record, Calls calls) {
  if (journal_) {
    standin::Journal::Start();
  }
  calls();
  if (journal_) {
    standin::Journal::Stop();
    std::vector<std::string> made = standin::Journal::Take();
    record.calls.insert(record.calls.end(), made.begin(), made.end());
  }
}

void EventInterpreter::Note(StepRecord& record, const char* key, const std::string& value) {
  record.notes.emplace_back(key, value);
}

StepRecord EventInterpreter::Apply(const HostEvent& event) {
  // Raised before anything else, so the first event is step 1 and Where() names the step being
  // applied.
  ++stepNumber_;
  standin::Violations::SetPlace("step " + std::to_string(stepNumber_));
  service_.StartStep();
  StepRecord record;
  standin::SelectionSet& selection = world_.Selection();
  std::visit(Overloaded{
                 [&](const event::Activate& step) {
                   // Command switches do not pass through HostFacing, so whatever they set off
                   // adds nothing to the step's calls.
                   world_.Selector().SetActivatedCommand(world_.Command(step.command));
                 },
                 [&](const event::Deactivate&) { world_.Selector().SetActivatedCommand(nullptr); },
                 [&](const event::Select& step) {
                   std::vector<standin::HostObject*> entries = world_.Elements(step.entries);
                   HostFacing(record, [&] { selection.Replace(std::move(entries)); });
                 },
                 [&](const event::Add& step) {
                   HostFacing(record, [&] { selection.Add(world_.ElementObject(step.entry)); });
                 },
                 [&](const event::Remove& step) {
                   HostFacing(record, [&] { selection.Remove(world_.ElementObject(step.entry)); });
                 },
                 [&](const event::Clear&) { HostFacing(record, [&] { selection.Clear(); }); },
                 [&](const event::Notify& step) { Notify(step.kind, record); },
                 [&](const event::Create& step) { Create(step, record); },
                 [&](const event::End& step) { End(step, record); },
                 [&](const event::Identity& step) { Identity(step, record); },
                 [&](const event::InjectFault& step) { SetFault(step.fault, true); },
                 [&](const event::Heal& step) {
                   if (step.fault) {
                     SetFault(*step.fault, false);
                   } else {
                     for (const Fault& fault : faults_.HealAll()) {
                       SetFault(fault, false);
                     }
                   }
                 },
             },
             event);
  return record;
}

StepRecord EventInterpreter::EndAll() {
  StepRecord record;
  standin::Violations::SetPlace("the end of the run");
  const std::vector<standin::HostObject*> live = live_.TakeAll();
  HostFacing(record, [&] {
    for (standin::HostObject* command : live) {
      // A null stands for a numbered creation that gave no command. It is passed over here without
      // the problem that LiveCommand would report.
      if (command != nullptr) {
        // Described first, since the command may no longer exist once it has been ended.
        Note(record, "ended", standin::Describe(command));
        PluginUnderTest::End(command);
      }
    }
  });
  return record;
}

void EventInterpreter::Notify(event::Notification kind, StepRecord& record) {
  standin::SelectionSet& selection = world_.Selection();
  using standin::EventService;
  switch (kind) {
    case event::Notification::Change:
      HostFacing(record, [&] { selection.Publish(); });
      break;
    case event::Notification::Null:
      HostFacing(record, [&] { EventService::Publish(selection.Object(), ChangeEvent, nullptr); });
      break;
    case event::Notification::Forged:
    case event::Notification::Foreign: {
      // Made and given back outside the journal: the host's own doing.
      standin::ForgedNotification* forged =
          standin::ForgedNotification::Make("forged", kind == event::Notification::Forged ? 1 : 0);
      if (forged != nullptr) {
        HostFacing(record, [&] {
          EventService::Publish(selection.Object(), ChangeEvent, forged->Object());
        });
        standin::ObjectRegistry::ReleaseHostReference(forged->Object());
      }
      break;
    }
    case event::Notification::Unpublished: {
      standin::HostObject* loose = standin::MakeChangeNotification("loose");
      if (loose != nullptr) {
        // Passes null where the other kinds pass the selection set's object.
        HostFacing(record, [&] { EventService::Publish(nullptr, ChangeEvent, loose); });
        standin::ObjectRegistry::ReleaseHostReference(loose);
      }
      break;
    }
  }
}

void EventInterpreter::Create(const event::Create& create, StepRecord& record) {
  const bool allocationFails = faults_.IsActive(FaultKind::Allocation);
  // Three creations with the allocation fault active for the second get 1, 0 and 2, so a failed
  // allocation does not shift the numbers of later commands.
  const int number = numbering_.Next(faults_);
  if (create.withoutEditor) {
    standin::SetCurrentEditor(nullptr);
  }
  if (allocationFails) {
    standin::Allocator::FailNext(1);
  }
  standin::HostObject* made = nullptr;
  bool isCommand = false;
  HostFacing(record, [&] {
    made = plugin_.Create();
    // Disarmed straight after the call: if the plug-in never allocated, the pending failure would
    // otherwise hit some later, unrelated allocation.
    standin::Allocator::FailNext(0);
    // The host treats only a command as a command.
    isCommand = made != nullptr && standin::objects::IsAKindOf(made, "QELCommand") != 0;
    if (made == nullptr) {
      Note(record, "made", "nothing: the creation function gave null");
    } else if (!isCommand) {
      const char* name = standin::objects::MetaNameOf(made);
      Note(record, "made",
           std::string("a ") + (name == nullptr ? NullName : name) + ", not a QELCommand");
      // Given back inside HostFacing, so the release is journaled as well. The object may be gone
      // after this; on this path `made` is only compared with null below.
      standin::objects::Release(made);
    }
  });
  // Undoes withoutEditor, which lasts for one creation, but must not bring the editor back while a
  // NoEditor fault is active.
  standin::SetCurrentEditor(faults_.IsActive(FaultKind::NoEditor) ? nullptr : &world_.Editor());

  // Null with number 0 is what an allocation fault should give, so that pair passes without a
  // problem.
  if (made == nullptr && number != 0) {
    problems_.push_back(Where() + "the creation function gave null without an allocation fault");
  } else if (made != nullptr && !isCommand) {
    problems_.push_back(Where() + "the creation function made something other than a QELCommand");
  } else if (isCommand) {
    Note(record, "made", standin::Describe(made));
    if (number == 0) {
      problems_.push_back(Where() +
                          "the creation function made a command although its allocation "
                          "failed");
    }
  }
  // A numbered creation that gave no command stays a number that ends nothing.
  if (isCommand || number != 0) {
    live_.Add(number, isCommand ? made : nullptr);
  }
}

standin::HostObject* EventInterpreter::LiveCommand(int number, const char* key, const char* task,
                                                   StepRecord& record) {
  // Two misses end up below: a number that live_ does not hold, and one held with a null because
  // its creation gave no command.
  standin::HostObject** found = live_.Find(number);
  if (found != nullptr && *found != nullptr) {
    return *found;
  }
  const std::string command = "command " + std::to_string(number);
  Note(record, key, "nothing: " + command + " was never made");
  problems_.push_back(Where() + command + " was never made, so it cannot " + task);
  // Dropped so that the next event without a number moves on. If command 2 was never made and 1 is
  // live, the first such end reports 2 and the second ends 1.
  live_.Remove(number);
  return nullptr;
}

void EventInterpreter::End(const event::End& end, StepRecord& record) {
  // Without a number of its own, the end takes the latest live one: with 1 and 3 live, that is 3.
  const int number = CommandNumbering::Ended(end, live_.Latest());
  const bool requestOnly = end.how == event::Ending::RequestOnly;
  const char* const key = requestOnly                            ? "requested"
                          : end.how == event::Ending::DeleteOnly ? "deleted"
                                                                 : "ended";
  standin::HostObject* command = LiveCommand(number, key, "end", record);
  if (command == nullptr) {
    return;
  }
  // The description has to be taken while the command still exists, before the calls below.
  Note(record, key, (requestOnly ? "delayed destruction of " : "") + standin::Describe(command));
  // A request alone leaves the command live, so a later event can still end it or ask its
  // identity. Otherwise it leaves live_ before it is deleted, and no dangling pointer stays
  // behind.
  if (!requestOnly) {
    live_.Remove(number);
  }
  HostFacing(record, [&] {
    // The ordinary ending passes both tests, request first and delete second; DeleteOnly skips the
    // request and RequestOnly skips the delete.
    if (end.how != event::Ending::DeleteOnly) {
      PluginUnderTest::RequestDelayedDestruction(command);
    }
    if (!requestOnly) {
      PluginUnderTest::Delete(command);
    }
  });
}

void EventInterpreter::Identity(const event::Identity& identity, StepRecord& record) {
  // An identity call carries no number and goes to the latest live command. Like an end, it drops
  // that number if the command was never made.
  standin::HostObject* command =
      LiveCommand(live_.Latest(), "result", "answer a class-identity call", record);
  if (command == nullptr) {
    return;
  }
  std::string result;
  HostFacing(record, [&] {
    switch (identity.call) {
      case event::IdentityCall::MetaObject:
        result = standin::Describe(standin::objects::MetaObjectOf(command));
        break;
      case event::IdentityCall::MetaName: {
        const char* name = standin::objects::MetaNameOf(command);
        result = name == nullptr ? NullName : name;
        break;
      }
      case event::IdentityCall::KindOf:
        // Any nonzero answer is noted as "1", so results compare equal whichever true value the
        // plug-in returns.
        result = standin::objects::IsAKindOf(command, identity.className.c_str()) != 0 ? "1" : "0";
        break;
    }
  });
  Note(record, "result", result);
}

void EventInterpreter::SetFault(const Fault& fault, bool active) {
  // faults_ must change before the switch below, because Reanswer reads it through the service's
  // pointer and would otherwise rebuild the answer from the old faults.
  if (active) {
    faults_.Inject(fault);
  } else {
    faults_.Heal(fault);
  }
  standin::Editor& editor = world_.Editor();
  switch (fault.kind) {
    case FaultKind::Allocation:
    case FaultKind::Creation:
    case FaultKind::PositiveCreation:
      // Looked up at each creation.
      break;
    case FaultKind::Subscription:
      standin::EventService::RefuseSubscriptions(active);
      break;
    case FaultKind::DeliveredTwice:
      // One delivery is the normal state, which healing restores.
      standin::EventService::DeliverEachNotification(active ? 2 : 1);
      break;
    case FaultKind::Query:
    case FaultKind::QueryWithSet:
    case FaultKind::NoSet:
    case FaultKind::NullEntry:
    case FaultKind::AllNull:
    case FaultKind::Doubled:
    case FaultKind::PositiveQuery:
      // Rebuilds the whole answer from every fault now active, instead of undoing one. With two
      // faults on an element, healing the first leaves the second in force.
      service_.Reanswer(world_, fault.element);
      break;
    case FaultKind::NoPath:
      // A name the world has no element of gives null, and the fault then changes nothing on the
      // host.
      if (standin::ModelElement* element = world_.Element(fault.element)) {
        element->SetHasPath(!active);
      }
      break;
    case FaultKind::NoEditor:
      standin::SetCurrentEditor(active ? nullptr : &editor);
      break;
    case FaultKind::NoSelector:
      // Only the editor's link is cut. The world keeps the selector, as it does the two sets
      // below, so healing attaches the same object again.
      editor.SetSelector(active ? nullptr : &world_.Selector());
      break;
    case FaultKind::NoSelectionSet:
      editor.SetSelectionSet(active ? nullptr : &world_.Selection());
      break;
    case FaultKind::NoHighlightSet:
      editor.SetHighlightSet(active ? nullptr : &world_.Highlight());
      break;
  }
}

}  // namespace harness
