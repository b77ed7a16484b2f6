// A growable list of untyped pointers. Positions count from 1; entries may be null.
#pragma once

#include "QELCollec.h"
#include "QELHostApi.h"

class QEL_HOST_API QELRawCollPV {
 public:
  explicit QELRawCollPV(int initialCapacity = 0);
  QELRawCollPV(const QELRawCollPV&) = delete;
  QELRawCollPV& operator=(const QELRawCollPV&) = delete;
  ~QELRawCollPV();

  int Size() const;
  // Position from 1 to Size().
  void* operator[](int position) const;
  // Returns the new entry's position.
  int Append(void* entry);
  void RemoveAll(QELCollec::MemoryHandling handling);

 private:
  void** entries_;
  int size_;
  int capacity_;
};
