// CEditFeatureRecognMgr: the recognition of an edited feature's faces, module after module in
// the user's recognition order, and the registration of the one edited feature it gives.
#include "verification/CEditFeatureRecognMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "environment/Outcome.h"
#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/HostObjectArrays.h"
#include "platform/classlib/CStringList.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"
#include "modeler/PartLinks.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "verification/CEFPromptHandler.h"
#include "verification/CEditRunProgress.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Turns the faces picked for an edit into a recognised feature and the body left without it.
// Recognize sets up an edit feature on a linked copy of the edited body, then tries the modules
// until one succeeds, or leaves the job to the local walk when the face and the user's answer
// allow it. The modules share RunState and the application's selection set, so one that loads
// other faces has to put the selection back. FinishEdit brings the document up to date; whenever
// the feature is not registered there, Recognize deletes it.
int* g_pPerformanceChecks = RegisterDebugVariable(L"ENABLE_PERF_CHECKS");
int* g_pModuleProgress = RegisterDebugVariable(L"KV_DIRECT_EDIT_MODULE_PROGRESS");

constexpr UINT kMessageEditFailed = 32991;
constexpr UINT kCaptionProduct = 26000;
constexpr int kFlangeParameter = 5;
constexpr int kNoInteractiveType = 21;
/// The interactive type of what local recognition gives: the holes' type, whatever it found.
constexpr int kLocalInteractiveType = 7;

/// The string ids of the module names, in the order of CEditFeatureRecognMgr::Module.
constexpr UINT kModuleNameIds[CEditFeatureRecognMgr::ModuleCount] = {32918, 32914, 32915, 32923, 32937,
                                                                     32912, 32913, 32916, 32910, 32911};
/// The interactive type a module's success gives.
constexpr int kModuleTypes[CEditFeatureRecognMgr::ModuleCount] = {7, 2, 3, 15, 16, 5, 6, 9, 0, 1};

enum class Surface { Plane, Cylinder, Cone };

bool SurfaceIs(const MOD_FACE& face, Surface kind) {
    const MOD_SURFACE surface = face.geometry();
    if (surface.isNULL()) return false;
    SHORT answer = 0;
    // Starts as a failure, and a query that fails counts as a face not of that kind.
    HRESULT result = E_FAIL;
    switch (kind) {
    case Surface::Plane: result = surface.data()->IsPlane(&answer); break;
    case Surface::Cylinder: result = surface.data()->IsCylinder(&answer); break;
    case Surface::Cone: result = surface.data()->IsCone(&answer); break;
    }
    return result == S_OK && answer != 0;
}

bool AnyFace(const MODENT_LIST& faces, Surface kind) {
    for (int i = 0; i < faces.num_ents(); ++i)
        if (SurfaceIs(MOD_FACE(faces[i]), kind)) return true;
    return false;
}

// Null while there is no application object or it has no set, so callers test the result.
CInteractiveSelectionSet* SharedSelection() { return g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr; }

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

bool RegressionRun() {
    const char* value = std::getenv("IS_REGRESSION_TEST_ON");
    if (value == nullptr) return false;
    std::string text(value);
    // Upper-casing makes "true" and "True" count as well, while "1" does not. The inner cast is
    // needed because toupper is undefined for negative character values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text == "TRUE";
}

/// Runs the recogniser with the host's face deletion switched to the value, then back.
template <typename Recogniser>
int WithHostFaceDeletion(int value, Recogniser recognise) {
    CKVKorvathModelDocOperationControls* controls = OperationControls();
    // The old value is put back whatever the recogniser returns, so that one attempt does not
    // change the setting for the next.
    const int saved = controls->GetHostDeleteFacesFlag();
    controls->SetHostDeleteFacesFlag(value);
    const int result = recognise();
    controls->SetHostDeleteFacesFlag(saved);
    return result;
}

/// Takes out of the feature's descriptions those that the document's common list holds as
/// well (what the local recognition's chamfer and fillet steps appended to both): the list owns
/// them, and the feature that also lists them is deleted.
void ReleaseDescriptionsOfCommonList(CInteractiveFeature& feature, CObList& common) {
    CObList& own = feature.GetFeatureList();
    for (POSITION at = own.GetHeadPosition(); at != nullptr;) {
        // GetNext moves the loop's position on before the entry is removed, so the loop does not
        // go on from a position that is gone.
        const POSITION here = at;
        CObject* description = own.GetNext(at);
        if (common.Find(description) != nullptr) own.RemoveAt(here);
    }
}

} // namespace

CKVEditFeature::~CKVEditFeature() = default;

/// The state of one run that the modules share.
struct CEditFeatureRecognMgr::RunState {
    KVDocument* document = nullptr;
    CKVEditFeature* feature = nullptr;
    MODENT_LIST selection;
    // Scratch list in which a module gathers the selection with further faces; Restore empties it
    // for the next module.
    MODENT_LIST work;
    MOD_BODY workingCopy;
    int type = kNoInteractiveType;
    // 1 asks FinishEdit for a host undo record. Flange, revolve, rib and extrude modules clear it
    // when they succeed, and so does the local walk.
    int editUndo = 1;
    // 1 once the hole recogniser has succeeded; the run's feature is then not registered and stays
    // owned by the run.
    int holesResult = 0;
    int localResult = 0;
    // 1 after an edge flange or a hem, which makes Recognize look at the document's sheet-metal
    // state.
    int flange = 0;
    int singleBody = 1;
    /// The run ended with the base feature of the selection (nothing further to do).
    int endedAsBaseFeature = 0;

    /// The selection set holds the selection again, and the work list is empty.
    void Restore() {
        work.clear();
        LoadSelection(selection);
    }
};

CEditFeatureRecognMgr::CEditFeatureRecognMgr(CInteractiveRecogMgr* manager) : m_pManager(manager) {}

CEditFeatureRecognMgr::~CEditFeatureRecognMgr() = default;

void CEditFeatureRecognMgr::LoadSelection(const MODENT_LIST& faces) {
    if (CInteractiveSelectionSet* selection = SharedSelection()) selection->CopyFaces(faces);
}

// Names are matched against resource strings, so the order must hold them in the language of the
// resources in use. An unknown name gives NoModule, which Recognize passes over.
CEditFeatureRecognMgr::Module CEditFeatureRecognMgr::ModuleOfName(const CString& name) {
    CResourceSwitch resources;
    for (int i = 0; i < ModuleCount; ++i) {
        CString moduleName;
        if (moduleName.LoadString(kModuleNameIds[i]) && moduleName == name) return static_cast<Module>(i);
    }
    return NoModule;
}

// Returns what the successful module or the local walk returned, and 0 when there is no document
// or nothing was recognised. On failure the feature is deleted and, unless warnings are off for
// this run, a message is shown.
int CEditFeatureRecognMgr::Recognize() {
    KVDocument* document = m_pManager != nullptr ? m_pManager->GetDocument() : nullptr;
    if (document == nullptr) return 0;
    RunState run;
    run.document = document;
    run.selection = document->m_EditFaces;
    KVDocument::m_bAddRemoveVolumes = 0;

    // The edited feature belongs to the interactive feature manager once registered; until
    // then the run owns it.
    run.feature = new CKVEditFeature(document->GetInteractiveFeatureManager());
    // The edited faces lie on the body the edit prepared in the host, the pick body.
    MOD_BODY& edited = document->m_PickBody.notNULL() ? document->m_PickBody : document->m_WorkingBody;
    // The manager gets the edited body itself; the feature gets the copy made next.
    m_pManager->GetWorkingBody() = edited;
    // The copy's faces keep links to the faces they were copied from, so that the edited faces
    // can be found on it.
    run.workingCopy = CopyBodyWithLocalPartLinks(edited);
    run.feature->SetWorkingBody(run.workingCopy);
    if (CInteractiveSelectionSet* selection = SharedSelection()) {
        selection->Clear();
        selection->CopyFaces(run.selection);
    }

    CStringList order;
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    options->GetRecognitionOrder(order);
    run.singleBody = document->m_nBodyCount <= 1 ? 1 : 0;

    CEditRunProgress progress(static_cast<LONG>(order.GetCount()));
    CString progressTitle;
    {
        CResourceSwitch resources;
        progressTitle.LoadString(kProgressTitleId);
    }
    // Worked out once, before a module can change a body: it decides on the question, on leaving
    // the loop and on the local walk.
    const int local = IsLocalRecognitionApplicable(run.selection);
    // The question changes the stored option, which is why the option is read again below and not
    // kept in a variable.
    if (options->GetEFLocalRecognitionPrompt() == 1 && local == 1) AskForLocalRecognition(run.selection);
    int result = 0;
    LONG index = 0;
    // The first module that succeeds ends the loop, so the order of the list decides between
    // modules that would both accept the faces.
    for (POSITION at = order.GetHeadPosition(); at != nullptr && result == 0; ++index) {
        const CString& entry = order.GetNext(at);
        if (options->GetEFLocalRecognitionPromptOption() == 1 && local == 1) break;
        // A 0 from the progress display stops the loop with the result still 0, and the run then
        // ends on the failure path.
        if (progress.IsShown() == 1 &&
            progress.Step(index + 1, *g_pModuleProgress != 0 ? progressTitle + L" for module " + entry : progressTitle) == 0)
            break;
        const Module module = ModuleOfName(entry);
        if (module == NoModule) continue;
        result = RunModule(module, run);
        // The module's number is the index into the table: number 2 gives type 3.
        if (result != 0) run.type = kModuleTypes[module];
        if (run.endedAsBaseFeature != 0) {
            // The base feature stands for the whole edited body: the feature object is not
            // the edit's result.
            delete run.feature;
            return result;
        }
    }

    // The same test left the loop before a module ran, so the local walk starts from the untouched
    // copy and a result of 0.
    if (options->GetEFLocalRecognitionPromptOption() == 1 && local == 1) {
        result = RecognizeLocally(run.selection, run.workingCopy, *run.feature, &progress);
        run.type = kLocalInteractiveType;
        run.holesResult = 0;
        run.editUndo = 0;
        run.localResult = result != 0 ? 1 : 0;
    }

    if (result != 0) {
        int sheetMetal = 0;
        if (run.flange != 0) sheetMetal = document->m_SheetMetal.m_bIsSheetMetal == 1 ? 1 : 0;
        if (options->GetFeaturesCopiedForEdit() == 1 || sheetMetal == 1) {
            IFeature* edited = g_pKVApp != nullptr ? g_pKVApp->GetEditedHostFeature() : nullptr;
            IModelDoc2* model = document->GetModelDoc2();
            int flag = sheetMetal;
            document->isSheetMetalDeleted(edited, model, flag);
        }
        OperationControls()->SetEditedFeatureType(run.type);
        // Has to come before the delete below, since it still reads the feature's body.
        FinishEdit(run.feature, run.editUndo, run.holesResult, run.localResult);
        // In these two cases FinishEdit did not add the feature to the manager, so it is still the
        // run's to delete. Entries it shares with the document's list are taken out first, as the
        // document goes on using them.
        if (run.holesResult != 0 || run.localResult != 0) {
            ReleaseDescriptionsOfCommonList(*run.feature, document->GetFeatureList());
            delete run.feature;
        }
    } else {
        document->ClearSelection2();
        if (OperationControls()->IsWarningSuppressed() == 0 && !RegressionRun() && KVDocument::m_IsApiCall != 1) {
            CResourceSwitch resources;
            Outcome(0, SeverityWarning).Display(kMessageEditFailed, kCaptionProduct);
        }
        // The failed walk may also have left shared entries, which must be out of the feature
        // before it goes.
        ReleaseDescriptionsOfCommonList(*run.feature, document->GetFeatureList());
        delete run.feature;
    }
    UnsuppressFlatPatterns();
    return result;
}

// Returns 0 when the module does not suit the faces or finds nothing. The flags in the run are
// written only on success, so a failed module leaves them as they were for the next.
int CEditFeatureRecognMgr::RunModule(Module module, RunState& run) {
    CKVEditFeature& feature = *run.feature;
    KVDocument& document = *run.document;
    // Extrudes pass without the surface test; they check their faces themselves further down.
    if (module != BossExtrudes && module != CutExtrudes && ModuleFitsSelection(module, run.selection) == 0) return 0;
    switch (module) {
    case Holes: {
        CHolesManager* holes = document.GetHolesManager();
        CLocalFeatureRecogMgr* local = document.GetLocalRecogMgr();
        if (holes == nullptr || local == nullptr) return 0;
        // The edited faces as they lie on the run's copy of the body.
        MODENT_LIST onCopy;
        for (int i = 0; i < run.selection.num_ents(); ++i) {
            const MOD_FACE face = FindBodyFaceLocallyLinkedTo(run.workingCopy, MOD_FACE(run.selection[i]));
            // One edited face without a counterpart on the copy fails the whole module, before the
            // local face list is touched.
            if (face.isNULL()) return 0;
            onCopy.push(face);
        }
        local->GetLocalFaceList().clear();
        local->GetLocalFaceList().add(onCopy);
        MOD_BODY withoutHoles;
        // The hole recogniser works on the run's copy of the body and finds the edited faces on
        // it through their links to the body they were picked on.
        if (holes->RecognizeAutomatic(run.workingCopy, withoutHoles) != 1 || withoutHoles.isNULL()) return 0;
        document.m_WorkingBody = withoutHoles;
        feature.SetBodyWithoutFeature(withoutHoles);
        run.holesResult = 1;
        return 1;
    }
    case Fillets: {
        if (document.m_SheetMetal.m_bIsSheetMetal == 1) return 0;
        ExpandFilletSelection(run.selection, run.work);
        // The picked faces are added to the chain, and the shared set is loaded with both, because
        // RecognizeFillet is given no faces as arguments.
        run.work.add(run.selection);
        LoadSelection(run.work);
        const int result = feature.RecognizeFillet();
        run.Restore();
        return result;
    }
    case Chamfers: {
        ExpandChamferSelection(run.selection, run.work);
        const int result = feature.RecognizeChamfer();
        run.Restore();
        return result;
    }
    case EdgeFlanges:
    case Hems: {
        // Flanges and hems are tried only when the document counts at most one body.
        if (run.singleBody == 0) return 0;
        int parameter = kFlangeParameter;
        const int result =
            module == EdgeFlanges ? feature.RecognizeEdgeFlange(parameter) : feature.RecognizeHemFlange(parameter);
        if (result != 0) {
            run.editUndo = 0;
            run.flange = 1;
        }
        return result;
    }
    case BossRevolves: {
        GetRevolvedChainFaces(run.selection, run.work, run.work);
        run.work.add(run.selection);
        LoadSelection(run.work);
        // Faces that make up the whole feature solid, with no later feature depending on the
        // edited one, may be the part's base feature. That is tried first, with host face deletion
        // off.
        if (CoversFeatureBody(run.work, feature) == 1 && HasDependentFeature() == 0) {
            if (CInteractiveSelectionSet* selection = SharedSelection()) selection->SetFeatureType(5);
            const int base = WithHostFaceDeletion(0, [&] { return m_pManager->RecognizeBaseFeatureFromSelection(); });
            document.m_bPropertyPageMode = 0;
            if (base != 0) {
                // Tells Recognize to return at once and delete the run's feature; without it,
                // FinishEdit would register a feature that is not the result.
                run.endedAsBaseFeature = 1;
                run.Restore();
                return base;
            }
        }
        int result = feature.RecognizeBossRevolve();
        if (result == 0) {
            // The chain may hold faces that do not belong to the boss, so a failure is followed by
            // a second attempt with just the picked faces.
            LoadSelection(run.selection);
            result = feature.RecognizeBossRevolve();
        }
        run.Restore();
        if (result != 0) run.editUndo = 0;
        return result;
    }
    case CutRevolves: {
        GetRevolvedChainFaces(run.selection, run.work, run.work);
        run.work.add(run.selection);
        LoadSelection(run.work);
        // When the faces cover the whole solid, deleting them would leave nothing of it, so
        // deletion is off; otherwise the present setting is passed through unchanged.
        const int deletion =
            CoversFeatureBody(run.work, feature) == 1 ? 0 : OperationControls()->GetHostDeleteFacesFlag();
        int result = WithHostFaceDeletion(deletion, [&] { return feature.RecognizeCutRevolve(); });
        if (result == 0) {
            // The chain's end faces are the faces it stops at (a hole's opening face among
            // them), which no cut takes away: as for a boss, the selection alone is tried.
            LoadSelection(run.selection);
            result = WithHostFaceDeletion(deletion, [&] { return feature.RecognizeCutRevolve(); });
        }
        run.Restore();
        if (result != 0) run.editUndo = 0;
        return result;
    }
    case Ribs: {
        const int result = feature.RecognizeRib();
        if (result != 0) run.editUndo = 0;
        return result;
    }
    case BossExtrudes:
    case CutExtrudes: {
        const int cut = module == CutExtrudes ? 1 : 0;
        int kind = cut != 0 ? KVFeatureCutExtrude : KVFeatureBossExtrude;
        int result = 0;
        // A valid profile goes through RecognizeExtrude and, if that gives 1, the feature
        // recogniser; a 0 from either leads to the end-face attempt. A selection that is no valid
        // profile goes to the end-face attempt directly.
        if (feature.ValidateExtrudeProfileFaces(run.selection) == 1) {
            result = feature.RecognizeExtrude(cut);
            if (result == 1) result = feature.RecognizeWithFeatureRecognizer(1, &kind);
            if (result == 0) result = RecognizeExtrudeFromEndFace(feature, run.selection, cut);
        } else {
            result = RecognizeExtrudeFromEndFace(feature, run.selection, cut);
            if (result == 0) return 0;
        }
        // A failure message of an attempt that another attempt made good is none of the user's.
        if (KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr)
            current->m_nRecognitionMessageId = 0;
        if (result != 0) run.editUndo = 0;
        return result;
    }
    default: return 0;
    }
}

// Sorts out modules that cannot succeed on these surfaces; 1 means worth trying, not recognised.
// Apart from the cylinder test for chamfers, the tests run only while the performance-check debug
// variable is nonzero.
int CEditFeatureRecognMgr::ModuleFitsSelection(Module module, const MODENT_LIST& faces) {
    const bool checks = *g_pPerformanceChecks != 0;
    if (module == Chamfers) {
        if (AnyFace(faces, Surface::Cylinder)) return 0;
        if (checks) {
            for (int i = 0; i < faces.num_ents(); ++i)
                if (HasObliqueNeighbour(MOD_FACE(faces[i])) == 0) return 0;
        }
        return 1;
    }
    if (!checks) return 1;
    // True as soon as one face has fewer than two circular edges or, when asked for, no matching
    // radii.
    const auto circularEdgesFail = [&faces](bool sameRadiusNeeded) {
        for (int i = 0; i < faces.num_ents(); ++i) {
            int sameRadius = 0;
            if (HasCircularEdges(MOD_FACE(faces[i]), sameRadius) == 0) return true;
            if (sameRadiusNeeded && sameRadius == 0) return true;
        }
        return false;
    };
    switch (module) {
    case EdgeFlanges:
    case Ribs: return AnyFace(faces, Surface::Cylinder) || AnyFace(faces, Surface::Cone) ? 0 : 1;
    case Holes:
    case Fillets:
        if (AnyFace(faces, Surface::Plane) || AnyFace(faces, Surface::Cone)) return 0;
        // Holes and fillets share the test against planes and cones, but only a hole's faces must
        // also show circles of the same radius.
        return module == Holes && circularEdgesFail(true) ? 0 : 1;
    case Hems: return AnyFace(faces, Surface::Cone) ? 0 : 1;
    case BossRevolves:
    case CutRevolves: return circularEdgesFail(false) || AnyFace(faces, Surface::Plane) ? 0 : 1;
    default: return 1;
    }
}

// Counts the circular edges and needs at least two: a tube wall with two rims of radius 4 gives 1
// with sameRadius 1, a face with a single rim gives 0. Edges without a curve, or whose circle
// cannot be read, are not counted.
int CEditFeatureRecognMgr::HasCircularEdges(const MOD_FACE& face, int& sameRadius) {
    sameRadius = 0;
    MODENT_LIST edges;
    face.all_edges(edges);
    int circles = 0;
    double previous = 0.0;
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_CURVE curve = MOD_EDGE(edges[i]).curve();
        if (curve.isNULL() || curve.type() != MIL_CIRCLE) continue;
        double values[7] = {};
        if (curve.data()->GetCircleParameters(values) != S_OK) continue;
        const double radius = values[6];
        sameRadius = circles > 0 && std::fabs(radius - previous) < FR_RESABS ? 1 : 0;
        previous = radius;
        ++circles;
    }
    return circles > 1 ? 1 : 0;
}

// One oblique neighbour settles it with 1. A square or tangent one only lowers the answer to 0 and
// the search goes on: angles of 90 and 45 give 1, 90 alone gives 0. A face with no common edge to
// compare also gives 1.
int CEditFeatureRecognMgr::HasObliqueNeighbour(const MOD_FACE& face) {
    MODENT_LIST neighbours;
    face.loop().all_adjacent_faces(neighbours);
    int answer = 1;
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        const MOD_FACE neighbour(neighbours[i]);
        const MOD_COEDGE common = face.find_common_coedge(neighbour);
        if (common.isNULL()) continue;
        const FRPosition middle = common.mid_pos();
        const FRUnitVector a = face.normal(middle);
        const FRUnitVector b = neighbour.normal(middle);
        double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        // Rounding can take the product slightly outside -1 to 1, where acos gives no number.
        dot = std::fmax(-1.0, std::fmin(1.0, dot));
        const double degrees = std::acos(dot) * 180.0 / 3.14159265358979323846;
        if (std::fabs(degrees - 90.0) <= FR_KERN_RESABS || std::fabs(degrees) <= FR_KERN_RESABS) {
            answer = 0;
            continue;
        }
        return 1;
    }
    return answer;
}

// Compares counts, not faces, so it means coverage only for faces of the feature's own solid: 6
// faces against a solid of 6 give 1, 5 give 0. No solid gives 0.
int CEditFeatureRecognMgr::CoversFeatureBody(const MODENT_LIST& faces, CInteractiveFeature& feature) {
    MOD_BODY solid;
    if (feature.GetFeatureSolid(solid) == 0 || solid.isNULL()) return 0;
    return faces.num_ents() == solid.num_faces() ? 1 : 0;
}

// Walks the features after the edited one and stops at the first that names it as a parent.
// Without an edited host feature the answer is 0; a feature whose parents cannot be read is passed
// over.
int CEditFeatureRecognMgr::HasDependentFeature() {
    IFeature* edited = g_pKVApp != nullptr ? g_pKVApp->GetEditedHostFeature() : nullptr;
    if (edited == nullptr) return 0;
    CComBSTR editedName;
    edited->GetName(&editedName);
    CComPtr<IFeature> current;
    edited->GetNextFeature(&current);
    while (current) {
        CComVariant parents;
        if (SUCCEEDED(current->GetParents(&parents))) {
            for (const CComPtr<IFeature>& parent : HostObjectsOf<IFeature>(parents)) {
                CComBSTR name;
                // The host may give a different pointer for the same feature, so an equal name
                // counts as a match as well.
                if (parent.p == edited || (parent && SUCCEEDED(parent->GetName(&name)) && name == editedName))
                    return 1;
            }
        }
        CComPtr<IFeature> next;
        current->GetNextFeature(&next);
        current = next;
    }
    return 0;
}

int CEditFeatureRecognMgr::RecognizeExtrudeFromEndFace(CInteractiveFeature& feature, const MODENT_LIST& faces,
                                                       int cut) {
    MOD_FACE endFace;
    MOD_FACE cap;
    // Both exits come before the shared set is changed, so nothing has to be put back on them.
    if (feature.FindExtrudeEndFace(faces, endFace, &cap) == 0) return 0;
    CInteractiveSelectionSet* selection = SharedSelection();
    if (selection == nullptr) return 0;
    // The face recogniser names an extrude by one face and its marked end face: the cap stands
    // for the edited faces while it runs.
    MODENT_LIST capOnly;
    capOnly.push(cap);
    MODENT_LIST end;
    end.push(endFace);
    selection->SetFeatureType(cut != 0 ? 1 : 0);
    selection->CopyFaces(capOnly);
    selection->AddMarkedFaces(end);
    const int result = WithHostFaceDeletion(0, [&feature] { return feature.RecognizeExtrudeFromFaces(); });
    // The type, the marked faces and the selection are put back whatever the result, since later
    // modules read the same set.
    selection->SetFeatureType(CInteractiveSelectionSet::kNoFeatureType);
    selection->ClearMarkedFaces();
    selection->CopyFaces(faces);
    return result;
}

// The feature passes to the feature manager and the document's list only when both results are 0;
// after holes or the local walk the caller keeps it. It must hold its body without the feature by
// now, because that body goes to the document or to the import at the end.
void CEditFeatureRecognMgr::FinishEdit(CInteractiveFeature* feature, int editUndo, int holesResult,
                                       int localResult) {
    KVDocument* document = m_pManager->GetDocument();
    CInteractiveFeatureManager* features = document->GetInteractiveFeatureManager();
    if (holesResult == 0 && localResult == 0) {
        features->Add(feature);
        feature->m_bInteractivePass = 1;
        document->GetFeatureList().AddTail(feature);
        document->m_WorkingBody = feature->GetBodyWithoutFeature();
    } else {
        CInteractiveFeature* current = nullptr;
        features->GetCurrent(current);
        if (current != nullptr) {
            // Here the mark goes on the manager's current feature, as the run's own is not
            // registered: 1 after holes, 0 after the local walk.
            current->SetResizeMark(localResult != 0 ? 0 : 1);
            // A hole at several places is one host feature the edit's single undo step cannot
            // stand for.
            const auto* hole = dynamic_cast<const CIfrWizardHole*>(current->GetFirstFeature());
            // With three positions, for example, the undo request is withdrawn for this call; a
            // single position leaves it as it was.
            if (hole != nullptr && hole->GetPositions().size() > 1) editUndo = 0;
        }
    }
    document->ClearSelection2();
    document->WindowRedraw();
    if (editUndo == 1) {
        // The edit becomes one host undo step, named when the edit's features stand again.
        feature->SetResizeMark(1);
        CKVKorvathModelDocOperationControls* controls = OperationControls();
        // A record already pending is used on, not opened twice, and the flag is set only when the
        // host did start one.
        if (controls->IsResizeUndoNamePending() == 0) {
            IModelDoc2* model = document->GetModelDoc2();
            if (model != nullptr && model->StartUndoRecord() == S_OK) controls->SetResizeUndoNamePending(1);
        }
    }
    MOD_BODY body = feature->GetBodyWithoutFeature();
    feature->UpdateImportedBody(body);
}

void CEditFeatureRecognMgr::AskForLocalRecognition(const MODENT_LIST& faces) {
    // The user sees the face the question is about.
    if (faces.num_ents() > 0 && MOD_FACE(faces[0]).notNULL()) {
        CComQIPtr<IEntity> entity(static_cast<IUnknown*>(MOD_FACE(faces[0]).data()));
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (entity) entity->Select(VARIANT_FALSE, 0, &selected);
    }
    INT_PTR answer = IDCANCEL;
    {
        CResourceSwitch resources;
        CEFPromptHandler prompt;
        answer = prompt.DoModal();
    }
    // Set from the way the dialog closed, so dismissing it without pressing an answer button also
    // stores 0, the choice of the modules.
    CKVFeatureControls::GetInstance()->SetEFLocalRecognitionPromptOption(answer == IDOK ? 1 : 0);
}

// Goes through the model's features from the first to the last and lifts the suppression of the
// flat patterns. A feature whose type or state cannot be read is left alone, and without a model
// nothing happens.
void CEditFeatureRecognMgr::UnsuppressFlatPatterns() {
    KVDocument* document = m_pManager->GetDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return;
    CComPtr<IFeature> current;
    model->GetFirstFeature(&current);
    while (current) {
        CComBSTR type;
        SHORT suppressed = 0;
        if (current->GetTypeName(&type) == S_OK && type.ToWString() == L"FlatPattern" &&
            current->IsSuppressed(&suppressed) == S_OK && suppressed != 0) {
            SHORT done = 0;
            current->SetSuppression(hostapi::kUnsuppress, &done);
        }
        // Fetched into a pointer of its own because the current feature must stay alive until it
        // has named its successor.
        CComPtr<IFeature> next;
        current->GetNextFeature(&next);
        current = next;
    }
}
