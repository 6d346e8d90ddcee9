// CEditFeatureRecognMgr: the local recognition of an edit, where one selected face is taken
// with the features on and around it (its holes, the fillets and chamfers along it, the cuts
// in it) one module after the other, each on what the module before left of the body.
#include "verification/CEditFeatureRecognMgr.h"
#include "verification/CEditRunProgress.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CResourceSwitch.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/classlib/CStringList.h"
#include "platform/engine/CflControls.h"
#include "platform/engine/CflEngine.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/families/CRevolvesMgr.h"
#include "recognition/holes/CHolesManager.h"

#include <cmath>
#include <vector>

namespace {

// Decides whether one selected face can be recognised together with its surroundings, and carries
// that recognition out as a walk over several recognisers. RecognizeLocally turns the user's order
// into steps; between two steps a ContinueFrom method moves the feature and the caller's body to
// what the last step left, and FindFaceAtPoint finds the face again there by a point taken at the
// start. The walk ends early when no single face is left to work on. Success is measured by the
// growth of the document's feature list, not by the answers of the recognisers.
constexpr double kPi = 3.14159265358979323846;

// Gives 0 both for a face without geometry and for a failed query, so callers cannot tell the two
// apart.
LONG SurfaceKind(const MOD_FACE& face) {
    const MOD_SURFACE surface = face.geometry();
    LONG kind = 0;
    if (surface.isNULL() || surface.data()->GetKind(&kind) != S_OK) return 0;
    return kind;
}

/// A face the engine may take for a fillet: a cylinder that does not close round (a hole's
/// wall does), a torus, a surface of revolution or a free form, with few edges on its outer loop.
bool MayBeFillet(const MOD_FACE& face) {
    if (face.isNULL()) return false;
    const LONG kind = SurfaceKind(face);
    if (kind != hostapi::kSurfaceCylinder && kind != hostapi::kSurfaceTorus && kind != hostapi::kSurfaceRevolution &&
        kind != hostapi::kSurfaceFreeForm)
        return false;
    const MOD_LOOP outer = face.loop();
    // Four coedges are the most a candidate may have on its outer loop; five or more rule it out
    // whatever its surface.
    if (outer.isNULL() || outer.num_coedges() >= 5) return false;
    // A cylinder with two loops has two separate rims, as the wall of a through hole does, and is
    // refused; the other surfaces are not put to this test.
    return kind != hostapi::kSurfaceCylinder || face.num_loops() != 2;
}

// The list carries plain interface pointers and no reference is taken here, so the faces must stay
// alive while the engine uses it. Null faces are left out.
AFRList<IFace*> EngineFaces(const MODENT_LIST& faces) {
    AFRList<IFace*> list;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.notNULL()) list.push(static_cast<IFace*>(face.data()));
    }
    return list;
}

/// Whether the engine's local fillet recognition finds a fillet among the faces.
bool FindsFillet(const MODENT_LIST& faces) {
    // The interactive fillet recogniser's own limits: what it would take.
    CflFilletControls controls = InteractiveFilletControls();
    AFRList<CflFeature*> features;
    const AFRList<IFace*> engineFaces = EngineFaces(faces);
    const bool found = CflRecognizeFilletsLocal(engineFaces, features, &controls, nullptr).IsOk() &&
                       features.num_entry() > 0;
    // Only the yes or no is wanted, so the engine's features are deleted whether the call
    // succeeded or not.
    CflDeleteFeatures(features);
    return found;
}

/// A face that meets the face square along a common edge.
bool MeetsSquare(const MOD_FACE& face, const MOD_FACE& other) {
    const MOD_COEDGE common = face.find_common_coedge(other);
    if (common.isNULL()) return false;
    // The middle of the common edge stands for the whole edge: the normals are compared at that
    // one point.
    const FRPosition middle = common.mid_pos();
    const FRUnitVector a = face.normal(middle);
    const FRUnitVector b = other.normal(middle);
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos gives no
    // number; the clamp keeps it in range.
    const double dot = std::fmax(-1.0, std::fmin(1.0, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]));
    // The comparison is in degrees, and so is the tolerance: a dot product of 0 gives 90 and
    // passes, one of 0.5 gives 60, which is 30 off.
    return std::fabs(std::acos(dot) * 180.0 / kPi - 90.0) <= FR_RESABS;
}

MODENT_LIST OneFace(const MOD_FACE& face) {
    MODENT_LIST list;
    if (face.notNULL()) list.push(face);
    return list;
}

/// The modules of the local walk, in the order a recognition order names them.
enum class Step { Holes, CutRevolves, Fillets, Chamfers, CutExtrudes, Other };

} // namespace

// Puts the face and its neighbours through MayBeFillet, then adds the chains that
// ExpandFilletSelection finds from those that pass. What fillets held before is dropped. Returns
// the number of faces in the list.
int CEditFeatureRecognMgr::CollectFilletFaces(const MOD_FACE& face, const MODENT_LIST& adjacent,
                                              MODENT_LIST& fillets) {
    MODENT_LIST candidates = OneFace(face);
    for (int i = 0; i < adjacent.num_ents(); ++i) candidates.add(MOD_FACE(adjacent[i]));
    fillets.clear();
    for (int i = 0; i < candidates.num_ents(); ++i) {
        const MOD_FACE candidate(candidates[i]);
        if (MayBeFillet(candidate)) fillets.add(candidate);
    }
    if (fillets.num_ents() > 0) {
        // The engine may throw on a face it cannot take: the faces found so far stand.
        try {
            MODENT_LIST chains;
            if (ExpandFilletSelection(fillets, chains) != 0) fillets.add(chains);
        } catch (...) {
        }
    }
    return fillets.num_ents();
}

// chamfers is input and output: on entry it holds further faces to examine beside the adjacent
// ones, on return only faces from groups in which the engine found a chamfer.
int CEditFeatureRecognMgr::CollectChamferFaces(const MOD_FACE& face, const MODENT_LIST& adjacent,
                                               MODENT_LIST& chamfers) {
    MODENT_LIST candidates;
    // The cast gives both entries the same pointer type, without which the element type of the
    // braced list could not be deduced.
    for (const MODENT_LIST* list : {&adjacent, static_cast<const MODENT_LIST*>(&chamfers)}) {
        for (int i = 0; i < list->num_ents(); ++i) {
            const MOD_FACE candidate((*list)[i]);
            if (candidate.isNULL()) continue;
            const LONG kind = SurfaceKind(candidate);
            if (kind != hostapi::kSurfacePlane && kind != hostapi::kSurfaceCone) continue;
            if (MeetsSquare(face, candidate)) continue;
            candidates.add(candidate);
        }
    }
    MODENT_LIST kept;
    // Without a manager no face can be confirmed: kept stays empty and the result is 0.
    if (m_pManager != nullptr) {
        std::vector<double> angles;
        m_pManager->CollectDraftAngles(face, candidates, angles);
        for (double angle : angles) {
            // The engine judges one angle at a time, and a group is kept whole as soon as it
            // yields at least one chamfer.
            MODENT_LIST atAngle;
            m_pManager->CollectAdjacentFacesAtAngle(face, angle, atAngle);
            if (CountLocalChamfers(atAngle) != 0) kept.add(atAngle);
        }
    }
    chamfers = kept;
    return chamfers.num_ents();
}

int CEditFeatureRecognMgr::CountLocalChamfers(const MODENT_LIST& faces) {
    if (faces.num_ents() == 0) return 0;
    CflChamferControls controls;
    // Angles go in as radians: 6 degrees is about 0.105, and 89.9999 degrees stays just short of a
    // right angle.
    controls.SetMinEdgeAngle(6.0 * kPi / 180.0);
    controls.SetMaxEdgeAngle(89.9999 * kPi / 180.0);
    controls.SetMaxWidth(490.0 * std::sqrt(2.0));
    controls.SetMaxAngle(kPi - 0.75);
    controls.SetMaxCurvature(0.01);
    controls.SetWidthRatio(1.05);
    controls.SetGenerateFaceDiagMessMapFlag(1);
    AFRList<CflFeature*> features;
    const AFRList<IFace*> engineFaces = EngineFaces(faces);
    int count = 0;
    // An engine error leaves the count at 0 even if the list holds something; the list is deleted
    // either way.
    if (CflRecognizeChamfersLocal(engineFaces, features, &controls, nullptr).IsOk()) count = features.num_entry();
    CflDeleteFeatures(features);
    return count;
}

int CEditFeatureRecognMgr::IsLocalRecognitionApplicable(const MODENT_LIST& faces) {
    if (faces.num_ents() == 0) return 0;
    KVDocument* document = m_pManager != nullptr ? m_pManager->GetDocument() : nullptr;
    // A sheet-metal part is edited through its flanges and bends, never locally.
    if (document != nullptr && document->m_SheetMetal.m_bIsSheetMetal == 1) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) return 0;
        // An inner loop, such as the rim of a hole, is enough by itself; the chamfer and fillet
        // tests further down are then not run.
        if (face.num_internal_loops() > 0) return 1;
    }
    if (faces.num_ents() > 1) return 0;
    const MOD_FACE face(faces[0]);
    MODENT_LIST adjacent;
    MODENT_LIST chamfers;
    face.get_adjacent_faces(adjacent, &chamfers, nullptr);
    if (CollectChamferFaces(face, adjacent, chamfers) > 0) return 1;
    MODENT_LIST fillets;
    if (CollectFilletFaces(face, adjacent, fillets) == 0) return 0;
    // A face that is a fillet itself belongs to the fillet module.
    if (FindsFillet(OneFace(face))) return 0;
    // The face alone gave no fillet just above, so one found in this wider set is due to the faces
    // around it.
    MODENT_LIST around = OneFace(face);
    around.add(fillets);
    return FindsFillet(around) ? 1 : 0;
}

// Appends the first matching face and stops. The list is not cleared, so callers that test its
// count pass an empty one.
int CEditFeatureRecognMgr::FindFaceAtPoint(const MOD_BODY& body, const FRPosition& point, MODENT_LIST& out) {
    if (body.isNULL()) return 0;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // Two tests have to pass: the face reports the point as lying on it, and its closest point
        // is within the kernel tolerance of the point.
        if (face.isOnFace(point, 0) != 1) continue;
        const FRPosition closest = face.get_closest_point(point);
        const double dx = closest[0] - point[0];
        const double dy = closest[1] - point[1];
        const double dz = closest[2] - point[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > FR_KERN_RESABS) continue;
        out.push(face);
        return 1;
    }
    return 0;
}

// Used after a hole or cut-revolve step, whose body so far is held only by the walk and the
// feature. Document, feature and caller's body all move to it; when the step gave no body, 0 is
// returned and nothing changes. The manager and its document must exist, as for the two methods
// below.
int CEditFeatureRecognMgr::ContinueFromBody(CInteractiveFeature& feature, const MOD_BODY& result, MOD_BODY& body) {
    if (result.isNULL()) return 0;
    KVDocument* document = m_pManager->GetDocument();
    MOD_BODY next = result;
    document->m_WorkingBody = next;
    feature.SetBodyWithoutFeature(next);
    feature.AssignWorkingBody(next);
    body = next;
    return 1;
}

// Used after a fillet or chamfer step, which leaves its outcome in the feature as the body without
// it; document and caller's body follow from there.
int CEditFeatureRecognMgr::ContinueFromFeatureBody(CInteractiveFeature& feature, MOD_BODY& body) {
    MOD_BODY next = feature.GetBodyWithoutFeature();
    if (next.isNULL()) return 0;
    m_pManager->GetDocument()->m_WorkingBody = next;
    feature.AssignWorkingBody(next);
    body = next;
    return 1;
}

// Used after cut extrudes, when the document's working body is the one to go on from: the feature
// is brought in line with it and the document is only read.
int CEditFeatureRecognMgr::ContinueFromDocumentBody(CInteractiveFeature& feature, MOD_BODY& body) {
    MOD_BODY next = m_pManager->GetDocument()->m_WorkingBody;
    if (next.isNULL()) return 0;
    feature.SetBodyWithoutFeature(next);
    feature.AssignWorkingBody(next);
    body = next;
    return 1;
}

// body is input and output: it starts as the body to recognise on and moves forward with the
// steps. Returns 1 when the document's feature list is longer at the end than at the start, else
// 0.
int CEditFeatureRecognMgr::RecognizeLocally(const MODENT_LIST& selection, MOD_BODY& body,
                                            CInteractiveFeature& feature, CEditRunProgress* progress) {
    KVDocument* document = m_pManager != nullptr ? m_pManager->GetDocument() : nullptr;
    if (document == nullptr || selection.num_ents() == 0 || MOD_FACE(selection[0]).isNULL()) return 0;
    CStringList order;
    CKVFeatureControls::GetInstance()->GetRecognitionOrder(order);
    // Taken once from the face as selected; this position is what identifies the face on the later
    // bodies.
    const FRPosition point = MOD_FACE(selection[0]).getPointOnFace();
    CLocalFeatureRecogMgr* local = document->GetLocalRecogMgr();
    // The list is replaced, not extended, so faces of an earlier step do not linger in it. Without
    // a local manager nothing happens.
    const auto setLocalFaces = [local](const MODENT_LIST& faces) {
        if (local == nullptr) return;
        local->GetLocalFaceList().clear();
        local->GetLocalFaceList().add(faces);
    };
    setLocalFaces(selection);
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetLocalEditRecognition(1);

    // What adds material, and the sheet-metal flanges, are no features of one face.
    std::vector<Step> steps;
    // An order of holes, ribs, chamfers becomes Holes, Chamfers, Chamfers: a name without a local
    // step is dropped and chamfers count twice. GetNext moves the position on, so the loop needs
    // no increment.
    for (POSITION at = order.GetHeadPosition(); at != nullptr;) {
        switch (ModuleOfName(order.GetNext(at))) {
        case Holes: steps.push_back(Step::Holes); break;
        case CutRevolves: steps.push_back(Step::CutRevolves); break;
        case Fillets: steps.push_back(Step::Fillets); break;
        case Chamfers:
            // The chamfers around the face first, then the face itself as a chamfer.
            steps.push_back(Step::Chamfers);
            steps.push_back(Step::Chamfers);
            break;
        case CutExtrudes: steps.push_back(Step::CutExtrudes); break;
        default: break;
        }
    }

    CString progressTitle;
    // The progress display is restarted because the number of steps can differ from the number of
    // entries in the order.
    if (progress != nullptr && progress->Restart(static_cast<LONG>(steps.size())) == 1) {
        CResourceSwitch resources;
        progressTitle.LoadString(kProgressTitleId);
    }

    const int featuresBefore = static_cast<int>(document->GetFeatureList().GetCount());
    const auto listGrew = [&] { return static_cast<int>(document->GetFeatureList().GetCount()) > featuresBefore; };
    MODENT_LIST faces = selection;
    MOD_BODY result;
    Step previous = Step::Other;
    bool chamfersVisited = false;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step step = steps[k];
        if (progress != nullptr) progress->Step(static_cast<LONG>(k + 1), progressTitle);
        // The first step takes the body and face as passed in. A later one first moves to the body
        // the step before left; if there is none, or the face is not found on it, faces keeps what
        // it had.
        if (k > 0) {
            int continued = 0;
            if (step == Step::Chamfers && previous == Step::Chamfers)
                continued = ContinueFromFeatureBody(feature, body);
            else if (previous == Step::Holes || previous == Step::CutRevolves)
                continued = ContinueFromBody(feature, result, body);
            else if (previous == Step::Fillets || previous == Step::Chamfers)
                continued = ContinueFromFeatureBody(feature, body);
            else if (previous == Step::CutExtrudes && step != Step::CutExtrudes)
                continued = ContinueFromDocumentBody(feature, body);
            if (continued != 0) {
                MODENT_LIST found;
                if (FindFaceAtPoint(body, point, found) == 1) {
                    faces = found;
                    // The hole and revolve recognisers get no faces as arguments, so the local
                    // list must be right before they run; the other steps set it themselves.
                    if (step == Step::Holes || step == Step::CutRevolves) setLocalFaces(faces);
                }
            }
        }
        // A step that used the face up leaves the list empty. Unless the face was found again on
        // the new body, the walk ends here.
        if (faces.num_ents() != 1) break;
        const MOD_FACE face(faces[0]);
        previous = step;
        switch (step) {
        case Step::Holes:
        case Step::CutRevolves: {
            // Emptied first, so that a failed step cannot pass an earlier step's body on to
            // ContinueFromBody.
            result = MOD_BODY();
            int made = 0;
            if (step == Step::Holes) {
                CHolesManager* holes = document->GetHolesManager();
                if (holes != nullptr) made = holes->RecognizeAutomatic(body, result);
            } else {
                CRevolvesMgr* revolves = document->GetRevolvesManager();
                if (revolves != nullptr) made = revolves->RecognizeAutomatic(body, result);
            }
            if (made != 0 && result.notNULL()) {
                feature.SetBodyWithoutFeature(result);
                // The face belongs to the body before this step, so the next step has to find it
                // on the new one.
                faces.clear();
            } else {
                // A body that came with a failure is dropped; ContinueFromBody then refuses, and
                // the next step goes on with the same body and face.
                result = MOD_BODY();
            }
            break;
        }
        case Step::Fillets: {
            MODENT_LIST adjacent;
            face.get_adjacent_faces(adjacent, nullptr, nullptr);
            MODENT_LIST fillets;
            if (CollectFilletFaces(face, adjacent, fillets) > 0) {
                setLocalFaces(fillets);
                LoadSelection(fillets);
                feature.RecognizeFillet();
                if (!listGrew()) feature.SetBodyWithoutFeature(document->m_WorkingBody);
            }
            faces.clear();
            break;
        }
        case Step::Chamfers: {
            MODENT_LIST chamfers;
            // The first visit collects the chamfers around the face. The second offers the face
            // itself, unless it is a cylinder.
            if (!chamfersVisited) {
                chamfersVisited = true;
                MODENT_LIST adjacent;
                face.get_adjacent_faces(adjacent, &chamfers, nullptr);
                CollectChamferFaces(face, adjacent, chamfers);
            } else if (SurfaceKind(face) != hostapi::kSurfaceCylinder) {
                chamfers = OneFace(face);
            }
            if (chamfers.num_ents() > 0) {
                setLocalFaces(chamfers);
                LoadSelection(chamfers);
                feature.RecognizeChamfer();
                if (!listGrew()) feature.SetBodyWithoutFeature(document->m_WorkingBody);
                faces.clear();
            }
            break;
        }
        case Step::CutExtrudes: {
            setLocalFaces(faces);
            KVDocument::m_bRecognizeAutomaticFeatures = 1;
            KVDocument::m_bRecognizeBasicFeatures = 1;
            const int countBefore = static_cast<int>(document->GetFeatureList().GetCount());
            if (document->m_pAutomaticRecogMgr != nullptr) document->m_pAutomaticRecogMgr->RecognizeBasicFeatures();
            if (document->m_WorkingBody.notNULL()) feature.SetBodyWithoutFeature(document->m_WorkingBody);
            const bool added = static_cast<int>(document->GetFeatureList().GetCount()) > countBefore;
            // When the basic recogniser added nothing, the face is tried as an interactive extrude
            // on the feature's own body. The face is looked up there again by its point, and the
            // document's body moves only if both recognition calls succeed.
            if (!added && document->m_WorkingBody.notNULL() && feature.ValidateExtrudeProfileFaces(faces) == 1) {
                MOD_BODY own = feature.GetBodyWithoutFeature();
                feature.AssignWorkingBody(own);
                MODENT_LIST found;
                if (FindFaceAtPoint(own, point, found) == 1) {
                    LoadSelection(found);
                    int kind = KVFeatureBossExtrude;
                    if (feature.RecognizeExtrude(0) == 1 && feature.RecognizeWithFeatureRecognizer(1, &kind) != 0)
                        document->m_WorkingBody = feature.GetBodyWithoutFeature();
                }
            }
            faces.clear();
            break;
        }
        case Step::Other: break;
        }
    }
    return listGrew() ? 1 : 0;
}
