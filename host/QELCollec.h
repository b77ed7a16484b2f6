// Options shared by the host's collections.
#pragma once

struct QELCollec {
  // What emptying a collection does with its storage; entries are never freed.
  enum MemoryHandling {
    ReleaseStorage = 0,
    KeepStorage = 1,
  };
};
