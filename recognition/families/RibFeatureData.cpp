// The values of one engine rib for a rib object, its profile face and open coedges, and the
// order of its open edges.
#include "recognition/families/RibFeatureData.h"

#include "geometry/FRConstants.h"
#include "platform/engine/FRRibFeature.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MILProfile.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <vector>

namespace {

// Also the starting value of the convexity angle, so a drafted rib whose chosen face shares no
// edge with the end face gets side flag 0.
constexpr double kHalfPi = 1.5707963267949;
constexpr double kAreaAccuracy = 0.1;

// All four pairings of end points are tried, so the edges' own directions do not matter. Both
// pointers are dereferenced unchecked; the caller drops null entries first.
bool Touch(FRRibProfileEdge* a, FRRibProfileEdge* b) {
    const MOD_EDGE ea(a->GetEdge());
    const MOD_EDGE eb(b->GetEdge());
    const FRPosition as = ea.start_pos();
    const FRPosition ae = ea.end_pos();
    const FRPosition bs = eb.start_pos();
    const FRPosition be = eb.end_pos();
    return as.distance(bs) < FR_KERN_RESABS || as.distance(be) < FR_KERN_RESABS || ae.distance(bs) < FR_KERN_RESABS ||
           ae.distance(be) < FR_KERN_RESABS;
}

// One of the three widths within FR_RESABS of nought is enough.
bool HasZeroWidth(FRRibProfileEdge* edge) {
    double w[3] = {};
    edge->GetRibWidth(w[0], w[1], w[2]);
    for (const double value : w)
        if (std::fabs(value) <= FR_RESABS) return true;
    return false;
}

}  // namespace

// Thickness, draft angle and id are written before the rib's faces are checked, so they may have
// changed even when the answer is 0; direction and faces are touched only on the way to 1. The
// body and profile face are merely reset to null here.
int GetRibFeatureData(FRRibFeature* rib, MOD_BODY& body, MOD_FACE& profileFace, double& thickness, double& draftAngle,
                      int& sideFlag, int& ribId, FRUnitVector& direction, MODENT_LIST& faces, int& separateShellFaces) {
    body = MOD_BODY();
    profileFace = MOD_FACE();
    if (rib == nullptr) return 0;
    const FRRibParam param = rib->GetRibParam();
    thickness = param.GetRibThickness(nullptr, nullptr);
    draftAngle = param.GetRibDraftAngle();
    ribId = rib->GetRibFeatureID();
    AFRList<IFace*>& shell = rib->GetRibShellFaces();
    AFRList<IFace*>& ends = rib->GetRibEndFaces();
    if (rib->GetRibOtherFaces().num_entry() > 0 || shell.num_entry() == 0) return 0;

    if (draftAngle > FR_RESABS) {
        if (ends.num_entry() == 0) return 0;
        MOD_FACE chosen(shell[0]);
        bool adjacentPair = false;
        const int d = shell.num_entry();
        int lastJ = 0;
        int lastK = 0;
        // Tries the pairs (0,1), (0,2) and so on until one is adjacent, then takes the
        // lower-numbered face. Without such a pair, lastJ and lastK end on the final pair, d - 2
        // and d - 1.
        for (int j = 0; j + 1 < d && !adjacentPair; ++j) {
            for (int k = j + 1; k < d && !adjacentPair; ++k) {
                lastJ = j;
                lastK = k;
                MODENT_LIST neighbours;
                MOD_FACE(shell[k]).get_adjacent_faces(neighbours, nullptr, nullptr);
                if (neighbours.find(MOD_FACE(shell[j])) != 0) {
                    adjacentPair = true;
                    chosen = MOD_FACE(shell[j]);
                }
            }
        }
        // Here no two shell faces meet, and the larger face of the final pair is chosen; equal
        // areas keep the first of the two.
        if (!adjacentPair && d > 1) {
            const MOD_FACE a(shell[lastJ]);
            const MOD_FACE b(shell[lastK]);
            chosen = b.area(kAreaAccuracy) > a.area(kAreaAccuracy) ? b : a;
        }
        separateShellFaces = adjacentPair || d == 1 ? 0 : 1;
        const MOD_COEDGE shared = chosen.find_common_coedge(MOD_FACE(ends[0]));
        double angle = kHalfPi;
        // The angle at the middle of the edge shared with the first end face settles the side: 1.2
        // gives flag 1, a right angle or more gives 0.
        if (shared.notNULL()) shared.edge_mid_convexity(angle);
        sideFlag = angle < kHalfPi - FR_RESABS ? 1 : 0;
    }

    const MOD_FACE first(shell[0]);
    direction = first.normal(first.getPointOnFace());
    for (int i = 0; i < shell.num_entry(); ++i) faces.add(MOD_FACE(shell[i]));
    for (int i = 0; i < ends.num_entry(); ++i) faces.add(MOD_FACE(ends[i]));
    return 1;
}

bool IsCoedgeOnOpenEdges(const MOD_COEDGE& coedge, AFRList<FRRibProfileEdge*>& edges) {
    // The middle is tested because an end point is shared with the neighbouring edge and would
    // match that one too.
    const FRPosition middle = coedge.mid_pos();
    for (int i = 0; i < edges.num_entry(); ++i) {
        FRRibProfileEdge* edge = edges[i];
        if (edge != nullptr && MOD_EDGE(edge->GetEdge()).is_on_edge(middle) == 1) return true;
    }
    return false;
}

int GetRibProfileFaceAndCoedges(FRRibFeature* rib, MOD_FACE& profileFace, MODENT_LIST& profileCoedges,
                                MODENT_LIST& openCoedges) {
    FRRibProfile* profile = rib != nullptr ? rib->GetRibProfile() : nullptr;
    if (profile == nullptr) return 0;
    const MOD_BODY sheet = profile->GetProfileBody();
    if (sheet.isNULL()) return 0;
    profileFace = sheet.face();
    if (profileFace.isNULL()) return 0;
    AFRList<FRRibProfileEdge*> open;
    profile->GetRibOpenEdgeList(open);
    MODENT_LIST loops;
    profileFace.all_loops(loops);
    if (loops.num_ents() == 0) return 0;
    for (int l = 0; l < loops.num_ents(); ++l) {
        const MOD_LOOP loop(loops[l]);
        if (loop.isNULL()) return 0;
        const MOD_COEDGE start = loop.start();
        MOD_COEDGE coedge = start;
        // The loop is walked once round from its start.
        for (int guard = 0; coedge.notNULL() && guard < 100000; ++guard) {
            if (IsCoedgeOnOpenEdges(coedge, open)) {
                profileCoedges.push(coedge);
                openCoedges.push(coedge);
            }
            // Stepping before the comparison lets the start coedge be handled once, also in a loop
            // that consists of a single coedge.
            coedge = coedge.next();
            if (coedge == start) break;
        }
    }
    return 1;
}

void OrderRibOpenEdgeList(AFRList<FRRibProfileEdge*>& edges) {
    std::vector<FRRibProfileEdge*> given;
    for (int i = 0; i < edges.num_entry(); ++i)
        if (edges[i] != nullptr) given.push_back(edges[i]);
    std::vector<FRRibProfileEdge*> ordered;
    // An edge that touches exactly one other is an end of the chain. The first one in the given
    // order starts it, so the input order decides which way the chain runs.
    for (FRRibProfileEdge* candidate : given) {
        int touching = 0;
        for (FRRibProfileEdge* other : given)
            if (other != candidate && Touch(candidate, other)) ++touching;
        if (touching == 1) {
            ordered.push_back(candidate);
            break;
        }
    }
    auto isOrdered = [&](FRRibProfileEdge* e) {
        for (FRRibProfileEdge* o : ordered)
            if (o == e) return true;
        return false;
    };
    // The list grows while it is walked: each edge brings in the first unused edge that touches
    // it. Given A, C, B where only A-B and B-C touch, A starts, brings in B, and B brings in C.
    // Edges that the chain does not reach are left out of the result.
    for (std::size_t k = 0; k < ordered.size() && ordered.size() < given.size(); ++k) {
        for (FRRibProfileEdge* candidate : given) {
            if (isOrdered(candidate) || candidate == ordered[k] || !Touch(candidate, ordered[k])) continue;
            ordered.push_back(candidate);
            break;
        }
    }
    if (given.size() > 1 && !ordered.empty()) {
        // At most one edge goes: the back is looked at only when the front has width.
        if (HasZeroWidth(ordered.front())) ordered.erase(ordered.begin());
        else if (HasZeroWidth(ordered.back())) ordered.pop_back();
    }
    AFRList<FRRibProfileEdge*> result;
    for (FRRibProfileEdge* edge : ordered) result.push(edge);
    edges = result;
}

// The flag is only ever raised, so the caller must set it to 0 beforehand; a failed arrangement
// leaves it as it was.
void CheckProfileEdgesConnected(const MODENT_LIST& coedges, int& flag) {
    MODENT_LIST edges;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(coedges[i]);
        if (coedge.notNULL() && coedge.edge().notNULL()) edges.push(coedge.edge());
    }
    MODENT_LIST ordered;
    if (ArrangeEdgesForProfile(edges, ordered) == 0) return;
    bool connected = false;
    if (CheckConnectivity(ordered, connected) == 1 && connected) flag = 1;
}

namespace {

// The coedge's unit tangent at its start (atStart) or its end, the way it runs.
bool CoedgeTangent(const MOD_COEDGE& coedge, bool atStart, FRVector& tangent) {
    const MOD_EDGE edge = coedge.edge();
    if (edge.isNULL()) return false;
    // A coedge that runs against its edge starts at the edge's end parameter. With atStart true
    // and along false the two differ, so end_param is taken.
    const bool along = coedge.sense() == 1;
    const double parameter = atStart == along ? edge.start_param() : edge.end_param();
    FRPosition point;
    FRUnitVector unit;
    if (coedge.extract_info(parameter, point, unit) == 0) return false;
    tangent = FRVector(unit.x(), unit.y(), unit.z());
    return true;
}

}  // namespace

bool DirectionsAtTouch(const MOD_COEDGE& c, const MOD_COEDGE& b, FRVector& dc, FRVector& db) {
    if (c.isNULL() || b.isNULL()) return false;
    const bool starts[4][2] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& pair : starts) {
        const FRPosition pc = pair[0] ? c.start_pos() : c.end_pos();
        const FRPosition pb = pair[1] ? b.start_pos() : b.end_pos();
        if (pc.distance(pb) >= FR_KERN_RESABS) continue;
        if (!CoedgeTangent(c, pair[0], dc) || !CoedgeTangent(b, pair[1], db)) return false;
        // A tangent at an end points into the shared point, so it is turned round to leave it. Two
        // coedges running on along +x, c ending where b starts, give (-1, 0, 0) and (1, 0, 0).
        if (!pair[0]) dc = FRVector(-dc.x(), -dc.y(), -dc.z());
        if (!pair[1]) db = FRVector(-db.x(), -db.y(), -db.z());
        return true;
    }
    return false;
}
