// The log names of interactive feature types and of feature type codes that the performance
// log writes, and the condensed count of feature names that closes a mapping record.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

/// The log name of an interactive feature type (0 to 20); empty for the types that carry no
/// name (5, 10, 12, 18, 20) and for any other value.
KORVAXFUNC_API CString GetInteractiveTypeName(int interactiveType);

/// The log name of a feature type code (1 to 31); empty for the types that carry no name
/// (12, 15, 16, 22, 28, 29, 31) and for any other value.
KORVAXFUNC_API CString GetFeatureTypeLogName(int featureType);

/// name, "=<count>" and "," when name occurs in list (counted as substrings, left to right,
/// without overlaps); empty when it does not occur.
KORVAXFUNC_API CString CountNameOccurrences(CString list, CString name);

/// The counts of the 23 summary names in their fixed order, joined by ","; "None" when no
/// summary name occurs in list.
KORVAXFUNC_API CString SummariseFeatureNames(CString list);
