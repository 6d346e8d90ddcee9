// CIfrCflChamferFeature: the chamfer description and its creation in the host.
#include "features/CIfrCflChamferFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/ChamfilEdgePicking.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>

namespace {

constexpr double kQuarterPi = 0.78539816339745;
constexpr double kHalfPi = 1.5707963267949;

// Both bounds are strict, so a value exactly FR_KERN_RESABS away from the target does not match.
bool WithinKernelTolerance(double value, double target) {
    return target - FR_KERN_RESABS < value && value < target + FR_KERN_RESABS;
}

}  // namespace

CIfrCflChamferFeature::CIfrCflChamferFeature(const AFR_Lin_List& edgePoints, double distance, double angle,
                                             int chamferType, const FRPosition& supportPoint, IEdge* firstEdge,
                                             int spare)
    : m_dDistance(distance),
      m_dChamferAngle(angle),
      m_iChamferType(chamferType),
      m_SupportPoint(supportPoint),
      m_pFirstEdge(firstEdge),
      m_nSpare(spare),
      m_EdgePoints(edgePoints) {
    m_bInteractivePass = 1;
}

CIfrCflChamferFeature::~CIfrCflChamferFeature() { DeletePoints(); }

void CIfrCflChamferFeature::DeletePoints() {
    // The entries are cast back to FRPosition* so that the delete destroys the right type.
    // Clearing the list afterwards keeps a later call from deleting the same points again.
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i) delete static_cast<FRPosition*>(m_EdgePoints[i]);
    m_EdgePoints.clear();
}

void CIfrCflChamferFeature::SetChains(const AFR_Lin_List& edgePoints) {
    // Without this test the chamfer's own list would be emptied before it is copied. A list passed
    // in must not hold points the chamfer already owns, such as those GetChains hands out: they
    // are deleted before the new pointers are stored.
    if (&edgePoints == &m_EdgePoints) return;
    DeletePoints();
    m_EdgePoints = edgePoints;
}

int CIfrCflChamferFeature::Clone(CIfrFeature*& clone) {
    // Each chamfer owns its points: the clone gets copies, so that each point is deleted once.
    AFR_Lin_List points;
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i)
        points.push(new FRPosition(*static_cast<FRPosition*>(m_EdgePoints[i])));
    clone = new CIfrCflChamferFeature(points, m_dDistance, m_dChamferAngle, m_iChamferType, m_SupportPoint,
                                      m_pFirstEdge, m_nSpare);
    return 1;
}

int CIfrCflChamferFeature::ComputeFlipFromEdge(IEdge* edge) {
    if (edge == nullptr) return 1;
    const MOD_COEDGE coedge = MOD_EDGE(edge).coedge();
    // Without a partner coedge there is no second face to compare, so the chamfer type keeps its
    // earlier value.
    if (coedge.isNULL() || coedge.partner().isNULL()) return 1;
    const MOD_FACE face1 = coedge.face();
    const MOD_FACE face2 = coedge.partner().face();
    double convexity = 0.0;
    coedge.edge_mid_convexity(convexity);
    // With 45 degrees on a square edge both legs are equal, so it makes no difference which face
    // the chamfer is measured from.
    if (WithinKernelTolerance(m_dChamferAngle, kQuarterPi) && WithinKernelTolerance(convexity, kHalfPi)) {
        m_iChamferType = 0;
        return 1;
    }
    const double d1 = face1.get_closest_point(m_SupportPoint).distance(m_SupportPoint);
    const double d2 = face2.get_closest_point(m_SupportPoint).distance(m_SupportPoint);
    // With the support point on face1 and 0.003 from face2, d1 is 0.0 and d2 is 0.003, so the host
    // is asked about face1. Equal distances go to face2.
    const MOD_FACE& nearer = d2 > d1 ? face1 : face2;
    SHORT flip = 0;
    edge->GetChamferFlip(nearer.data(), &flip);
    m_iChamferType = flip == 1 ? 1 : 0;
    return 1;
}

int CIfrCflChamferFeature::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    IModelDoc* model = document->GetModelDoc();
    if (model == nullptr) return 0;
    document->m_bChamFilPickTolerance = 1;
    int first = 1;
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i) {
        FRPosition point = *static_cast<FRPosition*>(m_EdgePoints[i]);
        document->ChamFilPickEdge(point, first, nullptr);
        // One edge decides the flip for the whole chamfer. If the first of three points finds no
        // edge and the second does, both are picked with first at 1, the second sets the chamfer
        // type, and the third is picked with first at 0.
        if (first != 1) continue;
        CComPtr<IEdge> picked;
        picked.Attach(GetLastSelectedEdge(model));
        // Until an edge is picked, every point starts a fresh selection.
        if (!picked) continue;
        ComputeFlipFromEdge(picked);
        first = 0;
    }
    // The check is set up after the picking and before the insertion, so that Finish judges the
    // chamfer alone.
    CFeatureCountCheck check(document);
    const HRESULT status =
        model->InsertFeatureChamfer(m_dDistance, std::fabs(m_dChamferAngle), static_cast<SHORT>(m_iChamferType));
    if (status != S_OK) return 0;
    document->SetCurrentFeatureName();
    return check.Finish(true);
}

int CIfrCflChamferFeature::TakeChainsFrom(CIfrCflChamferFeature& other) {
    // Appending the chamfer to itself would never end, as each push lengthens the list the loop
    // runs over. For another chamfer the pointers move and its list is cleared, so each point
    // keeps one owner.
    if (&other == this) return 0;
    for (int i = 0; i < other.m_EdgePoints.num_entry(); ++i) m_EdgePoints.push(other.m_EdgePoints[i]);
    other.m_EdgePoints.clear();
    m_bCombined = 1;
    return 1;
}
