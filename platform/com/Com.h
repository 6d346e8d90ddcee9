// The whole COM layer in one include: identifiers, interfaces, strings, VARIANTs, arrays,
// smart pointers, the implementation helpers and the class registry.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComClassFactory.h"
#include "platform/com/ComInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComTypes.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/Guid.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
