// CHolesManager: the combination of hole-wizard holes that run into each other. A simple hole
// that continues another hole on its axis is merged with it into one hole object (simple into
// counterbored, countersunk or drilled kinds); the entry of the hole merged away leaves the
// common feature list.
#include "recognition/holes/CHolesManager.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModeler.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/holes/CIfrCBoredDrilledHole.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrCounterSunkDrillHole.h"
#include "recognition/holes/CIfrSimpleDrilledHole.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Finds the hole entries of the document's common feature list that touch each other and joins
// coaxial pairs into one hole. findIntersectingHoles fills m_IntersectingHoles with list
// positions, connectIntersectingHoles hands them in turn to findCandidateHoles, and
// cleanCommonList comes last. Positions are the key shared by all these steps, so a hole merged
// away leaves a null slot in the list and a -1 in m_IntersectingHoles instead of shifting the
// others. Its entry waits in m_MergedEntries until cleanCommonList deletes it, and a caller that
// holds entry pointers must drop the merged ones before that call.
bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// Null slots and elements of other types are counted too, so a position stays valid while merges
// empty slots. A negative position, one past the end, a null slot and an element of another type
// all give null.
CInteractiveFeature* EntryAt(CObList& list, int position) {
    if (position < 0) return nullptr;
    int index = 0;
    for (POSITION at = list.GetHeadPosition(); at != nullptr; ++index) {
        CObject* element = list.GetNext(at);
        if (index == position) return dynamic_cast<CInteractiveFeature*>(element);
    }
    return nullptr;
}

CIfrWizardHole* HoleOf(CInteractiveFeature* entry) {
    return entry != nullptr ? dynamic_cast<CIfrWizardHole*>(entry->GetFirstFeature()) : nullptr;
}

/// The positions of the list's wizard-hole entries, in order.
std::vector<int> WizardHolePositions(CObList& list) {
    std::vector<int> positions;
    int index = 0;
    for (POSITION at = list.GetHeadPosition(); at != nullptr; ++index)
        if (HoleOf(dynamic_cast<CInteractiveFeature*>(list.GetNext(at))) != nullptr) positions.push_back(index);
    return positions;
}

// Takes both ends of each edge, so a vertex where several edges meet appears more than once; that
// costs time in the comparison but does not change its result.
std::vector<FRPosition> VerticesOf(const MOD_BODY& body) {
    std::vector<FRPosition> points;
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int e = 0; e < edges.num_ents(); ++e) {
        const MOD_EDGE edge(edges[e]);
        points.push_back(edge.start_pos());
        points.push_back(edge.end_pos());
    }
    return points;
}

// The comparison is exact, without a tolerance. The vertex test leaves such points out on both
// sides, so holes that meet only there are left to the edge test.
bool AtOrigin(const FRPosition& p) { return p.x() == 0.0 && p.y() == 0.0 && p.z() == 0.0; }

// Normalised so that the dot product (%) of two axes can be compared with 1, 0 and -1.
FRUnitVector AxisOf(CIfrWizardHole* hole) {
    FRUnitVector axis;
    hole->GetDirection(axis);
    return normalise(axis);
}

FRPosition PlacementOf(CIfrWizardHole* hole) {
    FRPosition p;
    hole->GetPosition(p);
    return p;
}

double DepthOf(CIfrWizardHole* hole) {
    double depth = 0.0;
    hole->GetDepth(depth);
    return depth;
}

/// An end condition "up to next" of a hole merged into another is the blind end of the pair.
int MergedEndCondition(int endCondition) { return endCondition == 2 ? 0 : endCondition; }

}  // namespace

// Sews the faces into a sheet body through the host's modeler. A null body comes back when there
// is no host, modeler or face, when an element is not an IFace2, or when the modeler refuses;
// callers have to test for it.
MOD_BODY CHolesManager::getHoleSolid(MODENT_LIST& faces) {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModeler> modeler;
    if (host == nullptr || host->GetModeler(&modeler) != S_OK || !modeler || faces.num_ents() == 0) return MOD_BODY();
    CComVariant array;
    // The variant owns the array from here on, so the early return in the loop releases it
    // together with the faces already stored.
    array.vt = VT_ARRAY | VT_DISPATCH;
    array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(faces.num_ents()));
    for (LONG i = 0; i < faces.num_ents(); ++i) {
        CComQIPtr<IFace2> face(static_cast<IUnknown*>(MOD_FACE(faces[i]).data()));
        if (!face) return MOD_BODY();
        SafeArrayPutElement(array.parray, &i, static_cast<IDispatch*>(face.p));
    }
    CComPtr<IBody2> body;
    if (modeler->CreateSheetFromFaces(array, &body) != S_OK || !body) return MOD_BODY();
    return MOD_BODY(body.p);
}

// Returns 1 as soon as one other hole of the list touches this one, else 0. It works with or
// without the caches of findIntersectingHoles: a solid that is not cached is built from its
// entry's faces.
int CHolesManager::checkHoleIntersection(int& position, MOD_BODY& solid) {
    if (m_pDocument == nullptr) return 0;
    CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
    const std::vector<FRPosition> mine = VerticesOf(solid);
    // Solids whose boxes lie apart by more than the vertex tolerance share no vertex and no
    // edge: the box is looked at first, so that a hole costs no boolean against far ones. While
    // findIntersectingHoles runs, the grid of the holes' boxes gives those whose boxes may meet
    // (and every hole without a box); the others would fail the box test below.
    FRBox box = solid.get_box();
    box.expand(FR_RESABS);
    const std::vector<int> others = m_HoleGrid.built() ? m_HoleGrid.near(box) : WizardHolePositions(list);
    for (int other : others) {
        if (other == position) continue;
        MOD_BODY theirs;
        FRBox theirBox;
        if (auto cached = m_HoleSolids.find(other); cached != m_HoleSolids.end()) {
            theirs = cached->second;
            if (auto boxed = m_HoleBoxes.find(other); boxed != m_HoleBoxes.end()) theirBox = boxed->second;
        } else {
            MODENT_LIST faces;
            EntryAt(list, other)->GetFeatureFaces(faces);
            theirs = getHoleSolid(faces);
        }
        // A hole whose solid could not be built cannot be ruled out, so it counts as touching.
        // This only lists the hole being tested; whether anything is merged is still up to
        // isValidForCombination.
        if (theirs.isNULL()) return 1;
        if (theirBox.empty()) theirBox = theirs.get_box();
        if (!box.empty() && !theirBox.empty() && !(box && theirBox)) continue;
        // Shared vertices are the cheaper test, so they are looked at first.
        for (const FRPosition& q : VerticesOf(theirs)) {
            if (AtOrigin(q)) continue;
            for (const FRPosition& p : mine)
                if (!AtOrigin(p) && p.distance(q) < FR_RESABS) return 1;
        }
        if (solid.intersection_edges(theirs) > 0) return 1;
    }
    return 0;
}

// Rebuilds m_IntersectingHoles from the current list. Solids, boxes and grid exist only during
// this call, and the three-hole case at the end is tried only when no contact was found.
void CHolesManager::findIntersectingHoles() {
    m_IntersectingHoles.clear();
    if (m_pDocument == nullptr) return;
    CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
    // The wizard-hole entries and their positions, in one walk of the list.
    std::vector<int> positions;
    std::vector<CInteractiveFeature*> entries;
    int index = 0;
    for (POSITION at = list.GetHeadPosition(); at != nullptr; ++index) {
        auto* entry = dynamic_cast<CInteractiveFeature*>(list.GetNext(at));
        if (HoleOf(entry) == nullptr) continue;
        positions.push_back(index);
        entries.push_back(entry);
    }
    // Each hole's solid is made once for all the pairs it takes part in, and its box filed.
    m_HoleSolids.clear();
    m_HoleBoxes.clear();
    std::vector<std::pair<int, FRBox>> boxes;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int position = positions[i];
        MODENT_LIST faces;
        entries[i]->GetFeatureFaces(faces);
        m_HoleSolids[position] = getHoleSolid(faces);
        FRBox box;
        // A hole without a solid keeps an empty box but is still filed in the grid, so the others
        // are tested against it.
        if (m_HoleSolids[position].notNULL()) box = m_HoleBoxes[position] = m_HoleSolids[position].get_box();
        boxes.emplace_back(position, box);
    }
    m_HoleGrid.build(boxes);
    for (int position : positions) {
        MOD_BODY solid = m_HoleSolids[position];
        // A hole without a solid is not listed itself, although it can cause others to be listed.
        if (solid.notNULL() && checkHoleIntersection(position, solid) == 1) m_IntersectingHoles.push_back(position);
    }
    // The caches are keyed by list position and would answer for the wrong hole once the list
    // changes.
    m_HoleSolids.clear();
    m_HoleBoxes.clear();
    m_HoleGrid.clear();
    if (!m_IntersectingHoles.empty() || positions.size() != 3) return;

    // Two holes on one axis with a gap the third, square to them, bridges.
    CIfrWizardHole* h0 = HoleOf(EntryAt(list, positions[0]));
    // List order matters here: the first two holes are taken as the coaxial pair and the third as
    // the one crossing them.
    CIfrWizardHole* h1 = HoleOf(EntryAt(list, positions[1]));
    CIfrWizardHole* h2 = HoleOf(EntryAt(list, positions[2]));
    const FRUnitVector a0 = AxisOf(h0);
    const FRUnitVector a1 = AxisOf(h1);
    const FRUnitVector a2 = AxisOf(h2);
    // The first two axes must point the same way, not merely be parallel, and the third must be
    // square to them.
    if (!Near(a0 % a1, 1.0, FR_RESABS) || !Near(a2 % a0, 0.0, FR_RESABS)) return;
    FRPosition p0 = PlacementOf(h0);
    FRPosition p1 = PlacementOf(h1);
    const double m = normalise(p0 - p1) % a0;
    double distance = 0.0;
    // With m at -1 the second hole lies ahead of the first, so the gap runs from the first hole's
    // far end to the second's placement. With placements at 0 and 16 along the axis and a first
    // depth of 10, the gap is 6.
    if (Near(m, -1.0, FR_RESABS)) {
        p0 = p0 + a0 * DepthOf(h0);
        distance = p0.distance(p1);
    } else if (Near(m, 1.0, FR_RESABS)) {
        p1 = p1 + a0 * DepthOf(h1);
        distance = p1.distance(p0);
    } else {
        return;
    }
    // The gap must be smaller than the crossing hole's diameter: a gap of 6 is bridged by a radius
    // of 4 (6 < 8) but not by a radius of 3. All three are then listed, and the crossing hole
    // later fails the coaxial test against the other two.
    if (distance < 2.0 * h2->GetRadius() - FR_KERN_RESABS)
        m_IntersectingHoles.assign(positions.begin(), positions.end());
}

CIfrWizardHole* CHolesManager::getHoleAtIndex(int& position) {
    if (m_pDocument == nullptr) return nullptr;
    return HoleOf(EntryAt(automaticdetail::CommonFeatureList(*m_pDocument), position));
}

// Each position merges at most once in its turn, but a longer chain can still close up. If holes
// 4, 5 and 6 are listed and 4 takes in 5, the entry for 5 becomes -1 and is skipped, and 6 can
// join 4 in its own turn.
void CHolesManager::connectIntersectingHoles() {
    for (std::size_t i = 0; i < m_IntersectingHoles.size(); ++i) {
        int position = m_IntersectingHoles[i];
        if (position == -1) continue;
        findCandidateHoles(getHoleAtIndex(position), position);
    }
}

// Merges the hole with the first candidate that fits, as parent or as child, and stops there.
// Stopping is needed because the merge may delete the object behind hole or the candidate and
// changes the vector being walked.
void CHolesManager::findCandidateHoles(CIfrWizardHole* hole, int& position) {
    if (hole == nullptr || m_pDocument == nullptr) return;
    for (int candidate : m_IntersectingHoles) {
        if (candidate == position || candidate == -1) continue;
        CIfrWizardHole* other = getHoleAtIndex(candidate);
        if (other == nullptr) return;
        int parentPosition = -1;
        int childPosition = -1;
        CIfrWizardHole* parent = nullptr;
        CIfrWizardHole* child = nullptr;
        // The hole is tried as parent first; the rules differ by role, so the pair is tried again
        // with the roles swapped before it is given up.
        if (isValidForCombination(hole, other) == 1) {
            parent = hole, child = other, parentPosition = position, childPosition = candidate;
        } else if (isValidForCombination(other, hole) == 1) {
            parent = other, child = hole, parentPosition = candidate, childPosition = position;
        } else {
            continue;
        }
        // The parent's depth now reaches the child's end: with the child placed 10 further along
        // the same direction and 5 deep, it becomes 15. This has to come before
        // SetParentHoleParameters, which copies the parent's depth into the merged object.
        parent->SetDepth(PlacementOf(parent).distance(PlacementOf(child)) + DepthOf(child));
        parent->SetEndCondition(MergedEndCondition(child->GetEndCondition()));
        // The faces must move before deleteHoleAtIndex empties the child's slot, since afterwards
        // the child's entry can no longer be found by position.
        addFeatureFaces(parentPosition, childPosition);
        CInteractiveFeature* parentEntry = EntryAt(automaticdetail::CommonFeatureList(*m_pDocument), parentPosition);
        // Null here is no failure: it means the parent object stays and its new depth and end
        // condition are enough, as for two simple holes.
        if (CIfrWizardHole* merged = SetParentHoleParameters(parent, child)) {
            // The merged object takes the old one's place, which nothing uses again.
            CObList& results = parentEntry->GetFeatureList();
            delete results.RemoveHead();
            results.AddHead(merged);
            parent = merged;
        }
        deleteHoleAtIndex(childPosition);
        std::replace(m_IntersectingHoles.begin(), m_IntersectingHoles.end(), childPosition, -1);
        parent->m_bCombined = 1;
        return;
    }
}

// Returns 1 when the parent can take in the child. Both must share an axis and a radius, and the
// pair of kinds must be one of those accepted below; the roles are not interchangeable.
int CHolesManager::isValidForCombination(CIfrWizardHole* parent, CIfrWizardHole* child) {
    if (parent == nullptr || child == nullptr) return 0;
    const int kP = parent->GetKind();
    const int kK = child->GetKind();
    const double rP = parent->GetRadius();
    const double rK = child->GetRadius();
    bool sameRadius = Near(rK, rP, FR_KERN_RESABS);
    const FRUnitVector aP = AxisOf(parent);
    const double d = aP % AxisOf(child);
    const bool sameWay = Near(d, 1.0, FR_RESABS);
    const bool opposite = Near(d, -1.0, FR_RESABS);
    // Parallel axes are not enough: the line joining the placements must run along the axis too,
    // which rules out two holes side by side.
    const double along = normalise(PlacementOf(child) - PlacementOf(parent)) % aP;
    const bool coaxial = (sameWay || opposite) && (Near(along, 1.0, FR_RESABS) || Near(along, -1.0, FR_RESABS));
    if (kP == 1 && kK == 1) return 0;
    bool boreMatch = false;
    // A simple hole may also continue the bore of a counterbored child, whose own radius is
    // smaller. A parent of radius 5 fits a bore diameter of 10, since 2 * 5 = 10, and is then
    // treated as having the same radius.
    if (!sameRadius && sameWay && kP == 0 && (kK == 2 || kK == 7)) {
        double bore = 0.0;
        child->GetCBoreDiameter(bore);
        if (Near(bore, 2.0 * rP, FR_KERN_RESABS)) sameRadius = boreMatch = true;
    }
    if (!sameRadius || !coaxial) return 0;
    if (opposite) {
        // Holes that point against each other are refused when their second points lie further
        // apart than their placements: 16 against 10 is refused, 4 against 10 passes.
        const double seconds = parent->GetSecondPoint().distance(child->GetSecondPoint());
        const double placements = PlacementOf(parent).distance(PlacementOf(child));
        if (seconds - placements > FR_KERN_RESABS) return 0;
    }
    if (kP >= 4) return 0;
    if (kP == 0) {
        if (kK == 0) return 1;
        // A child with a bore needs the match on the bore; equality with its smaller hole radius
        // does not count.
        if ((kK == 2 || kK == 7) && !boreMatch) return 0;
        // The bore match already required the same direction, so this test decides only for kind
        // 5.
        if (kK == 2 || kK == 5 || kK == 7) return sameWay ? 1 : 0;
        return 0;
    }
    if (kP == 2 || kP == 3) return kK == 0 || kK == 5 ? 1 : 0;
    return 0;
}

// Builds the object that replaces the parent when the child brings a bore or a drill point the
// parent's class has no place for. It returns null for equal kinds and for pairs without a branch
// below, and the parent object is then kept. The caller owns the result.
CIfrWizardHole* CHolesManager::SetParentHoleParameters(CIfrWizardHole* parent, CIfrWizardHole* child) {
    if (parent == nullptr || child == nullptr) return nullptr;
    const int kP = parent->GetKind();
    const int kK = child->GetKind();
    if (kP == kK && kP != 1) return nullptr;
    const int end = MergedEndCondition(child->GetEndCondition());
    const FRPosition at = PlacementOf(parent);
    const FRUnitVector axis = AxisOf(parent);
    const double rP = parent->GetRadius();
    const double rK = child->GetRadius();
    // Already the merged depth, because findCandidateHoles has set it on the parent.
    const double depth = DepthOf(parent);
    const double gap = at.distance(PlacementOf(child));
    double drill = 0.0, boreDiameter = 0.0, boreDepth = 0.0, sinkDiameter = 0.0, sinkAngle = 0.0;
    child->GetDrillAngle(drill);
    CIfrWizardHole* merged = nullptr;
    if (kP == 0 && kK == 5) {
        merged = new CIfrSimpleDrilledHole(at, axis, end, 2.0 * rP, depth, drill);
    } else if (kP == 0 && kK == 2) {
        child->GetCBoreDiameter(boreDiameter), child->GetCBoreDepth(boreDepth);
        // The parent is the upper part of the bore, so the hole diameter comes from the child and
        // the bore grows by the distance between the placements: a bore 4 deep that starts 10
        // below the parent's placement becomes 14 deep.
        merged = new CIfrCounterBoredHole(at, axis, end, 2.0 * rK, depth, boreDiameter, boreDepth + gap);
    } else if (kP == 0 && kK == 7) {
        child->GetCBoreDiameter(boreDiameter), child->GetCBoreDepth(boreDepth);
        merged = new CIfrCBoredDrilledHole(at, axis, end, 2.0 * rK, depth, boreDiameter, boreDepth + gap, drill);
    } else if (kP == 2 && kK == 5) {
        parent->GetCBoreDiameter(boreDiameter), parent->GetCBoreDepth(boreDepth);
        // Here the parent's own bore starts at the merged hole's placement, so its depth is kept
        // and the child adds only its drill angle.
        merged = new CIfrCBoredDrilledHole(at, axis, end, 2.0 * rP, depth, boreDiameter, boreDepth, drill);
    } else if (kP == 3 && kK == 5) {
        parent->GetCSinkDiameter(sinkDiameter), parent->GetCSinkAngle(sinkAngle);
        merged = new CIfrCounterSunkDrillHole(at, axis, end, 2.0 * rP, depth, sinkDiameter, sinkAngle, drill);
    }
    if (merged == nullptr) return nullptr;
    merged->SetKind(kP);
    merged->m_bSlantedEntry = parent->m_bSlantedEntry;
    return merged;
}

void CHolesManager::addFeatureFaces(int to, int from) {
    if (m_pDocument == nullptr) return;
    CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
    CInteractiveFeature* receiving = EntryAt(list, to);
    CInteractiveFeature* giving = EntryAt(list, from);
    if (receiving == nullptr || giving == nullptr) return;
    MODENT_LIST faces;
    giving->GetFeatureFaces(faces);
    receiving->AddFeatureFaces(faces);
}

// Empties the slot instead of removing it, so the positions still held in m_IntersectingHoles stay
// right. The entry is only queued for deletion; the return is 0 if there was nothing at the
// position.
int CHolesManager::deleteHoleAtIndex(int& position) {
    if (m_pDocument == nullptr || position < 0) return 0;
    CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
    int index = 0;
    for (POSITION at = list.GetHeadPosition(); at != nullptr; ++index) {
        const POSITION here = at;
        CObject* element = list.GetNext(at);
        if (index != position) continue;
        if (element == nullptr) return 0;
        if (auto* entry = dynamic_cast<CInteractiveFeature*>(element)) m_MergedEntries.push_back(entry);
        list.SetAt(here, nullptr);
        return 1;
    }
    return 0;
}

void CHolesManager::cleanCommonList() {
    if (m_pDocument != nullptr) {
        // Only what a merge emptied goes: pass separators and the other stages' entries stay.
        CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
        for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
            const POSITION here = at;
            // GetNext has already moved on, so removing the node just passed does not disturb the
            // walk. Positions taken before this call no longer match the list.
            if (list.GetNext(at) == nullptr) list.RemoveAt(here);
        }
    }
    // Their slots left the list above, so it holds no pointer to an entry deleted here.
    for (CInteractiveFeature* entry : m_MergedEntries) delete entry;
    m_MergedEntries.clear();
}
