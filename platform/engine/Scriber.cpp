// The scriber: the volume closed by the plane of its end faces, the body cut along that plane
// into the pieces on either side and put together again, so that its faces are split where the
// plane crosses them, and the faces of the body round the pieces that make up the volume.
#include "platform/engine/FRScriber.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace {

using enginestandin::detail::HalfSpace;

/// The plane of the end faces, its normal out of the material; none unless they are all
/// planar and lie in one plane.
std::optional<HalfSpace> ClosureOf(const std::vector<kernel::Shape>& ends) {
    // An empty list leaves the optional empty, so the caller sees no closure. The first end face
    // fixes the plane and each later one is only compared with it.
    std::optional<HalfSpace> plane;
    for (const kernel::Shape& end : ends) {
        auto info = kernel::surfaceInfo(end);
        auto inside = kernel::pointInsideFace(end);
        if (!info || !inside || info->kind != kernel::SurfaceKind::Plane) return std::nullopt;
        if (!plane) {
            plane = HalfSpace{inside->point, info->faceNormal};
            continue;
        }
        // The dot product must be within 1e-9 of 1, about 4.5e-5 radians of tilt. An end face in
        // the same plane but facing the other way gives -1 and is refused as well, since its
        // material lies on the other side.
        if (kernel::dot(info->faceNormal, plane->normal) < 1.0 - 1e-9 ||
            std::fabs(kernel::dot(inside->point - plane->origin, plane->normal)) > kernel::kLinearTolerance)
            return std::nullopt;
    }
    return plane;
}

// A point that cannot be classified counts as not on the boundary, so a failed query leaves a face
// out instead of stopping the run.
bool OnBoundaryOf(const kernel::Shape& piece, const kernel::Point& p) {
    auto where = kernel::classifyPointInSolid(piece, p);
    return where && *where == kernel::PointState::OnBoundary;
}

// Faces without a kernel shape are dropped, so the result can be shorter than the list and its
// indices need not match the list's.
std::vector<kernel::Shape> ShapesOf(AFRList<IFace*>& faces) {
    std::vector<kernel::Shape> shapes;
    for (int i = 0; i < faces.num_entry(); ++i) {
        const kernel::Shape shape = mil::detail::ShapeOf(faces[i]);
        if (!shape.isNull()) shapes.push_back(shape);
    }
    return shapes;
}

}  // namespace

FRVolumeFeature::FRVolumeFeature(const AFRList<IFace*>& faces, const AFRList<IFace*>& endFaces, int volumeType)
    : m_faces(faces), m_endFaces(endFaces), m_volumeType(volumeType) {}

// Returns 1 when done and 0 on any refusal or failure. With splitting off the body is only read.
// With collecting on, the feature's own face list is replaced by the faces found round the volume.
int FRScriber::ScribeFeature(FRVolumeFeature* feature, const FRScribeControls& controls) {
    if (feature == nullptr || feature->GetFaces().num_entry() == 0 || feature->GetEndFaces().num_entry() == 0) return 0;
    try {
        const MOD_BODY body = MOD_FACE(feature->GetFaces()[0]).body();
        if (body.isNULL()) return 0;
        // Every face and end face must lie on the body of the first face, because the cut and the
        // boundary tests below all work on that one solid.
        for (AFRList<IFace*>* list : {&feature->GetFaces(), &feature->GetEndFaces()})
            for (int i = 0; i < list->num_entry(); ++i)
                if ((*list)[i] == nullptr || !(MOD_FACE((*list)[i]).body() == body)) return 0;
        const kernel::Shape solid = enginestandin::detail::SolidOfBody(body.data());
        const std::vector<kernel::Shape> faces = ShapesOf(feature->GetFaces());
        const std::optional<HalfSpace> closure = ClosureOf(ShapesOf(feature->GetEndFaces()));
        if (solid.isNull() || !closure) return 0;

        // The pieces behind the closure that the feature's faces bound make up the volume.
        std::vector<kernel::Shape> behind = enginestandin::detail::PartsBehindPlanes(solid, {*closure});
        // Turning the normal round makes the same call deliver the other side. With the closure at
        // z = 10 facing up, the first call gives the parts below 10 and this one the parts above.
        std::vector<kernel::Shape> front =
            enginestandin::detail::PartsBehindPlanes(solid, {HalfSpace{closure->origin, -closure->normal}});
        std::vector<kernel::Shape> volume;
        // The rest begins as everything in front and also takes the pieces behind the closure that
        // no feature face bounds, so volume and rest together always make up the whole solid.
        std::vector<kernel::Shape> rest = front;
        for (const kernel::Shape& piece : behind) {
            bool bounded = false;
            for (const kernel::Shape& face : faces) {
                auto inside = kernel::pointInsideFace(face);
                if (!inside) continue;
                const double side = kernel::dot(inside->point - closure->origin, closure->normal);
                // Only a sample point strictly behind the closure counts: with the closure at z =
                // 10 facing up, a point at z = 4 gives -6 and is tested. A point in the plane
                // itself could touch the cut face of an unrelated piece and claim it wrongly.
                if (side < -kernel::kLinearTolerance && OnBoundaryOf(piece, inside->point)) bounded = true;
            }
            (bounded ? volume : rest).push_back(piece);
        }
        if (volume.empty() || rest.empty()) return 0;

        kernel::Shape scribed = solid;
        if (controls.GetSplitFaces() != 0) {
            std::vector<kernel::Shape> pieces = rest;
            pieces.insert(pieces.end(), volume.begin(), volume.end());
            // Fusing the pieces must give back one valid solid of the old volume, within a
            // relative tolerance. Only then is the body replaced, so a bad fuse leaves it as it
            // was.
            auto joined = kernel::fuseAll(pieces);
            if (!joined || kernel::Topology(*joined).solids().size() != 1 || !kernel::checkValidity(*joined)) return 0;
            auto before = kernel::volume(solid);
            auto after = kernel::volume(*joined);
            if (!before || !after ||
                std::fabs(*before - *after) > enginestandin::detail::kEditVolumeTolerance * std::fabs(*before))
                return 0;
            scribed = kernel::Topology(*joined).solids().front();
            // The replacement comes before the collecting step, which looks up host faces on the
            // body for the faces of the scribed solid. The body must hold that solid by then.
            if (!mil::detail::ReplaceTemporaryBody(body.data(), scribed)) return 0;
        }
        if (controls.GetCollectFaces() != 0) {
            AFRList<IFace*> bounding;
            for (const kernel::Shape& face : kernel::Topology(scribed).faces()) {
                auto inside = kernel::pointInsideFace(face);
                if (!inside) continue;
                bool onVolume = false;
                // The test runs against the separate pieces, not the joined solid, because the
                // volume exists as a shape of its own only there.
                for (const kernel::Shape& piece : volume) onVolume = onVolume || OnBoundaryOf(piece, inside->point);
                // Unsplit, a face that runs on past the closure cannot bound the volume.
                if (onVolume && controls.GetSplitFaces() == 0)
                    onVolume = kernel::dot(inside->point - closure->origin, closure->normal) <= kernel::kLinearTolerance;
                if (!onVolume) continue;
                CComPtr<IFace2> host = mil::detail::FaceOfBody(body.data(), face);
                if (host) bounding.add(static_cast<IFace*>(host.p));
            }
            if (bounding.num_entry() == 0) return 0;
            // The new faces are gathered in a list of their own first, so the feature keeps its
            // old faces when none are found.
            feature->GetFaces().clear();
            for (int i = 0; i < bounding.num_entry(); ++i) feature->GetFaces().add(bounding[i]);
        }
        return 1;
    } catch (const Standard_Failure&) {
        // A kernel exception ends in the same 0 as an ordinary refusal, so the caller cannot tell
        // the two apart.
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}
