// Declarations of every kind the reader of decorated names is meant to read,
// defined so that clang-cl writes their decorated names into the object file;
// the tests read them back both ways, by LLVM's demangler and by the reader.
// A few templates, an anonymous namespace and the compiler's own names (a
// virtual table, a deleting destructor, a guard) are here for the refusals.
// Compiled for x86-64 and never linked or run.

typedef void (*Callback)(int);
typedef int (*Handler)(char const*, void*);
// A typedef leaves no trace in a decorated name: Row* is written as a pointer to int[4], PEAY03H,
// where Y0 means one dimension and 3 means the extent 4, since the digits 0 to 9 stand for 1 to
// 10.
typedef int Row[4];
typedef decltype(nullptr) NullPointer;

namespace geometry {
struct Point {
  double x;
  double y;
};
class Shape;
// Three enumerations with different underlying types, yet clang-cl writes W4 for each of them, so
// the underlying type cannot be read back from a name.
enum Side : char { Left, Right };
enum class Flags : unsigned long long { None };
enum class Small : short { Zero };
union Value {
  int i;
  float f;
};
namespace inner {
// dllexport makes clang-cl emit the inline members although nothing calls them; without it their
// names would be absent from the object file.
class __declspec(dllexport) Deep {
 public:
  // Names are numbered as they first appear, here Touch 0, Deep 1, inner 2, geometry 3. Deep is
  // therefore written V123@ and Point as UPoint@3@.
  void Touch(Deep const&, Point*, geometry::Shape*) {}
  static int count;
};
int Deep::count = 0;
}  // namespace inner
int x = 1;
// A const variable at namespace scope has internal linkage and is dropped when unused. The extern
// declaration before it gives it external linkage, so its name is emitted; the other extern and
// const pairs below work the same way.
extern char const* const label;
char const* const label = "label";
Point origin = {0, 0};
}  // namespace geometry

using geometry::Point;

class __declspec(dllexport) Widget {
 public:
  Widget() {}
  Widget(Widget const&) {}
  Widget(Widget&&) {}
  // Being virtual, it brings in the virtual table and a deleting destructor. LLVM writes a
  // backquote in their readings, which the test takes as the mark of a name to be refused.
  virtual ~Widget() {}
  Widget& operator=(Widget const&) { return *this; }

  // Conversions, of every kind of target type.
  operator bool() const { return true; }
  operator int() { return 0; }
  operator char const*() const volatile { return nullptr; }
  operator Point() const& { return {}; }
  operator Point&() && { return geometry::origin; }
  operator Callback() const { return nullptr; }
  // The target type shows up twice in the reading, once around the whole function and once in its
  // name: int (* __cdecl Widget::operator int (*)[4](void))[4].
  operator Row*() { return nullptr; }
  operator geometry::Side() const { return geometry::Left; }

  // Every operator.
  void* operator new(unsigned long long) noexcept { return nullptr; }
  void operator delete(void*) {}
  // Static without saying so, hence SA in the name. noexcept allows the null result: a
  // new-expression then tests the pointer before it constructs anything. The parameter has to be
  // size_t, which is unsigned long long on x86-64.
  void* operator new[](unsigned long long) noexcept { return nullptr; }
  void operator delete[](void*) {}
  // A class returned by value has ?A before it, and an operator's code takes no number among the
  // names, so Widget is name 0 and the return type reads ?AV0@.
  Widget operator>>(int) const { return *this; }
  Widget operator<<(int) const { return *this; }
  bool operator!() const { return false; }
  bool operator==(Widget const&) const { return true; }
  bool operator!=(Widget const&) const { return false; }
  int& operator[](unsigned long long) { return value; }
  Widget* operator->() { return this; }
  int operator*() const { return 0; }
  Widget& operator++() { return *this; }
  Widget operator++(int) { return *this; }
  Widget& operator--() { return *this; }
  Widget operator-() const { return *this; }
  Widget operator+(Widget const&) const { return *this; }
  Widget* operator&() { return this; }
  int operator->*(int Widget::*member) { return this->*member; }
  Widget operator/(double) const { return *this; }
  Widget operator%(int) const { return *this; }
  bool operator<(Widget const&) const { return false; }
  bool operator<=(Widget const&) const { return false; }
  bool operator>(Widget const&) const { return false; }
  bool operator>=(Widget const&) const { return false; }
  Widget& operator,(Widget&) { return *this; }
  void operator()(int, ...) {}
  Widget operator~() const { return *this; }
  Widget operator^(Widget) const { return *this; }
  Widget operator|(Widget) const { return *this; }
  bool operator&&(Widget const&) const { return true; }
  bool operator||(Widget const&) const { return true; }
  Widget& operator*=(int) { return *this; }
  Widget& operator+=(int) { return *this; }
  Widget& operator-=(int) { return *this; }
  Widget& operator/=(int) { return *this; }
  Widget& operator%=(int) { return *this; }
  Widget& operator>>=(int) { return *this; }
  Widget& operator<<=(int) { return *this; }
  Widget& operator&=(int) { return *this; }
  Widget& operator|=(int) { return *this; }
  Widget& operator^=(int) { return *this; }
  int operator<=>(Widget const&) const { return 0; }
  Widget& operator co_await() { return *this; }

  // This-qualifiers.
  void Plain() {}
  void Constant() const {}
  void Changing() volatile {}
  void Both() const volatile {}
  // A reference qualifier is a letter of its own before the const and volatile letter: G for & and
  // H for &&, so this one is QEGAA and ConstantRight is QEHBA.
  void Left() & {}
  void Right() && {}
  void ConstantRight() const&& {}
  void Restricted() __restrict {}
  void Unaligned() __unaligned {}

  // Access and storage.
  static int Count() { return 0; }
  virtual int Area() const { return 0; }
  int __vectorcall Fast(float) { return 0; }

  // Members, and pointers to them, of both kinds.
  int value = 0;
  // For a static data member one digit gives the access: 2 for public as here, 1 for protected
  // (ratio), 0 for private (corner).
  static int instances;
  static int const limit;
  static int Widget::*member;
  static void (Widget::*action)(int) const;
  static Widget const volatile* volatile last;
  static int table[3][4];

 protected:
  virtual void Paint(int Widget::*, double Widget::*const*) {}
  static void Register(void (Widget::*)(), int (Widget::*)(char) const&&) {}
  static double ratio;

 private:
  // A digit in a type's place refers to an earlier parameter type, a digit inside a class name to
  // an earlier name. The list is PEAV1@, 0, PEBV1@, 1: Widget is name 1, while the lone 0 and 1
  // repeat the first and second distinct types.
  void Attach(Widget*, Widget*, Widget const*, Widget const*) {}
  static Point corner;
  // Exporting Widget does not export a class nested in it, so Part needs its own dllexport for
  // Move to be emitted.
  class __declspec(dllexport) Part {
   public:
    void Move(Part*, Widget*, Part*) {}
  };
  Part part;
};
int Widget::instances = 0;
int const Widget::limit = 10;
int Widget::*Widget::member = &Widget::value;
void (Widget::*Widget::action)(int) const = nullptr;
Widget const volatile* volatile Widget::last = nullptr;
int Widget::table[3][4];
double Widget::ratio = 0.5;
Point Widget::corner = {};

// Pointers and references to arrays, in every position.
void TakeArrayPointer(int (*)[10]) {}
void TakeArrayReference(int (&)[3]) {}
// The const belongs to the array's elements and is written after the extents, with $$C before it:
// AEAY07$$CBD.
void TakeConstArrayReference(char const (&)[8]) {}
void TakeTwoDimensions(double (*)[2][3]) {}
void TakeArrayOfPointers(int* (*)[5]) {}
void TakeArrayRvalue(Point (&&)[2]) {}
void TakeRow(Row*, Row&) {}
int (*ReturnArrayPointer())[4] { return nullptr; }
int (&ReturnArrayReference())[4] {
  // A local static's name contains its function's whole name, which LLVM sets off with a
  // backquote, so this is one more name to be refused.
  static int row[4];
  return row;
}
int (*arrayPointer)[5] = nullptr;
extern int (*const constArrayPointer)[6];
int (*const constArrayPointer)[6] = nullptr;
int array[7];
// An array variable is named as a pointer to its first element, so the outermost extent is lost:
// this one reads int (*matrix)[3].
int matrix[2][3];
Point points[2];
char const* names[3];
void (*callbacks[4])(int);

// Pointers to members, as variables and parameters.
int Widget::*dataMember = nullptr;
extern int Widget::*const constDataMember;
int Widget::*const constDataMember = nullptr;
// After the member's type, the name of such a variable gives the class once more, as a
// back-reference: EQ1@, where Widget is name 1.
Point Widget::*pointMember = nullptr;
int (Widget::*memberFunction)() const = nullptr;
extern void (Widget::*const constMemberFunction)(int, ...);
void (Widget::*const constMemberFunction)(int, ...) = nullptr;
void (Widget::** memberFunctionPointer)(int) = nullptr;
void TakeDataMember(int Widget::*, Point Widget::*, int Widget::*) {}
void TakeMemberFunction(void (Widget::*)(int) volatile, int (Widget::*)() const&) {}
int Widget::*ReturnDataMember() { return nullptr; }
void (Widget::*ReturnMemberFunction())(int) const { return nullptr; }

// Pointer qualifiers.
void TakeRestricted(int* __restrict, char const* __restrict) {}
void TakeUnaligned(int __unaligned*, Point __unaligned* __restrict) {}
// __ptr32 leaves out the E of a 64-bit pointer: PAH against PEAH.
void TakePointerSizes(int* __ptr64, int* __ptr32, int* __ptr32 __uptr, int* __ptr32 __sptr) {}
// The pointer's own qualifiers do show in a parameter: P for none, Q for const, R for volatile, S
// for both.
void TakeQualifiedPointers(int* const, int* volatile, int* const volatile, int const* const*) {}
void TakeRestrictedReference(int& __restrict) {}
int* __restrict restrictedPointer = nullptr;
int __unaligned* unalignedPointer = nullptr;
int* __ptr32 narrowPointer = nullptr;
int* const volatile* volatile qualifiedPointer = nullptr;

// References to functions and function pointers in every position.
void TakeFunctionReference(void (&)(int)) {}
void TakeFunctionRvalue(int (&&)(double)) {}
void TakeFunctionPointers(Callback, Handler, int (*)(int (*)(char))) {}
void TakeFunctionPointerPointer(void (**)(void), void (*const*)(int)) {}
void TakeNoexceptPointer(void (*)() noexcept) {}
void TakeVariadicPointer(int (*)(char const*, ...)) {}
int (*ReturnFunctionPointer())(int) { return nullptr; }
Callback ReturnCallback(Handler) { return nullptr; }
// The name runs from the outermost result inwards, P6AP6AXH@ZD@ZH@Z, while the reading has to wrap
// each pointer around the function's name: void (__cdecl * (__cdecl * __cdecl
// ReturnFunctionPointerPointer(int))(char))(int).
void (*(*ReturnFunctionPointerPointer(int))(char))(int) { return nullptr; }
void Sink(int) {}
void (&ReturnFunctionReference())(int) { return Sink; }
int (*gFnPtr)(int) = nullptr;
extern void (** const gFnPtrPtr)(void);
void (** const gFnPtrPtr)(void) = nullptr;
extern void (*const gConstFnPtr)(void);
void (*const gConstFnPtr)(void) = nullptr;
void (*(*gFnReturningFnPtr)(int))(char) = nullptr;
void (&gFnRef)(int) = Sink;
void __vectorcall VectorPointerTarget(float) {}
void(__vectorcall* gVectorFnPtr)(float) = &VectorPointerTarget;

// Back-references of every kind: names, types, namespaces inside types.
namespace geometry {
void Join(Shape*, Shape*, Point*, Point*, inner::Deep*, inner::Deep const*) {}
void Near(Point, Point, Side, Side, Value, Value) {}
namespace inner {
void Walk(Deep*, geometry::Point*, Deep*, geometry::Point*) {}
// A return type takes no number among the parameter types, so the first parameter is spelled out
// as PEAV312@ and only the second is 0.
Deep* Find(Deep*, geometry::inner::Deep*) { return nullptr; }
}  // namespace inner
}  // namespace geometry
// Only ten parameter types get numbers. The ten from char const* to double* fill 0 to 9; bool* is
// the eleventh, so its second appearance is written in full, while the repeated char const*,
// wchar_t const* and int* become 0, 1 and 2.
void Many(char const*, wchar_t const*, int*, unsigned*, long*, unsigned long*, short*,
          unsigned short*, float*, double*, bool*, char const*, wchar_t const*, int*, bool*) {}
// The parameters of an inner function type take numbers before that type does: Callback is 0, then
// char const* 1 and void* 2 inside Handler, and Handler itself 3.
void Fns(Callback, Callback, Handler, Handler) {}
void Arrays(int (*)[2], int (*)[2], int (&)[2]) {}
void Members(int Widget::*, int Widget::*, void (Widget::*)(), void (Widget::*)()) {}

// Plain variables of every kind, and primitive types.
namespace settings {
int x = 0;
unsigned long long big = 0;
extern bool const enabled;
bool const enabled = true;
volatile int counter = 0;
extern double const volatile clock;
double const volatile clock = 0;
geometry::Flags flags = geometry::Flags::None;
geometry::Small small = geometry::Small::Zero;
geometry::Value value = {};
int& reference = x;
// The cast makes the reference bind to x itself, so no temporary object with a name of its own is
// created.
int&& temporary = static_cast<int&&>(x);
NullPointer nothing = nullptr;
}  // namespace settings
void Primitives(signed char, unsigned char, char, short, unsigned short, long, unsigned long,
                long long, unsigned long long, float, double, long double, bool, wchar_t, char8_t,
                char16_t, char32_t, NullPointer) {}
void Unnamed(...) {}
void Ellipsis(int, ...) {}
void NoParameters() {}
void Noexcept() noexcept {}
Point const ReturnConst() { return {}; }
Point const volatile* ReturnPointer() { return nullptr; }
void Overloaded(int) {}
void Overloaded(Point) {}
extern "C++" void __regcall Register(int) {}
int __vectorcall Vector(double, float) { return 0; }
static void Internal(int) {}
// A static function is emitted only if something uses it; this call keeps Internal in the object
// file.
void UseInternal() { Internal(0); }

// More of every kind: a literal operator, members of a nested class and of
// a class in a namespace, function pointers in members and in pointers to
// members, and the qualifiers of a variable's pointer.
int operator""_units(unsigned long long) { return 0; }
namespace geometry {
int operator""_metres(long double) { return 0; }
struct __declspec(dllexport) Grid {
  static Point (*project)(Point const&, double);
  static Callback const handlers[2];
  static int Grid::*column;
  int (*Lookup(Side) const)[4] { return nullptr; }
  Callback Select(Callback, Handler, Callback) const { return nullptr; }
  void Fill(Value*, Grid*, Value*, Grid const&) {}
  int cells[4];
};
Point (*Grid::project)(Point const&, double) = nullptr;
Callback const Grid::handlers[2] = {};
int Grid::*Grid::column = nullptr;
}  // namespace geometry
void (*Widget::*callbackMember)(int) = nullptr;
int (Widget::* (*chooseMember)(bool))(char) const&& = nullptr;
int const* volatile __restrict restrictedVolatile = nullptr;
extern char const __unaligned* const unalignedConst;
char const __unaligned* const unalignedConst = nullptr;
extern Point const (&pointRow)[2];
Point const (&pointRow)[2] = reinterpret_cast<Point const (&)[2]>(geometry::origin);
unsigned char big[0x1234];
// Extents above 10 are written in hexadecimal with the letters A to P for 0 to 15 and closed by @,
// so [3][0x20] is Y12CA@.
double (*matrixPointer)[3][0x20] = nullptr;
void TakeNested(void (*)(void (*)(int), int (&)[2]), Callback, int (&)[2]) {}
void TakeVolatileMember(int volatile Widget::*, int const Widget::*const) {}
void TakeMemberOfPoint(double Point::*, double geometry::inner::Deep::*, Point Point::*) {}
Widget const& (Widget::*ReturnMemberPointer(int))(Widget const&) { return nullptr; }
void(__vectorcall* ReturnVectorPointer())(float) { return &VectorPointerTarget; }

// Refused: templates, an anonymous namespace, what the compiler makes.
template <typename T>
void Generic(T) {}
// A template has no code until it is instantiated; this line, like the one for Box below, makes
// clang-cl emit a name with ?$ in it, the mark the test looks for.
template void Generic<int>(int);
template <typename T>
struct Box {
  T content;
  void Open() {}
};
template struct Box<char>;
namespace {
int hidden = 0;
}
// Keeps hidden in the object file, since an unused variable in an anonymous namespace would be
// dropped. UseHidden itself has an ordinary name that is read.
int* UseHidden() { return &hidden; }
int& Counted() {
  static int counter = 0;
  return counter;
}
Widget* MakeWidget() { return new Widget; }
void DestroyWidget(Widget* widget) { delete widget; }
