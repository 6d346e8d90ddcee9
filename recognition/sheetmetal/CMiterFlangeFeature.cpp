// The recognised miter flange: its profile sketch from the engine's planar profile, its creation
// in the host (the part made sheet metal with the fixed face kept, the sketch drawn and selected
// with the base edges, the feature manager's miter flange), and its making from the engine's
// miter flange with the faces it maps onto the parallel feature tree's body.
#include "recognition/sheetmetal/CMiterFlangeFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "geometry/FRConstants.h"
#include "modeler/PartLinks.h"
#include "platform/engine/SMFRFeature.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>
#include <memory>

namespace {

/// The bend radius an arc profile without one is given: the host bends no sharp corner.
constexpr double kSmallestBendRadius = 0.0001;

}  // namespace

CMiterFlangeFeature::CMiterFlangeFeature() = default;

CMiterFlangeFeature::CMiterFlangeFeature(const int& edgeCount, const FRPosition* edgePoints, const double& bendRadius,
                                         const double& firstOffset, const double& secondOffset,
                                         const int& positionCode, const double& gap, const int& arcFlag)
    : m_nBaseEdgeCount(edgeCount),
      m_dBendRadius(bendRadius),
      m_dFirstOffset(firstOffset),
      m_dSecondOffset(secondOffset),
      m_nPositionCode(positionCode),
      m_dGap(gap),
      m_bArc(arcFlag) {
    // Count and array are kept in step: a count of zero or less, or a null array, ends as a count
    // of 0 with no array. CreateInModeller relies on this when it loops over the points and
    // compares the selection with the count.
    if (edgeCount > 0 && edgePoints != nullptr) {
        m_pBaseEdgePoints = new FRPosition[static_cast<std::size_t>(edgeCount)];
        for (int i = 0; i < edgeCount; ++i) m_pBaseEdgePoints[i] = edgePoints[i];
    } else {
        m_nBaseEdgeCount = 0;
    }
}

CMiterFlangeFeature::~CMiterFlangeFeature() {
    delete[] m_pBaseEdgePoints;
    delete m_pProfileSketch;
}

int CMiterFlangeFeature::Clone(CIfrFeature*& clone) {
    auto* copy = new CMiterFlangeFeature(m_nBaseEdgeCount, m_pBaseEdgePoints, m_dBendRadius, m_dFirstOffset,
                                         m_dSecondOffset, m_nPositionCode, m_dGap, m_bArc);
    // These values are not constructor parameters and have to be carried over by hand; a new
    // member of this kind needs a line here too.
    copy->m_FacePoint = m_FacePoint;
    copy->m_Faces = m_Faces;
    // The destructor deletes the sketch, so the copy needs one of its own rather than the same
    // pointer.
    if (m_pProfileSketch != nullptr) copy->m_pProfileSketch = m_pProfileSketch->Clone();
    copy->SetType(GetType());
    clone = copy;
    return 1;
}

int CMiterFlangeFeature::SetFacePoint(MODENT_LIST faces) {
    // An empty list keeps the previous point, and the result is 1 all the same.
    if (faces.num_ents() > 0) m_FacePoint = MOD_FACE(faces[0]).get_point_on_face();
    return 1;
}

int CMiterFlangeFeature::BuildProfileSketch(const SMFRMiterFlange& flange) {
    FRPlanarProfile profile;
    flange.GetPlanarProfile(profile);
    const int count = profile.GetNumOfProfileSegments();
    if (count < 1) return 0;
    delete m_pProfileSketch;
    m_pProfileSketch = new CSketch();
    for (int i = 0; i < count; ++i) {
        const FRProfileSegment* segment = profile.GetProfileSegment(i);
        // A segment without a curve is left out of the sketch; it does not make the build fail.
        if (segment == nullptr || segment->GetCurve() == nullptr) continue;
        CComQIPtr<ICurve> hostCurve(segment->GetCurve());
        const MOD_CURVE curve(hostCurve.p);
        if (curve.isNULL()) continue;
        const double* s = segment->GetStartPos();
        const double* e = segment->GetEndPos();
        const FRPosition start(s[0], s[1], s[2]);
        const FRPosition end(e[0], e[1], e[2]);
        const int type = curve.type();
        if (type == MIL_LINE) {
            m_pProfileSketch->AddEntity(new CSketchLine(start, end, m_pProfileSketch));
            continue;
        }
        double circle[7] = {};
        // The circle parameters are asked for only once the type is known to be a circle. Any
        // other curve, or a failed query, discards the entities added so far rather than leaving a
        // partial profile.
        if (type != MIL_CIRCLE || FAILED(curve.data()->GetCircleParameters(circle))) {
            delete m_pProfileSketch;
            m_pProfileSketch = nullptr;
            return 0;
        }
        m_bArc = 1;
        const double t0 = curve.GetParam(start);
        double t1 = curve.GetParam(end);
        // Circle parameters wrap, so an end below the start is moved one turn up. From 1.5 pi to
        // 0.5 pi the end becomes 2.5 pi and the samples fall at 1.5, 1.75, 2, 2.25 and 2.5 pi,
        // instead of running backwards over the other part of the circle.
        if (t0 - t1 > FR_RESABS) t1 += 2.0 * FR_PI;
        FRPosition samples[5];
        for (int j = 0; j < 5; ++j) curve.eval_position(t0 + j * (t1 - t0) / 4.0, samples[j]);
        const FRPosition centre(circle[0], circle[1], circle[2]);
        // Passes the start, the end and the point half way between them; the two ends alone would
        // fit two arcs of the circle.
        m_pProfileSketch->AddEntity(new CSketchCircle(centre, samples[0], samples[4], samples[2], m_pProfileSketch));
    }
    const double* point = profile.GetProfilePlanePos();
    const double* normal = profile.GetProfilePlaneNormal();
    m_pProfileSketch->SetPlane(FRPosition(point[0], point[1], point[2]),
                               normalise(FRVector(normal[0], normal[1], normal[2])));
    return 1;
}

int CMiterFlangeFeature::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IPartDoc* part = document != nullptr ? document->GetPartDoc() : nullptr;
    CComQIPtr<IModelDoc> model(part);
    if (document == nullptr || part == nullptr || !model) return 0;

    // The conversion is done once per document. CSheetMetalBaseFlange sets the same flag after
    // creating a base flange, so a miter flange that follows one does not convert again.
    if (document->m_bSheetMetalConverted == 0) {
        // The face picked before the conversion is the one the conversion keeps fixed.
        IFace2* picked = nullptr;
        const int found = document->ChamFilPickFace(m_FacePoint, 0, picked, 0);
        if (picked != nullptr) picked->Release();
        if (found == 0) return 0;
        SHORT converted = 0;
        (void)part->InsertConvertToSheetMetal(m_dBendRadius, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted);
        document->m_bSheetMetalConverted = 1;
        // The fixed face must not stay selected, since the count test further down expects only
        // the sketch and the base edges.
        document->ClearSelection();
    }

    if (m_pProfileSketch == nullptr || m_pProfileSketch->CreateInModeller() != 1) return 0;
    if (m_pProfileSketch->Select() != 1) return 0;
    for (int i = 0; i < m_nBaseEdgeCount; ++i) {
        // ChamFilPickEdge gets a copy, so the stored mid-point cannot be altered by the pick. Its
        // result is not looked at; a missed edge shows up in the selection count below.
        FRPosition point = m_pBaseEdgePoints[i];
        document->ChamFilPickEdge(point, 0, nullptr);
    }
    IModelDoc* selectionDocument = document->GetModelDoc();
    CComPtr<ISelectionMgr> selection;
    LONG selected = 0;
    // One sketch plus the edges: with 3 base edges exactly 4 objects must be selected, otherwise
    // nothing is inserted.
    if (selectionDocument == nullptr || FAILED(selectionDocument->GetSelectionManager(&selection)) || !selection ||
        FAILED(selection->GetSelectedObjectCount(&selected)) || selected != m_nBaseEdgeCount + 1)
        return 0;

    CComPtr<IFeatureManager> manager;
    if (FAILED(model->GetFeatureManager(&manager)) || !manager) return 1;
    // The raised radius is stored in the member, so GetBendRadius and later clones report it too.
    // A profile of lines only keeps its zero radius.
    if (m_bArc == 1 && std::fabs(m_dBendRadius) <= FR_RESABS) m_dBendRadius = kSmallestBendRadius;
    CAutomaticRecogMgr* automatic = document->GetRefPlaneMgr();
    // The features are counted before the insertion for a comparison afterwards. With the check
    // off or no manager, the returned status and feature alone decide.
    const bool counting = KVDocument::m_bPerformFeatCountCheck == 1 && automatic != nullptr;
    const int before = counting ? automatic->CountHostFeatures() : 0;
    CComPtr<IFeature> made;
    const HRESULT status = manager->InsertSheetMetalMiterFlange(0, m_dBendRadius, m_dGap, 1, 0, 0.0, 0.0, 0.0, 1, 0,
                                                               m_nPositionCode, m_dFirstOffset, m_dSecondOffset,
                                                               nullptr, &made);
    if (status != S_OK || !made) return 0;
    document->SetCurrentFeatureName();
    // The host returned a feature, yet its count did not grow. That is an error unless failed
    // creations are allowed, in which case the error code is cleared and the result is 1.
    if (counting && automatic->CountHostFeatures() <= before) {
        if (KVDocument::m_bAllowFailedFeatureCreation != 0) {
            document->m_nErrorCode = 0;
            return 1;
        }
        document->m_nErrorCode = KVErrorFeatureNotCreated;
        return 0;
    }
    return 1;
}

int GetMiterBaseEdgePoints(const SMFRMiterFlange& flange, FRPosition*& points) {
    AFRList<ICoEdge*> coedges;
    const int count = flange.GetBaseCoedges(coedges);
    points = count > 0 ? new FRPosition[static_cast<std::size_t>(count)] : nullptr;
    for (int i = 0; i < count; ++i) {
        const MOD_COEDGE coedge(coedges[i]);
        // The slot stays as constructed and is not closed up, so points[i] keeps belonging to
        // coedges[i].
        if (coedge.isNULL()) continue;
        const MOD_EDGE edge = coedge.edge();
        if (edge.notNULL() && edge.data() != nullptr) points[i] = edge.mid_pos();
    }
    return 1;
}

int CreateMiterFlangeFromEngine(SMFRFeature* feature, CMiterFlangeFeature*& flange) {
    flange = nullptr;
    if (feature == nullptr || feature->GetFeatureType() != SMFR_FLANGE_FEATURE) return 0;
    auto* miter = dynamic_cast<SMFRMiterFlange*>(feature);
    if (miter == nullptr) return 0;
    const double radius = miter->GetBendRadius();
    FRPosition* points = nullptr;
    if (GetMiterBaseEdgePoints(*miter, points) == 0 || points == nullptr) {
        delete[] points;
        return 0;
    }
    int position = 0;
    // Engine positions 1, 2 and 3 become codes 3, 1 and 2, and anything else 0. CreateInModeller
    // hands the code to the host unchanged.
    switch (miter->GetMiterFlangePosition()) {
        case 1: position = 3; break;
        case 2: position = 1; break;
        case 3: position = 2; break;
        default: position = 0; break;
    }
    AFRList<ICoEdge*> coedges;
    // Asked again because GetMiterBaseEdgePoints returns a status, not the count. The same query
    // sized the array, and the two counts must agree for the constructor's copy.
    const int count = miter->GetBaseCoedges(coedges);
    double first = 0.0, second = 0.0;
    miter->GetOffsetDistance(first, second);
    const double gap = miter->GetGapDistance();
    const int arc = 0;
    flange = new CMiterFlangeFeature(count, points, radius, first, second, position, gap, arc);
    delete[] points;
    if (flange->BuildProfileSketch(*miter) == 1) return 1;
    delete flange;
    flange = nullptr;
    return 0;
}

int CollectMiterFaces(SMFRFeature* feature, MODENT_LIST& faces) {
    if (feature == nullptr) return 0;
    AFRList<SMFREntity*> entities;
    feature->GetTopEntities(entities);
    feature->GetBottomEntities(entities);
    AFRList<SMFREntity*> others;
    feature->GetOtherEntities(others);
    for (int i = 0; i < others.num_entry(); ++i) {
        bool present = false;
        // Compares by entity and by face. The bound grows as entries are added, so two of the
        // others sharing one face are also reduced to one.
        for (int k = 0; k < entities.num_entry() && !present; ++k)
            present = entities[k] == others[i] || entities[k]->GetFace() == others[i]->GetFace();
        if (!present) entities.add(others[i]);
    }
    if (entities.num_entry() == 0) return 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    CPFTreeMgr* tree = nullptr;
    MOD_BODY treeBody;
    if (document->GetParallelFeatureTreeMgr(tree) != 0 && tree != nullptr) tree->GetBody(treeBody);
    for (int i = 0; i < entities.num_entry(); ++i) {
        // The tree has a body of its own, so its faces are matched through the part face that both
        // sides link to.
        const MOD_FACE source = GetPartLinkFace(MOD_FACE(static_cast<IFace*>(entities[i]->GetFace())));
        const MOD_FACE onTree = FindBodyFaceLinkedTo(treeBody, source);
        // A face without a counterpart is skipped and the result is still 1, so a caller can get 1
        // with nothing appended.
        if (onTree.notNULL()) faces.add(onTree);
    }
    return 1;
}
