// The commands of a run that are still live, in the order made, most of them
// with a number. A command is found by its number and the latest numbered one
// is known without a scan, and only live commands are kept, so that a step
// costs the same however many commands a run has made and ended before it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace harness {

template <typename Value>
class LiveCommands {
 public:
  // `number` 0 for a command that takes no number: it is found by none and
  // counts only in the order made.
  void Add(int number, Value value) {
    const long id = ++lastId_;
    Node& node = nodes_[id];
    node.value = value;
    node.number = number;
    Append(all_, &Node::all, id);
    if (number != 0) {
      Append(numbered_, &Node::numbered, id);
      ids_[number] = id;
    }
  }

  bool Has(int number) const { return ids_.count(number) != 0; }
  // Null when no live command has that number.
  Value* Find(int number) {
    auto found = ids_.find(number);
    return found == ids_.end() ? nullptr : &nodes_.at(found->second).value;
  }
  // The latest numbered command still live; 0 when there is none.
  int Latest() const { return numbered_.last == 0 ? 0 : nodes_.at(numbered_.last).number; }
  // The numbered command `index` places after the oldest; walks `index` places.
  int NumberAt(std::size_t index) const {
    long id = numbered_.first;
    for (std::size_t step = 0; step < index && id != 0; ++step) {
      id = nodes_.at(id).numbered.next;
    }
    return id == 0 ? 0 : nodes_.at(id).number;
  }
  std::size_t NumberedCount() const { return ids_.size(); }
  std::size_t Size() const { return nodes_.size(); }
  bool Empty() const { return nodes_.empty(); }

  void Remove(int number) {
    auto found = ids_.find(number);
    if (found == ids_.end()) {
      return;
    }
    const long id = found->second;
    ids_.erase(found);
    Unlink(all_, &Node::all, id);
    Unlink(numbered_, &Node::numbered, id);
    nodes_.erase(id);
  }

  // The numbers live, in increasing order.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    numbers.reserve(ids_.size());
    for (const auto& entry : ids_) {
      numbers.push_back(entry.first);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }

  // Every live command, oldest first; none is live afterwards.
  std::vector<Value> TakeAll() {
    std::vector<Value> values;
    values.reserve(nodes_.size());
    for (long id = all_.first; id != 0; id = nodes_.at(id).all.next) {
      values.push_back(nodes_.at(id).value);
    }
    nodes_.clear();
    ids_.clear();
    all_ = Chain();
    numbered_ = Chain();
    return values;
  }

 private:
  struct Links {
    long previous = 0;
    long next = 0;
  };
  struct Node {
    Value value{};
    int number = 0;
    Links all;
    Links numbered;
  };
  struct Chain {
    long first = 0;
    long last = 0;
  };

  void Append(Chain& chain, Links Node::*links, long id) {
    (nodes_.at(id).*links).previous = chain.last;
    if (chain.last != 0) {
      (nodes_.at(chain.last).*links).next = id;
    } else {
      chain.first = id;
    }
    chain.last = id;
  }

  void Unlink(Chain& chain, Links Node::*links, long id) {
    const Links own = nodes_.at(id).*links;
    if (own.previous != 0) {
      (nodes_.at(own.previous).*links).next = own.next;
    } else if (chain.first == id) {
      chain.first = own.next;
    }
    if (own.next != 0) {
      (nodes_.at(own.next).*links).previous = own.previous;
    } else if (chain.last == id) {
      chain.last = own.previous;
    }
  }

  std::unordered_map<long, Node> nodes_;
  std::unordered_map<int, long> ids_;
  Chain all_;
  Chain numbered_;
  long lastId_ = 0;
};

}  // namespace harness
