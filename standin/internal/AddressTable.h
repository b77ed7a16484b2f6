// Values by address (framework-internal), laid out so that objects that are
// neighbours in memory are neighbours in the table: walking objects in the
// order they were made walks the table in order. A look-up among a million
// entries then costs about what it costs among a thousand, which a hash of
// the address, scattering neighbours over the whole table, cannot give: with
// std::unordered_map under the object registry and the highlight set, the
// speed section's time per insertion at 10^6 entries was 3.4 times that at
// 10^3 (limit 1.3), and 1.5 times with it under the registry alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace standin {

template <typename Value>
class AddressTable {
 public:
  // Null when the address has no value.
  Value* Find(const void* address) {
    const std::uint32_t index = IndexOf(address);
    return index == None ? nullptr : &entries_[index].value;
  }
  const Value* Find(const void* address) const {
    const std::uint32_t index = IndexOf(address);
    return index == None ? nullptr : &entries_[index].value;
  }

  // The value at `address` (not null), value-initialised when it is new, and
  // whether it is. The pointer holds until the next insertion.
  std::pair<Value*, bool> Insert(const void* address) {
    if (const std::uint32_t index = IndexOf(address); index != None) {
      return {&entries_[index].value, false};
    }
    std::uint32_t index = None;
    if (free_.empty()) {
      index = static_cast<std::uint32_t>(entries_.size());
      entries_.emplace_back();
    } else {
      index = free_.back();
      free_.pop_back();
    }
    Entry& entry = entries_[index];
    entry.address = address;
    std::uint32_t& slot = BlockFor(Number(address)).first[Granule(address)];
    if (slot == None) {
      slot = index;
    } else {
      crowded_.emplace(address, index);
    }
    ++size_;
    return {&entry.value, true};
  }

  // Whether the address had a value.
  bool Erase(const void* address) {
    std::uint32_t index = None;
    if (Block* block = BlockOf(Number(address))) {
      std::uint32_t& slot = block->first[Granule(address)];
      if (slot != None && entries_[slot].address == address) {
        index = std::exchange(slot, None);
      }
    }
    if (index == None) {
      auto crowded = crowded_.find(address);
      if (crowded == crowded_.end()) {
        return false;
      }
      index = crowded->second;
      crowded_.erase(crowded);
    }
    entries_[index] = Entry();
    free_.push_back(index);
    --size_;
    return true;
  }

  std::size_t Size() const { return size_; }

  // visit(address, value) for every entry, in no particular order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const Entry& entry : entries_) {
      if (entry.address != nullptr) {
        visit(entry.address, entry.value);
      }
    }
  }

 private:
  // Objects are 16-byte aligned: one slot per 16 bytes of address, in blocks
  // of 64 KiB. A block stays once made: the heap hands out the same addresses
  // again, and making blocks anew on every pass cost more than the look-ups.
  static constexpr unsigned GranuleBits = 4;
  static constexpr unsigned BlockBits = 16;
  static constexpr std::size_t Granules = std::size_t{1} << (BlockBits - GranuleBits);
  static constexpr std::size_t RecentBlocks = 64;
  static constexpr std::uint32_t None = 0xffffffffU;

  // Null for a free entry.
  struct Entry {
    const void* address = nullptr;
    Value value{};
  };
  struct Block {
    Block() { first.fill(None); }
    // The entry whose address lies in each granule; another in the same
    // granule goes to crowded_.
    std::array<std::uint32_t, Granules> first;
  };
  struct RecentBlock {
    std::uintptr_t number = 0;
    Block* block = nullptr;
  };

  static std::uintptr_t Number(const void* address) {
    return reinterpret_cast<std::uintptr_t>(address) >> BlockBits;
  }
  static std::size_t Granule(const void* address) {
    return (reinterpret_cast<std::uintptr_t>(address) >> GranuleBits) & (Granules - 1);
  }

  // Recent blocks are remembered, so that walking kinds of object side by
  // side (paths and the objects they lead to) finds each without a search.
  RecentBlock& Recent(std::uintptr_t number) const { return recent_[number % RecentBlocks]; }

  Block* BlockOf(std::uintptr_t number) const {
    RecentBlock& recent = Recent(number);
    if (recent.block != nullptr && recent.number == number) {
      return recent.block;
    }
    auto found = blocks_.find(number);
    if (found == blocks_.end()) {
      return nullptr;
    }
    recent = {number, found->second.get()};
    return recent.block;
  }

  Block& BlockFor(std::uintptr_t number) {
    if (Block* block = BlockOf(number)) {
      return *block;
    }
    auto& made = blocks_[number];
    made = std::make_unique<Block>();
    Recent(number) = {number, made.get()};
    return *made;
  }

  std::uint32_t IndexOf(const void* address) const {
    if (const Block* block = BlockOf(Number(address))) {
      const std::uint32_t index = block->first[Granule(address)];
      if (index != None && entries_[index].address == address) {
        return index;
      }
    }
    if (!crowded_.empty()) {
      auto found = crowded_.find(address);
      if (found != crowded_.end()) {
        return found->second;
      }
    }
    return None;
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Block>> blocks_;
  std::unordered_map<const void*, std::uint32_t> crowded_;
  mutable std::array<RecentBlock, RecentBlocks> recent_{};
  std::size_t size_ = 0;
};

}  // namespace standin
