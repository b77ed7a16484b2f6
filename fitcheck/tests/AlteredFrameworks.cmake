# The table of framework DLLs linked from altered export lists, each row a
# change the fit check must report (or, for a forwarder it can follow, must
# not): qel_altered_row(NAME EXIT LIBRARY FROM TO [FROM TO]...), where NAME
# names the row and its expected report (expected/NAME.stdout), EXIT is
# qelfit's exit status, LIBRARY the DLL's file name, and each change takes
# the stand-in's export FROM out and puts TO in: "-" for none; a FROM of
# "*TEXT" changes TEXT in every name to TO; a TO holding "=" is a whole line
# of the export list, such as a forwarder ("NAME=OTHER.Name") or an export by
# ordinal alone ("NAME=QELFitPlaceholder @500 NONAME"); a FROM of "ALL" takes
# every name out.
# qel_altered_build(NAME [MACHINE X86] [PATCHES patch...] [EXTRA LIBRARY NAME...])
# builds a row otherwise: for another machine, with the linked file's bytes
# changed by PatchPe.cmake, or with a DLL beside it for x86 that exports the
# NAMEs.
# Read by MakeAlteredExports.cmake and by the tests' CMakeLists.txt.
set(qel_altered_rows "")
macro(qel_altered_row name exit library)
  list(APPEND qel_altered_rows ${name})
  set(qel_altered_${name}_exit ${exit})
  set(qel_altered_${name}_library ${library})
  set(qel_altered_${name}_changes ${ARGN})
  set(qel_altered_${name}_machine X64)
  set(qel_altered_${name}_patches "")
  set(qel_altered_${name}_extra "")
endmacro()
macro(qel_altered_build name)
  cmake_parse_arguments(qel_build "" "MACHINE" "PATCHES;EXTRA" ${ARGN})
  if(qel_build_MACHINE)
    set(qel_altered_${name}_machine ${qel_build_MACHINE})
  endif()
  set(qel_altered_${name}_patches ${qel_build_PATCHES})
  set(qel_altered_${name}_extra ${qel_build_EXTRA})
endmacro()

# The table of host folders made of the stand-in's own files, each row what
# the loader does with the whole load: qel_load_case(NAME EXIT [CORE FROM
# TO...] [NO_CORE] [FRAMEWORK_PATCHES patch...] [PLUGIN_PATCHES patch...]
# [FOLDER path]): the framework as built and a core DLL with the stand-in's
# C interface (QELHostCore.def) in the folder cases/load/NAME (or FOLDER),
# the core's names changed as in an altered row, left out with NO_CORE; the
# framework's and the plug-in's bytes changed by PatchPe.cmake; the
# expected report is expected/NAME.stdout.
set(qel_load_cases "")
macro(qel_load_case name exit)
  cmake_parse_arguments(qel_case "NO_CORE" "FOLDER" "CORE;FRAMEWORK_PATCHES;PLUGIN_PATCHES" ${ARGN})
  list(APPEND qel_load_cases ${name})
  set(qel_load_${name}_exit ${exit})
  set(qel_load_${name}_core_changes ${qel_case_CORE})
  set(qel_load_${name}_no_core ${qel_case_NO_CORE})
  set(qel_load_${name}_framework_patches ${qel_case_FRAMEWORK_PATCHES})
  set(qel_load_${name}_plugin_patches ${qel_case_PLUGIN_PATCHES})
  if(qel_case_FOLDER)
    set(qel_load_${name}_folder ${qel_case_FOLDER})
  else()
    set(qel_load_${name}_folder load/${name})
  endif()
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
# Forwarders to API sets, resolved through the system's schema: one that
# leads to the export, one to a set that does not exist, one to a real set
# that lacks the name.
qel_altered_row(forward-to-api-set 0 QELHostFramework.dll
  "${size}" "${size}=api-ms-win-core-sysinfo-l1-1-0.GetTickCount64")
qel_altered_row(forward-to-unknown-api-set 1 QELHostFramework.dll
  "${size}" "${size}=api-ms-win-qel-nothing-l1-1-0.QELSize")
qel_altered_row(forward-to-api-set-lacking-the-name 1 QELHostFramework.dll
  "${size}" "${size}=api-ms-win-core-sysinfo-l1-1-0.QELNoSuchSize")
# What the loader refuses in a framework whose names all resolve: a PE32
# image (linked for x86) with the x86-64 machine field; a forwarder into a
# DLL of the right name built for x86.
qel_altered_row(framework-pe32-header 1 QELHostFramework.dll)
qel_altered_build(framework-pe32-header MACHINE X86 PATCHES machine:8664)
qel_altered_row(forward-to-x86 1 QELHostFramework.dll "${size}" "${size}=QELHostExtra.QELSize")
qel_altered_build(forward-to-x86 EXTRA QELHostExtra.dll QELSize)
# What the loader does not refuse: an export name of 5,007 characters.
string(REPEAT "QELLongName" 455 long_name)
qel_altered_row(long-export-name 0 QELHostFramework.dll "-" "${long_name}xx")
# A framework that exports nothing at all.
qel_altered_row(exports-nothing 1 QELHostFramework.dll "ALL" "-")

# The whole load on the stand-in's files: everything resolves; the core
# missing; a name the core lacks; a name KERNEL32 lacks; the framework's
# export names out of order, so that the loader's binary search misses some;
# a name whose ordinal lies past the functions; every name on one function
# (fewer functions than names, which loads); a plug-in whose .data overlaps
# .rdata; a plug-in that names the framework without ".dll"; a host folder
# whose path is longer than 260 characters.
qel_load_case(stand-in 0)
qel_load_case(core-missing 1 NO_CORE)
qel_load_case(core-lacks-a-name 1 CORE qelcore_add_ref "-")
# GetCurrentProcessId for GetCurrentProcessIx, in hex.
qel_load_case(kernel32-lacks-a-name 1 FRAMEWORK_PATCHES
  "bytes:47657443757272656e7450726f636573734964:47657443757272656e7450726f636573734978")
qel_load_case(export-names-out-of-order 1 FRAMEWORK_PATCHES swap-names:0:67)
qel_load_case(ordinal-past-the-functions 1 FRAMEWORK_PATCHES functions:-3)
qel_load_case(names-on-one-function 0 FRAMEWORK_PATCHES one-function)
# Its report names where .rdata ends, which moves with the command's code.
qel_load_case(sections-overlap 1 PLUGIN_PATCHES section-at:.data:.rdata)
# QELHostFramework.dll for QELHostFramework, a NUL for its ".", in hex.
qel_load_case(import-without-extension 0 PLUGIN_PATCHES
  "bytes:51454c486f73744672616d65776f726b2e646c6c:51454c486f73744672616d65776f726b00646c6c")
string(REPEAT "a-folder-of-forty-characters-for-depth/" 8 deep)
qel_load_case(long-path 0 FOLDER load/${deep}long-path)
