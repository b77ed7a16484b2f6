// The platform's own types in the four late-binding operations, under the
// platform's names, so that the operations decorate as the platform's
// dispatch interface does. The module never looks inside them: forward
// declarations are all it needs. Identical redeclarations are valid C++, so
// the platform's headers may come before or after this one; the interface's
// forward declaration carries the platform's own guard.
#pragma once

#ifndef __ITypeInfo_FWD_DEFINED__
#define __ITypeInfo_FWD_DEFINED__
typedef struct ITypeInfo ITypeInfo;
#endif

#ifndef QEL_DISPATCH_TYPES_DEFINED
#define QEL_DISPATCH_TYPES_DEFINED
typedef struct tagDISPPARAMS DISPPARAMS;
typedef struct tagVARIANT VARIANT;
typedef struct tagEXCEPINFO EXCEPINFO;
// A locale identifier and a member identifier: the platform's DWORD and LONG.
typedef unsigned long LCID;
typedef long DISPID;
// The platform's names are wide-character strings, whatever wchar_t's size here.
typedef wchar_t OLECHAR;
#endif
