#include "ExportedNames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testsupport {
namespace {

using Bytes = std::vector<unsigned char>;

template <typename T>
bool Read(const Bytes& file, std::uint64_t offset, T& value) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) {
    return false;
  }
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return true;
}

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
    if (!Read(file, header + 4, section.type) || section.type != type ||
        !Read(file, header + 0x28, link) || !Read(file, header + 0x18, section.offset) ||
        !Read(file, header + 0x20, section.size) || !Read(file, header + 0x38, section.entrySize) ||
        section.entrySize == 0) {
      continue;
    }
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
      const int binding = info >> 4;
      const bool global = binding == 1 || binding == 2 || binding == 10;
      const bool visible = (other & 3) == 0;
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

// The headers of a PE32+ file that locate its data directories.
class PeImage {
 public:
  PeImage(const Bytes& file, std::string& error) : file_(file) {
    std::uint32_t peAt = 0;
    std::uint32_t signature = 0;
    if (!Read(file, 0x3C, peAt) || !Read(file, peAt, signature) || signature != 0x00004550) {
      error = "not a PE file";
      return;
    }
    const std::uint64_t coff = peAt + 4;
    std::uint16_t optionalSize = 0;
    std::uint16_t magic = 0;
    Read(file, coff + 2, sectionCount_);
    Read(file, coff + 16, optionalSize);
    optional_ = coff + 20;
    if (!Read(file, optional_, magic) || magic != 0x20B) {
      error = "not a PE32+ file";
      return;
    }
    Read(file, optional_ + 108, directoryCount_);
    sections_ = optional_ + optionalSize;
    valid_ = true;
  }

  bool Valid() const { return valid_; }

  // The address of data directory `index` (0 exports, 1 imports, 13 delay-loaded imports), or 0.
  std::uint32_t DirectoryRva(std::uint32_t index) const {
    std::uint32_t rva = 0;
    if (index < directoryCount_) {
      Read(file_, optional_ + 112 + std::uint64_t{index} * 8, rva);
    }
    return rva;
  }

  // Where an address of the loaded image lies in the file; past its end when nowhere.
  std::uint64_t ToOffset(std::uint32_t rva) const {
    for (std::uint16_t index = 0; index < sectionCount_; ++index) {
      const std::uint64_t header = sections_ + std::uint64_t{index} * 40;
      std::uint32_t virtualSize = 0;
      std::uint32_t virtualAddress = 0;
      std::uint32_t rawAt = 0;
      Read(file_, header + 8, virtualSize);
      Read(file_, header + 12, virtualAddress);
      Read(file_, header + 20, rawAt);
      if (rva >= virtualAddress && rva < virtualAddress + virtualSize) {
        return std::uint64_t{rawAt} + (rva - virtualAddress);
      }
    }
    return file_.size();
  }

 private:
  const Bytes& file_;
  bool valid_ = false;
  std::uint16_t sectionCount_ = 0;
  std::uint32_t directoryCount_ = 0;
  std::uint64_t optional_ = 0;
  std::uint64_t sections_ = 0;
};

std::vector<std::string> PeNames(const Bytes& file, std::string& error) {
  const PeImage image(file, error);
  const std::uint32_t exportRva = image.DirectoryRva(0);
  if (!image.Valid() || exportRva == 0) {
    return {};
  }
  const std::uint64_t directory = image.ToOffset(exportRva);
  std::uint32_t functionCount = 0;
  std::uint32_t nameCount = 0;
  std::uint32_t functionsRva = 0;
  std::uint32_t namesRva = 0;
  std::uint32_t ordinalsRva = 0;
  Read(file, directory + 20, functionCount);
  Read(file, directory + 24, nameCount);
  Read(file, directory + 28, functionsRva);
  Read(file, directory + 32, namesRva);
  Read(file, directory + 36, ordinalsRva);
  if (functionCount > file.size() / 4 || nameCount > file.size() / 4) {
    error = "its export directory counts more entries than the file can hold";
    return {};
  }
  std::vector<std::string> names;
  std::vector<bool> named(functionCount, false);
  for (std::uint32_t index = 0; index < nameCount; ++index) {
    std::uint32_t nameRva = 0;
    std::uint16_t ordinal = 0;
    Read(file, image.ToOffset(namesRva) + std::uint64_t{index} * 4, nameRva);
    Read(file, image.ToOffset(ordinalsRva) + std::uint64_t{index} * 2, ordinal);
    names.push_back(ReadString(file, image.ToOffset(nameRva)));
    if (ordinal < functionCount) {
      named[ordinal] = true;
    }
  }
  // An export by ordinal alone has no name: show it, so that it fails a
  // check. A slot of the table without an address exports nothing.
  for (std::uint32_t index = 0; index < functionCount; ++index) {
    std::uint32_t address = 0;
    Read(file, image.ToOffset(functionsRva) + std::uint64_t{index} * 4, address);
    if (address != 0 && !named[index]) {
      names.push_back("<ordinal only>");
    }
  }
  return names;
}

std::vector<std::string> PeImports(const Bytes& file, std::string& error) {
  const PeImage image(file, error);
  if (!image.Valid()) {
    return {};
  }
  struct Table {
    std::uint32_t directory;
    std::uint64_t descriptorSize;
    std::uint64_t nameAt;  // of the DLL name's address within a descriptor
  };
  std::vector<std::string> libraries;
  for (const Table& table : {Table{1, 20, 12}, Table{13, 32, 4}}) {
    const std::uint32_t rva = image.DirectoryRva(table.directory);
    if (rva == 0) {
      continue;
    }
    // The list ends with a descriptor that names nothing.
    for (std::uint64_t descriptor = image.ToOffset(rva);; descriptor += table.descriptorSize) {
      std::uint32_t nameRva = 0;
      if (!Read(file, descriptor + table.nameAt, nameRva) || nameRva == 0) {
        break;
      }
      libraries.push_back(ReadString(file, image.ToOffset(nameRva)));
    }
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
  if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F') {
    entries = elf(file, error);
  } else if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') {
    entries = pe(file, error);
  } else {
    error = path + " is neither an ELF nor a PE file";
  }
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
