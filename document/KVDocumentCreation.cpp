// KVDocument: creation in the modeller (the map stage's work): the once-per-run preparation of
// the host document, the base feature, the creation passes pass by pass, the restore of every
// host setting it switched and the two performance records; and the clean-up after creation,
// the release of the per-pass maps and the dimensions and relations of the terminate stage.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/KVPerformanceRecords.h"
#include "core/KVStartupGlobals.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVDocumentSettings.h"
#include "document/KVPassMaps.h"
#include "document/KVUnmadeFeatures.h"
#include "environment/Outcome.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/KVFeature.h"
#include "modeler/FeatureTypeNames.h"
#include "modeler/HostToggles.h"
#include "platform/host/IPartDoc.h"
#include "recognition/automatic/AutoDimension.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include <memory>
#include <string>
#include <vector>

KVIdMap* KVCurrentPassMaps::m_pIdMap = nullptr;
KVNodeStatusMap* KVCurrentPassMaps::m_pNodeStatusMap = nullptr;
KVAfsStatusMap* KVCurrentPassMaps::m_pAfsStatusMap = nullptr;
KVNodeStatusMap* KVCurrentPassMaps::m_pNodeStatusMap2 = nullptr;
KVAfsStatusMap* KVCurrentPassMaps::m_pAfsStatusMap2 = nullptr;

void KVCurrentPassMaps::Clear() {
    m_pIdMap = nullptr;
    m_pNodeStatusMap = nullptr;
    m_pAfsStatusMap = nullptr;
    m_pNodeStatusMap2 = nullptr;
    m_pAfsStatusMap2 = nullptr;
}

namespace {

using document_detail::IsDoingEditFeature;
using document_detail::MacroPlaysBack;
using document_detail::RecordJournalLine;
using document_detail::kMessageCaptionId;

constexpr UINT kCreationFailedId = 25011;
constexpr UINT kBaseFeatureFailedId = 26011;
/// The application toggle that asks for sketch relations.
constexpr unsigned kSketchRelationsToggle = 11;
/// The document toggle switched off while creation runs.
constexpr unsigned kCreationDocToggle = 229;

void LogPerformance(CString record) {
    if (g_pKVApp != nullptr) g_pKVApp->LogPerformance(record);
}

/// Whether the object's class, or a class it derives from, has that run-time name.
bool IsOfClassNamed(const CObject* object, const char* name) {
    for (const CRuntimeClass* type = object->GetRuntimeClass(); type != nullptr; type = type->m_pBaseClass)
        if (std::string_view(type->m_lpszClassName) == name) return true;
    return false;
}

bool IsPassSeparator(CObject* entry) {
    const auto* feature = dynamic_cast<KVFeature*>(entry);
    return feature != nullptr && feature->m_iStageTag == KVStagePassSeparator;
}

void AppendTypeName(CString& text, int type) {
    const CString name = GetFeatureTypeLogName(type);
    if (name.IsEmpty()) return;
    text += name;
    text += L",";
}

template <class Map>
void EmptyMap(Map* map) {
    if (map != nullptr) map->RemoveAll();
}

/// Takes the maps of the passes from firstPass on out of the list, deleting them.
template <class Map>
void ReleaseMapsFrom(AFR_Lin_List& list, int firstPass) {
    std::vector<Map*> released;
    for (int i = firstPass; i < list.num_entry(); ++i) released.push_back(static_cast<Map*>(list[i]));
    for (Map* map : released) {
        EmptyMap(map);
        delete map;
        list.remove(static_cast<void*>(map), nullptr);
    }
}

} // namespace

CString BuildRecognizedFeatureList(CObList& baseFeatures, CObList& commonFeatures) {
    CString text;
    for (POSITION position = commonFeatures.GetHeadPosition(); position != nullptr;) {
        CObject* entry = commonFeatures.GetNext(position);
        auto* feature = dynamic_cast<KVFeature*>(entry);
        if (feature == nullptr) continue;
        int type = feature->GetType();
        if (type == KVFeatureGeneric) {
            if (IsOfClassNamed(entry, "IfrCflFilletFeature")) type = KVFeatureFillet;
            else if (IsOfClassNamed(entry, "CIfrCflChamferFeature")) type = KVFeatureChamfer;
        }
        AppendTypeName(text, type);
    }
    for (POSITION position = baseFeatures.GetHeadPosition(); position != nullptr;) {
        auto* feature = dynamic_cast<KVFeature*>(baseFeatures.GetNext(position));
        if (feature != nullptr) AppendTypeName(text, feature->GetType());
    }
    if (text.IsEmpty()) return L"None";
    return text.Left(text.GetLength() - 1);
}

int CountCreatedFeatures(CObList& commonFeatures, int baseCount) {
    // Counting the entries that are not pass separators holds whether or not a pass left a
    // separator behind; an automatic run leaves none.
    int count = 0;
    for (POSITION position = commonFeatures.GetHeadPosition(); position != nullptr;)
        if (!IsPassSeparator(commonFeatures.GetNext(position))) ++count;
    return baseCount != 0 ? count + 1 : count;
}

// ---- creation ------------------------------------------------------------------------------------------

int KVDocument::CreateFeaturesInModeller() {
    KVUnmadeFeatures().clear();
    DumpCommonFeatureListInfo();
    m_pSavedListPosition = nullptr;
    if (!MacroPlaysBack()) {
        RecordJournalLine(L"'Korvath Block Commenting From This Line");
        RecordJournalLine(L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN");
    }

    delete m_pDocumentSettings;
    m_pDocumentSettings = new KVDocumentSettings(this);
    // The host has no state switch of a document and no failed-creation preference; graphics
    // updates are not switched either (below).

    short relationsToggle = 0;
    GetAppToggle(kSketchRelationsToggle, relationsToggle);
    const int savedAddConstraints = m_bAddConstraintsToSketch;
    if (relationsToggle == 1 && m_bAddConstraintsToSketch == 0) m_bAddConstraintsToSketch = 1;

    IModelDoc2* document2 = GetModelDoc2();
    short creationToggle = 0;
    SwitchOffDocToggle(document2, kCreationDocToggle, 0, creationToggle);
    const bool creationToggleWasOn = creationToggle == 1;

    const int baseCount = static_cast<int>(m_BaseFeatureList.GetCount());
    const int createdCount = CountCreatedFeatures(m_CommonFeatureList, baseCount);

    bool autoSaveSaved = false;
    int result = 1;
    try {
        result = CreateFeaturesGuarded(baseCount, createdCount, autoSaveSaved);
    } catch (...) {
        m_nErrorCode = KVErrorException;
        result = 0;
    }

    if (m_bAllowFailedFeatureCreation == 0 && result == 0 && m_nErrorCode != KVErrorException && m_IsApiCall == 0) {
        CResourceSwitch resources;
        Outcome(0, SeverityWarning).Display(kCreationFailedId, kMessageCaptionId);
    }
    if (creationToggleWasOn) {
        document2 = GetModelDoc2();
        SetDocToggle(document2, kCreationDocToggle, 1);
    }
    m_bAddConstraintsToSketch = savedAddConstraints;
    // Auto-save goes back only when it was switched off: restoring a value never saved would
    // switch the user's auto-save off.
    if (autoSaveSaved) RestoreAutoSave();
    if (m_pDocumentSettings != nullptr) {
        m_pDocumentSettings->RestoreSettings();
        delete m_pDocumentSettings;
        m_pDocumentSettings = nullptr;
    }
    DumpCommonFeatureListInfo();
    return result;
}

int KVDocument::CreateFeaturesGuarded(int baseCount, int createdCount, bool& autoSaveSaved) {
    TailClearUndo();
    once_done = 0;
    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->PrepareActiveNodesForCreation(m_CommonFeatureList);

    for (POSITION position = m_CommonFeatureList.GetHeadPosition(); position != nullptr;) {
        auto* feature = dynamic_cast<KVFeature*>(m_CommonFeatureList.GetNext(position));
        if (feature != nullptr && feature->GetType() == KVFeatureDeleteFaces) {
            m_bHasDeleteFacesFeature = 1;
            break;
        }
    }

    int result = 1;
    if (once_done == 0) {
        once_done = 1;
        const int editBase = m_pInteractiveRecogMgr != nullptr ? m_pInteractiveRecogMgr->m_bEditBase : 0;
        if (m_bPropertyPageMode == 1) {
            if (editBase == 1) DeleteFeatureTree();
            if (m_pDocumentSettings != nullptr) m_pDocumentSettings->SaveSettings();
            SaveAndDisableAutoSave();
            autoSaveSaved = true;
        } else {
            if (m_IsApiCall != 1) PreparePartForMapping();
            DeleteFeatureTree();
            if (m_pDocumentSettings != nullptr) m_pDocumentSettings->SaveSettings();
            SaveAndDisableAutoSave();
            autoSaveSaved = true;
            if (!IsDoingEditFeature() || (editBase == 1 && m_bPropertyPageMode == 0)) {
                result = CreateBaseFeatureInModeller();
                if (result == 0 && m_bAllowFailedFeatureCreation == 0 && m_nErrorCode != KVErrorException) {
                    // The feature tree is gone by now: a base the host refused without an error
                    // code would leave the part without its body, since only an error makes the
                    // restore put the imported body back.
                    if (m_nErrorCode == KVErrorNone) m_nErrorCode = KVErrorFeatureNotCreated;
                    ClearUndoList();
                    return 0;
                }
            }
        }
    }

    short relationsToggle = 0;
    SwitchOffAppToggle(kSketchRelationsToggle, relationsToggle);

    // A base the host could not make is on record; where failed features are passed over, the
    // features on it are still tried.
    if (result == 0 && g_bContinueOnError == 1) result = 1;
    CAutomaticRecogMgr* automatic = m_pAutomaticRecogMgr;
    m_pSavedListPosition = m_CommonFeatureList.GetTailPosition();
    while (m_pSavedListPosition != nullptr && result != 0) {
        const POSITION cycleStart = m_pSavedListPosition;
        result = RunCreationCycle(automatic);
        // An entry that no pass creates (a generic hole chain, say) would hold the walk in
        // place for ever: it is passed over.
        if (result != 0 && m_pSavedListPosition == cycleStart) m_CommonFeatureList.GetPrev(m_pSavedListPosition);
    }

    SetAppToggle(kSketchRelationsToggle, relationsToggle);
    ClearUndoList();

    LogPerformance(MakeMapFeaturesRecord(createdCount, baseCount));
    LogPerformance(MakeListRecognizedFeaturesRecord(
        SummariseFeatureNames(BuildRecognizedFeatureList(m_BaseFeatureList, m_CommonFeatureList))));
    return result;
}

int KVDocument::RunCreationCycle(CAutomaticRecogMgr* automatic) {
    // Where failed features are passed over, a stage that ends in a failure (its last feature
    // not made, an error part way) does not end the creation: the stages after it still run,
    // and what was not made is on record.
    const auto failed = [this](int made, const char* stage) {
        if (made != 0) return false;
        if (g_bContinueOnError != 1) return true;
        if (m_nErrorCode == KVErrorException) {
            KVUnmadeFeatures().push_back(std::string("the ") + stage + " stopped at an error");
            m_nErrorCode = KVErrorNone;
        }
        return false;
    };
    if (m_pInteractiveRecogMgr != nullptr &&
        failed(m_pInteractiveRecogMgr->CreateInteractiveFeaturesInModeller(), "interactive features' creation"))
        return 0;
    if (automatic == nullptr) return 1;
    if (failed(automatic->CreateHolesInModeller(), "hole creation")) return 0;
    const int pass = automatic->m_nPassNumber;
    if (pass > 0 && automatic->m_IdMaps.num_entry() >= pass && automatic->m_NodeStatusMaps.num_entry() >= pass &&
        automatic->m_AfsStatusMaps.num_entry() >= pass && automatic->m_NodeStatusMaps2.num_entry() >= pass &&
        automatic->m_AfsStatusMaps2.num_entry() >= pass) {
        KVCurrentPassMaps::m_pIdMap = static_cast<KVIdMap*>(automatic->m_IdMaps[pass - 1]);
        KVCurrentPassMaps::m_pNodeStatusMap = static_cast<KVNodeStatusMap*>(automatic->m_NodeStatusMaps[pass - 1]);
        KVCurrentPassMaps::m_pAfsStatusMap = static_cast<KVAfsStatusMap*>(automatic->m_AfsStatusMaps[pass - 1]);
        KVCurrentPassMaps::m_pNodeStatusMap2 = static_cast<KVNodeStatusMap*>(automatic->m_NodeStatusMaps2[pass - 1]);
        KVCurrentPassMaps::m_pAfsStatusMap2 = static_cast<KVAfsStatusMap*>(automatic->m_AfsStatusMaps2[pass - 1]);
        if (failed(automatic->CreateBasicFeaturesInModeller(), "basic features' creation")) return 0;
        if (failed(automatic->CreateRibsInModeller(), "rib creation")) return 0;
    }
    if (pass > 0) --automatic->m_nPassNumber;
    if (failed(automatic->CreatePatternsInModeller(), "pattern creation")) return 0;
    if (failed(automatic->CreateSketchedBendsInModeller(), "sketched bends' creation")) return 0;
    if (failed(automatic->CreateEdgeHemFlangesInModeller(), "edge and hem flanges' creation")) return 0;
    if (failed(automatic->CreateChamfersFilletsInModeller(), "chamfers' and fillets' creation")) return 0;
    return 1;
}

int KVDocument::CreateBaseFeatureInModeller() {
    MOD_BODY copy = m_WorkingBody.copy();
    int result = 0;
    if (!m_BaseFeatureList.IsEmpty()) {
        CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
        // Only a failure of these features may rebuild this part's body, not one left over
        // from a feature created after an earlier base.
        controls->SetBaseRebuildInPlace(0);
        for (POSITION position = m_BaseFeatureList.GetTailPosition(); position != nullptr;) {
            auto* feature = dynamic_cast<KVFeature*>(m_BaseFeatureList.GetPrev(position));
            if (feature == nullptr) continue;
            SetCurrentFeature(feature);
            const long before = KVHostFeatureCount(*this);
            result = feature->CreateInModeller();
            KVNoteIfUnmade(*this, *feature, result, before);
            if (controls->IsBaseRebuildInPlace() == 1) {
                // The host could not make the feature on a part of several bodies: the part
                // gets its body back whole.
                controls->SetBaseRebuildInPlace(0);
                CreateFinalBaseBodyInPlace(copy);
                if (controls->IsWarningSuppressed() == 0) {
                    CResourceSwitch resources;
                    Outcome(0, SeverityWarning).Display(kBaseFeatureFailedId, kMessageCaptionId);
                }
            }
        }
        m_bBaseFeatureCreated = 1;
    } else {
        result = CreateFinalBaseBodyInPlace(copy);
        m_bBaseFeatureCreated = 0;
    }
    if (CComQIPtr<IPartDoc> part(GetModelDoc()); part) part->UpdateFinalBaseBody();
    return result;
}

// ---- clean-up --------------------------------------------------------------------------------------------

int KVDocument::CleanupFeaturesInModeller() {
    CleanupBaseFeatureInModeller();
    CleanupIFRFeaturesInModeller();
    CleanupBasicFeaturesInModeller();
    CleanupChamfilFeaturesInModeller();
    EmptyMap(KVCurrentPassMaps::m_pIdMap);
    EmptyMap(KVCurrentPassMaps::m_pNodeStatusMap);
    EmptyMap(KVCurrentPassMaps::m_pAfsStatusMap);
    EmptyMap(KVCurrentPassMaps::m_pNodeStatusMap2);
    EmptyMap(KVCurrentPassMaps::m_pAfsStatusMap2);
    return 1;
}

int KVDocument::CleanupBaseFeatureInModeller() {
    if (m_pCurrentFeature != nullptr) {
        for (POSITION position = m_BaseFeatureList.GetHeadPosition(); position != nullptr;)
            if (m_BaseFeatureList.GetNext(position) == m_pCurrentFeature) m_pCurrentFeature = nullptr;
    }
    while (!m_BaseFeatureList.IsEmpty()) delete m_BaseFeatureList.RemoveHead();
    return 1;
}

int KVDocument::CleanupChamfilFeaturesInModeller() {
    // The fillet manager holds no chamfer and fillet objects in this library; their host
    // attributes go.
    DeleteChamFilFeatureAttributes();
    return 1;
}

int KVDocument::CleanupIFRFeaturesInModeller() { return 1; }

int KVDocument::CleanupBasicFeaturesInModeller() { return 1; }

int KVDocument::ClearDependencyLists(int firstPass) {
    CAutomaticRecogMgr* automatic = m_pAutomaticRecogMgr;
    if (automatic != nullptr && firstPass >= 0) {
        ReleaseMapsFrom<KVIdMap>(automatic->m_IdMaps, firstPass);
        ReleaseMapsFrom<KVNodeStatusMap>(automatic->m_NodeStatusMaps, firstPass);
        ReleaseMapsFrom<KVAfsStatusMap>(automatic->m_AfsStatusMaps, firstPass);
        ReleaseMapsFrom<KVNodeStatusMap>(automatic->m_NodeStatusMaps2, firstPass);
        ReleaseMapsFrom<KVAfsStatusMap>(automatic->m_AfsStatusMaps2, firstPass);
    }
    KVCurrentPassMaps::Clear();
    return 1;
}

void KVDocument::setDimensionsAndRelations() {
    CKVFeatureControls* controls = CKVFeatureControls::GetInstance();
    if (controls->GetAutoDim() != 0) {
        // The scheme option serves both directions.
        auto dimension = std::make_unique<AutoDimension>(controls->GetAutoDimScheme(), controls->GetAutoDimScheme(),
                                                         controls->GetAutoDimPlacementHoz(),
                                                         controls->GetAutoDimPlacementVert());
        if (controls->GetOperationControls()->IsDoingEditFeature() != 0) dimension->DimensionSelectedFeatureSketches();
        else dimension->DimensionAllProfileSketches();
    }
    if (controls->GetAddConstraintsToSketch() != 0) {
        auto relation = std::make_unique<AutoRelation>();
        relation->ApplyToProfileSketches();
    }
}

int KVDocument::RecognizeAndSuppressCutExtrudesForSheetMetal() {
    return m_pAutomaticRecogMgr != nullptr ? m_pAutomaticRecogMgr->RecognizeSheetMetalBasicFeatures() : 0;
}

int KVDocument::DumpCommonFeatureListInfo() {
    int count = 0;
    for (POSITION position = m_CommonFeatureList.GetHeadPosition(); position != nullptr; ++count)
        m_CommonFeatureList.GetNext(position);
    (void)count;
    return 1;
}
