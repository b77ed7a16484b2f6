// What the cross-highlight command must do, written from its behaviour alone:
// for each step, the exact host calls it makes, and afterwards what is
// highlighted and what every host object's reference count is.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "validator/ValidationStep.h"

namespace validator {

class ReferenceModel {
 public:
  ReferenceModel(const WorldPlan& world, std::size_t instanceSize);

  // The journal the step must give; identity steps end with a "result:" line.
  std::vector<std::string> Apply(const Step& step);
  // "name xcount" for each highlighted element, sorted.
  std::vector<std::string> Highlight() const;
  // "label=count" for every live host object, sorted.
  std::vector<std::string> Objects() const;
  std::size_t LiveCommands() const { return commands_.size(); }

 private:
  struct Entry {
    int element;
    bool hasPath;
  };
  struct Command {
    std::string label;
    std::string paths;
    int handle = 0;
    bool holdsSelection = false;
    bool holdsHighlight = false;
    std::vector<Entry> entries;
  };
  using Lines = std::vector<std::string>;

  void Create(Lines& lines);
  void ReleaseSteps(Command& command, Lines& lines);
  void Publish(const std::string& notification, bool fromSelection, int kindAnswer,
               bool realNotification, Lines& lines);
  void Notify(Command& command, const std::string& notification, int kindAnswer,
              bool realNotification, Lines& lines);
  void ClearHighlight(Command& command, Lines& lines);
  void HighlightAssociated(Command& command, int element, Lines& lines);
  void Identity(const Step& step, Lines& lines);
  std::size_t Pick(int index) const;
  std::string PathOf(const Entry& entry) const;
  long SelectionCount() const;
  long HighlightCount() const;

  WorldPlan world_;
  std::size_t instanceSize_;
  bool editorCurrent_ = true;
  bool selectorPresent_ = true;
  int active_ = 0;
  int creationSets_ = 0;
  bool refuse_ = false;
  bool metaRetrieved_ = false;
  std::vector<int> selection_;
  std::vector<int> queryFaults_;
  std::set<int> failingCreations_;
  int creationsAsked_ = 0;
  int commandsMade_ = 0;
  int lastHandle_ = 0;
  int notifications_ = 0;
  int components_ = 0;
  std::vector<int> setsMade_;
  std::map<int, int> highlighted_;
  std::vector<Command> commands_;
};

}  // namespace validator
