// What the fit check needs of a PE image: its machine, what it exports and
// what it imports from which DLL. Read from the file's bytes with every
// offset, count and string checked against the file, so that a damaged or
// hostile file gives an error, never a read out of bounds; and with every
// section's data and the signature's place checked against the file's end,
// as the system's loader checks them, so that a file cut short is damaged
// even where the tables read here come before the cut.
#pragma once

#include <cstddef>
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
  // Where the loader looks for the name first, in the export name table.
  std::uint16_t hint = 0;
};

// One entry of the export name table, in the table's order.
struct PeExportName {
  std::string name;
  // Into `PeFile::exports`; none where the name's ordinal lies past the
  // functions, or names an unused slot, which the loader then does not find.
  std::size_t exportIndex = NoExport;
  static constexpr std::size_t NoExport = static_cast<std::size_t>(-1);
};

struct PeSection {
  std::string name;
  std::uint32_t virtualAddress = 0;
  std::uint32_t virtualSize = 0;
  std::uint32_t rawOffset = 0;
  std::uint32_t rawSize = 0;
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
  std::vector<PeExportName> exportNames;
  std::uint32_t ordinalBase = 0;
  std::uint32_t functionCount = 0;
  std::vector<PeDependency> dependencies;
  std::vector<PeSection> sections;
  // What the system's loader refuses the image for, though its tables read:
  // a machine its optional header is not for, sections outside the image or
  // over each other.
  std::vector<std::string> loaderRefusals;
};

// False, with what is wrong in `error`, when the bytes are not a PE image or
// its tables do not hold together.
bool ParsePeFile(const std::vector<unsigned char>& bytes, PeFile& file, std::string& error);

// The export the loader finds for a name: the name table's entry at the
// hint when it is that name, else by a binary search of the table, which
// misses names that are out of order. Null when it finds none.
// A negative hint: none, as for a forwarder's name.
const PeExport* FindExportByName(const PeFile& file, const std::string& name, long hint);
// The export of an ordinal, null when the ordinal is past the functions or
// its slot is unused.
const PeExport* FindExportByOrdinal(const PeFile& file, std::uint32_t ordinal);

// The machine as people name it: "x86-64", "x86", "ARM64"...
std::string MachineName(std::uint16_t machine);

}  // namespace fitcheck
