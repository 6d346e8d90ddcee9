// The performance record texts, from the option switches of the document and application.
#include "core/KVPerformanceRecords.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "modeler/FeatureTypeNames.h"

#include <initializer_list>
#include <utility>

namespace {

/// The items whose condition holds, joined by ","; "None" when none holds.
CString JoinItems(std::initializer_list<std::pair<bool, const wchar_t*>> items) {
    CString list;
    for (const auto& [applies, name] : items) {
        if (!applies) continue;
        // The comma is added only once something is listed, so skipped items leave no stray
        // separator: false, true, true over A, B, C gives "B,C".
        if (!list.IsEmpty()) list += L",";
        list += name;
    }
    return list.IsEmpty() ? CString(L"None") : list;
}

// The Make...Record functions return their text through here, so the frame is defined in one
// place.
CString Framed(const CString& body) { return CString(L"<KORVATH>") + body + L"</KORVATH>"; }

// Both texts end in a space, which parts them from the "OPTION:" that the callers append next.
const wchar_t* RecognitionFamily() { return KVDocument::m_bRecognizeSheetMetal == 1 ? L"SheetMetal " : L"Standard "; }

const wchar_t* PatternName(KVPatternKind kind) {
    switch (kind) {
    case KVPatternKind::Linear: return L"Linear Pattern";
    case KVPatternKind::Rectangular: return L"Rectangular Pattern";
    case KVPatternKind::Circular: return L"Circular Pattern";
    case KVPatternKind::Sketch: return L"Sketch Pattern";
    case KVPatternKind::Mirror: return L"Mirror Pattern";
    }
    // Reached only by a value outside the enumeration; the record then ends in a bare "OPTION:".
    return L"";
}

} // namespace

CString MakeSetOptionsRecord() {
    CString body = L"CMD:SetOptions ";
    body += KVDocument::m_bCreateFreshPartDocument == 1 ? L"OPTION:NewFile " : L"OPTION:OverwriteFile ";
    // The file choice already ends in a space and this text starts with one, so the record holds
    // two spaces here.
    body += L" OPTION:";
    body += JoinItems({{KVDocument::m_bAddConstraintsToSketch == 1, L"AddSketchConstraints"},
                       {KVDocument::m_bAllowFailedFeatureCreation == 1, L"AllowFailedFeatureCreation"},
                       {KVDocument::m_bPerformBodyDiff == 1, L"PerformBodyDiffCheck"},
                       {KVDocument::m_bAllowWizardHoleRecognition == 1, L"AllowWizardHoleRecognition"}});
    body += L" OPTION:";
    // This list names the checks that are switched off, hence the comparison with 0 where the list
    // above compares with 1.
    body += JoinItems({{KVDocument::m_bPerformBodyCheck == 0, L"NoBodyCheck"},
                       {KVDocument::m_bPerformFeatureIntrusionCheck == 0, L"NoFeatureIntrusionCheck"}});
    body += L" OPTION:";
    body += KVAPP::m_bExtractFeaturesOnOpenPart == 1 ? L"PromptFeatureRecognitionOnOpenPart" : L"None";
    return Framed(body);
}

CString MakeAutomaticRecognitionRecord() {
    const bool sheetMetal = KVDocument::m_bRecognizeSheetMetal == 1;
    const bool basic = KVDocument::m_bRecognizeBasicFeatures == 1;
    CString body = L"CMD:RecognizeFeatures OPTION:Automatic OPTION:";
    body += RecognitionFamily();
    body += L"OPTION:";
    // Volume needs basic features as well, Fillets_Chamfers drops out for sheet metal, and the
    // last two need sheet metal. With every switch at 1 the list is
    // "Extrudes,Volume,Revolves,Holes,Ribs,BaseFlange,Sketched-Bends".
    body += JoinItems({{basic, L"Extrudes"},
                       {KVDocument::m_bAddRemoveVolumes == 1 && basic, L"Volume"},
                       {KVDocument::m_bRecognizeRevolves == 1, L"Revolves"},
                       {KVDocument::m_bRecognizeHoles == 1, L"Holes"},
                       {KVDocument::m_bRecognizeChamFil == 1 && !sheetMetal, L"Fillets_Chamfers"},
                       {KVDocument::m_bRecoginzeRibFeatures == 1, L"Ribs"},
                       {KVDocument::m_bRecognizeBaseFlange == 1 && sheetMetal, L"BaseFlange"},
                       {KVDocument::m_bRecognizeSketchedBends == 1 && sheetMetal, L"Sketched-Bends"}});
    return Framed(body);
}

CString MakeInteractiveRecognitionRecord(int interactiveType) {
    CString body = L"CMD:RecognizeFeatures OPTION:Interactive OPTION:";
    body += RecognitionFamily();
    body += L"OPTION:";
    body += GetInteractiveTypeName(interactiveType);
    return Framed(body);
}

CString MakeInteractivePatternRecord(KVPatternKind kind) {
    return Framed(CString(L"CMD:RecognizeFeatures OPTION:Interactive OPTION:") + PatternName(kind));
}

CString MakeAutomaticPatternRecord(KVPatternKind kind) {
    return Framed(CString(L"CMD:RecognizeFeatures OPTION:Automatic OPTION:") + PatternName(kind));
}

int GetMapFeaturesCount(int interactiveFeatureCount, int recognisedFeatureCount) {
    const bool automatic = KVDocument::m_bRecognizeAutomaticFeatures == 1;
    const bool localEdit =
        CKVFeatureControls::GetInstance()->GetOperationControls()->IsLocalEditRecognition() != 0;
    // The two adjustments exclude each other. From 3 interactive features, automatic recognition
    // on, nothing recognised and no local edit gives 2; automatic recognition off with 5
    // recognised gives 4, since the 5 is only tested against 0.
    int count = interactiveFeatureCount;
    if (automatic && recognisedFeatureCount == 0 && !localEdit) --count;
    if (!automatic && recognisedFeatureCount != 0) ++count;
    return count;
}

CString MakeMapFeaturesRecord(int count, int recognisedFeatureCount) {
    CString body;
    body.Format(L"CMD:MapFeatures OPTION:NumberOfFeatures=%d", count);
    // The wording depends on the recognised count, not on the count printed before it: 4 and 2
    // give "NumberOfFeatures=4,FullRecognition ".
    body += recognisedFeatureCount == 0 ? L",PartialRecognition " : L",FullRecognition ";
    return Framed(body);
}

CString MakeFeatureSummary(const std::vector<int>& featureTypes) {
    CString names;
    for (int type : featureTypes) {
        const CString name = GetFeatureTypeLogName(type);
        // A type without a log name is left out entirely, so it adds no empty entry between
        // commas.
        if (name.IsEmpty()) continue;
        names += name;
        names += L",";
    }
    // Each name was added with a comma behind it, so "A,B," is cut to "A,B". The empty case is
    // split off first because there is no last character to cut.
    names = names.IsEmpty() ? CString(L"None") : names.Left(names.GetLength() - 1);
    return SummariseFeatureNames(names);
}

CString MakeListRecognizedFeaturesRecord(const CString& featureSummary) {
    return Framed(CString(L"CMD:ListRecognizedFeatures OPTION:") + featureSummary);
}
