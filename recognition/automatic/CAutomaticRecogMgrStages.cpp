// CAutomaticRecogMgr: the automatic recognition stages on the document's working body, in
// their common frame (switches, guard, cancel test, body check, working body replaced), the
// basic-feature stage with its slot re-orientation and protrusion containment check, the
// older-path switch, the fixed face of the sheet-metal stages, and the reset for a new run.
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/holes/CGenHolesManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVCancelDialog.h"
#include "document/KVDocument.h"
#include "environment/CQBEnvApp.h"
#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/AFRList.h"
#include "modeler/DebugDumpSolid.h"
#include "modeler/FacePredicates.h"
#include "modeler/PartLinks.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/Paths.h"
#include "recognition/automatic/CBaseExtrudeStack.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/automatic/OlderBasicPath.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/chamfil/CFilletManager.h"
#include "recognition/families/CRevolvesMgr.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/sheetmetal/CAutoBendsManager.h"
#include "recognition/sheetmetal/CSketchedBendsManager.h"
#include "recognition/sheetmetal/SketchBendData.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc2.h"
#include "recognition/families/CRibsManager.h"

#include <cmath>
#include <cstdio>
#include <memory>

using namespace automaticdetail;

namespace {

// Stage text indexes of the cancel dialog.
constexpr int kTextBasic = 1;
constexpr int kTextSketchedBends = 3;
constexpr int kTextHemFlanges = 6;
constexpr int kTextEdgeFlanges = 7;

// Allowed distance of the dot product of two unit normals from -1, the value for exactly opposite
// directions.
constexpr double kOppositeTolerance = 1e-6;

bool AutomaticOn() { return KVDocument::m_bRecognizeAutomaticFeatures != 0; }

void DumpWorkingBody(KVDocument& document) {
    if (KVDocument::m_bDumpBodyBeforeEachStage == 1) DebugDumpSolid(WorkingBody(document), 1);
}

// Runs a stage body under the catch-all guard of every stage: any exception becomes error
// 1009 and the result 0.
template <class Body>
int Guarded(KVDocument* document, Body&& body) {
    // The handler sets the error code and nothing else: changes the body made before the exception
    // are not undone. The document may be null, because stage bodies test it themselves inside the
    // guard.
    try {
        return body();
    } catch (...) {
        if (document != nullptr) document->m_nErrorCode = kErrorException;
        return 0;
    }
}

// A unit normal has length 1 and an absent one length 0, so any limit between them separates the
// two without depending on rounding.
bool IsNullVector(const FRVector& v) { return v.len() < 0.5; }

bool BothEndFacesPlanar(const AFS* afs) {
    return IsPlanarFace(afs->top_end_feasldface()) && IsPlanarFace(afs->bottom_end_feasldface());
}

// The test that a slot may be turned to the set-up seen against an open-side face.
bool MayReorientSlot(AFS* afs) {
    const MOD_FACE top = afs->top_end_feasldface();
    const MOD_FACE bottom = afs->bottom_end_feasldface();
    if (top.isNULL() || bottom.isNULL()) return false;
    const FRUnitVector a = top.planar_normal();
    const FRUnitVector b = bottom.planar_normal();
    // Two planar end faces that look in opposite directions already bound the slot, so it is not
    // turned. Opposite normals give a product of -1 and a difference of 0, within the tolerance;
    // perpendicular ones give a difference of 1 and go on to the next tests.
    if (!IsNullVector(a) && !IsNullVector(b) && std::fabs((a % b) + 1.0) <= kOppositeTolerance) return false;
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    // Exactly two shared faces are required. Of these, faces of type 3 or 8 must exist and be
    // planar; other types are passed over without a test.
    if (feature == nullptr || feature->num_sh_faces() != 2) return false;
    for (FEA_FACE* node = feature->shared_face(); node != nullptr; node = node->next()) {
        if (node->face_type() != 3 && node->face_type() != 8) continue;
        const MOD_FACE face = node->face();
        if (face.isNULL() || IsNullVector(face.planar_normal())) return false;
    }
    return true;
}

// The face of the working body that a listed local face stands for during a local-edit
// recognition: the first face the listed face's point lies on that is either at that point
// or on the same surface.
MOD_FACE FindFaceOfPointOnBody(const MOD_BODY& body, const MOD_FACE& listed) {
    // Matches by geometry instead of by part link. Candidates must first accept the point as on
    // the face; the closer tests then reject one that merely passes that looser check. A null face
    // is returned when no candidate qualifies.
    const FRPosition p = listed.getPointOnFace();
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE candidate(faces[i]);
        if (!candidate.IsOnFace(p, 0)) continue;
        if (candidate.get_closest_point(p).distance(p) < FR_KERN_RESABS || candidate.geometry_is_same(listed) == 1)
            return candidate;
    }
    return {};
}

}  // namespace

// ---- reset ------------------------------------------------------------------------------------

int CAutomaticRecogMgr::ReInitAutomaticRecogMgr() {
    // The family managers of this library: the document's revolve manager and the rib manager.
    if (m_pDocument != nullptr && m_pDocument->GetRevolvesManager() != nullptr)
        m_pDocument->GetRevolvesManager()->ReInitRevolveManager();
    // Each manager is optional, so a manager that was not set up is skipped and the reset goes on.
    if (m_pHolesManager != nullptr) m_pHolesManager->ReInitHolesManager();
    if (m_pFilletManager != nullptr) m_pFilletManager->ReInitFilletManager();
    if (m_pRibsManager != nullptr) m_pRibsManager->ReInitRibsManager();
    if (m_pGenHolesManager != nullptr) m_pGenHolesManager->ReInitGenHolesManager();
    // These pointers are just dropped, not deleted; the reset does not treat the objects behind
    // them as its own.
    m_pCurrentFeatureSet = nullptr;
    m_pSearchList = nullptr;
    m_pFoundObject = nullptr;
    m_bSketchViaPlane = 0;
    m_bPlaneRouteUsed = 0;
    m_nLastEngineCount = 0;
    m_nPutBackCount = 0;
    m_nMappedCount = 0;
    m_bBaseExtrudeCreated = 0;
    m_FeatureList.RemoveAll();
    // The bodies kept per family are replaced by empty ones, so a new run cannot pick up geometry
    // from the previous one.
    m_ChamFilBody = MOD_BODY();
    m_GenHolesBody = MOD_BODY();
    m_RibsBody = MOD_BODY();
    m_HolesBody = MOD_BODY();
    m_RevolvesBody = MOD_BODY();
    // A cancel flag left at 1 would make later stages give up at once, as FinishBasicStage does.
    if (m_pDocument != nullptr) {
        m_pDocument->m_bCancelled = 0;
        m_pDocument->m_nErrorCode = 0;
    }
    // The dialog keeps a cancelled state of its own, so it is reset in addition to the document's
    // flag.
    KVCancelDialog::GetInstance().ResetCancelled();
    return 1;
}

// ---- the stages of families that are not part of this library ----------------------------------


int CAutomaticRecogMgr::GetSheetMetalFixedFace(MOD_FACE& fixedFace, int onWorkingBody) {
    // Cleared first so that early failures leave a null face. A face that is found but not planar
    // is still stored while the answer is 0, so callers must go by the answer and not by the face.
    fixedFace = MOD_FACE();
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr || m_pDocument == nullptr) return 0;
    MODENT_LIST baseFaces;
    selection->GetBaseFaces(baseFaces);
    // A part without a fixed face has nothing to unfold from: the stage cannot run.
    if (baseFaces.num_ents() == 0) return 0;
    const MOD_FACE base(baseFaces[0]);
    // If several base faces are selected, the first one counts. The selected face belongs to the
    // part; for work on the working body it is translated through its part link, otherwise it is
    // used as it is.
    fixedFace = onWorkingBody != 0 ? FindBodyFaceLinkedTo(WorkingBody(*m_pDocument), GetPartLinkFace(base)) : base;
    return fixedFace.notNULL() && fixedFace.surf_type() == MIL_PLANE ? 1 : 0;
}

// A stage that is switched off answers 1, so the run continues; 0 means the stage could not
// finish. The working body is replaced at the very end, after the cancel test, so a failure before
// that leaves it in place.
int CAutomaticRecogMgr::RecognizeSketchedBends(int acceptNoBends) {
    if (!AutomaticOn() || KVDocument::m_bRecognizeSheetMetal == 0) return 1;
    return Guarded(m_pDocument, [&] {
        if (m_pDocument == nullptr || m_pSketchedBendsManager == nullptr) return 0;
        DumpWorkingBody(*m_pDocument);
        CSketchedBendsManager& bends = *m_pSketchedBendsManager;
        bends.SetCopyBody(1);
        bends.SetBody(WorkingBody(*m_pDocument));
        MOD_FACE fixedFace;
        ShowStage(kTextSketchedBends, 5);
        if (GetSheetMetalFixedFace(fixedFace, 1) == 0) return 0;
        // The fixed face is carried on as a point lying on it. The bend manager gets that point
        // first, and later each bend feature does.
        FRPosition point = fixedFace.get_point_on_face();
        ShowProgress(15);
        if (IModelDoc2* model = m_pDocument->GetModelDoc2()) model->ClearSelection(hostapi::kClearWholeSelection);

        CObList records;
        MOD_BODY bent;
        int lineCount = 0;
        const int found = bends.RecognizeSketchedBends(m_pDocument, records, bent, lineCount, point,
                                                       static_cast<unsigned char>(acceptNoBends));
        // 5 is the one answer that counts as success. On any other, the records must be deleted by
        // hand, because a CObList destroys its nodes but not the objects they point to.
        if (found != 5) {
            while (!records.IsEmpty()) delete static_cast<CSketchBendData*>(records.RemoveHead());
            m_pDocument->ClearSheetMetalFeatures();
            return 0;
        }
        ShowProgress(85);
        CObList ordered;
        bends.SortBendRecords(records, ordered);
        // The sorted list now refers to the same records, so this one is emptied without deleting
        // anything. From here on a single list is responsible for them, which the cancel branch
        // below relies on.
        records.RemoveAll();
        if (m_pDocument->m_bCancelled == 1) {
            while (!ordered.IsEmpty()) delete static_cast<CSketchBendData*>(ordered.RemoveHead());
            m_pDocument->ClearSheetMetalFeatures();
            return 0;
        }
        ShowProgress(100);
        // Taken before bent is set as the manager's result body further down.
        bends.GetBody(m_ChamFilBody);
        // The smallest order comes last in the ordered list and is created first.
        const int count = static_cast<int>(ordered.GetCount());
        CInteractiveRecogMgr* interactive = InteractiveRecogMgr(*m_pDocument);
        // The count was read before the loop because the loop empties the list; with three
        // records, all three calls receive 3. A record passes to the interactive manager, or is
        // deleted here if there is none.
        while (!ordered.IsEmpty()) {
            auto* record = static_cast<CSketchBendData*>(ordered.RemoveTail());
            if (interactive != nullptr) interactive->AddSketchedBendFeature(record, count, point);
            else delete record;
        }
        bends.ClearSheetMetalFeatures();
        // Done before the body is handed on, so the bend manager and the working body both get the
        // simplified version.
        bent.removeRedundantTopology();
        bends.SetResultBody(bent);
        WorkingBody(*m_pDocument) = bent;
        return 1;
    });
}

// Unlike the sketched bends, the switch is asked of the document, inside the guard. A document
// that is null or has the stage disabled answers 1.
int CAutomaticRecogMgr::RecognizeAutoHemEdgeBends() {
    if (m_pDocument == nullptr) return 1;
    return Guarded(m_pDocument, [&] {
        if (m_pDocument->IsSheetMetalStageEnabled() == 0) return 1;
        MOD_FACE fixedFace;
        // The face serves as a precondition here: without a planar fixed face on the part the
        // stage answers 0, and the face itself is not passed on.
        if (GetSheetMetalFixedFace(fixedFace, 0) == 0) return 0;
        // Chooses the text to show. With both switches on the hem text wins, and one call of
        // RunFlangeStage does the work in either case.
        if (KVDocument::m_bRecognizeAutoHemBends != 0) ShowStage(kTextHemFlanges, 0);
        else if (KVDocument::m_bRecognizeAutoEdgeBends != 0) ShowStage(kTextEdgeFlanges, 0);
        return RunFlangeStage();
    });
}

// Relies on the caller having checked m_pDocument, which is dereferenced at once.
int CAutomaticRecogMgr::RunFlangeStage() {
    KVDocument& document = *m_pDocument;
    document.ClearSelection2();
    CObList flanges;
    MOD_BODY result;
    // The list holds raw pointers it will not delete, so each early exit has to call this before
    // leaving.
    auto dropFlanges = [&flanges] {
        while (!flanges.IsEmpty()) delete flanges.RemoveHead();
    };
    int answer = 0;
    // This inner handler exists for the clean-up that Guarded cannot do: it frees the flanges and
    // initialises the engine again, then rethrows so that the guard can record error 1009.
    try {
        // Without a bends manager the answer stays 0 and takes the same failure path as an
        // unsuccessful recognition.
        answer = m_pAutoBendsManager != nullptr ? m_pAutoBendsManager->RecognizeFlanges(&document, flanges, result) : 0;
    } catch (...) {
        dropFlanges();
        FRInitialize("ZRV_KV_");
        throw;
    }
    if (answer != 5) {
        dropFlanges();
        document.ClearSheetMetalFeatures();
        return 0;
    }
    if (document.m_bCancelled == 1) {
        dropFlanges();
        return 0;
    }
    ShowProgress(100);
    CInteractiveRecogMgr* interactive = InteractiveRecogMgr(document);
    // Flanges are handed over in list order, from the head, and ownership goes with them; without
    // an interactive manager they are deleted.
    while (!flanges.IsEmpty()) {
        auto* flange = static_cast<KVFeature*>(flanges.RemoveHead());
        if (interactive != nullptr) interactive->AddFlangeFeature(flange);
        else delete flange;
    }
    document.DeleteFeatureTree();
    // The copy is taken before redundant topology is removed, so the final base body keeps the
    // full topology while the working body gets the simplified one.
    MOD_BODY base = result.copy();
    document.CreateFinalBaseBodyInPlace(base);
    result.removeRedundantTopology();
    WorkingBody(document) = result;
    FRInitialize("ZRV_KV_");
    return 1;
}

// ---- the basic-feature stage ----------------------------------------------------------------------

int CAutomaticRecogMgr::IsOlderPathSelected() {
    // The switch sits beside the add-in loader, so the folder a program runs in cannot change
    // the path the stages take.
    const CQBEnvApp* environment = AppEnv();
    // An unknown environment, an empty folder and a file that cannot be opened all answer 0, so
    // the older path has to be asked for explicitly.
    if (environment == nullptr) return 0;
    const CString folder = environment->GetQBDrive() + environment->GetQBPath();
    if (folder.IsEmpty()) return 0;
    // The file name is appended without a separator, so the folder string must already end with
    // one.
    const CString name = folder + L"isold.txt";
    std::FILE* file = _wfopen(name.GetString(), L"r");
    if (file == nullptr) return 0;
    char first = 0;
    // The %c conversion does not skip white space, so the very first character decides: a file
    // starting with 0 selects the older path, while one starting with 1, or with a blank before
    // the 0, does not.
    const int read = std::fscanf(file, "%c", &first);
    std::fclose(file);
    // An empty file says nothing: the current path.
    return read == 1 && first == '0' ? 1 : 0;
}

// Turns depression slots whose end faces are not both planar, trying their open-side faces in turn
// until an orientation gives two planar ends. The feature set is changed in place.
void CAutomaticRecogMgr::ReorientSlots(FEAT_SET* set) {
    if (set == nullptr) return;
    for (int i = 0; i < set->num_feat(); ++i) {
        AFS* afs = set->get_afs(i);
        ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
        if (feature == nullptr || feature->get_feature_type() != FEA_SLOT ||
            feature->get_volume_type() != VOLUME_DEPRESSION || BothEndFacesPlanar(afs))
            continue;
        MODENT_LIST openSide;
        afs->openside_feasldfaces(openSide);
        for (int f = 0; f < openSide.num_ents(); ++f) {
            const FRUnitVector normal = MOD_FACE(openSide[f]).planar_normal();
            if (IsNullVector(normal)) continue;
            // Asked again for each face, because an earlier orient_to_setup in this loop may have
            // changed the end faces that the test looks at.
            if (!MayReorientSlot(afs)) continue;
            // The set-up direction points against the face's outward normal, that is, into the
            // slot. An orientation that does not help is not undone; the next face is tried from
            // there.
            afs->orient_to_setup(-normal);
            if (BothEndFacesPlanar(afs)) {
                feature->set_subtype(FEA_BLIND);
                break;
            }
        }
    }
}

// One depression anywhere in the set ends the check with 1, so volumes are compared just for sets
// without depressions. The answer 0 means that some feature solid sticks out of the body.
int CAutomaticRecogMgr::AreProtrusionsContained(FEAT_SET* set, const MOD_BODY& body) {
    if (set == nullptr) return 1;
    for (int i = 0; i < set->num_feat(); ++i) {
        const ATOMIC_FORM_FEATURE* feature = set->get_afs(i)->get_feature();
        if (feature != nullptr && feature->get_volume_type() == VOLUME_DEPRESSION) return 1;
    }
    for (int i = 0; i < set->num_feat(); ++i) {
        const ATOMIC_FORM_FEATURE* feature = set->get_afs(i)->get_feature();
        if (feature == nullptr) continue;
        // The intersection changes the body it is called on, so copies are used and both the
        // feature and the given body stay as they were.
        MOD_BODY solid = feature->get_solid().copy();
        if (solid.isNULL()) continue;
        const double v1 = solid.volume();
        // Skips solids of practically no volume, which would otherwise be the divisor in the
        // percentage below.
        if (std::fabs(v1) < FR_KERN_RESABS) continue;
        MOD_BODY common = body.copy();
        // A failed copy or intersection gives no measurement, so the feature is passed over rather
        // than counted as sticking out.
        if (common.isNULL() || common.intersect(solid) != 1) continue;
        const double v2 = common.volume();
        // The share of the solid outside the body, in percent: with v1 = 200 and v2 = 150 the
        // compared figure is 25. A fully contained solid gives about 0.
        if (std::fabs(v1 - v2) / v1 * 100.0 >= FR_RESABS) return 0;
    }
    return 1;
}

int CAutomaticRecogMgr::RecognizeBasicFeatures() {
    // Switched off counts as done, so the answer is 1 before the document is even looked at.
    if (!AutomaticOn() || KVDocument::m_bRecognizeBasicFeatures == 0) return 1;
    return Guarded(m_pDocument, [&] {
        if (m_pDocument == nullptr) return 0;
        KVDocument& document = *m_pDocument;
        const int localEdit = CKVFeatureControls::GetInstance()->GetOperationControls()->IsLocalEditRecognition();
        if (localEdit == 0) ShowStage(kTextBasic, 0);
        MOD_BODY& working = WorkingBody(document);
        if (working.isNULL()) return 0;
        DumpWorkingBody(document);

        MOD_BODY result;
        FEAT_SET* raw = nullptr;
        // The engine returns the set as a raw pointer; the unique_ptr right after it frees the set
        // on an early return or an exception.
        int count = RecogniseAtomicFeatures(working, localEdit != 0, result, raw);
        std::unique_ptr<FEAT_SET> set(raw);

        ReorientSlots(set.get());
        // Leaves before the counts are updated and before the working body is replaced, so a
        // rejected local edit does not add to the totals.
        if (localEdit != 0 && AreProtrusionsContained(set.get(), working) == 0) return 0;
        // A bracket or a stack of extrudes is no block with steps cut: its extrudes are its base
        // (but a part with drafts keeps the base it had, so it keeps these features too).
        if (localEdit == 0 && count > 0 && !CBaseExtrudeStack::HasDrafts(document.GetFeatureList()) &&
            CBaseExtrudeStack::IsStackRatherThanFills(working, set.get()) == 1) {
            // Set, count and result are replaced together. The later steps then see a stage that
            // found nothing and continue with the unchanged working body.
            set = std::make_unique<FEAT_SET>();
            count = 0;
            result = working;
        }
        document.AFRTestPrintFeatureInfo(m_nPassNumber, set.get(), count);
        // The last count is overwritten while the total grows: passes that find 3 and then 2
        // features leave 2 and 5.
        m_nLastEngineCount = count;
        m_nTotalEngineFeatures += count;
        // FinishBasicStage takes the pointer by reference and becomes the owner, so ownership is
        // given up here; keeping it would delete the set twice.
        FEAT_SET* handed = set.release();
        return FinishBasicStage(handed, count, result);
    });
}

int CAutomaticRecogMgr::RecogniseAtomicFeatures(MOD_BODY& working, bool matchByPoint, MOD_BODY& result,
                                                FEAT_SET*& set) {
    // Needs a non-null m_pDocument, which both callers check beforehand. With no listed local
    // faces the whole body is searched.
    CLocalFeatureRecogMgr* local = LocalRecogMgr(*m_pDocument);
    if (local == nullptr || local->GetLocalFaceList().num_ents() == 0)
        return afr_recog_atomic_features(working.data(), result, set);
    local->SetNothingFoundFlag(0);
    AFRList<IFace*> faces;
    MODENT_LIST& listed = local->GetLocalFaceList();
    for (int i = 0; i < listed.num_ents(); ++i) {
        const MOD_FACE face(listed[i]);
        // A local edit matches faces by position and geometry; otherwise the link between part
        // face and body face is followed.
        const MOD_FACE onBody =
            matchByPoint ? FindFaceOfPointOnBody(working, face) : FindBodyFaceLinkedTo(working, face);
        // A face without a counterpart is pushed as null, so the engine's list keeps the length
        // and order of the listed faces.
        faces.push(onBody.isNULL() ? nullptr : static_cast<IFace*>(onBody.data()));
    }
    // This is the manager's own list, held by reference. Emptying it means that the next call
    // searches the whole body unless new faces are listed.
    listed.clear();
    const int count = afr_recog_local_atomic_features(working.data(), faces, result, set, 1, 1);
    // Nothing counts as found just when holes and revolves are at zero too: with 2 holes already
    // recognised, a count of 0 leaves the flag cleared.
    if (count == 0 && m_nTotalHoles == 0 && m_nTotalRevolves == 0) {
        local->RemoveTrailingPassSeparator();
        local->SetNothingFoundFlag(1);
    }
    return count;
}

int CAutomaticRecogMgr::FinishBasicStage(FEAT_SET*& set, int count, MOD_BODY& result) {
    // Ownership is taken before the first return, and the caller's pointer is cleared, so the set
    // is freed on each way out that does not pass it on.
    std::unique_ptr<FEAT_SET> owned(set);
    set = nullptr;
    KVDocument& document = *m_pDocument;
    if (document.m_bCancelled == 1) return 0;
    if (document.IsAFRStopRequested() == 0) ShowProgress(100);
    MOD_BODY& working = WorkingBody(document);
    // After a failed engine update its result is not used: the count drops to 0 and the stage goes
    // on with the working body.
    if (AfrUpdateFailure(document) == 1) {
        count = 0;
        result = working;
    }
    // Copied by value, because the working body it may come from is assigned again below. The
    // check precedes both paths, so a body that fails it never replaces the working body.
    const MOD_BODY stageBody = count != 0 ? result : working;
    if (stageBody.check() != 1) {
        document.m_nErrorCode = kErrorBodyCheck;
        return 0;
    }
    if (IsOlderPathSelected() == 1) {
        // The older path receives ownership of the set through release(). The working body is then
        // read back from the intermediate body whatever the answer was.
        const int answer = RunOlderBasicPath(*this, document, owned.release(), stageBody);
        working = IntermediateBody(document);
        return answer;
    }
    // The intermediate body must be set before the feature objects are created and read back
    // afterwards, so that changes made to it during creation reach the working body.
    IntermediateBody(document) = stageBody;
    CInteractiveRecogMgr* interactive = InteractiveRecogMgr(document);
    // get() leaves the set with this function, unlike the older path above; it is freed on return,
    // after the feature objects have been created.
    FEAT_SET* handed = owned.get();
    if (interactive != nullptr) interactive->CreateFeatureObjectsFromFeatureSet(handed);
    working = IntermediateBody(document);
    return 1;
}

// The sheet-metal counterpart of RecognizeBasicFeatures: it also needs the sheet-metal switch, and
// it leaves out the containment check and the test for a stack of extrudes.
int CAutomaticRecogMgr::RecognizeSheetMetalBasicFeatures() {
    if (!AutomaticOn() || KVDocument::m_bRecognizeBasicFeatures == 0 || KVDocument::m_bRecognizeSheetMetal == 0)
        return 1;
    return Guarded(m_pDocument, [&] {
        if (m_pDocument == nullptr) return 0;
        KVDocument& document = *m_pDocument;
        ShowStage(kTextBasic, 0);
        MOD_BODY& working = WorkingBody(document);
        if (working.isNULL()) return 0;
        MOD_BODY result;
        FEAT_SET* raw = nullptr;
        // Passing false matches any listed local faces through their part links, whether or not a
        // local edit is running.
        const int count = RecogniseAtomicFeatures(working, false, result, raw);
        std::unique_ptr<FEAT_SET> set(raw);
        ReorientSlots(set.get());
        document.AFRTestPrintFeatureInfo(m_nPassNumber, set.get(), count);
        m_nLastEngineCount = count;
        m_nTotalEngineFeatures += count;
        FEAT_SET* handed = set.release();
        return FinishBasicStage(handed, count, result);
    });
}
