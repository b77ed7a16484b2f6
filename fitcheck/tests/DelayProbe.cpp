// A plug-in-shaped DLL that takes one host operation through a delay-loaded
// import, so that the fit check reads a delay-import table. Nothing calls it.
class __declspec(dllimport) QELRawCollPV {
 public:
  int Size() const;
};

// What the linker's delay-load thunks call; never reached.
extern "C" void* __delayLoadHelper2(const void* /*descriptor*/, void** /*address*/) {
  return nullptr;
}

extern "C" __declspec(dllexport) int ORVANE_BRIX2_INTERNAL_QELDelayProbe() { return 1; }
extern "C" __declspec(dllexport) int fctCreateQELDelayProbe(const QELRawCollPV* list) {
  return list->Size();
}
