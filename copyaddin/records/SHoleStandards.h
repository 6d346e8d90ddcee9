// The hole wizard's vocabulary as the hole records keep it: the generic hole type of a wizard
// hole type, the standard index of a standard's name, the fastener-type index of a fastener
// type's name within its standard and family, the end condition a hole is re-created with, and
// the three sets of wizard hole types that decide which of the host's values give a hole's
// sizes. Fixed tables of the host's own texts; nothing is read from a file.
#pragma once

#include "platform/classlib/CString.h"

struct IHoleWizardFeatureData;

/// The generic type of a hole-wizard hole.
enum GenericHoleType : int {
    kGenericNone = -1,
    kGenericCounterbore = 0,
    kGenericCountersink = 1,
    kGenericHole = 2,
    kGenericPipeTap = 3,
    kGenericTap = 4,
    kGenericLegacy = 5,
};

/// The generic hole type of a wizard hole type (0 to 55); -1 outside the table.
int GetGenericHoleType(int wizardHoleType);
/// The standard index of a standard's name; -1 for any other name.
int GetStandardIndex(const CString& standard);
/// The fastener-type index of the family's table (generic types 0 to 4); -1 without a row.
int GetFastenerTypeIndex(int genericHoleType, const CString& standard, const CString& fastenerType);
int GetCounterboreFastenerIndex(const CString& standard, const CString& fastenerType);
int GetCountersinkFastenerIndex(const CString& standard, const CString& fastenerType);
int GetHoleFastenerIndex(const CString& standard, const CString& fastenerType);
int GetPipeTapFastenerIndex(const CString& standard, const CString& fastenerType);
int GetTapFastenerIndex(const CString& standard, const CString& fastenerType);

/// Reads the standard, fastener type and size of a wizard hole and converts them; 1 when all
/// three are known, else 0 with the indices found so far kept.
int ReadWizardHoleStandard(IHoleWizardFeatureData* data, int genericHoleType, int& standardIndex,
                           int& fastenerTypeIndex, CString& size);
/// The end condition the hole is re-created with; -1 when the hole is not to be copied.
int GetWizardHoleEndCondition(IHoleWizardFeatureData* data, int genericHoleType, int wizardHoleType,
                              int multiBody);

int InHoleTypeSetA(int wizardHoleType);
int InHoleTypeSetB(int wizardHoleType);
int InHoleTypeSetC(int wizardHoleType);
/// 1 for the metric standard of the family: index 1 (index 8 for pipe taps).
int IsMetricStandardIndex(int genericHoleType, int standardIndex);
