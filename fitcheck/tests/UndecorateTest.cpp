// The fit check's reader of decorated names: LLVM's reading of each kind of
// name it meets, written out here so that the Windows build is held to it
// too; what it must refuse; and, where LLVM's demangler library is there (on
// Linux), the same reading as LLVM's of every name the framework exports and
// the plug-in imports, and of every name clang-cl makes of a corpus of
// declarations.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PeFile.h"
#include "Undecorate.h"

#ifdef QEL_FIT_LLVM_DEMANGLE
#include <llvm/Demangle/Demangle.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <random>
#endif

namespace {

using fitcheck::Undecorate;

struct Reading {
  const char* decorated;
  const char* undecorated;  // as llvm-undname writes it
};

void PrintTo(const Reading& reading, std::ostream* out) { *out << reading.decorated; }

class Readings : public ::testing::TestWithParam<Reading> {};

TEST_P(Readings, AreLlvmsOwn) {
  EXPECT_EQ(Undecorate(GetParam().decorated).value_or("none"), GetParam().undecorated);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Readings,
    ::testing::Values(
        // Name and parameter types referred back to, and a member function pointer.
        Reading{"?AddCallback@QELEventSubscriber@@UEAAHPEAVQELBaseUnknown@@PEBDP81@EAAX1PEAXPEAVQ"
                "ELNotification@@2H@Z2@Z",
                "public: virtual int __cdecl QELEventSubscriber::AddCallback(class QELBaseUnknown "
                "*, char const *, void (__cdecl QELEventSubscriber::*)(char const *, void *, class "
                "QELNotification *, void *, int), void *)"},
        Reading{"??0QELMetaClass@@QEAA@PEBDW4ENUMTypeOfClass@@PEBV0@00J@Z",
                "public: __cdecl QELMetaClass::QELMetaClass(char const *, enum ENUMTypeOfClass, "
                "class QELMetaClass const *, char const *, char const *, long)"},
        Reading{"??1QELCommand@@UEAA@XZ", "public: virtual __cdecl QELCommand::~QELCommand(void)"},
        Reading{"?GetKind@QELMetaClass@@QEBA?AW4ENUMTypeOfClass@@XZ",
                "public: enum ENUMTypeOfClass __cdecl QELMetaClass::GetKind(void) const"},
        Reading{"?RemoveAll@QELRawCollPV@@QEAAXW4MemoryHandling@QELCollec@@@Z",
                "public: void __cdecl QELRawCollPV::RemoveAll(enum QELCollec::MemoryHandling)"},
        Reading{"?GetIDsOfNames@QELBaseUnknown@@UEAAJAEBU_GUID@@PEAPEA_WIKPEAJ@Z",
                "public: virtual long __cdecl QELBaseUnknown::GetIDsOfNames(struct _GUID const &, "
                "wchar_t **, unsigned int, unsigned long, long *)"},
        Reading{"??2QELBaseUnknown@@SAPEAX_K@Z",
                "public: static void * __cdecl QELBaseUnknown::operator new(unsigned __int64)"},
        Reading{"??_UX@@SAPEAX_K@Z",
                "public: static void * __cdecl X::operator new[](unsigned __int64)"},
        Reading{"??8QELString@@QEBAHAEBV0@@Z",
                "public: int __cdecl QELString::operator==(class QELString const &) const"},
        Reading{"?GetImpl@QELBaseUnknown@@MEAAPEAV1@XZ",
                "protected: virtual class QELBaseUnknown * __cdecl QELBaseUnknown::GetImpl(void)"},
        // Calling conventions, __vectorcall among them.
        Reading{"?Size@QELRawCollPV@@QEBQHXZ",
                "public: int __vectorcall QELRawCollPV::Size(void) const"},
        Reading{"?g@@YGXM_W@Z", "void __stdcall g(float, wchar_t)"},
        // Pointers and references of every kind, and an ellipsis.
        Reading{"?f@@YAXP6AXH@Z@Z", "void __cdecl f(void (__cdecl *)(int))"},
        Reading{"?f@@YAXPEBQEBD@Z", "void __cdecl f(char const *const *)"},
        Reading{"?f@X@@QEGBAXXZ", "public: void __cdecl X::f(void) const &"},
        Reading{"?f@@YAX$$QEAH@Z", "void __cdecl f(int &&)"},
        Reading{"?f@@YAXHZZ", "void __cdecl f(int, ...)"},
        // Data.
        Reading{"?IID_QELIRUVAssociativeHighlight@@3U_GUID@@B",
                "struct _GUID const IID_QELIRUVAssociativeHighlight"},
        Reading{"?p@@3PEBDEB", "char const *p"},
        Reading{"?c@X@@1_NB", "protected: static bool const X::c"},
        Reading{"?x@ns@@3HA", "int ns::x"}, Reading{"?x@@3PEBHEA", "int const *x"},
        Reading{"?r@@3PEAHEIA", "int *__restrict r"},
        // Conversions, to a type of any kind.
        Reading{"??BX@@QEBA_NXZ", "public: bool __cdecl X::operator bool(void) const"},
        Reading{"??BX@@QEAAPEAY03HXZ", "public: int (* __cdecl X::operator int (*)[4](void))[4]"},
        Reading{
            "??BX@@QEBAP6AXH@ZXZ",
            "public: void (__cdecl * __cdecl X::operator void (__cdecl *)(int)(void) const)(int)"},
        // Function pointers around the name, wherever they are.
        Reading{"?gFnPtr@@3P6AHH@ZEA", "int (__cdecl *gFnPtr)(int)"},
        Reading{"?p@@3QEAP6AXXZEA", "void (__cdecl **const p)(void)"},
        Reading{"?f@@YAP6AHH@ZXZ", "int (__cdecl * __cdecl f(void))(int)"},
        Reading{"?f@@YAP6AP6AXH@ZD@ZH@Z", "void (__cdecl * (__cdecl * __cdecl f(int))(char))(int)"},
        Reading{"?f@@YAXA6AXH@Z$$Q6AHN@Z@Z",
                "void __cdecl f(void (__cdecl &)(int), int (__cdecl &&)(double))"},
        Reading{"?f@@YAXP6AXX_E@Z", "void __cdecl f(void (__cdecl *)(void) noexcept)"},
        Reading{"?f@X@@QEGBAXX_E", "public: void __cdecl X::f(void) const noexcept &"},
        // Pointers and references to arrays.
        Reading{"?a@@3PEAY04HEA", "int (*a)[5]"},
        Reading{"?f@@YAXAEAY07$$CBDPEAY112N@Z",
                "void __cdecl f(char const (&)[8], double (*)[2][3])"},
        Reading{"?f@@YAXPEAY01P6AXXZ@Z", "void __cdecl f(void (__cdecl *(*)[2])(void))"},
        Reading{"?f@@YAXPEAY12A@N@Z", "void __cdecl f(double (*)[3][])"},
        // Pointers to members, of data and of functions.
        Reading{"?m@@3PEQX@@HEQ1@", "int X::*m"},
        Reading{"?f@X@@2P81@EBAXH@ZEQ1@", "public: static void (__cdecl X::*X::f)(int) const"},
        // A member's own qualifiers are in the letter before its class, and
        // only there.
        Reading{"?f@@YAXPERX@@PEAH@Z", "void __cdecl f(int *const X::*)"},
        Reading{"?f@@YAXPEQX@@QEIAH@Z", "void __cdecl f(int *X::*)"},
        Reading{"?f@@YAXPEBQEQX@@NP81@EGBAHXZ@Z",
                "void __cdecl f(double X::*const *, int (__cdecl X::*)(void) const &)"},
        // Pointer qualifiers: __restrict, __unaligned, __ptr64 and __ptr32.
        Reading{"?f@@YAXPEIAHPEIFAUP@@@Z",
                "void __cdecl f(int *__restrict, struct P __unaligned *__restrict)"},
        Reading{"?f@@YAXPEFAPEAHPAH@Z", "void __cdecl f(int *__unaligned *, int *)"},
        Reading{"?f@X@@QEIFBAXXZ", "public: void __cdecl X::f(void) const __restrict __unaligned"},
        // Back-references to a namespace inside a type.
        Reading{"?Find@inner@ns@@YAPEAVDeep@12@PEAV312@0@Z",
                "class ns::inner::Deep * __cdecl ns::inner::Find(class ns::inner::Deep *, class "
                "ns::inner::Deep *)"},
        // Refused: no function or variable, a template, a C name, cut or overlong.
        Reading{"??_7QELCommand@@6B@", "none"}, Reading{"??_FQELRawCollPV@@QEAAXXZ", "none"},
        Reading{"??$f@H@@YAXH@Z", "none"}, Reading{"IID_QELIRUVAssociativeHighlight", "none"},
        Reading{"?Size@QELRawCollPV@@QEBAH", "none"},
        Reading{"?Size@QELRawCollPV@@QEBAHXZX", "none"}, Reading{"?f@@YAX9@Z", "none"},
        Reading{"", "none"}, Reading{"?", "none"},
        // Refused, though LLVM reads them: an anonymous namespace, a string
        // literal. Refused as LLVM refuses them: a pointer's qualifiers on a
        // plain variable, a type or an enumeration's underlying type LLVM does
        // not know, a volatile reference, a pointer to a member function
        // without its class after it, an array of no extents.
        Reading{"?A@?A0x43583946@@3VB@@B", "none"}, Reading{"??_C@_02PCEFGMJL@hi?$AA@", "none"},
        Reading{"?x@@3HEB", "none"}, Reading{"?f@@YAX_L@Z", "none"},
        Reading{"?f@@YAXW0X@@@Z", "none"}, Reading{"?f@@YAXBEAH@Z", "none"},
        Reading{"?x@@3P8X@@EAAXXZEA", "none"}, Reading{"?f@@YAXPBDYA@D@Z", "none"}));

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int time = 0; time < times; ++time) {
    repeated += text;
  }
  return repeated;
}

// Types inside types as deep as a declaration goes; a crafted name deeper,
// refused before the reader's recursion exhausts the stack.
TEST(Undecorate, ReadsNestedTypesAndRefusesCraftedDepth) {
  EXPECT_EQ(Undecorate("?f@@YAX" + Repeated("PEA", 12) + "H@Z").value_or("none"),
            "void __cdecl f(int " + std::string(12, '*') + ")");
  // A pointer to a function that returns a pointer to a function, and so on.
  std::string functionPointer = "X";
  for (int level = 0; level < 12; ++level) {
    functionPointer = "P6A" + functionPointer + "XZ";
  }
  EXPECT_EQ(Undecorate("?f@@YAX" + functionPointer + "@Z").value_or("none"),
            "void __cdecl f(void" + Repeated(" (__cdecl *", 12) + Repeated(")(void)", 12) + ")");
  EXPECT_FALSE(Undecorate("?f@@YAX" + Repeated("PEA", 100000) + "H@Z").has_value());
  EXPECT_FALSE(Undecorate("?f@@YAX" + Repeated("P6A", 100000) + "H@Z").has_value());
}

#ifdef QEL_FIT_LLVM_DEMANGLE
// LLVM's reading of the whole name: what it reads of a name's start alone is
// no reading of the name.
std::string LlvmReading(const std::string& decorated) {
  int status = 0;
  std::size_t read = 0;
  char* text = llvm::microsoftDemangle(decorated.c_str(), &read, nullptr, nullptr, &status);
  const bool whole =
      text != nullptr && status == llvm::demangle_success && read == decorated.size();
  const std::string reading = whole ? text : "none";
  std::free(text);
  return reading;
}

std::vector<std::string> Names(const char* path) {
  std::ifstream stream(path, std::ios::binary);
  const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(stream), {});
  fitcheck::PeFile file;
  std::string error;
  EXPECT_TRUE(fitcheck::ParsePeFile(bytes, file, error)) << path << ": " << error;
  std::vector<std::string> names;
  for (const auto& entry : file.exports) {
    names.push_back(entry.name);
  }
  for (const auto& dependency : file.dependencies) {
    for (const auto& import : dependency.imports) {
      names.push_back(import.name);
    }
  }
  return names;
}

// LLVM's reading, except for templates, anonymous namespaces and what the
// compiler makes (`vftable', `anonymous namespace', string literals and the
// like), which the fit check's reader refuses.
std::string ExpectedReading(const std::string& decorated) {
  const std::string llvm = LlvmReading(decorated);
  const bool refused = decorated.find("?$") != std::string::npos ||
                       decorated.rfind("??_C@", 0) == 0 || llvm.find('`') != std::string::npos;
  return refused ? "none" : llvm;
}

TEST(Undecorate, ReadsEveryNameOfTheFrameworkAndThePluginAsLlvmDoes) {
  int read = 0;
  for (const char* path : {QEL_FIT_FRAMEWORK, QEL_FIT_PLUGIN}) {
    for (const std::string& name : Names(path)) {
      const std::string expected = ExpectedReading(name);
      EXPECT_EQ(Undecorate(name).value_or("none"), expected) << name;
      read += expected != "none" ? 1 : 0;
    }
  }
  EXPECT_GT(read, 100);
}

// The names clang-cl makes of UndecorateCorpus.cpp's declarations, each kind
// the reader reads and a few it refuses.
std::vector<std::string> CorpusNames() {
  std::ifstream corpus(QEL_FIT_NAME_CORPUS);
  EXPECT_TRUE(corpus) << QEL_FIT_NAME_CORPUS;
  std::vector<std::string> names;
  std::string name;
  while (std::getline(corpus, name)) {
    // Leaves out the C names of the object file's sections and helpers.
    if (!name.empty() && name[0] == '?') {
      names.push_back(name);
    }
  }
  return names;
}

TEST(Undecorate, ReadsEveryNameOfTheCorpusAsLlvmDoes) {
  int read = 0;
  int refused = 0;
  for (const std::string& name : CorpusNames()) {
    const std::string expected = ExpectedReading(name);
    EXPECT_EQ(Undecorate(name).value_or("none"), expected) << name;
    (expected != "none" ? read : refused) += 1;
  }
  EXPECT_GT(read, 190);
  EXPECT_GT(refused, 10);
}

// The corpus's names altered at random (by a fixed seed): whatever the reader
// reads of them, LLVM reads the same.
TEST(Undecorate, ReadsAlteredNamesAsLlvmDoesOrNotAtAll) {
  const std::vector<std::string> names = CorpusNames();
  ASSERT_FALSE(names.empty());
  std::mt19937 random(2027);
  const std::string letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_$@?";
  int read = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string name = names[random() % names.size()];
    for (auto edits = 1 + random() % 3; edits > 0 && name.size() > 2; --edits) {
      const std::size_t at = 1 + random() % (name.size() - 1);
      const char letter = letters[random() % letters.size()];
      switch (random() % 3) {
        case 0:
          name[at] = letter;
          break;
        case 1:
          name.insert(at, 1, letter);
          break;
        default:
          name.erase(at, 1);
      }
    }
    const std::optional<std::string> reading = Undecorate(name);
    if (reading) {
      EXPECT_EQ(*reading, LlvmReading(name)) << name;
      ++read;
    }
  }
  EXPECT_GT(read, 1000);
}
#endif

}  // namespace
