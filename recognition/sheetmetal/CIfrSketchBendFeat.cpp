// CIfrSketchBendFeat: the sketched bend's creation in the host.
#include "recognition/sheetmetal/CIfrSketchBendFeat.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ICustomBendAllowance.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>

namespace {

// Stored in the document's m_nErrorCode when the feature count has not grown and failed creation
// is not allowed.
constexpr int kErrorFeatureNotCreated = 1004;
/// The allowance's k-factor: the neutral sheet half way through the thickness.
constexpr double kHalfThicknessFactor = 0.5;
/// How far from exactly along the line an edge's nearest point may lie and still be the edge
/// the line runs to: rounding only.
constexpr double kAlongTolerance = 1e-9;

/// The first outer loop of the face that has an edge.
MOD_LOOP OuterLoopOf(const MOD_FACE& face) {
    // Skipping loops without a first edge lets callers start walking from loop.start() without
    // testing it for null.
    for (MOD_LOOP loop = face.external_loop(); loop.notNULL(); loop = loop.next())
        if (loop.start().notNULL() && loop.start().edge().notNULL()) return loop;
    return MOD_LOOP();
}

}  // namespace

// The record comes by value, so moving its points out leaves the caller's own copy alone.
// m_nSecond keeps its default of 0.
CIfrSketchBendFeat::CIfrSketchBendFeat(SketchBendData record, int bendLineCount)
    : m_dBendAngle(record.m_dAngle),
      m_dBendRadius(record.m_dRadius),
      m_nDirection(record.m_nDirection),
      m_BendFace(record.m_Face),
      m_FacePoint(record.m_FacePoint),
      m_nBendLineCount(bendLineCount),
      m_BendLinePoints(std::move(record.m_BendLinePoints)) {}

CIfrSketchBendFeat::~CIfrSketchBendFeat() = default;

// Works through its side effect, the host selection; CreateInModeller calls it before opening the
// sketch and again before inserting the bend.
int CIfrSketchBendFeat::PickBendFace(bool fallback) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    IFace2* picked = nullptr;
    int result = 0;
    if (fallback) {
        result = document->ChamFilPickFace(m_FacePoint, 1, picked, 0);
    } else {
        result = document->PickFace(m_FacePoint, 1);
        if (result == 0) result = document->ChamFilPickFace(m_FacePoint, 1, picked, 0);
    }
    // ChamFilPickFace hands back a reference that must be released; only the selection is wanted.
    // The pointer is still null when PickFace succeeded.
    if (picked != nullptr) picked->Release();
    return result;
}

int CIfrSketchBendFeat::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    IModelDoc* model = document->GetModelDoc();
    // A non-null document implies that g_pKVApp is non-null, so it needs no second test.
    IZanthec* host = g_pKVApp->GetZanthec();
    CComPtr<IModelDoc> active;
    if (model == nullptr || host == nullptr || FAILED(host->GetActiveDocument(&active)) || !active) return 0;
    IPartDoc* part = document->GetPartDoc();

    bool fallback = false;
    if (document->m_bSheetMetalConverted == 0) {
        // The face picked before the conversion is the one the conversion keeps fixed.
        if (document->PickFace(m_FacePoint, 0) == 0) {
            IFace2* picked = nullptr;
            document->ChamFilPickFace(m_FacePoint, 0, picked, 0);
            if (picked != nullptr) picked->Release();
            // Remembered so that both later calls of PickBendFace go straight to ChamFilPickFace
            // instead of trying PickFace again.
            fallback = true;
        }
        if (part != nullptr) {
            SHORT converted = 0;
            part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted);
        }
        document->m_bSheetMetalConverted = 1;
    }
    // The result is not tested here; if no sketch opens as a consequence, the GetActiveSketch
    // check below returns 0.
    PickBendFace(fallback);

    model->InsertSketch();
    CComPtr<ISketch> sketch;
    if (FAILED(model->GetActiveSketch(&sketch)) || !sketch) return 0;
    double t[13] = {};
    if (sketch->GetTransform(t) == S_OK) {
        // The first nine values fill the matrix in threes, the next three form the vector and the
        // thirteenth is passed on by itself. If the host does not return S_OK, the document keeps
        // its earlier transform.
        const FRMatrix matrix(FRVector(t[0], t[1], t[2]), FRVector(t[3], t[4], t[5]), FRVector(t[6], t[7], t[8]));
        document->m_SketchTransform = FRTransf(matrix, FRVector(t[9], t[10], t[11]), t[12], 1, 0, 0);
    }

    // One line is drawn whatever the count the object was made with.
    m_nBendLineCount = 1;
    CAutomaticRecogMgr* automatic = document->GetRefPlaneMgr();
    for (int i = 0; i < m_nBendLineCount; ++i) {
        if (static_cast<int>(m_BendLinePoints.size()) < 2 * i + 2) break;
        // These are references into m_BendLinePoints, so stretching an end also changes what
        // GetBendLinePoints returns afterwards.
        FRPosition& start = m_BendLinePoints[static_cast<std::size_t>(2 * i)];
        FRPosition& end = m_BendLinePoints[static_cast<std::size_t>(2 * i + 1)];
        const MOD_FACE face = FindBodyFaceAt(start, end);
        if (face.notNULL()) {
            const FRVector along = end - start;
            // A line of zero length has no direction to normalise; it is drawn with its ends
            // unmoved.
            if (along.len() > 0.0) {
                const FRUnitVector direction = normalise(along);
                // An end already on the boundary stays put. On a face reaching from x=0 to x=10, a
                // line from (2,0,0) to (8,0,0) becomes (0,0,0) to (10,0,0).
                if (IsOnOuterLoop(face, start) == 0) start = MoveToOuterLoopEdge(face, direction, start, 1);
                if (IsOnOuterLoop(face, end) == 0) end = MoveToOuterLoopEdge(face, direction, end, 0);
            }
        }
        if (automatic != nullptr) automatic->CreateSketchLine(start, end);
    }
    if (automatic != nullptr) {
        automatic->FixAllSketchPoints();
        automatic->ConstrainSketch();
    }
    document->ClearSelection();
    PickBendFace(fallback);

    // The count before insertion is the only measure of success, since the insertion's own result
    // is not read. With the check off, the method returns 1 from here on.
    const bool counting = KVDocument::m_bPerformFeatCountCheck == 1 && automatic != nullptr;
    const int before = counting ? automatic->CountHostFeatures() : 0;
    CComPtr<IFeatureManager> manager;
    if (SUCCEEDED(active->GetFeatureManager(&manager)) && manager) {
        CComPtr<ICustomBendAllowance> allowance;
        manager->CreateCustomBendAllowance(&allowance);
        if (allowance) allowance->SetKFactor(kHalfThicknessFactor);
        CComPtr<IFeature> made;
        manager->InsertSheetMetalSketchedBend(m_dBendAngle, 0, m_dBendRadius, m_nDirection, m_nSecond, allowance, &made);
    }
    document->m_bSketchedBendCreated = 1;
    // With 12 features before, 12 after counts as failure and 13 as success. When failed creation
    // is allowed, the error code is cleared and the method still returns 1.
    if (counting && automatic->CountHostFeatures() <= before) {
        if (KVDocument::m_bAllowFailedFeatureCreation != 0) {
            document->m_nErrorCode = 0;
        } else {
            document->m_nErrorCode = kErrorFeatureNotCreated;
            return 0;
        }
    }
    return 1;
}

MOD_FACE CIfrSketchBendFeat::FindBodyFaceAt(const FRPosition& start, const FRPosition& end) const {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    MOD_BODY body;
    if (document == nullptr || document->GetActivePartBody(body) == 0 || body.isNULL()) return MOD_FACE();
    // The middle is tested because an end may lie on an edge, where a neighbouring face would be
    // within tolerance too and could be found first. For (2,0,0) to (8,0,0) it is (5,0,0).
    const FRPosition middle = start + (end - start) * 0.5;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.get_closest_point(middle).distance(middle) < FR_KERN_RESABS) return face;
    }
    // On a null face CreateInModeller draws the line without stretching it.
    return MOD_FACE();
}

int CIfrSketchBendFeat::IsOnOuterLoop(const MOD_FACE& face, const FRPosition& point) {
    if (face.isNULL()) return 0;
    const MOD_LOOP loop = OuterLoopOf(face);
    if (loop.isNULL()) return 0;
    const MOD_COEDGE first = loop.start();
    MOD_COEDGE coedge = first;
    // The coedges form a ring, so the first is tested before the comparison with it can end the
    // walk; a null next coedge ends it as well.
    do {
        if (coedge.edge().notNULL() && coedge.edge().is_on_edge(point) == 1) return 1;
        coedge = coedge.next();
    } while (coedge.notNULL() && coedge != first);
    return 0;
}

// Takes the first matching edge in loop order, not the closest one. Every case without a match
// returns the point unchanged, so the caller can assign the result directly.
FRPosition CIfrSketchBendFeat::MoveToOuterLoopEdge(const MOD_FACE& face, const FRUnitVector& direction,
                                                   const FRPosition& point, int isStart) {
    if (face.isNULL()) return point;
    const MOD_LOOP loop = OuterLoopOf(face);
    if (loop.isNULL()) return point;
    const MOD_COEDGE first = loop.start();
    MOD_COEDGE coedge = first;
    do {
        FRPosition nearest;
        if (coedge.edge().notNULL() && coedge.edge().getClosestPointOn(point, nearest) != 0) {
            // The difference is taken so that a wanted edge gives a vector along direction: behind
            // the start, ahead of the end. For a start at (2,0,0) with direction +x, the edge at
            // x=0 gives (2,0,0) and product 1, while the edge at x=10 gives (-8,0,0) and product
            // -1, which is refused.
            const FRVector towards = isStart == 1 ? point - nearest : nearest - point;
            // The length test comes first because a vector of almost no length cannot be
            // normalised. The product is the cosine of the angle between the two, so a tolerance
            // of 1e-9 admits about 0.000045 radians.
            if (towards.len() > FR_KERN_RESABS &&
                std::fabs(FRVector(direction) % FRVector(normalise(towards)) - 1.0) <= kAlongTolerance)
                return nearest;
        }
        coedge = coedge.next();
    } while (coedge.notNULL() && coedge != first);
    return point;
}
