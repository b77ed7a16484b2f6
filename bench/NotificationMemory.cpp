// Memory of a notification that highlights 10^6 elements: the peak the
// process reaches while it runs, what it leaves held, and how much of that
// the module holds itself: its list of paths, one pointer per entry.
#include <cstdio>
#include <string>
#include <vector>

#include "EditorWorld.h"
#include "HeapCounter.h"
#include "ProcessMemory.h"
#include "standin/ListStorage.h"
#include "standin/Violations.h"

namespace {

using bench::HeapCounter;
using bench::ProcessMemory;

struct Measured {
  std::size_t peakResidentGrowth;
  std::size_t peakHeapGrowth;
  long long heapHeldAfter;  // may shrink
  long long listBytesAfter;
};

Measured MeasureNotification(const bench::Model& model, bool canResetPeak) {
  const std::size_t resident = ProcessMemory::ResidentBytes();
  const std::size_t heap = HeapCounter::LiveBytes();
  const std::size_t list = standin::ListStorage::BytesHeld();
  if (canResetPeak) {
    ProcessMemory::ResetPeak();
  }
  HeapCounter::ResetPeak();
  model.Notify();
  const std::size_t peakResident = ProcessMemory::PeakResidentBytes();
  return {peakResident > resident ? peakResident - resident : 0, HeapCounter::PeakBytes() - heap,
          static_cast<long long>(HeapCounter::LiveBytes()) - static_cast<long long>(heap),
          static_cast<long long>(standin::ListStorage::BytesHeld()) - static_cast<long long>(list)};
}

std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
  return text;
}

std::string PerEntry(double bytes, long long entries) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f B", bytes / static_cast<double>(entries));
  return text;
}

void PrintRow(const char* what, double first, double next, long long entries) {
  std::printf("| %s | %s | %s | %s | %s |\n", what, Megabytes(first).c_str(),
              PerEntry(first, entries).c_str(), Megabytes(next).c_str(),
              PerEntry(next, entries).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "notification_memory: unexpected argument \"%s\"; it takes none\n",
                 argv[1]);
    return 2;
  }
  const auto plugin = bench::LoadPlugin("notification_memory");
  if (!plugin) {
    return 2;
  }
  const bool canResetPeak = ProcessMemory::ResetPeak();
  Measured first{};
  Measured next{};
  long long entries = 0;
  std::size_t listCapacityBytes = 0;
  bool highlightedAll = false;
  {
    bench::EditorWorld world;
    const bench::Model& model = world.AddModel(10000, 100);
    entries = model.Entries();
    QELBaseUnknown* command = world.CreateCommand(model);
    if (command == nullptr) {
      std::fprintf(stderr, "notification_memory: the factory entry made no command\n");
      return 1;
    }
    // The first highlights everything; the next takes it out and highlights it again.
    first = MeasureNotification(model, canResetPeak);
    next = MeasureNotification(model, canResetPeak);
    listCapacityBytes = standin::ListStorage::BytesHeld();
    highlightedAll = static_cast<long long>(model.Highlight()->Size()) == entries;
    bench::EditorWorld::EndCommand(command);
  }
  bench::DropSharedWorld();
  const std::vector<std::string> reports = standin::Violations::Take();
  if (!reports.empty() || !highlightedAll) {
    std::fprintf(stderr, "notification_memory: %s\n",
                 reports.empty() ? "the highlight set does not hold each associate"
                                 : ("the host reported: " + reports.front()).c_str());
    return 1;
  }

  std::printf(
      "| %lld highlighted entries | first notification | per entry | next notification "
      "| per entry |\n|---|---:|---:|---:|---:|\n",
      entries);
  if (canResetPeak) {
    PrintRow("peak resident memory added while it runs",
             static_cast<double>(first.peakResidentGrowth),
             static_cast<double>(next.peakResidentGrowth), entries);
  }
  PrintRow("peak heap added while it runs", static_cast<double>(first.peakHeapGrowth),
           static_cast<double>(next.peakHeapGrowth), entries);
  PrintRow("heap added and held after it", static_cast<double>(first.heapHeldAfter),
           static_cast<double>(next.heapHeldAfter), entries);
  PrintRow("of which the module's list of paths", static_cast<double>(first.listBytesAfter),
           static_cast<double>(next.listBytesAfter), entries);
  std::printf(
      "\nThe module's list holds %s for %lld entries: %s each, one pointer of %zu bytes "
      "and the room that doubling leaves.\n",
      Megabytes(static_cast<double>(listCapacityBytes)).c_str(), entries,
      PerEntry(static_cast<double>(listCapacityBytes), entries).c_str(), sizeof(void*));
  if (!canResetPeak) {
    std::printf(
        "(The kernel does not let the peak resident size be reset here, so it is left "
        "out.)\n");
  }
  return 0;
}
