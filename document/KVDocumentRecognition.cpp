// KVDocument: recognition in the modeller (stage 1): the per-pass maps, the automatic stages in
// their fixed order, the base feature of the whole or the remaining body, the choice of the
// next stage; and the sheet-metal part test and the small hooks of the stage.
#include "document/KVDocument.h"
#include "document/KVVisibilityBracket.h"
#include "platform/host/IEntity.h"
#include "modeler/AttributeMarkers.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/KVProgressHook.h"
#include "document/KVCancelDialog.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVPassMaps.h"
#include "features/CIfrFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CBaseExtrudeStack.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/interactive/CFeatureRecognizer.h"

#include <cmath>
#include <string>

// Runs one recognition pass on the working body and chooses the stage the document enters next. If
// the switches allow, the whole body is tried as one base feature first; otherwise, or when that
// finds nothing, the automatic stages run in a fixed order and a base feature is sought in what
// they leave. Results gather in the common and base feature lists, while the pass number, the map
// stacks and the undo list carry state from pass to pass. The sheet-metal test has the host
// convert the part and reads the resulting features, so it changes the host part.
int g_nDebugStageOrder = 0;

namespace {

// The outcomes of the sheet-metal part test.
constexpr int kSheetMetalSharpBends = 0;
constexpr int kSheetMetalConversionFailed = 2;
// The part box moved by 1 percent or more in the conversion.
constexpr int kSheetMetalBodyChanged = 3;
// The result of a good conversion, unless a bend with Sharp in its name turns it into
// kSheetMetalSharpBends.
constexpr int kSheetMetalConverted = 5;

using document_detail::IsDoingEditFeature;
using document_detail::IsLocalEditRecognition;
using document_detail::Journal;
using document_detail::MacroPlaysBack;

// Does not look at macro playback itself: callers test MacroPlaysBack first, so that a macro being
// played is not journalled again.
void WriteJournalCommand(const CString& command) {
    KVJournalManager* journal = Journal();
    if (journal != nullptr) journal->WriteCommand(command);
}

/// The switches of the stages that make pass maps.
bool AnyMappedStageOn() {
    // The sheet-metal switches are left out on purpose of this test: a pass with those alone
    // pushes no maps and does not advance m_nPassNumber.
    return KVDocument::m_bRecognizeBasicFeatures == 1 || KVDocument::m_bRecognizeHoles == 1 ||
           KVDocument::m_bRecognizeDrafts == 1 || KVDocument::m_bRecognizeRevolves == 1 ||
           KVDocument::m_bRecognizeChamFil == 1 || KVDocument::m_bRecoginzeRibFeatures == 1;
}

// Decides between the automatic and the interactive path. It can be true while AnyMappedStageOn is
// false, for instance with m_bRecognizeSheetMetal as the single switch on.
bool AnyStageOn() {
    return AnyMappedStageOn() || KVDocument::m_bRecognizeSheetMetal == 1 ||
           KVDocument::m_bRecognizeSketchedBends == 1 || KVDocument::m_bRecognizeAutoHemBends == 1 ||
           KVDocument::m_bRecognizeAutoEdgeBends == 1 || KVDocument::m_bRecognizeBaseFlange == 1;
}

/// Tells the program driving the recognition which stage starts, and how many feature list
/// entries the stages before it found: a stage of a big part may run for minutes.
void ReportStage(KVDocument& document, const char* stage) {
    if (!KVProgressHook::IsSet()) return;
    const int found = document.GetFeatureList().GetCount() + document.m_BaseFeatureList.GetCount();
    // With 3 entries in the feature list and 1 base feature the hole stage reports "recognising
    // holes (4 found so far)"; with no entries it says "none" in place of 0.
    const std::string text = std::string("recognising ") + stage + " (" +
                             (found == 0 ? std::string("none") : std::to_string(found)) + " found so far)";
    KVProgressHook::Report(text.c_str());
}

/// Clears the base mark of the last base feature, the one the recogniser just appended.
void ClearBaseMarkOfLast(CObList& baseFeatures) {
    if (baseFeatures.IsEmpty()) return;
    if (auto* feature = dynamic_cast<CIfrFeature*>(baseFeatures.GetTail())) feature->SetBaseFlag(0);
}

} // namespace

// Fills codes with the base feature types to look for and returns how many entries are valid; the
// rest are left as they were, so the caller must pass the count on. Revolves without basic
// features or a base flange give the boss revolve alone, count 1. Revolves with basic features
// list the revolve ahead of the extrude. The remaining combinations list the extrude first.
int BaseFeatureTypeCodes(int (&codes)[3]) {
    const bool revolvesOnly =
        KVDocument::m_bRecognizeAutomaticFeatures == 1 && KVDocument::m_bRecognizeRevolves == 1;
    // A base flange is wanted only when both switches are on, so either one being off is enough
    // here.
    const bool noBaseFlange = KVDocument::m_bRecognizeSheetMetal == 0 || KVDocument::m_bRecognizeBaseFlange == 0;
    if (revolvesOnly && KVDocument::m_bRecognizeBasicFeatures == 0 && noBaseFlange) {
        codes[0] = KVFeatureBossRevolve;
        return 1;
    }
    if (revolvesOnly && KVDocument::m_bRecognizeBasicFeatures == 1 && noBaseFlange) {
        codes[0] = KVFeatureBossRevolve;
        codes[1] = KVFeatureBossExtrude;
        codes[2] = KVFeatureBaseFlange;
        return 3;
    }
    codes[0] = KVFeatureBossExtrude;
    codes[1] = KVFeatureBossRevolve;
    codes[2] = KVFeatureBaseFlange;
    return 3;
}

// ---- the stage ---------------------------------------------------------------------------------------

int KVDocument::RecognizeFeaturesInModeller() {
    // These marks belong to one call and start afresh, unlike the pass number, the undo list and
    // the map stacks, which continue from earlier passes.
    m_bPropertyPageMode = 0;
    m_bBaseFeatureCreated = 0;
    m_nMarkedCountA = 0;
    m_nMarkedCountB = 0;
    // Counted before the stages run because the hole stage may empty the local face list, while
    // the caption, undo and journal choices below need the count at the start.
    const int localFaceCount = m_pLocalRecogMgr != nullptr ? m_pLocalRecogMgr->GetLocalFaceList().num_ents() : 0;
    KVCancelDialog::GetInstance().ResetCancelled();

    // Editing a feature outside local recognition turns the automatic switch off, which sends the
    // run down the interactive branch below.
    if (IsDoingEditFeature() && !IsLocalEditRecognition()) m_bRecognizeAutomaticFeatures = 0;

    CAutomaticRecogMgr* automatic = m_pAutomaticRecogMgr;
    if (m_bRecognizeAutomaticFeatures == 1 && AnyMappedStageOn() && automatic != nullptr) {
        // KVCurrentPassMaps points at the newest maps, and the manager's stacks keep those of
        // earlier passes too. The five maps are made and pushed together, so one pass adds one
        // entry to each stack.
        KVCurrentPassMaps::m_pIdMap = new KVIdMap(10);
        KVCurrentPassMaps::m_pNodeStatusMap = new KVNodeStatusMap(10);
        KVCurrentPassMaps::m_pAfsStatusMap = new KVAfsStatusMap(10);
        KVCurrentPassMaps::m_pNodeStatusMap2 = new KVNodeStatusMap(10);
        KVCurrentPassMaps::m_pAfsStatusMap2 = new KVAfsStatusMap(10);
        automatic->m_IdMaps.push(KVCurrentPassMaps::m_pIdMap);
        automatic->m_NodeStatusMaps.push(KVCurrentPassMaps::m_pNodeStatusMap);
        automatic->m_AfsStatusMaps.push(KVCurrentPassMaps::m_pAfsStatusMap);
        automatic->m_NodeStatusMaps2.push(KVCurrentPassMaps::m_pNodeStatusMap2);
        automatic->m_AfsStatusMaps2.push(KVCurrentPassMaps::m_pAfsStatusMap2);
        // Before the very first pass the untouched working body goes on the undo list, which gives
        // a cancelled or undone pass something to return to.
        if (automatic->m_nPassNumber == 0 && m_bFreshPartCreated == 0 && GetUndoStateCount() == 0)
            AddtoUndoRedoList(m_WorkingBody.data());
        ++automatic->m_nPassNumber;
    }
    // Reads the counter at each call instead of keeping a copy: the first mapped pass has already
    // raised it from 0 to 1 when journalRun tests for 1 below, and a cancel lowers it again.
    // Without a manager it is 0.
    const auto passNumber = [automatic] { return automatic != nullptr ? automatic->m_nPassNumber : 0; };

    int result = 0;
    bool chamFilStageRan = false;
    bool stopped = false;

    if (m_bRecognizeAutomaticFeatures != 1 || !AnyStageOn()) {
        if (IsDoingEditFeature())
            m_nStage = KvStageInteractive;
        else if (g_pKVApp != nullptr && g_pKVApp->GetPageMode() == 1)
            m_nStage = KvStagePropertyManagerUI;
        else
            m_nStage = KvStageInteractive;
        // Pass number 0 means that no mapped pass has run yet, so the command is journalled once
        // at the start and not on repeats or in a fresh part.
        if (passNumber() == 0 && m_bFreshPartCreated == 0 && m_bRepeatRun == 0 && !MacroPlaysBack())
            WriteJournalCommand(L"RecognizeFeatures");
        if (!IsDoingEditFeature() && !MacroPlaysBack()) {
            CKVFeatureControls* options = CKVFeatureControls::GetInstance();
            // This line stands when automatic dimensioning is off. When it is on, scheme 1 with
            // placements 0 and 1 gives "SetAutoDimOptions 1 1 0 1".
            CString dimensions(L"SetAutoDimOptions 0 0 0 0");
            if (options->GetAutoDim() == 1)
                dimensions.Format(L"SetAutoDimOptions 1 %d %d %d", options->GetAutoDimScheme(),
                                  options->GetAutoDimPlacementHoz(), options->GetAutoDimPlacementVert());
            WriteJournalCommand(dimensions);
            WriteJournalCommand(options->GetAddConstraintsToSketch() == 1 ? L"SetAutoRelOptions 1"
                                                                          : L"SetAutoRelOptions 0");
        }
        result = 1;
    } else {
        // Sheet metal excludes the chamfer and fillet stage. The shared switch itself is changed,
        // so it stays off after this run.
        if (m_bRecognizeSheetMetal == 1) m_bRecognizeChamFil = 0;

        int shortcut = 0;
        // A part that is one simple solid needs no stages at all, so this cheap case is tried on
        // the whole body first. Sheet metal skips it, as its bends have to be found before the
        // base.
        if (m_bRecognizeSheetMetal == 0 && (m_bRecognizeBasicFeatures == 1 || m_bRecognizeRevolves == 1)) {
            ReportStage(*this, "the whole part as one base feature");
            shortcut = RecognizeBaseFeatureInModeller();
            if (shortcut == 1) ClearBaseMarkOfLast(m_BaseFeatureList);
        }

        if (shortcut != 0) {
            // The stages are skipped here, but the pass still adds an entry to m_FeatureSets, a
            // null one.
            if (automatic != nullptr) automatic->m_FeatureSets.push(nullptr);
            result = shortcut;
        } else {
            StartAFRCancel();
            KVCancelDialog::GetInstance().SetCaptionForLocal(localFaceCount > 0 ? 1 : 0);
            // A return of 0 means that the run must end here, by cancel or by a failed stage; the
            // base feature is then not looked for.
            stopped = RunAutomaticStages(result, chamFilStageRan) == 0;
            if (!stopped &&
                (m_bRecognizeBasicFeatures == 1 || (m_bRecognizeSheetMetal == 1 && m_bRecognizeBaseFlange == 1) ||
                 m_bRecognizeRevolves == 1)) {
                ReportStage(*this, "the base feature");
                // Replaces the result of the stages: from here on 1 means that a base feature was
                // found, which decides the next stage below.
                result = RecognizeBaseFeatureInModeller();
                // What the stages leave need be no single extrusion: a stack of extrudes
                // along one direction, with only what it cannot hold kept imported.
                if (result == 0 && m_BaseFeatureList.IsEmpty() && m_bRecognizeBasicFeatures == 1 &&
                    m_bRecognizeSheetMetal == 0 && m_bLocalRecognition == 0 && !IsDoingEditFeature() &&
                    m_WorkingBody.notNULL())
                    result = CBaseExtrudeStack::Recognize(m_WorkingBody.copy(), m_CommonFeatureList, m_BaseFeatureList);
                if (result == 1) ClearBaseMarkOfLast(m_BaseFeatureList);
            }
        }

        if (!stopped) {
            const bool journalRun = passNumber() == 1 && m_bFreshPartCreated == 0 && m_bRepeatRun == 0 && !MacroPlaysBack();
            // With a base feature the body is fully explained, so the tree is shown and mapping
            // follows it. Without one, interactive recognition may take over the rest if it is
            // switched on.
            if (result == 1) {
                AddtoUndoRedoList(m_WorkingBody.data());
                m_nStageAfterTree = KvStageMapFeatures;
                m_nStage = KvStageShowPFTree;
                if (m_bLocalRecognition == 0 && journalRun) WriteJournalCommand(L"RecognizeFeatures");
            } else if (m_bRecognizeInteractiveFeatures == 1) {
                // A local run that found nothing has left no new state to save, so it uses up the
                // flag instead of adding an undo entry. A face count above 0 also proves that the
                // local manager exists.
                if (localFaceCount > 0 && m_pLocalRecogMgr->GetNothingFoundFlag() == 1)
                    m_pLocalRecogMgr->SetNothingFoundFlag(0);
                else
                    AddtoUndoRedoList(m_WorkingBody.data());
                m_nStageAfterTree = KvStageInteractive;
                m_nStage = KvStageShowPFTree;
            } else {
                // No base feature and no interactive step: mapping starts directly, without the
                // tree.
                m_nStage = KvStageMapFeatures;
                if (journalRun) WriteJournalCommand(L"RecognizeFeatures");
            }
            // The meaning changes here from "a base feature was found" to "the pass went through",
            // which is what the caller and the journal test below read.
            result = 1;
        } else {
            result = 0;
            if (m_bCancelled == 1) {
                // A cancel returns to the interactive stage only if there is earlier work to keep:
                // a fresh part, a previous pass, a local or a repeated run. Cancelling a plain
                // first pass ends the command; cancelling a second one with
                // m_bCreateFreshPartDocument at 0 falls back.
                const bool fallBack = m_bFreshPartCreated == 1 ||
                                      (passNumber() > 1 && m_bCreateFreshPartDocument == 0) ||
                                      m_bLocalRecognition == 1 || m_bRepeatRun == 1;
                if (fallBack) {
                    // The steps undo the pass in turn: body from the undo list, then the entries
                    // the chamfer and fillet stage added, then the pass number.
                    GetLastBodyFromUndoList(m_WorkingBody);
                    if (chamFilStageRan) ClearExtraFeaturesFromCommonList();
                    m_bUndoStateTaken = 1;
                    m_nStage = KvStageInteractive;
                    if (automatic != nullptr && automatic->m_nPassNumber > 0) --automatic->m_nPassNumber;
                    // Comes after the decrement and so gets the number of the last pass that
                    // stands: a cancel in pass 3 hands over 2.
                    ClearDependencyLists(passNumber());
                } else {
                    m_nStage = KvStageTerminate;
                }
                // The cancel has been dealt with; left set, it would be taken for a new one by the
                // next run.
                m_bCancelled = 0;
                m_nErrorCode = KVErrorNone;
                KVCancelDialog::GetInstance().ResetCancelled();
            } else {
                // The stages stopped without a cancel, for example because there is no automatic
                // manager.
                m_nStage = KvStageTerminate;
            }
        }
    }

    if (result != 0 &&
        (m_bFreshPartCreated == 1 ||
         ((passNumber() > 0 || GetUndoStateCount() > 0) && m_bCreateFreshPartDocument == 0)) &&
        GetIAFeatDlg() != nullptr && !MacroPlaysBack())
        WriteJournalCommand(localFaceCount > 0 ? L"IALocalFeatureRecognition" : L"IAAutomaticRecognition");
    return result;
}

// Returns 1 when the stages ran through and 0 when the run must stop. In the normal order only a
// missing manager or a 0 from the chamfer and fillet or the rib stage stops it; later stages
// overwrite result in turn, so the caller sees that of RecognizeBasicFeatures. chamFilStageRan
// tells a rollback whether there are extra entries to clear.
int KVDocument::RunAutomaticStages(int& result, bool& chamFilStageRan) {
    CAutomaticRecogMgr* automatic = m_pAutomaticRecogMgr;
    if (automatic == nullptr) return 0;

    // The debug order puts chamfers and fillets last and leaves out holes, revolves, drafts and
    // patterns. chamFilStageRan stays as the caller set it.
    if (g_nDebugStageOrder == 1) {
        if ((result = automatic->RecognizeRibs()) == 0) return 0;
        if (m_bRecognizeSheetMetal == 1) {
            if (m_bRecognizeAutoHemBends == 1 || m_bRecognizeAutoEdgeBends == 1) automatic->RecognizeAutoHemEdgeBends();
            if (m_bRecognizeSketchedBends == 1) automatic->RecognizeSketchedBends(0);
        }
        if ((result = automatic->RecognizeBasicFeatures()) == 0) return 0;
        if ((result = automatic->RecognizeChamfersFillets()) == 0) return 0;
        return 1;
    }

    // The switch governs just the report here: the recogniser is called either way, and its return
    // decides whether the run goes on. The later stages follow the same scheme, apart from sheet
    // metal.
    if (m_bRecognizeChamFil == 1) ReportStage(*this, "chamfers and fillets");
    const int chamFil = automatic->RecognizeChamfersFillets();
    result = chamFil;
    const CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    if (chamFil == 1 && (options->GetCombineFilletsAutomatic() != 0 || options->GetCombineChamfersAutomatic() != 0))
        automatic->CombineChamfersFilletsAutomatic();
    chamFilStageRan = chamFil == 1;
    // With basic features off, a null entry is pushed to m_FeatureSets for this pass.
    if (m_bRecognizeChamFil == 1 && m_bRecognizeBasicFeatures == 0) automatic->m_FeatureSets.push(nullptr);
    if (result == 0) return 0;

    if (m_bRecoginzeRibFeatures == 1) ReportStage(*this, "ribs");
    if ((result = automatic->RecognizeRibs()) == 0) return 0;

    if (m_bRecognizeSheetMetal == 1) {
        ReportStage(*this, "sheet-metal bends and flanges");
        bool flangesPossible = true;
        // Sketched bends alone do not need the part test. Once the test is made and fails,
        // however, they are skipped along with the other bends.
        if (m_bRecognizeAutoEdgeBends == 1 || m_bRecognizeAutoHemBends == 1 || m_bRecognizeBaseFlange == 1) {
            if (IsConvertibleSheetMetalPart()) {
                m_bSheetMetalPartConfirmed = 1;
            } else {
                m_bSheetMetalPartConfirmed = 0;
                // The test was asked to leave its conversion in the host part, so a refused part
                // has to be cleared here. A confirmed one keeps its sheet-metal features for the
                // bend stages.
                ClearSheetMetalFeatures();
                flangesPossible = false;
            }
        }
        if (flangesPossible) {
            if (m_bRecognizeAutoEdgeBends == 1 || m_bRecognizeAutoHemBends == 1) automatic->RecognizeAutoHemEdgeBends();
            if (m_bRecognizeSketchedBends == 1) automatic->RecognizeSketchedBends(0);
            if (result == 0) return 0;
        }
    }

    // Cleared first, so that the test after the hole stage sees only a request raised during it.
    m_bRepeatHoleRecognition = 0;
    if (m_bRecognizeHoles == 1) ReportStage(*this, "holes");
    const int holes = automatic->RecognizeHoles();
    if (holes == 1 && m_bRepeatHoleRecognition == 1) {
        // One repeat at most, and its return is not used: holes stays 1 from the first run. The
        // local faces are dropped after the repeat, not before it.
        automatic->RecognizeHoles();
        if (m_pLocalRecogMgr != nullptr) m_pLocalRecogMgr->GetLocalFaceList().clear();
        m_bRepeatHoleRecognition = 0;
    }
    if (holes == 1 && options->GetCombineHolesAutomatic() != 0) automatic->CombineHolesAutomatic();
    result = holes;
    if (m_bRecognizeRevolves == 1) ReportStage(*this, "revolves");
    result = automatic->RecognizeRevolves();
    if (m_bRecognizeDrafts == 1) ReportStage(*this, "drafts");
    result = automatic->RecognizeDrafts();
    if (m_bRecognizeBasicFeatures == 1) ReportStage(*this, "pockets, slots, steps and bosses");
    result = automatic->RecognizeBasicFeatures();
    if (m_bRecognizeBasicFeatures == 1) ReportStage(*this, "patterns");
    // Patterns come last because they are sought among the features already in the list. The
    // return does not affect the outcome.
    automatic->RecognizePatternsInFeatureList();
    return 1;
}

// Returns 1 when a base feature was added to m_BaseFeatureList. The types from
// BaseFeatureTypeCodes are tried first; only if they fail is the same body copy offered to the
// sweep and loft search, which needs the automatic manager.
int KVDocument::RecognizeBaseFeatureInModeller() {
    if (m_WorkingBody.isNULL()) return 0;
    // The base feature keeps faces of the body it was recognised on: a copy of its own, which
    // later changes of the working body leave alone.
    MOD_BODY body = m_WorkingBody.copy();
    CFeatureRecognizer recognizer;
    recognizer.SetBody(body);
    int codes[3] = {};
    const int count = BaseFeatureTypeCodes(codes);
    if (recognizer.Recognize(m_BaseFeatureList, count, codes) == 1) return 1;
    return m_pAutomaticRecogMgr != nullptr ? m_pAutomaticRecogMgr->RecognizeBaseSweepOrLoft(body, m_BaseFeatureList) : 0;
}

bool KVDocument::IsConvertibleSheetMetalPart() {
    int bendCount = 0;
    const int result = IsSheetMetalPart(0, bendCount);
    // 5 is a converted part and 0 one with sharp bends; both can be used. 2, a failed conversion,
    // and 3, a changed size, are refused.
    return result == 5 || result == 0;
}

// Lets the host convert the part, compares its box before and after, then walks the feature tree
// to count bends and look for errors. bendCount is set only once the walk is reached; earlier
// returns leave it alone. Unless clearAfterTest is 1, a converted part stays converted, and the
// caller must clear it if unwanted.
int KVDocument::IsSheetMetalPart(int clearAfterTest, int& bendCount) {
    CComQIPtr<IModelDoc> model(static_cast<IUnknown*>(GetPartDoc()));
    IPartDoc* part = GetPartDoc();
    if (!model || part == nullptr) return kSheetMetalConversionFailed;
    // Must be read before the conversion, which changes the part in place.
    double before[6] = {};
    model->GetPartBox(before);

    SHORT converted = 0;
    HRESULT status = E_FAIL;
    {
        KVJournalManager* journal = Journal();
        // The conversion is a test and not a user command, so it is kept out of the journal and
        // off the screen.
        if (journal != nullptr) journal->BlockKvCommand();
        SwitchGraphicsUpdates(model, 0);
        status = part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted);
        // Graphics and journal are switched back before the status is examined, so a failed
        // conversion cannot leave them off.
        SwitchGraphicsUpdates(model, 1);
        if (journal != nullptr) journal->UnBlockKvCommand();
    }
    if (status != S_OK || converted == 0) return kSheetMetalConversionFailed;

    CComPtr<IBody2> hostBody;
    part->GetBody(&hostBody);
    if (!hostBody || MOD_BODY(hostBody.p).check() != 1) return kSheetMetalConversionFailed;

    // The conversion must keep the part's size: a sheet the host thickened or trimmed is not
    // the part.
    double after[6] = {};
    model->GetPartBox(after);
    // Entries 3 to 5 must agree within 1 percent: 0.100 before and 0.1005 after give about 0.995
    // and pass, while 0.100 and 0.102 give about 0.980 and are refused.
    for (int i = 3; i < 6; ++i) {
        const double ratio = std::fabs(before[i] / after[i]);
        if (!(ratio > 1.0 - 0.01 && ratio < 1.0 + 0.01)) {
            // Undone here whatever clearAfterTest says, since this return skips the clearing at
            // the end.
            ClearSheetMetalFeatures();
            return kSheetMetalBodyChanged;
        }
    }

    int result = kSheetMetalConverted;
    bendCount = 0;
    CComPtr<IFeature> feature;
    model->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR type;
        feature->GetTypeName(&type);
        const std::wstring typeName = type.ToWString();
        if (typeName == L"FlattenBends") {
            CComPtr<IFeature> sub;
            feature->GetFirstSubFeature(&sub);
            while (sub) {
                CComBSTR subType;
                sub->GetTypeName(&subType);
                if (subType.ToWString() == L"OneBend") {
                    ++bendCount;
                    CComBSTR name;
                    sub->GetName(&name);
                    // One such bend is enough to change the result for the whole part; the walk
                    // goes on, as the bend count is still needed.
                    if (name.ToWString().find(L"Sharp") != std::wstring::npos) result = kSheetMetalSharpBends;
                }
                CComPtr<IFeature> next;
                sub->GetNextSubFeature(&next);
                sub = next;
            }
        } else if (typeName == L"ProcessBends") {
            LONG error = 0;
            feature->GetErrorCode(&error);
            if (error != 0) {
                result = kSheetMetalConversionFailed;
                // An error in the bend processing outweighs whatever was found before, so the walk
                // ends and bendCount holds the bends met so far.
                break;
            }
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    if (result == kSheetMetalConverted) m_SheetMetal.m_bIsSheetMetal = 1;
    m_SheetMetal.m_nBendCount = bendCount;
    if (clearAfterTest == 1) ClearSheetMetalFeatures();
    return result;
}

void KVDocument::SynchronizeSheetMetalFixedFace() {
    IPartDoc* part = GetPartDoc();
    CComPtr<IBody2> hostBody;
    if (part == nullptr || part->GetBody(&hostBody) != S_OK || !hostBody) return;
    MODENT_LIST faces;
    MOD_BODY(hostBody.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (!IsSheetMetalFixedFace(face)) continue;
        // The selection is cleared only after a fixed face is found, so a part without one keeps
        // its current selection. The first match ends the search.
        ClearSelection();
        CComQIPtr<IEntity> entity(static_cast<IUnknown*>(face.data()));
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (entity) entity->Select(VARIANT_FALSE, 0, &selected);
        return;
    }
}

// Works in two steps: names are collected over the whole feature chain, and the features are
// deleted afterwards, so that no deletion disturbs the walk. Returns 1 even if there was nothing
// to delete or a deletion failed.
int KVDocument::ClearSheetMetalFeatures() {
    if (!m_pModelDoc) return 1;
    std::vector<CComBSTR> names;
    CComPtr<IFeature> feature;
    m_pModelDoc->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR type;
        feature->GetTypeName(&type);
        if (type.ToWString() == L"SheetMetal") {
            CComBSTR name;
            feature->GetName(&name);
            names.push_back(name);
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    for (CComBSTR& name : names) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        CComBSTR type(L"BODYFEATURE");
        // DeleteSelection acts on whatever is selected, so a feature that could not be selected
        // must be skipped, or something else might be deleted.
        if (m_pModelDoc->SelectByID(name, type, 0, 0, 0, VARIANT_FALSE, 0, &selected) != S_OK ||
            selected != VARIANT_TRUE)
            continue;
        VARIANT_BOOL deleted = VARIANT_FALSE;
        m_pModelDoc->DeleteSelection(0, &deleted);
    }
    return 1;
}

int KVDocument::AdvCleanupPhase(FEAT_SET* set) {
    (void)set;
    return 1;
}

const char* KVDocument::AFRTestGetInteractionType(int type) {
    static const char* const kNames[] = {"SEF_TO_CSF", "SEF_TO_CEF", "SSF_TO_CSF", "SSF_TO_CEF", "CSF_TO_SEF",
                                         "CEF_TO_SEF", "CSF_TO_SSF", "CEF_TO_SSF", "UNKNOWN_INTER_TYPE"};
    // The bound must follow the table: 8 still gives "UNKNOWN_INTER_TYPE", while -1 and 9 give
    // "PROCESSING_ERROR". The strings are static, so callers must not free them.
    if (type < 0 || type > 8) return "PROCESSING_ERROR";
    return kNames[type];
}
