// CInteractiveFeature: a boss named by several selected faces and the face it stands on. The
// faces around each selected face must be the walls of an extrusion along its normal; the boss
// is taken away by deleting the faces and their walls, and the host creates it later from one
// profile sketch and one boss extrude per selected face, found again by their deletion marks.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/host/HostConstants.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kSideFaceTolerance = 1e-6;
/// The point of the direction lies this far behind the end face.
constexpr double kBehindEndFace = 1e-4;

double Length(const FRUnitVector& v) { return std::sqrt(v.x() * v.x() + v.y() * v.y() + v.z() * v.z()); }

}  // namespace

// Decides whether the side faces could be swept along the normal of the face: planes must stand at
// right angles to it, cylinders and extruded surfaces must run parallel to it, and any other kind
// of surface is refused. One failing face rejects the whole list, and an empty list passes.
int CInteractiveFeature::ValidateExtrudeSideFaces(MOD_FACE& face, MODENT_LIST& sideFaces) {
    const FRUnitVector normal = face.planar_normal();
    // A normal of almost no length means the face has no plane to extrude from; the same test
    // below tells flat side faces from curved ones.
    if (Length(normal) < kSideFaceTolerance) return 0;
    for (int i = 0; i < sideFaces.num_ents(); ++i) {
        const MOD_FACE side(sideFaces[i]);
        // A wall with an inner loop, such as one pierced by a hole, is refused.
        if (side.isNULL() || side.num_internal_loops() != 0) return 0;
        const FRUnitVector sideNormal = side.planar_normal();
        if (Length(sideNormal) >= kSideFaceTolerance) {
            // The product of two unit normals is the cosine of their angle, 0 for an upright wall.
            // A wall drafted by one degree gives about 0.017 and is refused.
            if (std::fabs(sideNormal % normal) >= kSideFaceTolerance) return 0;
            continue;
        }
        CSimGeomSurface* raw = nullptr;
        const int kind = RecognizeFaceGeometry(side, 1, raw);
        // The unique_ptr takes over the raw surface at once, so each of the returns below frees
        // it.
        const std::unique_ptr<CSimGeomSurface> surface(raw);
        double along = 0.0;
        if (kind == 2) {
            auto* cylinder = dynamic_cast<CSimGeomCylindricalSurface*>(surface.get());
            FRPosition axisPoint;
            FRVector radius;
            FRUnitVector axis;
            unsigned char outward = 0;
            if (cylinder == nullptr || !cylinder->GetCylinderData(axisPoint, radius, axis, outward)) return 0;
            along = normal % axis;
        } else if (kind == 6) {
            auto* extrusion = dynamic_cast<CSimGeomExtrudeSurface*>(surface.get());
            FRUnitVector direction;
            double ruling = 0.0;
            if (extrusion == nullptr || !extrusion->GetExtrudeData(direction, ruling)) return 0;
            if (std::fabs(ruling) >= kSideFaceTolerance) return 0;
            along = normal % direction;
        } else {
            return 0;
        }
        // The axis may point either way along the normal: both 1 and -1 pass, while an axis tilted
        // by 60 degrees gives 0.5 and fails.
        if (std::fabs(std::fabs(along) - 1.0) >= kSideFaceTolerance) return 0;
    }
    return 1;
}

// Takes the direction from the normal of the end face, evaluated beside the first edge found that
// it shares with a side face. Returns 0, with direction and point untouched, when no side face
// borders it.
int CInteractiveFeature::GetExtrudeDirectionFromFaces(MOD_FACE& endFace, MODENT_LIST& sideFaces, FRVector& direction,
                                                      FRPosition& point) {
    MOD_COEDGE shared;
    // The break leaves just the coedge loop; the isNULL tests in the two outer loops end the
    // search once a shared edge is found.
    for (int i = 0; i < sideFaces.num_ents() && shared.isNULL(); ++i) {
        MODENT_LIST loops;
        MOD_FACE(sideFaces[i]).all_loops(loops);
        for (int j = 0; j < loops.num_ents() && shared.isNULL(); ++j) {
            MODENT_LIST coedges;
            MOD_LOOP(static_cast<IUnknown*>(loops[j])).all_coedges(coedges);
            for (int k = 0; k < coedges.num_ents(); ++k) {
                const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[k]));
                if (coedge.notNULL() && coedge.owner_face_partner() == endFace) {
                    shared = coedge;
                    break;
                }
            }
        }
    }
    if (shared.isNULL()) return 0;
    // The middle of the edge is brought onto the end face first, so that the normal is evaluated
    // at a point of that face.
    const FRPosition middle = endFace.get_closest_point(shared.mid_pos());
    const FRUnitVector normal = endFace.normal(middle);
    direction = FRVector(normal);
    // For a middle at z 0.02 and a normal along +z, the point lies at z 0.0199.
    point = middle - FRVector(normal) * kBehindEndFace;
    return 1;
}

int CInteractiveFeature::RecognizeExtrudeFromSelectedFaces() {
    if (m_WorkingBody.isNULL()) return 0;
    MODENT_LIST picked;
    MODENT_LIST edges;
    MODENT_LIST marked;
    int type = 0;
    if (GetPageSelection(picked, edges, marked, type) == 0) return 0;
    // The request needs at least two selected faces, no edges and exactly one marked face, the one
    // the boss stands on.
    if (picked.num_ents() < 2 || edges.num_ents() != 0 || marked.num_ents() != 1) return 0;
    const MODENT_LIST faces = FacesOfWorkingBody(picked);
    const MODENT_LIST ends = FacesOfWorkingBody(marked);
    // Each pick must be found again in the working body; if one is lost, the request is refused
    // rather than recognised in part.
    if (faces.num_ents() != picked.num_ents() || ends.num_ents() != 1) return 0;
    MOD_FACE endFace(ends[0]);

    MODENT_LIST deletion;
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        MODENT_LIST around;
        face.get_adjacent_faces(around, nullptr, nullptr);
        if (ValidateExtrudeSideFaces(face, around) != 1) return 0;
        deletion.add(around);
    }
    FRVector direction;
    FRPosition point;
    // At this stage deletion holds the walls alone, which is what the search for the edge shared
    // with the end face needs. The selected faces join the list afterwards.
    if (GetExtrudeDirectionFromFaces(endFace, deletion, direction, point) != 1) return 0;
    // The selected faces may border one another; each is deleted once.
    for (int i = 0; i < faces.num_ents(); ++i)
        if (deletion.find(faces[i]) == 0) deletion.add(faces[i]);

    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        DefineDelFacesAttribType(face.entity());
        SetDelFacesMark(face);
    }
    // The copy is taken while the marks are set and before they are cleared from the working body,
    // because CreateExtrudeFromProfileInHost finds the profile faces in m_ProfileBody by these
    // marks alone.
    m_ProfileBody = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);

    MOD_BODY result;
    if (DeleteFacesFromBody(m_WorkingBody, deletion, result) != 1 || result.isNULL()) return 0;
    MOD_BODY boss = m_WorkingBody.copy();
    // The boss body serves as a test and is not kept: taking the reduced body away from the
    // working body must leave some material, or nothing was removed that could be a boss.
    if (boss.kv_subtract(result.copy()) == 0 || boss.isNULL()) return 0;

    m_BodyWithoutFeature = result.copy();
    m_OriginalBody = m_WorkingBody.copy();
    m_bCreateFromProfile = 1;
    m_ProfileDirection = direction.normalize();
    m_ProfilePoint = point;
    m_iType = KVFeatureBossExtrude;
    return 1;
}

// Walks the faces of m_ProfileBody and makes one sketch and one extrude for each marked face. The
// first failure ends it with 0, and so does a body in which no marked face is found.
int CInteractiveFeature::CreateExtrudeFromProfileInHost() {
    MODENT_LIST faces;
    m_ProfileBody.all_faces(faces);
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CAutomaticRecogMgr* manager = document != nullptr ? document->GetRefPlaneMgr() : nullptr;
    if (manager == nullptr) return 0;
    int created = 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (!HasDelFacesMark(face)) continue;
        if (manager->CreateSketchOnFaceAlternate(face, 0) == 0) return 0;
        manager->m_bReverseDirection = 1;
        const int made = manager->CreateBossExtrude(hostapi::kEndUpToNext, 0.0, 0, 0.0, 0);
        // The flag belongs to the shared manager, so it is reset before the result is tested;
        // otherwise a failed extrude would leave it set for later callers.
        manager->m_bReverseDirection = 0;
        if (made == 0) return 0;
        ++created;
    }
    return created > 0 ? 1 : 0;
}
