// CSheetMetalBaseFlange: the cross-section analysis of a recognised base flange and its creation
// in the host. The host builds an open flange from one wall of the sheet drawn as lines with
// sharp corners (it bends each corner itself) and a closed one as a plate of the depth, so the
// analysis looks for the thickness edge, checks that both walls stay parallel round their bends
// and close on an equal cap, and flattens the wall it walks.
#include "recognition/sheetmetal/CSheetMetalBaseFlange.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketchEntity.h"
#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
/// A bend of this many degrees or more folds the sheet back on itself: no corner flattens it.
constexpr double kMaxBendDegrees = 175.0;
constexpr double kParallelTolerance = 1e-6;

bool IsStraight(const MOD_COEDGE& coedge) { return coedge.curve_type() == MIL_LINE; }
bool IsArc(const MOD_COEDGE& coedge) { return coedge.curve_type() == MIL_CIRCLE; }
double LengthOf(const MOD_COEDGE& coedge) { return coedge.edge().length(); }

/// The unit tangent of the coedge at the middle of its edge, along the coedge.
FRUnitVector MidTangent(const MOD_COEDGE& coedge) {
    FRPosition point;
    FRUnitVector tangent;
    coedge.extract_info(coedge.mid_param(), point, tangent);
    return tangent;
}

/// Straight coedges whose lines run the same way or opposite ways.
bool AreParallel(const MOD_COEDGE& a, const MOD_COEDGE& b) {
    const FRVector da = a.end_pos() - a.start_pos();
    const FRVector db = b.end_pos() - b.start_pos();
    const double la = da.len();
    const double lb = db.len();
    if (!(la > 0.0) || !(lb > 0.0)) return false;
    // Here % is the dot product. The outer absolute value is needed because facing walls run
    // opposite ways round the same loop, which gives a cosine of -1.
    return std::fabs(std::fabs((da % db) / (la * lb)) - 1.0) < kParallelTolerance;
}

/// The coedges of the loop from its start, in loop order.
std::vector<MOD_COEDGE> RingOf(const MOD_LOOP& loop) {
    std::vector<MOD_COEDGE> ring;
    if (loop.isNULL()) return ring;
    const MOD_COEDGE first = loop.start();
    const int count = loop.num_coedges();
    MOD_COEDGE coedge = first;
    for (int i = 0; i < count && coedge.notNULL(); ++i) {
        ring.push_back(coedge);
        coedge = coedge.next();
        if (coedge == first) break;
    }
    return ring;
}

/// Cyclic stepping over a ring of n entries.
int Forward(int i, int n) { return (i + 1) % n; }
// Adding n before the step keeps the remainder from going negative: index 0 of 8 gives 7.
int Backward(int i, int n) { return (i + n - 1) % n; }

KVDocument* CurrentKVDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

} // namespace

CSheetMetalBaseFlange::CSheetMetalBaseFlange(double depth, MOD_FACE profileFace, MOD_FACE endFace, MOD_BODY body) {
    SetProfileFace(profileFace);
    SetEndFace(endFace);
    SetExtrudeDepth(depth);
    SetFeatureBody(body);
    SetDraftFlag(0);
    SetFaceAngle(0.0);
    SetUpToVertex(0);
    // The plane and the depth are set before the analysis, which adds lines to this sketch and
    // compares a document value with the depth. The face outline is added only if no wall was
    // flattened, so the two do not end up in one sketch.
    m_ProfileSketch.SetPlaneFromFace(profileFace);
    AnalyzeProfile(profileFace);
    if (m_bOpenProfile == 0) m_ProfileSketch.BuildFromFaceLoops(profileFace, 0);
    SetType(KVFeatureBaseFlange);
}

CSheetMetalBaseFlange::~CSheetMetalBaseFlange() = default;

int CSheetMetalBaseFlange::FindShortestCoedge(const std::vector<MOD_COEDGE>& coedges, MOD_COEDGE& shortest) {
    if (coedges.empty()) return 0;
    shortest = coedges.front();
    double best = LengthOf(shortest);
    for (std::size_t i = 1; i < coedges.size(); ++i) {
        const double length = LengthOf(coedges[i]);
        if (length < best) {
            best = length;
            shortest = coedges[i];
        }
    }
    return 1;
}

void CSheetMetalBaseFlange::AnalyzeProfile(const MOD_FACE& face) {
    if (face.isNULL()) return;
    std::vector<MOD_COEDGE> all;
    // The chain of loops may end in null or lead back to the first loop; both endings stop the
    // walk.
    for (MOD_LOOP loop = face.loop(); loop.notNULL(); loop = loop.next()) {
        const std::vector<MOD_COEDGE> ring = RingOf(loop);
        all.insert(all.end(), ring.begin(), ring.end());
        if (loop.next() == face.loop()) break;
    }
    const int n = static_cast<int>(all.size());
    if (n == 0) return;
    std::vector<MOD_COEDGE> straight;
    for (const MOD_COEDGE& coedge : all)
        if (IsStraight(coedge)) straight.push_back(coedge);
    MOD_COEDGE thickness;
    if (FindShortestCoedge(straight, thickness) == 0) return;
    const double t = LengthOf(thickness);

    // The walls are walked on the loop of the thickness coedge.
    const Ring ring = RingOf(thickness.loop());
    const int size = static_cast<int>(ring.size());
    int at = -1;
    for (int i = 0; i < size; ++i)
        if (ring[static_cast<std::size_t>(i)] == thickness) at = i;
    if (at < 0) return;
    int next = Forward(at, size);
    int previous = Backward(at, size);
    auto coedge = [&](int i) -> const MOD_COEDGE& { return ring[static_cast<std::size_t>(i)]; };

    // n counts the coedges of all loops. An L-shaped sheet with one rounded bend has 8: two caps,
    // four straight wall pieces and two arcs, so 6 are straight and it passes. A plain rectangle
    // has only 4 and is left to be drawn as a closed plate.
    if (n < 5 || straight.size() % 2 != 0 || !IsStraight(coedge(next)) || !IsStraight(coedge(previous)) ||
        face.num_internal_loops() != 0 || IsConstantThicknessProfile(ring, at) != 1)
        return;

    int working = 1;
    std::vector<MOD_COEDGE> wall;
    // The two walk cursors meet at the far cap; on a face where they would pass each other the
    // walk gives up after going round once.
    int steps = 0;
    // The curves on either side of the thickness edge choose the wall: unequal lengths collect the
    // forward one, equal lengths the backward one. The other cursor moves along in both cases so
    // that they can meet.
    if (std::fabs(LengthOf(coedge(next)) - LengthOf(coedge(previous))) > FR_RESABS) {
        while (next != previous) {
            if (++steps > size) return;
            wall.push_back(coedge(next));
            next = Forward(next, size);
            previous = Backward(previous, size);
            if (IsArc(coedge(next))) {
                wall.push_back(coedge(next));
                next = Forward(next, size);
            }
            // Whenever the backward cursor lands on something other than an arc, working is
            // cleared, and the face then goes to the closed plate branch below.
            if (IsArc(coedge(previous))) previous = Backward(previous, size);
            else working = 0;
        }
    } else {
        // Number the L-shaped ring from its cap: 0 cap, 1 line, 2 arc, 3 line, 4 far cap, 5 line,
        // 6 arc, 7 line. The backward cursor collects 7, 6 and 5 while the forward one passes 1, 2
        // and 3, and both stop at 4, which is not part of the wall.
        while (next != previous) {
            if (++steps > size) return;
            wall.push_back(coedge(previous));
            next = Forward(next, size);
            previous = Backward(previous, size);
            if (IsArc(coedge(next))) next = Forward(next, size);
            if (IsArc(coedge(previous))) {
                wall.push_back(coedge(previous));
                previous = Backward(previous, size);
            }
        }
    }
    m_bOpenProfile = working;
    // A refused wall adds nothing: the plate's outline must not share its sketch with the lines
    // of a wall that could not be flattened.
    if (m_bOpenProfile == 1 && AddWallLines(wall, thickness) == 1) {
        m_dSheetThickness = t;
        // Has to follow AddWallLines, which leaves the first line and the bend centre that the
        // side tests read.
        OrientToTheSheet(face, t);
        if (KVDocument* document = CurrentKVDocument();
            document != nullptr && std::fabs(document->m_SheetMetal.m_dValue - m_dDepth) < FR_RESABS)
            document->m_SheetMetal.m_dValue = t;
    } else {
        m_bOpenProfile = 0;
    }
    if (n == 5) m_dBendRadius = 0.0;
}

int CSheetMetalBaseFlange::IsConstantThicknessProfile(const Ring& ring, int thickness) const {
    const int size = static_cast<int>(ring.size());
    if (size == 0) return 0;
    auto coedge = [&](int i) -> const MOD_COEDGE& { return ring[static_cast<std::size_t>(i)]; };
    int f = Forward(thickness, size);
    int g = Backward(thickness, size);
    if (!IsStraight(coedge(f)) || !IsStraight(coedge(g))) return 0;
    int bend = 0;
    int steps = 0;
    // Both cursors leave the cap in step. On an L-shaped ring of 8 with the cap at 0, f visits 1
    // and 3 while g visits 7 and 5; each pair must be parallel, and both then reach the far cap at
    // 4. An arc on one side only is accepted as long as the straight pieces still pair up.
    while (f != g) {
        if (++steps > size) return 0;
        if (IsArc(coedge(f))) {
            if (!IsStraight(coedge(Forward(f, size)))) return 0;
            f = Forward(f, size);
            bend = 1;
        }
        if (IsArc(coedge(g))) {
            if (!IsStraight(coedge(Backward(g, size)))) return 0;
            g = Backward(g, size);
            bend = 1;
        }
        // Meeting at this point means the cursors collided after skipping an arc, on a piece that
        // should have had a partner.
        if (f == g || !AreParallel(coedge(f), coedge(g))) return 0;
        f = Forward(f, size);
        g = Backward(g, size);
    }
    if (!IsStraight(coedge(Backward(f, size))) || !IsStraight(coedge(Forward(g, size)))) return 0;
    if (std::fabs(LengthOf(coedge(thickness)) - LengthOf(coedge(f))) > FR_RESABS) return 0;
    // A strip without a bend gives 0 although its walls are parallel, so AnalyzeProfile leaves it
    // to be drawn as a plate.
    return bend;
}

int CSheetMetalBaseFlange::AddWallLines(const std::vector<MOD_COEDGE>& wall, const MOD_COEDGE& thickness) {
    const std::size_t k = wall.size();
    if (k == 0) return 0;
    const MOD_EDGE thicknessEdge = thickness.edge();
    const FRPosition ta = thicknessEdge.start_pos();
    const FRPosition tb = thicknessEdge.end_pos();
    const MOD_EDGE firstEdge = wall.front().edge();
    const FRPosition s = firstEdge.start_pos();
    // The first edge may be stored in either direction; the walk starts at the end it shares with
    // the thickness edge.
    FRPosition joint = (s == ta || s == tb) ? s : firstEdge.end_pos();
    FRPosition cursor = joint;
    SetReverseFromThicknessEdge(wall.front(), thickness);

    // The lines go to the sketch only when the whole wall flattens.
    std::vector<std::unique_ptr<CSketchLine>> lines;
    bool trackRadius = true;
    for (std::size_t i = 0; i + 1 < k; ++i) {
        const MOD_COEDGE& u = wall[i];
        const MOD_COEDGE& v = wall[i + 1];
        const MOD_EDGE edge = u.edge();
        FRPosition a = edge.start_pos();
        FRPosition b = edge.end_pos();
        // Edge ends follow the edge's own direction, not the walk's, so they are swapped until a
        // is the point already reached. Arcs need this too: skipping them before joint is updated
        // would leave it at the near end of the bend.
        if (!(a == joint)) std::swap(a, b);
        joint = b;
        if (!IsStraight(u)) continue;
        FRPosition end = b;
        FRPosition centre;
        if (v.curve_type(&centre) == MIL_CIRCLE) {
            const FRPosition vs = v.start_pos();
            const FRPosition vm = v.mid_pos();
            const FRPosition ve = v.end_pos();
            const double radius = (vs - centre).len();
            double first = 0.0;
            double second = 0.0;
            (vs - centre).angle(vm - centre, first);
            (vm - centre).angle(ve - centre, second);
            // The sweep is summed from two halves because a single angle between vectors cannot
            // exceed 180 degrees. A right-angled bend gives 45 + 45 and passes; a hem gives 90 +
            // 90 and refuses the whole wall.
            if ((first + second) * 180.0 / kPi >= kMaxBendDegrees) return 0;
            double setback = 0.0;
            if (i + 2 < k && ComputeBendSetback(u, wall[i + 2], radius, setback) == 0) return 0;
            const FRVector run = b - a;
            // Runs the line on to the sharp corner: with radius 3 and a 90 degree turn it ends 3
            // beyond the near end of the arc. The next line starts from that corner through
            // cursor.
            if (run.len() > 0.0) end = b + FRVector(run.normalize()) * setback;
            // The smallest radius wins, with 0.0 meaning none yet. Its centre and middle are kept
            // with it because OrientToTheSheet tests that same bend.
            if (trackRadius && (m_dBendRadius == 0.0 || m_dBendRadius >= radius)) {
                m_dBendRadius = radius;
                m_BendCentre = centre;
                m_BendMiddle = vm;
            }
        } else {
            // Two straight pieces in a row form a sharp corner. The radius becomes 0 for the whole
            // flange, and later bends no longer change it.
            m_dBendRadius = 0.0;
            trackRadius = false;
        }
        const FRPosition start = i > 0 ? cursor : a;
        lines.push_back(std::make_unique<CSketchLine>(start, end, &m_ProfileSketch));
        cursor = end;
    }
    const MOD_EDGE last = wall.back().edge();
    const FRPosition la = last.start_pos();
    const FRPosition lb = last.end_pos();
    if (la == joint) lines.push_back(std::make_unique<CSketchLine>(cursor, lb, &m_ProfileSketch));
    else lines.push_back(std::make_unique<CSketchLine>(la, cursor, &m_ProfileSketch));
    // A refusal above returns with the lines still held by their unique_ptrs, which free them.
    // From here on release gives up that ownership to the sketch.
    for (auto& line : lines) m_ProfileSketch.AddEntity(line.release());
    return 1;
}

void CSheetMetalBaseFlange::OrientToTheSheet(const MOD_FACE& face, double thickness) {
    // A point half a thickness off the wall is in the section exactly on the sheet's side.
    auto inSection = [&](const FRPosition& point) { return face.isOnFace(point, 0) == 1; };
    // Settles whether the walked wall is the outer one, whose radius includes the thickness. With
    // thickness 2 and an outer radius of 5, the probe lies at radius 4, inside the metal, and the
    // radius becomes 3. On the inner wall of radius 3 the probe lies at 2, outside the metal, and
    // the radius stays.
    if (m_dBendRadius > 0.0) {
        const FRVector towardsCentre = m_BendCentre - m_BendMiddle;
        if (towardsCentre.len() > 0.0 &&
            inSection(m_BendMiddle + FRVector(towardsCentre.normalize()) * (thickness / 2.0)))
            m_dBendRadius -= thickness;
    }
    const CObList& entities = m_ProfileSketch.GetEntities();
    const auto* first = entities.IsEmpty() ? nullptr : dynamic_cast<const CSketchLine*>(entities.GetHead());
    if (first == nullptr) return;
    const FRVector along = first->GetEnd() - first->GetStart();
    if (!(along.len() > 0.0)) return;
    // Here * is the cross product: with the normal pointing at the viewer, the result points to
    // the right of the line. It is zero for a line along the normal, which the next test rejects.
    const FRVector right = along * FRVector(face.planar_normal());
    if (!(right.len() > 0.0)) return;
    const FRPosition middle = first->GetStart() + along * 0.5;
    // The host's sketch on the face looks along the face's outward normal, so the side the host
    // calls right is the left one seen from outside.
    m_bThicknessSide = inSection(middle + FRVector(right.normalize()) * (thickness / 2.0)) ? 0 : 1;
}

void CSheetMetalBaseFlange::SetReverseFromThicknessEdge(const MOD_COEDGE& firstWall, const MOD_COEDGE& thickness) {
    const FRPosition p = firstWall.edge().start_pos();
    const MOD_EDGE edge = thickness.edge();
    const FRPosition a = edge.start_pos();
    const FRPosition b = edge.end_pos();
    if (!(p == a) && !(p == b)) {
        m_bReverse = 1;
        return;
    }
    const FRPosition base = p == a ? a : b;
    // Steps one thickness from the shared corner along the coedge and sees whether that reaches an
    // end of the edge. With a = (0,0), b = (0,2) and the coedge running from a to b, a wall at a
    // probes (0,2) and gives 0; a wall at b probes (0,4) and gives 1.
    const FRPosition probe = base + FRVector(MidTangent(thickness)) * edge.length();
    m_bReverse = (probe == a || probe == b) ? 0 : 1;
}

int ComputeBendSetback(const MOD_COEDGE& before, const MOD_COEDGE& after, double radius, double& setback) {
    double alpha = 0.0;
    FRVector(MidTangent(before)).angle(FRVector(MidTangent(after)), alpha);
    // Towards a half turn the tangent below grows without limit, as the two lines no longer meet
    // in a corner.
    if (alpha > kPi - FR_RESABS) return 0;
    // The distance from the end of the arc to the sharp corner: radius 2 and a turn of 60 degrees
    // give 2 * tan(30 degrees), about 1.155.
    setback = radius * std::tan(alpha / 2.0);
    return 1;
}

bool IsRectangularFace(const MOD_FACE& face) {
    if (face.isNULL() || face.num_edges() != 4) return false;
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return false;
    MOD_COEDGE coedge = loop.start();
    // Three right angles are enough; in a flat four-sided figure the fourth follows.
    for (int corner = 0; corner < 3; ++corner) {
        const MOD_COEDGE following = coedge.next();
        if (coedge.isNULL() || following.isNULL()) return false;
        const FRVector chord = coedge.end_pos() - coedge.start_pos();
        const FRVector nextChord = following.end_pos() - following.start_pos();
        // The dot product is not divided by the lengths, so the angle this tolerates shrinks as
        // the edges get longer.
        if (!(std::fabs(chord % nextChord) < 2.5e-6)) return false;
        coedge = following;
    }
    return true;
}

// ---- creation in the host ---------------------------------------------------------------------

int CSheetMetalBaseFlange::CreateInModeller() {
    KVDocument* document = CurrentKVDocument();
    if (document == nullptr) return 0;
    // These values suit a closed profile, where the outline is the plate and the depth its
    // thickness. An open profile changes the roles: the cap length is the thickness, the depth
    // becomes the extrusion length, and m_bThicknessSide replaces the m_bReverse set during the
    // analysis.
    double thicknessValue = m_dDepth;
    double radius = 0.0;
    double depth1 = 0.01;
    double depth2 = 0.01;
    if (m_bOpenProfile == 1) {
        thicknessValue = m_dSheetThickness;
        radius = m_dBendRadius;
        depth1 = m_dDepth;
        depth2 = 0.0;
        m_bReverse = m_bThicknessSide;
    }
    if (CreateProfileSketch() == 0) return 0;
    IModelDoc* model = document->GetModelDoc();
    // A closed contour clears the reversal; this has to happen before the insertion reads
    // m_bReverse.
    if (CheckSelectedSketch(model) == 0) m_bReverse = 0;
    int result = 0;
    if (model != nullptr &&
        model->InsertSheetMetalBaseFlange(thicknessValue, static_cast<SHORT>(m_bReverse), radius, depth1, depth2, 0, 0,
                                          0, 1) == S_OK) {
        // CMiterFlangeFeature tests this flag and converts the part itself when it is 0, so it is
        // set only after the host has accepted the flange.
        document->m_bSheetMetalConverted = 1;
        result = 1;
    }
    // CreateProfileSketch may have raised this flag on the shared manager. It is cleared whether
    // or not the insertion succeeded, so that it does not carry over to the next feature.
    if (CAutomaticRecogMgr* manager = document->GetRefPlaneMgr()) manager->m_bReverseDirection = 0;
    return result;
}

int CSheetMetalBaseFlange::CreateProfileSketch() {
    if (m_bOpenProfile == 1) {
        // Either step may report a failure the host recovers from; the base flange call tells.
        m_ProfileSketch.CreateInModeller();
        m_ProfileSketch.Select();
        return 1;
    }
    KVDocument* document = CurrentKVDocument();
    if (document == nullptr) return 0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    if (manager == nullptr) return 0;
    if (m_bMultiProfile != 0 && m_nProfileCount > 1) {
        if (m_pProfileFaces == nullptr) return 0;
        if (manager->CreateSketchOnFaces(m_nProfileCount, m_pProfileFaces, 1) != 1) {
            // The second attempt, made only when the first fails. Its success is marked in
            // m_bReverseDirection, which CreateInModeller clears after the insertion.
            if (manager->CreateSketchOnFacesPlane(m_nProfileCount, m_pProfileFaces, 0) != 1) return 0;
            manager->m_bReverseDirection = 1;
        }
    } else if (manager->CreateSketchOnFace(m_ProfileFace, 1) != 1) {
        if (manager->CreateSketchOnFaceAlternate(m_ProfileFace, 0) != 1) return 0;
        manager->m_bReverseDirection = 1;
    }
    return 1;
}

int CSheetMetalBaseFlange::CheckSelectedSketch(IModelDoc* model) {
    if (model == nullptr) return 1;
    CComPtr<ISelectionMgr> selection;
    // Each failure on the way to the sketch gives 1, the same answer as for an open contour, so
    // m_bReverse is left as it was.
    if (FAILED(model->GetSelectionManager(&selection)) || !selection) return 1;
    CComPtr<IDispatch> selected;
    if (FAILED(selection->GetSelectedObject(1, &selected)) || !selected) return 1;
    CComQIPtr<IFeature> feature(selected.p);
    if (!feature) return 1;
    CComPtr<IDispatch> behind;
    if (FAILED(feature->GetFeatureObject(&behind)) || !behind) return 1;
    CComQIPtr<ISketch> sketch(behind.p);
    if (!sketch) return 1;
    LONG closedContours = 0;
    LONG openEnds = 0;
    LONG status = 0;
    // The status is not examined; the counts start at 0, so a check that fills in nothing also
    // counts as not closed.
    sketch->CheckForFeature(0, &closedContours, &openEnds, &status);
    return closedContours > 0 ? 0 : 1;
}
