// CInteractiveRecogMgr: the face tests of interactive recognition (the 100-degree neighbour
// test, square neighbours, draft angles between faces, faces along a direction) and the two
// face sequences of the default recognition page that turn one request into several: the
// point pick (a fillet round the picked face, then its drafts angle by angle) and recognise
// other (every further planar face parallel to the first one, as boss or cut extrude).
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "geometry/FRUnitVector.h"
#include "modeler/SimGeomTolerance.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MILFace.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"

#include <cmath>

namespace {

// Tests how faces meet and uses the answers to drive chains of recognition runs from a single
// request. StartPointPick and StartRecognizeOther prepare the selection and the members that last
// through a chain; FollowPointPick and FollowRecognizeOther take a run's result, choose the next
// faces, write them to the shared selection and the page controls, and call
// RunInteractiveRecognition again. m_bNewRequest separates the user's own request from these later
// runs, and must be 1 for a chain to be set up. Picked faces are remembered as points and looked
// up again in the working body between draft runs.
constexpr int kBossExtrude = 0;
constexpr int kCutExtrude = 1;
constexpr int kFillet = 2;
constexpr int kDraft = 4;
constexpr double kNeighbourAngleLimit = 100.0;
constexpr int kRepeatLimit = 5;
constexpr long kPickedFaceMark = 4;

CKVPropertyPageControls* PageControls() { return CKVFeatureControls::GetInstance()->GetPropertyPageControls(); }
CInteractiveSelectionSet* SharedSelection() { return g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr; }

// The active document takes precedence; the manager's own one serves only when the application has
// none.
KVDocument* CurrentDocument(KVDocument* fallback) {
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    return current != nullptr ? current : fallback;
}

bool AutoDraftRun(KVDocument* document) { return document != nullptr && document->m_bAutoDraftRun == 1; }

/// The angle in degrees at which the faces meet along their common coedge; 0 without one.
double AngleAtCommonCoedge(const MOD_FACE& face, const MOD_FACE& other) {
    // Zero has two meanings for callers: the faces share no coedge, or they meet at an angle of 0.
    const MOD_COEDGE coedge = face.find_common_coedge(other);
    if (coedge.isNULL()) return 0.0;
    double angle = 0.0;
    coedge.edge_mid_convexity(angle);
    return angle * 180.0 / FR_PI;
}

MODENT_LIST Neighbours(const MOD_FACE& face) {
    MODENT_LIST neighbours;
    face.GetAdjFaces(neighbours);
    return neighbours;
}

MODENT_LIST OneFace(const MOD_FACE& face) {
    MODENT_LIST faces;
    if (face.notNULL()) faces.push(face);
    return faces;
}

/// A face stands for one already visited when a visited face holds a point of it, lies on the
/// same surface and has the same area.
bool IsVisited(const MOD_FACE& candidate, const MODENT_LIST& visited) {
    // The area test is needed because two separate faces can lie on one surface, and the point
    // test because equal faces can lie in different places. All three must hold for the same
    // visited face.
    const FRPosition point = candidate.get_point_on_face();
    for (int i = 0; i < visited.num_ents(); ++i) {
        const MOD_FACE face(visited[i]);
        if (face.isOnFace(point, 0) == 1 && face.geometry_is_same(candidate) == 1 &&
            std::fabs(face.area(0.1) - candidate.area(0.1)) < FR_RESABS)
            return true;
    }
    return false;
}

} // namespace

// ---- face tests ------------------------------------------------------------------------------------

double CInteractiveRecogMgr::DraftAngleBetween(const MOD_FACE& face, const MOD_FACE& other) {
    // The draft is the departure from a square edge, in radians. For convexity 0 a square edge
    // measures 1.5708, so 1.4835 (85 degrees) gives 0.0873, or 5 degrees. For convexity 1 square
    // is 4.7124, so 4.6251 (265 degrees) gives the same 0.0873. Any other convexity, or no common
    // coedge, gives 0.
    const MOD_COEDGE coedge = other.find_common_coedge(face);
    if (coedge.isNULL()) return 0.0;
    double angle = 0.0;
    const int convexity = coedge.edge_mid_convexity(angle);
    if (convexity == 0) return 1.5707963267949 - angle;
    if (convexity == 1) return 4.7123889803847 - angle;
    return 0.0;
}

int CInteractiveRecogMgr::IsAngleInList(double angle, const std::vector<double>& angles) {
    for (double entry : angles)
        if (std::fabs(entry - angle) <= FR_KERN_RESABS) return 1;
    return 0;
}

void CInteractiveRecogMgr::CollectDraftAngles(const MOD_FACE& face, const MODENT_LIST& faces,
                                              std::vector<double>& angles) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const double angle = DraftAngleBetween(face, MOD_FACE(faces[i]));
        // An angle of 0 is dropped because it stands for a square wall or for no usable edge. Each
        // remaining angle is listed once: walls at 5, 5 and 3 degrees give two entries, and so two
        // draft runs in FollowPointPick.
        if (std::fabs(angle) > FR_KERN_RESABS && IsAngleInList(angle, angles) == 0) angles.push_back(angle);
    }
}

void CInteractiveRecogMgr::CollectAdjacentFacesAtAngle(const MOD_FACE& face, double angle, MODENT_LIST& faces) {
    const MODENT_LIST neighbours = Neighbours(face);
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        const MOD_FACE candidate(neighbours[i]);
        // The comparison keeps the sign, so a wall leaning 5 degrees one way does not join those
        // leaning 5 degrees the other way.
        if (std::fabs(DraftAngleBetween(face, candidate) - angle) > FR_KERN_RESABS) continue;
        if (candidate.num_internal_loops() > 0) continue;
        bool rejected = false;
        MODENT_LIST beyond;
        const MOD_LOOP loop = candidate.GetFirstNDGExtLoop();
        if (loop.notNULL()) loop.all_adjacent_faces(beyond);
        for (int j = 0; j < beyond.num_ents() && !rejected; ++j) {
            const MOD_FACE next(beyond[j]);
            // A cylinder or cone beyond the candidate whose axis runs in the candidate's plane
            // makes it the side of a turned form, not a drafted wall.
            FRPosition axisPoint;
            FRUnitVector axis;
            double value1 = 0.0;
            double value2 = 0.0;
            const mil_surf_type kind = next.surf_type();
            // A cylinder or cone that is connected to the starting face itself says nothing about
            // the candidate and is passed over, as is one whose parameters cannot be read.
            if (kind != MIL_CONE_FAMILY || next.AreConnected(face, 0) == 1) continue;
            if (next.surf_params(axisPoint, axis, value1, value2) == 0) continue;
            const FRPosition onNext = next.get_point_on_face();
            const FRPosition onCandidate = candidate.get_closest_point(onNext);
            const FRUnitVector normal = candidate.normal(onCandidate);
            // The dot product of axis and normal is 0 when the axis runs in the candidate's plane.
            // An axis along the normal, as for a round hole drilled square into the wall, gives 1
            // and does not reject it.
            if (std::fabs(axis % normal) < FR_RESABS) rejected = true;
        }
        if (!rejected) faces.push(candidate);
    }
}

int CInteractiveRecogMgr::HasAdjacentFaceBeyondAngleLimit(const MOD_FACE& face) {
    const MODENT_LIST neighbours = Neighbours(face);
    // Square edges measure 90 or 270 degrees, as the two constants of DraftAngleBetween show, so
    // the limit of 100 lets the first kind pass and reports the second. FollowRecognizeOther takes
    // a report as the sign of a cut.
    for (int i = 0; i < neighbours.num_ents(); ++i)
        if (AngleAtCommonCoedge(face, MOD_FACE(neighbours[i])) > kNeighbourAngleLimit) return 1;
    return 0;
}

int CInteractiveRecogMgr::AreAdjacentFacesPerpendicular(const MOD_FACE& face) {
    const FRUnitVector normal = face.planar_normal();
    const MODENT_LIST neighbours = Neighbours(face);
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        const MOD_FACE neighbour(neighbours[i]);
        const FRUnitVector other = neighbour.normal(neighbour.get_point_on_face());
        // Without a measurable edge the neighbour cannot be shown to be square, so the whole face
        // fails. A face that has no neighbours at all passes with 1.
        if (AngleAtCommonCoedge(face, neighbour) == 0.0) return 0;
        if (std::fabs(normal % other) > FR_KERN_RESABS) return 0;
    }
    return 1;
}

void CInteractiveRecogMgr::CollectFacesWithNormalAlong(const FRVector& direction, MODENT_LIST& faces) {
    KVDocument* document = CurrentDocument(m_pDocument);
    if (document == nullptr || document->m_WorkingBody.isNULL()) return;
    MODENT_LIST bodyFaces;
    document->m_WorkingBody.all_faces(bodyFaces);
    // A direction too short to normalise is used as it stands; with a zero direction no face can
    // pass the parallel test.
    const FRVector along = direction.len() > FR_RESNOR ? FRVector(normalise(direction)) : direction;
    // Normals read from the modeller are unit vectors only to rounding: parallel means
    // within the angular tolerance, never an exact 1.
    const double tolerance = SimGeomAngularTolerance > 0.0 ? SimGeomAngularTolerance : FR_RESNOR;
    const auto collect = [&](bool square) {
        for (int i = 0; i < bodyFaces.num_ents(); ++i) {
            const MOD_FACE face(bodyFaces[i]);
            const FRUnitVector normal = face.planar_normal();
            if (normal.len() < FR_RESNOR) continue;
            // The absolute value accepts faces that look either way along the direction.
            const double dot = std::fabs(along % normal);
            const bool wanted = square ? dot <= tolerance : std::fabs(dot - 1.0) <= tolerance;
            if (wanted && AreAdjacentFacesPerpendicular(face) == 1) faces.push(face);
        }
    };
    // The parallel faces go in before the square ones. FollowRecognizeOther starts at the end of
    // the list, so in an automatic draft run it reaches the square faces first.
    collect(false);
    if (document->m_bAutoDraftRun == 1) collect(true);
}

void CInteractiveRecogMgr::FindFaceContainingPoint(const FRPosition& point, MODENT_LIST& faces) {
    KVDocument* document = CurrentDocument(m_pDocument);
    if (document == nullptr || document->m_WorkingBody.isNULL()) return;
    MODENT_LIST bodyFaces;
    document->m_WorkingBody.all_faces(bodyFaces);
    for (int i = 0; i < bodyFaces.num_ents(); ++i) {
        // At most one face is added, the first that holds the point, even if the point lies on an
        // edge shared by several. With no hit the list is left as it was, so callers pass an empty
        // one and test its count.
        if (MOD_FACE(bodyFaces[i]).IsOnFace(point, 0)) {
            faces.push(MOD_FACE(bodyFaces[i]));
            return;
        }
    }
}

void CInteractiveRecogMgr::SelectFaceAtPoint(const FRPosition& point) {
    KVDocument* document = CurrentDocument(m_pDocument);
    if (document == nullptr || !document->m_pPartDoc) return;
    CComPtr<IBody2> hostBody;
    if (document->m_pPartDoc->GetBody(&hostBody) != S_OK || !hostBody) return;
    MODENT_LIST faces;
    // The search runs on the host's part body, not on the working body, because the face found is
    // to be selected in the host.
    MOD_BODY(hostBody.p).all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isOnFace(point, 0) != 1) continue;
        CComQIPtr<IEntity> entity(face.data());
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (entity) entity->Select(VARIANT_TRUE, kPickedFaceMark, &selected);
        return;
    }
}

// ---- the sequences ----------------------------------------------------------------------------------

void CInteractiveRecogMgr::StartPointPick(int& type, MODENT_LIST& faces, MODENT_LIST& markedFaces) {
    CInteractiveSelectionSet* selection = SharedSelection();
    // Runs made later in the chain have m_bNewRequest at 0 and leave here, which keeps the pick
    // point and the selection that FollowPointPick has prepared.
    if (selection == nullptr || m_bNewRequest != 1 || markedFaces.num_ents() == 0) return;
    const MOD_FACE picked(markedFaces[0]);
    // The point is kept in place of the face so that the face can be found again after a
    // recognition has changed the working body.
    m_PickPoint = picked.get_point_on_face();
    m_bNothingRecognised = 1;
    m_bNeighbourFallback = 0;
    const MODENT_LIST neighbours = Neighbours(picked);
    // The faces round the picked one that can be fillets: rounds meeting it tangentially, and
    // the blends of other kinds.
    MODENT_LIST round;
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        const MOD_FACE neighbour(neighbours[i]);
        const mil_surf_type kind = neighbour.surf_type();
        if (kind == MIL_CONE_FAMILY && std::fabs(AngleAtCommonCoedge(picked, neighbour)) <= FR_RESABS) round.push(neighbour);
        else if (kind == MIL_TORUS || kind == MIL_SPHERE) round.push(neighbour);
    }
    // The rounds grow to the fillet chains they belong to.
    MODENT_LIST chainFaces;
    MODENT_LIST toRecognise;
    CollectFilletChainFaces(round, chainFaces, toRecognise);
    // The caller's faces are replaced by what the selection set now holds, so that the coming run
    // and the selection agree.
    faces.clear();
    if (toRecognise.num_ents() > 0) {
        selection->CopyFaces(toRecognise);
        selection->GetFaces(faces);
        PageControls()->SetFeatureType(kFillet);
        type = PageControls()->GetFeatureType();
    } else {
        // With no fillet round the face, all neighbours are selected and the type stays as the
        // caller gave it. The fallback flag lets FollowPointPick go on to the drafts whatever the
        // result is.
        selection->CopyFaces(neighbours);
        selection->GetFaces(faces);
        m_bNeighbourFallback = 1;
    }
}

int CInteractiveRecogMgr::FollowPointPick(int type, int result) {
    KVDocument* current = CurrentDocument(m_pDocument);
    CInteractiveSelectionSet* selection = SharedSelection();
    if (selection == nullptr) return result;
    // The drafts are tried only after a recognised fillet or in the neighbour fallback. Any other
    // result is returned unchanged, with a bubble only for a fillet outside an automatic draft
    // run.
    if (!((type == kFillet && result != 0) || m_bNeighbourFallback == 1)) {
        if (type == kFillet && !AutoDraftRun(current)) ShowRecognitionFailureBubble(type);
        return result;
    }
    MODENT_LIST picked;
    FindFaceContainingPoint(m_PickPoint, picked);
    if (picked.num_ents() != 1) return result;
    MOD_FACE face(picked[0]);
    // This must be read before the fallback flag is cleared below, since a result reached through
    // the fallback does not count as a fillet.
    const bool filletSucceeded = type == kFillet && result != 0 && m_bNeighbourFallback == 0;
    std::vector<double> angles;
    // The angles are gathered while m_bNewRequest is still 1. It is cleared before the first draft
    // run, so a later pass through this method finds no angles and cannot start the loop over
    // again.
    if (m_bNewRequest == 1) CollectDraftAngles(face, Neighbours(face), angles);
    m_bNeighbourFallback = 0;
    m_bNewRequest = 0;
    for (double angle : angles) {
        MODENT_LIST drafted;
        CollectAdjacentFacesAtAngle(face, angle, drafted);
        if (drafted.num_ents() == 0) continue;
        selection->SetMarkedFaces(picked);
        selection->CopyFaces(drafted);
        PageControls()->SetFeatureType(kDraft);
        RunInteractiveRecognition();
        // When the walls of one angle are not recognised together, each is tried alone against the
        // same picked face, so that one unsuitable wall does not spoil the others.
        if (m_bDraftRecognised == 0) {
            for (int i = 0; i < drafted.num_ents(); ++i) {
                selection->SetMarkedFaces(picked);
                selection->CopyFaces(OneFace(MOD_FACE(drafted[i])));
                PageControls()->SetFeatureType(kDraft);
                RunInteractiveRecognition();
            }
        }
        // The picked face is looked up afresh after each angle, and the loop ends when no face of
        // the working body holds the point any more.
        picked.clear();
        FindFaceContainingPoint(m_PickPoint, picked);
        if (picked.num_ents() == 0) break;
        face = MOD_FACE(picked[0]);
    }
    // One success, be it the fillet or a draft, makes the whole pick a success. The draft flag is
    // cleared here so that it does not count for the next pick.
    if (m_bDraftRecognised == 1 || filletSucceeded || AutoDraftRun(current)) {
        m_bDraftRecognised = 0;
        return 1;
    }
    ShowRecognitionFailureBubble(type);
    return result;
}

void CInteractiveRecogMgr::StartRecognizeOther(int type, const MODENT_LIST& faces) {
    if (m_bNewRequest == 1) {
        m_nCandidateCount = 0;
        m_nRepeatCounter = 1;
        m_bNothingRecognised = 1;
        m_VisitedFaces.clear();
        // The value -5 matches no index, because the index compared with it in
        // FollowRecognizeOther is never below -1.
        m_nLastTriedIndex = -5;
        if (faces.num_ents() > 0) m_OtherStartPoint = MOD_FACE(faces[0]).get_point_on_face();
    }
    // The normal is taken only while no candidate count is stored, so the whole chain stays
    // parallel to the first face, not to whichever face was tried last.
    if ((type == kBossExtrude || type == kCutExtrude) && faces.num_ents() > 0 && m_nCandidateCount == 0) {
        const FRUnitVector normal = MOD_FACE(faces[0]).planar_normal();
        m_ReferenceNormal = normal.len() > FR_RESNOR ? FRVector(normalise(normal)) : FRVector(normal);
    }
}

int CInteractiveRecogMgr::FollowRecognizeOther(int type, const MODENT_LIST& faces, int result) {
    KVDocument* current = CurrentDocument(m_pDocument);
    CInteractiveSelectionSet* selection = SharedSelection();
    if (selection == nullptr) return result;
    if (faces.num_ents() == 0 || (type != kBossExtrude && type != kCutExtrude)) {
        if (!AutoDraftRun(current)) ShowRecognitionFailureBubble(type);
        return result;
    }
    MODENT_LIST candidates;
    CollectFacesWithNormalAlong(m_ReferenceNormal, candidates);
    const MOD_FACE first(faces[0]);
    // A face with internal loops is not marked as visited and may be offered again.
    if (first.num_internal_loops() == 0) m_VisitedFaces.push(first);

    // An unchanged count is taken to mean that the last run altered nothing. With four candidates
    // and failing runs the index goes 3, 2, 1, 0 while the counter rises from 1 to 4; at 5 it
    // becomes -1 and the base feature is tried.
    if (candidates.num_ents() == m_nCandidateCount) {
        if (result != 0) m_nRepeatCounter = 1;
        ++m_nRepeatCounter;
        // The same candidates again and again: the remaining ones cannot be recognised.
        if (m_nRepeatCounter > kRepeatLimit && m_nNextIndex > 0) candidates.clear();
        m_nNextIndex = candidates.num_ents() - m_nRepeatCounter;
        if (m_nNextIndex < 0) {
            if (RecognizeBaseFeatureFromSelection() == 1) {
                if (m_pDocument != nullptr) m_pDocument->m_bPropertyPageMode = 0;
                m_bEditBase = 1;
            } else if (m_bNothingRecognised == 1 && !AutoDraftRun(current)) {
                SelectFaceAtPoint(m_OtherStartPoint);
                ShowRecognitionFailureBubble(type);
            }
        }
    } else {
        // A changed count means different candidates, so the walk starts again from the last one
        // with fresh counters.
        m_nCandidateCount = candidates.num_ents();
        m_nNextIndex = candidates.num_ents() - 1;
        m_nLastTriedIndex = -5;
        m_nRepeatCounter = 1;
    }

    if (candidates.num_ents() > 0 && m_nNextIndex >= 0) {
        MOD_FACE candidate(candidates[m_nNextIndex]);
        if (m_VisitedFaces.num_ents() > 0) {
            while (m_nNextIndex >= 0 && IsVisited(MOD_FACE(candidates[m_nNextIndex]), m_VisitedFaces)) --m_nNextIndex;
            candidate = MOD_FACE(candidates[m_nNextIndex >= 0 ? m_nNextIndex : 0]);
        }
        if (m_nNextIndex == m_nLastTriedIndex && result == 0) --m_nNextIndex;
        // The type is chosen anew for each candidate, so one chain can yield both bosses and cuts
        // whichever type the user started with.
        const int nextType = HasAdjacentFaceBeyondAngleLimit(candidate) == 1 ? kCutExtrude : kBossExtrude;
        selection->SetFeatureType(nextType);
        PageControls()->SetFeatureType(nextType);
        selection->CopyFaces(OneFace(candidate));
        PageControls()->SetRecognizeSimilar(1);
        // StartRecognizeOther resets its members only while this flag is 1; clearing it keeps the
        // counters and visited faces for the next run.
        m_bNewRequest = 0;
        if (m_nNextIndex >= 0 && m_bCancelled == 0) {
            m_nLastTriedIndex = m_nNextIndex;
            RunInteractiveRecognition();
        }
    }
    // A success anywhere in the chain outweighs a failure of the last run.
    if (m_bNothingRecognised == 0) result = 1;
    return result;
}
