#include "Undecorate.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace fitcheck {
namespace {

// A type as read, kept as a tree until the whole declaration is known: a
// declarator's name goes inside its type ("int (*name)[4]"), and what the
// decoration says after a variable's type qualifies what its pointer points
// to, not the pointer.
struct TypeNode {
  enum class Kind { Simple, Pointer, Array, Function };
  Kind kind = Kind::Simple;
  bool isConst = false;
  bool isVolatile = false;
  std::string name;                    // Simple: "int", "class X"
  std::string declarator;              // Pointer: "*", "&" or "&&"
  std::string memberOf;                // Pointer: the class of a pointer to member
  bool restricted = false;             // Pointer, Function (its object)
  bool unaligned = false;              // Pointer, Function (its object)
  std::vector<std::uint64_t> extents;  // Array
  std::string convention;              // Function
  std::string parameters;              // Function: "int, char"
  std::string reference;               // Function: its object's "&" or "&&"
  bool noexcept_ = false;              // Function
  std::unique_ptr<TypeNode> inner;     // pointee, element, return type
};

void SpaceIfNeeded(std::string& out) {
  if (!out.empty() &&
      (std::isalnum(static_cast<unsigned char>(out.back())) != 0 || out.back() == '>')) {
    out += ' ';
  }
}

std::string ConstVolatile(const TypeNode& type) {
  return type.isConst && type.isVolatile ? "const volatile"
         : type.isConst                  ? "const"
         : type.isVolatile               ? "volatile"
                                         : "";
}

// What a function type writes after its parameter list: its object's
// qualifiers and noexcept, " const noexcept &".
std::string FunctionQualifiers(const TypeNode& function) {
  std::string text;
  const std::string qualifiers = ConstVolatile(function);
  if (!qualifiers.empty()) {
    text += " " + qualifiers;
  }
  if (function.restricted) {
    text += " __restrict";
  }
  if (function.unaligned) {
    text += " __unaligned";
  }
  if (function.noexcept_) {
    text += " noexcept";
  }
  if (!function.reference.empty()) {
    text += " " + function.reference;
  }
  return text;
}

// A type is written in two parts, before and after the declarator's name.
void WriteBefore(const TypeNode& type, std::string& out);
void WriteAfter(const TypeNode& type, std::string& out);

void WriteBefore(const TypeNode& type, std::string& out) {
  switch (type.kind) {
    case TypeNode::Kind::Simple:
    case TypeNode::Kind::Array: {
      if (type.kind == TypeNode::Kind::Simple) {
        out += type.name;
      } else {
        WriteBefore(*type.inner, out);
      }
      const std::string qualifiers = ConstVolatile(type);
      if (!qualifiers.empty()) {
        out += " " + qualifiers;
      }
      return;
    }
    case TypeNode::Kind::Function:
      WriteBefore(*type.inner, out);
      return;
    case TypeNode::Kind::Pointer: {
      const TypeNode& pointee = *type.inner;
      if (pointee.kind == TypeNode::Kind::Function) {
        WriteBefore(*pointee.inner, out);
        out += " (" + pointee.convention + " ";
      } else {
        WriteBefore(pointee, out);
        if (type.unaligned) {
          SpaceIfNeeded(out);
          out += "__unaligned";
        }
        SpaceIfNeeded(out);
        if (pointee.kind == TypeNode::Kind::Array) {
          out += "(";
        }
      }
      if (!type.memberOf.empty()) {
        out += type.memberOf + "::";
      }
      const std::string qualifiers = ConstVolatile(type);
      out += type.declarator + qualifiers;
      if (type.restricted) {
        out += qualifiers.empty() ? "__restrict" : " __restrict";
      }
      return;
    }
  }
}

void WriteAfter(const TypeNode& type, std::string& out) {
  switch (type.kind) {
    case TypeNode::Kind::Simple:
      return;
    case TypeNode::Kind::Array:
      for (const std::uint64_t extent : type.extents) {
        // An array of unknown extent is decorated with 0 and written "[]".
        out += extent == 0 ? "[]" : "[" + std::to_string(extent) + "]";
      }
      WriteAfter(*type.inner, out);
      return;
    case TypeNode::Kind::Function:
      out += "(" + type.parameters + ")" + FunctionQualifiers(type);
      WriteAfter(*type.inner, out);
      return;
    case TypeNode::Kind::Pointer:
      if (type.inner->kind != TypeNode::Kind::Simple &&
          type.inner->kind != TypeNode::Kind::Pointer) {
        out += ")";
      }
      WriteAfter(*type.inner, out);
      return;
  }
}

std::string Written(const TypeNode& type) {
  std::string text;
  WriteBefore(type, text);
  WriteAfter(type, text);
  return text;
}

struct Code {
  std::string_view code;
  std::string_view text;
};

const Code Operators[] = {
    {"2", "operator new"},        {"3", "operator delete"}, {"4", "operator="},
    {"5", "operator>>"},          {"6", "operator<<"},      {"7", "operator!"},
    {"8", "operator=="},          {"9", "operator!="},      {"A", "operator[]"},
    {"C", "operator->"},          {"D", "operator*"},       {"E", "operator++"},
    {"F", "operator--"},          {"G", "operator-"},       {"H", "operator+"},
    {"I", "operator&"},           {"J", "operator->*"},     {"K", "operator/"},
    {"L", "operator%"},           {"M", "operator<"},       {"N", "operator<="},
    {"O", "operator>"},           {"P", "operator>="},      {"Q", "operator,"},
    {"R", "operator()"},          {"S", "operator~"},       {"T", "operator^"},
    {"U", "operator|"},           {"V", "operator&&"},      {"W", "operator||"},
    {"X", "operator*="},          {"Y", "operator+="},      {"Z", "operator-="},
    {"_0", "operator/="},         {"_1", "operator%="},     {"_2", "operator>>="},
    {"_3", "operator<<="},        {"_4", "operator&="},     {"_5", "operator|="},
    {"_6", "operator^="},         {"_U", "operator new[]"}, {"_V", "operator delete[]"},
    {"__L", "operator co_await"}, {"__M", "operator<=>"}};

const Code Primitives[] = {
    {"C", "signed char"},  {"D", "char"},           {"E", "unsigned char"},
    {"F", "short"},        {"G", "unsigned short"}, {"H", "int"},
    {"I", "unsigned int"}, {"J", "long"},           {"K", "unsigned long"},
    {"M", "float"},        {"N", "double"},         {"O", "long double"},
    {"X", "void"},         {"_J", "__int64"},       {"_K", "unsigned __int64"},
    {"_N", "bool"},        {"_Q", "char8_t"},       {"_S", "char16_t"},
    {"_U", "char32_t"},    {"_W", "wchar_t"},       {"$$T", "std::nullptr_t"}};

// Calling conventions by their letter; some are written as nothing.
const Code Conventions[] = {{"A", "__cdecl"},
                            {"B", "__cdecl"},
                            {"C", "__pascal"},
                            {"D", "__pascal"},
                            {"E", "__thiscall"},
                            {"F", "__thiscall"},
                            {"G", "__stdcall"},
                            {"H", "__stdcall"},
                            {"I", "__fastcall"},
                            {"J", "__fastcall"},
                            {"K", ""},
                            {"L", ""},
                            {"M", "__clrcall"},
                            {"N", "__clrcall"},
                            {"O", "__eabi"},
                            {"P", "__eabi"},
                            {"Q", "__vectorcall"},
                            {"w", ""}};

// Microsoft's decoration read from the left, with its two tables of what may
// be referred back to by a digit: names, and parameter types longer than one
// letter. What the reader does not know makes it fail, never guess.
class NameReader {
 public:
  explicit NameReader(std::string_view text) : text_(text) {}

  std::optional<std::string> Symbol();

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  bool Take(char character) {
    if (Peek() != character) {
      return false;
    }
    ++at_;
    return true;
  }
  bool Take(std::string_view start) {
    if (text_.substr(at_, start.size()) != start) {
      return false;
    }
    at_ += start.size();
    return true;
  }
  bool TakeCode(const Code* begin, const Code* end, std::string& text) {
    for (const Code* candidate = begin; candidate != end; ++candidate) {
      if (Take(candidate->code)) {
        text = candidate->text;
        return true;
      }
    }
    return false;
  }
  bool Fail() {
    failed_ = true;
    return false;
  }

  // One fragment of a qualified name: "Name@" or a digit.
  bool Fragment(std::string& name);
  // Fragments up to "@", innermost first in the text, joined outermost first.
  bool QualifiedName(std::string& name);
  bool Number(std::uint64_t& number);
  // "A" to "D", added to `type`; with `member`, also "Q" to "T", the
  // letters of a pointer to member, and `member` says which it was.
  bool Qualifiers(TypeNode& type, bool& member);
  bool ReadType(std::unique_ptr<TypeNode>& type);
  bool ReadTypeHere(std::unique_ptr<TypeNode>& type);
  bool ReturnType(std::unique_ptr<TypeNode>& type);
  bool PointerType(std::unique_ptr<TypeNode>& type);
  bool ArrayType(std::unique_ptr<TypeNode>& type);
  // A function type after its calling convention: return type, parameters
  // and what it says it may throw (noexcept), into `function`.
  bool FunctionRest(TypeNode& function, bool constructor);
  bool Parameters(std::string& list);
  bool ObjectQualifiers(TypeNode& function);

  std::string_view text_;
  std::size_t at_ = 0;
  bool failed_ = false;
  int nesting_ = 0;
  // Both tables fill in the order of the text, across nested types too; a type read out of turn
  // would shift what later digits refer to.
  std::vector<std::string> names_;
  std::vector<std::string> types_;
};

bool NameReader::Fragment(std::string& name) {
  const char character = Peek();
  if (character >= '0' && character <= '9') {
    ++at_;
    const auto index = static_cast<std::size_t>(character - '0');
    if (index >= names_.size()) {
      return Fail();
    }
    name = names_[index];
    return true;
  }
  // Templates, anonymous namespaces and other special fragments start so.
  if (character == '?' || character == '$' || character == '@') {
    return Fail();
  }
  const std::size_t end = text_.find('@', at_);
  if (end == std::string_view::npos || end == at_) {
    return Fail();
  }
  name.assign(text_.substr(at_, end - at_));
  at_ = end + 1;
  // A name is in the table once, however often it is given in full.
  if (names_.size() < 10 && std::find(names_.begin(), names_.end(), name) == names_.end()) {
    names_.push_back(name);
  }
  return true;
}

bool NameReader::QualifiedName(std::string& name) {
  name.clear();
  while (!Take('@')) {
    if (AtEnd()) {
      return Fail();
    }
    std::string fragment;
    if (!Fragment(fragment)) {
      return false;
    }
    // "Item@Outer@@" gives Item, then Outer::Item; the second "@" in a row ends the loop.
    name = name.empty() ? fragment : fragment + "::" + name;
  }
  return !name.empty() || Fail();
}

bool NameReader::Number(std::uint64_t& number) {
  const char first = Peek();
  if (first >= '0' && first <= '9') {
    ++at_;
    number = static_cast<std::uint64_t>(first - '0') + 1;
    return true;
  }
  // Hexadecimal, by the letters A to P, up to "@".
  number = 0;
  int digits = 0;
  while (Peek() >= 'A' && Peek() <= 'P') {
    if (++digits > 16) {
      return Fail();
    }
    number = number * 16 + static_cast<std::uint64_t>(Peek() - 'A');
    ++at_;
  }
  return (digits > 0 && Take('@')) || Fail();
}

bool NameReader::Qualifiers(TypeNode& type, bool& member) {
  const char letter = Peek();
  const bool plain = letter >= 'A' && letter <= 'D';
  const bool ofMember = letter >= 'Q' && letter <= 'T';
  if (!plain && !(member && ofMember)) {
    return Fail();
  }
  ++at_;
  const int bits = plain ? letter - 'A' : letter - 'Q';
  type.isConst = type.isConst || (bits & 1) != 0;
  type.isVolatile = type.isVolatile || (bits & 2) != 0;
  member = ofMember;
  return true;
}

bool NameReader::ReadType(std::unique_ptr<TypeNode>& type) {
  // The reading recurses into what a type is made of: a name crafted to nest
  // deeper than any declaration does is refused before it exhausts the stack.
  constexpr int MostNesting = 64;
  if (nesting_ == MostNesting) {
    return Fail();
  }
  ++nesting_;
  const bool read = ReadTypeHere(type);
  --nesting_;
  return read;
}

bool NameReader::ReadTypeHere(std::unique_ptr<TypeNode>& type) {
  type = std::make_unique<TypeNode>();
  if (TakeCode(std::begin(Primitives), std::end(Primitives), type->name)) {
    return true;
  }
  const char character = Peek();
  if (character == 'T' || character == 'U' || character == 'V' || character == 'W') {
    ++at_;
    const char* key = character == 'T' ? "union " : character == 'U' ? "struct " : "class ";
    if (character == 'W') {
      // An enumeration, always of int in what LLVM reads; not shown.
      if (!Take('4')) {
        return Fail();
      }
      key = "enum ";
    }
    std::string name;
    if (!QualifiedName(name)) {
      return false;
    }
    type->name = key + name;
    return true;
  }
  if (character == 'Y') {
    return ArrayType(type);
  }
  return PointerType(type);
}

bool NameReader::ArrayType(std::unique_ptr<TypeNode>& type) {
  ++at_;
  type->kind = TypeNode::Kind::Array;
  std::uint64_t count = 0;
  if (!Number(count) || count == 0 || count > 32) {
    return Fail();
  }
  type->extents.resize(count);
  for (std::uint64_t& extent : type->extents) {
    if (!Number(extent)) {
      return false;
    }
  }
  // The elements' qualifiers, which the array holds.
  if (Take("$$C")) {
    bool member = false;
    if (!Qualifiers(*type, member)) {
      return false;
    }
  }
  return ReadType(type->inner);
}

bool NameReader::PointerType(std::unique_ptr<TypeNode>& type) {
  type->kind = TypeNode::Kind::Pointer;
  if (Take("$$Q")) {
    type->declarator = "&&";
  } else if (Take('A')) {
    type->declarator = "&";
  } else {
    const char letter = Peek();
    if (letter < 'P' || letter > 'S') {
      return Fail();
    }
    ++at_;
    type->declarator = "*";
    type->isConst = letter == 'Q' || letter == 'S';
    type->isVolatile = letter == 'R' || letter == 'S';
  }
  // A function pointer's letter follows at once; others' qualifiers first.
  if (Take('6')) {
    auto function = std::make_unique<TypeNode>();
    function->kind = TypeNode::Kind::Function;
    if (!TakeCode(std::begin(Conventions), std::end(Conventions), function->convention) ||
        !FunctionRest(*function, false)) {
      return Fail();
    }
    type->inner = std::move(function);
    return true;
  }
  if (Take('8')) {
    auto function = std::make_unique<TypeNode>();
    function->kind = TypeNode::Kind::Function;
    if (type->declarator != "*" || !QualifiedName(type->memberOf) || !ObjectQualifiers(*function) ||
        !TakeCode(std::begin(Conventions), std::end(Conventions), function->convention) ||
        !FunctionRest(*function, false)) {
      return Fail();
    }
    type->inner = std::move(function);
    return true;
  }
  Take('E');  // __ptr64, which LLVM does not write
  type->restricted = Take('I');
  type->unaligned = Take('F');
  // What the pointer points to: its qualifiers, with a pointer's the class of
  // the member it points to (a reference's are only qualifiers).
  TypeNode qualifiers;
  bool member = true;
  if (!Qualifiers(qualifiers, member) ||
      (member && type->declarator == "*" && !QualifiedName(type->memberOf)) ||
      !ReadType(type->inner)) {
    return false;
  }
  TypeNode& pointee = *type->inner;
  if (!type->memberOf.empty()) {
    // A member's type is what these qualifiers say, whatever it says itself.
    pointee.restricted = false;
    pointee.unaligned = false;
    pointee.isConst = qualifiers.isConst;
    pointee.isVolatile = qualifiers.isVolatile;
    return true;
  }
  pointee.isConst = pointee.isConst || qualifiers.isConst;
  pointee.isVolatile = pointee.isVolatile || qualifiers.isVolatile;
  return true;
}

bool NameReader::ObjectQualifiers(TypeNode& function) {
  Take('E');  // __ptr64
  function.restricted = Take('I');
  function.unaligned = Take('F');
  if (Take('G')) {
    function.reference = "&";
  } else if (Take('H')) {
    function.reference = "&&";
  }
  bool member = false;
  return Qualifiers(function, member);
}

bool NameReader::ReturnType(std::unique_ptr<TypeNode>& type) {
  if (Take('?')) {
    TypeNode qualifiers;
    bool member = false;
    if (!Qualifiers(qualifiers, member) || !ReadType(type)) {
      return false;
    }
    type->isConst = type->isConst || qualifiers.isConst;
    type->isVolatile = type->isVolatile || qualifiers.isVolatile;
    return true;
  }
  return ReadType(type);
}

bool NameReader::FunctionRest(TypeNode& function, bool constructor) {
  if (constructor) {
    if (!Take('@')) {
      return Fail();
    }
  } else if (!ReturnType(function.inner)) {
    return false;
  }
  if (!Parameters(function.parameters)) {
    return false;
  }
  if (Take("_E")) {
    function.noexcept_ = true;
    return true;
  }
  return Take('Z') || Fail();
}

bool NameReader::Parameters(std::string& list) {
  list.clear();
  if (Take('X')) {
    list = "void";
    return true;
  }
  while (!Take('@')) {
    if (Take('Z')) {
      list += list.empty() ? "..." : ", ...";
      return true;
    }
    std::string parameter;
    const char character = Peek();
    if (character >= '0' && character <= '9') {
      ++at_;
      const auto index = static_cast<std::size_t>(character - '0');
      if (index >= types_.size()) {
        return Fail();
      }
      parameter = types_[index];
    } else {
      const std::size_t start = at_;
      std::unique_ptr<TypeNode> type;
      if (!ReadType(type)) {
        return false;
      }
      parameter = Written(*type);
      if (at_ - start > 1 && types_.size() < 10) {
        types_.push_back(parameter);
      }
    }
    list += (list.empty() ? "" : ", ") + parameter;
  }
  return !list.empty() || Fail();
}

std::optional<std::string> NameReader::Symbol() {
  if (!Take('?')) {
    return std::nullopt;
  }
  std::string member;
  bool constructor = false;
  bool destructor = false;
  bool conversion = false;
  if (Take('?')) {
    if (Take('0')) {
      constructor = true;
    } else if (Take('1')) {
      destructor = true;
    } else if (Take('B')) {
      conversion = true;
    } else if (Take("__K")) {
      // A literal operator, whose suffix is not referred back to.
      const std::size_t end = text_.find('@', at_);
      if (end == std::string_view::npos || end == at_) {
        return std::nullopt;
      }
      member = "operator \"\"" + std::string(text_.substr(at_, end - at_));
      at_ = end + 1;
    } else if (!TakeCode(std::begin(Operators), std::end(Operators), member)) {
      // Virtual tables, thunks and the compiler's own helpers.
      return std::nullopt;
    }
  } else if (!Fragment(member)) {
    return std::nullopt;
  }
  std::string scope;
  while (!Take('@')) {
    std::string fragment;
    if (AtEnd() || !Fragment(fragment)) {
      return std::nullopt;
    }
    scope = scope.empty() ? fragment : fragment + "::" + scope;
  }
  if (constructor || destructor) {
    if (scope.empty()) {
      return std::nullopt;
    }
    const std::size_t split = scope.rfind("::");
    const std::string name = split == std::string::npos ? scope : scope.substr(split + 2);
    member = (destructor ? "~" : "") + name;
  }
  const std::string prefix = scope.empty() ? "" : scope + "::";

  const char code = Peek();
  ++at_;
  std::string text;
  if (code >= '0' && code <= '3') {
    // Data: a static member (private, protected, public) or any other.
    static const char* const accesses[] = {"private: static ", "protected: static ",
                                           "public: static ", ""};
    std::unique_ptr<TypeNode> type;
    if (constructor || destructor || conversion || !ReadType(type)) {
      return std::nullopt;
    }
    // The qualifiers after the type: a pointer's are of what it points to,
    // and a pointer to a member says whose it is there again.
    TypeNode qualifiers;
    bool ofMember = true;
    const bool pointer = type->kind == TypeNode::Kind::Pointer;
    const bool toMember = pointer && !type->memberOf.empty();
    if (pointer) {
      // __ptr64, and what the pointer itself is: __restrict, __unaligned.
      Take('E');
      type->restricted = Take('I') || type->restricted;
      type->unaligned = Take('F') || type->unaligned;
      if (type->unaligned && type->inner->kind == TypeNode::Kind::Function) {
        return std::nullopt;
      }
    }
    std::string memberOf;
    if (!Qualifiers(qualifiers, ofMember) || ofMember != toMember ||
        (toMember && !QualifiedName(memberOf))) {
      return std::nullopt;
    }
    TypeNode& qualified = pointer ? *type->inner : *type;
    qualified.isConst = (pointer && qualified.isConst) || qualifiers.isConst;
    qualified.isVolatile = (pointer && qualified.isVolatile) || qualifiers.isVolatile;
    text = accesses[code - '0'];
    WriteBefore(*type, text);
    SpaceIfNeeded(text);
    text += prefix + member;
    WriteAfter(*type, text);
  } else {
    // A function: access and storage, by one letter.
    static const std::string_view letters = "ABCDEFIJKLMNQRSTUVYZ";
    const std::size_t index = letters.find(code);
    if (index == std::string_view::npos) {
      return std::nullopt;
    }
    const bool free = code == 'Y' || code == 'Z';
    static const char* const accesses[] = {"private: ", "protected: ", "public: "};
    const std::size_t kind = (index % 6) / 2;  // 0 plain, 1 static, 2 virtual
    std::string access;
    if (!free) {
      access = std::string(accesses[index / 6]) + (kind == 1   ? "static "
                                                   : kind == 2 ? "virtual "
                                                               : "");
    }
    TypeNode function;
    function.kind = TypeNode::Kind::Function;
    if ((!free && kind != 1 && !ObjectQualifiers(function)) ||
        !TakeCode(std::begin(Conventions), std::end(Conventions), function.convention) ||
        !FunctionRest(function, constructor || destructor)) {
      return std::nullopt;
    }
    if (conversion) {
      member = "operator " + Written(*function.inner);
    }
    text = access;
    if (function.inner) {
      WriteBefore(*function.inner, text);
      text += " ";
    }
    if (!function.convention.empty()) {
      text += function.convention + " ";
    }
    text += prefix + member + "(" + function.parameters + ")" + FunctionQualifiers(function);
    if (function.inner) {
      WriteAfter(*function.inner, text);
    }
  }
  if (failed_ || !AtEnd()) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

// The reader lives only within this expression, and so not longer than the string it views.
std::optional<std::string> Undecorate(const std::string& decorated) {
  return NameReader(decorated).Symbol();
}

}  // namespace fitcheck
