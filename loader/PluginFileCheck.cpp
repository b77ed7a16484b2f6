/*
 * Tests a plug-in file in two steps: its kind on disk, then the headers in its first 4096 bytes.
 * The build picks one of two header checks, PE on Windows and ELF elsewhere, and both test the
 * length before they read a field. The first failed test gives the reason and ends the check.
 */
#include "loader/PluginFileCheck.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "loader/FileKind.h"

namespace loader {
namespace {

std::uint32_t LittleEndian(const std::vector<unsigned char>& bytes, std::size_t at,
                           std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t index = size; index > 0; --index) {
    // Goes from the last byte down, so the first ends up lowest: 64 86 gives 0x86, then 0x8664.
    value = (value << 8) | bytes[at + index - 1];
  }
  return value;
}

#if defined(_WIN32)
// A PE file: "MZ", the offset of the "PE\0\0" header at 0x3c, then the machine.
bool CheckFormat(const std::vector<unsigned char>& head, std::string& problem) {
  if (head.size() < 0x40 || head[0] != 'M' || head[1] != 'Z') {
    problem = "not a DLL: it does not start with a DOS header";
    return false;
  }
  const std::uint32_t header = LittleEndian(head, 0x3c, 4);
  // The size is at least 0x40 here, so the subtraction cannot wrap. The 24 bytes are the signature
  // and the 20-byte file header, which the reads at header + 4 and header + 22 stay inside.
  if (header > head.size() - 24 || std::memcmp(&head[header], "PE\0\0", 4) != 0) {
    problem = "not a DLL: it has no PE header";
    return false;
  }
  const std::uint32_t machine = LittleEndian(head, header + 4, 2);
  if (machine != 0x8664) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(machine));
    problem = std::string("a PE file for machine ") + hex + ", not x86-64 (0x8664)";
    return false;
  }
  const std::uint32_t characteristics = LittleEndian(head, header + 22, 2);
  // 0x2000 is the DLL flag; an .exe for x86-64 gets this far and stops here.
  if ((characteristics & 0x2000) == 0) {
    problem = "a PE file but not a DLL";
    return false;
  }
  return true;
}
#else
// An ELF file: the signature, 64-bit little-endian, a shared object, x86-64.
bool CheckFormat(const std::vector<unsigned char>& head, std::string& problem) {
  // The literal is split because E is a hex digit and would otherwise join the \x7f escape.
  if (head.size() < 64 || std::memcmp(head.data(),
                                      "\x7f"
                                      "ELF",
                                      4) != 0) {
    problem = "not a shared library: it does not start with the ELF signature";
    return false;
  }
  if (head[4] != 2 || head[5] != 1) {
    problem = "an ELF file, but not 64-bit little-endian";
    return false;
  }
  const std::uint32_t machine = LittleEndian(head, 18, 2);
  if (machine != 62) {
    problem = "an ELF file for machine " + std::to_string(machine) + ", not x86-64 (62)";
    return false;
  }
  if (LittleEndian(head, 16, 2) != 3) {
    problem = "an ELF file, but not a shared object";
    return false;
  }
  return true;
}
#endif

}  // namespace

bool CheckPluginFile(const std::string& path, std::string& problem) {
  std::string kind;
  switch (KindOfFile(path, kind)) {
    case FileKind::Missing:
      return true;
    case FileKind::Other:
      problem = "it is " + kind + ", not a plug-in file";
      return false;
    case FileKind::Regular:
      break;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    problem = std::string("cannot read it: ") + std::strerror(errno);
    return false;
  }
  // Enough for either format's headers.
  std::vector<unsigned char> head(4096);
  // Cut to what was read: a short or empty file then fails the size test in CheckFormat.
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  if (!CheckFormat(head, problem)) {
    problem = "it is " + problem;
    return false;
  }
  return true;
}

}  // namespace loader
