/*
 * Turns the .apiset section of a parsed PE image into a searchable list of API sets, and answers
 * from that list which DLL stands behind a set's name. Read finds the section, checks its header
 * and tables, and copies the names out, so Resolve works on strings alone and needs none of the
 * bytes again. Offsets in the schema count from the section's start, and each range is checked
 * against the section's end before it is followed. Resolve has nothing to search until Read has
 * returned true.
 */
#include "ApiSetSchema.h"

#include "Names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace fitcheck {
namespace {

// The namespace header, its entries and their values, by their sizes.
const std::size_t HeaderSize = 28;
const std::size_t EntrySize = 24;
const std::size_t ValueSize = 20;
const std::uint32_t KnownVersion = 6;

// The schema's bytes, each read checked against its end.
class SchemaBytes {
 public:
  SchemaBytes(const unsigned char* start, std::size_t size) : start_(start), size_(size) {}

  // The length is compared with what remains after the offset, not added to it, so no sum can
  // wrap. With 100 bytes, offset 90 takes a length of 10 but not 11.
  bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  // Little-endian whatever the machine's byte order: bytes 06 00 00 00 give 6. There is no bounds
  // check here, so the caller must have passed the range through Has.
  std::uint32_t U32(std::size_t offset) const {
    std::uint32_t value = 0;
    for (std::size_t byte = 4; byte-- > 0;) {
      value = value << 8 | start_[offset + byte];
    }
    return value;
  }
  // UTF-16 names of API sets and DLLs, all ASCII.
  bool Name(std::uint32_t offset, std::uint32_t bytes, std::string& text) const {
    if (bytes % 2 != 0 || !Has(offset, bytes)) {
      return false;
    }
    text.clear();
    for (std::uint32_t at = 0; at < bytes; at += 2) {
      // The low byte comes first. A unit outside ASCII becomes one '?', so the text keeps one
      // character per unit and half a byte count is still a character count.
      const unsigned unit = start_[offset + at] | unsigned{start_[offset + at + 1]} << 8;
      text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return true;
  }

 private:
  const unsigned char* start_;
  std::size_t size_;
};

}  // namespace

bool IsApiSetName(const std::string& library) {
  const std::string key = Lower(library);
  return StartsWith(key, "api-ms-") || StartsWith(key, "ext-ms-");
}

bool ApiSetSchema::Read(const std::vector<unsigned char>& bytes, const PeFile& image,
                        std::string& error) {
  const auto section = std::find_if(image.sections.begin(), image.sections.end(),
                                    [](const PeSection& each) { return each.name == ".apiset"; });
  if (section == image.sections.end()) {
    error = "it has no .apiset section";
    return false;
  }
  // Summed in 64 bits, so that a large offset and size cannot wrap round to a small number and
  // pass.
  if (std::uint64_t{section->rawOffset} + section->rawSize > bytes.size()) {
    error = "its .apiset section lies outside the file";
    return false;
  }
  const SchemaBytes schema(bytes.data() + section->rawOffset, section->rawSize);
  if (!schema.Has(0, HeaderSize)) {
    error = "its .apiset section is too short for a schema";
    return false;
  }
  if (schema.U32(0) != KnownVersion) {
    error = "its schema is of version " + std::to_string(schema.U32(0)) + ", not " +
            std::to_string(KnownVersion);
    return false;
  }
  const std::uint32_t count = schema.U32(12);
  const std::uint32_t entriesAt = schema.U32(16);
  if (!schema.Has(entriesAt, std::uint64_t{count} * EntrySize)) {
    error = "its schema's entries lie outside the section";
    return false;
  }
  // Cleared only once the header and the entry table hold. A later failure leaves the entries read
  // so far, so a schema whose Read returned false must not be resolved against.
  entries_.clear();
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::size_t at = entriesAt + std::size_t{index} * EntrySize;
    const std::uint32_t hashedBytes = schema.U32(at + 12);
    const std::uint32_t valuesAt = schema.U32(at + 16);
    const std::uint32_t valueCount = schema.U32(at + 20);
    Entry entry;
    std::string name;
    if (!schema.Name(schema.U32(at + 4), schema.U32(at + 8), name) ||
        hashedBytes > schema.U32(at + 8) ||
        !schema.Has(valuesAt, std::uint64_t{valueCount} * ValueSize)) {
      error = "its schema's entry " + std::to_string(index + 1) + " lies outside the section";
      return false;
    }
    // The length is in bytes, two to a character: 50 bytes of "api-ms-win-core-file-l1-2-1" keep
    // "api-ms-win-core-file-l1-2", the form Resolve cuts its own name to.
    entry.hashedName = Lower(name.substr(0, hashedBytes / 2));
    for (std::uint32_t valueIndex = 0; valueIndex < valueCount; ++valueIndex) {
      const std::size_t valueAt = valuesAt + std::size_t{valueIndex} * ValueSize;
      Value value;
      if (!schema.Name(schema.U32(valueAt + 4), schema.U32(valueAt + 8), value.importer) ||
          !schema.Name(schema.U32(valueAt + 12), schema.U32(valueAt + 16), value.host)) {
        error =
            "its schema's entry " + std::to_string(index + 1) + " names a DLL outside the section";
        return false;
      }
      value.importer = Lower(value.importer);
      entry.values.push_back(std::move(value));
    }
    entries_.push_back(std::move(entry));
  }
  return true;
}

ApiSetSchema::Outcome ApiSetSchema::Resolve(const std::string& apiSet, const std::string& importer,
                                            std::string& host) const {
  std::string name = Lower(apiSet);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) {
    name.erase(name.size() - 4);
  }
  const std::size_t hyphen = name.rfind('-');
  name = name.substr(0, hyphen == std::string::npos ? name.size() : hyphen);
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&name](const Entry& each) { return each.hashedName == name; });
  if (entry == entries_.end()) {
    return NoSuchSet;
  }
  const std::string importerKey = Lower(importer);
  const Value* chosen = nullptr;
  for (const Value& value : entry->values) {
    // A value for this very importer wins at once; a default is only remembered, since a closer
    // match may still follow.
    if (!value.importer.empty() && value.importer == importerKey) {
      chosen = &value;
      break;
    }
    if (value.importer.empty() && chosen == nullptr) {
      chosen = &value;
    }
  }
  // With neither a match nor a default, the set's first value serves.
  if (chosen == nullptr && !entry->values.empty()) {
    chosen = &entry->values.front();
  }
  if (chosen == nullptr || chosen->host.empty()) {
    return NoHost;
  }
  host = chosen->host;
  return Host;
}

}  // namespace fitcheck
