// The system's API set schema: which DLL each API set (api-ms-win-*,
// ext-ms-*) stands for, read from the .apiset section of the system
// folder's apisetschema.dll in its Windows 10 form, as the loader reads the
// copy it maps at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PeFile.h"

namespace fitcheck {

// Whether a DLL's name is an API set's, which no file bears.
bool IsApiSetName(const std::string& library);

class ApiSetSchema {
 public:
  // False, with what is wrong in `error`, when the image holds no schema of
  // a form known here.
  bool Read(const std::vector<unsigned char>& bytes, const PeFile& image, std::string& error);

  enum Outcome { Host, NoSuchSet, NoHost };
  // The DLL `apiSet` stands for when `importer` imports it. The loader
  // matches the name up to its last hyphen, so any minor version of a set
  // finds it.
  Outcome Resolve(const std::string& apiSet, const std::string& importer, std::string& host) const;

 private:
  struct Value {
    std::string importer;  // lower case; empty for the default
    std::string host;
  };
  struct Entry {
    std::string hashedName;  // lower case, up to the last hyphen
    std::vector<Value> values;
  };
  std::vector<Entry> entries_;
};

}  // namespace fitcheck
