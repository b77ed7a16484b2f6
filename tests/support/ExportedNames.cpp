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

std::vector<std::string> ElfNames(const Bytes& file, std::string& error) {
  constexpr std::uint32_t DynamicSymbols = 11;
  std::uint64_t sectionsAt = 0;
  std::uint16_t sectionSize = 0;
  std::uint16_t sectionCount = 0;
  if (file.size() < 64 || file[4] != 2 || !Read(file, 0x28, sectionsAt) ||
      !Read(file, 0x3A, sectionSize) || !Read(file, 0x3C, sectionCount)) {
    error = "not an ELF64 file";
    return {};
  }
  std::vector<std::string> names;
  for (std::uint16_t index = 0; index < sectionCount; ++index) {
    const std::uint64_t header = sectionsAt + std::uint64_t{index} * sectionSize;
    std::uint32_t type = 0;
    std::uint32_t link = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t entrySize = 0;
    if (!Read(file, header + 4, type) || type != DynamicSymbols ||
        !Read(file, header + 0x28, link) || !Read(file, header + 0x18, offset) ||
        !Read(file, header + 0x20, size) || !Read(file, header + 0x38, entrySize) ||
        entrySize == 0) {
      continue;
    }
    std::uint64_t stringsAt = 0;
    Read(file, sectionsAt + std::uint64_t{link} * sectionSize + 0x18, stringsAt);
    for (std::uint64_t symbol = offset; symbol + entrySize <= offset + size; symbol += entrySize) {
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
        names.push_back(ReadString(file, stringsAt + name));
      }
    }
  }
  return names;
}

std::vector<std::string> PeNames(const Bytes& file, std::string& error) {
  std::uint32_t peAt = 0;
  std::uint32_t signature = 0;
  if (!Read(file, 0x3C, peAt) || !Read(file, peAt, signature) || signature != 0x00004550) {
    error = "not a PE file";
    return {};
  }
  const std::uint64_t coff = peAt + 4;
  std::uint16_t sectionCount = 0;
  std::uint16_t optionalSize = 0;
  std::uint16_t magic = 0;
  Read(file, coff + 2, sectionCount);
  Read(file, coff + 16, optionalSize);
  const std::uint64_t optional = coff + 20;
  if (!Read(file, optional, magic) || magic != 0x20B) {
    error = "not a PE32+ file";
    return {};
  }
  std::uint32_t exportRva = 0;
  Read(file, optional + 112, exportRva);
  const std::uint64_t sections = optional + optionalSize;
  auto toOffset = [&](std::uint32_t rva) -> std::uint64_t {
    for (std::uint16_t index = 0; index < sectionCount; ++index) {
      const std::uint64_t header = sections + std::uint64_t{index} * 40;
      std::uint32_t virtualSize = 0;
      std::uint32_t virtualAddress = 0;
      std::uint32_t rawAt = 0;
      Read(file, header + 8, virtualSize);
      Read(file, header + 12, virtualAddress);
      Read(file, header + 20, rawAt);
      if (rva >= virtualAddress && rva < virtualAddress + virtualSize) {
        return std::uint64_t{rawAt} + (rva - virtualAddress);
      }
    }
    return file.size();
  };
  if (exportRva == 0) {
    return {};
  }
  const std::uint64_t directory = toOffset(exportRva);
  std::uint32_t functionCount = 0;
  std::uint32_t nameCount = 0;
  std::uint32_t namesRva = 0;
  Read(file, directory + 20, functionCount);
  Read(file, directory + 24, nameCount);
  Read(file, directory + 32, namesRva);
  std::vector<std::string> names;
  for (std::uint32_t index = 0; index < nameCount; ++index) {
    std::uint32_t nameRva = 0;
    Read(file, toOffset(namesRva) + std::uint64_t{index} * 4, nameRva);
    names.push_back(ReadString(file, toOffset(nameRva)));
  }
  // An export by ordinal alone has no name: show it, so that it fails a check.
  for (std::uint32_t index = nameCount; index < functionCount; ++index) {
    names.push_back("<ordinal only>");
  }
  return names;
}

}  // namespace

std::vector<std::string> ExportedNames(const std::string& path, std::string& error) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    error = "cannot open " + path;
    return {};
  }
  const Bytes file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F') {
    names = ElfNames(file, error);
  } else if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') {
    names = PeNames(file, error);
  } else {
    error = path + " is neither an ELF nor a PE file";
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
