/*
 * Takes an undecorated C++ symbol apart and tells how two such symbols differ. ParseSignature has
 * Tokenise cut the text, looks for a calling convention outside brackets to tell functions from
 * data, and hands out the tokens to the fields of a Signature. Types stay lists of tokens, so the
 * spacing of the input has no effect on a comparison; Joined turns tokens into text for names,
 * messages and Render. Parts is the one comparison: Differences returns its lines and Distance
 * adds up its weights, so both rest on the same findings.
 */
#include "Signature.h"

#include <algorithm>
#include <cctype>

namespace fitcheck {
namespace {

bool IsWordCharacter(char character) {
  // std::isalnum takes the value of an unsigned char; passing it a negative char would be
  // undefined behaviour.
  const auto byte = static_cast<unsigned char>(character);
  return std::isalnum(byte) != 0 || character == '_' || character == '$' || character == '@';
}

// The first character is enough, as a token that starts with a word character holds nothing else.
bool IsWord(const std::string& token) { return !token.empty() && IsWordCharacter(token[0]); }

// Characters of operator names, glued together when written.
bool IsOperatorCharacter(const std::string& token) {
  return token.size() == 1 && std::string("=!<>+-/%^|~*&").find(token[0]) != std::string::npos;
}

// Gives nullopt only for a backquote that is never closed. "::" and "..." are tried before the
// single characters, so the ":" after an access word still becomes a token of its own.
std::optional<Tokens> Tokenise(const std::string& text) {
  Tokens tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    const char character = text[at];
    if (character == ' ' || character == '\t') {
      ++at;
    } else if (IsWordCharacter(character)) {
      std::size_t end = at;
      while (end < text.size() && IsWordCharacter(text[end])) {
        ++end;
      }
      tokens.push_back(text.substr(at, end - at));
      at = end;
    } else if (text.compare(at, 2, "::") == 0) {
      tokens.emplace_back("::");
      at += 2;
    } else if (text.compare(at, 3, "...") == 0) {
      tokens.emplace_back("...");
      at += 3;
    } else if (character == '`') {
      // A special name, `vftable' and the like: one token.
      const std::size_t end = text.find('\'', at);
      if (end == std::string::npos) {
        return std::nullopt;
      }
      tokens.push_back(text.substr(at, end + 1 - at));
      at = end + 1;
    } else {
      // One character to a token, so that ">>" closes two template lists when brackets are
      // counted, and "==" is two tokens for Joined to glue.
      tokens.emplace_back(1, character);
      ++at;
    }
  }
  // dbghelp marks every 64-bit pointer so; LLVM's reading leaves it out.
  tokens.erase(std::remove(tokens.begin(), tokens.end(), "__ptr64"), tokens.end());
  return tokens;
}

bool IsCallingConvention(const std::string& token) {
  static const char* const conventions[] = {"__cdecl",      "__stdcall", "__fastcall", "__thiscall",
                                            "__vectorcall", "__clrcall", "__pascal"};
  return std::find(std::begin(conventions), std::end(conventions), token) != std::end(conventions);
}

bool Opens(const std::string& token) { return token == "(" || token == "[" || token == "<"; }
bool Closes(const std::string& token) { return token == ")" || token == "]" || token == ">"; }

// Where the matching closing bracket of the one at `open` is, or npos.
std::size_t Matching(const Tokens& tokens, std::size_t open) {
  int depth = 0;
  for (std::size_t at = open; at < tokens.size(); ++at) {
    if (Opens(tokens[at])) {
      ++depth;
    } else if (Closes(tokens[at]) && --depth == 0) {
      return at;
    }
  }
  return std::string::npos;
}

// Decides on a space before each token from that token and the one before it, as the tokens keep
// no trace of the original spacing. The three tokens of "const char*" give "const char *", and the
// four of "vector < int >" give "vector<int>".
std::string Joined(const Tokens& tokens) {
  std::string text;
  std::string previous;
  for (const std::string& token : tokens) {
    bool space = !text.empty();
    if (token == "," || Closes(token) || token == "::" || token == "[" || token == "<") {
      space = false;
    } else if (Opens(previous) || previous == "::" || previous == "~") {
      space = false;
    } else if (IsOperatorCharacter(token) && IsOperatorCharacter(previous)) {
      // Keeps "==" and "**" whole, which Tokenise has cut into single characters.
      space = false;
    } else if (previous == "operator" && !IsWord(token)) {
      // "operator new" keeps its space, "operator=" has none.
      space = false;
    } else if (token == "(" && previous == ")") {
      // So a function pointer reads "void (__cdecl *)(int)".
      space = false;
    }
    if (space) {
      text += ' ';
    }
    text += token;
    previous = token;
  }
  return text;
}

// Splits "Scope::Name" at its last "::" outside template arguments.
void SplitName(const Tokens& name, std::string& scope, std::string& member) {
  // Counts template depth, so in "A<B::C>::D" the "::" at depth 1 is passed over and the scope is
  // "A<B::C>", the member "D".
  int depth = 0;
  std::size_t split = std::string::npos;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (name[at] == "<") {
      ++depth;
    } else if (name[at] == ">") {
      --depth;
    } else if (name[at] == "::" && depth == 0) {
      split = at;
    }
  }
  if (split == std::string::npos) {
    scope.clear();
    member = Joined(name);
    return;
  }
  scope = Joined(Tokens(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(split)));
  member = Joined(Tokens(name.begin() + static_cast<std::ptrdiff_t>(split) + 1, name.end()));
}

std::vector<Tokens> SplitParameters(const Tokens& list) {
  std::vector<Tokens> parameters;
  Tokens current;
  int depth = 0;
  for (const std::string& token : list) {
    if (Opens(token)) {
      ++depth;
    } else if (Closes(token)) {
      --depth;
    }
    // Only a comma outside all brackets ends a parameter: "int,Map<int,char>" gives two, not
    // three.
    if (token == "," && depth == 0) {
      parameters.push_back(current);
      current.clear();
    } else {
      current.push_back(token);
    }
  }
  // An empty list gives no parameters, but once a comma has been seen the last piece is kept even
  // if empty.
  if (!current.empty() || !parameters.empty()) {
    parameters.push_back(current);
  }
  // "(void)" and "()" thus compare equal. "void *" has two tokens and stays a parameter.
  if (parameters.size() == 1 && parameters[0] == Tokens{"void"}) {
    parameters.clear();
  }
  return parameters;
}

// The tokens of a type with the keyword of every class type made the same,
// or with every cv-qualifier left out.
Tokens WithoutClassKeys(Tokens type) {
  for (std::string& token : type) {
    if (token == "struct" || token == "union") {
      token = "class";
    }
  }
  return type;
}

Tokens WithoutQualifiers(Tokens type) {
  type.erase(std::remove_if(
                 type.begin(), type.end(),
                 [](const std::string& token) { return token == "const" || token == "volatile"; }),
             type.end());
  return type;
}

std::string Shown(const Tokens& type) { return type.empty() ? "none" : Joined(type); }
std::string Shown(const std::string& text, const char* absent) {
  return text.empty() ? absent : text;
}

// A difference and its weight.
struct Part {
  int weight;
  std::string line;
};

const int SlightWeight = 1;  // only const, class or struct, or case
const int PlainWeight = 2;   // one letter of the decoration: access, storage, convention
const int WholeWeight = 4;   // a type or a name of its own

// What kind of difference there is between two types that are not the same.
Part TypeDifference(const std::string& what, const Tokens& imported, const Tokens& exported) {
  // Stays empty unless leaving out the qualifiers, the class keywords or both makes the types
  // equal, and empty then means full weight. "const char *" against "char *" weighs 1, "int"
  // against "long" 4.
  std::string kind;
  if (WithoutQualifiers(imported) == WithoutQualifiers(exported)) {
    kind = ", const";
  } else if (WithoutClassKeys(imported) == WithoutClassKeys(exported)) {
    kind = ", class or struct";
  } else if (WithoutClassKeys(WithoutQualifiers(imported)) ==
             WithoutClassKeys(WithoutQualifiers(exported))) {
    kind = ", const and class or struct";
  }
  return {kind.empty() ? WholeWeight : SlightWeight,
          what + kind + ": the import has " + Shown(imported) + ", the export " + Shown(exported)};
}

// Called only for scopes that differ, so at most one of them is empty.
Part ScopeDifference(const std::string& imported, const std::string& exported) {
  if (imported.empty()) {
    return {WholeWeight, "class: the import is no member, the export a member of " + exported};
  }
  if (exported.empty()) {
    return {WholeWeight, "class: the import is a member of " + imported + ", the export no member"};
  }
  const bool slight = SameIgnoringCase(imported, exported);
  return {slight ? SlightWeight : WholeWeight,
          std::string("class") + (slight ? ", only in case" : "") + ": the import's is " +
              imported + ", the export's " + exported};
}

std::vector<Part> Parts(const Signature& imported, const Signature& exported) {
  const std::string special = SpecialMember(imported);
  std::vector<Part> parts;
  if (imported.function != exported.function) {
    parts.push_back({WholeWeight, std::string("kind: the import is ") +
                                      (imported.function ? "a function" : "data") +
                                      ", the export " +
                                      (exported.function ? "a function" : "data")});
    // The other fields mean different things for data and for a function, so nothing more is
    // compared.
    return parts;
  }
  if (imported.scope != exported.scope) {
    parts.push_back(ScopeDifference(imported.scope, exported.scope));
  }
  // A constructor or destructor takes its name from its class. For A::A against B::B the scope has
  // already been counted with 4, and counting the name as well would make 8 for one cause.
  if (imported.member != exported.member &&
      (special.empty() || special != SpecialMember(exported))) {
    const bool slight = SameIgnoringCase(imported.member, exported.member);
    parts.push_back({slight ? SlightWeight : WholeWeight,
                     std::string("name") + (slight ? ", only in case" : "") + ": the import's is " +
                         imported.member + ", the export's " + exported.member});
  }
  if (imported.access != exported.access) {
    parts.push_back({PlainWeight, "access: the import is " +
                                      Shown(imported.access, "not a member") + ", the export " +
                                      Shown(exported.access, "not a member")});
  }
  if (imported.storage != exported.storage) {
    parts.push_back({PlainWeight, "virtual or static: the import is " +
                                      Shown(imported.storage, "neither") + ", the export " +
                                      Shown(exported.storage, "neither")});
  }
  if (imported.type != exported.type) {
    parts.push_back(
        TypeDifference(imported.function ? "return type" : "type", imported.type, exported.type));
  }
  if (imported.callingConvention != exported.callingConvention) {
    parts.push_back({PlainWeight, "calling convention: the import has " +
                                      imported.callingConvention + ", the export " +
                                      exported.callingConvention});
  }
  // Parameters are compared by position up to the shorter list, and each one beyond it weighs 4: 1
  // against 3 gives one line of weight 8, and only the first parameter is compared.
  const std::size_t common = std::min(imported.parameters.size(), exported.parameters.size());
  if (imported.parameters.size() != exported.parameters.size()) {
    const std::size_t extra =
        std::max(imported.parameters.size(), exported.parameters.size()) - common;
    parts.push_back({WholeWeight * static_cast<int>(extra),
                     "parameters: the import has " + std::to_string(imported.parameters.size()) +
                         ", the export " + std::to_string(exported.parameters.size())});
  }
  for (std::size_t index = 0; index < common; ++index) {
    if (imported.parameters[index] != exported.parameters[index]) {
      parts.push_back(TypeDifference("parameter " + std::to_string(index + 1),
                                     imported.parameters[index], exported.parameters[index]));
    }
  }
  if (imported.qualifiers != exported.qualifiers) {
    const auto isConst = [](const Signature& signature) {
      return std::find(signature.qualifiers.begin(), signature.qualifiers.end(), "const") !=
             signature.qualifiers.end();
    };
    // const on one side only, with the lists equal once const and volatile are left out, weighs 1;
    // other differences after the parameters weigh 2.
    if (isConst(imported) != isConst(exported) &&
        WithoutQualifiers(imported.qualifiers) == WithoutQualifiers(exported.qualifiers)) {
      parts.push_back({SlightWeight, std::string("const: the import is ") +
                                         (isConst(imported) ? "a const member" : "not const") +
                                         ", the export " +
                                         (isConst(exported) ? "a const member" : "not const")});
    } else {
      parts.push_back({PlainWeight, "qualifiers: the import has " + Shown(imported.qualifiers) +
                                        ", the export " + Shown(exported.qualifiers)});
    }
  }
  return parts;
}

}  // namespace

bool SameIgnoringCase(const std::string& left, const std::string& right) {
  // The sizes come first because std::equal reads as many characters from right as left has.
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(), [](char one, char other) {
           return std::tolower(static_cast<unsigned char>(one)) ==
                  std::tolower(static_cast<unsigned char>(other));
         });
}

// Expects the order access, storage, type, calling convention, name, parameters, qualifiers.
// "public: virtual int __thiscall Shape::Area(int)const" gives access "public", storage "virtual",
// type "int", scope "Shape", member "Area", one parameter and the qualifier "const".
std::optional<Signature> ParseSignature(const std::string& undecorated) {
  const std::optional<Tokens> parsed = Tokenise(undecorated);
  if (!parsed || parsed->empty()) {
    return std::nullopt;
  }
  const Tokens& tokens = *parsed;
  Signature signature;
  std::size_t at = 0;
  if (tokens.size() > 2 && tokens[1] == ":" &&
      (tokens[0] == "public" || tokens[0] == "protected" || tokens[0] == "private")) {
    signature.access = tokens[0];
    at = 2;
  }
  if (at < tokens.size() && (tokens[at] == "virtual" || tokens[at] == "static")) {
    signature.storage = tokens[at];
    ++at;
  }
  // The calling convention outside any brackets makes it a function.
  std::size_t convention = std::string::npos;
  // A convention inside brackets belongs to a function pointer: the one in "void (__cdecl*)(int)"
  // is at depth 1 and does not make the symbol a function.
  int depth = 0;
  for (std::size_t scan = at; scan < tokens.size(); ++scan) {
    if (Opens(tokens[scan])) {
      ++depth;
    } else if (Closes(tokens[scan])) {
      --depth;
    } else if (depth == 0 && IsCallingConvention(tokens[scan])) {
      convention = scan;
      break;
    }
  }
  if (convention == std::string::npos) {
    // Data: its type, then its qualified name.
    std::size_t name = tokens.size();
    // Walks back from the end over words joined by "::". In "int Outer::Value" name goes from 4 to
    // 3 at Value, to 2 at "::" and to 1 at Outer, then stops because "int" is not "::".
    while (name > at && IsWord(tokens[name - 1])) {
      --name;
      if (name > at && tokens[name - 1] == "::") {
        --name;
      } else {
        break;
      }
    }
    // Refused are symbols with no name at the end, no type before it, a backquoted special name or
    // an array. token[0] is valid because Tokenise makes no empty tokens.
    if (name == tokens.size() || name == at ||
        std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(at), tokens.end(),
                    [](const std::string& token) { return token[0] == '`' || token == "["; })) {
      return std::nullopt;
    }
    signature.type.assign(tokens.begin() + static_cast<std::ptrdiff_t>(at),
                          tokens.begin() + static_cast<std::ptrdiff_t>(name));
    SplitName(Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(name), tokens.end()),
              signature.scope, signature.member);
    return signature;
  }
  signature.function = true;
  // Empty for a constructor or destructor, where the convention follows straight after the access
  // and storage.
  signature.type.assign(tokens.begin() + static_cast<std::ptrdiff_t>(at),
                        tokens.begin() + static_cast<std::ptrdiff_t>(convention));
  signature.callingConvention = tokens[convention];
  Tokens name;
  std::size_t scan = convention + 1;
  while (scan < tokens.size() && tokens[scan] != "(") {
    name.push_back(tokens[scan]);
    // The brackets of operator() are part of the name. Both are added here and scan moves on to
    // the second, so that the step below reaches the bracket that opens the parameters.
    if (tokens[scan] == "operator" && scan + 2 < tokens.size() && tokens[scan + 1] == "(" &&
        tokens[scan + 2] == ")") {
      name.emplace_back("(");
      name.emplace_back(")");
      scan += 2;
    } else if (tokens[scan][0] == '`') {
      return std::nullopt;
    }
    ++scan;
  }
  const std::size_t close = scan < tokens.size() ? Matching(tokens, scan) : std::string::npos;
  if (name.empty() || close == std::string::npos) {
    return std::nullopt;
  }
  SplitName(name, signature.scope, signature.member);
  signature.parameters =
      SplitParameters(Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(scan) + 1,
                             tokens.begin() + static_cast<std::ptrdiff_t>(close)));
  signature.qualifiers.assign(tokens.begin() + static_cast<std::ptrdiff_t>(close) + 1,
                              tokens.end());
  return signature;
}

// Writes the fields in the order ParseSignature reads them, with spacing of its own: "int __cdecl
// Sum(int,char)" comes back as "int __cdecl Sum(int, char)".
std::string Render(const Signature& signature) {
  std::string text;
  auto add = [&text](const std::string& part) {
    if (!part.empty()) {
      text += (text.empty() ? "" : " ") + part;
    }
  };
  add(signature.access.empty() ? "" : signature.access + ":");
  add(signature.storage);
  add(Joined(signature.type));
  add(signature.callingConvention);
  std::string name =
      signature.scope.empty() ? signature.member : signature.scope + "::" + signature.member;
  if (signature.function) {
    std::string parameters;
    for (const Tokens& parameter : signature.parameters) {
      parameters += (parameters.empty() ? "" : ", ") + Joined(parameter);
    }
    // The reverse of SplitParameters, which drops a lone "void".
    name += "(" + (parameters.empty() ? std::string("void") : parameters) + ")";
  }
  add(name);
  add(Joined(signature.qualifiers));
  return text;
}

// Says "constructor" or "destructor" when the member is named after the last part of its scope, as
// in Outer::Shape::Shape. Otherwise, and for data or a function without a scope, the text is
// empty.
std::string SpecialMember(const Signature& signature) {
  if (!signature.function || signature.scope.empty()) {
    return {};
  }
  const std::size_t split = signature.scope.rfind("::");
  const std::string name =
      split == std::string::npos ? signature.scope : signature.scope.substr(split + 2);
  if (signature.member == name) {
    return "constructor";
  }
  // Relies on Joined writing no space after "~".
  return signature.member == "~" + name ? "destructor" : "";
}

std::vector<std::string> Differences(const Signature& imported, const Signature& exported) {
  std::vector<std::string> lines;
  for (Part& part : Parts(imported, exported)) {
    lines.push_back(std::move(part.line));
  }
  return lines;
}

// 0 exactly when Parts finds no difference, as every weight is above 0. A return type that differs
// only in const and another calling convention give 1 + 2 = 3.
int Distance(const Signature& imported, const Signature& exported) {
  int distance = 0;
  for (const Part& part : Parts(imported, exported)) {
    distance += part.weight;
  }
  return distance;
}

}  // namespace fitcheck
