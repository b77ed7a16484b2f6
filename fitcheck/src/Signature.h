// An undecorated Microsoft C++ name taken apart: access, storage, return
// type, calling convention, scope, member, parameters and qualifiers for a
// function; type, scope and name for data. The two undecorators write the
// same parts with other spacing (and dbghelp adds "__ptr64"), so a name is
// read as tokens, and written back in one spelling.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fitcheck {

using Tokens = std::vector<std::string>;

struct Signature {
  bool function = false;
  std::string access;   // "public", "protected", "private" or empty
  std::string storage;  // "virtual", "static" or empty
  Tokens type;          // the return type, or the data's type
  std::string callingConvention;
  std::string scope;  // "QELRawCollPV", or empty for a free function
  std::string member;
  std::vector<Tokens> parameters;
  Tokens qualifiers;  // "const", "volatile", "&"...
};

// Null when the text is not the reading of a function or a variable (a
// virtual table, a thunk...).
std::optional<Signature> ParseSignature(const std::string& undecorated);

// The name in one spelling: "public: int __cdecl QELRawCollPV::Size(void) const".
std::string Render(const Signature& signature);

// "constructor" or "destructor" for a member named after its class, whose
// name changes with the class's; empty for any other.
std::string SpecialMember(const Signature& signature);

// What the export has otherwise than the import, one line each, such as
// "const: the import is a const member, the export is not".
std::vector<std::string> Differences(const Signature& imported, const Signature& exported);

// How far the export is from the import, part by part: 0 when no part
// differs; a part that differs only in const, class or struct, or the case of
// a name weighs less than a part that differs wholly.
int Distance(const Signature& imported, const Signature& exported);

// Whether two names are the same but for the case of their ASCII letters.
bool SameIgnoringCase(const std::string& left, const std::string& right);

}  // namespace fitcheck
