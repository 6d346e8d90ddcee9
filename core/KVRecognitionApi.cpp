// The recognition API: its gate, the API document shared by its calls, the five exported
// functions and the setting of the progress hook. The API calls the document's recognition and creation directly, without the
// stage machine and its pages.
#include "core/KVRecognitionApi.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPIHelper.h"
#include "core/KVAPP.h"
#include "core/KVProgressHook.h"
#include "document/CDisplayManager.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVBodyPreparation.h"
#include "document/KVDocument.h"
#include "document/KVUnmadeFeatures.h"
#include "features/KVFeature.h"
#include "platform/classlib/CObList.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/engine/QLMSweep.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/families/CSweepManager.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/sheetmetal/SketchBendData.h"
#include "verification/KVFeatureCopier.h"

#include <cmath>
#include <cwchar>
#include <string>

int g_bNewApiDocument = 0;

namespace {

/// The gate: every function refuses while the application's API call value is 0.
bool GateOpen() { return g_pKVApp != nullptr && g_pKVApp->GetAPICallValue() != 0; }

CInteractiveSelectionSet* SelectionSet() { return g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr; }

/// Drops the API document and arms a new one for the next call.
void DropApiDocument() {
    if (g_pKVApp != nullptr) g_pKVApp->removeDoc();
    g_bNewApiDocument = 1;
}

/// Hands the working body to the first feature of the host part; the host's answer is not needed.
void GiveWorkingBodyToFirstFeature(KVDocument* document) {
    IModelDoc* modelDoc = document->GetModelDoc();
    MOD_BODY& body = document->m_WorkingBody;
    if (modelDoc == nullptr || body.isNULL()) return;
    CComPtr<IFeature> first;
    if (FAILED(modelDoc->GetFeatureByPosition(0, &first)) || !first) return;
    SHORT result = 0;
    first->SetBody(body.data(), &result);
}

/// The kinds of RecognizeFeatureInteractive with the interactive type stored in the selection set.
struct InteractiveKind {
    const wchar_t* name;
    int type;
};

constexpr InteractiveKind kInteractiveKinds[] = {
    {L"HoleWzd", 7},   {L"Chamfer", 3},       {L"Fillet", 2},   {L"Rib", 9},          {L"Draft", 4},
    {L"Sweep", 17},    {L"Revolution", 5},    {L"RevCut", 6},   {L"Cut", 1},          {L"Boss", 0},
    {L"Shell", 11},    {L"Thicken", 8},       {L"SMBaseFlange", 13}, {L"EdgeFlange", 15}, {L"Hem", 16},
    {L"Miter", 19},    {L"SketchBend", 14},
    {L"SweepCut", 18},
};

const InteractiveKind* FindKind(const wchar_t* name) {
    if (name == nullptr) return nullptr;
    for (const InteractiveKind& kind : kInteractiveKinds)
        if (std::wcscmp(kind.name, name) == 0) return &kind;
    return nullptr;
}

/// The base-feature attempt of the interactive kinds that may be the part's base feature: the
/// whole working body recognised for the kind of the selection; 1 when it is one.
int RecognizeBaseFeatureFromSelection(KVDocument* document) {
    CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    return interactive != nullptr ? interactive->RecognizeBaseFeatureFromSelection() : 0;
}

/// The sweep request: a boss sweep between the selected and the marked end face replaces the
/// part's features, so it is taken only when its solid is the whole working body; the sweep
/// joins the recognised base features.
int RecognizeWholeBodySweep(KVDocument* document) {
    CSweepManager* sweeps = document != nullptr ? document->GetSweepManager() : nullptr;
    if (sweeps == nullptr || document->m_WorkingBody.isNULL()) return 0;
    CObject* sweep = nullptr;
    if (sweeps->RecognizeInteractive(sweep, &document->m_WorkingBody) == 0 || sweep == nullptr) return 0;
    // The caller deletes the host's feature tree, as for every base feature.
    document->m_BaseFeatureList.AddTail(sweep);
    return 1;
}

/// The extrude recognisers in the order the selection may need them: what the selection holds,
/// one face whose deletion gives the solid, several profile faces and an end face through the
/// host, and last the two named faces of a feature whose caps the modeller analyses (also when
/// the shape-based recogniser refuses the solid the earlier ones found).
int RecognizeExtrudeOfKind(CInteractiveFeature* feature, int type) {
    if (feature->RecognizeExtrude(21) == 0 && feature->RecognizeExtrudeFromSingleFace() == 0) {
        if (feature->RecognizeExtrudeFromSelectedFaces() == 1) return 1;
        return feature->RecognizeExtrudeFromFaces();
    }
    if (feature->RecognizeWithFeatureRecognizer(1, &type) == 1) return 1;
    return feature->RecognizeExtrudeFromFaces();
}

/// With bit 0 of the flag word the selected faces of a hole, revolve, chamfer or fillet request
/// grow to their whole chain, which the selection set keeps as its extra faces for the
/// recogniser to take with the selected ones.
void ExpandSelection(const InteractiveKind& kind, int flags, CInteractiveSelectionSet& selection) {
    if ((flags & 1) == 0) return;
    const std::wstring name = kind.name;
    const bool revolved = name == L"HoleWzd" || name == L"Revolution" || name == L"RevCut";
    if (!revolved && name != L"Chamfer" && name != L"Fillet") return;
    MODENT_LIST faces;
    selection.GetFaces(faces);
    MODENT_LIST expanded;
    if (revolved) {
        MODENT_LIST ends;
        GetRevolvedChainFaces(faces, expanded, ends);
        expanded.add(ends);
    } else if (name == L"Chamfer") {
        ExpandChamferSelection(faces, expanded);
    } else {
        ExpandFilletSelection(faces, expanded);
    }
    selection.SetExtraFacePoints(expanded);
}

/// Runs the recogniser of one kind on the interactive feature. isBase is set when the
/// feature turned out to be the part's base feature.
int RunInteractiveRecognition(const InteractiveKind& kind, int flags, KVDocument* document,
                              CInteractiveFeature* feature, bool& isBase) {
    const std::wstring name = kind.name;
    const bool ribNetwork = g_KVAPIHelper.IsRecognizeRibNetwork(flags) == 1;
    if (name == L"HoleWzd") return feature->RecognizeHoleWizard();
    if (name == L"Chamfer") return feature->RecognizeChamfer();
    if (name == L"Fillet") return feature->RecognizeFillet();
    if (name == L"Rib") return ribNetwork ? feature->RecognizeRibNetwork() : feature->RecognizeRib();
    if (name == L"Draft") return feature->RecognizeDraft();
    if (name == L"Sweep") {
        isBase = RecognizeWholeBodySweep(document) == 1;
        return isBase ? 1 : 0;
    }
    if (name == L"Revolution") {
        if (RecognizeBaseFeatureFromSelection(document) == 1) {
            isBase = true;
            return 1;
        }
        // Every face of the body selected makes the whole body the base revolve, which the
        // interactive recognition manager reports; a flag left from an earlier request does not.
        CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
        if (interactive != nullptr) interactive->m_bBaseFeature = 0;
        const int result = feature->RecognizeBossRevolve();
        isBase = result != 0 && interactive != nullptr && interactive->m_bBaseFeature == 1;
        return result;
    }
    if (name == L"RevCut") {
        // A turned-down outside diameter looks like a boss to the cut recogniser.
        if (feature->RecognizeCutRevolve() != 0) return 1;
        return feature->RecognizeCutRevolveFromLoop();
    }
    if (name == L"SweepCut") return feature->RecognizeCutSweep();
    if (name == L"Cut") {
        // What the selection holds chooses the extrude recogniser; one face whose deletion
        // fills the cut is the last resort.
        return RecognizeExtrudeOfKind(feature, KVFeatureCutExtrude);
    }
    if (name == L"Boss") {
        if (RecognizeBaseFeatureFromSelection(document) == 1) {
            isBase = true;
            return 1;
        }
        // As for a cut, one selected face bounding the boss gives its solid by face deletion.
        return RecognizeExtrudeOfKind(feature, KVFeatureBossExtrude);
    }
    if (name == L"Shell") return feature->RecognizeShell();
    if (name == L"Thicken") return feature->RecognizeThicken();
    if (name == L"SMBaseFlange") {
        // The base flange is the whole body, recognised from the selected face.
        isBase = RecognizeBaseFeatureFromSelection(document) == 1;
        return isBase ? 1 : 0;
    }
    int value = 5;
    if (name == L"EdgeFlange") return feature->RecognizeEdgeFlange(value);
    if (name == L"Hem") return feature->RecognizeHemFlange(value);
    if (name == L"Miter") return feature->RecognizeMiterFlange(value);
    if (name == L"SketchBend") {
        // The part's other bends are registered each as a sketched bend of its own; the
        // request's own bend stays with the feature.
        CObList further;
        const int result = feature->RecognizeSketchBends(further, value);
        CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
        if (interactive != nullptr) interactive->RegisterFurtherSketchBends(further);
        while (!further.IsEmpty()) delete static_cast<CSketchBendData*>(further.RemoveHead());
        return result;
    }
    return 0;
}

} // namespace

KVDocument* GetOrCreateApiDocument() {
    if (g_bNewApiDocument != 1) return GetActiveKVDocument();
    if (g_pKVApp == nullptr) return nullptr;
    KVDocument* document = g_pKVApp->createDoc();
    if (document == nullptr || document->InitBody() == 0) return nullptr;
    g_bNewApiDocument = 0;
    return document;
}

int CreateFeatures(short flags) {
    if (!GateOpen()) return 0;
    KVDocument* document = GetActiveKVDocument();
    if (document == nullptr) {
        if (KVFeatureCopier* copier = g_pKVApp->GetFeatureCopier()) copier->PasteFeatures();
        g_pKVApp->SetAPICallValue(1);
        return 0;
    }
    g_KVAPIHelper.SetCreationFlags(flags, document);
    document->m_pSavedListPosition = document->GetFeatureList().GetHeadPosition();
    const int result = document->CreateFeaturesInModeller();
    document->RestorePartStatus();
    g_pKVApp->SetAPICallValue(1);
    DropApiDocument();
    return result;
}

int SetPerformanceOptions(short flags) {
    if (!GateOpen()) return 0;
    // The options may build the API document: its body preparation is an API call's too,
    // without dialogs or messages.
    KVDocument::m_IsApiCall = 1;
    if (GetActiveKVDocument() == nullptr && GetOrCreateApiDocument() == nullptr) return 0;
    const auto word = static_cast<unsigned short>(flags);
    KVDocument::m_bPerformBodyCheck = (word & 1u) == 0 ? 1 : 0;
    g_pKVApp->setResetBodyCheckOption(KVDocument::m_bPerformBodyCheck);
    KVDocument::m_bPerformFeatureIntrusionCheck = (word & 2u) == 0 ? 1 : 0;
    g_pKVApp->setResetFeatureIntrusionOption(KVDocument::m_bPerformFeatureIntrusionCheck);
    return 0;
}

int SetAdvancedOptions(short flags) {
    if (!GateOpen()) return 0;
    KVDocument::m_IsApiCall = 1;
    if (GetActiveKVDocument() == nullptr && GetOrCreateApiDocument() == nullptr) return 0;
    const auto word = static_cast<unsigned short>(flags);
    KVDocument::m_bAddConstraintsToSketch = (word >> 0) & 1u;
    KVDocument::m_bAllowFailedFeatureCreation = (word >> 1) & 1u;
    KVDocument::m_bAllowWizardHoleRecognition = (word >> 2) & 1u;
    return 1;
}

int RecognizeFeatureAutomatic(int flags) {
    if (!GateOpen()) return 0;
    KVDocument::m_IsApiCall = 1;
    CInteractiveSelectionSet* selection = SelectionSet();
    if (selection != nullptr) selection->ReadHostSelection();
    const bool storedPoints = selection != nullptr && selection->HasStoredPoints() == 1;

    int result = 0;
    KVDocument* document = GetOrCreateApiDocument();
    if (document == nullptr) {
        DropApiDocument();
    } else {
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        g_KVAPIHelper.SetRecognitionFlags(flags);
        if (KVDocument::m_bRecognizeSheetMetal == 0 && document->m_ppBodies == nullptr && storedPoints) {
            DropApiDocument();
        } else if (KVDocument::m_bRecognizeSheetMetal == 1 && !storedPoints) {
            DropApiDocument();
        } else {
            if (selection != nullptr) selection->SelectBaseFacesInHost();
            const int interactiveBefore = document->GetFeatureList().GetCount();
            const int recognisedBefore = document->m_BaseFeatureList.GetCount();
            if (recognisedBefore == 0) {
                document->RecognizeFeaturesInModeller();
                if (document->m_BaseFeatureList.IsEmpty()) {
                    if (CDisplayManager* display = document->GetDisplayManager())
                        display->SetBodyToDisplay(document->m_WorkingBody);
                    GiveWorkingBodyToFirstFeature(document);
                } else {
                    document->DeleteFeatureTree();
                }
            }
            result = document->GetFeatureList().GetCount() + document->m_BaseFeatureList.GetCount() -
                     interactiveBefore - recognisedBefore;
        }
    }
    if (selection != nullptr) selection->Clear();
    return result;
}

int RecognizeFeatureInteractive(const wchar_t* const* kind, int flags) {
    if (!GateOpen()) return 0;
    KVDocument::m_IsApiCall = 1;
    KVDocument::m_bRecognizeInteractiveFeatures = 1;
    KVDocument::m_bRecognizeAutomaticFeatures = 0;
    CInteractiveSelectionSet* selection = SelectionSet();
    int result = 0;
    if (selection != nullptr) selection->ReadHostSelection();
    if (selection == nullptr || selection->HasStoredPoints() == 0) {
        if (selection != nullptr) selection->Clear();
        return 0;
    }
    KVDocument* document = GetOrCreateApiDocument();
    if (document == nullptr) {
        DropApiDocument();
    } else if (document->GetModelDoc() != nullptr) {
        auto* feature = new CInteractiveFeature(document->GetInteractiveFeatureManager());
        feature->AssignWorkingBody(document->m_WorkingBody.copy());
        const InteractiveKind* found = FindKind(kind != nullptr ? *kind : nullptr);
        bool isBase = false;
        int recognised = 0;
        if (found != nullptr) {
            selection->SetFeatureType(found->type);
            // The recognisers that read the recognition page take the kind from the options.
            CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(found->type);
            ExpandSelection(*found, flags, *selection);
            recognised = RunInteractiveRecognition(*found, flags, document, feature, isBase);
        }
        if (recognised != 0) {
            document->m_WorkingBody = feature->GetBodyWithoutFeature();
            if (isBase) {
                document->DeleteFeatureTree();
                delete feature;
            } else {
                MOD_BODY bodyWithoutFeature = feature->GetBodyWithoutFeature();
                feature->UpdateImportedBody(bodyWithoutFeature);
                document->GetInteractiveFeatureManager()->Add(feature);
                document->GetFeatureList().AddTail(feature);
            }
            result = 1;
        } else {
            delete feature;
        }
    }
    selection->Clear();
    return result;
}

void SetProgressHook(void (*receiver)(const char* text), double interval) { KVProgressHook::Set(receiver, interval); }

const char* GetBodyPreparationProblem() { return KVBodyPreparationProblem().c_str(); }

const char* GetUnmadeFeatures() {
    static std::string text;
    text.clear();
    for (const std::string& feature : KVUnmadeFeatures()) text += feature + "\n";
    return text.c_str();
}
