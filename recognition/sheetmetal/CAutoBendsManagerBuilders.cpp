// The feature objects of engine flanges: hems of the four kinds and edge flanges with their
// profile sketch from the engine's extended outline, each with the middle of its base edge and
// a pickable point of the sheet's fixed face.
#include "recognition/sheetmetal/CAutoBendsManager.h"

#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "geometry/FRConstants.h"
#include "platform/engine/SMFRFeature.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/sheetmetal/CIfrSheetMetalEdgeFlange.h"
#include "recognition/sheetmetal/CIfrSheetMetalHemFlange.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Used both to turn the bend angle into the opening angle and to convert radians to degrees.
constexpr double kHalfTurn = 3.141592653589793;
// The angle between the faces at a square convex edge, in radians.
constexpr double kRightAngle = 1.5707963267949;
// The angle at a square concave edge, 270 degrees, as edge_mid_convexity is compared for that
// case.
constexpr double kThreeQuarterTurn = 4.7123889803847;

FRPosition PositionOf(const double xyz[3]) { return FRPosition(xyz[0], xyz[1], xyz[2]); }

// Both bounds are strict, so a value of exactly FR_RESABS doesn't count as zero.
bool NearZero(double value) { return value < FR_RESABS && value > -FR_RESABS; }

/// The host edge of the flange's first base coedge; hasCoedge false without one.
MOD_EDGE FirstBaseEdge(SMFRFlange& flange, bool& hasCoedge) {
    // Two outcomes are kept apart: no base coedge at all, on which the builders give up, and a
    // coedge without a usable host edge, for which they still have another way to a base point.
    AFRList<ICoEdge*> coedges;
    hasCoedge = flange.GetBaseCoedges(coedges) > 0 && coedges[0] != nullptr;
    if (!hasCoedge) return MOD_EDGE();
    CComPtr<IEdge> edge;
    // The edge comes back null while hasCoedge stays true, which sends BasePointOf to the engine's
    // own middle point.
    if (FAILED(coedges[0]->GetEdge(&edge))) return MOD_EDGE();
    return MOD_EDGE(edge.p);
}

/// The middle of the base edge, else the engine's middle of its base coedge.
bool BasePointOf(SMFRFlange& flange, const MOD_EDGE& edge, FRPosition& point, bool& fromEdge) {
    // Tells the caller where the point came from; BuildHem checks a roll hem's point only when it
    // is the engine's.
    fromEdge = edge.notNULL();
    if (fromEdge) {
        point = edge.mid_pos();
        return true;
    }
    double middle[3] = {0.0, 0.0, 0.0};
    if (!flange.GetBaseCoedgeMidPos(middle)) return false;
    point = PositionOf(middle);
    return true;
}

}  // namespace

// Copies the engine's outline entity by entity into the sketch. A refusal can come midway and
// leave the sketch partly filled, so a caller should discard it on false. Null entities and other
// types are passed over, and an empty outline still gives true.
bool BuildEdgeFlangeProfileSketch(SMFREdgeFlangeRecreationInfo* info, CSketch& sketch) {
    FRSketch* outline = info != nullptr ? info->GetExtendedFlangeSketch() : nullptr;
    if (outline == nullptr) return false;
    AFRList<FRSketchEntity*> entities;
    outline->GetSketchEntityList(entities);
    bool haveLine = false;
    FRPosition firstStart;
    for (int i = 0; i < entities.num_entry(); ++i) {
        FRSketchEntity* entity = entities[i];
        if (entity == nullptr) continue;
        switch (entity->GetType()) {
            case FR_SKETCH_POINT:
            case FR_SKETCH_CONSTRUCTION: return false;
            case FR_SKETCH_LINE: {
                double a[3], b[3];
                static_cast<FRSketchLine*>(entity)->GetData(a, b);
                // Only the first line's start is kept, as the origin of the sketch plane set at
                // the end.
                if (!haveLine) firstStart = PositionOf(a);
                haveLine = true;
                sketch.AddEntity(new CSketchLine(PositionOf(a), PositionOf(b), &sketch));
                break;
            }
            case FR_SKETCH_CIRCLE: {
                double p1[3], p2[3], p3[3], p4[3];
                static_cast<FRSketchCircle*>(entity)->GetData(p1, p2, p3, p4);
                // The sketch circle takes the engine's third point before its second, so the order
                // of the arguments here matters.
                sketch.AddEntity(
                    new CSketchCircle(PositionOf(p1), PositionOf(p3), PositionOf(p2), PositionOf(p4), &sketch));
                break;
            }
            case FR_SKETCH_ELLIPSE: {
                double p[6][3];
                static_cast<FRSketchEllipse*>(entity)->GetData(p);
                sketch.AddEntity(new CSketchEllipse(PositionOf(p[0]), PositionOf(p[1]), PositionOf(p[2]),
                                                    PositionOf(p[3]), PositionOf(p[4]), PositionOf(p[5]), &sketch));
                break;
            }
            case FR_SKETCH_SPLINE: {
                auto* spline = static_cast<FRSketchSpline*>(entity);
                int header[4] = {0, 0, 0, 0};
                // A negative size from the engine is taken as zero, since converting it to an
                // unsigned size would ask for a huge array.
                std::vector<double> knots(static_cast<std::size_t>(std::max(0, spline->GetKnotValueArraySize())));
                std::vector<double> coefficients(
                    static_cast<std::size_t>(3 * std::max(0, spline->GetControlPointArraySize())));
                spline->GetData(header, knots.data(), coefficients.data());
                // The entity copies as many values as the header counts; never read past ours.
                const int count = std::max(0, header[2]);
                // Grows the array where the header counts more than the engine announced, and
                // never shrinks it. With a count of 4 and header[1] of 4, at least 8 knots are
                // held, the added ones zero.
                knots.resize(std::max(knots.size(), static_cast<std::size_t>(std::max(0, count + header[1]))), 0.0);
                // At least three values are reserved per control point even if header[0] is
                // smaller, because the loop below reads three for each. Four points need 12
                // values, or 16 when header[0] is 4.
                coefficients.resize(
                    std::max(coefficients.size(), static_cast<std::size_t>(count * std::max(3, header[0]))), 0.0);
                std::vector<FRPosition> points;
                for (int k = 0; k < count; ++k)
                    points.push_back(PositionOf(&coefficients[static_cast<std::size_t>(3 * k)]));
                sketch.AddEntity(new CSketchSpline(header, knots.data(), coefficients.data(), points.data()));
                break;
            }
            default: break;
        }
    }
    // An outline made only of curves, such as a single circle, has no line start to serve as
    // origin, so its plane is left unset and the result is still true.
    if (haveLine) {
        const double* normal = outline->GetNormal();
        sketch.SetPlane(firstStart, FRUnitVector(normal[0], normal[1], normal[2]));
    }
    return true;
}

// Starts from some point on the face and lets the document replace it with one that picking finds.
// The point is written even when the result is false, so it must be used only on true.
bool CAutoBendsManager::FacePointOf(const AFRList<IFace*>& clueFaces, FRPosition& point) {
    if (clueFaces.num_entry() == 0 || clueFaces[0] == nullptr || m_pDocument == nullptr) return false;
    const MOD_FACE face(clueFaces[0]);
    point = face.getPointOnFace();
    return m_pDocument->GetPickablePointOnFace(face, point);
}

// Looks for the first edge that passes within FR_RESABS of the point and lets that edge alone
// decide. A null body, or a point on no edge, is accepted.
bool CAutoBendsManager::IsRollHemBasePointAccepted(const MOD_BODY& body, const FRPosition& basePoint) {
    if (body.isNULL()) return true;
    MODENT_LIST edges;
    body.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(edges[i]);
        if (edge.isNULL()) continue;
        FRPosition closest;
        // A failed closest-point query and an edge too far away are treated alike: the search
        // moves on to the next edge.
        if (edge.getClosestPointOn(basePoint, closest) == 0 || !((closest - basePoint).len() < FR_RESABS)) continue;
        const MOD_COEDGE use = edge.coedge();
        // Stays zero when the edge has no two faces with a common coedge, or is neither convex nor
        // concave there, and a zero deviation refuses the point.
        double deviation = 0.0;
        if (use.notNULL()) {
            const MOD_FACE face = use.face();
            const MOD_FACE across = use.owner_face_partner();
            const MOD_COEDGE common = face.notNULL() && across.notNULL() ? face.find_common_coedge(across) : MOD_COEDGE();
            if (common.notNULL()) {
                double angle = 0.0;
                const int convexity = common.edge_mid_convexity(angle);
                // A convex edge at 90 degrees gives a deviation of 0 and is refused; at 60 degrees
                // about 0.52 radians remain and the point is accepted. The concave case does the
                // same around 270 degrees.
                if (convexity == MIL_CONVEX) deviation = kRightAngle - angle;
                else if (convexity == MIL_CONCAVE) deviation = kThreeQuarterTurn - angle;
            }
        }
        return !NearZero(deviation);
    }
    return true;
}

// Shared by the four hem kinds, which differ in the kind code and, for the roll hem, in the body
// passed for the base point check. A null rollBody turns that check off.
KVFeature* CAutoBendsManager::BuildHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces, int hemKind,
                                       const MOD_BODY* rollBody) {
    auto* hem = dynamic_cast<SMFRHemFlange*>(flange);
    if (hem == nullptr) return nullptr;
    bool hasCoedge = false;
    const MOD_EDGE edge = FirstBaseEdge(*hem, hasCoedge);
    if (!hasCoedge) return nullptr;
    FRPosition basePoint;
    bool fromEdge = false;
    if (!BasePointOf(*hem, edge, basePoint, fromEdge)) return nullptr;
    // Only a point from the engine's coedge middle is tested; the middle of a real host edge is
    // taken as it is.
    if (rollBody != nullptr && !fromEdge && !IsRollHemBasePointAccepted(*rollBody, basePoint)) return nullptr;
    FRPosition facePoint;
    if (!FacePointOf(clueFaces, facePoint)) return nullptr;
    // FacePointOf has succeeded by now, so the list is known to hold a first face that is not
    // null.
    const FRUnitVector n = MOD_FACE(clueFaces[0]).planar_normal();
    return new CIfrSheetMetalHemFlange(basePoint, facePoint, hem->GetBendRadius(),
                                       hem->GetRecreationInfo()->GetFlangeLength(), hem->GetAngle(), hemKind,
                                       FRVector(n.x(), n.y(), n.z()));
}

KVFeature* CAutoBendsManager::BuildOpenHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces) {
    return BuildHem(flange, clueFaces, CIfrSheetMetalHemFlange::kOpen, nullptr);
}

KVFeature* CAutoBendsManager::BuildClosedHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces) {
    return BuildHem(flange, clueFaces, CIfrSheetMetalHemFlange::kClosed, nullptr);
}

KVFeature* CAutoBendsManager::BuildRollHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces,
                                           const MOD_BODY& body) {
    return BuildHem(flange, clueFaces, CIfrSheetMetalHemFlange::kRolled, &body);
}

KVFeature* CAutoBendsManager::BuildTeardropHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces) {
    return BuildHem(flange, clueFaces, CIfrSheetMetalHemFlange::kTeardrop, nullptr);
}

// Builds the profile first and gives up on whatever is missing: an outline, a base coedge, a
// pickable face point or a base point. The sketch stays in a unique_ptr meanwhile, so each early
// return frees it.
KVFeature* CAutoBendsManager::BuildEdgeFlange(SMFRFlange* flange, const AFRList<IFace*>& clueFaces) {
    auto* edgeFlange = dynamic_cast<SMFREdgeFlange*>(flange);
    if (edgeFlange == nullptr) return nullptr;
    SMFREdgeFlangeRecreationInfo* info = edgeFlange->GetRecreationInfo();
    auto sketch = std::make_unique<CSketch>();
    if (!BuildEdgeFlangeProfileSketch(info, *sketch)) return nullptr;
    bool hasCoedge = false;
    const MOD_EDGE edge = FirstBaseEdge(*edgeFlange, hasCoedge);
    if (!hasCoedge) return nullptr;
    FRPosition facePoint;
    if (!FacePointOf(clueFaces, facePoint)) return nullptr;
    FRPosition basePoint;
    bool fromEdge = false;
    if (!BasePointOf(*edgeFlange, edge, basePoint, fromEdge)) return nullptr;
    // The info can't be null here, because BuildEdgeFlangeProfileSketch returns false for a null
    // one.
    const int material = info->GetMaterialType();
    // Reverses the engine's range: 0, 1, 2 and 3 become 3, 2, 1 and 0. A value outside it becomes
    // 0.
    const int positionCode = material >= 0 && material <= 3 ? 3 - material : 0;
    // The host takes the angle the flange opens from the sheet, not the turn of its bend.
    const double opening = kHalfTurn - edgeFlange->GetAngle();
    // Degrees serve only the test below; the object receives the opening in radians. A bend of 120
    // degrees opens at 60.
    const double degrees = opening * 180.0 / kHalfTurn;
    // An opening of 0 or 180 degrees means a flange folded flat onto the sheet or one lying in
    // line with it, and no object is built for either.
    if (NearZero(degrees - 180.0) || NearZero(degrees)) return nullptr;
    AFR_Lin_List points;
    points.push(new FRPosition(basePoint));
    // Released only after the last early return, since from here the raw pointer goes to the new
    // flange object.
    CSketch* profile = sketch.release();
    return new CIfrSheetMetalEdgeFlange(edgeFlange->GetBendRadius(), opening, profile, points, facePoint, positionCode);
}
