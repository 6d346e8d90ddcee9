// The texts of the performance records that the application hands to the host's usage log:
// "<KORVATH>", "CMD:" and the command, its options ("OPTION:" and a text each), "</KORVATH>".
// Each maker reads the option switches as they stand when it is called.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

#include <vector>

/// The pattern kinds that pattern recognition names in its records.
enum class KVPatternKind { Linear, Rectangular, Circular, Sketch, Mirror };

/// The options dialog was confirmed: file choice, creation list, check list and open-part text.
KORVAXFUNC_API CString MakeSetOptionsRecord();
/// Automatic recognition starts: standard or sheet-metal, and the kinds switched on.
KORVAXFUNC_API CString MakeAutomaticRecognitionRecord();
/// Interactive recognition of one feature starts: standard or sheet-metal, and the log name
/// of the interactive type.
KORVAXFUNC_API CString MakeInteractiveRecognitionRecord(int interactiveType);
/// A pattern was recognised from a selection.
KORVAXFUNC_API CString MakeInteractivePatternRecord(KVPatternKind kind);
/// Patterns were recognised automatically.
KORVAXFUNC_API CString MakeAutomaticPatternRecord(KVPatternKind kind);

/// The feature count of the mapping record: the interactively recognised features when
/// creation starts, 1 less when automatic recognition is on, no feature was recognised
/// automatically and no local edit recognition runs, 1 more when automatic recognition is off
/// and features were recognised automatically.
KORVAXFUNC_API int GetMapFeaturesCount(int interactiveFeatureCount, int recognisedFeatureCount);
/// The recognised features were created: their count, and partial recognition when the list
/// of automatically recognised features is empty, else full recognition.
KORVAXFUNC_API CString MakeMapFeaturesRecord(int count, int recognisedFeatureCount);
/// The condensed names of the created features: the log names of the type codes (the
/// interactively recognised features first, each generic interactive feature already given
/// as the fillet 3 or chamfer 4 it is), joined by "," ("None" without names), then counted
/// by SummariseFeatureNames.
KORVAXFUNC_API CString MakeFeatureSummary(const std::vector<int>& featureTypes);
/// Right after the mapping record: the feature summary.
KORVAXFUNC_API CString MakeListRecognizedFeaturesRecord(const CString& featureSummary);
