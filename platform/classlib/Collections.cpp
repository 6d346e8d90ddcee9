// Run-time class records of the collection classes.
#include "platform/classlib/CMapPtrToPtr.h"
#include "platform/classlib/CMapStringToOb.h"
#include "platform/classlib/CMapStringToPtr.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CPtrList.h"
#include "platform/classlib/CStringList.h"

// Defines the run-time class record of each collection class, naming CObject as its base, so that
// IsKindOf can recognise the collections; IMPLEMENT_DYNAMIC gives no creation by class.
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
