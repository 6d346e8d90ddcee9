// Checked solid edits of the family recognisers, on OpenCASCADE: defeaturing for faces taken
// out, booleans for volumes cut away or filled in, a half-space common for plane cuts. Every
// edit is merged (faces on one surface made one) and proved before it is handed out.
#include "platform/engine/detail/BodyEdit.h"

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Message_ProgressRange.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <cmath>

namespace enginestandin::detail {

namespace {

// A shape that is a solid already comes back as it is. In any other shape the explorer stops at
// the second solid it meets: a compound of one solid yields that solid and drops whatever lies
// loose beside it, while a compound of two yields a null shape, as does one of none.
kernel::Shape OnlySolidOf(const kernel::Shape& shape) {
    if (shape.isNull()) return {};
    if (shape.type() == kernel::ShapeType::Solid) return shape;
    TopExp_Explorer it(shape.occ(), TopAbs_SOLID);
    if (!it.More()) return {};
    const TopoDS_Shape solid = it.Current();
    it.Next();
    return it.More() ? kernel::Shape() : kernel::Shape::fromOcc(solid);
}

/// The shape merged and proved to be one valid solid, with its volume.
std::optional<std::pair<kernel::Shape, double>> Proved(const kernel::Shape& shape, kernel::ShapeHistory& history) {
    // The merge is recorded apart and appended to the caller's history only after the last check,
    // so a shape that fails leaves that history as it came in.
    kernel::ShapeHistory merging;
    auto merged = kernel::unifySameDomain(shape, &merging);
    if (!merged) return std::nullopt;
    const kernel::Shape solid = OnlySolidOf(*merged);
    if (solid.isNull() || !kernel::checkValidity(solid)) return std::nullopt;
    auto volume = kernel::volume(solid);
    // Written as a negated comparison so that a volume that is not a number is turned down along
    // with zero and negative ones.
    if (!volume || !(*volume > 0.0)) return std::nullopt;
    history.append(merging);
    return std::make_pair(solid, *volume);
}

bool Agree(double a, double b, double scale) { return std::fabs(a - b) <= kEditVolumeTolerance * scale; }

/// The edit of solid into result, with the piece between them (solid less result, or result
/// less solid when grown) proved to be one solid making up the difference.
std::optional<Edit> Finish(const kernel::Shape& solid, double solidVolume, const kernel::Shape& made,
                           kernel::ShapeHistory history, bool grown, const kernel::Shape* known = nullptr,
                           double knownVolume = 0.0) {
    auto result = Proved(made, history);
    if (!result) return std::nullopt;
    // The difference is positive only when the edit went the way grown says. From 1000 to 990 it
    // is 10 for a removal but -10 for a filling, which the next test turns down together with an
    // edit that changed next to nothing.
    const double difference = grown ? result->second - solidVolume : solidVolume - result->second;
    if (!(difference > kEditVolumeTolerance * solidVolume)) return std::nullopt;
    // A tool that went in whole (all of its volume came or went) is the piece itself.
    if (known != nullptr && Agree(knownVolume, difference, std::max(solidVolume, result->second))) {
        Edit edit;
        edit.result = result->first;
        edit.resultVolume = result->second;
        edit.piece = *known;
        edit.pieceVolume = knownVolume;
        edit.history = std::move(history);
        return edit;
    }
    // Reached when there is no single tool solid, or when only part of it counted: a tool of 50
    // that took 25 out of the solid is not the piece, so the piece is cut out here, the smaller
    // solid always taken from the larger.
    auto piece = grown ? kernel::cut(result->first, solid) : kernel::cut(solid, result->first);
    if (!piece) return std::nullopt;
    const kernel::Shape onePiece = OnlySolidOf(*piece);
    if (onePiece.isNull()) return std::nullopt;
    auto pieceVolume = kernel::volume(onePiece);
    // Catches changes elsewhere that cancel out in the total. If 10 went in one place and 2 came
    // in another, 1000 becomes 992 and the difference is 8, but the solid less the result measures
    // 10, and the edit is refused.
    if (!pieceVolume || !Agree(*pieceVolume, difference, std::max(solidVolume, result->second))) return std::nullopt;
    Edit edit;
    edit.result = result->first;
    edit.resultVolume = result->second;
    edit.piece = onePiece;
    edit.pieceVolume = *pieceVolume;
    edit.history = std::move(history);
    return edit;
}

}  // namespace

kernel::Shape SolidOfBody(IUnknown* body) {
    if (body == nullptr) return {};
    return OnlySolidOf(mil::detail::ShapeOf(body));
}

kernel::Shape ShapeOfEntity(IUnknown* entity) { return entity != nullptr ? mil::detail::ShapeOf(entity) : kernel::Shape(); }

CComPtr<IFace2> HostFaceOf(IBody2* body, const kernel::Shape& face) {
    if (body == nullptr || face.isNull()) return nullptr;
    return mil::detail::FaceOfBody(body, face);
}

MOD_BODY TemporaryBody(IUnknown* related, const kernel::Shape& shape) {
    if (related == nullptr || shape.isNull()) return {};
    CComPtr<IBody2> made = mil::detail::TemporaryBody(related, shape);
    return MOD_BODY(static_cast<IBody*>(made.p));
}

CComPtr<ICurve> CurveOfEdge(IUnknown* related, const kernel::Shape& edge, MOD_BODY& holder) {
    // The holder is overwritten before the edge and its curve are looked up, so it may hold a body
    // even when null is returned. The caller has to keep it for as long as the curve is in use.
    holder = TemporaryBody(related, edge);
    if (holder.isNULL()) return nullptr;
    CComPtr<IEdge> host = mil::detail::EdgeOfBody(holder.data(), edge);
    CComPtr<ICurve> curve;
    if (!host || FAILED(host->GetCurve(&curve))) return nullptr;
    return curve;
}

// The defeaturing is the same for either value of grow; the flag only tells Finish which way the
// volume must have moved. The volume is measured first because Finish judges the result against
// it.
std::optional<Edit> RemoveFaces(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces, bool grow) {
    if (solid.isNull() || faces.empty()) return std::nullopt;
    auto before = kernel::volume(solid);
    if (!before) return std::nullopt;
    kernel::ShapeHistory history;
    auto removed = kernel::detail::rehearsedHandingBackUnlessPlanar(
        "face removal", solid, history, [&](const Message_ProgressRange& range) -> kernel::Result<kernel::Shape> {
            BRepAlgoAPI_Defeaturing defeaturing;
            defeaturing.SetShape(solid.occ());
            for (const kernel::Shape& face : faces) defeaturing.AddFaceToRemove(face.occ());
            defeaturing.SetRunParallel(Standard_False);
            // Has to be set before Build, since the history read afterwards is what leads from the
            // original faces to those of the result.
            defeaturing.SetToFillHistory(Standard_True);
            defeaturing.Build(range);
            if (!defeaturing.IsDone() || defeaturing.HasErrors())
                return kernel::Error{kernel::ErrorCode::OperationFailed, "the faces cannot be removed"};
            // Written through the captured reference only once the build has succeeded; Finish
            // then appends the merging of faces to it.
            history = kernel::ShapeHistory::fromOcc(defeaturing.History());
            return kernel::Shape::fromOcc(defeaturing.Shape());
        });
    if (!removed) return std::nullopt;
    try {
        return Finish(solid, *before, *removed, std::move(history), grow);
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

namespace {

// Shared by CutAway and FillIn: one boolean, whose outcome Finish proves. A kernel exception on
// the way counts as a failed edit, like a refused check.
std::optional<Edit> Combine(const kernel::Shape& solid, const kernel::Shape& tool, bool whole, bool grow) {
    if (solid.isNull() || tool.isNull()) return std::nullopt;
    try {
        auto before = kernel::volume(solid);
        auto toolVolume = kernel::volume(tool);
        if (!before || !toolVolume) return std::nullopt;
        kernel::ShapeHistory history;
        auto made = grow ? kernel::fuse(solid, tool, &history) : kernel::cut(solid, tool, &history);
        if (!made) return std::nullopt;
        // A tool of several solids cannot stand for the piece, so Finish gets no known piece for
        // it and works the piece out by a cut, which must still come to one solid.
        const kernel::Shape single = OnlySolidOf(tool);
        auto edit = Finish(solid, *before, *made, std::move(history), grow, single.isNull() ? nullptr : &single,
                           *toolVolume);
        if (!edit) return std::nullopt;
        // With a tool of 50 of which 20 lies outside the solid, a cut takes 30: that passes as a
        // partial edit but is refused when whole is set.
        if (whole && !Agree(edit->pieceVolume, *toolVolume, std::max(*before, *toolVolume))) return std::nullopt;
        return edit;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<Edit> CutAway(const kernel::Shape& solid, const kernel::Shape& tool, bool whole) {
    return Combine(solid, tool, whole, false);
}

std::optional<Edit> FillIn(const kernel::Shape& solid, const kernel::Shape& tool, bool whole) {
    return Combine(solid, tool, whole, true);
}

// An empty list means either that nothing lies behind all the planes or that a step failed; the
// caller cannot tell the two apart.
std::vector<kernel::Shape> PartsBehindPlanes(const kernel::Shape& solid, const std::vector<HalfSpace>& planes) {
    std::vector<kernel::Shape> parts;
    if (solid.isNull()) return parts;
    try {
        auto box = kernel::boundingBox(solid);
        if (!box || box->empty) return parts;
        // The margin keeps the walls of the box clear of the solid's own faces, so that only the
        // planes trim it. For a solid of 10 by 20 by 20 the diagonal is 30 and the margin 3.001,
        // which makes the box 16.002 by 26.002 by 26.002.
        const double margin = 0.1 * box->diagonal() + 1e-3;
        const kernel::Point low = box->min - kernel::Vector{margin, margin, margin};
        const kernel::Vector size = box->size() + kernel::Vector{2 * margin, 2 * margin, 2 * margin};
        // The box round the solid less what lies in front of any plane, then in common with the solid.
        TopTools_ListOfShape region;
        region.Append(BRepPrimAPI_MakeBox(gp_Pnt(low.x, low.y, low.z), size.x, size.y, size.z).Shape());
        TopTools_ListOfShape fronts;
        // Each front is a block reaching this far from the plane's origin to every side and ahead,
        // 133.004 for a diagonal of 30. The origin therefore has to lie near the solid for the
        // block to cover all of the box in front of the plane.
        const double reach = 4.0 * (box->diagonal() + margin) + 1.0;
        for (const HalfSpace& plane : planes) {
            const kernel::Vector n = plane.normal.normalized();
            // A direction cannot be built from a zero vector, so one plane without a normal
            // empties the whole answer rather than being skipped.
            if (n.length() == 0.0) return parts;
            const gp_Pln surface(gp_Pnt(plane.origin.x, plane.origin.y, plane.origin.z), gp_Dir(n.x, n.y, n.z));
            BRepBuilderAPI_MakeFace face(surface, -reach, reach, -reach, reach);
            if (!face.IsDone()) return parts;
            // The block grows along the normal, so the side the normal points to is removed;
            // turning the normal round would keep the other side.
            fronts.Append(BRepPrimAPI_MakePrism(face.Face(), gp_Vec(n.x * reach, n.y * reach, n.z * reach)).Shape());
        }
        BRepAlgoAPI_Cut trim;
        trim.SetArguments(region);
        trim.SetTools(fronts);
        trim.SetRunParallel(Standard_False);
        trim.Build();
        if (!trim.IsDone() || trim.HasErrors()) return parts;
        BRepAlgoAPI_Common common(solid.occ(), trim.Shape());
        if (!common.IsDone() || common.HasErrors()) return parts;
        // One region can still meet the solid in several places: a plane across the two legs of a
        // U, facing its base, leaves two parts.
        for (TopExp_Explorer it(common.Shape(), TopAbs_SOLID); it.More(); it.Next())
            parts.push_back(kernel::Shape::fromOcc(it.Current()));
    } catch (const Standard_Failure&) {
        // Drops parts already collected, so that a failure midway never passes for a complete
        // answer.
        parts.clear();
    }
    return parts;
}

// The original must be the solid the edit was made from, since the edit's history starts at its
// faces. The body is replaced first, and attributes are carried only if that succeeded.
bool CommitInPlace(IUnknown* body, const kernel::Shape& original, const Edit& edit) {
    if (body == nullptr || edit.result.isNull()) return false;
    if (!mil::detail::ReplaceTemporaryBody(body, edit.result)) return false;
    mil::detail::CarryAttributes(original, edit.history);
    return true;
}

bool PlaneOfFace(const kernel::Shape& face, kernel::Point& origin, kernel::Vector& normal) {
    auto surface = kernel::surfaceInfo(face);
    if (!surface || surface->kind != kernel::SurfaceKind::Plane) return false;
    // Both outputs stay untouched for a face that is not planar, but are already written when a
    // normal of zero length makes the call return false.
    origin = surface->origin;
    normal = surface->faceNormal;
    return normal.length() > 0.0;
}

}  // namespace enginestandin::detail
