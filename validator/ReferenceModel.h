// What the cross-highlight command must do, written from its behaviour alone:
// for each host event, the exact host calls it makes, and afterwards what is
// highlighted and what every host object's reference count is.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/ActiveFaults.h"
#include "harness/CommandNumbering.h"
#include "harness/HostEvent.h"

namespace validator {

class ReferenceModel {
 public:
  // `metaRetrieved`: the module's meta-class was retrieved before the run.
  ReferenceModel(const harness::Model& model, std::size_t instanceSize, bool metaRetrieved);

  // The journal the event must give; identity calls end with a "result:" line.
  std::vector<std::string> Apply(const harness::HostEvent& event);
  // The journal of ending every command still live, oldest first.
  std::vector<std::string> EndAll();
  // "name xcount" for each highlighted element, sorted.
  std::vector<std::string> Highlight() const;
  // "label=count" for every live host object, sorted.
  std::vector<std::string> Objects() const;

 private:
  struct Entry {
    std::string element;
    bool hasPath;
  };
  struct Command {
    int number = 0;
    std::string label;
    std::string paths;
    int handle = 0;
    bool holdsSelection = false;
    bool holdsHighlight = false;
    std::vector<Entry> entries;
  };
  using Lines = std::vector<std::string>;

  // What each event does to the model, and the calls it makes the command make.
  void On(const harness::event::Activate& activate, Lines& lines);
  void On(const harness::event::Deactivate& deactivate, Lines& lines);
  void On(const harness::event::Select& select, Lines& lines);
  void On(const harness::event::Add& add, Lines& lines);
  void On(const harness::event::Remove& remove, Lines& lines);
  void On(const harness::event::Clear& clear, Lines& lines);
  void On(const harness::event::Notify& notify, Lines& lines);
  void On(const harness::event::Create& create, Lines& lines);
  void On(const harness::event::End& end, Lines& lines);
  void On(const harness::event::Identity& identity, Lines& lines);
  void On(const harness::event::InjectFault& inject, Lines& lines);
  void On(const harness::event::Heal& heal, Lines& lines);
  void Create(bool withoutEditor, Lines& lines);
  void End(const harness::event::End& end, Lines& lines);
  void ReleaseSteps(Command& command, Lines& lines);
  void Publish(const std::string& notification, bool fromSelection, int kindAnswer,
               bool realNotification, Lines& lines);
  void Notify(Command& command, const std::string& notification, int kindAnswer,
              bool realNotification, Lines& lines);
  void ClearHighlight(Command& command, Lines& lines);
  void HighlightAssociated(Command& command, const std::string& element, Lines& lines);
  void Identity(const harness::event::Identity& identity, Lines& lines);
  void RetrieveMeta(Lines& lines);
  Command* Latest();
  std::string PathOf(const Entry& entry) const;
  long SelectionCount() const;
  long HighlightCount() const;
  std::string ChangeNotification() { return "notification#" + std::to_string(++notifications_); }

  harness::Model model_;
  std::size_t instanceSize_;
  harness::ActiveFaults faults_;
  // Empty while no command is active.
  std::string active_;
  bool metaRetrieved_ = false;
  std::vector<std::string> selection_;
  int creationsThisStep_ = 0;
  harness::CommandNumbering numbering_;
  int commandsMade_ = 0;
  int lastHandle_ = 0;
  int notifications_ = 0;
  int components_ = 0;
  std::map<std::string, int> setsMade_;
  std::map<std::string, int> highlighted_;
  // In the order made.
  std::vector<Command> commands_;
};

}  // namespace validator
