# The table of framework DLLs linked from altered export lists, each row a
# change the fit check must report (or, for a forwarder it can follow, must
# not): qel_altered_row(NAME EXIT LIBRARY FROM TO [FROM TO]...), where NAME
# names the row and its expected report (expected/NAME.stdout), EXIT is
# qelfit's exit status, LIBRARY the DLL's file name, and each change takes
# the stand-in's export FROM out and puts TO in: "-" for none; a FROM of
# "*TEXT" changes TEXT in every name to TO; a TO holding "=" is a whole line
# of the export list, such as a forwarder ("NAME=OTHER.Name") or an export by
# ordinal alone ("NAME=QELFitPlaceholder @500 NONAME").
# Read by MakeAlteredExports.cmake and by the tests' CMakeLists.txt.
set(qel_altered_rows "")
macro(qel_altered_row name exit library)
  list(APPEND qel_altered_rows ${name})
  set(qel_altered_${name}_exit ${exit})
  set(qel_altered_${name}_library ${library})
  set(qel_altered_${name}_changes ${ARGN})
endmacro()

set(size "?Size@QELRawCollPV@@QEBAHXZ")
qel_altered_row(altered 1 QELHostFramework.dll
  # One name missing.
  "?RemoveAll@QELRawCollPV@@QEAAXW4MemoryHandling@QELCollec@@@Z" "-"
  # Another parameter type: operator[](long) for operator[](int).
  "??AQELRawCollPV@@QEBAPEAXH@Z" "??AQELRawCollPV@@QEBAPEAXJ@Z"
  # Other access: protected for public.
  "?GetImpl@QELBaseUnknown@@UEAAPEAV1@XZ" "?GetImpl@QELBaseUnknown@@MEAAPEAV1@XZ"
  # Const dropped.
  "${size}" "?Size@QELRawCollPV@@QEAAHXZ"
  # struct for class, in a parameter.
  "??0QELCommand@@QEAA@AEBVQELString@@W4QELCommandMode@@@Z"
  "??0QELCommand@@QEAA@AEBUQELString@@W4QELCommandMode@@@Z")
# Forwarders: to a DLL that is nowhere, to a name the target does not
# export, round in a loop, and one that leads to an export.
qel_altered_row(forward-to-missing-dll 1 QELHostFramework.dll
  "${size}" "${size}=QELHostMissing.QELSize")
qel_altered_row(forward-to-missing-name 1 QELHostFramework.dll
  "${size}" "${size}=QELHostFramework.QELNoSuchSize")
qel_altered_row(forward-loop 1 QELHostFramework.dll
  "${size}" "${size}=QELHostFramework.QELSizeAgain"
  "-" "QELSizeAgain=QELHostFramework.${size}")
qel_altered_row(forward-followed 0 QELHostFramework.dll
  "${size}" "${size}=QELHostFramework.QELSizeItself"
  "-" "QELSizeItself")
# The closest export by its parts: const in parameter 2 against another
# overload whose parameter 1 differs wholly; only the case; two as close;
# another calling convention.
qel_altered_row(parameter-const 1 QELHostFramework.dll
  "?AddSubscription@QELEventSubscriber@@UEAAJPEBDPEAVQELBaseUnknown@@@Z"
  "?AddSubscription@QELEventSubscriber@@UEAAJPEBDPEBVQELBaseUnknown@@@Z")
qel_altered_row(case-only 1 QELHostFramework.dll "${size}" "?size@QELRawCollPV@@QEBAHXZ")
qel_altered_row(tie 1 QELHostFramework.dll
  "${size}" "?Size@QELRawCollPV@@QEAAHXZ" "-" "?size@QELRawCollPV@@QEBAHXZ")
# A constructor missing: the others of its class are closer than those of
# any other class, and as close as each other.
qel_altered_row(constructor-missing 1 QELHostFramework.dll "??0QELString@@QEAA@PEBD@Z" "-")
qel_altered_row(vectorcall 1 QELHostFramework.dll "${size}" "?Size@QELRawCollPV@@QEBQHXZ")
# The same member elsewhere: in another class, as a static member for a free
# function, every member of a class under another class's name.
qel_altered_row(member-moved 1 QELHostFramework.dll
  "?GetPathElement@QELBaseUnknown@@QEAAPEAVQELPathElement@@XZ"
  "?GetPathElement@QELCommand@@QEAAPEAVQELPathElement@@XZ")
qel_altered_row(free-to-static 1 QELHostFramework.dll
  "?QELInstantiateComponent@@YAJPEBDAEBU_GUID@@PEAPEAX@Z"
  "?QELInstantiateComponent@QELComponent@@SAJPEBDAEBU_GUID@@PEAPEAX@Z")
qel_altered_row(class-renamed 1 QELHostFramework.dll "*QELRawCollPV@" "QELRawCollectionPV@")
# Not by that name: by ordinal alone; the C name of C++ data; the whole DLL
# under another name.
qel_altered_row(ordinal-only 1 QELHostFramework.dll
  "${size}" "QELFitSizeByOrdinal=QELFitPlaceholder @500 NONAME")
qel_altered_row(c-name 1 QELHostFramework.dll
  "?IID_QELIRUVAssociativeHighlight@@3U_GUID@@B" "IID_QELIRUVAssociativeHighlight")
qel_altered_row(renamed-framework 1 QELFramework.dll)
