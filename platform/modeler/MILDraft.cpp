// The layer's face draft over the kernel, with the attributes carried through its history.
#include "platform/modeler/MILDraft.h"

#include "geometry/FRVector.h"
#include "platform/kernel/FaceDraft.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include "platform/kernel/Topology.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <algorithm>

namespace {

// Tilts faces of a temporary body about hinge edges and keeps their attributes attached. The
// kernel drafts a copy of the shape and records what each face became. Drafted faces missing from
// that record are looked up geometrically by DraftedImage and entered in a second history. Only
// then is the host body's shape replaced, and the attributes are carried through both histories,
// keyed by the shape from before the draft.
constexpr double kOnFace = 1e-7;

/// The face of the result on which the midpoint of the hinge lies and that no other face of the
/// source became: what the drafted face became when the draft's own record lost it.
kernel::Shape DraftedImage(const kernel::Shape& hinge, const std::vector<kernel::Shape>& resultFaces,
                           const std::vector<kernel::Shape>& otherImages) {
    // The tilt turns the face about its hinge, so the hinge still lies on the drafted face and its
    // midpoint can identify that face. The middle is taken in parameter, away from the end
    // vertices where further faces meet.
    BRepAdaptor_Curve curve(TopoDS::Edge(hinge.occ()));
    const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
    const TopoDS_Shape point = BRepBuilderAPI_MakeVertex(middle).Shape();
    for (const kernel::Shape& face : resultFaces) {
        // The neighbour across the hinge also contains the midpoint, at distance 0, so faces
        // already known as images of undrafted faces must be excluded before measuring.
        const bool other = std::any_of(otherImages.begin(), otherImages.end(),
                                       [&](const kernel::Shape& image) { return image.isSame(face); });
        if (other) continue;
        BRepExtrema_DistShapeShape distance(point, face.occ());
        if (distance.IsDone() && distance.Value() < kOnFace) return face;
    }
    return {};
}

}  // namespace

int DraftBodyFaces(MOD_BODY& body, const std::vector<MOD_FACE>& faces, const std::vector<MOD_EDGE>& hinges,
                   double angle, const FRVector& pull) {
    // The two lists are read in pairs, hinges[i] belonging to faces[i], so unequal lengths are
    // refused.
    if (body.isNULL() || faces.empty() || faces.size() != hinges.size()) return 0;
    const kernel::Shape shape = mil::detail::ShapeOf(body.data());
    if (shape.isNull()) return 0;
    std::vector<kernel::Shape> faceShapes;
    std::vector<kernel::Shape> hingeShapes;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const kernel::Shape face = faces[i].isNULL() ? kernel::Shape() : mil::detail::ShapeOf(faces[i].data());
        const kernel::Shape hinge = hinges[i].isNULL() ? kernel::Shape() : mil::detail::ShapeOf(hinges[i].data());
        // One unusable face or hinge refuses the whole draft, before anything has been changed.
        if (face.isNull() || hinge.isNull()) return 0;
        faceShapes.push_back(face);
        hingeShapes.push_back(hinge);
    }
    try {
        kernel::ShapeHistory history;
        auto drafted = kernel::draftFacesAboutHinges(shape, faceShapes, hingeShapes,
                                                     kernel::Vector{pull.x(), pull.y(), pull.z()}, angle, &history);
        if (!drafted) return 0;
        // The drafted faces themselves are rebuilt without a record: they are found again by
        // their hinges so that they keep their links.
        std::vector<kernel::Shape> resultFaces = kernel::Topology(*drafted).faces();
        // Collects what the undrafted faces became; DraftedImage uses this to rule them out.
        std::vector<kernel::Shape> otherImages;
        for (const kernel::Shape& face : kernel::Topology(shape).faces()) {
            const bool drafting = std::any_of(faceShapes.begin(), faceShapes.end(),
                                              [&](const kernel::Shape& f) { return f.isSame(face); });
            if (drafting) continue;
            for (const kernel::Shape& image : history.images(face)) otherImages.push_back(image);
        }
        opencascade::handle<BRepTools_History> found = new BRepTools_History;
        for (std::size_t i = 0; i < faceShapes.size(); ++i) {
            const std::vector<kernel::Shape> images = history.images(faceShapes[i]);
            // A recorded image counts only if it is really a face of the result. An image that is
            // absent from it leads to the search by hinge, just as an empty record does.
            const bool kept = std::any_of(images.begin(), images.end(), [&](const kernel::Shape& image) {
                return std::any_of(resultFaces.begin(), resultFaces.end(),
                                   [&](const kernel::Shape& face) { return face.isSame(image); });
            });
            if (kept) continue;
            const kernel::Shape image = DraftedImage(hingeShapes[i], resultFaces, otherImages);
            if (!image.isNull()) found->AddModified(faceShapes[i].occ(), image.occ());
        }
        // Attributes move only once the body has taken the new shape, so a refused replacement
        // leaves both as they were.
        if (!mil::detail::ReplaceTemporaryBody(body.data(), *drafted)) return 0;
        mil::detail::CarryAttributes(shape, history);
        // The second pass covers just the faces found by their hinges; the first has handled those
        // with a usable record.
        mil::detail::CarryAttributes(shape, kernel::ShapeHistory::fromOcc(found));
    } catch (const Standard_Failure&) {
        return 0;
    }
    return 1;
}
