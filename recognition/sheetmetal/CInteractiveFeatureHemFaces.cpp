// CInteractiveFeature: the seed faces of the interactive hem from the user's one or two faces,
// the tangent walls of a bend face and the test of a seed face.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/sheetmetal/CSheetMetalBaseFlange.h"
#include "recognition/sheetmetal/HemRecognition.h"

#include <cmath>

namespace {

/// What the host says of a face's surface: whether it gave one, and each question's status
/// and answer.
struct SurfaceAnswers {
    // Stays false for a null face or a failed GetSurface, and then neither question was put.
    bool surface = false;
    bool planeAsked = false;
    SHORT plane = 0;
    bool cylinderAsked = false;
    SHORT cylinder = 0;
};

// The status flags keep a failed question apart from an answer of 0. A question left out by its
// argument leaves its flag false and its answer 0.
SurfaceAnswers AskSurface(const MOD_FACE& face, bool askPlane = true, bool askCylinder = true) {
    SurfaceAnswers answers;
    if (face.isNULL()) return answers;
    CComPtr<ISurface> surface;
    if (FAILED(face.data()->GetSurface(&surface)) || !surface) return answers;
    answers.surface = true;
    if (askPlane) answers.planeAsked = SUCCEEDED(surface->IsPlane(&answers.plane));
    if (askCylinder) answers.cylinderAsked = SUCCEEDED(surface->IsCylinder(&answers.cylinder));
    return answers;
}

/// The model document of the active document; null without one.
IModelDoc* ActiveModel() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    return document != nullptr ? document->GetModelDoc() : nullptr;
}

/// The face of the edge that is not face (the second when the first is it).
MOD_FACE FaceAcross(const MOD_EDGE& edge, const MOD_FACE& face) {
    // An edge without a coedge gives a null face, which FindTangentHemWalls passes over.
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) return {};
    const MOD_FACE first = coedge.face();
    return first == face ? coedge.owner_face_partner() : first;
}

}  // namespace

// Appends to walls what it chooses among the faces that run smoothly into the bend, and returns 1
// when it chose something. One tangent face gives the bend itself; of two or more, the first two
// in edge order are weighed by shape, area and direction. notParallel may be null, and it stays
// untouched when no tangent face turns up.
int FindTangentHemWalls(MOD_FACE bendFace, MODENT_LIST& walls, int* notParallel) {
    MODENT_LIST edges;
    bendFace.all_edges(edges);
    std::vector<MOD_FACE> tangent;
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        if (edge.analytic_type() != MIL_LINE) continue;
        const MOD_FACE neighbour = FaceAcross(edge, bendFace);
        if (neighbour.isNULL()) continue;
        // Tangency is tested at the middle of the shared edge, where the bend's normal has to
        // equal the normal of the neighbour's plane.
        const FRVector bendNormal = bendFace.normal(edge.mid_pos());
        const FRVector wallNormal = neighbour.planar_normal();
        if (bendNormal == wallNormal) tangent.push_back(neighbour);
    }
    if (tangent.empty()) return 0;
    if (tangent.size() == 1) {
        // The bend stands in for the missing second wall; SelectHemFaces detects this case by
        // comparing walls[0] with the bend.
        walls.push(bendFace);
        if (notParallel != nullptr) *notParallel = 1;
        return 1;
    }
    const MOD_FACE& w1 = tangent[0];
    const MOD_FACE& w2 = tangent[1];
    const bool r1 = IsRectangularFace(w1);
    const bool r2 = IsRectangularFace(w2);
    const double a1 = w1.area();
    const double a2 = w2.area();
    // Parallel planes have a dot product of 1 or -1 and give 0; walls at a right angle have a dot
    // product of 0 and give 1.
    int flag = std::fabs(w1.planar_normal() % w2.planar_normal()) == 1.0 ? 0 : 1;
    if (notParallel != nullptr) *notParallel = flag;
    if (r1 && !r2) {
        if (flag == 1 && a1 > a2) return 0;
        walls.push(w1);
        return 1;
    }
    if (r2 && !r1) {
        walls.push(w2);
        return 1;
    }
    if (r1 && r2) {
        // The smaller wall goes first: areas 5 and 3 give w2, w1, areas 3 and 5 give w1, w2, and
        // equal areas keep the edge order.
        walls.push(a1 > a2 ? w2 : w1);
        walls.push(a1 > a2 ? w1 : w2);
        return 1;
    }
    return 0;
}

// Turns the user's picks in faces into the seed faces and returns 1, or returns 0 when they do not
// fit. Two picks have to supply a plane and a cylinder, in either order; a single pick may be
// either, and for a plane the bend is looked up among its neighbours. Both ways then leave the
// choice of walls to FindTangentHemWalls.
int CInteractiveFeature::SelectHemFaces(MODENT_LIST& faces, int* singleFace) {
    if (faces.num_ents() > 2) return 0;
    // Reset here because FindTangentHemWalls writes no flag when it finds no tangent face.
    m_bHemWallsNotParallel = 0;
    if (faces.num_ents() == 2) {
        MOD_FACE planar;
        MOD_FACE bend;
        int bendPosition = -1;
        bool plane = false;
        bool cylinder = false;
        for (int i = 0; i < 2; ++i) {
            const MOD_FACE face(faces[i]);
            // Once a face has answered yes, that question is not put to the next one. Two planes
            // therefore leave cylinder false and are refused after the loop.
            const SurfaceAnswers answers = AskSurface(face, !plane, !cylinder);
            if (!answers.surface) continue;
            if (!plane && answers.planeAsked && answers.plane != 0) {
                plane = true;
                if (planar.isNULL()) planar = face;
            }
            if (!cylinder && answers.cylinderAsked && answers.cylinder != 0) {
                cylinder = true;
                if (bend.isNULL()) {
                    bend = face;
                    bendPosition = i;
                    if (!IsRectangularFace(bend)) return 0;
                }
            }
        }
        if (!plane || !cylinder) return 0;
        int adjacent = 0;
        if (planar.IsAdjacent(bend, adjacent) == 0) return 0;
        if (bendPosition == 1) {
            // The wall is picked again after its bend, so that it follows the bend in the host.
            if (IModelDoc* model = ActiveModel()) {
                // The same point finds the wall for both calls, and their outcome does not affect
                // the result.
                const FRPosition point = planar.getPointOnFace();
                VARIANT_BOOL done = VARIANT_FALSE;
                model->DeselectByID(CComBSTR(L""), CComBSTR(L"FACE"), point.x(), point.y(), point.z(), &done);
                model->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), point.x(), point.y(), point.z(), VARIANT_TRUE, 0,
                                  &done);
            }
        }
        MODENT_LIST walls;
        FindTangentHemWalls(bend, walls, &m_bHemWallsNotParallel);
        if (walls.num_ents() == 0) return 0;
        if (walls.num_ents() == 1) {
            // The bend came back as its own wall, so it alone becomes the seed. Any other single
            // wall leaves the picked pair as it is.
            if (MOD_FACE(walls[0]) == bend) {
                faces.clear();
                faces.push(bend);
            }
        } else {
            // With parallel walls the bend is dropped and the picked plane stays; otherwise both
            // tangent walls replace the picks.
            const double dot = MOD_FACE(walls[0]).planar_normal() % MOD_FACE(walls[1]).planar_normal();
            if (dot == 1.0 || dot == -1.0) {
                MODENT_LIST kept;
                for (int i = 0; i < faces.num_ents(); ++i)
                    if (MOD_FACE(faces[i]) != bend) kept.push(faces[i]);
                faces = kept;
            } else {
                faces = walls;
            }
        }
        return 1;
    }
    if (faces.num_ents() != 1) return 0;

    const MOD_FACE face(faces[0]);
    const SurfaceAnswers answers = AskSurface(face);
    // A face that gave no surface is refused here too, since its cylinder question was not put.
    if (!answers.cylinderAsked || (answers.plane == 0 && answers.cylinder == 0)) return 0;
    MOD_FACE bend;
    if (answers.cylinder != 0) {
        if (!IsRectangularFace(face)) return 0;
        bend = face;
    }
    if (answers.plane != 0) {
        MODENT_LIST adjacent;
        face.get_adjacent_faces(adjacent, nullptr, nullptr);
        if (adjacent.num_ents() > 4) return 0;
        for (int i = 0; i < adjacent.num_ents(); ++i) {
            const MOD_FACE neighbour(adjacent[i]);
            if (neighbour.surf_type() != MIL_CONE_FAMILY) continue;
            // The first neighbour of the cone family decides: if it is not rectangular, the pick
            // is refused without trying the others.
            if (!IsRectangularFace(neighbour)) return 0;
            bend = neighbour;
            break;
        }
    }
    if (bend.isNULL()) return 0;
    MODENT_LIST walls;
    FindTangentHemWalls(bend, walls, &m_bHemWallsNotParallel);
    // Set before the walls are counted, so it can be 1 although the result is 0.
    if (singleFace != nullptr) *singleFace = 1;
    if (walls.num_ents() == 0) return 0;
    if (walls.num_ents() == 1) {
        // When the bend stands in for the wall, the picked face stays the seed, whereas the
        // two-face case switches to the bend.
        if (MOD_FACE(walls[0]) != bend) {
            faces.clear();
            faces.push(walls[0]);
        }
    } else {
        faces = walls;
    }
    return 1;
}

// Accepts exactly one seed: a rectangular face with four edges and no internal loop. The optional
// rolled reports a cylindrical seed and is settled before the shape test, so it can be 1 while the
// result is 0.
int CInteractiveFeature::CheckHemSeedFace(MODENT_LIST& seeds, int* rolled) {
    if (rolled != nullptr) *rolled = 0;
    if (seeds.num_ents() != 1) return 0;
    const MOD_FACE seed(seeds[0]);
    if (seed.isNULL()) return 0;
    const SurfaceAnswers answers = AskSurface(seed);
    if (answers.surface) {
        const bool planar = answers.planeAsked && answers.plane == 1;
        if (!planar && answers.cylinderAsked && answers.cylinder == 1 && rolled != nullptr) *rolled = 1;
    }
    if (seed.num_internal_loops() != 0 || seed.num_edges() != 4 || !IsRectangularFace(seed)) return 0;
    return 1;
}
