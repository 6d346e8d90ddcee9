// CflFilletFeatureVR: the variable-radius fillet description and its creation in the host.
#include "features/CflFilletFeatureVR.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CVRFilletEdgeData.h"
#include "features/ChamfilEdgePicking.h"
#include "geometry/FRConstants.h"
#include "geometry/FRVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEdge.h"
#include "platform/host/IVertex.h"
#include "platform/host/IModelDoc2.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <cmath>

namespace {

int CountMatches(const std::vector<FRPosition>& vertices, const FRPosition& point) {
    int matches = 0;
    for (const FRPosition& vertex : vertices)
        if (vertex == point) ++matches;
    return matches;
}

/// The radius at the point of a record whose radius runs linearly from its start point to its
/// end point.
double LinearRadiusAt(const CVRFilletEdgeData& record, const FRPosition& point) {
    const FRVector along = record.m_EndPoint - record.m_StartPoint;
    const double length2 = along % along;
    if (!(length2 > 0.0)) return record.m_Radii[0];
    const double t = ((point - record.m_StartPoint) % along) / length2;
    return record.m_Radii[0] + t * (record.m_Radii[2] - record.m_Radii[0]);
}

/// The points of the edge's start and end vertices, the ends the host gives the radii to. An
/// edge that runs against its curve starts where its curve ends, so its parameter range does
/// not tell; without vertices the curve's ends stand in.
std::pair<FRPosition, FRPosition> VertexEnds(IEdge* edge) {
    CComPtr<IVertex> start;
    CComPtr<IVertex> end;
    double p[3] = {};
    double q[3] = {};
    if (edge->GetStartVertex(&start) == S_OK && start && edge->GetEndVertex(&end) == S_OK && end &&
        SUCCEEDED(start->GetPoint(p)) && SUCCEEDED(end->GetPoint(q)))
        return {FRPosition(p[0], p[1], p[2]), FRPosition(q[0], q[1], q[2])};
    const MOD_EDGE curve(edge);
    return {curve.start_pos(), curve.end_pos()};
}

}  // namespace

CflFilletFeatureVR::CflFilletFeatureVR(const AFR_Lin_List& records, char flag, int word)
    : m_cFlag(flag), m_EdgeRecords(records), m_nWord(word) {}

CflFilletFeatureVR::~CflFilletFeatureVR() {
    for (int i = 0; i < m_EdgeRecords.num_entry(); ++i) delete static_cast<CVRFilletEdgeData*>(m_EdgeRecords[i]);
    m_EdgeRecords.clear();
}

int CflFilletFeatureVR::Clone(CIfrFeature*& clone) {
    AFR_Lin_List records;
    for (int i = 0; i < m_EdgeRecords.num_entry(); ++i)
        records.push(new CVRFilletEdgeData(*static_cast<CVRFilletEdgeData*>(m_EdgeRecords[i])));
    auto* fillet = new CflFilletFeatureVR(records, m_cFlag, m_nWord);
    fillet->m_nMixedRadius = m_nMixedRadius;
    fillet->m_nSpare = m_nSpare;
    clone = fillet;
    return 1;
}

std::vector<double> CflFilletFeatureVR::ControlRadii(const std::vector<const CVRFilletEdgeData*>& records) {
    std::vector<double> radii;
    bool curved = false;
    for (const CVRFilletEdgeData* record : records) {
        const double* r = record->m_Radii;
        curved = curved || (record->m_bVariable != 0 && !(std::fabs(r[1] - 0.5 * (r[0] + r[2])) < FR_RESABS));
        radii.push_back(r[1]);
    }
    if (!curved) radii.clear();
    return radii;
}

std::vector<double> CflFilletFeatureVR::VertexRadii(const std::vector<const CVRFilletEdgeData*>& records,
                                                    const std::vector<std::pair<FRPosition, FRPosition>>& ends,
                                                    const std::vector<int>* against) {
    std::vector<double> radii;
    std::vector<FRPosition> vertices;
    for (size_t i = 0; i < records.size() && i < ends.size(); ++i) {
        const CVRFilletEdgeData& record = *records[i];
        const FRPosition& p = ends[i].first;
        const FRPosition& q = ends[i].second;
        const double r0 = record.m_Radii[0];
        const double r2 = record.m_Radii[2];
        // The radius at each end of the edge: the sample whose point that end is, else the
        // host edge's direction against the samples', else the nearer sample point.
        bool startAtP = true;
        if (p == record.m_StartPoint) startAtP = true;
        else if (p == record.m_EndPoint) startAtP = false;
        else if (q == record.m_EndPoint) startAtP = true;
        else if (q == record.m_StartPoint) startAtP = false;
        else if (against != nullptr && i < against->size() && record.m_bVariable != 0) startAtP = (*against)[i] == 0;
        else startAtP = p.distance(record.m_StartPoint) < p.distance(record.m_EndPoint) + FR_RESABS;
        double rp = startAtP ? r0 : r2;
        double rq = startAtP ? r2 : r0;
        if (record.m_bLinear == 1) {
            // A radius that runs linearly is read at the vertex itself: the samples need not
            // lie exactly at the edge's ends.
            rp = LinearRadiusAt(record, p);
            rq = LinearRadiusAt(record, q);
        }
        const int pMatches = CountMatches(vertices, p);
        const int qMatches = CountMatches(vertices, q);
        if (pMatches + qMatches == 0) {
            // A new piece of chain: both vertices, in the edge's own start-to-end order.
            radii.push_back(rp);
            radii.push_back(rq);
            vertices.push_back(p);
            vertices.push_back(q);
        } else if (pMatches + qMatches == 1) {
            // The edge continues the chain: its new vertex only.
            if (pMatches == 0) {
                radii.push_back(rp);
                vertices.push_back(p);
            } else {
                radii.push_back(rq);
                vertices.push_back(q);
            }
        }
        // Two or more matches: the edge closes a loop and adds nothing.
    }
    return radii;
}

int CflFilletFeatureVR::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    IModelDoc* model = document->GetModelDoc();
    document->m_bChamFilPickTolerance = 1;
    if (model == nullptr) return 0;

    std::vector<const CVRFilletEdgeData*> picked;
    std::vector<std::pair<FRPosition, FRPosition>> ends;
    std::vector<int> against;
    int first = 1;
    for (int i = 0; i < m_EdgeRecords.num_entry(); ++i) {
        const auto* record = static_cast<const CVRFilletEdgeData*>(m_EdgeRecords[i]);
        FRPosition point = record->m_SamplePoint;
        if (document->ChamFilPickEdge(point, first, nullptr) != 1) continue;
        CComPtr<IEdge> edge;
        edge.Attach(GetLastSelectedEdge(model));
        if (!edge) continue;
        picked.push_back(record);
        ends.push_back(VertexEnds(edge));
        against.push_back(record->CheckEdgeDirection(model));
        first = 0;
    }
    const std::vector<double> radii = VertexRadii(picked, ends, &against);
    // With no edge picked there is no radius to give: the fillet cannot be made.
    if (radii.empty()) return 0;

    const std::vector<double> control = ControlRadii(picked);

    CFeatureCountCheck check(document);
    CComQIPtr<IModelDoc2> model2(model);
    if (!model2) return 0;
    LONG status = 0;
    const HRESULT result = model2->FeatureFillet2(m_cFlag != 0 ? 1 : 0, radii[0], hostapi::kFilletVariable, 0,
                                                  static_cast<LONG>(radii.size()), radii.data(), 0, nullptr,
                                                  control.empty() ? 0 : 1, control.empty() ? nullptr : control.data(),
                                                  &status);
    if (result != S_OK || status == 0) return 0;
    document->SetCurrentFeatureName();
    return check.Finish(true);
}
