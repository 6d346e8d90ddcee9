// CInteractiveFeature: the interactive boss and cut sweep. The selected end faces are found
// again on a marked copy of the working body, the document's sweep manager recognises the
// sweep there, and the body without the sweep and the sweep's tool body are worked out.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrSweepFeat.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/FacePredicates.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "recognition/automatic/detail/FaceLocator.h"
#include "recognition/families/CSweepManager.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <cmath>
#include <memory>

namespace {

// Type codes given to SetType: CompleteBossSweep passes the first, RecognizeCutSweep the second.
constexpr int kBossSweepType = 27;
constexpr int kCutSweepType = 28;

// The marks have to be on the faces before the body is copied, so that the copy is a marked one.
// Null entries are skipped, and the attribute type is defined on a face before its mark is set.
void MarkFaces(const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(static_cast<IUnknown*>(faces[i]));
        if (face.isNULL()) continue;
        DefineDelFacesAttribType(face.entity());
        SetDelFacesMark(face);
    }
}

void UnmarkFaces(const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) ClearDelFacesMark(MOD_FACE(static_cast<IUnknown*>(faces[i])));
}

/// The faces of the locator's body that the faces stand for, in order; a face the body does not
/// hold is left out.
MODENT_LIST FindOnBody(const automaticdetail::FaceLocator& locator, const MODENT_LIST& faces) {
    MODENT_LIST found;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face = locator.Find(MOD_FACE(static_cast<IUnknown*>(faces[i])));
        // Because a face that is not found leaves no gap, the result can be shorter than the
        // input. The callers check the count before they use the faces by index.
        if (face.notNULL()) found.push(face);
    }
    return found;
}

KVDocument* ActiveDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

/// 1 unless a face of the list meets the end face along a concave edge: then the end face is the
/// face the sweep stands on, which stays when the sweep is taken away. The modeler's adjacency
/// verdict alone cannot tell a base from a free end, so the shared edge's convexity decides.
int EndFaceStandsAlone(const MOD_FACE& end, const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(static_cast<IUnknown*>(faces[i]));
        int adjacent = 1;
        // The verdict counts only when the call succeeds and reports adjacency; any other face
        // says nothing about this end.
        if (end.IsAdjacent(face, adjacent) == 0 || adjacent == 0) continue;
        double angle = 0.0;
        const int convexity = end.find_common_coedge(face).edge_mid_convexity(angle);
        // One concave edge is enough. On a boss standing on a plate, the side walls meet the
        // plate's top at concave edges, so the plate's top gives 0, while the free end meets the
        // same walls at convex edges and gives 1.
        if (convexity == MIL_CONCAVE || convexity == MIL_CONCAVE_TANGENT) return 0;
    }
    return 1;
}

/// Both faces planar, in one plane (either facing).
bool AreFacesCoplanar(const MOD_FACE& a, const MOD_FACE& b) {
    if (a.isNULL() || b.isNULL() || !IsPlanarFace(a) || !IsPlanarFace(b) || AreFacesParallelOrOpposed(a, b) == 0)
        return false;
    const FRPosition onB = b.getPointOnFace();
    // With parallel planes settled above, one point of b is enough: its distance from a's plane is
    // measured along a's normal. Planes at heights 0 and 5 are parallel but give 5, far over the
    // tolerance.
    return std::fabs((onB - a.getPointOnFace()) % a.planar_normal()) < FR_RESABS;
}

}  // namespace

// Fills the two end lists from the selection or, when m_bUdfMode is 1, from the carried-over faces
// in place of one end. A result of 1 does not promise that the lists hold anything, so
// RecognizeSweep and RecognizeCutSweep count the faces themselves.
int CInteractiveFeature::SelectedEndFaces(MODENT_LIST& first, MODENT_LIST& second, int shellOption) const {
    KVDocument* document = ActiveDocument();
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    first = MODENT_LIST();
    second = MODENT_LIST();
    if (document == nullptr || selection == nullptr) return 0;
    MODENT_LIST selected;
    MODENT_LIST marked;
    selection->GetFaces(selected);
    selection->GetMarkedFaces(marked);
    if (m_bUdfMode != 1) {
        first = selected;
        second = marked;
        return 1;
    }
    // The carried-over faces stand for whichever end the user picked among the selected faces;
    // the end-face flags tell which one that is.
    MODENT_LIST carried;
    MODENT_LIST edges;
    if (GetSelectedEntities(carried, edges) == 0) return 0;
    first = carried;
    // With the shell option the carried faces are the whole request, and second stays empty.
    if (shellOption == 1) return 1;
    const int firstFlag = document->m_bSweepFirstEndFaceAdjacency;
    const int secondFlag = document->m_bSweepSecondEndFaceAdjacency;
    // Flags 0 and 1 mean that the carried faces are the second end, so the first end comes from
    // the user's selection.
    if (firstFlag == 0 && secondFlag == 1) {
        second = carried;
        first = selected;
        return 1;
    }
    second = marked;
    // With both flags at 1 they cannot tell the ends apart, so position decides: if the first
    // carried face lies in the plane of the first marked face, the carried faces become the second
    // end. In the cases left over, the carried faces stay first and the marked ones second.
    if (firstFlag == 1 && secondFlag == 1 && first.num_ents() > 0 && second.num_ents() > 0 &&
        AreFacesCoplanar(MOD_FACE(first[0]), MOD_FACE(second[0]))) {
        second = carried;
        first = selected;
    }
    return 1;
}

// Checks the request, finds both ends on a copy of the working body, lets the sweep manager
// recognise the sweep there and leaves the body work to CompleteBossSweep. The refusals before the
// first copy leave the feature's bodies untouched.
int CInteractiveFeature::RecognizeSweep() {
    KVDocument* document = ActiveDocument();
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (document == nullptr || selection == nullptr || document->GetSweepManager() == nullptr) return 0;
    if (document->m_bSweepFirstEndFaceAdjacency == 0 && document->m_bSweepSecondEndFaceAdjacency == 0) return 0;
    MODENT_LIST first;
    MODENT_LIST second;
    if (SelectedEndFaces(first, second, 0) == 0) return 0;
    if (first.num_ents() != 1 || second.num_ents() != 1 || m_WorkingBody.isNULL()) return 0;

    m_OriginalBody = m_WorkingBody.copy();
    // Mark, copy, clear: the copy is taken while the marks are set, and the working body is
    // cleared straight afterwards so that it does not keep them.
    MarkFaces(first);
    MarkFaces(second);
    m_BodyWithoutFeature = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);
    MODENT_LIST bodyFaces;
    m_BodyWithoutFeature.all_faces(bodyFaces);
    const automaticdetail::FaceLocator locator(m_BodyWithoutFeature);
    MODENT_LIST ends = FindOnBody(locator, first);
    ends.add(FindOnBody(locator, second));
    // The first end is added before the second, and CompleteBossSweep reads them by index as 0 and
    // 1 together with the matching adjacency flags, so both must be present.
    if (ends.num_ents() < 2) return 0;
    UnmarkFaces(ends);

    MODENT_LIST shellFaces;
    // The pointer owns the sweep until AddTail takes it, so a failure in CompleteBossSweep deletes
    // it.
    std::unique_ptr<CIfrSweepFeat> sweep(document->GetSweepManager()->RecognizeSweepFromEndFaces(ends, shellFaces));
    if (!sweep) return 0;
    if (CompleteBossSweep(bodyFaces, shellFaces, ends) == 0) return 0;
    m_FeatureList.AddTail(sweep.release());
    return 1;
}

// Works out which body faces belong to the sweep, builds the tool body by deleting them and
// applies that tool to m_BodyWithoutFeature. shellFaces is also an output: the ends that go with
// the sweep are added to it before it becomes m_FeatureFaces.
int CInteractiveFeature::CompleteBossSweep(const MODENT_LIST& bodyFaces, MODENT_LIST& shellFaces,
                                           const MODENT_LIST& endFaces) {
    KVDocument* document = ActiveDocument();
    if (document == nullptr || endFaces.num_ents() < 2) return 0;
    m_bBoss = 1;
    MODENT_LIST deleted;
    for (int i = 0; i < shellFaces.num_ents(); ++i) {
        const MOD_FACE shell(static_cast<IUnknown*>(shellFaces[i]));
        const FRPosition point = shell.get_point_on_face();
        for (int j = 0; j < bodyFaces.num_ents(); ++j) {
            const MOD_FACE candidate(static_cast<IUnknown*>(bodyFaces[j]));
            // A shell face is matched to a body face through one point on it, and the first body
            // face holding that point is taken. A shell face without a match adds nothing.
            if (candidate.isOnFace(point, 1) != 0) {
                deleted.add(candidate);
                break;
            }
        }
    }
    const MOD_FACE first(static_cast<IUnknown*>(endFaces[0]));
    const MOD_FACE second(static_cast<IUnknown*>(endFaces[1]));
    // An end face the engine also gave as a side face is no side face.
    for (int i = deleted.num_ents() - 1; i >= 0; --i) {
        const MOD_FACE face(static_cast<IUnknown*>(deleted[i]));
        // Running from the last index down keeps the indices still to be visited valid after a
        // removal. An end taken out here can come back below, where the flags decide.
        if (IsPlanarFace(face) && (face == first || face == second)) deleted.remove(i);
    }
    // With its flag at 0 an end goes only if it stands alone, which is tested against the side
    // faces gathered above, so that list must be complete first.
    if (document->m_bSweepFirstEndFaceAdjacency == 0 && EndFaceStandsAlone(first, deleted) == 1) {
        deleted.add(first);
        shellFaces.add(first);
    }
    if (document->m_bSweepSecondEndFaceAdjacency == 0 && EndFaceStandsAlone(second, deleted) == 1) {
        deleted.add(second);
        shellFaces.add(second);
    }
    // With its flag at 1 an end is added without the concavity test. These additions follow both
    // tests, so an end added here does not influence the verdict on the other one.
    if (document->m_bSweepFirstEndFaceAdjacency == 1) {
        deleted.add(first);
        shellFaces.add(first);
    }
    if (document->m_bSweepSecondEndFaceAdjacency == 1) {
        deleted.add(second);
        shellFaces.add(second);
    }
    MOD_BODY tool;
    int ok = BuildToolBodyByFaceDeletion(m_BodyWithoutFeature, deleted, tool);
    SetType(kBossSweepType);
    m_FeatureFaces = shellFaces;
    if (ok != 0 && tool.notNULL()) {
        m_FeatureSolid = tool;
        // m_bBoss was set to 1 at the top, so the tool is applied as a boss.
        ok = ApplyToolBody(m_FeatureSolid, m_BodyWithoutFeature, m_bBoss);
        CollectFeatureFacesFromTreeBody();
    } else {
        ok = 0;
    }
    return ok != 0 ? 1 : 0;
}

// Unlike the boss sweep, the cut gets its tool body straight from the sweep manager, and the body
// without the feature comes from deleting the cut's faces. With the shell option at 1 one or more
// faces in first are enough; otherwise exactly one face per end is required.
int CInteractiveFeature::RecognizeCutSweep() {
    KVDocument* document = ActiveDocument();
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (document == nullptr || selection == nullptr || document->GetSweepManager() == nullptr) return 0;
    const int shellOption = CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetTypeSpecificOption();
    MODENT_LIST first;
    MODENT_LIST second;
    if (SelectedEndFaces(first, second, shellOption) == 0) return 0;
    if (shellOption != 1 && (first.num_ents() != 1 || second.num_ents() != 1)) return 0;
    if (shellOption == 1 && first.num_ents() == 0) return 0;
    if (m_WorkingBody.isNULL()) return 0;

    m_OriginalBody = m_WorkingBody.copy();
    MarkFaces(first);
    MarkFaces(second);
    m_BodyWithoutFeature = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);
    const automaticdetail::FaceLocator locator(m_BodyWithoutFeature);
    MODENT_LIST given = FindOnBody(locator, first);
    if (shellOption != 1) given.add(FindOnBody(locator, second));
    if ((shellOption != 1 && given.num_ents() < 2) || given.num_ents() == 0) return 0;
    UnmarkFaces(given);

    MODENT_LIST featureFaces;
    MOD_BODY solid;
    CSweepManager* manager = document->GetSweepManager();
    std::unique_ptr<CIfrSweepFeat> sweep(shellOption == 1
                                             ? manager->RecognizeCutSweepFromShellFaces(given, featureFaces, solid)
                                             : manager->RecognizeCutSweepFromEndFaces(given, featureFaces, solid));
    if (!sweep) return 0;
    m_FeatureSolid = solid;
    // The manager's feature faces are looked up on the copy, since the deletion works on that
    // body's faces. If none is found there is nothing to delete and the request is refused.
    const MODENT_LIST matched = FindOnBody(locator, featureFaces);
    if (matched.num_ents() == 0) return 0;
    CInteractiveFeature helper(document->GetInteractiveFeatureManager());
    MODENT_LIST toDelete = matched;
    MOD_BODY reduced;
    int ok = helper.DeleteFacesFromBody(m_BodyWithoutFeature, toDelete, reduced);
    // The second way of deleting is tried only when the first fails or yields no body.
    if (reduced.isNULL() || ok == 0) ok = helper.DeleteFacesFromBodyCopy(m_BodyWithoutFeature, toDelete, reduced);
    if (reduced.isNULL()) ok = 0;
    // The reduced body replaces the copy only after it passes the modeler's check, and the type
    // code is set only then.
    if (ok == 1 && reduced.check() == 1) {
        m_BodyWithoutFeature = reduced.copy();
        SetType(kCutSweepType);
        CollectFeatureFacesFromTreeBody();
    } else {
        ok = 0;
    }
    if (ok != 1) return 0;
    m_FeatureList.AddTail(sweep.release());
    return 1;
}
