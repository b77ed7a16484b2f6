/*
 * Loads a whole library file into memory, chooses a parser by its first bytes and returns the
 * entries of one table, sorted. Each public function hands ReadTable two readers, one for ELF and
 * one for PE, and only the matching one runs. The ELF readers walk the section headers with
 * bounds-checked reads, while the PE readers take their entries from fitcheck::ParsePeFile. An
 * empty result with no error means that the table has no entries to list. The code here never
 * clears `error`, so it should be passed in empty.
 */
#include "ExportedNames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PeFile.h"

namespace testsupport {
namespace {

using Bytes = std::vector<unsigned char>;

// Leaves `value` untouched on failure. Callers that ignore the result rely on this: their
// variables start at zero, and a field beyond the end of the file reads as zero.
template <typename T>
bool Read(const Bytes& file, std::uint64_t offset, T& value) {
  // The offset is compared first so that the subtraction cannot wrap. With 100 bytes and offset
  // 98, a four-byte read finds 2 left and fails.
  if (offset > file.size() || file.size() - offset < sizeof(T)) {
    return false;
  }
  // Copied rather than read through a cast pointer, since a file offset need not be aligned for T.
  // The bytes are taken in the order of the machine running this.
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return true;
}

// Ends at the zero byte or at the end of the file; an offset beyond the file gives an empty
// string.
std::string ReadString(const Bytes& file, std::uint64_t offset) {
  std::string text;
  for (std::uint64_t at = offset; at < file.size() && file[at] != 0; ++at) {
    text.push_back(static_cast<char>(file[at]));
  }
  return text;
}

struct ElfSection {
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entrySize = 0;
  std::uint64_t linkedOffset = 0;  // where the section named by sh_link starts
};

// The sections of `type` that hold fixed-size entries.
std::vector<ElfSection> ElfSections(const Bytes& file, std::uint32_t type, std::string& error) {
  std::uint64_t sectionsAt = 0;
  std::uint16_t sectionSize = 0;
  std::uint16_t sectionCount = 0;
  // An ELF64 header is 64 bytes long, and a 2 in its fifth byte marks the 64-bit class. The three
  // fields are the section header table's offset, entry size and entry count.
  if (file.size() < 64 || file[4] != 2 || !Read(file, 0x28, sectionsAt) ||
      !Read(file, 0x3A, sectionSize) || !Read(file, 0x3C, sectionCount)) {
    error = "not an ELF64 file";
    return {};
  }
  std::vector<ElfSection> found;
  for (std::uint16_t index = 0; index < sectionCount; ++index) {
    const std::uint64_t header = sectionsAt + std::uint64_t{index} * sectionSize;
    ElfSection section;
    std::uint32_t link = 0;
    // The type is tested first, so other sections are skipped early. A zero entry size must be
    // refused here, because the readers below step by it and would never reach the end.
    if (!Read(file, header + 4, section.type) || section.type != type ||
        !Read(file, header + 0x28, link) || !Read(file, header + 0x18, section.offset) ||
        !Read(file, header + 0x20, section.size) || !Read(file, header + 0x38, section.entrySize) ||
        section.entrySize == 0) {
      continue;
    }
    // For both table types used here the linked section is the string table, and names are offsets
    // into it.
    Read(file, sectionsAt + std::uint64_t{link} * sectionSize + 0x18, section.linkedOffset);
    found.push_back(section);
  }
  return found;
}

std::vector<std::string> ElfNames(const Bytes& file, std::string& error) {
  constexpr std::uint32_t DynamicSymbols = 11;
  std::vector<std::string> names;
  for (const ElfSection& table : ElfSections(file, DynamicSymbols, error)) {
    const std::uint64_t end = table.offset + table.size;
    // Stops before a last entry that would run past the end of the table.
    for (std::uint64_t symbol = table.offset; symbol + table.entrySize <= end;
         symbol += table.entrySize) {
      std::uint32_t name = 0;
      unsigned char info = 0;
      unsigned char other = 0;
      std::uint16_t section = 0;
      Read(file, symbol, name);
      Read(file, symbol + 4, info);
      Read(file, symbol + 5, other);
      Read(file, symbol + 6, section);
      // The binding is the upper half of the byte: 0x12 gives 1, global, with type 2, a function.
      // Bindings 2 and 10 are weak and GNU unique, which other modules can also link to.
      const int binding = info >> 4;
      const bool global = binding == 1 || binding == 2 || binding == 10;
      const bool visible = (other & 3) == 0;
      // Section 0 marks a symbol that the library uses but does not define, so it is no export.
      if (section != 0 && global && visible && name != 0) {
        names.push_back(ReadString(file, table.linkedOffset + name));
      }
    }
  }
  return names;
}

std::vector<std::string> ElfNeeded(const Bytes& file, std::string& error) {
  constexpr std::uint32_t Dynamic = 6;
  constexpr std::int64_t Needed = 1;
  std::vector<std::string> libraries;
  for (const ElfSection& table : ElfSections(file, Dynamic, error)) {
    const std::uint64_t end = table.offset + table.size;
    for (std::uint64_t entry = table.offset; entry + table.entrySize <= end;
         entry += table.entrySize) {
      std::int64_t tag = 0;
      std::uint64_t value = 0;
      Read(file, entry, tag);
      Read(file, entry + 8, value);
      // A zero tag closes the dynamic table; what follows within the section is only filler.
      if (tag == 0) {
        break;
      }
      if (tag == Needed) {
        libraries.push_back(ReadString(file, table.linkedOffset + value));
      }
    }
  }
  return libraries;
}

// A PE file's tables, read by the fit check's reader.
std::vector<std::string> PeNames(const Bytes& bytes, std::string& error) {
  fitcheck::PeFile file;
  if (!fitcheck::ParsePeFile(bytes, file, error)) {
    return {};
  }
  std::vector<std::string> names;
  for (const fitcheck::PeExport& exported : file.exports) {
    // An export by ordinal alone has no name: show it, so that it fails a check.
    names.push_back(exported.name.empty() ? "<ordinal only>" : exported.name);
  }
  return names;
}

std::vector<std::string> PeImports(const Bytes& bytes, std::string& error) {
  fitcheck::PeFile file;
  if (!fitcheck::ParsePeFile(bytes, file, error)) {
    return {};
  }
  std::vector<std::string> libraries;
  for (const fitcheck::PeDependency& dependency : file.dependencies) {
    libraries.push_back(dependency.library);
  }
  return libraries;
}

using TableReader = std::vector<std::string> (*)(const Bytes&, std::string&);

std::vector<std::string> ReadTable(const std::string& path, TableReader elf, TableReader pe,
                                   std::string& error) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    error = "cannot open " + path;
    return {};
  }
  const Bytes file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::vector<std::string> entries;
  // The sizes are tested before any byte is indexed, so an empty or very short file falls through
  // to the error below.
  if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F') {
    entries = elf(file, error);
  } else if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') {
    entries = pe(file, error);
  } else {
    error = path + " is neither an ELF nor a PE file";
  }
  // Sorting makes the result independent of the linker's table order; duplicates are kept.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

std::vector<std::string> ExportedNames(const std::string& path, std::string& error) {
  return ReadTable(path, ElfNames, PeNames, error);
}

std::vector<std::string> ImportedLibraries(const std::string& path, std::string& error) {
  return ReadTable(path, ElfNeeded, PeImports, error);
}

}  // namespace testsupport
