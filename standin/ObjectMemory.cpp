// The memory the framework asks for: plain blocks, the lists' counted entry
// storage, and the class-level allocator of host objects, journaled as
// QELBaseUnknown's operator new and delete.
#include <cstdlib>
#include <new>
#include <string>

#include "standin/HostCore.h"
#include "standin/ListStorage.h"
#include "standin/internal/HostAllocation.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/ObjectLifetime.h"

namespace {
std::size_t& HeldListStorage() {
  static std::size_t held = 0;
  return held;
}
}  // namespace

std::size_t standin::ListStorage::BytesHeld() { return HeldListStorage(); }

void* qelcore_allocate(size_t bytes) {
  return ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
}

void qelcore_free(void* memory) { ::operator delete(memory); }

void* qelcore_list_storage_allocate(size_t bytes) {
  void* memory = ::operator new(bytes, std::nothrow);
  if (memory != nullptr) {
    HeldListStorage() += bytes;
  }
  return memory;
}

void qelcore_list_storage_free(void* memory, size_t bytes) {
  if (memory != nullptr) {
    HeldListStorage() -= bytes;
    ::operator delete(memory);
  }
}

void* qelcore_object_new(size_t bytes, int reusable) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const standin::HostCall call;
    void* memory = reusable != 0 ? standin::AllocateReusableHostBlock(bytes)
                                 : standin::AllocateHostBlock(bytes);
    if (call.Journaled()) {
      call.RecordFree("QELBaseUnknown::operator new", {std::to_string(bytes)},
                      memory == nullptr ? "null" : "block");
    }
    return memory;
  });
}

void qelcore_object_delete(void* memory, size_t bytes, int reusable) {
  standin::Guarded([&] {
    const standin::HostCall call;
    if (call.Journaled()) {
      call.RecordFree("QELBaseUnknown::operator delete", {standin::TakeRetiredLabel(memory)});
    } else {
      standin::DropRetiredLabel(memory);
    }
  });
  // Freed whatever became of the journal, so that memory is never lost.
  if (reusable != 0) {
    standin::KeepReusableBlock(memory, bytes);
  } else {
    standin::FreeHostBlock(memory);
  }
}
