// The engine's rib calls over the rib rules (detail/RibFinder.h): the records made from what
// the rules found, with the host faces of the body, and suppression that takes each rib off
// the body in place, proved as every edit of the body is (detail/BodyEdit.h).
#include "platform/engine/RfrRibs.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/NetworkFinder.h"
#include "platform/engine/detail/RibFinder.h"
#include "platform/engine/detail/SheetWallFinder.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/Refind.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shell.hxx>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {

using enginestandin::detail::FoundRib;

// Failures share this one status, so a caller tells them apart by the key that Failure sets;
// success is the outcome 0.
constexpr int kFailed = 1;

FROutcome Failure(const char* key) {
    FROutcome outcome(kFailed);
    outcome.SetErrorData(key);
    return outcome;
}

FRPosition PositionOf(const kernel::Point& p) { return FRPosition(p.x, p.y, p.z); }
FRUnitVector UnitOf(const kernel::Vector& v) { return FRUnitVector(v.x, v.y, v.z); }

// Looks up the host face of each kernel face on the body. One without a host face is left out and
// no error is raised, so the list can come out shorter than faces.
void FillFaces(AFRList<IFace*>& list, IBody2* body, const std::vector<kernel::Shape>& faces) {
    for (const kernel::Shape& face : faces) {
        CComPtr<IFace2> host = enginestandin::detail::HostFaceOf(body, face);
        if (host) list.add(static_cast<IFace*>(host.p));
    }
}

/// The sheet body of a section face, and its open edges on that body.
std::unique_ptr<FRRibProfile> ProfileOf(const FoundRib& rib, IBody2* related) {
    // A rib without a section still gets its record, with a null profile.
    if (rib.section.isNull()) return nullptr;
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    builder.Add(shell, rib.section.occ());
    const MOD_BODY sheet = enginestandin::detail::TemporaryBody(related, kernel::Shape::fromOcc(shell));
    if (sheet.isNULL()) return nullptr;
    std::vector<std::unique_ptr<FRRibProfileEdge>> open;
    for (const enginestandin::detail::RibOpenEdge& edge : rib.open) {
        // The edges are looked up on the new sheet body, not on the solid, so they belong to the
        // body the profile keeps. An edge not found there is dropped, together with its three
        // widths.
        CComPtr<IEdge> host = mil::detail::EdgeOfBody(sheet.data(), edge.edge);
        if (host) open.push_back(std::make_unique<FRRibProfileEdge>(host.p, edge.widths[0], edge.widths[1], edge.widths[2]));
    }
    return std::make_unique<FRRibProfile>(sheet, std::move(open));
}

// Fills the record under a unique_ptr, so an exception part way frees it. The release at the end
// hands it to the caller's list, and from then on RfrCleanupList must delete it.
FRRibFeature* RecordOf(const FoundRib& found, int id, IBody2* body) {
    auto rib = std::make_unique<FRRibFeature>();
    FillFaces(rib->GetRibShellFaces(), body, found.faces.shell);
    FillFaces(rib->GetRibEndFaces(), body, found.faces.ends);
    FillFaces(rib->GetRibSharedFaces(), body, found.faces.shared);
    FillFaces(rib->GetRibSupportFaces(), body, found.faces.support);
    FillFaces(rib->GetRibOtherFaces(), body, found.faces.other);
    rib->SetRibParam(FRRibParam(found.thickness, found.smallest, found.largest, found.draftAngle,
                                PositionOf(found.midPoint), UnitOf(found.midNormal)));
    rib->SetRibFeatureID(id);
    rib->SetRibProfile(ProfileOf(found, body));
    // Without a solid from the finder the feature solid stays unset here; RfrSuppressRibs sets it
    // to the piece it took off.
    if (!found.solid.isNull()) rib->SetFeatureSolid(enginestandin::detail::TemporaryBody(body, found.solid));
    // The kernel shapes are kept beside the host faces because suppression works from them: the
    // source solid, the proof and the face groups.
    rib->Shape() = found.faces;
    return rib.release();
}

/// How many of the listed faces the rib has among its walls and ends.
int Hits(const FoundRib& rib, const std::vector<kernel::Shape>& faces) {
    // A listed face counts once even if it is both wall and end, but a face listed twice counts
    // twice. Support faces and other faces add nothing by themselves: two walls and a face that is
    // only a support give 2.
    int hits = 0;
    for (const kernel::Shape& face : faces) {
        const bool wall = std::find(rib.faces.shell.begin(), rib.faces.shell.end(), face) != rib.faces.shell.end();
        const bool end = std::find(rib.faces.ends.begin(), rib.faces.ends.end(), face) != rib.faces.ends.end();
        if (wall || end) ++hits;
    }
    return hits;
}

// Follows the faces through the history onto the current solid. It stops at the first one it
// cannot find and leaves now part filled, so now may be used only after a true result.
bool FacesNow(const std::vector<kernel::Shape>& faces, const kernel::Shape& current,
              const kernel::ShapeHistory& history, std::vector<kernel::Shape>& now) {
    for (const kernel::Shape& face : faces) {
        auto found = kernel::findCorrespondingEntity(face, current, &history);
        if (!found) return false;
        now.push_back(*found);
    }
    return true;
}

/// The rib's faces found again on the current solid (after the suppressions before it).
bool FacesNow(const enginestandin::detail::RibShape& rib, const kernel::Shape& current,
              const kernel::ShapeHistory& history, enginestandin::detail::RibShape& now) {
    now.source = current;
    // A shared end runs on into the body, so other suppressions may have changed it: it only
    // bounds what is taken and need not be found again.
    std::vector<kernel::Shape> ends;
    for (const kernel::Shape& end : rib.ends)
        if (std::find(rib.shared.begin(), rib.shared.end(), end) == rib.shared.end()) ends.push_back(end);
    return FacesNow(rib.shell, current, history, now.shell) && FacesNow(ends, current, history, now.ends) &&
           FacesNow(rib.support, current, history, now.support) && FacesNow(rib.other, current, history, now.other) &&
           FacesNow(rib.shared, current, history, now.shared);
}

// Shared by both recognition calls: a null local means the whole body, otherwise the ribs are
// ranked and filtered by the listed faces.
FROutcome Recognise(IBody* hostBody, const std::vector<kernel::Shape>* local, AFRList<FRRibFeature*>& ribs,
                    const FRRibControls& controls) {
    const MOD_BODY body(hostBody);
    const kernel::Shape solid = enginestandin::detail::SolidOfBody(body.data());
    if (solid.isNull()) return Failure("RFR_BODY_NOT_ONE_SOLID");
    // With the operation budget spent, the call ends ok before any search and adds nothing.
    if (kernel::OperationBudget::spent()) return FROutcome(0);
    try {
        // The sheet-wall search needs both the flag and listed faces; a whole-body call searches
        // for ribs whatever the flag says.
        std::vector<FoundRib> found = local != nullptr && controls.GetSheetWallRibs() != 0
                                          ? enginestandin::detail::FindSheetWallRibs(solid, *local, controls)
                                          : enginestandin::detail::FindRibs(solid, controls);
        std::vector<std::pair<int, int>> order;  // (hits, index)
        for (std::size_t i = 0; i < found.size(); ++i) {
            // In a whole-body call each rib scores 1, so none is dropped below and the sort leaves
            // the finder's order alone.
            const int hits = local != nullptr ? Hits(found[i], *local) : 1;
            if (hits > 0) order.emplace_back(hits, static_cast<int>(i));
        }
        // The sort must be stable so that ribs with equal hits stay in the finder's order. Hits of
        // 1, 3, 0, 3 drop the third rib and give the indices 1, 3, 0, which become the feature IDs
        // 2, 4, 1: an ID tells the finder's place, not the place in the list.
        std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [hits, index] : order)
            ribs.push(RecordOf(found[static_cast<std::size_t>(index)], index + 1, body.data()));
    } catch (const Standard_Failure&) {
        // Ribs pushed before the exception stay in the list, so the caller has to release them
        // after a failure too.
        return Failure("RFR_KERNEL_FAILURE");
    } catch (const std::exception&) {
        return Failure("RFR_KERNEL_FAILURE");
    }
    return FROutcome(0);
}

}  // namespace

FROutcome RfrRecognizeRibs(IBody* body, AFRList<FRRibFeature*>& ribs, const FRRibControls& controls) {
    return Recognise(body, nullptr, ribs, controls);
}

FROutcome RfrRecognizeRibsLocal(IBody* body, const AFRList<IFace*>& faces, AFRList<FRRibFeature*>& ribs,
                                const FRRibControls& controls) {
    std::vector<kernel::Shape> listed;
    for (int i = 0; i < faces.num_entry(); ++i) {
        const kernel::Shape face = enginestandin::detail::ShapeOfEntity(faces[i]);
        if (!face.isNull()) listed.push_back(face);
    }
    // Without this return an empty selection would run the whole search, only to drop each rib for
    // having no hits.
    if (listed.empty()) return FROutcome(0);
    return Recognise(body, &listed, ribs, controls);
}

// Works on kernel solids first: the loop takes one rib after another off current, total gathers
// the combined edit, and a single CommitInPlace at the end brings it to the host body. The records
// are marked after that, so a failure on the way leaves them unmarked.
FROutcome RfrSuppressRibs(IBody* hostBody, AFRList<FRRibFeature*>& ribs, const FRRibSuppressionControls*) {
    const MOD_BODY body(hostBody);
    const kernel::Shape original = enginestandin::detail::SolidOfBody(body.data());
    if (original.isNull()) return Failure("RFR_BODY_NOT_ONE_SOLID");
    bool allOff = true;
    std::vector<std::pair<FRRibFeature*, kernel::Shape>> off;
    try {
        kernel::Shape current = original;
        enginestandin::detail::Edit total;
        total.result = original;
        for (int i = 0; i < ribs.num_entry(); ++i) {
            FRRibFeature* rib = ribs[i];
            // Null entries and ribs already suppressed are passed over without clearing allOff, so
            // a list of nothing else ends ok.
            if (rib == nullptr || rib->IsSuppressed()) continue;
            std::optional<enginestandin::detail::Edit> edit;
            // The stored proof holds for the very solid the rib was found on. Once another rib has
            // come off, current is an edited solid, and the later ribs take the branch below.
            if (rib->Shape().proof && current.isSame(rib->Shape().source)) {
                // The body is as it was found: taking the rib off was proved then.
                edit = *rib->Shape().proof;
            } else {
                // The rib's faces on the body as it stands now.
                enginestandin::detail::RibShape now;
                // If a face needed cannot be found again, edit stays empty and the rib counts as
                // one that stayed.
                if (FacesNow(rib->Shape(), current, total.history, now))
                    edit = enginestandin::detail::TakeRibOff(current, now);
            }
            if (!edit) {
                // A rib that stays does not end the loop: current is untouched, so the next rib is
                // tried on the last good solid.
                allOff = false;
                continue;
            }
            current = edit->result;
            // The histories must be appended in the order of the edits, as the next rib's faces
            // are known from before them. For a third rib, the history leads through the first
            // edit and then the second.
            total.history.append(edit->history);
            total.result = edit->result;
            total.resultVolume = edit->resultVolume;
            off.emplace_back(rib, edit->piece);
        }
        // A body of a part is not changed: then none of the ribs came off.
        if (!off.empty() && !enginestandin::detail::CommitInPlace(body.data(), original, total))
            return Failure("RFR_BODY_NOT_TEMPORARY");
    } catch (const Standard_Failure&) {
        return Failure("RFR_KERNEL_FAILURE");
    }
    // Reached only after the commit, or with nothing to mark. The piece actually taken off
    // replaces any feature solid set at recognition.
    for (const auto& [rib, piece] : off) {
        rib->SetFeatureSolid(enginestandin::detail::TemporaryBody(body.data(), piece));
        rib->SetSuppressed(1);
    }
    // Not ok does not mean an unchanged body. If the second of three ribs stays, the first and
    // third are still off and marked suppressed.
    return allOff ? FROutcome(0) : Failure("RFR_RIB_NOT_SUPPRESSED");
}

// Emptying the list after the deletes leaves no dangling pointers in it, so a second call does
// nothing.
void RfrCleanupList(AFRList<FRRibFeature*>& ribs) {
    for (int i = 0; i < ribs.num_entry(); ++i) delete ribs[i];
    ribs.clear();
}

// ---- rib networks ----

FRThinWalledFeatureProfile::FRThinWalledFeatureProfile(const MOD_BODY& edgeBody, ICurve* curve, const double start[3],
                                                       const double end[3])
    : m_edgeBody(edgeBody), m_curve(curve), m_start{start[0], start[1], start[2]}, m_end{end[0], end[1], end[2]} {}

FRRibNetworkFeature::FRRibNetworkFeature() : m_shape(std::make_unique<enginestandin::detail::NetworkShape>()) {}
// Defined here, where NetworkShape is a complete type, because deleting the shape needs its full
// definition.
FRRibNetworkFeature::~FRRibNetworkFeature() = default;

// The network keeps its walls: the pointers are valid only while it lives and must not be deleted
// by the caller. The number returned is that of its own walls, not the length of a list that
// already had entries.
int FRRibNetworkFeature::GetThinWalledFeatures(AFRList<FRThinWalledFeature*>& walls) const {
    for (const auto& wall : m_walls) walls.push(wall.get());
    return static_cast<int>(m_walls.size());
}

namespace {

std::unique_ptr<FRThinWalledFeature> WallOf(const kernel::Point& a, const kernel::Point& b, IBody2* related) {
    // Coincident ends give no line. MakeEdge would fail on them and Edge() would throw, which
    // would fail the whole recognition instead of leaving out one wall.
    if (kernel::distance(a, b) <= 0.0) return nullptr;
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(a.x, a.y, a.z), gp_Pnt(b.x, b.y, b.z)).Edge();
    // The holder goes into the profile along with the curve, so the body behind the curve is kept
    // as long as the profile.
    MOD_BODY holder;
    CComPtr<ICurve> curve = enginestandin::detail::CurveOfEdge(related, kernel::Shape::fromOcc(edge), holder);
    if (!curve) return nullptr;
    const double start[3] = {a.x, a.y, a.z};
    const double end[3] = {b.x, b.y, b.z};
    return std::make_unique<FRThinWalledFeature>(std::make_unique<FRThinWalledFeatureProfile>(holder, curve.p, start, end));
}

}  // namespace

FROutcome RfrRecognizeRibNetworksLocal(IBody* hostBody, const AFRList<IFace*>& faces,
                                       AFRList<FRRibNetworkFeature*>& networks, const FRRibNetworkControls& controls) {
    const MOD_BODY body(hostBody);
    const kernel::Shape solid = enginestandin::detail::SolidOfBody(body.data());
    if (solid.isNull()) return Failure("RFR_BODY_NOT_ONE_SOLID");
    std::vector<kernel::Shape> listed;
    for (int i = 0; i < faces.num_entry(); ++i) {
        const kernel::Shape face = enginestandin::detail::ShapeOfEntity(faces[i]);
        if (!face.isNull()) listed.push_back(face);
    }
    try {
        for (const enginestandin::detail::NetworkShape& found :
             enginestandin::detail::FindNetworks(solid, listed, controls)) {
            auto network = std::make_unique<FRRibNetworkFeature>();
            // The ten face lists pair up by index, so List(k) and found.lists[k] must keep the
            // same order.
            for (int k = 0; k < 10; ++k) FillFaces(network->List(k), body.data(), found.lists[k]);
            // A network without a reference face is still reported, but RfrParameterizeRibNetwork
            // will refuse it.
            if (!found.reference.isNull())
                network->SetReferenceFace(
                    MOD_FACE(static_cast<IFace*>(enginestandin::detail::HostFaceOf(body.data(), found.reference).p)));
            // Walls that WallOf cannot make are left out, so the record may hold fewer walls than
            // were found.
            for (const auto& [start, end] : found.walls)
                if (auto wall = WallOf(start, end, body.data())) network->AddWall(std::move(wall));
            // Both parameterization and suppression read this copy of the shape, not the host face
            // lists.
            network->Shape() = found;
            networks.push(network.release());
        }
    } catch (const Standard_Failure&) {
        return Failure("RFR_KERNEL_FAILURE");
    } catch (const std::exception&) {
        return Failure("RFR_KERNEL_FAILURE");
    }
    return FROutcome(0);
}

FROutcome RfrParameterizeRibNetwork(FRRibNetworkFeature* network, const FRRibNetworkParameterizationControls&) {
    if (network == nullptr) return Failure("RFR_NO_NETWORK");
    // Nothing is measured here: thickness, draft and direction were worked out at recognition and
    // are copied from the shape. The body is not needed, and a repeated call sets the same values
    // from it.
    const enginestandin::detail::NetworkShape& shape = network->Shape();
    if (!shape.uniform || shape.reference.isNull()) return Failure("RFR_NETWORK_WALLS_DIFFER");
    const double direction[3] = {shape.direction.x, shape.direction.y, shape.direction.z};
    network->SetRibNetworkParams(FRRibNetworkParams(shape.thickness, shape.draftAngle, direction));
    network->SetParameterised(1);
    return FROutcome(0);
}

FROutcome RfrSuppressRibNetworks(IBody* hostBody, AFRList<FRRibNetworkFeature*>& networks,
                                 const FRRibNetworkSuppressionControls&) {
    const MOD_BODY body(hostBody);
    const kernel::Shape original = enginestandin::detail::SolidOfBody(body.data());
    if (original.isNull()) return Failure("RFR_BODY_NOT_ONE_SOLID");
    bool allOff = true;
    std::vector<FRRibNetworkFeature*> off;
    try {
        kernel::Shape current = original;
        enginestandin::detail::Edit total;
        FRRibNetworkControls controls;
        for (int i = 0; i < networks.num_entry(); ++i) {
            FRRibNetworkFeature* network = networks[i];
            if (network == nullptr || network->IsSuppressed()) continue;
            // Each network is taken off the solid the ones before it left, and comes off whole or
            // not at all. On failure current stays as it was for the next network.
            auto edit = enginestandin::detail::TakeNetworkOff(current, network->Shape(), controls);
            if (!edit) {
                allOff = false;
                continue;
            }
            current = edit->result;
            total.result = edit->result;
            total.history.append(edit->history);
            off.push_back(network);
        }
        // The check for an empty off matters: total.result is set only when a network comes off,
        // so without it a result that was never filled would be committed.
        if (!off.empty() && !enginestandin::detail::CommitInPlace(body.data(), original, total))
            return Failure("RFR_BODY_NOT_TEMPORARY");
    } catch (const Standard_Failure&) {
        return Failure("RFR_KERNEL_FAILURE");
    }
    // Marked after the commit, so no network reports itself suppressed when the body refused the
    // edit. Unlike a rib, a network is given no feature solid here.
    for (FRRibNetworkFeature* network : off) network->SetSuppressed(1);
    return allOff ? FROutcome(0) : Failure("RFR_NETWORK_NOT_SUPPRESSED");
}

void RfrCleanupList(AFRList<FRRibNetworkFeature*>& networks) {
    for (int i = 0; i < networks.num_entry(); ++i) delete networks[i];
    networks.clear();
}
