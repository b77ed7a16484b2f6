// What every name of an altered framework DLL's export list stands for: the
// fit check reads export tables, and never calls what they lead to.
extern "C" void QELFitPlaceholder() {}
