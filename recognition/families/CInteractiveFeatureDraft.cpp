// CInteractiveFeature: the draft recogniser. A neutral face and the faces drafted about it are
// measured along their shared edges; the draft is taken off a copy of the body with the host's
// face draft, put back on a second copy, and accepted when that copy has the body's mass
// properties. The body without the draft becomes the body without the feature.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "features/CIfrDraftFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/PartLinks.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MILDraft.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kHalfPi = 1.5707963267949;
constexpr double kThreeHalfPi = 4.7123889803847;
constexpr double kMinimumDraft = 0.0003490658503988667;  // 0.02 degrees
constexpr double kMaximumDraft = 1.5704472609445013;     // 89.98 degrees
constexpr double kSameDraft = 1e-6;
constexpr double kMassAccuracy = 1.0;
constexpr double kAreaAccuracy = 1e-4;
constexpr double kPickOffsetFactor = 1e-4;
constexpr double kSmallestEdgeOffset = 5e-6;
constexpr double kMassTolerance = 1e-6;
constexpr double kSmallestPickOffset = 1e-6;
constexpr double kNestedVolumeTolerance = 1e-6;

bool MassProperties(IBody2* body, double (&values)[12]) {
    return body != nullptr && SUCCEEDED(body->GetMassProperties(kMassAccuracy, values));
}

/// Each face of the list found on body through the part link of its source; false when one is
/// missing.
bool FindLinkedFaces(const MOD_BODY& body, const MODENT_LIST& faces, std::vector<MOD_FACE>& found) {
    found.clear();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        const MOD_FACE source = face.isNULL() ? MOD_FACE() : GetPartLinkFace(face);
        const MOD_FACE onBody = source.isNULL() ? MOD_FACE() : FindBodyFaceLinkedTo(body, source);
        if (onBody.isNULL()) return false;
        found.push_back(onBody);
    }
    return true;
}

/// The hinge edges of the faces to draft: each one's edge with the neutral face.
bool HingeEdges(const std::vector<MOD_FACE>& faces, const MOD_FACE& neutral, std::vector<MOD_EDGE>& hinges) {
    hinges.clear();
    for (const MOD_FACE& face : faces) {
        const MOD_COEDGE coedge = face.find_common_coedge(neutral);
        const MOD_EDGE edge = coedge.isNULL() ? MOD_EDGE() : coedge.edge();
        if (edge.isNULL()) return false;
        hinges.push_back(edge);
    }
    return true;
}

/// The face draft of the modeler layer, which keeps the faces' part links on what they become.
bool Draft(MOD_BODY& body, const std::vector<MOD_FACE>& faces, const std::vector<MOD_EDGE>& hinges, double angle,
           const double (&pull)[3]) {
    return DraftBodyFaces(body, faces, hinges, angle, FRVector(pull[0], pull[1], pull[2])) == 1;
}

/// The signed draft of a face against the neutral face from its hinge's convexity: false for
/// a hinge that is neither convex nor concave.
bool SignedDraft(const MOD_COEDGE& coedge, double& draft, int& convexity) {
    double middle = 0.0;
    convexity = coedge.edge_mid_convexity(middle);
    if (convexity == MIL_CONVEX) draft = kHalfPi - middle;
    else if (convexity == MIL_CONCAVE) draft = kThreeHalfPi - middle;
    else return false;
    return true;
}

bool SurfaceAnswer(const MOD_FACE& face, bool cone, SHORT& answer) {
    answer = 0;
    CComPtr<ISurface> surface;
    if (face.isNULL() || FAILED(face.data()->GetSurface(&surface)) || !surface) return false;
    return SUCCEEDED(cone ? surface->IsCone(&answer) : surface->IsPlane(&answer));
}

/// The classifier's kind of the face (1 plane, 3 cone, ...).
int ClassifiedKind(const MOD_FACE& face) {
    CSimGeomSurface* surface = nullptr;
    const int kind = RecognizeFaceGeometry(face, 0, surface);
    delete surface;
    return kind;
}

/// A point of the face away from its boundary (the middle of its parameters when that lies on
/// the face); false when the face gives none.
bool PickPointInside(const MOD_FACE& face, FRPosition& point) {
    point = face.getPointOnFace();
    return face.isOnFace(point, 1) == 1;
}

/// Taking a draft off adds or removes a wedge of material along each drafted face, so the
/// smaller of the two bodies lies wholly in the larger one. A face stood upright through
/// another feature of the body (a pocket that reaches past the upright wall) gives a solid
/// that passes through itself instead: its volume and the volume it shares with the body
/// then disagree, and the feature the draft would be created on would not be this body.
bool UndraftedBodyNests(const MOD_BODY& body, const MOD_BODY& undrafted) {
    const double volume = body.volume();
    const double undraftedVolume = undrafted.volume();
    if (!(volume > 0.0) || !(undraftedVolume > 0.0)) return false;
    MOD_BODY common = body.copy();
    if (common.isNULL()) return false;
    const bool intersected = common.intersect(undrafted) == 1;
    const double shared = intersected ? common.volume() : 0.0;
    common.delete_body();
    return intersected && IsVolumeWithin(std::min(volume, undraftedVolume), shared, kNestedVolumeTolerance);
}

}  // namespace

int CInteractiveFeature::RecognizeDraft() {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr) return 0;
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST marked;
    const int faceCount = selection->GetFaces(faces);
    const int edgeCount = selection->GetEdges(edges);
    const int markedCount = selection->GetMarkedFaces(marked);
    if (faceCount < 1 || edgeCount != 0 || markedCount != 1) return 0;

    MODENT_LIST neutralFaces;
    neutralFaces.push(marked[0]);
    MODENT_LIST draftFaces;
    for (int i = 0; i < faces.num_ents(); ++i) draftFaces.push(faces[i]);
    if (neutralFaces.num_ents() == 0 || draftFaces.num_ents() == 0) return 0;
    if (ValidateDraftFaces(neutralFaces, draftFaces) != 1) return 0;

    m_OriginalBody = m_WorkingBody.copy();
    m_BodyWithoutFeature = m_WorkingBody.copy();
    KVFeature* draft = nullptr;
    if (RecognizeDraftFromFaces(m_WorkingBody, neutralFaces, draftFaces, draft) == 0 || draft == nullptr) {
        delete draft;
        return 0;
    }
    SetType(KVFeatureDraft);
    m_FeatureList.AddTail(draft);
    return 1;
}

int CInteractiveFeature::ValidateDraftFaces(MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces) {
    if (neutralFaces.num_ents() != 1) return 0;
    const MOD_FACE neutral(neutralFaces[0]);
    SHORT plane = 0;
    if (!SurfaceAnswer(neutral, false, plane) || plane == 0) return 0;
    for (int i = 0; i < draftFaces.num_ents(); ++i) {
        const MOD_FACE face(draftFaces[i]);
        if (face.isNULL()) return 0;
        SHORT answer = 0;
        const bool known = SurfaceAnswer(face, false, answer);
        if (known && answer == 1) continue;
        bool conical = known && SurfaceAnswer(face, true, answer) && answer == 1;
        if (!conical) {
            const int kind = ClassifiedKind(face);
            if (kind == 1) continue;
            if (kind != 3) return 0;
            conical = true;
        }
        // A cone is drafted about a circle of the neutral plane only.
        const MOD_COEDGE shared = neutral.find_common_coedge(face);
        if (shared.isNULL() || shared.curve_type() != MIL_CIRCLE) return 0;
    }
    return 1;
}

int CInteractiveFeature::RecognizeDraftFromFaces(MOD_BODY& body, MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces,
                                                 KVFeature*& draft) {
    draft = nullptr;
    if (body.isNULL()) return 0;
    double bodyMass[12] = {};
    if (!MassProperties(body.data(), bodyMass)) return 0;
    if (neutralFaces.num_ents() == 0 || draftFaces.num_ents() == 0) return 0;

    MOD_BODY work = body.copy();
    if (work.isNULL()) return 0;
    std::vector<MOD_FACE> neutral;
    std::vector<MOD_FACE> drafted;
    if (!FindLinkedFaces(work, neutralFaces, neutral) || !FindLinkedFaces(work, draftFaces, drafted)) {
        work.delete_body();
        return 0;
    }
    auto failMeasuring = [&] {
        RemovePartLinks(work);
        work.delete_body();
        return 0;
    };

    double signedDraft = 0.0;
    int firstConvexity = -1;
    for (std::size_t i = 0; i < drafted.size(); ++i) {
        const MOD_COEDGE coedge = drafted[i].find_common_coedge(neutral.front());
        if (coedge.isNULL() || coedge.edge().isNULL()) return failMeasuring();
        double s = 0.0;
        int convexity = 0;
        if (!SignedDraft(coedge, s, convexity)) return failMeasuring();
        if (std::fabs(s) + FR_RESABS < kMinimumDraft) return failMeasuring();
        if (std::fabs(s) > kMaximumDraft + FR_RESABS) return failMeasuring();
        if (i == 0) {
            signedDraft = s;
            firstConvexity = convexity;
        } else if (!(std::fabs(signedDraft - s) < kSameDraft) || convexity != firstConvexity) {
            return failMeasuring();
        }
    }
    const double angle = std::fabs(signedDraft);
    const short reverse = (firstConvexity == MIL_CONVEX) == (signedDraft < 0.0) ? 1 : 0;

    double normal[3] = {};
    if (FAILED(neutral.front().data()->GetNormal(normal))) return failMeasuring();
    const double sign = reverse == 1 ? -1.0 : 1.0;
    const double pull[3] = {sign * normal[0], sign * normal[1], sign * normal[2]};

    // The draft comes off: the faces stand along the pull, the body keeps its faces.
    std::vector<MOD_EDGE> hinges;
    if (!HingeEdges(drafted, neutral.front(), hinges)) return failMeasuring();
    const int facesBefore = work.num_faces();
    const bool undrafted = Draft(work, drafted, hinges, 0.0, pull);
    if (work.num_faces() != facesBefore) return failMeasuring();
    if (!undrafted || work.check() != 1 || !UndraftedBodyNests(body, work)) {
        work.delete_body();
        return 0;
    }

    // The measured draft put back on a copy must give the body again.
    std::vector<MOD_FACE> neutralWithout;
    std::vector<MOD_FACE> draftedWithout;
    if (!FindLinkedFaces(work, neutralFaces, neutralWithout) || !FindLinkedFaces(work, draftFaces, draftedWithout)) {
        work.delete_body();
        return 0;
    }
    MOD_BODY proof = work.copy();
    std::vector<MOD_FACE> neutralProof;
    std::vector<MOD_FACE> draftedProof;
    bool proved = proof.notNULL() && FindLinkedFaces(proof, neutralFaces, neutralProof) &&
                  FindLinkedFaces(proof, draftFaces, draftedProof) &&
                  HingeEdges(draftedProof, neutralProof.front(), hinges) &&
                  Draft(proof, draftedProof, hinges, angle, pull) && proof.check() == 1;
    double proofMass[12] = {};
    if (proved) proved = MassProperties(proof.data(), proofMass);
    for (int k = 3; proved && k < 6; ++k) {
        const double b = bodyMass[k];
        const double p = proofMass[k];
        if (std::fabs(b - p) > kMassTolerance + FR_RESABS) proved = false;
        else if (p == 0.0 || std::fabs(b / p - 1.0) > FR_RESABS) proved = false;
    }
    if (proof.notNULL()) proof.delete_body();
    if (!proved) {
        work.delete_body();
        return 0;
    }

    MODENT_LIST neutralList;
    MODENT_LIST draftList;
    for (const MOD_FACE& face : neutralWithout) neutralList.push(face);
    for (const MOD_FACE& face : draftedWithout) draftList.push(face);
    const int count = neutralList.num_ents() + draftList.num_ents();
    std::vector<FRUnitVector> directions(static_cast<std::size_t>(count));
    std::vector<double> points(static_cast<std::size_t>(3 * count));
    int k = 0;
    for (MODENT_LIST* list : {&neutralList, &draftList}) {
        for (int i = 0; i < list->num_ents(); ++i, ++k) {
            MOD_FACE face((*list)[i]);
            // Creation finds each face by a ray towards this point: a point by an edge lets the
            // ray hit the neighbour across it, so the point lies well inside the face.
            FRPosition point;
            if (!PickPointInside(face, point)) {
                work.delete_body();
                return 0;
            }
            const double offset = std::max(kPickOffsetFactor * std::sqrt(face.area(kAreaAccuracy)), kSmallestPickOffset);
            const FRUnitVector n = face.normal(point);
            const FRPosition pick = point + offset * n;
            directions[static_cast<std::size_t>(k)] = -n;
            points[static_cast<std::size_t>(3 * k)] = pick.x();
            points[static_cast<std::size_t>(3 * k + 1)] = pick.y();
            points[static_cast<std::size_t>(3 * k + 2)] = pick.z();
        }
    }
    FRUnitVector* directionArray = directions.data();
    double* pointArray = points.data();
    draft = new CIfrDraftFeature(angle, reverse, directionArray, pointArray, count);
    m_BodyWithoutFeature = work;
    return 1;
}

int CInteractiveFeature::GetPointNearFaceEdge(FRPosition& point, MOD_FACE& face) {
    if (face.isNULL()) return 0;
    const MOD_LOOP loop = face.loop();
    const MOD_COEDGE coedge = loop.isNULL() ? MOD_COEDGE() : loop.start();
    if (coedge.isNULL()) return 0;
    double offset = kPickOffsetFactor * std::sqrt(face.area(kAreaAccuracy));
    if (offset <= 1e-6) offset = kSmallestEdgeOffset;
    FRPosition p;
    FRUnitVector t;
    if (coedge.extract_info(coedge.mid_param(), p, t) == 0) return 0;
    const FRUnitVector n = face.normal(p);
    const FRUnitVector d = (n * t).normalize();
    const FRPosition q = p + offset * d;
    double closest[3] = {};
    if (FAILED(face.data()->GetClosestPoint(q.x(), q.y(), q.z(), closest))) return 0;
    point = FRPosition(closest[0], closest[1], closest[2]);
    return 1;
}
