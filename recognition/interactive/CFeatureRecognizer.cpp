// CFeatureRecognizer: the whole-body recognisers of boss and cut extrudes, sheet-metal base
// flanges and revolves. The extrusion test works on the modeler layer's faces: every face but
// the two end faces must be a wall parallel to the direction that shares an edge with both end
// faces, so the body is the end face swept from one end to the other. Whether a boss is a base
// flange depends on the sheet-metal switches and on the sheet the document already knows.
#include "recognition/interactive/CFeatureRecognizer.h"

#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "features/CIfrSweepFeat.h"
#include "recognition/families/CLoftManager.h"
#include "recognition/families/CSweepManager.h"
#include "recognition/automatic/BodyAndFaceKindTests.h"
#include "recognition/families/RevolveGeometry.h"
#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/ExtrudeShapeTests.h"
#include "modeler/FacePredicates.h"
#include "modeler/PartLinks.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "modeler/AttributeMarkers.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/sheetmetal/CSheetMetalBaseFlange.h"
#include "recognition/sheetmetal/ExtrudeEndFaces.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr double kDirectionTolerance = 1e-6;
/// Two end faces of one outline have the same area up to the area integration's noise.
constexpr double kAreaTolerance = 1e-6;

struct EndFaces {
    MOD_FACE profile;
    MOD_FACE end;
    FRUnitVector direction;  ///< from the profile face towards the end face
    double depth = 0.0;
    double area = 0.0;
};

/// What the outline comparison reads of a face.
struct Outline {
    int loops = 0;
    int internalLoops = 0;
    int outerCoedges = -1;  ///< -1 without an outer loop
    int edges = 0;
};

/// One face of the body with what the pair search asks of it, each asked once: the search
/// meets every face in many pairs, and the answers do not change while it runs.
struct BodyFace {
    MOD_FACE face;
    bool planar = false;
    FRUnitVector normal;

    const FRPosition& Point() {
        if (!point) point = face.getPointOnFace();
        return *point;
    }
    const Outline& Counts() {
        if (!outline) {
            Outline o;
            o.loops = face.num_loops();
            o.internalLoops = face.num_internal_loops();
            const MOD_LOOP outer = face.external_loop();
            if (outer.notNULL()) o.outerCoedges = outer.num_coedges();
            o.edges = face.num_edges();
            outline = o;
        }
        return *outline;
    }
    double Area() {
        if (!area) area = face.area();
        return *area;
    }
    /// The number of faces sharing an edge with this one.
    int Neighbours() {
        if (!neighbours) {
            MODENT_LIST adjacent;
            neighbours = face.get_adjacent_faces(adjacent, nullptr, nullptr);
        }
        return *neighbours;
    }

private:
    std::optional<FRPosition> point;
    std::optional<Outline> outline;
    std::optional<double> area;
    std::optional<int> neighbours;
};

bool SameOutline(BodyFace& a, BodyFace& b, double& area) {
    const Outline& outlineA = a.Counts();
    const Outline& outlineB = b.Counts();
    if (outlineA.loops != outlineB.loops || outlineA.internalLoops != outlineB.internalLoops) return false;
    if (outlineA.outerCoedges < 0 || outlineB.outerCoedges < 0 || outlineA.outerCoedges != outlineB.outerCoedges)
        return false;
    if (outlineA.edges != outlineB.edges) return false;
    const double areaA = a.Area();
    const double areaB = b.Area();
    if (!(areaA > 0.0) || std::fabs(areaA - areaB) > kAreaTolerance * areaA) return false;
    area = areaA;
    return true;
}

/// A cylinder whose axis runs along the direction.
bool IsCylinderAlong(const MOD_FACE& face, const FRUnitVector& direction) {
    FRPosition axisPoint;
    FRUnitVector axis;
    double radius = 0.0;
    if (face.get_analytic_cyl_params(axisPoint, axis, radius) == 0) return false;
    return std::fabs(std::fabs(axis % direction) - 1.0) < kDirectionTolerance;
}

/// The two faces as the ends of an extrusion whose other faces are all walls joining them.
bool AreEndsOfExtrusion(std::vector<BodyFace>& faces, std::size_t first, std::size_t second, EndFaces& ends) {
    BodyFace& a = faces[first];
    BodyFace& b = faces[second];
    if (!a.planar || !b.planar || std::fabs((a.normal % b.normal) + 1.0) >= kDirectionTolerance) return false;
    const double along = (b.Point() - a.Point()) % FRVector(a.normal);
    // The outward normal of the profile face points away from the material.
    if (!(along < 0.0)) return false;
    double area = 0.0;
    if (!SameOutline(a, b, area)) return false;
    // Every wall shares an edge with both end faces, so each end face has at least as many
    // neighbours as there are walls: a part with more faces than that is no such extrusion,
    // whatever its walls, and need not have them asked one by one.
    const int walls = static_cast<int>(faces.size()) - 2;
    if (a.Neighbours() < walls || b.Neighbours() < walls) return false;
    const FRUnitVector direction = -a.normal;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (i == first || i == second) continue;
        const BodyFace& wall = faces[i];
        if (wall.planar ? std::fabs(wall.normal % direction) >= kDirectionTolerance
                        : !IsCylinderAlong(wall.face, direction))
            return false;
        if (wall.face.AreConnected(a.face, 1) == 0 || wall.face.AreConnected(b.face, 1) == 0) return false;
    }
    ends.profile = a.face;
    ends.end = b.face;
    ends.direction = direction;
    ends.depth = -along;
    ends.area = area;
    return true;
}

/// A point of the face lies on a face of the body.
bool LiesOnBoundary(const MOD_BODY& body, const MOD_FACE& face) {
    const FRPosition point = face.getPointOnFace();
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).isOnFace(point, 0) == 1) return true;
    return false;
}

// Interactive types of the requests that the whole-body recognisers treat apart.
constexpr int kInteractiveBaseFlange = 13;
constexpr int kInteractiveBossRevolve = 5;
constexpr int kInteractiveSweep = 17;
constexpr int kInteractiveLoft = 20;
int InteractiveType() {
    const CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    return selection != nullptr ? selection->GetFeatureType() : -1;
}

/// The user asked for a base flange from the selection.
bool IsInteractiveBaseFlangeRequest() {
    return InteractiveType() == kInteractiveBaseFlange && KVDocument::m_bRecognizeAutomaticFeatures == 0;
}

/// The automatic run recognises sheet metal with its base flanges.
bool IsAutomaticBaseFlangeRun() {
    return KVDocument::m_bRecognizeAutomaticFeatures == 1 && KVDocument::m_bRecognizeSheetMetal == 1 &&
           KVDocument::m_bRecognizeBaseFlange == 1;
}

bool IsBaseFlangeMode() { return IsAutomaticBaseFlangeRun() || IsInteractiveBaseFlangeRequest(); }

bool Near(double a, double b) { return std::fabs(a - b) < FR_RESABS; }

/// A recogniser may write the document's sheet thickness on its way to a result; one that
/// then refuses puts the value back, so that a later attempt (or the next request) starts from
/// the part's own thickness.
class SheetThicknessGuard {
public:
    SheetThicknessGuard() : m_document(GetActiveKVDocument()) {
        if (m_document != nullptr) m_saved = m_document->m_SheetMetal.m_dValue;
    }
    ~SheetThicknessGuard() {
        if (m_document != nullptr && !m_kept) m_document->m_SheetMetal.m_dValue = m_saved;
    }
    SheetThicknessGuard(const SheetThicknessGuard&) = delete;
    SheetThicknessGuard& operator=(const SheetThicknessGuard&) = delete;
    void Keep() { m_kept = true; }

private:
    KVDocument* m_document;
    double m_saved = 0.0;
    bool m_kept = false;
};


/// The face of the body that stands for the selected face: the one linked to the same part
/// face, else the selected face itself when the body has it, else the face of the body through
/// a point of it.
MOD_FACE BodyFaceOfSelection(const MOD_BODY& body, const MOD_FACE& selected) {
    const MOD_FACE source = GetPartLinkFace(selected);
    if (source.notNULL()) {
        const MOD_FACE linked = FindBodyFaceLinkedTo(body, source);
        if (linked.notNULL()) return linked;
    }
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]) == selected) return selected;
    const FRPosition point = selected.getPointOnFace();
    const FRUnitVector normal = selected.normal(point);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isOnFace(point, 0) == 1 && (face.normal(point) % normal) > 1.0 - kDirectionTolerance) return face;
    }
    return MOD_FACE();
}

} // namespace

CFeatureRecognizer::CFeatureRecognizer() = default;

CFeatureRecognizer::~CFeatureRecognizer() = default;

int CFeatureRecognizer::SetBody(MOD_BODY& body) {
    m_Body = body;
    m_nFaceCount = body.isNULL() ? 0 : body.num_faces();
    return 1;
}

int CFeatureRecognizer::SetMultiBodyFlag(int multiBody) {
    m_bMultiBody = multiBody;
    return 1;
}

int CFeatureRecognizer::SetBodyCount(int count) {
    m_nBodyCount = count;
    return 1;
}

int CFeatureRecognizer::SetBodies(int count, const MOD_BODY* bodies) {
    m_Bodies.clear();
    for (int i = 0; i < count; ++i) {
        if (bodies == nullptr || bodies[i].isNULL()) return 0;
        m_Bodies.push_back(bodies[i]);
    }
    return 1;
}

int CFeatureRecognizer::SetDirection(const FRUnitVector& direction) {
    m_Direction = direction;
    return 1;
}

int CFeatureRecognizer::SetFaces(int count, const MOD_FACE* faces) {
    m_StartFaces.clear();
    m_bStartFaceGiven = 1;
    for (int i = 0; i < count; ++i) {
        if (faces == nullptr || faces[i].isNULL()) return 0;
        m_StartFaces.push_back(faces[i]);
    }
    return 1;
}

int CFeatureRecognizer::SetStartFace(MOD_FACE& face) {
    m_StartFace = face;
    m_bStartFaceGiven = 1;
    return 1;
}

int CFeatureRecognizer::SetEndFace(MOD_FACE& face) {
    m_EndFace = face;
    m_bEndFaceGiven = 1;
    return 1;
}

int CFeatureRecognizer::SetBossFlag(int boss) {
    m_bBoss = boss;
    return 1;
}

int CFeatureRecognizer::SetContextBody(const MOD_BODY& body) {
    m_ContextBody = body;
    return 1;
}

int CFeatureRecognizer::Recognize(CObList& results, int count, const int* codes) {
    if (codes == nullptr || count <= 0) return 0;
    KVDocument* document = GetActiveKVDocument();
    // Several tool bodies make one multi-profile extrude; nothing else is built of them, nor
    // is anything up to an end face.
    if (IsMultiBodyMode()) {
        for (int i = 0; i < count; ++i) {
            if (codes[i] != KVFeatureBossExtrude && codes[i] != KVFeatureCutExtrude && codes[i] != KVFeatureBaseFlange)
                continue;
            if (m_bEndFaceGiven == 1) continue;
            m_bBoss = codes[i] == KVFeatureCutExtrude ? 0 : 1;
            CObject* recognised = nullptr;
            const int requested = 0;
            if (RecognizeExtrudeFromBody(recognised, &requested) == 1 && recognised != nullptr) {
                results.AddTail(recognised);
                return 1;
            }
        }
        return 0;
    }
    const CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    const int selectionRecognition = interactive != nullptr ? interactive->m_bSelectionRecognition : 0;
    const int interactiveType = InteractiveType();
    for (int i = 0; i < count; ++i) {
        CObject* recognised = nullptr;
        if (codes[i] == KVFeatureBossExtrude || codes[i] == KVFeatureCutExtrude || codes[i] == KVFeatureBaseFlange) {
            // A revolve asked of the selection is no extrude, whatever the body looks like.
            if (selectionRecognition == 1 && interactiveType == kInteractiveBossRevolve) continue;
            m_bBoss = codes[i] == KVFeatureCutExtrude ? 0 : 1;
            // A base feature asked of one selected face is the feature of that face; a boss, a
            // base flange, a sweep or a loft asked interactively is that or nothing.
            if (selectionRecognition == 1) {
                if (RecognizeExtrudeFromSelection(recognised) == 1 && recognised != nullptr) {
                    results.AddTail(recognised);
                    return 1;
                }
                const bool onlyFromSelection = interactiveType == kInteractiveBaseFlange ||
                                               interactiveType == kInteractiveSweep ||
                                               interactiveType == kInteractiveLoft || interactiveType == 0;
                if (onlyFromSelection && KVDocument::m_bRecognizeAutomaticFeatures == 0) return 0;
            }
            if (m_bEndFaceGiven == 1) {
                RecognizeExtrudeUpToEndFace(recognised);
            } else if (m_ContextBody.notNULL() || RecognizeExtrudeFromBoxBody(recognised) != 1) {
                // With the part known the prism test picks the end the feature grows from;
                // the box test would take either end of the pair.
                recognised = RecognizeBlindExtrude(m_bBoss == 1);
                // Walls that lean at one draft angle.
                if (recognised == nullptr && m_ContextBody.isNULL()) recognised = RecognizeDraftedExtrude(0);
            }
        } else if ((codes[i] == KVFeatureBossRevolve || codes[i] == KVFeatureCutRevolve) &&
                   ((selectionRecognition == 1 && interactiveType == kInteractiveBossRevolve) ||
                    KVDocument::m_bRecognizeRevolves == 1)) {
            // A revolve asked of the selection is tried whether or not the run recognises revolves.
            m_bBoss = codes[i] == KVFeatureBossRevolve ? 1 : 0;
            RecognizeRevolveFromBody(recognised);
        }
        if (recognised != nullptr) {
            results.AddTail(recognised);
            return 1;
        }
    }
    return 0;
}

CObject* CFeatureRecognizer::RecognizeBlindExtrude(bool boss, bool allowFlange) {
    // Two end faces and at least one wall.
    if (m_Body.isNULL() || m_nFaceCount < 3) return nullptr;
    MODENT_LIST list;
    m_Body.all_faces(list);
    std::vector<BodyFace> faces;
    for (int i = 0; i < list.num_ents(); ++i) {
        BodyFace face;
        face.face = MOD_FACE(list[i]);
        face.planar = IsPlanarFace(face.face);
        if (face.planar) face.normal = face.face.planar_normal();
        faces.push_back(face);
    }

    // Of several possible directions (a box has three) the one of the largest end faces makes
    // the natural base: the plate's outline rather than its edge.
    EndFaces best;
    bool found = false;
    bool bestOnContext = false;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i].planar) continue;
        if (m_bStartFaceGiven == 1 && m_StartFace.notNULL() && !(faces[i].face == m_StartFace)) continue;
        for (std::size_t j = 0; j < faces.size(); ++j) {
            if (i == j || !faces[j].planar) continue;
            EndFaces candidate;
            if (!AreEndsOfExtrusion(faces, i, j, candidate)) continue;
            // With the part known, the end face on its boundary is where the feature starts.
            const bool onContext = m_ContextBody.notNULL() && LiesOnBoundary(m_ContextBody, candidate.profile) &&
                                   !LiesOnBoundary(m_ContextBody, candidate.end);
            if (bestOnContext && !onContext) continue;
            if (!found || (onContext && !bestOnContext) || candidate.area > best.area * (1.0 + kAreaTolerance)) {
                best = candidate;
                found = true;
                bestOnContext = onContext;
            }
        }
    }
    if (!found || !(best.depth > 0.0)) return nullptr;

    SheetThicknessGuard thicknessGuard;
    KVDocument* document = GetActiveKVDocument();
    const bool baseFlangeMode = allowFlange && IsBaseFlangeMode();
    bool baseFlange = false;
    if (document != nullptr) {
        KVSheetMetalInfo& sheet = document->m_SheetMetal;
        double& thickness = sheet.m_dValue;
        if (IsInteractiveBaseFlangeRequest()) {
            if (sheet.m_bIsSheetMetal == 1 && sheet.m_bDataExtracted != 0) {
                // The part's own sheet: the profile's thickness edge or the depth must be it.
                double alternative = 0.0;
                if (HasTwoShortestLineEdges(best.profile, alternative) == 0) return nullptr;
                if (!Near(thickness, best.depth) && !Near(thickness, alternative)) return nullptr;
            } else {
                thickness = best.depth;
            }
        }
        if (sheet.m_bDataExtracted == 0 && !(sheet.m_bFlag != 0 && best.depth > thickness)) thickness = best.depth;
        if (boss && baseFlangeMode && (sheet.m_bIsSheetMetal != 1 || Near(thickness, best.depth))) {
            // A drafted wall is no sheet, nor is a plate thicker than the sheet found so far.
            if (sheet.m_bFlag == 1 && best.depth - FR_RESABS > thickness) return nullptr;
            baseFlange = true;
        }
    }
    if (baseFlange) {
        // The walls of these prisms run along the direction: no draft.
        auto* flange = new CSheetMetalBaseFlange(best.depth, best.profile, best.end, m_Body);
        thicknessGuard.Keep();
        return flange;
    }
    thicknessGuard.Keep();

    CIfrFaceExtrudeFeature* extrude = nullptr;
    if (boss) {
        extrude = new CIfrBossExtrudeFeature;
    } else {
        extrude = new CIfrCutExtrudeFeature;
    }
    extrude->SetProfileFace(best.profile);
    extrude->SetEndFace(best.end);
    extrude->SetExtrudeDepth(best.depth);
    extrude->SetEndCondition(0);
    extrude->SetDraftFlag(0);
    extrude->SetFaceAngle(0.0);
    extrude->SetFeatureBody(m_Body);
    return extrude;
}

int CFeatureRecognizer::HasSquareEdges(const MOD_FACE& face) {
    if (face.isNULL()) return 0;
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return 0;
    constexpr double kSquare = 1.5707963267949;
    constexpr double kSquareConcave = 4.7123889803847;
    MOD_COEDGE coedge = loop.start();
    for (int i = 0; i < face.num_edges() && coedge.notNULL(); ++i) {
        double angle = 0.0;
        coedge.edge_mid_convexity(angle);
        if (std::fabs(angle - kSquare) > 1e-6 && std::fabs(angle - kSquareConcave) > 1e-6) return 0;
        coedge = coedge.next();
    }
    return 1;
}

int CFeatureRecognizer::RecognizeExtrudeFromBoxBody(CObject*& result) {
    if ((m_bMultiBody != 0 && m_nBodyCount > 1) || m_nFaceCount != 6) return 0;
    MODENT_LIST list;
    m_Body.all_faces(list);
    if (list.num_ents() != 6) return 0;
    std::vector<MOD_FACE> faces;
    std::vector<FRUnitVector> normals;
    for (int i = 0; i < 6; ++i) {
        const MOD_FACE face(list[i]);
        if (!IsPlanarFace(face) || face.num_loops() != 1 || face.num_edges() != 4) return -1;
        faces.push_back(face);
        normals.push_back(face.planar_normal());
    }
    int partner[6] = {-1, -1, -1, -1, -1, -1};
    bool paired = false;
    for (int i = 0; i < 5; ++i) {
        if (partner[i] >= 0) continue;
        for (int k = i + 1; k < 6; ++k) {
            if (partner[k] >= 0) continue;
            if (std::fabs((normals[i] % normals[k]) + 1.0) < kDirectionTolerance) {
                if (partner[i] >= 0) partner[partner[i]] = -1;
                partner[i] = k;
                partner[k] = i;
                paired = true;
            }
        }
    }
    if (!paired) return 0;
    bool available[6] = {true, true, true, true, true, true};
    int chosen = -1;
    double largest = 0.0;
    for (int i = 0; i < 6; ++i) {
        if (!available[i]) continue;
        if (partner[i] >= 0 && HasSquareEdges(faces[i]) == 1) {
            if (m_bStartFaceGiven == 1 && m_StartFace.notNULL()) {
                // Either face of a pair may come first: the pair lies along the start face
                // whichever way the first one faces.
                if (AreFacesParallel(faces[i], m_StartFace) == 1 || AreFacesParallel(faces[partner[i]], m_StartFace) == 1)
                    chosen = i;
            } else {
                const double area = faces[i].area(0.001);
                if (area > largest) {
                    largest = area;
                    chosen = i;
                }
            }
        }
        available[i] = false;
        if (partner[i] >= 0) available[partner[i]] = false;
    }
    if (chosen < 0) return 0;
    MOD_FACE profile = faces[chosen];
    MOD_FACE end = faces[partner[chosen]];
    int draftFlag = 0;
    double faceAngle = 0.0;
    GetExtrudeDraftFromEndFaces(profile, end, draftFlag, faceAngle);
    double depth = 0.0;
    FRUnitVector normal;
    if (GetDistanceBetweenPlanarFaces(profile, end, depth, normal) == 0) return 0;
    depth = std::fabs(depth);
    SheetThicknessGuard thicknessGuard;
    KVDocument* document = GetActiveKVDocument();
    if (document != nullptr && KVDocument::m_bRecognizeSheetMetal == 1) {
        KVSheetMetalInfo& sheet = document->m_SheetMetal;
        if (sheet.m_bIsSheetMetal != 1) {
            sheet.m_dValue = depth;
        } else {
            double alternative = 0.0;
            if (HasTwoShortestLineEdges(profile, alternative) == 0) return 0;
            if (!Near(sheet.m_dValue, depth) && !Near(sheet.m_dValue, alternative)) return 0;
        }
    }
    if (document != nullptr && document->IsSketchMappable(profile) == 0) return 0;
    if (m_bBoss == 1 && document != nullptr) {
        const KVSheetMetalInfo& sheet = document->m_SheetMetal;
        const bool automatic = IsAutomaticBaseFlangeRun();
        const bool requested = IsInteractiveBaseFlangeRequest();
        const bool baseFlange = (automatic && sheet.m_bIsSheetMetal != 1 && document->m_bSheetMetalPartConfirmed == 1) ||
                                (requested && sheet.m_bIsSheetMetal != 1) ||
                                ((automatic || requested) && sheet.m_bIsSheetMetal == 1 && Near(sheet.m_dValue, depth));
        if (baseFlange) {
            if (draftFlag != 0) return 0;
            result = new CSheetMetalBaseFlange(depth, profile, end, m_Body);
            thicknessGuard.Keep();
            return 1;
        }
    }
    thicknessGuard.Keep();
    CIfrFaceExtrudeFeature* extrude = nullptr;
    if (m_bBoss == 1) extrude = new CIfrBossExtrudeFeature;
    else extrude = new CIfrCutExtrudeFeature;
    extrude->SetDraftFlag(draftFlag);
    extrude->SetExtrudeDepth(depth);
    extrude->SetFaceAngle(faceAngle);
    extrude->SetProfileFace(profile);
    extrude->SetEndFace(end);
    extrude->SetFeatureBody(m_Body);
    result = extrude;
    return 1;
}

int CFeatureRecognizer::RecognizeExtrudeFromSelection(CObject*& result) {
    if (m_bMultiBody != 0 && m_nBodyCount > 1) return 0;
    KVDocument* document = GetActiveKVDocument();
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (document == nullptr || selection == nullptr || m_Body.isNULL()) return 0;
    MODENT_LIST selected;
    const int count = selection->GetFaces(selected);
    const int type = selection->GetFeatureType();
    // Sweeps and lofts are not made of planes and cylinders alone.
    if (type != kInteractiveSweep && type != kInteractiveLoft && AreAllFacesOfBasicSurfaceKinds(m_Body) == 0) return 0;
    if (count != 1 || selected.num_ents() != 1) return 0;
    MOD_FACE chosen(selected[0]);
    if (!IsSheetMetalFixedFace(chosen)) {
        // The part's fixed face, when the host marked one, is where the sheet starts.
        if (IPartDoc* part = document->GetPartDoc()) {
            CComPtr<IBody2> hostBody;
            if (SUCCEEDED(part->GetBody(&hostBody)) && hostBody) {
                MODENT_LIST faces;
                MOD_BODY(static_cast<IUnknown*>(hostBody.p)).all_faces(faces);
                for (int i = 0; i < faces.num_ents(); ++i)
                    if (IsSheetMetalFixedFace(MOD_FACE(faces[i]))) chosen = MOD_FACE(faces[i]);
            }
        }
    }
    if (type == kInteractiveBaseFlange || type == 0) {
        if (RecognizeExtrudeFromBoxBody(result) == 1) return 1;
        result = nullptr;
    }
    // A sweep or loft handed over as the base feature stands for the whole body: one whose
    // solid leaves part of the body out would lose that part when the history is replaced.
    if (type == kInteractiveSweep) {
        CSweepManager* sweeps = document->GetSweepManager();
        const int found = sweeps != nullptr ? sweeps->RecognizeInteractive(result, &m_Body) : 0;
        if (found != 0 && result != nullptr) static_cast<CIfrSweepFeat*>(static_cast<KVFeature*>(result))->m_iSweepKind = 1;
        return found;
    }
    if (type == kInteractiveLoft) {
        CLoftManager* lofts = document->GetLoftManager();
        return lofts != nullptr ? lofts->RecognizeInteractive(result, &m_Body) : 0;
    }
    MOD_FACE profile = BodyFaceOfSelection(m_Body, chosen);
    if (profile.isNULL()) return 0;
    MOD_FACE end;
    if (FindOppositeEndFace(m_Body, profile, end) == 0 || end.isNULL()) return 0;
    if (AreSideFacesBetweenEndFaces(m_Body, profile, end, 0) == 0) return 0;
    int draftFlag = 0;
    double faceAngle = 0.0;
    if (GetExtrudeDraftFromEndFaces(profile, end, draftFlag, faceAngle) == 0) return 0;
    if (HasNoCrossingCylinderNeighbour(profile) == 0 || HasNoCrossingCylinderNeighbour(end) == 0) return 0;
    double depth = 0.0;
    FRUnitVector normal;
    if (GetDistanceBetweenPlanarFaces(profile, end, depth, normal) == 0) return 0;
    depth = std::fabs(depth);

    SheetThicknessGuard thicknessGuard;
    if (type == kInteractiveBaseFlange) {
        KVSheetMetalInfo& sheet = document->m_SheetMetal;
        if (sheet.m_bIsSheetMetal != 1) {
            sheet.m_dValue = depth;
        } else {
            if (sheet.m_bDataExtracted == 0 && std::fabs(sheet.m_dValue) < FR_RESABS) sheet.m_dValue = depth;
            if (!Near(sheet.m_dValue, depth)) return 0;
        }
    }
    if (document->IsSketchMappable(profile) == 0) return 0;
    // A selected face never yields a cut here.
    if (m_bBoss != 1) return 0;
    if (type == kInteractiveBaseFlange) {
        if (draftFlag != 0) return 0;
        result = new CSheetMetalBaseFlange(depth, profile, end, m_Body);
    } else {
        auto* boss = new CIfrBossExtrudeFeature;
        boss->SetDraftFlag(draftFlag);
        boss->SetExtrudeDepth(depth);
        boss->SetFaceAngle(faceAngle);
        boss->SetProfileFace(profile);
        boss->SetEndFace(end);
        boss->SetFeatureBody(m_Body);
        result = boss;
    }
    thicknessGuard.Keep();
    return 1;
}

int CFeatureRecognizer::RecognizeExtrudeUpToEndFace(CObject*& result) {
    if (m_Body.isNULL() || m_StartFace.isNULL() || m_EndFace.isNULL()) return 0;
    if (AreAllFacesOfBasicSurfaceKinds(m_Body) == 0) return 0;
    MODENT_LIST list;
    m_Body.all_faces(list);
    for (int i = 0; i < list.num_ents(); ++i)
        if (MOD_FACE(list[i]).num_internal_loops() != 0) return 0;
    // The profile is the face of the body in the plane of the start face.
    FRPosition startPoint;
    FRUnitVector startNormal;
    if (m_StartFace.get_analytic_plane_params(startPoint, startNormal) == 0) return 0;
    MOD_FACE profile;
    for (int i = 0; i < list.num_ents() && profile.isNULL(); ++i) {
        const MOD_FACE face(list[i]);
        FRPosition point;
        FRUnitVector normal;
        if (face.get_analytic_plane_params(point, normal) == 0) continue;
        if (std::fabs(std::fabs(normal % startNormal) - 1.0) >= kDirectionTolerance) continue;
        if (std::fabs((point - startPoint) % FRVector(startNormal)) >= FR_RESABS) continue;
        profile = face;
    }
    if (profile.isNULL()) return 0;
    int draftFlag = 0;
    double faceAngle = 0.0;
    GetExtrudeDraftFromEndFaces(profile, MOD_FACE(), draftFlag, faceAngle);
    KVDocument* document = GetActiveKVDocument();
    if (document != nullptr && document->IsSketchMappable(profile) == 0) return 0;
    CIfrFaceExtrudeFeature* extrude = nullptr;
    if (m_bBoss == 1) extrude = new CIfrBossExtrudeFeature;
    else if (m_bBoss == 0) extrude = new CIfrCutExtrudeFeature;
    else return 0;
    extrude->SetDraftFlag(draftFlag);
    extrude->SetExtrudeDepth(0.0);
    extrude->SetFaceAngle(faceAngle);
    extrude->SetProfileFace(profile);
    extrude->SetUpToVertex(1);
    if (m_bBoss == 1) extrude->SetUpToPoint(m_EndFace.getPointOnFace());
    extrude->SetUpToFace(m_EndFace);
    extrude->SetFeatureBody(m_Body);
    result = extrude;
    return 1;
}

int CFeatureRecognizer::RecognizeRevolveFromBody(CObject*& result) {
    if (m_Body.isNULL()) return 0;
    MOD_FACE profile;
    MOD_BODY sheet;
    double angle = 0.0;
    FRPosition axisPoint;
    FRUnitVector axis;
    if (ComputeRevolveAxisAndAngle(m_Body, profile, sheet, angle, axisPoint, axis) != 1) return 0;
    // A whole body turned about an axis is a boss revolve, whatever was asked.
    result = new CIfrBossRevolveFeature(m_Body, profile, sheet, axis, angle, axisPoint);
    return 1;
}

int CFeatureRecognizer::RecognizeExtrudeFromBody(CObject*& result, const int* requestedType) {
    if (IsMultiBodyMode()) return RecognizeMultiBodyExtrude(result);
    const int requested = requestedType != nullptr ? *requestedType : 0;
    const bool boss = m_bBoss == 1;
    // A plain boss extrude is what code 1 asks for, in every sheet-metal mode.
    CObject* recognised = RecognizeBlindExtrude(boss, !(boss && requested == KVFeatureBossExtrude));
    if (recognised == nullptr) recognised = RecognizeDraftedExtrude(requested);
    if (recognised == nullptr) return 0;
    result = recognised;
    return 1;
}

int CFeatureRecognizer::FindEndFaces(const MOD_BODY& body, MOD_FACE& start, MOD_FACE& end,
                                     const FRUnitVector* direction) {
    if (HasFaceWithInnerLoop(body) == 1) return FindHoledEndFaces(body, start, end);
    if (FindTriangularPrismEndFaces(body, start, end) == 1) return 1;
    if (direction != nullptr) {
        if (FindEndFacesAlongDirection(body, start, end, *direction) == 1) return 1;
    } else if (FindOpposedEndFaces(body, start, end) == 1) {
        return 1;
    }
    return FindEndFacesByNeighbourCount(body, start, end);
}

CObject* CFeatureRecognizer::RecognizeDraftedExtrude(int requested) {
    if (m_Body.isNULL() || AreAllFacesOfBasicSurfaceKinds(m_Body) == 0) return nullptr;
    MOD_FACE start;
    MOD_FACE end;
    if (FindEndFaces(m_Body, start, end, nullptr) == 0 || start.isNULL()) return nullptr;
    // Where no face faces the start face the end face found stays.
    if (FindOppositeEndFace(m_Body, start, end) == 0 || end.isNULL()) return nullptr;
    if (AreSideFacesBetweenEndFaces(m_Body, start, end, 0) == 0) return nullptr;
    int draft = 0;
    double angle = 0.0;
    if (GetExtrudeDraftFromEndFaces(start, end, draft, angle) == 0) return nullptr;
    // Square walls are the blind extrude's to decide, with the part's sheet.
    if (draft == 0) return nullptr;
    if (HasNoCrossingCylinderNeighbour(start) == 0 || HasNoCrossingCylinderNeighbour(end) == 0) return nullptr;
    double depth = 0.0;
    FRUnitVector normal;
    if (GetDistanceBetweenPlanarFaces(start, end, depth, normal) == 0) return nullptr;
    depth = std::fabs(depth);
    KVDocument* document = GetActiveKVDocument();
    if (document != nullptr && document->IsSketchMappable(start) == 0) return nullptr;
    const bool boss = m_bBoss == 1;
    // A drafted wall is no sheet: a base flange is refused rather than made an extrude.
    if (boss && requested != KVFeatureBossExtrude && IsBaseFlangeMode() && draft != 0) return nullptr;
    CIfrFaceExtrudeFeature* extrude = nullptr;
    if (boss)
        extrude = new CIfrBossExtrudeFeature;
    else
        extrude = new CIfrCutExtrudeFeature;
    extrude->SetDraftFlag(draft);
    extrude->SetExtrudeDepth(depth);
    extrude->SetFaceAngle(angle);
    extrude->SetProfileFace(start);
    extrude->SetEndFace(end);
    extrude->SetFeatureBody(m_Body);
    return extrude;
}

namespace {

/// The start of the first coedge of the face's first loop.
bool ReferencePoint(const MOD_FACE& face, FRPosition& point) {
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return false;
    const MOD_COEDGE coedge = loop.start();
    if (coedge.isNULL() || coedge.edge().isNULL()) return false;
    point = coedge.edge().start_pos();
    return true;
}

}  // namespace

int CFeatureRecognizer::RecognizeMultiBodyExtrude(CObject*& result) {
    const int count = m_nBodyCount;
    if (static_cast<int>(m_Bodies.size()) < count) return 0;
    const double sense = m_bBoss == 1 ? -1.0 : 1.0;
    std::vector<MOD_FACE> profiles(static_cast<std::size_t>(count));
    std::vector<MOD_FACE> ends(static_cast<std::size_t>(count));
    double referenceDepth = 0.0;
    double referenceAngle = 0.0;
    int referenceDraft = 0;
    FRUnitVector referenceNormal;
    FRUnitVector referencePlaneNormal;
    FRPosition referencePoint;
    KVDocument* document = GetActiveKVDocument();
    for (int i = 0; i < count; ++i) {
        const MOD_BODY& body = m_Bodies[static_cast<std::size_t>(i)];
        MOD_FACE& profile = profiles[static_cast<std::size_t>(i)];
        MOD_FACE& end = ends[static_cast<std::size_t>(i)];
        if (body.isNULL() || AreAllFacesOfBasicSurfaceKinds(body) == 0) return 0;
        if (FindEndFaces(body, profile, end, &m_Direction) == 0 || profile.isNULL() || end.isNULL()) return 0;
        // The profile faces the way the extrude goes: out of a cut, into a boss.
        if (std::fabs(profile.planar_normal() % m_Direction - sense) >= 1e-6) {
            if (std::fabs(end.planar_normal() % m_Direction - sense) >= 1e-6) return 0;
            std::swap(profile, end);
        }
        if (AreSideFacesBetweenEndFaces(body, profile, end, 0) == 0) return 0;
        int draft = 0;
        double angle = 0.0;
        if (GetExtrudeDraftFromEndFaces(profile, end, draft, angle) == 0) return 0;
        if (HasNoCrossingCylinderNeighbour(profile) == 0 || HasNoCrossingCylinderNeighbour(end) == 0) return 0;
        double depth = 0.0;
        FRUnitVector normal;
        if (GetDistanceBetweenPlanarFaces(profile, end, depth, normal) == 0) return 0;
        if (document != nullptr && document->IsSketchMappable(profile) == 0) return 0;
        FRPosition point;
        if (!ReferencePoint(profile, point)) return 0;
        if (i == 0) {
            referenceNormal = normal;
            referenceDepth = depth;
            referenceAngle = angle;
            referenceDraft = draft;
            referencePlaneNormal = profile.planar_normal();
            referencePoint = point;
            continue;
        }
        // One extrude of several profiles: one direction, depth and draft, one sketch plane.
        if (std::fabs(normal % referenceNormal - 1.0) > 1e-6) return 0;
        if (std::fabs(referenceDepth - depth) >= 1e-6 || std::fabs(referenceAngle - angle) >= 1e-6) return 0;
        if (draft != referenceDraft) return 0;
        const FRVector across = referencePoint - point;
        if (across.len() > 0.0 && std::fabs(across.normalize() % referencePlaneNormal) > 1e-6) return 0;
    }
    CIfrFaceExtrudeFeature* extrude = nullptr;
    if (m_bBoss == 1)
        extrude = new CIfrBossExtrudeFeature;
    else
        extrude = new CIfrCutExtrudeFeature;
    extrude->m_bMultiProfile = m_bMultiBody;
    extrude->m_nProfileCount = count;
    extrude->SetDraftFlag(referenceDraft);
    extrude->SetExtrudeDepth(std::fabs(referenceDepth));
    extrude->SetFaceAngle(referenceAngle);
    MOD_FACE* profileArray = profiles.data();
    MOD_FACE* endArray = ends.data();
    extrude->AllocProfileFaces(profileArray);
    extrude->AllocEndFaces(endArray);
    result = extrude;
    return 1;
}
