/*
 * Turns the bytes of a PE image into a PeFile, with its sections, exports and imports, and looks
 * up exports in the result by name or ordinal. ParsePeFile takes one Image through its steps in
 * order, since ReadHeaders gathers the sections, directory addresses and thunk width that the
 * later steps use. Image::Offset maps an RVA to a file offset and checks its bounds before Reader
 * fetches the bytes. Damage sets the caller's error string and ends the parse, while layout
 * problems found by CheckLayout are collected in loaderRefusals and do not.
 */
#include "PeFile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>

namespace fitcheck {
namespace {

// Far above any real image, low enough that a hostile count cannot make the
// reader loop for long or allocate much.
const std::uint32_t MaximumEntries = 1000000;

const std::uint16_t Pe32Magic = 0x10b;
const std::uint16_t Pe32PlusMagic = 0x20b;
const std::uint16_t DllCharacteristic = 0x2000;
// Directory numbers index directoryAddresses_ and directorySizes_, in the order the PE format
// fixes for its data directories.
const std::uint32_t ExportDirectory = 0;
const std::uint32_t ImportDirectory = 1;
// Its address is a file offset, not an RVA.
const std::uint32_t CertificateDirectory = 4;
const std::uint32_t DelayImportDirectory = 13;

// How a directory of imported DLLs lays out its entries, which are read
// until one names nothing.
struct ImportForm {
  // Which data directory to walk. The fields ending in At are byte offsets within one entry, and
  // entrySize is the step between entries.
  std::uint32_t directory;
  std::uint32_t entrySize;
  std::size_t nameAt;    // the DLL's name
  std::size_t lookupAt;  // the list of what is imported from it
  // Where there is no lookup list, the import addresses hold the same until
  // the loader binds them. The delay-load form's addresses are never names.
  std::optional<std::size_t> addressesAt;
  // Attributes whose first bit clear mark the oldest linkers' form, with
  // addresses where there should be RVAs.
  std::optional<std::size_t> attributesAt;
  bool delayLoaded;
  const char* directoryName;
  const char* entryName;
};

// ReadImports serves both forms from this table. An ordinary entry has 20 bytes, with the lookup
// list at 0, the DLL's name at 12 and the addresses at 16. A delay-load entry has 32, with
// attributes at 0, the name at 4 and the list at 16.
const ImportForm ImportForms[] = {
    {ImportDirectory, 20, 12, 0, 16, std::nullopt, false, "import directory",
     "import directory entry"},
    {DelayImportDirectory, 32, 4, 16, std::nullopt, 0, true, "delay-import directory",
     "delay-import entry"},
};

// Little-endian reads at file offsets. Only Has checks bounds, so a caller must have had the range
// confirmed by Has or Image::Offset before reading. The bytes are held by reference and must
// outlive the reader.
class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

  bool Has(std::size_t offset, std::size_t length) const {
    // Subtracting, once the offset is known to be inside, cannot overflow as offset + length
    // could. With 100 bytes, 8 at offset 96 are refused because only 4 remain.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint64_t Read(std::size_t offset, int width) const {
    std::uint64_t value = 0;
    // Goes from the last byte to the first, so the bytes 4D 5A give 0x5A4D whatever the byte order
    // or alignment rules of the machine running this.
    for (int byte = width - 1; byte >= 0; --byte) {
      value = value << 8 | bytes_[offset + static_cast<std::size_t>(byte)];
    }
    return value;
  }
  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(Read(offset, 2));
  }
  std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(Read(offset, 4));
  }
  std::uint64_t U64(std::size_t offset) const { return Read(offset, 8); }
  unsigned char Byte(std::size_t offset) const { return bytes_[offset]; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  const std::vector<unsigned char>& bytes_;
};

// State of one parse. ReadHeaders must succeed before any other step, as it fills the fields below
// that they and Offset read.
class Image {
 public:
  Image(const std::vector<unsigned char>& bytes, std::string& error)
      : reader_(bytes), error_(error) {}

  bool ReadHeaders(PeFile& file);
  bool CheckExtents();
  // What the loader refuses that the reader does not need to refuse.
  void CheckLayout(PeFile& file) const;
  bool ReadExports(PeFile& file);
  bool ReadImports(PeFile& file, const ImportForm& form);

 private:
  // Returns false so that a failed check can set the message and leave in one statement.
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }
  // The file offset of `length` bytes at `rva`, when the file holds them.
  std::optional<std::size_t> Offset(std::uint64_t rva, std::size_t length) const;
  // A string of any length: the file bounds it.
  std::optional<std::string> String(std::uint64_t rva) const;
  bool ReadThunks(std::uint64_t rva, PeDependency& dependency, const std::string& where);

  Reader reader_;
  std::string& error_;
  bool wide_ = false;  // PE32+: 64-bit thunks
  // Used only to turn the absolute addresses of the oldest delay-load form into RVAs.
  std::uint64_t imageBase_ = 0;
  std::uint32_t headersSize_ = 0;
  std::uint32_t imageSize_ = 0;
  std::vector<PeSection> sections_;
  std::uint32_t directoryAddresses_[16] = {};  // 0 where the image has none
  std::uint32_t directorySizes_[16] = {};
};

std::optional<std::size_t> Image::Offset(std::uint64_t rva, std::size_t length) const {
  // The headers are mapped at the start of the image just as they lie in the file, so here RVA and
  // file offset are equal.
  if (rva < headersSize_) {
    if (reader_.Has(static_cast<std::size_t>(rva), length)) {
      return static_cast<std::size_t>(rva);
    }
    return std::nullopt;
  }
  for (const PeSection& section : sections_) {
    const std::uint64_t start = section.virtualAddress;
    // Bounded by the raw size, not the virtual one, because memory past the raw data has no bytes
    // in the file. For a section at 0x1000 with 0x200 raw bytes at file offset 0x400, RVA 0x1010
    // gives 0x410 and 0x1200 gives nothing. Testing rva < start first keeps the subtraction from
    // wrapping.
    if (rva < start || rva - start >= section.rawSize) {
      continue;
    }
    const std::uint64_t within = rva - start;
    // What the section holds in the file past `within`.
    if (length > section.rawSize - within) {
      return std::nullopt;
    }
    const std::uint64_t offset = section.rawOffset + within;
    if (!reader_.Has(static_cast<std::size_t>(offset), length)) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(offset);
  }
  return std::nullopt;
}

std::optional<std::string> Image::String(std::uint64_t rva) const {
  std::string text;
  for (std::size_t at = 0;; ++at) {
    // Each byte is mapped afresh, so a string with no terminator fails at the first address
    // without a byte in the file instead of running on into unrelated data.
    const std::optional<std::size_t> offset = Offset(rva + at, 1);
    if (!offset) {
      return std::nullopt;
    }
    const unsigned char byte = reader_.Byte(*offset);
    if (byte == 0) {
      return text;
    }
    text.push_back(static_cast<char>(byte));
  }
}

bool Image::ReadHeaders(PeFile& file) {
  // 0x40 bytes is the whole DOS header, so the read at 0x3C below is covered by this check.
  if (!reader_.Has(0, 0x40) || reader_.U16(0) != 0x5A4D) {
    return Fail("not a PE file: it does not start with \"MZ\"");
  }
  const std::uint32_t peOffset = reader_.U32(0x3C);
  // 24 bytes are the 4 of the signature and the 20 of the COFF header, which covers the COFF
  // fields read below.
  if (!reader_.Has(peOffset, 24) || reader_.U32(peOffset) != 0x00004550) {
    return Fail("not a PE file: no \"PE\" signature where its DOS header points");
  }
  const std::size_t coff = peOffset + 4;
  file.machine = reader_.U16(coff);
  const std::uint16_t sectionCount = reader_.U16(coff + 2);
  const std::uint16_t optionalSize = reader_.U16(coff + 16);
  const std::size_t optional = coff + 20;
  // Two bytes are the least that hold the magic. As the file is known to hold all of optionalSize,
  // later reads need only stay below that size.
  if (optionalSize < 2 || !reader_.Has(optional, optionalSize)) {
    return Fail("damaged PE file: its optional header is cut short");
  }
  const std::uint16_t magic = reader_.U16(optional);
  if (magic != Pe32Magic && magic != Pe32PlusMagic) {
    return Fail("not a PE image: its optional header is neither PE32 nor PE32+");
  }
  wide_ = magic == Pe32PlusMagic;
  // Where the count of data directories stands. Requiring the 4 bytes there also covers the fields
  // at 24 to 60 read next, which come before it.
  const std::size_t countAt = wide_ ? 108 : 92;
  if (optionalSize < countAt + 4) {
    return Fail("damaged PE file: its optional header is cut short");
  }
  // PE32+ has a 64-bit base at 24, PE32 a 32-bit one at 28. The sizes at 56 and 60 have the same
  // place in both.
  imageBase_ = wide_ ? reader_.U64(optional + 24) : reader_.U32(optional + 28);
  headersSize_ = reader_.U32(optional + 60);
  imageSize_ = reader_.U32(optional + 56);
  file.isDll = (reader_.U16(coff + 18) & DllCharacteristic) != 0;
  const std::uint32_t directoryCount = reader_.U32(optional + countAt);
  // Directories beyond 16 are ignored, and those the image does not count keep address 0, which
  // the readers take as absent. In PE32 the last one is at 92 + 4 + 8 * 15 = 216 and ends at 224.
  for (std::uint32_t index = 0; index < 16 && index < directoryCount; ++index) {
    const std::size_t at = countAt + 4 + 8 * index;
    if (at + 8 > optionalSize) {
      return Fail("damaged PE file: its data directories run past the optional header");
    }
    directoryAddresses_[index] = reader_.U32(optional + at);
    directorySizes_[index] = reader_.U32(optional + at + 4);
  }
  // The table starts where the header's stated size ends, which need not be where its directories
  // end.
  const std::size_t table = optional + optionalSize;
  if (!reader_.Has(table, static_cast<std::size_t>(sectionCount) * 40)) {
    return Fail("damaged PE file: its section table runs past the end of the file");
  }
  for (std::uint16_t index = 0; index < sectionCount; ++index) {
    const std::size_t at = table + 40 * static_cast<std::size_t>(index);
    std::string name;
    // The field is 8 bytes padded with zeros, so a name of 8 characters has no terminator.
    // Unprintable bytes become '?' because the name is shown in messages.
    for (std::size_t character = 0; character < 8 && reader_.Byte(at + character) != 0;
         ++character) {
      const unsigned char byte = reader_.Byte(at + character);
      name.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
    }
    // The values go in as virtual address, virtual size, raw offset and raw size, which is not
    // their order in the section header.
    sections_.push_back({name, reader_.U32(at + 12), reader_.U32(at + 8), reader_.U32(at + 20),
                         reader_.U32(at + 16)});
  }
  file.sections = sections_;
  return true;
}

std::string Hex(std::uint64_t value) {
  const char* digits = "0123456789abcdef";
  std::string text;
  // A do loop, so that 0 gives "0x0". Digits come lowest first and are put in front: 0x1a builds
  // "a", then "1a".
  do {
    text.insert(text.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + text;
}

void Image::CheckLayout(PeFile& file) const {
  // A machine in neither group sets neither flag, so no mismatch is claimed for it.
  const bool wideMachine = file.machine == 0x8664 || file.machine == 0xaa64;
  const bool narrowMachine = file.machine == 0x14c || file.machine == 0x1c4;
  if ((wideMachine && !wide_) || (narrowMachine && wide_)) {
    file.loaderRefusals.push_back("its machine field says " + MachineName(file.machine) +
                                  " and its optional header is " + (wide_ ? "PE32+" : "PE32") +
                                  ", which is for " + (wide_ ? "64" : "32") + "-bit machines");
  }
  // As mapped: a section spans its virtual size, or its data where that is 0.
  std::vector<std::size_t> order(sections_.size());
  // Positions are sorted instead of the sections, so messages can still number each section by its
  // place in the section table.
  for (std::size_t index = 0; index < order.size(); ++index) {
    order[index] = index;
  }
  const auto extent = [](const PeSection& section) {
    return std::uint64_t{section.virtualSize != 0 ? section.virtualSize : section.rawSize};
  };
  const auto named = [this](std::size_t index) {
    return "section " + std::to_string(index + 1) + " (" + sections_[index].name + ")";
  };
  // Stable, so sections at the same address keep their table order and the messages come out the
  // same on each run.
  std::stable_sort(order.begin(), order.end(), [this](std::size_t left, std::size_t right) {
    return sections_[left].virtualAddress < sections_[right].virtualAddress;
  });
  for (std::size_t place = 0; place < order.size(); ++place) {
    const PeSection& section = sections_[order[place]];
    // Summed in 64 bits: 0xFFFFF000 plus 0x2000 must give 0x100001000 and be found too large, not
    // wrap to 0x1000.
    const std::uint64_t end = std::uint64_t{section.virtualAddress} + extent(section);
    if (end > imageSize_) {
      file.loaderRefusals.push_back(named(order[place]) + " ends at " + Hex(end) +
                                    ", past the image's size of " + Hex(imageSize_));
    }
    // Once sorted, a section is compared with the next one. One spanning 0x1000 to 0x2800 overlaps
    // a next one at 0x2000, while one ending exactly at 0x2000 does not.
    if (place + 1 < order.size() && sections_[order[place + 1]].virtualAddress < end) {
      file.loaderRefusals.push_back(named(order[place + 1]) + " at " +
                                    Hex(sections_[order[place + 1]].virtualAddress) + " overlaps " +
                                    named(order[place]) + ", which spans " +
                                    Hex(section.virtualAddress) + " to " + Hex(end));
    }
  }
}

// Runs before the tables are read, so that a file cut short is reported as such, with its size,
// and not as some table lying outside it.
bool Image::CheckExtents() {
  const std::uint64_t size = reader_.Size();
  const std::string fileSize = "the file has " + std::to_string(size) + " bytes";
  if (headersSize_ > size) {
    return Fail("damaged PE file: its headers are " + std::to_string(headersSize_) +
                " bytes long, and " + fileSize);
  }
  for (std::size_t index = 0; index < sections_.size(); ++index) {
    const PeSection& section = sections_[index];
    const std::uint64_t end = std::uint64_t{section.rawOffset} + section.rawSize;
    // A section without raw data takes nothing from the file, so its offset is not judged.
    if (section.rawSize != 0 && end > size) {
      return Fail("damaged PE file: section " + std::to_string(index + 1) + " (" + section.name +
                  ") holds bytes " + std::to_string(section.rawOffset) + " to " +
                  std::to_string(end) + ", past its end: " + fileSize);
    }
  }
  const std::uint64_t signatureEnd = std::uint64_t{directoryAddresses_[CertificateDirectory]} +
                                     directorySizes_[CertificateDirectory];
  if (directoryAddresses_[CertificateDirectory] != 0 && signatureEnd > size) {
    return Fail("damaged PE file: its signature holds bytes " +
                std::to_string(directoryAddresses_[CertificateDirectory]) + " to " +
                std::to_string(signatureEnd) + ", past its end: " + fileSize);
  }
  return true;
}

bool Image::ReadExports(PeFile& file) {
  const std::uint32_t directory = directoryAddresses_[ExportDirectory];
  // Having no export directory is not damage: the image simply exports nothing.
  if (directory == 0) {
    return true;
  }
  // 40 bytes is the whole export directory, up to the last field read below, at 36.
  const std::optional<std::size_t> at = Offset(directory, 40);
  if (!at) {
    return Fail("damaged PE file: its export directory lies outside the file");
  }
  const std::uint32_t base = reader_.U32(*at + 16);
  const std::uint32_t functionCount = reader_.U32(*at + 20);
  const std::uint32_t nameCount = reader_.U32(*at + 24);
  file.ordinalBase = base;
  file.functionCount = functionCount;
  // More names than functions is allowed: several names may share one.
  if (functionCount > MaximumEntries || nameCount > MaximumEntries) {
    return Fail("damaged PE file: its export directory counts " + std::to_string(functionCount) +
                " functions and " + std::to_string(nameCount) + " names");
  }
  // The cap above keeps these products at 4,000,000 bytes or less. With no names, table addresses
  // of 0 still resolve while the headers have a size, because a length of 0 fits there, so a DLL
  // exporting by ordinal alone is accepted.
  const std::optional<std::size_t> functions =
      Offset(reader_.U32(*at + 28), std::size_t{4} * functionCount);
  const std::optional<std::size_t> names =
      Offset(reader_.U32(*at + 32), std::size_t{4} * nameCount);
  const std::optional<std::size_t> ordinals =
      Offset(reader_.U32(*at + 36), std::size_t{2} * nameCount);
  if (!functions || !names || !ordinals) {
    return Fail("damaged PE file: its export tables lie outside the file");
  }
  // A function may be exported under more than one name. A name whose slot
  // lies past the functions is one the loader never finds, not damage.
  std::vector<std::vector<std::uint32_t>> namesOf(functionCount);
  for (std::uint32_t index = 0; index < nameCount; ++index) {
    // This table holds slots counted from 0, not ordinals. With base 5, slot 2 is exported as
    // ordinal 7.
    const std::uint16_t slot = reader_.U16(*ordinals + 2 * std::size_t{index});
    const std::optional<std::string> name = String(reader_.U32(*names + 4 * std::size_t{index}));
    if (!name) {
      return Fail("damaged PE file: export name " + std::to_string(index + 1) +
                  " lies outside the file");
    }
    // Every name is kept, in file order, even one without a function: an import's hint is an index
    // into this table, and dropping an entry would shift those after it.
    file.exportNames.push_back({*name, PeExportName::NoExport});
    if (slot < functionCount) {
      namesOf[slot].push_back(index);
    }
  }
  for (std::uint32_t slot = 0; slot < functionCount; ++slot) {
    const std::uint32_t address = reader_.U32(*functions + 4 * std::size_t{slot});
    // An unused slot, between ordinals in use.
    if (address == 0) {
      continue;
    }
    // An address inside the export directory is another DLL's name for it.
    std::string forwarder;
    // For a directory at 0x3000 of size 0x200, address 0x3150 is text such as
    // "NTDLL.RtlAllocateHeap", not code.
    if (address >= directory && address - directory < directorySizes_[ExportDirectory]) {
      const std::optional<std::string> text = String(address);
      if (!text || text->find('.') == std::string::npos) {
        return Fail("damaged PE file: export " + std::to_string(base + slot) +
                    " is forwarded to no DLL's name");
      }
      forwarder = *text;
    }
    // A function without a name still gets one entry, so that FindExportByOrdinal can find it.
    if (namesOf[slot].empty()) {
      file.exports.push_back({"", base + slot, forwarder});
    }
    for (const std::uint32_t index : namesOf[slot]) {
      // Taken before the push, the size is the index the new entry will have. Names whose slot is
      // unused or out of range are never reached here and keep NoExport.
      file.exportNames[index].exportIndex = file.exports.size();
      file.exports.push_back({file.exportNames[index].name, base + slot, forwarder});
    }
  }
  return true;
}

bool Image::ReadThunks(std::uint64_t rva, PeDependency& dependency, const std::string& where) {
  const std::size_t width = wide_ ? 8 : 4;
  // The top bit of a thunk marks an import by ordinal, held in the low 16 bits: 0x80000010 in PE32
  // is ordinal 16.
  const std::uint64_t ordinalFlag = wide_ ? 1ULL << 63 : 1ULL << 31;
  for (std::uint32_t index = 0;; ++index) {
    if (index == MaximumEntries) {
      return Fail("damaged PE file: the imports from " + where + " do not end");
    }
    const std::optional<std::size_t> at = Offset(rva + width * index, width);
    if (!at) {
      return Fail("damaged PE file: the import table of " + where + " lies outside the file");
    }
    const std::uint64_t thunk = wide_ ? reader_.U64(*at) : reader_.U32(*at);
    // A zero thunk ends the list. Without one, the loop stops at the first thunk outside the file
    // or at MaximumEntries.
    if (thunk == 0) {
      return true;
    }
    if ((thunk & ordinalFlag) != 0) {
      dependency.imports.push_back({"", static_cast<std::uint32_t>(thunk & 0xFFFF)});
      continue;
    }
    // A hint, then the name.
    const std::optional<std::size_t> hintAt = Offset(thunk & 0x7FFFFFFF, 2);
    const std::optional<std::string> name = String((thunk & 0x7FFFFFFF) + 2);
    if (!hintAt || !name) {
      return Fail("damaged PE file: import " + std::to_string(index + 1) + " from " + where +
                  " names nothing in the file");
    }
    // The ordinal stays 0 for an import by name. A thunk of 0x2040 has its hint at 0x2040 and its
    // name from 0x2042.
    dependency.imports.push_back({*name, 0, reader_.U16(*hintAt)});
  }
}

bool Image::ReadImports(PeFile& file, const ImportForm& form) {
  const std::uint32_t directory = directoryAddresses_[form.directory];
  if (directory == 0) {
    return true;
  }
  const std::string directoryName = form.directoryName;
  for (std::uint32_t index = 0;; ++index) {
    if (index == MaximumEntries) {
      return Fail("damaged PE file: its " + directoryName + " does not end");
    }
    const std::optional<std::size_t> at =
        Offset(directory + std::uint64_t{form.entrySize} * index, form.entrySize);
    if (!at) {
      return Fail("damaged PE file: its " + directoryName + " lies outside the file");
    }
    std::uint64_t nameAddress = reader_.U32(*at + form.nameAt);
    std::uint64_t lookup = reader_.U32(*at + form.lookupAt);
    const std::uint64_t addresses = form.addressesAt ? reader_.U32(*at + *form.addressesAt) : 0;
    // Only an entry with all three zero ends the directory. One that is partly filled goes on to
    // the checks below.
    if (nameAddress == 0 && lookup == 0 && addresses == 0) {
      return true;
    }
    if (form.attributesAt && (reader_.U32(*at + *form.attributesAt) & 1) == 0) {
      // Turns an absolute address into an RVA: with base 0x10000000, 0x10002040 becomes 0x2040. A
      // value below the base becomes 0 instead of wrapping to a huge number.
      nameAddress -= nameAddress >= imageBase_ ? imageBase_ : nameAddress;
      lookup -= lookup >= imageBase_ ? imageBase_ : lookup;
    }
    const std::optional<std::string> library = String(nameAddress);
    if (!library) {
      return Fail("damaged PE file: " + std::string(form.entryName) + " " +
                  std::to_string(index + 1) + " names no DLL in the file");
    }
    PeDependency dependency{*library, form.delayLoaded, {}};
    // The lookup list is preferred, since the address list may have been overwritten by binding.
    if (!ReadThunks(lookup != 0 ? lookup : addresses, dependency, *library)) {
      return false;
    }
    file.dependencies.push_back(std::move(dependency));
  }
}

}  // namespace

bool ParsePeFile(const std::vector<unsigned char>& bytes, PeFile& file, std::string& error) {
  // Clears what an earlier parse left. After a failure the file holds whatever was read up to that
  // point, so callers must go by the return value.
  file = PeFile{};
  Image image(bytes, error);
  // The order matters: each step runs only if those before it succeeded, and all of them need what
  // ReadHeaders stored.
  if (!image.ReadHeaders(file) || !image.CheckExtents() || !image.ReadExports(file)) {
    return false;
  }
  image.CheckLayout(file);
  for (const ImportForm& form : ImportForms) {
    if (!image.ReadImports(file, form)) {
      return false;
    }
  }
  return true;
}

// Tries the hint first, then a binary search that needs the names in ascending byte order. The
// result points into file.exports and is valid only while that vector is unchanged.
const PeExport* FindExportByName(const PeFile& file, const std::string& name, long hint) {
  const std::vector<PeExportName>& table = file.exportNames;
  const auto exported = [&file](const PeExportName& entry) -> const PeExport* {
    // A name may be present yet lead to no function, which gives null just as a missing name does.
    return entry.exportIndex == PeExportName::NoExport ? nullptr : &file.exports[entry.exportIndex];
  };
  // A hint is only a guess: a negative one, one past the table, or one whose entry has another
  // name falls through to the search.
  if (hint >= 0 && static_cast<std::size_t>(hint) < table.size() &&
      table[static_cast<std::size_t>(hint)].name == name) {
    return exported(table[static_cast<std::size_t>(hint)]);
  }
  // Bytes compared as unsigned, as strcmp does.
  std::size_t low = 0;
  std::size_t high = table.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const int order = std::strcmp(table[middle].name.c_str(), name.c_str());
    if (order == 0) {
      return exported(table[middle]);
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

const PeExport* FindExportByOrdinal(const PeFile& file, std::uint32_t ordinal) {
  // Scanned rather than indexed by ordinal, because unused slots have no entry and a function with
  // several names has several. The first of those is returned.
  for (const PeExport& exported : file.exports) {
    if (exported.ordinal == ordinal) {
      return &exported;
    }
  }
  return nullptr;
}

std::string MachineName(std::uint16_t machine) {
  switch (machine) {
    case 0x8664:
      return "x86-64";
    case 0x14c:
      return "x86";
    case 0xaa64:
      return "ARM64";
    case 0x1c4:
      return "ARM";
    default: {
      const char* digits = "0123456789abcdef";
      std::string hex = "0x";
      // Always four digits, so 0x200 is shown as 0x0200, where Hex would drop the leading zero.
      for (int shift = 12; shift >= 0; shift -= 4) {
        hex.push_back(digits[(machine >> shift) & 0xF]);
      }
      return "an unknown machine (" + hex + ")";
    }
  }
}

}  // namespace fitcheck
