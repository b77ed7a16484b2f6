// Memory of a notification that highlights 10^6 elements, and 2^20 + 1: the
// peak the process reaches while it runs, what it leaves held, and how much of
// that the module holds itself: its list of paths, one pointer per entry. The
// list's storage doubles, so 10^6 entries, just under 2^20, is its best case
// and 2^20 + 1 its worst.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EditorWorld.h"
#include "HeapCounter.h"
#include "ProcessMemory.h"
#include "ProgramOptions.h"
#include "TimeLimit.h"
#include "standin/ListStorage.h"
#include "standin/Violations.h"

namespace {

using bench::HeapCounter;
using bench::ProcessMemory;

// What one notification changed, in bytes, each as a difference from a reading taken just before
// it. The two peaks cannot go below zero and are unsigned; the two amounts held can, when the
// notification frees more than it keeps.
struct Measured {
  std::size_t peakResidentGrowth;
  std::size_t peakHeapGrowth;
  long long heapHeldAfter;  // may shrink
  long long listBytesAfter;
};

// The starting readings come first and the peaks are reset last, so that the peaks cover little
// besides the Notify call.
Measured MeasureNotification(const bench::Model& model, bool canResetPeak) {
  const std::size_t resident = ProcessMemory::ResidentBytes();
  const std::size_t heap = HeapCounter::LiveBytes();
  const std::size_t list = standin::ListStorage::BytesHeld();
  // Without the reset the peak would still be the highest since the process started, and the
  // growth would include the building of the world.
  if (canResetPeak) {
    ProcessMemory::ResetPeak();
  }
  HeapCounter::ResetPeak();
  model.Notify();
  const std::size_t peakResident = ProcessMemory::PeakResidentBytes();
  // The subtraction is unsigned and would wrap round to a huge number if the peak read were below
  // the start, as when /proc/self/status cannot be read and gives 0; such a reading counts as no
  // growth.
  return {peakResident > resident ? peakResident - resident : 0, HeapCounter::PeakBytes() - heap,
          static_cast<long long>(HeapCounter::LiveBytes()) - static_cast<long long>(heap),
          static_cast<long long>(standin::ListStorage::BytesHeld()) - static_cast<long long>(list)};
}

std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
  return text;
}

// Needs a nonzero number of entries. For example, 2^20 pointers of 8 bytes are 8 388 608 bytes,
// which over 10^6 entries print as "8.4 B".
std::string PerEntry(double bytes, long long entries) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f B", bytes / static_cast<double>(entries));
  return text;
}

// One row of the Markdown table whose header PrintTable writes: the cells must keep that header's
// order, each total followed by its share per entry.
void PrintRow(const char* what, double first, double next, long long entries) {
  std::printf("| %s | %s | %s | %s | %s |\n", what, Megabytes(first).c_str(),
              PerEntry(first, entries).c_str(), Megabytes(next).c_str(),
              PerEntry(next, entries).c_str());
}

// The results of one world. They stay zero where MeasureWorld returns early, so they mean
// something only when its error is empty.
struct WorldMemory {
  Measured first{};
  Measured next{};
  long long entries = 0;
  std::size_t listCapacityBytes = 0;
};

// Empty `error` when the command highlighted every associate and the host caught nothing.
WorldMemory MeasureWorld(int selected, int associatesEach, bool canResetPeak, std::string& error) {
  WorldMemory memory;
  // Declared outside the block because the verdict is given after the world, and the highlight set
  // with it, is gone.
  bool highlightedAll = false;
  {
    bench::EditorWorld world;
    const bench::Model& model = world.AddModel(selected, associatesEach);
    memory.entries = model.Entries();
    standin::HostObject* command = world.CreateCommand(model);
    if (command == nullptr) {
      error = "the factory entry made no command";
      return memory;
    }
    // Read once the command exists, so that only what the notifications add to the list is
    // counted.
    const std::size_t listBefore = standin::ListStorage::BytesHeld();
    // The first highlights everything; the next takes it out and highlights it again.
    memory.first = MeasureNotification(model, canResetPeak);
    memory.next = MeasureNotification(model, canResetPeak);
    // Read while the command still lives: the storage after both notifications, not the sum of two
    // peaks.
    memory.listCapacityBytes = standin::ListStorage::BytesHeld() - listBefore;
    highlightedAll = static_cast<long long>(model.Highlight()->Size()) == memory.entries;
    bench::EditorWorld::EndCommand(command);
  }
  // With what the world's end found.
  const std::vector<std::string> reports = standin::Violations::Take();
  // A report from the host takes precedence over a wrong count, and only the first one is passed
  // on.
  if (!reports.empty()) {
    error = "the host reported: " + reports.front();
  } else if (!highlightedAll) {
    error = "the highlight set does not hold each associate";
  }
  return memory;
}

void PrintTable(const WorldMemory& memory, bool canResetPeak) {
  std::printf(
      "| %lld highlighted entries | first notification | per entry | next notification "
      "| per entry |\n|---|---:|---:|---:|---:|\n",
      memory.entries);
  // The row is left out, not printed as zero, when the caller has no resident peak it can rely on.
  if (canResetPeak) {
    PrintRow("peak resident memory added while it runs",
             static_cast<double>(memory.first.peakResidentGrowth),
             static_cast<double>(memory.next.peakResidentGrowth), memory.entries);
  }
  PrintRow("peak heap added while it runs", static_cast<double>(memory.first.peakHeapGrowth),
           static_cast<double>(memory.next.peakHeapGrowth), memory.entries);
  PrintRow("heap added and held after it", static_cast<double>(memory.first.heapHeldAfter),
           static_cast<double>(memory.next.heapHeldAfter), memory.entries);
  // Part of the row above it, not an addition to it.
  PrintRow("of which the module's list of paths", static_cast<double>(memory.first.listBytesAfter),
           static_cast<double>(memory.next.listBytesAfter), memory.entries);
  std::printf(
      "\nThe module's list holds %s for %lld entries: %s each, one pointer of %zu bytes "
      "and the room that doubling leaves.\n",
      Megabytes(static_cast<double>(memory.listCapacityBytes)).c_str(), memory.entries,
      PerEntry(static_cast<double>(memory.listCapacityBytes), memory.entries).c_str(),
      sizeof(void*));
}

}  // namespace

// Several times what the two worlds take.
const double DefaultSeconds = 300.0;

// Exit status 2 means that nothing was measured, for bad arguments or no plug-in; 1 means that a
// world could not be measured properly, which also skips the sizes after it.
int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<bench::TimeLimit> limit;
  if (!bench::TakeTimeLimit(argc, argv, "notification_memory", DefaultSeconds, limit, error) ||
      argc > 1) {
    return bench::RefuseArguments("notification_memory", bench::LeftOverProblem(error, argc, argv),
                                  "notification_memory [--time-limit SECONDS]");
  }
  if (!bench::UsePlugin("notification_memory")) {
    return 2;
  }
  // Tried once before any world is built; the answer decides for the whole run whether resident
  // peaks are reported.
  const bool canResetPeak = ProcessMemory::ResetPeak();
  // 10 000 x 100 = 10^6; 17 x 61 681 = 2^20 + 1.
  const std::vector<bench::ModelSize> sizes = {{10000, 100}, {17, 61681}};
  for (std::size_t index = 0; index < sizes.size(); ++index) {
    bench::AtStage("a notification at " + sizes[index].Shape());
    const WorldMemory memory =
        MeasureWorld(sizes[index].selected, sizes[index].associatesEach, canResetPeak, error);
    if (!error.empty()) {
      std::fprintf(stderr, "notification_memory: %s\n", error.c_str());
      return 1;
    }
    // A blank line ends the previous table's text, so that the next Markdown table starts on its
    // own.
    std::printf(index == 0 ? "" : "\n");
    // A later world lives in pages the earlier one left resident: its heap counts, not its pages.
    PrintTable(memory, canResetPeak && index == 0);
  }
  bench::DropSharedWorld();
  if (!canResetPeak) {
    std::printf(
        "(The kernel does not let the peak resident size be reset here, so it is left "
        "out.)\n");
  }
  return 0;
}
