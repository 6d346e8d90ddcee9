// CDraftsManager: the finding of draft groups without the engine: candidate neutral faces,
// their connected groups, the neutral faces of each group and, per neutral face and slant, the
// faces drafted at that slant.
#include "recognition/families/CDraftsManager.h"

#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kHalfPi = 1.5707963267949;
constexpr double kThreeHalfPi = 4.7123889803847;
constexpr double kCoplanarAngle = 1e-6;

bool IsPlanar(const MOD_FACE& face) { return face.notNULL() && face.surf_type() == MIL_PLANE; }

bool AlongAnAxis(const FRUnitVector& n) {
    return std::fabs(n.x()) > 1.0 - FR_RESABS || std::fabs(n.y()) > 1.0 - FR_RESABS ||
           std::fabs(n.z()) > 1.0 - FR_RESABS;
}

/// A drafted wall runs from the neutral plane to a face that lies across the pull, parallel to
/// the neutral face (the top of a boss, the floor of a pocket, the far end of a block). A slanted
/// face that ends elsewhere (the two walls of a V-groove meeting in a line, a chamfer between two
/// walls) is no draft of the neutral plane. Parallel means parallel to an angle's tolerance: a
/// wall square to a top that a bottom tilted by half a degree faces is the top's wall, not a
/// draft of the bottom.
bool EndsOnAFaceAcrossThePull(const MOD_FACE& face, const MOD_FACE& neutral, const MODENT_LIST& neighbours) {
    const FRUnitVector pull = neutral.planar_normal();
    for (int k = 0; k < neighbours.num_ents(); ++k) {
        const MOD_FACE neighbour(neighbours[k]);
        if (neighbour == neutral || neighbour == face || !IsPlanar(neighbour)) continue;
        if (neighbour.AreConnected(neutral, 0) != 0) continue;
        if (std::fabs(neighbour.planar_normal() % pull) > 1.0 - kCoplanarAngle) return true;
    }
    return false;
}

/// Whether a neighbour meets the face other than square, judged at the first edge the face
/// shares with it. One walk round the face's loops: asking for the common edge neighbour by
/// neighbour walks them again for each, which a plate of many holes makes quadratic.
bool MeetsANeighbourOffSquare(const MOD_FACE& face) {
    MODENT_LIST loops;
    face.all_loops(loops);
    std::vector<MOD_FACE> judged;
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_COEDGE start = MOD_LOOP(loops[i]).start();
        MOD_COEDGE coedge = start;
        do {
            const MOD_FACE across = coedge.owner_face_partner();
            if (across.notNULL() && !(across == face) &&
                std::find(judged.begin(), judged.end(), across) == judged.end()) {
                judged.push_back(across);
                double angle = 0.0;
                coedge.edge_mid_convexity(angle);
                const bool square = (angle >= kHalfPi - FR_RESABS && angle <= kHalfPi + FR_RESABS) ||
                                    (angle >= kThreeHalfPi - FR_RESABS && angle <= kThreeHalfPi + FR_RESABS);
                if (!square) return true;
            }
            coedge = coedge.next();
        } while (coedge.notNULL() && coedge != start);
    }
    return false;
}

}  // namespace

/// 1 when both faces are planar with parallel or opposite normals and lie in one plane: the
/// second face's boundary point lies on the first face's plane, within the distance tolerance
/// as well as at right angles to its normal.
int AreFacesCoplanar(const MOD_FACE& first, const MOD_FACE& second) {
    if (!IsPlanar(first) || !IsPlanar(second)) return 0;
    const FRUnitVector a = first.planar_normal();
    const FRUnitVector b = second.planar_normal();
    if (a.len() < 0.5 || b.len() < 0.5) return 0;
    const double dot = a % b;
    if (std::fabs(std::fabs(dot) - 1.0) > kCoplanarAngle + FR_RESABS) return 0;
    MODENT_LIST firstEdges;
    MODENT_LIST secondEdges;
    first.all_edges(firstEdges);
    second.all_edges(secondEdges);
    if (firstEdges.num_ents() == 0 || secondEdges.num_ents() == 0) return 0;
    const FRPosition p = MOD_EDGE(firstEdges[0]).start_pos();
    const FRPosition q = MOD_EDGE(secondEdges[0]).start_pos();
    const FRVector between = p - q;
    // Two far-apart points of parallel planes a hair apart are almost square to the normal:
    // the distance between the planes decides too.
    if (std::fabs(between % a) > FR_RESABS) return 0;
    if (between.len() <= FR_RESABS) return 1;
    return std::fabs(between.normalize() % a) <= kCoplanarAngle + FR_RESABS ? 1 : 0;
}

int CDraftsManager::CreateDraftSelectionLists() {
    m_NeutralFaces.clear();
    m_DraftFaces.clear();
    m_CandidateNeutralFaces.clear();
    int result = 0;
    for (int i = 0; i < m_FacesToExamine.num_ents(); ++i) {
        MOD_FACE face(m_FacesToExamine[i]);
        if (CheckAndAddToCandidateFacesList(face) == 1) result = 1;
    }
    if (m_pDocument != nullptr) m_pDocument->UpdateProgress(8);
    if (result == 1) CreateDraftSelectionData();
    if (m_pDocument != nullptr) m_pDocument->UpdateProgress(15);
    return result;
}

int CDraftsManager::CheckAndAddToCandidateFacesList(MOD_FACE& face) {
    if (!IsPlanar(face) || IsValidNeutralFace(face) != 1) return 0;
    m_CandidateNeutralFaces.add(face);
    return 1;
}

int CDraftsManager::IsValidNeutralFace(MOD_FACE& face) {
    if (!IsPlanar(face) || !MeetsANeighbourOffSquare(face)) return 0;
    if (AlongAnAxis(face.planar_normal())) return 1;
    MODENT_LIST loops;
    face.all_loops(loops);
    for (int l = 0; l < loops.num_ents(); ++l) {
        MODENT_LIST coedges;
        MOD_LOOP(loops[l]).all_coedges(coedges);
        int code = -1;
        for (int c = 0; c < coedges.num_ents(); ++c) {
            double angle = 0.0;
            const int convexity = MOD_COEDGE(coedges[c]).edge_mid_convexity(angle);
            if (code >= 0 && convexity != code) return 0;
            code = convexity;
        }
    }
    return 1;
}

int CDraftsManager::CreateDraftSelectionData() {
    const int n = m_CandidateNeutralFaces.num_ents();
    std::vector<bool> visited(static_cast<std::size_t>(n), false);
    auto adjacentToGroup = [](const MOD_FACE& face, const MODENT_LIST& group) {
        for (int g = 0; g < group.num_ents(); ++g) {
            int adjacent = 0;
            face.IsAdjacent(MOD_FACE(group[g]), adjacent);
            if (adjacent == 1) return true;
        }
        return false;
    };
    for (int i = 0; i < n; ++i) {
        if (visited[static_cast<std::size_t>(i)]) continue;
        MODENT_LIST group;
        group.push(m_CandidateNeutralFaces[i]);
        visited[static_cast<std::size_t>(i)] = true;
        std::vector<int> pending;
        for (int j = 0; j < n; ++j) {
            if (j == i || visited[static_cast<std::size_t>(j)]) continue;
            const MOD_FACE candidate(m_CandidateNeutralFaces[j]);
            if (adjacentToGroup(candidate, group)) {
                group.push(candidate);
                visited[static_cast<std::size_t>(j)] = true;
            } else {
                pending.push_back(j);
            }
        }
        for (const int j : pending) {
            const MOD_FACE candidate(m_CandidateNeutralFaces[j]);
            if (adjacentToGroup(candidate, group)) {
                group.push(candidate);
                visited[static_cast<std::size_t>(j)] = true;
            }
        }
        CList<int, const int&> indexes(10);
        GetNeutralFaceIndexesFromConnectedFaceList(group, indexes);
        for (POSITION at = indexes.GetHeadPosition(); at != nullptr;) {
            MOD_FACE neutral(group[indexes.GetNext(at)]);
            MODENT_LIST adjacent;
            neutral.get_adjacent_faces(adjacent, nullptr, nullptr);
            CList<double, double> angles(10);
            GetAngleList(neutral, adjacent, angles);
            for (POSITION a = angles.GetHeadPosition(); a != nullptr;) {
                double angle = angles.GetNext(a);
                MODENT_LIST drafts;
                GetSameAngleFaces(neutral, angle, drafts);
                m_NeutralFaces.push_back(neutral);
                m_DraftFaces.push_back(drafts);
            }
        }
    }
    return 1;
}

void CDraftsManager::GetNeutralFaceIndexesFromConnectedFaceList(MODENT_LIST& group, CList<int, const int&>& indexes) {
    auto listed = [&](int index) { return indexes.Find(index) != nullptr; };
    int maximum = 0;
    for (int i = 0; i < group.num_ents(); ++i) {
        const MOD_FACE face(group[i]);
        const FRUnitVector n = face.planar_normal();
        int partners = 0;
        for (int k = 0; k < group.num_ents(); ++k) {
            if (k == i) continue;
            const MOD_FACE other(group[k]);
            if (std::fabs(n % other.planar_normal()) > 1.0 - FR_RESABS && AreFacesCoplanar(face, other) == 0)
                ++partners;
        }
        if (i == 0) {
            maximum = partners;
            if (partners > 0) indexes.AddHead(i);
        } else if (partners > maximum) {
            maximum = partners;
            if (!listed(i)) indexes.AddHead(i);
        }
    }
    if (maximum == 0) {
        for (int i = 0; i < group.num_ents(); ++i) {
            MOD_FACE face(group[i]);
            if (ParallelEdgesCheck(face) == 1) {
                if (!listed(i)) indexes.AddTail(i);
                break;
            }
        }
    }
    for (int i = 0; i < group.num_ents(); ++i)
        if (AlongAnAxis(MOD_FACE(group[i]).planar_normal()) && !listed(i)) indexes.AddTail(i);
}

int CDraftsManager::ParallelEdgesCheck(MOD_FACE& face) {
    MODENT_LIST adjacent;
    face.get_adjacent_faces(adjacent, nullptr, nullptr);
    std::vector<MOD_COEDGE> leaving;
    for (int i = 0; i < adjacent.num_ents(); ++i) {
        MODENT_LIST loops;
        MOD_FACE(adjacent[i]).all_loops(loops);
        for (int l = 0; l < loops.num_ents(); ++l) {
            MODENT_LIST coedges;
            MOD_LOOP(loops[l]).all_coedges(coedges);
            for (int c = 0; c < coedges.num_ents(); ++c) {
                const MOD_COEDGE coedge(coedges[c]);
                const bool startOn = face.isOnFace(coedge.start_pos(), 0) == 1;
                const bool endOn = face.isOnFace(coedge.end_pos(), 0) == 1;
                if (startOn == endOn) continue;
                bool known = false;
                for (const MOD_COEDGE& other : leaving)
                    known = known || other.edge().is_on_edge(coedge.start_pos()) == 1;
                if (!known) leaving.push_back(coedge);
            }
        }
    }
    for (std::size_t a = 0; a < leaving.size(); ++a) {
        for (std::size_t b = 0; b < leaving.size(); ++b) {
            if (a == b) continue;
            if (leaving[a].edge().is_on_edge(leaving[b].start_pos()) == 1) continue;
            if (leaving[a].curve_type() != MIL_LINE || leaving[b].curve_type() != MIL_LINE) continue;
            const FRVector da = leaving[a].end_pos() - leaving[a].start_pos();
            const FRVector db = leaving[b].end_pos() - leaving[b].start_pos();
            if (da.len() <= FR_RESABS || db.len() <= FR_RESABS) continue;
            if ((da.normalize() * db.normalize()).len() <= FR_RESABS) return 0;
        }
    }
    return 1;
}

void CDraftsManager::GetAngleList(MOD_FACE& face, MODENT_LIST& neighbours, CList<double, double>& angles) {
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        MOD_FACE neighbour(neighbours[i]);
        double angle = GetAngleBetweenFaces(face, neighbour);
        if (std::fabs(angle) < FR_KERN_RESABS) continue;
        if (IsAngleDuplicate(angle, angles) == 1) continue;
        angles.AddTail(angle);
    }
}

double CDraftsManager::GetAngleBetweenFaces(MOD_FACE& first, MOD_FACE& second) {
    const MOD_COEDGE coedge = second.find_common_coedge(first);
    if (coedge.isNULL()) return 0.0;
    double middle = 0.0;
    const int convexity = coedge.edge_mid_convexity(middle);
    if (convexity == MIL_CONVEX) return kHalfPi - middle;
    if (convexity == MIL_CONCAVE) return kThreeHalfPi - middle;
    return 0.0;
}

int CDraftsManager::IsAngleDuplicate(double& angle, CList<double, double>& angles) {
    for (POSITION at = angles.GetHeadPosition(); at != nullptr;)
        if (std::fabs(angle - angles.GetNext(at)) < FR_RESABS) return 1;
    return 0;
}

void CDraftsManager::GetSameAngleFaces(MOD_FACE& neutral, double& angle, MODENT_LIST& out) {
    MODENT_LIST adjacent;
    neutral.GetAdjFaces(adjacent);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
        MOD_FACE candidate(adjacent[i]);
        const double a = GetAngleBetweenFaces(neutral, candidate);
        if (!(a > angle - FR_RESABS && a < angle + FR_RESABS)) continue;
        if (candidate.num_internal_loops() != 0) continue;
        const MOD_LOOP loop = candidate.GetFirstNDGExtLoop();
        MODENT_LIST neighbours;
        if (loop.notNULL()) loop.all_adjacent_faces(neighbours);
        bool dropped = false;
        for (int k = 0; k < neighbours.num_ents() && !dropped; ++k) {
            const MOD_FACE neighbour(neighbours[k]);
            CComPtr<ISurface> surface;
            SHORT cylinder = 0;
            if (FAILED(neighbour.data()->GetSurface(&surface)) || !surface || FAILED(surface->IsCylinder(&cylinder)) ||
                cylinder != 1)
                continue;
            if (neighbour.AreConnected(neutral, 0) != 0) continue;
            double parameters[7] = {};
            if (FAILED(surface->GetCylinderParameters(parameters))) continue;
            const FRUnitVector axis(parameters[3], parameters[4], parameters[5]);
            const FRPosition onNeighbour = neighbour.getPointOnFace();
            const FRPosition closest = candidate.get_closest_point(onNeighbour);
            const FRUnitVector normal = candidate.normal(closest);
            // A blend along the far edge: the face is a blend's neighbour, not a draft face.
            if (std::fabs(axis % normal) < FR_RESABS) dropped = true;
        }
        if (!dropped && !EndsOnAFaceAcrossThePull(candidate, neutral, neighbours)) dropped = true;
        if (!dropped) out.add(candidate);
    }
}
