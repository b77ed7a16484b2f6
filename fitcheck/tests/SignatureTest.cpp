// Undecorated names taken apart and compared: both undecorators' spellings of
// a name give the same parts, and each kind of difference is named exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Signature.h"

namespace {

using fitcheck::ParseSignature;
using fitcheck::Render;

// One row of the first test: two spellings of one name and the parts both must yield. The scope is
// empty for a name outside any class, and the parameter count is 0 both for a (void) list and for
// data.
struct Spelling {
  // Also the exact text Render must give back, so its spacing counts: a comma is followed by a
  // space, and stars stand together as in **.
  const char* llvm;     // LLVM's demangler
  const char* dbghelp;  // the system's undecorator, __ptr64 and all
  const char* scope;
  const char* member;
  std::size_t parameters;
};

class Spellings : public ::testing::TestWithParam<Spelling> {};

// Parses both spellings, renders each back to LLVM's text, then checks the parts. Scope, member
// and count are read from the LLVM parse alone; the empty result of Differences carries them over
// to the other parse.
TEST_P(Spellings, GiveTheSamePartsAndTheFirstSpellingBack) {
  const Spelling& spelling = GetParam();
  const auto llvm = ParseSignature(spelling.llvm);
  const auto dbghelp = ParseSignature(spelling.dbghelp);
  // ASSERT rather than EXPECT, since the lines below dereference both optionals and must not run
  // on an empty one.
  ASSERT_TRUE(llvm.has_value());
  ASSERT_TRUE(dbghelp.has_value());
  EXPECT_EQ(Render(*llvm), spelling.llvm);
  // The system's spelling must come out as LLVM's: struct ITypeInfo * __ptr64 * __ptr64 is
  // rendered as struct ITypeInfo **, and )const __ptr64 as ) const.
  EXPECT_EQ(Render(*dbghelp), spelling.llvm);
  EXPECT_EQ(llvm->scope, spelling.scope);
  EXPECT_EQ(llvm->member, spelling.member);
  EXPECT_EQ(llvm->parameters.size(), spelling.parameters);
  // The parsed parts must compare equal too, or one name read by two undecorators would be
  // reported as a mismatch.
  EXPECT_TRUE(fitcheck::Differences(*llvm, *dbghelp).empty());
}

// The rows cover what makes splitting hard. AddCallback has seven commas between its outer
// parentheses, but four belong to the member function pointer's own list, so three separate
// parameters and the count is 4. The name operator new keeps its space, the constructor and
// destructor have no return type, QELInstantiateComponent has no class, and the last row has
// neither calling convention nor parameter list.
INSTANTIATE_TEST_SUITE_P(
    Names, Spellings,
    ::testing::Values(
        Spelling{"public: virtual long __cdecl QELBaseUnknown::GetTypeInfo(unsigned int, unsigned "
                 "long, struct ITypeInfo **)",
                 "public: virtual long __cdecl QELBaseUnknown::GetTypeInfo(unsigned int,unsigned "
                 "long,struct ITypeInfo * __ptr64 * __ptr64) __ptr64",
                 "QELBaseUnknown", "GetTypeInfo", 3},
        Spelling{"public: int __cdecl QELRawCollPV::Size(void) const",
                 "public: int __cdecl QELRawCollPV::Size(void)const __ptr64", "QELRawCollPV",
                 "Size", 0},
        Spelling{"public: virtual int __cdecl QELEventSubscriber::AddCallback(class QELBaseUnknown "
                 "*, char const *, void (__cdecl QELEventSubscriber::*)(char const *, void *, "
                 "class QELNotification *, void *, int), void *)",
                 "public: virtual int __cdecl QELEventSubscriber::AddCallback(class "
                 "QELBaseUnknown * __ptr64,char const * __ptr64,void (__cdecl "
                 "QELEventSubscriber::*)(char const * __ptr64,void * __ptr64,class "
                 "QELNotification * __ptr64,void * __ptr64,int) __ptr64,void * __ptr64) __ptr64",
                 "QELEventSubscriber", "AddCallback", 4},
        Spelling{"public: int __cdecl QELString::operator==(class QELString const &) const",
                 "public: int __cdecl QELString::operator==(class QELString const & __ptr64)const "
                 "__ptr64",
                 "QELString", "operator==", 1},
        Spelling{"public: void * __cdecl QELRawCollPV::operator[](int) const",
                 "public: void * __ptr64 __cdecl QELRawCollPV::operator[](int)const __ptr64",
                 "QELRawCollPV", "operator[]", 1},
        Spelling{"public: static void * __cdecl QELBaseUnknown::operator new(unsigned __int64)",
                 "public: static void * __ptr64 __cdecl QELBaseUnknown::operator new(unsigned "
                 "__int64)",
                 "QELBaseUnknown", "operator new", 1},
        Spelling{"public: __cdecl QELCommand::QELCommand(class QELString const &, enum "
                 "QELCommandMode)",
                 "public: __cdecl QELCommand::QELCommand(class QELString const & __ptr64,enum "
                 "QELCommandMode) __ptr64",
                 "QELCommand", "QELCommand", 2},
        Spelling{"public: virtual __cdecl QELCommand::~QELCommand(void)",
                 "public: virtual __cdecl QELCommand::~QELCommand(void) __ptr64", "QELCommand",
                 "~QELCommand", 0},
        Spelling{"long __cdecl QELInstantiateComponent(char const *, struct _GUID const &, void "
                 "**)",
                 "long __cdecl QELInstantiateComponent(char const * __ptr64,struct _GUID const & "
                 "__ptr64,void * __ptr64 * __ptr64)",
                 "", "QELInstantiateComponent", 3},
        Spelling{"struct _GUID const IID_QELIRUVAssociativeHighlight",
                 "struct _GUID const IID_QELIRUVAssociativeHighlight", "",
                 "IID_QELIRUVAssociativeHighlight", 0}));

// Each text must yield an empty optional instead of a partly filled signature: a vftable and an
// adjustor thunk, both marked by a backquote, the empty text, and a calling convention with no
// name after it.
TEST(Signature, WhatIsNoFunctionOrVariableIsNotTakenApart) {
  for (const char* text : {"const QELCommand::`vftable'",
                           "[thunk]:public: virtual void __cdecl "
                           "QELCommand::Reset`adjustor{8}'(void)",
                           "", "__cdecl"}) {
    EXPECT_FALSE(ParseSignature(text).has_value()) << text;
  }
}

// One row of the second test. Import and export are not interchangeable: the expected lines word
// them by role, so swapping the two texts changes the lines.
struct Difference {
  // Becomes the last part of the test's name through the lambda that ends the list of rows, so it
  // must be unique and hold only letters, digits or underscores, as GoogleTest demands.
  const char* name;
  const char* imported;
  const char* exported;
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Difference; without it a failing row would be shown as raw bytes.
void PrintTo(const Difference& difference, std::ostream* out) { *out << difference.name; }

// Has the same name as the function under test, which is why the tests write fitcheck::Differences
// in full.
class Differences : public ::testing::TestWithParam<Difference> {};

TEST_P(Differences, NameEachPartThatDiffers) {
  const Difference& row = GetParam();
  const auto imported = ParseSignature(row.imported);
  const auto exported = ParseSignature(row.exported);
  ASSERT_TRUE(imported.has_value());
  ASSERT_TRUE(exported.has_value());
  // Compares whole vectors, so a missing line, an extra one or another order fails as much as a
  // wrong word.
  EXPECT_EQ(fitcheck::Differences(*imported, *exported), row.lines);
}

// Rows with one expected line also show what must stay unsaid. FunctionOrData reports the kind but
// not the calling convention that only the export has; DestructorOfAnotherClass reports A and B
// but not ~A against ~B; ParameterCount gives the counts 1 and 2 without a line for the added int.
// Parameters are numbered from 1. Two rows fix the order of lines: class, access, virtual or
// static in FreeToStatic; access, return type, parameters, const in SeveralAtOnce.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Differences,
    ::testing::Values(
        Difference{"Access",
                   "public: virtual class QELBaseUnknown * __cdecl X::GetImpl(void)",
                   "protected: virtual class QELBaseUnknown * __cdecl X::GetImpl(void)",
                   {"access: the import is public, the export protected"}},
        Difference{"Const",
                   "public: int __cdecl X::Size(void) const",
                   "public: int __cdecl X::Size(void)",
                   {"const: the import is a const member, the export not const"}},
        Difference{"ParameterType",
                   "public: void * __cdecl X::operator[](int) const",
                   "public: void * __cdecl X::operator[](long) const",
                   {"parameter 1: the import has int, the export long"}},
        Difference{"ParameterConst",
                   "public: void __cdecl X::SetName(class QELString const &)",
                   "public: void __cdecl X::SetName(class QELString &)",
                   {"parameter 1, const: the import has class QELString const &, the export "
                    "class QELString &"}},
        Difference{"ClassOrStruct",
                   "public: __cdecl X::X(class QELString const &, enum QELCommandMode)",
                   "public: __cdecl X::X(struct QELString const &, enum QELCommandMode)",
                   {"parameter 1, class or struct: the import has class QELString const &, the "
                    "export struct QELString const &"}},
        Difference{"ReturnType",
                   "public: virtual class QELString __cdecl X::GetPrompt(void)",
                   "public: virtual class QELString & __cdecl X::GetPrompt(void)",
                   {"return type: the import has class QELString, the export class QELString &"}},
        Difference{"ParameterCount",
                   "public: int __cdecl X::Append(void *)",
                   "public: int __cdecl X::Append(void *, int)",
                   {"parameters: the import has 1, the export 2"}},
        Difference{"VirtualOrNot",
                   "public: virtual void __cdecl X::Reset(void)",
                   "public: void __cdecl X::Reset(void)",
                   {"virtual or static: the import is virtual, the export neither"}},
        Difference{"FunctionOrData",
                   "public: static int X::Count",
                   "public: static int __cdecl X::Count(void)",
                   {"kind: the import is data, the export a function"}},
        Difference{"NameCase",
                   "public: int __cdecl X::Size(void) const",
                   "public: int __cdecl X::size(void) const",
                   {"name, only in case: the import's is Size, the export's size"}},
        Difference{"OtherClass",
                   "public: class P * __cdecl A::GetPathElement(void)",
                   "public: class P * __cdecl B::GetPathElement(void)",
                   {"class: the import's is A, the export's B"}},
        Difference{"ClassCase",
                   "public: int __cdecl Xy::Size(void) const",
                   "public: int __cdecl XY::Size(void) const",
                   {"class, only in case: the import's is Xy, the export's XY"}},
        Difference{"FreeToStatic",
                   "long __cdecl Make(char const *)",
                   "public: static long __cdecl B::Make(char const *)",
                   {"class: the import is no member, the export a member of B",
                    "access: the import is not a member, the export public",
                    "virtual or static: the import is neither, the export static"}},
        Difference{"DestructorOfAnotherClass",
                   "public: __cdecl A::~A(void)",
                   "public: __cdecl B::~B(void)",
                   {"class: the import's is A, the export's B"}},
        Difference{"CallingConvention",
                   "public: int __cdecl X::Size(void) const",
                   "public: int __vectorcall X::Size(void) const",
                   {"calling convention: the import has __cdecl, the export __vectorcall"}},
        Difference{"SeveralAtOnce",
                   "public: int __cdecl X::Find(char const *) const",
                   "protected: long __cdecl X::Find(char *)",
                   {"access: the import is public, the export protected",
                    "return type: the import has int, the export long",
                    "parameter 1, const: the import has char const *, the export char *",
                    "const: the import is a const member, the export not const"}}),
    [](const ::testing::TestParamInfo<Difference>& row) { return row.param.name; });

// Of two overloads, the one whose parameter differs only in const is closer
// than the one whose parameter is another type, and a slight difference in
// two parts weighs less than one whole difference.
TEST(Signature, ASlightDifferenceWeighsLessThanAWholeOne) {
  // Dereferences both parses unchecked, so a text given to it must be one that ParseSignature
  // accepts. The import comes first.
  const auto distance = [](const char* imported, const char* exported) {
    return fitcheck::Distance(*ParseSignature(imported), *ParseSignature(exported));
  };
  const char* import = "public: virtual long __cdecl X::Add(char const *, class B *)";
  EXPECT_EQ(distance(import, import), 0);
  const int constOnly =
      distance(import, "public: virtual long __cdecl X::Add(char const *, class B const *)");
  // Here the first parameter turns from char const * into struct _GUID const &, while the second
  // stays equal, so the type is the only thing weighed.
  const int otherType =
      distance(import, "public: virtual long __cdecl X::Add(struct _GUID const &, class B *)");
  EXPECT_LT(constOnly, otherType);
  // Two slight differences at once, X to x in the class and Add to add in the member, must still
  // sum to less than the one replaced type.
  EXPECT_LT(distance(import, "public: virtual long __cdecl x::add(char const *, class B *)"),
            otherType);
  // Leaving out class B * must cost more than adding a const to it; how it compares with a
  // replaced type is left open.
  EXPECT_GT(distance(import, "public: virtual long __cdecl X::Add(char const *)"), constOnly);
}

}  // namespace
