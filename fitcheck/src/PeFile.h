// What the fit check needs of a PE image: its machine, what it exports and
// what it imports from which DLL. Read from the file's bytes with every
// offset, count and string checked against the file, so that a damaged or
// hostile file gives an error, never a read out of bounds; and with every
// section's data and the signature's place checked against the file's end,
// as the system's loader checks them, so that a file cut short is damaged
// even where the tables read here come before the cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fitcheck {

struct PeExport {
  std::string name;  // empty for an entry exported by ordinal alone
  std::uint32_t ordinal = 0;
  // "OTHER.Name" or "OTHER.#12" where the entry is another DLL's, which the
  // loader takes in its place; empty for the DLL's own.
  std::string forwarder;
};

struct PeImport {
  std::string name;  // empty for an import by ordinal
  std::uint32_t ordinal = 0;
};

struct PeDependency {
  std::string library;  // as the file names it
  bool delayLoaded = false;
  std::vector<PeImport> imports;
};

struct PeFile {
  std::uint16_t machine = 0;
  bool isDll = false;
  std::vector<PeExport> exports;
  std::vector<PeDependency> dependencies;
};

// False, with what is wrong in `error`, when the bytes are not a PE image or
// its tables do not hold together.
bool ParsePeFile(const std::vector<unsigned char>& bytes, PeFile& file, std::string& error);

// The machine as people name it: "x86-64", "x86", "ARM64"...
std::string MachineName(std::uint16_t machine);

}  // namespace fitcheck
