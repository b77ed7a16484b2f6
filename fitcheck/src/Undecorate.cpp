/*
 * Turns a Microsoft-decorated C++ name into readable text in one pass from left to right, with no
 * step back. Symbol drives it: the member's name, its scope, then one code character that chooses
 * between data and function, then the types that follow. The helpers share one position and two
 * back-reference tables, so they must run in the order of the text; the chained || conditions keep
 * that order. A helper that returns false may leave the position and its output half done, and the
 * whole reading is then given up.
 */
#include "Undecorate.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace fitcheck {
namespace {

// Microsoft's decoration read from the left, with its two tables of what may
// be referred back to by a digit: names, and parameter types longer than one
// letter. What the reader does not know makes it fail, never guess.
class NameReader {
 public:
  explicit NameReader(std::string_view text) : text_(text) {}

  std::optional<std::string> Symbol();

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  // At the end this gives '\0', which is none of the characters asked for, so Take and the
  // switches refuse there without a test of their own.
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  bool Take(char character) {
    if (Peek() != character) {
      return false;
    }
    ++at_;
    return true;
  }
  // Needs at_ no greater than the text's size, since substr throws beyond it. At the end it
  // compares an empty view and so returns false for a code.
  bool Take(std::string_view start) {
    if (text_.substr(at_, start.size()) != start) {
      return false;
    }
    at_ += start.size();
    return true;
  }
  // Looks without taking, so a caller can ask before Type moves past the letter.
  bool IsPointer() const {
    return std::string_view("ABPQRS").find(Peek()) != std::string_view::npos ||
           text_.substr(at_, 3) == "$$Q";
  }
  // Returns false so that a condition can end in "|| Fail()".
  bool Fail() {
    failed_ = true;
    return false;
  }

  // One fragment of a qualified name: "Name@" or a digit.
  bool Fragment(std::string& name);
  // Fragments up to "@", innermost first in the text, joined outermost first.
  bool QualifiedName(std::string& name);
  bool SpecialName(std::string& member, bool& constructor, bool& destructor);
  bool Type(std::string& type);
  bool ReturnType(std::string& type);
  bool PointerType(std::string& type);
  bool Qualifiers(std::string& qualifiers);
  bool Parameters(std::string& list);
  bool CallingConvention(std::string& convention);
  bool ThisQualifiers(std::string& qualifiers);
  // What a member function pointer points to, or a function pointer's: the
  // rest after its return type, "(__cdecl *)(int)".
  bool FunctionPointer(const std::string& scope, std::string& type);

  // A view, not a copy: the text must outlive the reader.
  std::string_view text_;
  std::size_t at_ = 0;
  bool failed_ = false;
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
    // A digit may only point back to a name already read; a larger one fails.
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
  // One digit can name ten entries, so later names are not kept. In "?Size@QELRawCollPV@@QEBAHXZ"
  // entry 0 is Size and entry 1 is QELRawCollPV.
  if (names_.size() < 10) {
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

struct Operator {
  std::string_view code;
  std::string_view name;
};

const Operator Operators[] = {
    {"2", "operator new"}, {"3", "operator delete"}, {"4", "operator="},
    {"5", "operator>>"},   {"6", "operator<<"},      {"7", "operator!"},
    {"8", "operator=="},   {"9", "operator!="},      {"A", "operator[]"},
    {"C", "operator->"},   {"D", "operator*"},       {"E", "operator++"},
    {"F", "operator--"},   {"G", "operator-"},       {"H", "operator+"},
    {"I", "operator&"},    {"J", "operator->*"},     {"K", "operator/"},
    {"L", "operator%"},    {"M", "operator<"},       {"N", "operator<="},
    {"O", "operator>"},    {"P", "operator>="},      {"Q", "operator,"},
    {"R", "operator()"},   {"S", "operator~"},       {"T", "operator^"},
    {"U", "operator|"},    {"V", "operator&&"},      {"W", "operator||"},
    {"X", "operator*="},   {"Y", "operator+="},      {"Z", "operator-="},
    {"_0", "operator/="},  {"_1", "operator%="},     {"_2", "operator>>="},
    {"_3", "operator<<="}, {"_4", "operator&="},     {"_5", "operator|="},
    {"_6", "operator^="},  {"_U", "operator new[]"}, {"_V", "operator delete[]"}};

// For a constructor or destructor only the flag is set and member stays empty: its name is that of
// the class, which Symbol reads afterwards.
bool NameReader::SpecialName(std::string& member, bool& constructor, bool& destructor) {
  if (Take('0')) {
    constructor = true;
    return true;
  }
  if (Take('1')) {
    destructor = true;
    return true;
  }
  // No code in the table is the start of another, so the order of the rows does not matter. A new
  // row must keep that, or come before the shorter code.
  for (const Operator& candidate : Operators) {
    if (Take(candidate.code)) {
      member = candidate.name;
      return true;
    }
  }
  // Virtual tables, conversions, thunks and the compiler's own helpers.
  return Fail();
}

struct Primitive {
  std::string_view code;
  std::string_view name;
};

const Primitive Primitives[] = {{"C", "signed char"},
                                {"D", "char"},
                                {"E", "unsigned char"},
                                {"F", "short"},
                                {"G", "unsigned short"},
                                {"H", "int"},
                                {"I", "unsigned int"},
                                {"J", "long"},
                                {"K", "unsigned long"},
                                {"M", "float"},
                                {"N", "double"},
                                {"O", "long double"},
                                {"X", "void"},
                                {"_D", "__int8"},
                                {"_E", "unsigned __int8"},
                                {"_F", "__int16"},
                                {"_G", "unsigned __int16"},
                                {"_H", "__int32"},
                                {"_I", "unsigned __int32"},
                                {"_J", "__int64"},
                                {"_K", "unsigned __int64"},
                                {"_L", "__int128"},
                                {"_M", "unsigned __int128"},
                                {"_N", "bool"},
                                {"_Q", "char8_t"},
                                {"_S", "char16_t"},
                                {"_U", "char32_t"},
                                {"_W", "wchar_t"},
                                {"$$T", "std::nullptr_t"}};

bool NameReader::Qualifiers(std::string& qualifiers) {
  switch (Peek()) {
    case 'A':
      qualifiers.clear();
      break;
    case 'B':
      qualifiers = "const";
      break;
    case 'C':
      qualifiers = "volatile";
      break;
    case 'D':
      qualifiers = "const volatile";
      break;
    default:
      return Fail();
  }
  ++at_;
  return true;
}

bool NameReader::CallingConvention(std::string& convention) {
  switch (Peek()) {
    case 'A':
    case 'B':
      convention = "__cdecl";
      break;
    case 'C':
    case 'D':
      convention = "__pascal";
      break;
    case 'E':
    case 'F':
      convention = "__thiscall";
      break;
    case 'G':
    case 'H':
      convention = "__stdcall";
      break;
    case 'I':
    case 'J':
      convention = "__fastcall";
      break;
    case 'M':
    case 'N':
      convention = "__clrcall";
      break;
    case 'Q':
      convention = "__vectorcall";
      break;
    default:
      return Fail();
  }
  ++at_;
  return true;
}

bool NameReader::ThisQualifiers(std::string& qualifiers) {
  // __ptr64, which the reading leaves out; then a reference qualifier.
  Take('E');
  std::string reference;
  if (Take('G')) {
    reference = "&";
  } else if (Take('H')) {
    reference = "&&";
  }
  if (!Qualifiers(qualifiers)) {
    return false;
  }
  // The reference comes first in the text but is written last: "GB" gives "const &".
  if (!reference.empty()) {
    qualifiers += (qualifiers.empty() ? "" : " ") + reference;
  }
  return true;
}

bool NameReader::Type(std::string& type) {
  // As with the operators, no code here starts another, and none starts with a letter tested
  // below, so the first match is the only one.
  for (const Primitive& primitive : Primitives) {
    if (Take(primitive.code)) {
      type = primitive.name;
      return true;
    }
  }
  const char character = Peek();
  if (character == 'T' || character == 'U' || character == 'V' || character == 'W') {
    ++at_;
    const char* key = character == 'T' ? "union " : character == 'U' ? "struct " : "class ";
    if (character == 'W') {
      // The enumeration's underlying type, which the reading does not show.
      if (Peek() < '0' || Peek() > '7') {
        return Fail();
      }
      ++at_;
      key = "enum ";
    }
    std::string name;
    if (!QualifiedName(name)) {
      return false;
    }
    type = key + name;
    return true;
  }
  if (IsPointer()) {
    return PointerType(type);
  }
  return Fail();
}

// Call only when IsPointer holds: the branch without "$$Q" takes its letter unchecked, and any
// letter it does not name falls to "*const volatile".
bool NameReader::PointerType(std::string& type) {
  std::string declarator;
  if (Take("$$Q")) {
    declarator = "&&";
  } else {
    const char kind = Peek();
    ++at_;
    declarator = kind == 'A'   ? "&"
                 : kind == 'B' ? "& volatile"
                 : kind == 'P' ? "*"
                 : kind == 'Q' ? "*const"
                 : kind == 'R' ? "*volatile"
                               : "*const volatile";
  }
  // The __ptr64 mark is optional and left out of the reading, so 32-bit and 64-bit names give the
  // same text here.
  Take('E');
  if (Take('6')) {
    // A pointer to a function, only plain: "void (__cdecl *)(int)".
    return (declarator == "*" && FunctionPointer("", type)) || Fail();
  }
  // A pointer to a member function: class, qualifiers of its this, then the function.
  // "P8QELRawCollPV@@EBAHXZ" gives "int (__cdecl QELRawCollPV::*)(void) const".
  if (Take('8')) {
    std::string scope;
    std::string qualifiers;
    if (declarator != "*" || !QualifiedName(scope) || !ThisQualifiers(qualifiers) ||
        !FunctionPointer(scope, type)) {
      return Fail();
    }
    if (!qualifiers.empty()) {
      type += " " + qualifiers;
    }
    return true;
  }
  std::string qualifiers;
  std::string pointee;
  if (!Qualifiers(qualifiers)) {
    return false;
  }
  // A pointer's own const or volatile is in its letter, and given twice.
  const bool pointerPointee = IsPointer();
  if (!Type(pointee)) {
    return false;
  }
  // The qualifier goes after the type it belongs to: "PEBH" gives "int const *".
  if (!qualifiers.empty() && !pointerPointee) {
    pointee += " " + qualifiers;
  }
  // No space between two declarators, as in "int **", but one after a word, as in "int const
  // *const *".
  const char last = pointee.back();
  type = pointee + (last == '*' || last == '&' ? "" : " ") + declarator;
  return true;
}

bool NameReader::FunctionPointer(const std::string& scope, std::string& type) {
  std::string convention;
  std::string returned;
  std::string list;
  if (!CallingConvention(convention) || !ReturnType(returned) || !Parameters(list) || !Take('Z')) {
    return Fail();
  }
  type =
      returned + " (" + convention + " " + (scope.empty() ? "" : scope + "::") + "*)(" + list + ")";
  return true;
}

bool NameReader::ReturnType(std::string& type) {
  // "?" introduces a return type with qualifiers of its own, as for a class returned by value:
  // "?BH" gives "int const".
  if (Take('?')) {
    std::string qualifiers;
    if (!Qualifiers(qualifiers) || !Type(type)) {
      return false;
    }
    if (!qualifiers.empty()) {
      type += " " + qualifiers;
    }
    return true;
  }
  return Type(type);
}

bool NameReader::Parameters(std::string& list) {
  list.clear();
  // A lone "X" is the whole list and has no closing "@".
  if (Take('X')) {
    list = "void";
    return true;
  }
  while (!Take('@')) {
    // "Z" inside the list is the ellipsis and ends it in place of "@". In "HZZ" the first Z gives
    // "int, ..." and the second is left for the caller.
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
      if (!Type(parameter)) {
        return false;
      }
      // One-letter types are not kept, since a digit would be no shorter. In "PEBDH0@Z" the 0
      // means "char const *", the int between them having no entry.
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
  if (Take('?')) {
    if (!SpecialName(member, constructor, destructor)) {
      return std::nullopt;
    }
  } else if (!Fragment(member)) {
    return std::nullopt;
  }
  std::string scope;
  // Unlike QualifiedName, this accepts no fragment at all: an empty scope is a global's.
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
    // The class's own name is the last part of the scope: Outer::Item gives the constructor Item
    // and the destructor ~Item.
    const std::size_t split = scope.rfind("::");
    const std::string name = split == std::string::npos ? scope : scope.substr(split + 2);
    member = (destructor ? "~" : "") + name;
  }
  const std::string qualified = scope.empty() ? member : scope + "::" + member;

  const char code = Peek();
  // At the end of the text this steps one past it, where Take would throw; '\0' is neither a data
  // digit nor a function letter, so Symbol returns before it reads again.
  ++at_;
  std::string text;
  if (code >= '0' && code <= '3') {
    // Data: a static member (private, protected, public) or a global.
    static const char* const accesses[] = {"private: static ", "protected: static ",
                                           "public: static ", ""};
    std::string type;
    std::string qualifiers;
    const bool pointer = IsPointer();
    // Code 3 must have no scope and codes 0 to 2 must have one, so a variable in a namespace is
    // refused.
    if ((code == '3') != scope.empty() || constructor || destructor || !Type(type)) {
      return std::nullopt;
    }
    Take('E');
    if (!Qualifiers(qualifiers)) {
      return std::nullopt;
    }
    // For a pointer these qualifiers repeat those of what it points to, already in its type:
    // "?p@@3PEBHEB" gives "int const *p". For other data they are its own: "?x@@3HB" gives "int
    // const x".
    if (!qualifiers.empty() && !pointer) {
      type += " " + qualifiers;
    }
    const char last = type.back();
    text = accesses[code - '0'] + type + (last == '*' || last == '&' ? "" : " ") + qualified;
  } else {
    // A function: access and storage, by one letter.
    static const std::string_view letters = "ABCDEFIJKLMNQRSTUVYZ";
    // The string leaves out G, H, O, P, W and X, which are refused. What remains is six letters
    // for each access, two for each storage, then Y and Z for free functions. Q is at 12: 12 / 6 =
    // 2 is public, 12 % 6 / 2 = 0 is plain. S is at 14: public and static.
    const std::size_t index = letters.find(code);
    if (index == std::string_view::npos) {
      return std::nullopt;
    }
    const bool free = code == 'Y' || code == 'Z';
    // Only a function without a scope may be free, so one in a namespace is refused.
    if (free == !scope.empty()) {
      return std::nullopt;
    }
    static const char* const accesses[] = {"private: ", "protected: ", "public: "};
    const std::size_t kind = (index % 6) / 2;  // 0 plain, 1 static, 2 virtual
    std::string prefix;
    // Y and Z give index / 6 = 3, past the end of accesses, so the table is read for members only.
    if (!free) {
      prefix = std::string(accesses[index / 6]) + (kind == 1   ? "static "
                                                   : kind == 2 ? "virtual "
                                                               : "");
    }
    std::string qualifiers;
    // A static member has no this and no such letters; reading them would swallow its calling
    // convention.
    if (!free && kind != 1 && !ThisQualifiers(qualifiers)) {
      return std::nullopt;
    }
    std::string convention;
    std::string returned;
    std::string list;
    if (!CallingConvention(convention)) {
      return std::nullopt;
    }
    if (constructor || destructor) {
      // A constructor or destructor has "@" where the return type would be.
      if (!Take('@')) {
        return std::nullopt;
      }
    } else if (!ReturnType(returned)) {
      return std::nullopt;
    }
    if (!Parameters(list) || !Take('Z')) {
      return std::nullopt;
    }
    text = prefix + (returned.empty() ? "" : returned + " ") + convention + " " + qualified + "(" +
           list + ")" + (qualifiers.empty() ? "" : " " + qualifiers);
  }
  // Text left over means that the name holds something not understood, so even a finished reading
  // is dropped.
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
