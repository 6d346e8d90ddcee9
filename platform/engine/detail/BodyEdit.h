// Checked edits of solids for the family recognisers (ribs, shells, sheet metal, generic
// builders): faces taken out and the gap closed, volumes cut away or filled in, each result
// proved valid, one solid, and of the volume the edit must give; and the body handed in
// given its new solid in place, with the attributes of its faces carried over.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/ICurve.h"
#include "platform/host/IFace2.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/modeler/MOD_BODY.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

/// What an edit made of a solid: the solid left, the volume that went (or came), and what
/// became of the original faces.
struct Edit {
    kernel::Shape result;
    kernel::Shape piece;  ///< the volume taken out (or filled in), one solid
    double resultVolume = 0.0;
    double pieceVolume = 0.0;
    kernel::ShapeHistory history;
};

/// Volumes agree when they differ by less than this, relative to the larger solid's.
inline constexpr double kEditVolumeTolerance = 1e-7;

/// The one solid behind a host body; null for a null body, or none or several solids.
kernel::Shape SolidOfBody(IUnknown* body);
/// The kernel entity behind a host face, edge or body; null when there is none.
kernel::Shape ShapeOfEntity(IUnknown* entity);
/// The host face of a kernel face of the body; null when the body has no such face.
CComPtr<IFace2> HostFaceOf(IBody2* body, const kernel::Shape& face);
/// A temporary host body over shape (a solid or a sheet); null on failure.
MOD_BODY TemporaryBody(IUnknown* related, const kernel::Shape& shape);

/// The host curve of a kernel edge, on a temporary body of that edge that holder keeps; null
/// on failure.
CComPtr<ICurve> CurveOfEdge(IUnknown* related, const kernel::Shape& edge, MOD_BODY& holder);

/// The solid without the faces, the gap closed by extending the faces around it. The
/// result must be valid, one solid, and smaller (a protrusion taken off) or, with grow,
/// larger (a hollow filled); the piece between the two one solid whose volume makes up the
/// difference, so that nothing is added or taken anywhere else.
std::optional<Edit> RemoveFaces(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces, bool grow = false);
/// The solid less the tool (a protrusion taken off), or with the tool added (a depression
/// filled): valid, one solid, its volume the solid's less (plus) the part of the tool that
/// lay in (outside) it, which must be the tool's own volume when whole is set.
std::optional<Edit> CutAway(const kernel::Shape& solid, const kernel::Shape& tool, bool whole);
std::optional<Edit> FillIn(const kernel::Shape& solid, const kernel::Shape& tool, bool whole);

/// A plane with the side it keeps: what lies behind it, against its normal.
struct HalfSpace {
    kernel::Point origin;
    kernel::Vector normal;
};
/// The pieces of the solid that lie behind every one of the planes, each one solid.
std::vector<kernel::Shape> PartsBehindPlanes(const kernel::Shape& solid, const std::vector<HalfSpace>& planes);

/// Gives the temporary host body the result of an edit of original in place and carries the
/// attributes of the original faces and edges to what they became. false, and the body
/// unchanged, for a body of a part.
bool CommitInPlace(IUnknown* body, const kernel::Shape& original, const Edit& edit);

/// The plane of a planar face: a point and the unit normal out of the material.
bool PlaneOfFace(const kernel::Shape& face, kernel::Point& origin, kernel::Vector& normal);

}  // namespace enginestandin::detail
