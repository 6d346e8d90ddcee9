// Feature type-name tables and the summary of feature names.
#include "modeler/FeatureTypeNames.h"

#include <array>

namespace {

/// The order in which a summary counts the feature log names.
constexpr std::array<const wchar_t*, 23> kSummaryOrder = {
    L"BossExtrude",   L"BossRevolve",     L"BossThicken",   L"CutExtrude",   L"CutRevolve", L"CutThicken",
    L"BaseRevolve",   L"BaseExtrude",     L"Fillet-Round",  L"Chamfer",      L"WizardHoles", L"Rib",
    L"Draft",         L"LinearPattern",   L"CircularPattern", L"SketchPattern", L"Shell",    L"BaseFlange",
    L"SketchedBend",  L"EdgeFlange",      L"HemFlange",     L"Sweep",        L"MiterFlange"};

} // namespace

// These codes are numbered apart from those of GetFeatureTypeLogName: 2 is a fillet here but a cut
// extrusion there, so a code must go to the function of its own kind.
CString GetInteractiveTypeName(int interactiveType) {
    switch (interactiveType) {
    case 0: return L"BossExtrude";
    case 1: return L"CutExtrude";
    case 2: return L"Fillet-Round";
    case 3: return L"Chamfer";
    case 4: return L"Draft";
    case 6: return L"CutRevolve";
    // Singular here, whereas GetFeatureTypeLogName and the summary table use the plural.
    case 7: return L"WizardHole";
    case 8: return L"Volume";
    case 9: return L"Rib";
    case 11: return L"Shell";
    case 13: return L"BaseFlange";
    case 14: return L"SketchedBend";
    case 15: return L"EdgeFlange";
    case 16: return L"HemFlange";
    case 17: return L"Sweep";
    case 19: return L"MiterFlange";
    default: return CString();
    }
}

// Each name returned here also stands in kSummaryOrder with the same spelling. A new name must be
// added there too, or the summary will not count it.
CString GetFeatureTypeLogName(int featureType) {
    switch (featureType) {
    case 1: return L"BossExtrude";
    case 2: return L"CutExtrude";
    case 3: return L"Fillet-Round";
    case 4: return L"Chamfer";
    // The variable-radius fillet is a fillet: counted with the fillets, not as a sketched bend.
    case 23: return L"Fillet-Round";
    case 5: return L"BossRevolve";
    case 6: return L"CutRevolve";
    case 7: return L"WizardHoles";
    case 8: return L"CutThicken";
    case 9: return L"BossThicken";
    case 10: return L"BaseRevolve";
    case 11: return L"BaseExtrude";
    case 13: return L"Draft";
    case 14: return L"Rib";
    case 17: return L"LinearPattern";
    case 18: return L"CircularPattern";
    case 19: return L"Shell";
    case 20: return L"SketchPattern";
    case 21: return L"BaseFlange";
    case 24: return L"SketchedBend";
    case 25: return L"EdgeFlange";
    case 26: return L"HemFlange";
    case 27: return L"Sweep";
    case 30: return L"MiterFlange";
    default: return CString();
    }
}

CString CountNameOccurrences(CString list, CString name) {
    // An empty name would match everywhere; it names no feature.
    if (name.IsEmpty()) return CString();
    // Replace is used for its return value, the number of replacements; list is a by-value copy,
    // so the caller's text stays intact. "Rib,Draft,Rib" with name "Rib" gives 2 and the result
    // "Rib=2,".
    const int count = list.Replace(name, L"*");
    if (count <= 0) return CString();
    CString result = name;
    result.AppendFormat(L"=%d", count);
    result += L",";
    return result;
}

CString SummariseFeatureNames(CString list) {
    CString summary;
    // No name in the table is contained in another, so counting substrings does not credit one
    // entry to two names.
    for (const wchar_t* name : kSummaryOrder) summary += CountNameOccurrences(list, name);
    if (summary.IsEmpty()) return L"None";
    // Drops the trailing comma: "Draft,Rib,Rib" builds "Rib=2,Draft=1," in table order and returns
    // "Rib=2,Draft=1".
    return summary.Left(summary.GetLength() - 1);
}
