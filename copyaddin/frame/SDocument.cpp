// The clipboard document: the record factory, the ways of filling the clipboard, paste, export,
// merge and clearing.
#include "copyaddin/frame/SDocument.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SAxis.h"
#include "copyaddin/frame/SPlane.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/records/S3DSketch.h"
#include "copyaddin/records/SCThread.h"
#include "copyaddin/records/SPattern.h"
#include "copyaddin/records/SWizardHole.h"
#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "copyaddin/records/SThicken.h"
#include "copyaddin/records/SolidRecords.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

/// The host type names the factory knows, in the order it compares them. A row without a
/// capture names a kind whose record is not built: its features cannot be copied yet.
enum class Capture { None, Plane, Axis, Sketch, Sketch3D, Hole, Linear, Circular, Mirror, SketchDriven, Thread };
struct FactoryRow {
    std::wstring_view typeName;
    Capture capture;
};
// The first row with an equal name decides. A row with Capture::None still has an effect:
// CaptureHostFeature takes the type as known and tries CaptureSolidRecord, which a type absent
// from the table does not get. The array size has to follow the rows, since a size set too large
// would leave rows with an empty name at the end.
constexpr std::array<FactoryRow, 38> kFactoryTable = {{
    {L"HoleWzd", Capture::Hole},        {L"SketchHole", Capture::Hole},     {L"Chamfer", Capture::None},
    {L"Fillet", Capture::None},         {L"Boss", Capture::None},           {L"Extrusion", Capture::None},
    {L"Cut", Capture::None},            {L"Revolution", Capture::None},     {L"RevCut", Capture::None},
    {L"VarFillet", Capture::None},      {L"Shell", Capture::None},          {L"Rib", Capture::None},
    {L"Draft", Capture::None},          {L"Imported", Capture::None},       {L"BaseBody", Capture::None},
    {L"CirPattern", Capture::Circular}, {L"LPattern", Capture::Linear},     {L"MirrorPattern", Capture::Mirror},
    {L"SketchPattern", Capture::SketchDriven},  {L"Thicken", Capture::None},        {L"ThickenCut", Capture::None},
    {L"Sweep", Capture::None},          {L"SweepCut", Capture::None},       {L"Blend", Capture::None},
    {L"SheetMetal", Capture::None},     {L"EdgeFlange", Capture::None},     {L"Hem", Capture::None},
    {L"SMMiteredFlange", Capture::None}, {L"SM3dBend", Capture::None},      {L"RefPlane", Capture::Plane},
    {L"RefAxis", Capture::Axis},        {L"OffsetRefSurface", Capture::None}, {L"DelFace", Capture::None},
    {L"ProfileFeature", Capture::Sketch}, {L"3DProfileFeature", Capture::Sketch3D},
    {L"CosmeticThread", Capture::Thread}, {L"MoveFace", Capture::None}, {L"SketchBend", Capture::None},
}};

/// Kinds passed over without an error when no record comes of them.
bool IsToleratedKind(const std::wstring& type, bool sketchWithDependent) {
    // A sketch is passed over when its capture reported a dependent; without one, a sketch that
    // gave no record counts as a failure. CaptureHostFeature asks this after it has ended up
    // without a record.
    if ((type == hostapi::kTypeSketch || type == hostapi::kType3DSketch) && sketchWithDependent) return true;
    return type == hostapi::kTypeReferencePlane || type == hostapi::kTypeReferenceAxis ||
           type == hostapi::kTypeReferenceSurface || type == hostapi::kTypeFlattenBends ||
           type == hostapi::kTypeProcessBends || type == hostapi::kTypeFlatPattern;
}

// Loft cuts and sweep cuts qualify even when a record was captured, and that record is then
// replaced. Lofts, sweeps and wizard holes qualify when their own capture gave nothing.
bool IsBodyDifferenceKind(const std::wstring& type, bool haveRecord) {
    return (type == hostapi::kTypeLoft && !haveRecord) || type == hostapi::kTypeLoftCut ||
           (type == hostapi::kTypeSweep && !haveRecord) || type == hostapi::kTypeSweepCut ||
           (type == hostapi::kTypeHoleWizard && !haveRecord);
}

// Features of these kinds are stepped over in both the child and the parent walk, so those walks
// neither add a record for them nor go on through them.
bool IsParentWalkReference(const std::wstring& type) {
    return type == hostapi::kTypeSketch || type == hostapi::kType3DSketch || type == hostapi::kTypeReferencePlane ||
           type == hostapi::kTypeReferenceAxis;
}

// COM promises one and the same IUnknown pointer for an object however it was reached, while its
// other interface pointers may differ. Comparing features or documents for sameness therefore has
// to go through this function.
CComPtr<IUnknown> IdentityOf(IUnknown* object) {
    CComPtr<IUnknown> identity;
    if (object != nullptr) object->QueryInterface(&identity);
    return identity;
}

CComPtr<IModelDoc> ActiveDocument() {
    CComPtr<IModelDoc> active;
    if (IZanthec* host = TRXApp::GetZanthec()) host->GetActiveDocument(&active);
    return active;
}

// A feature without relatives and a host call that fails both give an empty list. The walks that
// must tell them apart ask for the count themselves first.
std::vector<CComPtr<IFeature>> FeaturesOf(IFeature* feature, bool children) {
    LONG count = 0;
    CComVariant list;
    if (children) {
        if (feature->GetChildCount(&count) != S_OK || count <= 0 || feature->GetChildren(&list) != S_OK) return {};
    } else {
        if (feature->GetParentCount(&count) != S_OK || count <= 0 || feature->GetParents(&list) != S_OK) return {};
    }
    return traxel::DispatchArray<IFeature>(list);
}

/// Deletes the features (with the sketches only they used) from the document; the ones still
/// there afterwards.
std::vector<CComPtr<IFeature>> DeleteFeatures(IModelDoc* document, const std::vector<CComPtr<IFeature>>& features) {
    std::vector<std::wstring> names;
    for (const CComPtr<IFeature>& feature : features) names.push_back(FeatureName(feature));
    std::vector<CComPtr<IFeature>> remaining = features;
    // A pass that deletes nothing ends the deleting.
    for (int pass = 0; pass < 2 && !remaining.empty(); ++pass) {
        // The selection is built anew in each pass from what is still there, so that one
        // DeleteSelection call takes all of it together. If one of three features survives the
        // first pass, the second pass tries that one alone; there is no third.
        document->ClearSelection(hostapi::kClearWholeSelection);
        for (const CComPtr<IFeature>& feature : remaining) {
            CComQIPtr<IEntity> entity(feature);
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (entity) entity->Select(VARIANT_TRUE, 0, &selected);
        }
        VARIANT_BOOL deleted = VARIANT_FALSE;
        document->DeleteSelection(hostapi::kDeleteAbsorbed, &deleted);
        std::vector<CComPtr<IFeature>> still;
        for (const CComPtr<IFeature>& feature : remaining) {
            CComPtr<IFeature> found;
            if (document->GetFeatureByName(CComBSTR(FeatureName(feature).c_str()), &found) == S_OK && found)
                still.push_back(feature);
        }
        if (still.size() == remaining.size()) break;
        remaining = still;
    }
    document->ClearSelection(hostapi::kClearWholeSelection);
    return remaining;
}

}  // namespace

// Supplies the words for the list of failed records in the paste message. A type without a word of
// its own appears by number: type 7 reads "feature of type 7".
std::wstring RecordKindName(const SFeature* record) {
    if (record == nullptr) return L"record";
    switch (record->GetType()) {
    case 1: return L"axis";
    case 2: return L"plane";
    case 3: return L"sketch";
    default: return L"feature of type " + std::to_wstring(record->GetType());
    }
}

SDocument::SDocument() = default;

// The list owns its records and holds them as untyped pointers, so each is cast back to SFeature
// before the delete for its destructor to run.
SDocument::~SDocument() {
    while (!m_records.IsEmpty()) delete static_cast<SFeature*>(m_records.RemoveHead());
}

// The list is kept backwards: the tail is created first and the head last. Features A, B and C
// added at the head in tree order lie as C, B, A, and reading from the tail gives A, B, C again.
// Whatever adds or moves records has to keep a feature nearer the tail than those built on it.
std::vector<SFeature*> SDocument::RecordsInCreationOrder() const {
    std::vector<SFeature*> records;
    POSITION position = m_records.GetTailPosition();
    while (position != nullptr) records.push_back(static_cast<SFeature*>(m_records.GetPrev(position)));
    return records;
}

// Takes the record off the list without deleting it, so the caller must delete it or add it again.
// A record that is not on the list changes nothing.
void SDocument::RemoveRecord(SFeature* record) {
    if (POSITION position = m_records.Find(record)) m_records.RemoveAt(position);
}

// Accepts null and answers 0, which lets callers pass the result of CaptureHostFeature straight
// in. On success the list takes over the ownership.
int SDocument::AddClipboardFeature(SFeature* record, unsigned char atHead) {
    if (record == nullptr) return 0;
    if (atHead != 0)
        m_records.AddHead(record);
    else
        m_records.AddTail(record);
    return 1;
}

// Tries the capture of the matching table row, then the solid record, then for some kinds the
// difference of bodies. Without a record the outcome is either tolerated (unsupported 0, error
// state 0) or a failure (unsupported 1, error state -1, with a message naming the feature). The
// caller owns the returned record until it is added to the list.
SFeature* SDocument::CaptureHostFeature(IFeature* feature, int& unsupported) {
    unsupported = 0;
    if (feature == nullptr) return nullptr;
    const std::wstring type = FeatureTypeName(feature);
    LONG error = 0;
    feature->GetErrorCode(&error);
    SHORT suppressed = 0;
    feature->IsSuppressed(&suppressed);
    // Reset for each feature, so the state describes the latest capture. A caller that wants to
    // know about a whole run has to look at it after each one.
    m_nErrorState = 0;

    SFeature* record = nullptr;
    int sketchDependent = 0;
    if (error != 0 || suppressed != 0) {
        // Not final yet: a suppressed reference plane, for instance, is tolerated further down and
        // sets the state back to 0.
        m_nErrorState = -1;
    } else {
        const auto row = std::find_if(kFactoryTable.begin(), kFactoryTable.end(),
                                      [&](const FactoryRow& entry) { return entry.typeName == type; });
        const bool known = row != kFactoryTable.end();
        if (known) {
            switch (row != kFactoryTable.end() ? row->capture : Capture::None) {
            case Capture::Plane: record = SPlane::Capture(feature); break;
            case Capture::Axis: record = SAxis::Capture(feature); break;
            case Capture::Sketch: record = SSketch::Capture(feature, sketchDependent); break;
            case Capture::Sketch3D: record = S3DSketch::Capture(feature, sketchDependent); break;
            case Capture::Hole: record = CaptureHoleFeature(feature); break;
            case Capture::Linear: record = CaptureLinearPattern(feature); break;
            case Capture::Circular: record = CaptureCircularPattern(feature); break;
            case Capture::Mirror: record = CaptureMirrorPattern(feature); break;
            case Capture::SketchDriven: record = CaptureSketchPattern(feature); break;
            case Capture::Thread: record = CaptureCosmeticThread(feature); break;
            case Capture::None: break;
            }
            // Reached both by rows without a capture and by rows whose own capture returned null,
            // so a failed special capture gets a second chance here.
            if (record == nullptr) record = CaptureSolidRecord(type, feature);
            if (record == nullptr) m_nErrorState = -1;
        }
        // Stands outside the table test, so it does not depend on the type having a row. It does
        // depend on the option for unsupported features being switched on.
        if (IsBodyDifferenceKind(type, record != nullptr) && TRXApp::GetUnsupportedFeaturesOption() != 0) {
            // The earlier record is given up before the extraction is tried. If the extraction
            // gives nothing, the feature ends up without a record and is reported as a failure.
            delete record;
            record = ExtractBodyDifference(feature);
            if (record == nullptr) m_nErrorState = -1;
        }
    }
    if (record == nullptr) {
        if (IsToleratedKind(type, sketchDependent != 0)) {
            m_nErrorState = 0;
        } else {
            unsupported = 1;
            m_nErrorState = -1;
            m_lastCaptureFailure = L"\"" + FeatureName(feature) + L"\" (" + type + L") cannot be copied";
        }
    }
    return record;
}

SFeature* SDocument::ExtractBodyDifference(IFeature* feature) {
    int operationFailed = 0;
    SFeature* record = ExtractBodyDifferenceRecord(feature, operationFailed);
    // Clears the -1 that the failed capture before it left behind. A loft without a record of its
    // own thus ends with state 0 once its body difference is found.
    if (record != nullptr) m_nErrorState = 0;
    return record;
}

// Returns 0 in two different cases: the feature was passed over, or it could not be captured. For
// a suppressed or rolled-back feature it leaves unsupported and the error state untouched, so the
// caller must set unsupported to 0 beforehand to tell the two apart.
int SDocument::CaptureFeature(IFeature* feature, int& unsupported, unsigned char atHead) {
    if (feature == nullptr) return 0;
    SHORT suppressed = 0;
    SHORT rolledBack = 0;
    feature->IsSuppressed(&suppressed);
    feature->IsRolledBack(&rolledBack);
    if (suppressed != 0 || rolledBack != 0) return 0;
    const int result = AddClipboardFeature(CaptureHostFeature(feature, unsupported), atHead);
    if (result == 0) return 0;
    // The threads follow their feature. Added at the head after it, they are created after it,
    // when the geometry they sit on exists.
    return CopyCosmeticThreads(feature, unsupported, atHead);
}

// Walks the direct sub-features and adds a record for each cosmetic thread among them. A feature
// with no threads is a success; a thread that gives no record ends the walk with 0.
int SDocument::CopyCosmeticThreads(IFeature* feature, int unsupported, unsigned char atHead) {
    if (feature == nullptr) return 1;
    // A hole-wizard hole makes its own thread again, from its record: a second record would
    // give the pasted hole two threads.
    if (FeatureTypeName(feature) == hostapi::kTypeHoleWizard) return 1;
    CComPtr<IFeature> sub;
    if (feature->GetFirstSubFeature(&sub) != S_OK || !sub) {
        // A feature without sub-features has no threads to lose.
        return 1;
    }
    while (sub) {
        if (FeatureTypeName(sub) == hostapi::kTypeCosmeticThread) {
            int subUnsupported = unsupported;
            if (AddClipboardFeature(CaptureHostFeature(sub, subUnsupported), atHead) == 0) return 0;
        }
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return 1;
}

int SDocument::CaptureFeatures(const std::vector<CComPtr<IFeature>>& features, unsigned char atHead) {
    if (!ActiveDocument()) return 0;
    int result = 0;
    std::vector<std::size_t> suppressedNow;
    for (std::size_t i = 0; i < features.size(); ++i) {
        int unsupported = 0;
        result = CaptureFeature(features[i], unsupported, atHead);
        // A result of 0 alone does not stop the run. A suppressed feature or a tolerated reference
        // plane also gives 0, but with unsupported at 0, and the loop moves on to the next one.
        if (result == 0 && unsupported != 0 && m_nErrorState == -1) break;
        if (unsupported != 0) {
            SHORT done = 0;
            if (features[i]->SetSuppression(hostapi::kSuppress, &done) == S_OK && done != 0) suppressedNow.push_back(i);
        }
    }
    for (const std::size_t index : suppressedNow) {
        SHORT done = 0;
        features[index]->SetSuppression(hostapi::kUnsuppressWithChildren, &done);
    }
    return result;
}

// With bit 0x8000 set, the features are collected from the document's tree, which also sets the
// edited position that PasteFeatures uses later; otherwise the given feature is taken alone.
// Without an active document there is nothing to copy and the result is 1.
int SDocument::CopyFeaturesFrom(IFeature* feature, SHORT flags) {
    CComPtr<IModelDoc> active = ActiveDocument();
    if (!active) return 1;
    std::vector<CComPtr<IFeature>> features;
    if ((flags & 0x8000) != 0) {
        CollectTopLevelFeatures(active, feature, features, m_nEditedFeaturePosition);
    } else if (feature != nullptr) {
        features.emplace_back(feature);
    }
    // Taken before the capture, so that features which were suppressed at the start and are not
    // afterwards can be suppressed again below.
    const std::vector<int> suppressed = GetSuppressedFeatureIndexes(features);
    m_nErrorState = 0;
    m_lastCaptureFailure.clear();
    int result = 1;
    if (!features.empty() && CaptureFeatures(features, 1) == 0) result = 0;
    if (feature != nullptr && FeatureTypeName(feature) == hostapi::kTypeBaseBody) CopyCosmeticThreads(feature, 1, 1);
    for (const int index : suppressed) {
        SHORT now = 0;
        features[index]->IsSuppressed(&now);
        SHORT done = 0;
        if (now == 0) features[index]->SetSuppression(hostapi::kSuppress, &done);
    }
    return result;
}

int SDocument::CopySelection(SHORT flags) {
    CComPtr<IModelDoc> active = ActiveDocument();
    if (!active) return 1;
    std::vector<CComPtr<IFeature>> features;
    // The bit turns the choice around: with it set, the features that are not selected are copied.
    if ((flags & 0x8000) != 0)
        m_selMgr.GetUnselectedFeatures(active, features);
    else
        m_selMgr.GetSelectedFeatures(active, features);
    const std::vector<int> suppressed = GetSuppressedFeatureIndexes(features);
    m_nErrorState = 0;
    m_lastCaptureFailure.clear();
    int result = 1;
    if (!features.empty() && CaptureFeatures(features, 1) == 0) result = 0;
    for (const int index : suppressed) {
        SHORT now = 0;
        features[index]->IsSuppressed(&now);
        SHORT done = 0;
        if (now == 0) features[index]->SetSuppression(hostapi::kSuppress, &done);
    }
    return result;
}

// Captures first and deletes afterwards, and goes on to the deletion if the capture ended without
// an error.
int SDocument::CutSelection(SHORT flags) {
    CComPtr<IModelDoc> active = ActiveDocument();
    if (!active) return 1;
    std::vector<CComPtr<IFeature>> features;
    if ((flags & 0x8000) != 0)
        m_selMgr.GetUnselectedFeatures(active, features);
    else
        m_selMgr.GetSelectedFeatures(active, features);
    m_nErrorState = 0;
    m_lastCaptureFailure.clear();
    int result = 1;
    if (!features.empty() && CaptureFeatures(features, 1) == 0) result = 0;
    // What could not be captured would be lost with the deletion: the part is left as it is.
    if (result == 0 || m_nErrorState != 0 || features.empty()) return result;
    std::vector<CComPtr<IFeature>> remaining = DeleteFeatures(active, features);
    if (!remaining.empty()) {
        // The records stay in the clipboard here, so the message says that the feature was copied
        // even though the cut as a whole returns 0.
        m_lastCaptureFailure = L"\"" + FeatureName(remaining.front()) + L"\" was copied but could not be deleted";
        m_nErrorState = -1;
        return 0;
    }
    return result;
}

int SDocument::CopyWithChildren(IFeature* feature, unsigned char flag) {
    std::vector<CComPtr<IUnknown>> visited;
    return CopyWithChildren(feature, flag, visited);
}

// Children are added at the tail before the feature itself, so the feature lies nearer the tail
// and is created first. For A with child B and grandchild C the tail receives C, B, A, and
// creation runs A, B, C. A flag other than 0 leaves the starting feature out, for callers that add
// it themselves.
int SDocument::CopyWithChildren(IFeature* feature, unsigned char flag, std::vector<CComPtr<IUnknown>>& visited) {
    if (feature == nullptr) return 0;
    LONG count = 0;
    if (feature->GetChildCount(&count) != S_OK || count < 0) return 0;
    for (const CComPtr<IFeature>& child : FeaturesOf(feature, true)) {
        if (!child || IsParentWalkReference(FeatureTypeName(child))) continue;
        // A feature reached along two paths is copied once, where it was first met: nearer the
        // head than everything it is built on.
        const CComPtr<IUnknown> identity = IdentityOf(child);
        if (std::find(visited.begin(), visited.end(), identity) != visited.end()) continue;
        // Marked before going deeper, so that a second path met during the recursion already finds
        // the child taken.
        visited.push_back(identity);
        CopyWithChildren(child, 0, visited);
    }
    if (flag != 0) return 1;
    int unsupported = 0;
    return AddClipboardFeature(CaptureHostFeature(feature, unsupported), 0);
}

int SDocument::CopyWithParents(IFeature* feature, unsigned char flag) {
    std::vector<std::pair<CComPtr<IUnknown>, SFeature*>> seen;
    return CopyWithParents(feature, flag, seen);
}

// The mirror of the child walk: a feature goes to the tail first and its parents after it, so the
// parents are created before it. The pairs in seen point at records the list owns, so none of
// those may be deleted during the walk.
int SDocument::CopyWithParents(IFeature* feature, unsigned char flag,
                               std::vector<std::pair<CComPtr<IUnknown>, SFeature*>>& seen) {
    if (feature == nullptr) return 0;
    if (flag == 0) {
        const CComPtr<IUnknown> identity = IdentityOf(feature);
        const auto found = std::find_if(seen.begin(), seen.end(), [&](const auto& entry) { return entry.first == identity; });
        if (found != seen.end()) {
            // Met again from a feature nearer the tail: its record moves to the tail, so that
            // it is still created before everything built on it.
            if (found->second != nullptr) {
                RemoveRecord(found->second);
                m_records.AddTail(found->second);
            }
        } else {
            int unsupported = 0;
            SFeature* record = CaptureHostFeature(feature, unsupported);
            AddClipboardFeature(record, 0);
            // A failed capture is remembered too, with a null record, so that meeting the feature
            // again does not repeat the attempt.
            seen.emplace_back(identity, record);
        }
    }
    LONG count = 0;
    if (feature->GetParentCount(&count) != S_OK || count < 0) return 0;
    // The walk goes on to the parents even for a feature met before, because they have to move
    // behind it again. If B and C both stand on A, the tail receives B, A, then C, and A moves to
    // the end: B, C, A. Creation then runs A, C, B.
    for (const CComPtr<IFeature>& parent : FeaturesOf(feature, false)) {
        if (!parent || IsParentWalkReference(FeatureTypeName(parent))) continue;
        CopyWithParents(parent, 0, seen);
    }
    return 1;
}

// Puts the walks together in the order children, feature, parents. As each part is added at the
// tail, creation runs the other way: parents, feature, children. The walks are called with flag 1
// to leave the feature out, so that it is added once, by featureAtTail.
int SDocument::CopyByMode(IFeature* feature, int mode) {
    auto featureAtTail = [&] {
        int unsupported = 0;
        AddClipboardFeature(CaptureHostFeature(feature, unsupported), 0);
    };
    switch (mode) {
    // As a SHORT, 0xFFFF has bit 0x8000 set, which makes CopyFeaturesFrom take the features of the
    // tree instead of the one given.
    case -1: return CopyFeaturesFrom(feature, static_cast<SHORT>(0xFFFF));
    case 1: featureAtTail(); break;
    case 2: CopyWithParents(feature, 1); break;
    case 3:
    case 5:
        CopyWithChildren(feature, 1);
        featureAtTail();
        break;
    case 4: CopyWithChildren(feature, 1); break;
    case 6:
    case 7:
        CopyWithChildren(feature, 1);
        featureAtTail();
        CopyWithParents(feature, 1);
        break;
    default: break;
    }
    return m_nErrorState == 0 ? 1 : 0;
}

// On failure the records added so far stay at the head of the list; PasteFeatures finds them by
// the growth of the list and removes them.
int SDocument::CaptureTargetFeatures(IModelDoc* target, std::vector<CComPtr<IFeature>>& captured) {
    captured.clear();
    std::vector<CComPtr<IFeature>> features;
    // Receives the position that the collecting reports, so that m_nEditedFeaturePosition, which
    // the paste still needs, is not overwritten.
    int ignored = 0;
    // Only the edited road re-captures, and it wants every eligible feature of the target.
    const int editFlag = m_nEditFlag;
    m_nEditFlag = 0;
    CollectTopLevelFeatures(target, nullptr, features, ignored);
    m_nEditFlag = editFlag;
    m_nErrorState = 0;
    for (const CComPtr<IFeature>& feature : features) {
        int unsupported = 0;
        const INT_PTR before = m_records.GetCount();
        CaptureFeature(feature, unsupported, 1);
        if (m_nErrorState != 0) return 0;
        // A feature counts as captured when the list grew. Suppressed and tolerated features add
        // nothing, so they stay out of the list that PasteFeatures deletes from the target.
        if (m_records.GetCount() > before) captured.push_back(feature);
    }
    return 1;
}

// Creates the records in the target from the tail of the list to the head. After an edited copy,
// and if nothing in the target is rolled back, the target's own features are first captured and
// deleted, then made again at the edited position among the pasted ones. Records that were created
// leave the clipboard, the others stay for another try.
int SDocument::PasteFeatures(IModelDoc* target) {
    m_lastPasteFailure.clear();
    CComPtr<IModelDoc> document = target != nullptr ? CComPtr<IModelDoc>(target) : ActiveDocument();
    CComQIPtr<IModelDoc2> document2(document);
    if (!document || !document2) {
        m_lastPasteFailure = L"there is no document to paste into";
        return 0;
    }
    // Must come before the first Create, since the records get their document from this shared
    // target and not as an argument.
    SFeature::SetPasteTarget(document, document2);

    bool rolledBack = false;
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> feature;
        if (document->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        SHORT back = 0;
        feature->IsRolledBack(&back);
        if (back != 0) {
            rolledBack = true;
            break;
        }
    }

    // Taken before the target's features are captured, so it holds the clipboard's own records and
    // none of the target's.
    const std::vector<SFeature*> pending = RecordsInCreationOrder();
    std::vector<SFeature*> reinserted;
    if (m_nEditedFeaturePosition > 0 && !rolledBack) {
        std::vector<CComPtr<IFeature>> captured;
        const INT_PTR before = m_records.GetCount();
        const int capturedAll = CaptureTargetFeatures(document, captured);
        // The new records lie at the head, the first of the tree next to the old head.
        std::vector<SFeature*> added;
        POSITION position = m_records.GetHeadPosition();
        for (INT_PTR i = 0; i < m_records.GetCount() - before && position != nullptr; ++i)
            added.push_back(static_cast<SFeature*>(m_records.GetNext(position)));
        // Captured at the head, target features T1 and T2 lie as T2, T1 from the head on. Turned
        // round, they are made again in tree order.
        std::reverse(added.begin(), added.end());
        if (capturedAll == 0) {
            // A feature of the target that cannot be copied back would be lost: nothing is pasted.
            for (SFeature* record : added) {
                RemoveRecord(record);
                delete record;
            }
            m_lastPasteFailure = m_lastCaptureFailure + L"; nothing was pasted";
            return 0;
        }
        const std::vector<CComPtr<IFeature>> left = DeleteFeatures(document, captured);
        if (!left.empty()) {
            // What could not be deleted stays where it is, and its record is not made again.
            for (SFeature* record : added) {
                RemoveRecord(record);
                delete record;
            }
            m_lastPasteFailure = L"\"" + FeatureName(left.front()) + L"\" of the target could not be deleted; nothing was pasted";
            return 0;
        }
        reinserted = added;
    }

    std::vector<SFeature*> order;
    int createdBefore = 0;
    // With nothing to put back the insertion counts as done, and the loop below just creates the
    // pending records.
    bool inserted = reinserted.empty();
    std::vector<SFeature*> created;
    std::vector<SFeature*> failed;
    auto create = [&](SFeature* record) {
        if (record->Create() == 1) {
            created.push_back(record);
            return true;
        }
        failed.push_back(record);
        return false;
    };
    for (SFeature* record : pending) {
        // The call to create stands first in the condition on purpose: behind the other tests it
        // would be skipped once the target's features are back, and the remaining records would
        // not be made.
        if (create(record) && !rolledBack && !inserted) {
            ++createdBefore;
            // Records that were really created are counted. With position 2, pending P1, P2, P3
            // and target features T1, T2, the order is P1, P2, T1, T2, P3. If P1 fails, T1 and T2
            // follow P3.
            if (createdBefore == m_nEditedFeaturePosition) {
                for (SFeature* again : reinserted) create(again);
                inserted = true;
            }
        }
    }
    // Fewer records were created than the position asks for. The target's features were already
    // deleted, so they have to be made again at the end.
    if (!inserted)
        for (SFeature* again : reinserted) create(again);

    for (SFeature* record : created) {
        RemoveRecord(record);
        delete record;
    }
    // Set to 0 even when records failed: the return value and m_lastPasteFailure carry that.
    // Callers that want the failure in the error state set it themselves afterwards.
    m_nErrorState = 0;
    if (!failed.empty()) {
        // One failed axis out of three records reads "1 of 3 records could not be re-created (kept
        // in the clipboard): axis".
        m_lastPasteFailure = std::to_wstring(failed.size()) + L" of " + std::to_wstring(created.size() + failed.size()) +
                             L" records could not be re-created (kept in the clipboard):";
        for (const SFeature* record : failed) m_lastPasteFailure += L" " + RecordKindName(record);
        return 0;
    }
    return 1;
}

int SDocument::ExportSelection(SHORT flags) {
    // Has to run before the new part is made, because it copies from the active document and the
    // paste below, called without a target, goes to the active document too.
    CopySelection(flags);
    // Kept aside because PasteFeatures sets the state to 0; an error of the copy is put back after
    // a successful paste.
    const int errorState = m_nErrorState;
    IZanthec* host = TRXApp::GetZanthec();
    CComPtr<IModelDoc> part;
    if (host == nullptr || host->NewPart(&part) != S_OK) return 0;
    const int pasted = PasteFeatures(nullptr);
    m_nErrorState = pasted == 0 ? -1 : errorState;
    return pasted;
}

// Opens a part file, captures its features, closes it again and pastes into the part that was
// active before. Records already in the clipboard take part in the paste as well: they lie nearer
// the tail and are created first.
int SDocument::MergePartFile() {
    IZanthec* host = TRXApp::GetZanthec();
    if (host == nullptr) return 0;
    CComBSTR path;
    if (host->AskOpenFileName(CComBSTR(L"*.zqtprt"), CComBSTR(L""), &path) != S_OK || path.ToWString().empty())
        return 0;
    // Remembered before the file is opened, because the opened document may become the active one.
    CComPtr<IModelDoc> target = ActiveDocument();
    CComPtr<IModelDoc> opened;
    LONG error = 0;
    if (host->OpenDocument(path, hostapi::kDocumentPart, 1, &error, &opened) != S_OK || !opened) return 0;
    CComQIPtr<IModelDoc> model(opened);
    if (!model) return 0;
    if (target && IdentityOf(target) == IdentityOf(model)) {
        // The file is the active part itself: closing it would close the user's document.
        m_lastCaptureFailure = L"the part file is the active part itself";
        m_nErrorState = -1;
        return 0;
    }

    // Marks what the clipboard held beforehand, so that a failed merge takes back its own records
    // and leaves the earlier ones.
    const std::vector<SFeature*> before = RecordsInCreationOrder();
    m_nErrorState = 0;
    m_lastCaptureFailure.clear();
    bool capturedAll = true;
    CComPtr<IFeature> feature;
    GetFirstTreeFeature(model, feature);
    while (feature) {
        int unsupported = 0;
        CaptureFeature(feature, unsupported, 1);
        // Collected in a flag because the next capture resets the state, which would hide an
        // earlier failure.
        if (m_nErrorState != 0) capturedAll = false;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    // Stands ahead of the test of the result, so the file is closed both after a full capture and
    // after a failed one.
    host->CloseDocument(path);
    if (!capturedAll) {
        // A merge that leaves features of the file behind is no merge: its records go again.
        for (SFeature* record : RecordsInCreationOrder())
            if (std::find(before.begin(), before.end(), record) == before.end()) {
                RemoveRecord(record);
                delete record;
            }
        m_nErrorState = -1;
        return 0;
    }
    if (target) {
        CComBSTR title;
        target->GetTitle(&title);
        CComPtr<IModelDoc> activated;
        // Brings the user's part to the front again before the paste, by its title.
        host->ActivateDocument(title, &activated);
    }
    if (PasteFeatures(target) == 0) {
        m_nErrorState = -1;
        return 0;
    }
    return 1;
}

// Deletes the records and also empties the undo list of the active document, so a call affects the
// open document too and not just the clipboard.
void SDocument::ClearClipboard() {
    while (!m_records.IsEmpty()) delete static_cast<SFeature*>(m_records.RemoveHead());
    m_nErrorState = 0;
    CComQIPtr<IModelDoc2> active(ActiveDocument());
    if (active) active->ClearUndoList();
}

// A count of 0 can also mean that there is no active document or that the host refused the call.
int SDocument::GetFeatureCount() const {
    CComPtr<IModelDoc> active = ActiveDocument();
    LONG count = 0;
    if (!active || active->GetFeatureCount(&count) != S_OK) return 0;
    return static_cast<int>(count);
}

// Answers 1 from two bodies on. An active document that is not a part fails the query for the part
// interface and gives 0.
int SDocument::IsMultiBodyPart() const {
    CComQIPtr<IPartDoc> part(ActiveDocument());
    CComVariant bodies;
    if (!part || part->GetBodies(&bodies) != S_OK) return 0;
    return traxel::ArrayCount(bodies) >= 2 ? 1 : 0;
}
